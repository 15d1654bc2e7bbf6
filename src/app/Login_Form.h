#pragma once

#include "Verification_Login.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class Main_Form;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The first window: user name, password and the database (retail or wholesale). On a
// successful login it hands the program over to the main window.
class Login_Form : public QDialog {
    Q_OBJECT
public:
    explicit Login_Form(QWidget* parent = nullptr, Verification_Login::Nom_Base_Fn nom_base = {});

    // The main window that takes over after login.
    void Definir_Principale(Main_Form* principale) { principale_ = principale; }
    // What "Annuler" does; by default it ends the program.
    void Definir_Annulation(std::function<void()> annuler) { annuler_action_ = std::move(annuler); }

    int Choix() const;
    void Definir_Choix(int choix);

    void Valider_Click();
    void Annuler_Click();
    void reject() override;

    QLineEdit* Nom_Utilisateur() const { return nom_; }
    QLineEdit* Mot_De_Passe() const { return mot_de_passe_; }
    QRadioButton* Detail() const { return detail_; }
    QRadioButton* Gros() const { return gros_; }
    QPushButton* Bouton_Valider() const { return valider_; }
    QPushButton* Bouton_Annuler() const { return annuler_; }
    // Shown on a till pointed at another machine: its pairing with the server till.
    QPushButton* Bouton_Appairer() const { return appairer_; }
    QLabel* Version() const { return version_; }

protected:
    bool event(QEvent* evenement) override;

private:
    void Placer_Focus();
    void Entrer_Et_Commencer();

    Verification_Login::Nom_Base_Fn nom_base_;
    QPointer<Main_Form> principale_;
    std::function<void()> annuler_action_;
    QLineEdit* nom_;
    QLineEdit* mot_de_passe_;
    QRadioButton* detail_;
    QRadioButton* gros_;
    QButtonGroup* choix_;
    QPushButton* valider_;
    QPushButton* annuler_;
    QPushButton* appairer_;
    QLabel* version_;
};
