#pragma once

#include "Utilisateurs.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// Adds a user or changes a user's password. "Enregistrer" checks the card and closes the
// dialog only when it is right; the caller writes it when Enregistre() is true.
class Ajout_User_Form : public QDialog {
    Q_OBJECT
public:
    explicit Ajout_User_Form(QWidget* parent = nullptr);

    // Four empty fields, all editable.
    void Preparer_Nouveau();
    // The user's names, read-only, and both password fields at Mot_De_Passe_Inchange.
    void Preparer_Modification(qint64 id, const QString& nom, const QString& user_name);

    bool Enregistre() const { return enregistre_; }
    Fiche_Utilisateur Fiche() const;

    void Enregistrer_Click();

    QLineEdit* Nom_Edit() const { return nom_; }
    QLineEdit* User_Name_Edit() const { return user_name_; }
    QLineEdit* Mot_De_Passe_Edit() const { return mot_de_passe_; }
    QLineEdit* Confirmation_Edit() const { return confirmation_; }
    QPushButton* Bouton_Enregistrer() const { return enregistrer_; }
    QPushButton* Bouton_Annuler() const { return annuler_; }

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    qint64 id_ = 0; // the edited user, 0 for a new one
    QLineEdit* nom_;
    QLineEdit* user_name_;
    QLineEdit* mot_de_passe_;
    QLineEdit* confirmation_;
    QPushButton* enregistrer_;
    QPushButton* annuler_;
    bool enregistre_ = false;
};
