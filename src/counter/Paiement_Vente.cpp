/*
 * Keeps the change dialog's arithmetic: the amount due, the amount received, the chosen client and
 * his earlier balance, packed into a Reglement_Vente by Resultat. Every figure is derived on
 * demand from du_, recu_, client_ and ancien_credit_, so Definir_Montant_Recu and Choisir_Client
 * may come in any order before Resultat. Regler_Sur_Solde replays the same formulas on a balance
 * read later, so the dialog and the save never compute the split two ways.
 */
#include "Paiement_Vente.h"

#include "Formats.h"
#include "Interlocuteur.h"
#include "Montants.h"

#include <algorithm>
#include <cmath>

namespace {
const QString Format_Credit = QStringLiteral("# ### ### ##0.00 DA");
}

// The received amount starts equal to the amount due, so an untouched dialog is an exact payment
// with no change and no gap.
Paiement_Vente::Paiement_Vente(const Vente_A_Payer& v)
    : du_(Montant_A_Regler(v.total)), recu_(du_), client_{v.client_id, v.client, 0},
      ancien_credit_(v.ancien_credit) {}

void Paiement_Vente::Definir_Montant_Recu(double montant) {
    // std::round takes halves away from zero: 1499.5 is kept as 1500.
    recu_ = std::round(montant);
}

void Paiement_Vente::Choisir_Client(const Choix_Client& choix) {
    client_ = choix;
    ancien_credit_ = choix.solde;
    client_choisi_ = true;
}

double Paiement_Vente::Excedent_Credite() const {
    // Example, named client: du 1000, received 1500, earlier balance 300. The excess of 500 is
    // capped by the balance, so 300 is credited. A balance of zero or less credits nothing.
    if (client_.id == 0 || recu_ <= du_)
        return 0;
    // The balance shown when the client was chosen: the one the cashier tells the client. The
    // save settles the split again on the balance it reads under lock (Regler_Sur_Solde).
    return std::min(recu_ - du_, std::max(ancien_credit_.value_or(0), 0.0));
}

double Paiement_Vente::Montant_Rendu() const {
    return std::max(recu_ - du_ - Excedent_Credite(), 0.0);
}

double Paiement_Vente::Montant_Manquant() const {
    return std::max(du_ - recu_, 0.0);
}

double Paiement_Vente::Nouveau_Credit() const {
    // Continuing: 1000 + 300 − 1500 + 200 = 0. Underpaid, received 600: 1000 + 300 − 600 + 0 =
    // 700. A balance never chosen counts as 0.
    return du_ + ancien_credit_.value_or(0) - recu_ + Montant_Rendu();
}

QString Paiement_Vente::Ligne_Ecart() const {
    if (const double credite = Excedent_Credite(); credite > 0)
        return QStringLiteral("Porté au crédit du client: ") + Formater_Nombre(credite, Format_Credit);
    const double manquant = Montant_Manquant();
    if (manquant <= 0)
        return QString();
    // The walk-in client has no account: "Ok" refuses this payment with its message.
    return (client_.id != 0 ? QStringLiteral("Laissé à crédit: ") : QStringLiteral("Reste à payer: ")) +
           Formater_Nombre(manquant, Format_Credit);
}

QString Paiement_Vente::Ligne_Nom() const {
    return QStringLiteral("Nom du client: ") + client_.nom;
}

QString Paiement_Vente::Ligne_Ancien_Credit() const {
    return QStringLiteral("Ancien crédit: ") +
           (ancien_credit_ ? Formater_Nombre(*ancien_credit_, Format_Credit) : QString());
}

QString Paiement_Vente::Ligne_Nouveau_Credit() const {
    // No client was ever chosen: the walk-in client has no balance to show.
    return QStringLiteral("Nouveau crédit: ") +
           (ancien_credit_ ? Formater_Nombre(Nouveau_Credit(), Format_Credit) : QString());
}

QString Paiement_Vente::Message_Passager() {
    return QStringLiteral("Le Montant reçu doit être superieur au Total pour le client \"PASSAGER\"");
}

bool Paiement_Vente::Valider(Interlocuteur& interlocuteur) {
    if (recu_ < du_ && client_.nom == Nom_Passager) {
        interlocuteur.message(Message_Passager());
        return false;
    }
    confirme_ = true;
    return true;
}

Reglement_Vente Paiement_Vente::Resultat() const {
    Reglement_Vente r;
    r.confirme = confirme_;
    r.montant_du = du_;
    r.montant_recu = recu_;
    r.montant_rendu = Montant_Rendu();
    r.client_choisi = client_choisi_;
    r.client = client_;
    r.ancien_credit = ancien_credit_;
    r.nouveau_credit = Nouveau_Credit();
    // Same example: 1000 − 1500 + 200 = −300, the earlier debt paid off.
    r.ecart_credit = client_.id != 0 ? du_ - recu_ + r.montant_rendu : 0;
    return r;
}

Reglement_Vente Regler_Sur_Solde(const Reglement_Vente& r, double solde) {
    Vente_A_Payer v;
    v.total = r.montant_du;
    v.client_id = r.client.id;
    v.client = r.client.nom;
    v.ancien_credit = solde;
    Paiement_Vente p(v);
    p.Definir_Montant_Recu(r.montant_recu);
    const Reglement_Vente n = p.Resultat();
    // Only the balance-dependent fields come from the replay; confirme, client_choisi, the client
    // and the amounts stay as the dialog agreed.
    Reglement_Vente a = r;
    a.ancien_credit = solde;
    a.montant_rendu = n.montant_rendu;
    a.nouveau_credit = n.nouveau_credit;
    a.ecart_credit = n.ecart_credit;
    return a;
}
