/*
 * Two price dialogs built on Dialogue_Prix, each reached through one shared instance from
 * Fenetre_Unique. Demander writes the given values into the fields, runs the dialog modally and
 * returns the fields' values only when Valide() holds; otherwise it returns an empty optional.
 * PU_Form's Accepter refuses, in order, a quantity at or below zero and an expiry text that holds
 * digits but does not parse as a date. Each refusal shows a message and puts focus back on the
 * field. PU_Form's eventFilter drops "+" and "-" typed into the quantity.
 */
#include "Dialogues_Prix_Stock.h"

#include "Champs_Saisie.h"
#include "Fenetre_Unique.h"
#include "Interlocuteur.h"

#include <QKeyEvent>
#include <QLineEdit>

PU_Form::PU_Form(QWidget* parent) : Dialogue_Prix(QStringLiteral("PU_Form"), parent) {
    achat_ = Ajouter_Montant(QStringLiteral("Prix Achat:"), QStringLiteral("Prix_Achat_Edit"), 2, true);
    vente_ = Ajouter_Montant(QStringLiteral("Prix Vente:"), QStringLiteral("Prix_Vente_Edit"), 2);
    // A weight received keeps its decimals: 2,5 kg at 340 DA is 850 DA, not 3 kg.
    quantite_ = Ajouter_Montant(QStringLiteral("Quantité:"), QStringLiteral("Quantite_Edit"), 2);
    peremption_ = new Champ_Date(this);
    peremption_->setObjectName(QStringLiteral("Peremption_Edit"));
    Ajouter_Champ(QStringLiteral("Péremption:"), peremption_, false);
    // A quantity is positive: "+" and "-" are not typed into it (eventFilter).
}

PU_Form& PU_Form::Instance() {
    return Fenetre_Unique<PU_Form>();
}

std::optional<Prix_Reception> PU_Form::Demander(const Prix_Reception& depart) {
    // Because the instance is shared, each call first overwrites whatever the previous reception
    // line left in the fields.
    Definir(depart);
    exec();
    if (!Valide())
        return std::nullopt;
    return Saisie();
}

void PU_Form::Definir(const Prix_Reception& p) {
    achat_->setValue(p.prix_achat);
    vente_->setValue(p.prix_vente);
    quantite_->setValue(p.quantite);
    peremption_->Definir_Date(p.peremption);
}

Prix_Reception PU_Form::Saisie() const {
    return Prix_Reception{achat_->value(), vente_->value(), quantite_->value(), peremption_->Date()};
}

bool PU_Form::Accepter() {
    // The quantity is checked before the date, so when both are wrong only the quantity message
    // shows. Example: 0 or -1 is refused, 0,5 passes.
    if (quantite_->value() <= 0) {
        Message_Simple(QStringLiteral("La Quantité n'est pas valide!"));
        quantite_->setFocus();
        quantite_->Tout_Selectionner();
        return false;
    }
    // A date left half-typed would be stored as none without a word.
    if (!peremption_->Date().isValid() &&
        peremption_->text().contains(QRegularExpression(QStringLiteral("\\d")))) {
        Message_Simple(QStringLiteral("La date de péremption n'est pas valide!"));
        peremption_->setFocus();
        return false;
    }
    return true;
}

bool PU_Form::eventFilter(QObject* objet, QEvent* evenement) {
    // The key may arrive at the quantity field itself or at its child QLineEdit, so both are
    // checked. Returning true swallows the key, and every other event goes on to the base filter.
    if (evenement->type() == QEvent::KeyPress &&
        (objet == quantite_ || objet == quantite_->findChild<QLineEdit*>())) {
        const QString t = static_cast<QKeyEvent*>(evenement)->text();
        if (t == QLatin1String("+") || t == QLatin1String("-"))
            return true;
    }
    return Dialogue_Prix::eventFilter(objet, evenement);
}

Changer_PU_Retour_Form::Changer_PU_Retour_Form(QWidget* parent)
    : Dialogue_Prix(QStringLiteral("Changer_PU_Retour_Form"), parent) {
    vente_ = Ajouter_Montant(QStringLiteral("Prix Vente:"), QStringLiteral("Prix_Vente_Edit"), 2, true);
}

Changer_PU_Retour_Form& Changer_PU_Retour_Form::Instance() {
    return Fenetre_Unique<Changer_PU_Retour_Form>();
}

std::optional<double> Changer_PU_Retour_Form::Demander(double prix) {
    // The current price is written into the shared dialog before it runs. The typed price is
    // returned only when the dialog was validated.
    vente_->setValue(prix);
    exec();
    if (!Valide())
        return std::nullopt;
    return vente_->value();
}
