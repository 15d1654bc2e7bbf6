#pragma once

#include "Dialogue_Reglement.h"
#include "Documents_Stock.h"

#include <memory>

// The refund of a return: its total, the amount given back (the total to start with), and
// the client's balance before and after. "Client" chooses the client. Nothing is written
// here: the return's save writes the ledger difference with the return.
class Monnaie_Retour_Form : public Dialogue_Reglement {
    Q_OBJECT
public:
    explicit Monnaie_Retour_Form(QWidget* parent = nullptr);
    ~Monnaie_Retour_Form() override;
    static Monnaie_Retour_Form& Instance();

    Reglement_Retour Rembourser(const Retour_A_Rembourser& retour);

    void Client_Click() { Tiers_Click(); }

    Champ_Montant* Rembourse_Edit() const { return Montant_Edit(); }
    QPushButton* Bouton_Client() const { return Bouton_Tiers(); }

protected:
    bool En_Cours() const override { return remboursement_ != nullptr; }
    double Montant_Depart() const override;
    void Definir_Montant(double montant) override;
    Soldes_Tiers Soldes() const override;
    bool Valider() override;
    bool Choisir_Tiers() override;

private:
    std::unique_ptr<Remboursement_Retour> remboursement_;
};
