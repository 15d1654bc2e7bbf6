/*
 * Holds the payment dialog's state: the amount due rounded by Montant_A_Regler, the amount paid in
 * whole dinars, the supplier and its previous balance. It derives the new balance and the ledger
 * difference on demand. Valider sets the confirmation flag, and Resultat copies everything into a
 * Reglement_Reception. Enregistrer_Credit_Fournisseur writes that difference to the ledger.
 */
#include "Paiement_Reception.h"

#include "Credit.h"
#include "Formats.h"
#include "Interlocuteur.h"
#include "Montants.h"

#include <cmath>

namespace {
const QString Format_Credit = QStringLiteral("# ### ### ##0.00 DA");
}

// The balance is looked up only for a named supplier handed over without one. The walk-in supplier
// keeps no balance, and its line stays blank.
Paiement_Reception::Paiement_Reception(const Reception_A_Payer& r)
    : montant_du_(Montant_A_Regler(r.total)), fournisseur_id_(r.fournisseur_id), fournisseur_(r.fournisseur),
      ancien_credit_(r.ancien_credit) {
    // Without its balance the new one shown would leave out what the shop already owes.
    if (!ancien_credit_ && fournisseur_id_ != 0)
        ancien_credit_ = Solde_Credit(Personne::Fournisseur, fournisseur_id_);
}

void Paiement_Reception::Definir_Montant_Verse(double montant) {
    // std::round rounds halves away from zero, so 1250.5 becomes 1251.
    montant_verse_ = std::round(montant);
}

void Paiement_Reception::Choisir_Fournisseur(const Choix_Fournisseur& choix) {
    fournisseur_id_ = choix.id;
    fournisseur_ = choix.nom;
    ancien_credit_ = choix.solde;
    fournisseur_choisi_ = true;
}

double Paiement_Reception::Nouveau_Credit() const {
    // A missing balance counts as 0. For example, 5000 due with 1200 owed before and 3000 paid
    // gives 3200.
    return montant_du_ + ancien_credit_.value_or(0) - montant_verse_;
}

double Paiement_Reception::Ecart_Credit() const {
    // Supplier id 0 gives 0, so nothing is written to the ledger.
    return fournisseur_id_ != 0 ? montant_du_ - montant_verse_ : 0;
}

QString Paiement_Reception::Ligne_Nom() const {
    return QStringLiteral("Nom du Fournisseur: ") + fournisseur_;
}

QString Paiement_Reception::Ligne_Ancien_Credit() const {
    return QStringLiteral("Ancien crédit: ") +
           (ancien_credit_ ? Formater_Nombre(*ancien_credit_, Format_Credit) : QString());
}

QString Paiement_Reception::Ligne_Nouveau_Credit() const {
    return QStringLiteral("Nouveau crédit: ") + Formater_Nombre(Nouveau_Credit(), Format_Credit);
}

QString Paiement_Reception::Message_Passager() {
    return QStringLiteral("Le Montant versé doit être égal au Total pour le fournisseur \"PASSAGER\"");
}

bool Paiement_Reception::Valider(Interlocuteur& interlocuteur) {
    // The check goes by name, not by id. A named supplier may pay any amount.
    if (montant_verse_ != montant_du_ && fournisseur_ == Nom_Passager) {
        interlocuteur.message(Message_Passager());
        return false;
    }
    confirme_ = true;
    return true;
}

Reglement_Reception Paiement_Reception::Resultat() const {
    Reglement_Reception r;
    r.confirme = confirme_;
    r.montant_du = montant_du_;
    r.montant_verse = montant_verse_;
    r.fournisseur_choisi = fournisseur_choisi_;
    r.fournisseur_id = fournisseur_id_;
    r.fournisseur = fournisseur_;
    r.ancien_credit = ancien_credit_;
    r.nouveau_credit = Nouveau_Credit();
    r.ecart_credit = Ecart_Credit();
    return r;
}

qint64 Enregistrer_Credit_Fournisseur(qint64 fournisseur_id, const QDate& date, double ecart,
                                      const Session& session, std::optional<qint64> exercice_id) {
    // Supplier id 0 writes nothing and returns 0.
    if (fournisseur_id == 0)
        return 0;
    return Enregistrer_Ecart_Credit(Personne::Fournisseur, fournisseur_id, date, ecart, session, exercice_id);
}
