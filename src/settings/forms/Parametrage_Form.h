#pragma once

#include <QDialog>

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QPushButton;

// The address of the database server, and whether this machine's server is shared on the
// shop's network; kept in Parametres.ini and used from the next start.
class Parametrage_Form : public QDialog {
    Q_OBJECT
public:
    explicit Parametrage_Form(QWidget* parent = nullptr);

    // The address and the sharing the settings file holds.
    void Preparer();
    // True once "Valider" wrote an address: the caller then ends the program.
    bool Valide() const { return valide_; }

    void Valider_Click();

    QLineEdit* Adresse_Edit() const { return adresse_; }
    QCheckBox* Partage_Check() const { return partage_; }
    QPushButton* Bouton_Valider() const { return valider_; }
    QPushButton* Bouton_Annuler() const { return annuler_; }
    // The rows of the network settings; further server options take their place below the address.
    QFormLayout* Formulaire() const { return formulaire_; }

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    QFormLayout* formulaire_;
    QLineEdit* adresse_;
    QCheckBox* partage_;
    QPushButton* valider_;
    QPushButton* annuler_;
    bool valide_ = false;
};
