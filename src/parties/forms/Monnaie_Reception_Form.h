#pragma once

#include "Dialogue_Reglement.h"
#include "Paiement_Reception.h"

#include <memory>

// The payment of a reception to its supplier: the total due, the amount paid, and the
// supplier's balance before and after. "Fournisseur" chooses another supplier. Nothing is
// written here: the caller stores the reception and the ledger difference together.
//
// Callers use Payer_Reception() below.
class Monnaie_Reception_Form : public Dialogue_Reglement {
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

    void Fournisseur_Click() { Tiers_Click(); }

    Champ_Montant* Versement_Edit() const { return Montant_Edit(); }
    QGroupBox* Groupe_Fournisseur() const { return Groupe_Tiers(); }
    QPushButton* Bouton_Fournisseur() const { return Bouton_Tiers(); }

protected:
    bool En_Cours() const override { return paiement_ != nullptr; }
    double Montant_Depart() const override { return 0; }
    void Definir_Montant(double montant) override;
    Soldes_Tiers Soldes() const override;
    bool Valider() override;
    bool Choisir_Tiers() override;

private:
    std::unique_ptr<Paiement_Reception> paiement_;
};

// Shows the payment dialog on a pending reception. When confirmed, the caller stores the
// reception and, in the same transaction, Enregistrer_Credit_Fournisseur(fournisseur_id,
// date, ecart_credit); whether confirmed or not, a supplier chosen inside the dialog
// (fournisseur_choisi) becomes the pending reception's.
Reglement_Reception Payer_Reception(const Reception_A_Payer& reception);
