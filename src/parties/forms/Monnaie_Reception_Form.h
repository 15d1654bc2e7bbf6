#pragma once

#include "Paiement_Reception.h"

#include <QDialog>
#include <memory>

class Champ_Montant;
class QGroupBox;
class QLabel;
class QPushButton;

// The payment of a reception to its supplier: the total due, the amount paid, and the
// supplier's balance before and after. "Fournisseur" chooses another supplier. Nothing is
// written here: the caller stores the reception and the ledger difference together.
//
// Keys: Enter is "Ok", Esc cancels, Right arrow in the amount goes to "Ok".
//
// Callers use Payer_Reception() below.
class Monnaie_Reception_Form : public QDialog {
    Q_OBJECT
public:
    explicit Monnaie_Reception_Form(QWidget* parent = nullptr);
    ~Monnaie_Reception_Form() override;

    static Monnaie_Reception_Form& Instance();

    // Shows the dialog modally on that reception (the amount paid starting at 0); the
    // outcome, confirmed or not. A named supplier's balance not handed over is read first
    // (a database error is then raised before anything is shown).
    Reglement_Reception Payer(const Reception_A_Payer& reception);

    const Paiement_Reception* Paiement() const { return paiement_.get(); }

    void OK_Click();
    void Fournisseur_Click();

    QLabel* Total_Label() const { return total_; }
    Champ_Montant* Versement_Edit() const { return versement_; }
    QGroupBox* Groupe_Fournisseur() const { return groupe_; }
    QLabel* Ligne_Nom() const { return ligne_nom_; }
    QLabel* Ligne_Ancien() const { return ligne_ancien_; }
    QLabel* Ligne_Nouveau() const { return ligne_nouveau_; }
    QPushButton* Bouton_OK() const { return ok_; }
    QPushButton* Bouton_Annuler() const { return annuler_; }
    QPushButton* Bouton_Fournisseur() const { return fournisseur_; }

protected:
    void showEvent(QShowEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void Recalculer();

    std::unique_ptr<Paiement_Reception> paiement_;
    QLabel* total_;
    Champ_Montant* versement_;
    QGroupBox* groupe_;
    QLabel* ligne_nom_;
    QLabel* ligne_ancien_;
    QLabel* ligne_nouveau_;
    QPushButton* ok_;
    QPushButton* annuler_;
    QPushButton* fournisseur_;
};

// Shows the payment dialog on a pending reception. When confirmed, the caller stores the
// reception and, in the same transaction, Enregistrer_Credit_Fournisseur(fournisseur_id,
// date, ecart_credit); whether confirmed or not, a supplier chosen inside the dialog
// (fournisseur_choisi) becomes the pending reception's.
Reglement_Reception Payer_Reception(const Reception_A_Payer& reception);
