#pragma once

#include "Liste_Choix_Tiers.h"

#include <QDialog>
#include <optional>

class Grille;
class QLineEdit;
class QPushButton;

// The client picker and the supplier picker, which the counter, the reception and the
// return windows open to attach a party to their document. The list opens on the party chosen
// last (by any caller); typing a name filters it; Up/Down move in it, Enter or a double click
// chooses, Esc cancels. The client picker also offers "Effacer client", the walk-in client.
//
// Callers use Choisir_Client() and Choisir_Fournisseur() below.
class Choix_Tiers_Form : public QDialog {
    Q_OBJECT
public:
    explicit Choix_Tiers_Form(Genre_Tiers genre, QWidget* parent = nullptr);

    // Reloads the list and shows it modally. A list that cannot be read is reported and
    // nothing is chosen.
    std::optional<Choix_Tiers> Choisir();

    Liste_Choix_Tiers& Liste() { return liste_; }
    bool Valide() const { return valide_; }
    std::optional<Choix_Tiers> Resultat() const { return resultat_; }

    void OK_Click();
    void Effacer_Click();
    // A scanned code: true when it is the code of a party of the list, then chosen. Any other
    // code (an article's) is not for this picker.
    bool Prendre_Scan(const QString& code);

    QLineEdit* Nom_Edit() const { return nom_; }
    Grille* Liste_Grille() const { return grille_; }
    QPushButton* Bouton_OK() const { return ok_; }
    QPushButton* Bouton_Annuler() const { return annuler_; }
    QPushButton* Bouton_Effacer() const { return effacer_; } // nullptr for suppliers

protected:
    void showEvent(QShowEvent* evenement) override;
    void done(int resultat) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void Nom_Change(const QString& texte);

    Liste_Choix_Tiers liste_;
    QString titre_;
    QLineEdit* nom_;
    Grille* grille_;
    QPushButton* ok_;
    QPushButton* annuler_;
    QPushButton* effacer_ = nullptr;
    bool valide_ = false;
    std::optional<Choix_Tiers> resultat_;
};

// Caption "Clients".
class Client_Dialog_Form : public Choix_Tiers_Form {
    Q_OBJECT
public:
    explicit Client_Dialog_Form(QWidget* parent = nullptr) : Choix_Tiers_Form(Genre_Tiers::Client, parent) {}
    // The one picker of the run, so that every caller starts on the client chosen last.
    static Client_Dialog_Form& Instance();
};

// Caption "Fournisseurs".
class Fournisseur_Dialog_Form : public Choix_Tiers_Form {
    Q_OBJECT
public:
    explicit Fournisseur_Dialog_Form(QWidget* parent = nullptr)
        : Choix_Tiers_Form(Genre_Tiers::Fournisseur, parent) {}
    static Fournisseur_Dialog_Form& Instance();
};

// The client chosen (id, name, balance: what the client owes the shop), the walk-in client
// {0, "PASSAGER", 0} for "Effacer client", or nothing when cancelled.
std::optional<Choix_Client> Choisir_Client();
// The supplier chosen (id, name, balance: what the shop owes it), or nothing when cancelled.
std::optional<Choix_Fournisseur> Choisir_Fournisseur();
