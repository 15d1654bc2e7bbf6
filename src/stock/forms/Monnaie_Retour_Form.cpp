/*
 * Serves the refund dialog's hooks from one refund object that each call of Rembourser creates.
 * The shared settlement dialog asks for the starting amount, hands back typed amounts, reads the
 * balances, validates and lets the user pick a client, and each hook forwards to that object. The
 * object is built before the modal loop, and its result is read once exec returns.
 */
#include "Monnaie_Retour_Form.h"

#include "Champs_Saisie.h"
#include "Choix_Tiers_Form.h"
#include "Fenetre_Unique.h"

#include <QLabel>

Monnaie_Retour_Form::Monnaie_Retour_Form(QWidget* parent)
    : Dialogue_Reglement(QStringLiteral("Monnaie_Retour_Form"), QStringLiteral("Monnaie"),
                         QStringLiteral("Remboursé"), QStringLiteral("Rembourse_Edit"),
                         QStringLiteral("Client"), 1.5, parent) {
    resize(363, 280);
    Total_Label()->setMinimumWidth(180);
    Montant_Edit()->setMinimumWidth(180);
}

Monnaie_Retour_Form::~Monnaie_Retour_Form() = default;

Monnaie_Retour_Form& Monnaie_Retour_Form::Instance() {
    return Fenetre_Unique<Monnaie_Retour_Form>();
}

Reglement_Retour Monnaie_Retour_Form::Rembourser(const Retour_A_Rembourser& retour) {
    // Every hook below dereferences remboursement_, so it must exist before exec starts; En_Cours
    // reports whether one does.
    remboursement_ = std::make_unique<Remboursement_Retour>(retour);
    Afficher_Total(remboursement_->Montant_Total());
    exec();
    return remboursement_->Resultat();
}

double Monnaie_Retour_Form::Montant_Depart() const {
    return remboursement_->Montant_Rembourse();
}

void Monnaie_Retour_Form::Definir_Montant(double montant) {
    remboursement_->Definir_Montant_Rembourse(montant);
}

Soldes_Tiers Monnaie_Retour_Form::Soldes() const {
    return {remboursement_->Ligne_Nom(), remboursement_->Ligne_Ancien_Credit(),
            remboursement_->Ligne_Nouveau_Credit()};
}

bool Monnaie_Retour_Form::Valider() {
    remboursement_->Valider();
    return true;
}

bool Monnaie_Retour_Form::Choisir_Tiers() {
    // Returns false when no client was picked, and the refund's client is then left as it was.
    const std::optional<Choix_Client> c = Choisir_Client();
    if (c)
        remboursement_->Choisir_Client(*c);
    return c.has_value();
}
