#pragma once

#include <QDialog>
#include <QString>

class Champ_Montant;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;

// What a settling shows of the client's or supplier's account.
struct Soldes_Tiers {
    QString nom;
    QString ancien;
    QString nouveau;
};

// The settling of a document with a client or a supplier: its total, the one amount the user
// types, the party's balance before and after (drawn again at each change of the amount), and
// a button that chooses the party. The amount has the focus, its text selected, on opening and
// after the party is chosen. Nothing is written here: the document's save writes the ledger
// row with the document.
//
// Keys: Enter is "Ok", Esc cancels, Right arrow in the amount goes to "Ok".
class Dialogue_Reglement : public QDialog {
    Q_OBJECT
public:
    void OK_Click();
    void Tiers_Click();

    QLabel* Total_Label() const { return total_; }
    QLabel* Ligne_Nom() const { return ligne_nom_; }
    QLabel* Ligne_Ancien() const { return ligne_ancien_; }
    QLabel* Ligne_Nouveau() const { return ligne_nouveau_; }
    QPushButton* Bouton_OK() const { return ok_; }
    QPushButton* Bouton_Annuler() const { return annuler_; }

protected:
    // tiers names the party's group and its button; echelle enlarges the amounts' font.
    Dialogue_Reglement(const QString& nom, const QString& titre, const QString& libelle_montant,
                       const QString& nom_montant, const QString& tiers, double echelle, QWidget* parent);

    Champ_Montant* Montant_Edit() const { return montant_; }
    QGroupBox* Groupe_Tiers() const { return groupe_; }
    QPushButton* Bouton_Tiers() const { return tiers_; }
    // The amounts' grid: the total on row 0, the amount on row 1; a dialog may add rows.
    QGridLayout* Grille_Montants() const { return montants_; }
    QFont Police_Montants() const { return grand_; }

    // A document is being settled.
    virtual bool En_Cours() const = 0;
    // The amount shown on opening.
    virtual double Montant_Depart() const = 0;
    // The amount typed, taken into the settling; a dialog redraws what it adds.
    virtual void Definir_Montant(double montant) = 0;
    virtual Soldes_Tiers Soldes() const = 0;
    // "Ok" pressed: false keeps the dialog open on the amount.
    virtual bool Valider() = 0;
    // Asks for the party; true when one was chosen.
    virtual bool Choisir_Tiers() = 0;

    void Afficher_Total(double total);
    void Recalculer();

    void showEvent(QShowEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void Selectionner_Montant();

    QFont grand_;
    QLabel* total_;
    Champ_Montant* montant_;
    QGridLayout* montants_;
    QGroupBox* groupe_;
    QLabel* ligne_nom_;
    QLabel* ligne_ancien_;
    QLabel* ligne_nouveau_;
    QPushButton* ok_;
    QPushButton* annuler_;
    QPushButton* tiers_;
};
