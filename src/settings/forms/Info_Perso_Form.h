#pragma once

#include "Informations_Magasin.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The shop's own identity: name, address, registration numbers, province and logo. Saved
// only when something was changed; the caller refreshes what shows the shop name.
class Info_Perso_Form : public QDialog {
    Q_OBJECT
public:
    explicit Info_Perso_Form(QWidget* parent = nullptr);

    // Loads the provinces and the shop's row; first tab, nothing changed.
    void Preparer();
    // What the fields hold now.
    Informations_Magasin Informations() const;
    bool Modifie() const { return modifie_; }
    // True once "Valider" stored a change.
    bool Enregistre() const { return enregistre_; }

    void Valider_Click();
    // Asks for a picture file.
    void Choisir_Logo_Click();
    // The picture of this file becomes the logo; false (message told) when it is not one.
    bool Definir_Logo_Fichier(const QString& chemin);
    void Retirer_Logo_Click();

    QTabWidget* Onglets() const { return onglets_; }
    QLineEdit* Raison_Sociale_Edit() const { return raison_sociale_; }
    QLineEdit* RC_Edit() const { return rc_; }
    QLineEdit* IF_Edit() const { return if_; }
    QLineEdit* ART_Edit() const { return art_; }
    QLineEdit* Adresse_Edit() const { return adresse_; }
    QComboBox* Wilaya_Box() const { return wilaya_; }
    QLineEdit* Ville_Edit() const { return ville_; }
    QLineEdit* Tel_Edit() const { return tel_; }
    QLineEdit* Fax_Edit() const { return fax_; }
    QLineEdit* Email_Edit() const { return email_; }
    QLineEdit* Code_Postal_Edit() const { return code_postal_; }
    QLabel* Logo_Label() const { return logo_image_; }
    QPushButton* Bouton_Choisir_Logo() const { return choisir_logo_; }
    QPushButton* Bouton_Retirer_Logo() const { return retirer_logo_; }
    QPushButton* Bouton_Valider() const { return valider_; }
    QPushButton* Bouton_Annuler() const { return annuler_; }

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    QWidget* Creer_General();
    QWidget* Creer_Logo();
    void Afficher_Logo();

    QTabWidget* onglets_;
    QLineEdit* raison_sociale_;
    QLineEdit* rc_;
    QLineEdit* if_;
    QLineEdit* art_;
    QLineEdit* adresse_;
    QComboBox* wilaya_;
    QLineEdit* ville_;
    QLineEdit* tel_;
    QLineEdit* fax_;
    QLineEdit* email_;
    QLineEdit* code_postal_;
    QLabel* logo_image_;
    QPushButton* choisir_logo_;
    QPushButton* retirer_logo_;
    QPushButton* valider_;
    QPushButton* annuler_;
    QByteArray logo_;
    bool modifie_ = false;
    bool enregistre_ = false;
};
