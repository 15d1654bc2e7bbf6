/*
 * Declares the password-change dialog: the constructor builds and fills it, Preparer refills it
 * for reuse, the click handlers are public, and accessors expose each field and button.
 */
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The logged user changes their user name and password.
class Changer_Password_Form : public QDialog {
    Q_OBJECT
public:
    explicit Changer_Password_Form(QWidget* parent = nullptr);

    // The logged user's name, the password fields emptied and hidden.
    void Preparer();
    // Cleared at each showing; true only after Valider_Click's change succeeded.
    bool Valide() const { return valide_; }

    void Valider_Click();
    void Voir_Click(bool voir);

    QLineEdit* User_Name_Edit() const { return user_name_; }
    QLineEdit* Actuel_Edit() const { return actuel_; }
    QLineEdit* Nouveau_Edit() const { return nouveau_; }
    QLineEdit* Confirmation_Edit() const { return confirmation_; }
    QCheckBox* Voir_Box() const { return voir_; }
    QPushButton* Bouton_Valider() const { return valider_; }
    QPushButton* Bouton_Annuler() const { return annuler_; }

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    QLineEdit* user_name_;
    QLineEdit* actuel_;
    QLineEdit* nouveau_;
    QLineEdit* confirmation_;
    QCheckBox* voir_;
    QPushButton* valider_;
    QPushButton* annuler_;
    bool valide_ = false;
};
