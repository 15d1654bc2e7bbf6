/*
 * Specialises Dialogue_Reglement for paying a reception to its supplier. The base dialog shows the
 * total, the amount paid and the supplier, and calls the overrides here, which all forward to a
 * Paiement_Reception. Payer creates that object afresh, shows the amount it says is due, runs the
 * dialog and returns the payment's outcome however the dialog closed. Choisir_Tiers opens the
 * shared supplier picker and passes a chosen supplier on to the payment.
 */
#include "Monnaie_Reception_Form.h"

#include "Champs_Saisie.h"
#include "Choix_Tiers_Form.h"
#include "Interlocuteur.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

Monnaie_Reception_Form::Monnaie_Reception_Form(QWidget* parent)
    : Dialogue_Reglement(QStringLiteral("Monnaie_Reception_Form"), QStringLiteral("Versement fournisseur"),
                         QStringLiteral("Versement"), QStringLiteral("Versement_Edit"),
                         QStringLiteral("Fournisseur"), 1.5, parent) {
    resize(399, 270);
    Total_Label()->setMinimumWidth(190);
    Montant_Edit()->setMinimumWidth(190);
}

Monnaie_Reception_Form::~Monnaie_Reception_Form() = default;

Monnaie_Reception_Form& Monnaie_Reception_Form::Instance() {
    // One dialog for the run, built on first use and deleted when the application is about to
    // quit.
    static QPointer<Monnaie_Reception_Form> f;
    if (!f) {
        f = new Monnaie_Reception_Form;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete f.data(); });
    }
    return *f;
}

Reglement_Reception Monnaie_Reception_Form::Payer(const Reception_A_Payer& reception) {
    // A new payment replaces the previous one at each call, so no amount or supplier carries over
    // from the last reception.
    paiement_ = std::make_unique<Paiement_Reception>(reception);
    Afficher_Total(paiement_->Montant_Du());
    exec();
    return paiement_->Resultat();
}

void Monnaie_Reception_Form::Definir_Montant(double montant) {
    paiement_->Definir_Montant_Verse(montant);
}

Soldes_Tiers Monnaie_Reception_Form::Soldes() const {
    return {paiement_->Ligne_Nom(), paiement_->Ligne_Ancien_Credit(), paiement_->Ligne_Nouveau_Credit()};
}

bool Monnaie_Reception_Form::Valider() {
    return paiement_->Valider(Interlocuteur_Actif());
}

bool Monnaie_Reception_Form::Choisir_Tiers() {
    // A cancelled picker leaves the payment's supplier unchanged and returns false.
    const std::optional<Choix_Fournisseur> c = Choisir_Fournisseur();
    if (c)
        paiement_->Choisir_Fournisseur(*c);
    return c.has_value();
}

Reglement_Reception Payer_Reception(const Reception_A_Payer& reception) {
    return Monnaie_Reception_Form::Instance().Payer(reception);
}
