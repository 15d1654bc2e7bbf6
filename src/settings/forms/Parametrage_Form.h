#pragma once

#include <QDialog>

class QCheckBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The address of the database server, and whether this machine's server is shared on the
// shop's network; kept in Parametres.ini and used from the next start. Below, the tills: on the
// server till the tills paired with it, to pair another one, unpair one or give one the shop's
// live copy (each at once, and with the right "Administration"); on another till, its own
// pairing.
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

    void Appairer_Click();
    void Desappairer_Click();
    // The selected paired till holds the live copy from now on (the owner's decision).
    void Copie_Click();
    // Reads the paired tills again (server till) or this till's pairing (another till).
    void Afficher_Postes();

    QGroupBox* Postes_Groupe() const { return postes_; }
    QTableWidget* Postes_Liste() const { return liste_; }
    QLabel* Postes_Etat() const { return etat_postes_; }
    QPushButton* Bouton_Appairer() const { return appairer_; }
    QPushButton* Bouton_Desappairer() const { return desappairer_; }
    QPushButton* Bouton_Copie() const { return copie_; }

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    QFormLayout* formulaire_;
    QLineEdit* adresse_;
    QCheckBox* partage_;
    QPushButton* valider_;
    QPushButton* annuler_;
    QGroupBox* postes_;
    QTableWidget* liste_;
    QLabel* etat_postes_;
    QPushButton* appairer_;
    QPushButton* desappairer_;
    QPushButton* copie_;
    // This machine keeps the database: its paired tills are listed; else its own pairing is.
    bool poste_serveur_ = true;
    bool valide_ = false;
};
