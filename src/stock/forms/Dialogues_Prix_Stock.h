#pragma once

#include "Demandes_Stock.h"
#include "Dialogue_Prix.h"

#include <optional>

class Champ_Date;
class Champ_Montant;

// A reception line's prices, quantity (with its decimals, for weights) and expiry date. The
// quantity must be above 0 ("La Quantité n'est pas valide!"); a half-typed expiry date is
// refused too.
class PU_Form : public Dialogue_Prix {
    Q_OBJECT
public:
    explicit PU_Form(QWidget* parent = nullptr);
    static PU_Form& Instance();

    std::optional<Prix_Reception> Demander(const Prix_Reception& depart);
    void Definir(const Prix_Reception& p);
    Prix_Reception Saisie() const;

    Champ_Montant* Prix_Achat_Edit() const { return achat_; }
    Champ_Montant* Prix_Vente_Edit() const { return vente_; }
    Champ_Montant* Quantite_Edit() const { return quantite_; }
    Champ_Date* Peremption_Edit() const { return peremption_; }

protected:
    bool Accepter() override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    Champ_Montant* achat_;
    Champ_Montant* vente_;
    Champ_Montant* quantite_;
    Champ_Date* peremption_;
};

// A return line's unit price, for this return only.
class Changer_PU_Retour_Form : public Dialogue_Prix {
    Q_OBJECT
public:
    explicit Changer_PU_Retour_Form(QWidget* parent = nullptr);
    static Changer_PU_Retour_Form& Instance();

    std::optional<double> Demander(double prix);
    Champ_Montant* Prix_Vente_Edit() const { return vente_; }

private:
    Champ_Montant* vente_;
};
