#pragma once

#include "Dialogue_Reglement.h"
#include "Paiement_Vente.h"

#include <memory>

// The change dialog of a sale: the total due, the amount received (starting at the total),
// the change, and the client's balance before and after. "Client" chooses the sale's client.
// Nothing is written here: the counter stores the sale and the client's ledger difference
// together.
class Monnaie_Comptoir_Form : public Dialogue_Reglement {
    Q_OBJECT
public:
    explicit Monnaie_Comptoir_Form(QWidget* parent = nullptr);
    ~Monnaie_Comptoir_Form() override;

    static Monnaie_Comptoir_Form& Instance();

    // Shows the dialog modally on that sale; the outcome, confirmed or not.
    Reglement_Vente Payer(const Vente_A_Payer& vente);

    const Paiement_Vente* Paiement() const { return paiement_.get(); }

    void Client_Click() { Tiers_Click(); }

    Champ_Montant* Payement_Edit() const { return Montant_Edit(); }
    QLabel* Rendu_Label() const { return rendu_; }
    QLabel* Ecart_Label() const { return ecart_; }
    QPushButton* Bouton_Client() const { return Bouton_Tiers(); }

protected:
    bool En_Cours() const override { return paiement_ != nullptr; }
    double Montant_Depart() const override;
    void Definir_Montant(double montant) override;
    Soldes_Tiers Soldes() const override;
    bool Valider() override;
    bool Choisir_Tiers() override;

private:
    std::unique_ptr<Paiement_Vente> paiement_;
    QLabel* rendu_;
    QLabel* ecart_;
};
