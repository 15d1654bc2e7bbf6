/*
 * Defines the three stock document kinds on top of Document_Stock (Reception, Retour and Perte),
 * each given as a Modele of its fields plus its own save, along with Remboursement_Retour, the
 * refund dialog's state. A reception and a return ask their payment or refund dialog in
 * Preparer_Enregistrement and keep its answer in reglement_. Their Ecrire then reads that answer
 * to write, in order, a ledger row, the document row, its lines and a validation procedure call. A
 * loss asks only a yes/no question. Inserer_Lignes writes the lines for all three, and
 * Remboursement_Retour turns the refund amounts into the Reglement_Retour that the return's save
 * uses.
 */
#include "Documents_Stock.h"

#include "Credit.h"
#include "Exercice_En_Cours.h"
#include "Formats.h"
#include "Interlocuteur.h"
#include "Journal_Actions.h"
#include "Literaux.h"
#include "Montants.h"
#include "Session.h"
#include "Sql.h"

#include <cmath>

namespace {
// The display format of the credit amounts shown in the refund dialog's lines.
const QString Format_Credit = QStringLiteral("# ### ### ##0.00 DA");

QString Entier_Sql(const Jeu_Resultats& l, const QString& champ) {
    // An integer field written as decimal text, for the quoted values of a line insert.
    return QString::number(l.entier(champ));
}

// The line statement of the three documents: every value but the date as quoted text.
void Inserer_Lignes(Documents_En_Attente& docs, const QString& table, const QString& cle, qint64 id,
                    const QString& champ_vente, bool peremption) {
    // There is one insert per line of the current document; the column list is rebuilt for each
    // line, with the sale price field and the optional expiry column following the kind.
    docs.pour_chaque_ligne([&](const Jeu_Resultats& l) {
        QString colonnes = QStringLiteral("%1, Article_ID, Quantite, %2, Prix_Achat, Article_Parent_ID, "
                                          "Packet_Quantite_Unitaire")
                               .arg(cle, champ_vente);
        QString valeurs =
            QStringLiteral("'%1', '%2', '%3', '%4', '%5', '%6', '%7'")
                .arg(QString::number(id), Entier_Sql(l, QStringLiteral("Article_ID")),
                     Reel_Vers_SQL(l.reel(QStringLiteral("Quantite"))), Reel_Vers_SQL(l.reel(champ_vente)),
                     Reel_Vers_SQL(l.reel(QStringLiteral("Prix_Achat"))),
                     Entier_Sql(l, QStringLiteral("Article_Parent_ID")),
                     Entier_Sql(l, QStringLiteral("Packet_Quantite_Unitaire")));
        // Only receptions pass true, and only their lines carry Peremption_Date.
        if (peremption) {
            colonnes += QStringLiteral(", Peremption_Date");
            valeurs += QStringLiteral(", ") + Date_Valeur_Vers_SQL(l.date(QStringLiteral("Peremption_Date")));
        }
        Executer_SQL(QStringLiteral("Insert INTO %1 (%2) VALUES (%3)").arg(table, colonnes, valeurs));
    });
}

QString Montant_Credit(const std::optional<double>& montant) {
    // No amount gives an empty text, so the dialog line shows only its label.
    return montant ? Formater_Nombre(*montant, Format_Credit) : QString();
}
} // namespace

// ------------------------------------------------------------------ reception

Reception::Reception(Demandes_Stock& demandes)
    : Document_Stock({QStringLiteral("Reception_ID"),
                      {{QStringLiteral("Fournisseur_ID"), Type_Champ::Entier},
                       {QStringLiteral("Fournisseur"), Type_Champ::Texte},
                       {QStringLiteral("Ancien_Credit_Fournisseur"), Type_Champ::Reel},
                       {QStringLiteral("Nouveau_Credit_Fournisseur"), Type_Champ::Reel}},
                      QStringLiteral("Prix_Vente"),
                      QStringLiteral("Prix_Achat"),
                      true,
                      true},
                     demandes) {
    // This is called here rather than in the base constructor, so the virtual Initialiser_Document
    // reaches Reception's override and document 1 starts with the walk-in supplier.
    Creer_Nouveau();
}

void Reception::Initialiser_Document() {
    Jeu_Resultats& d = Documents().documents();
    // Id 0 with Nom_Passager is the walk-in supplier, the default of each new reception.
    d.definir_valeur(QStringLiteral("Fournisseur_ID"), 0);
    d.definir_valeur(QStringLiteral("Fournisseur"), Nom_Passager);
}

QString Reception::Bandeau() const {
    // Unlike the return's banner, the supplier is shown even when it is the walk-in one.
    return QStringLiteral("Fournisseur: ") + Documents().documents().texte(QStringLiteral("Fournisseur"));
}

void Reception::Choisir_Fournisseur() {
    if (!Modification_Permise())
        return;
    // A cancelled picker leaves the supplier unchanged; a choice writes only the id and the name.
    if (const std::optional<Choix_Fournisseur> c = demandes_.choisir_fournisseur()) {
        Jeu_Resultats& d = Documents().documents();
        d.definir_valeur(QStringLiteral("Fournisseur_ID"), c->id);
        d.definir_valeur(QStringLiteral("Fournisseur"), c->nom);
    }
}

void Reception::Changer_Le_Prix_Achat() {
    if (!Modification_Permise())
        return;
    if (!A_Des_Lignes())
        return;
    Jeu_Resultats& l = Lignes();
    // The dialog starts from the line's two prices; its answer replaces both prices and the expiry
    // date, and through definir_quantite it also replaces the line's quantity.
    Prix_Reception depart;
    depart.prix_achat = l.reel(QStringLiteral("Prix_Achat"));
    depart.prix_vente = l.reel(QStringLiteral("Prix_Vente"));
    const std::optional<Prix_Reception> p = demandes_.prix_reception(depart);
    if (!p)
        return;
    l.definir_valeur(QStringLiteral("Prix_Achat"), p->prix_achat);
    l.definir_valeur(QStringLiteral("Prix_Vente"), p->prix_vente);
    // A date that Date_Renseignee rejects is stored as null, so the line keeps no expiry.
    l.definir_valeur(QStringLiteral("Peremption_Date"),
                     Date_Renseignee(p->peremption) ? QVariant(p->peremption) : QVariant());
    Documents().definir_quantite(p->quantite);
}

bool Reception::Preparer_Enregistrement() {
    Jeu_Resultats& d = Documents().documents();
    Reception_A_Payer a;
    a.total = Total();
    a.fournisseur_id = d.entier(QStringLiteral("Fournisseur_ID"));
    a.fournisseur = d.texte(QStringLiteral("Fournisseur"));
    if (!d.est_nul(QStringLiteral("Ancien_Credit_Fournisseur")))
        a.ancien_credit = d.reel(QStringLiteral("Ancien_Credit_Fournisseur"));
    // The answer is kept in reglement_ because Ecrire, which runs later inside the save, needs its
    // credit difference.
    reglement_ = demandes_.payer_reception(a);
    // A supplier picked in the dialog is written back even when the payment is cancelled, so it
    // stays with the pending reception.
    if (reglement_.fournisseur_choisi) {
        d.definir_valeur(QStringLiteral("Fournisseur_ID"), reglement_.fournisseur_id);
        d.definir_valeur(QStringLiteral("Fournisseur"), reglement_.fournisseur);
        if (reglement_.ancien_credit)
            d.definir_valeur(QStringLiteral("Ancien_Credit_Fournisseur"), *reglement_.ancien_credit);
    }
    // The new balance is written only on confirmation; otherwise the false return stops the save.
    if (reglement_.confirme)
        d.definir_valeur(QStringLiteral("Nouveau_Credit_Fournisseur"), reglement_.nouveau_credit);
    return reglement_.confirme;
}

void Reception::Ecrire() {
    const Session& s = Session_Courante();
    // The document and its ledger row in the one period read here (refused while it is closed).
    const qint64 exercice = Exercice_Ouvert_En_Cours();
    const Jeu_Resultats& d = Documents().documents();
    const qint64 fournisseur_id = d.entier(QStringLiteral("Fournisseur_ID"));
    // The ledger row comes first, carrying the difference decided in the payment dialog, and it is
    // booked in the same period as the document row.
    Enregistrer_Credit_Fournisseur(fournisseur_id, QDate::currentDate(), reglement_.ecart_credit, s,
                                   exercice);
    // The row is created from its stamp and then filled through its id; the total written is the
    // document's Total at the time of the save.
    const qint64 id = Inserer_Document(QStringLiteral("Reception_Table"));
    Executer_SQL(QStringLiteral("Update Reception_Table set User_ID=%1, Fournisseur_ID=%2, Fournisseur='%3', "
                                "Total=%4, Operation_Date=%5, Exercice_ID=%6 WHERE Reception_ID=%7")
                     .arg(QString::number(s.utilisateur.id), QString::number(fournisseur_id),
                          Echapper_Quotes(d.texte(QStringLiteral("Fournisseur"))), Reel_Vers_SQL(Total()),
                          Date_Valeur_Vers_SQL(QDate::currentDate()), QString::number(exercice),
                          QString::number(id)));
    Inserer_Lignes(Documents(), QStringLiteral("Receptionarticle_table"), QStringLiteral("Reception_ID"), id,
                   QStringLiteral("Prix_Vente"), true);
    // Validation_Reception is called last, once the row and all its lines exist.
    Executer_SQL(QStringLiteral("Call Validation_Reception(%1)").arg(id));
}

// ------------------------------------------------------------------ return

Retour::Retour(Demandes_Stock& demandes)
    : Document_Stock({QStringLiteral("Retour_ID"),
                      {{QStringLiteral("Client_ID"), Type_Champ::Entier},
                       {QStringLiteral("Client"), Type_Champ::Texte},
                       {QStringLiteral("Ancien_Credit_Client"), Type_Champ::Reel},
                       {QStringLiteral("Nouveau_Credit_Client"), Type_Champ::Reel}},
                      QStringLiteral("PU"),
                      QStringLiteral("PU"),
                      false,
                      false,
                      // The price before a change for this return: the change is recorded.
                      {{QStringLiteral("PU_Original"), Type_Champ::Reel}}},
                     demandes) {
    // As for the reception, creating the first document here lets Retour's Initialiser_Document
    // run.
    Creer_Nouveau();
}

void Retour::Initialiser_Document() {
    Jeu_Resultats& d = Documents().documents();
    // Id 0 with Nom_Passager is the walk-in client, the default of each new return.
    d.definir_valeur(QStringLiteral("Client_ID"), 0);
    d.definir_valeur(QStringLiteral("Client"), Nom_Passager);
}

QString Retour::Bandeau() const {
    const Jeu_Resultats& d = Documents().documents();
    // A walk-in return (id 0) shows no banner.
    if (d.entier(QStringLiteral("Client_ID")) == 0)
        return {};
    return QStringLiteral("Client: ") + d.texte(QStringLiteral("Client"));
}

void Retour::Choisir_Client() {
    if (!Modification_Permise())
        return;
    // Unlike the supplier choice, this one also takes the client's balance, so the refund dialog
    // can work out the new credit.
    if (const std::optional<Choix_Client> c = demandes_.choisir_client()) {
        Jeu_Resultats& d = Documents().documents();
        d.definir_valeur(QStringLiteral("Client_ID"), c->id);
        d.definir_valeur(QStringLiteral("Client"), c->nom);
        d.definir_valeur(QStringLiteral("Ancien_Credit_Client"), c->solde);
    }
}

void Retour::Modifier_Le_PU_Temporairement() {
    if (!Modification_Permise())
        return;
    if (!A_Des_Lignes())
        return;
    Jeu_Resultats& l = Lignes();
    // Shown as a whole number, halves to the even one.
    if (const std::optional<double> p = demandes_.prix_retour(std::nearbyint(l.reel(QStringLiteral("PU"))))) {
        // Only the first change records PU_Original, so after several changes it still holds the
        // price the line had before any of them.
        if (l.est_nul(QStringLiteral("PU_Original")))
            l.definir_valeur(QStringLiteral("PU_Original"), l.reel(QStringLiteral("PU")));
        l.definir_valeur(QStringLiteral("PU"), std::trunc(*p));
    }
}

bool Retour::Preparer_Enregistrement() {
    Jeu_Resultats& d = Documents().documents();
    Retour_A_Rembourser a;
    a.total = Total();
    a.client_id = d.entier(QStringLiteral("Client_ID"));
    a.client = d.texte(QStringLiteral("Client"));
    if (!d.est_nul(QStringLiteral("Ancien_Credit_Client")))
        a.ancien_credit = d.reel(QStringLiteral("Ancien_Credit_Client"));
    reglement_ = demandes_.rembourser_retour(a);
    // As in the reception, a client picked in the refund dialog stays with the pending return even
    // when the refund is cancelled.
    if (reglement_.client_choisi) {
        d.definir_valeur(QStringLiteral("Client_ID"), reglement_.client_id);
        d.definir_valeur(QStringLiteral("Client"), reglement_.client);
        if (reglement_.ancien_credit)
            d.definir_valeur(QStringLiteral("Ancien_Credit_Client"), *reglement_.ancien_credit);
    }
    if (reglement_.confirme)
        d.definir_valeur(QStringLiteral("Nouveau_Credit_Client"), reglement_.nouveau_credit);
    return reglement_.confirme;
}

void Retour::Ecrire() {
    const Session& s = Session_Courante();
    const qint64 exercice = Exercice_Ouvert_En_Cours();
    const Jeu_Resultats& d = Documents().documents();
    const qint64 client_id = d.entier(QStringLiteral("Client_ID"));
    // A ledger row is written only for a named client; a walk-in return stores Credit_ID 0.
    const qint64 credit = client_id != 0
                              ? Enregistrer_Ecart_Credit(Personne::Client, client_id, QDate::currentDate(),
                                                         reglement_.ecart_credit, s, exercice)
                              : 0;
    const qint64 id = Inserer_Document(QStringLiteral("Retour_Table"));
    Executer_SQL(QStringLiteral("Update Retour_Table set User_ID=%1, Client_ID=%2, Client='%3', "
                                "Operation_Date=%4, Exercice_ID=%5 WHERE Retour_ID=%6")
                     .arg(QString::number(s.utilisateur.id), QString::number(client_id),
                          Echapper_Quotes(d.texte(QStringLiteral("Client"))),
                          Date_Valeur_Vers_SQL(QDate::currentDate()), QString::number(exercice),
                          QString::number(id)));
    // The ledger row is the return's own: the drawer counts the money refunded, not that row
    // again.
    Executer_SQL(
        QStringLiteral(
            "Update Retour_Table set Montant_Total=%1,Montant_Rembourse=%2,Credit_ID=%3 WHERE Retour_ID=%4")
            .arg(Reel_Vers_SQL(reglement_.montant_total), Reel_Vers_SQL(reglement_.montant_rembourse),
                 QString::number(credit), QString::number(id)));
    // Lines are inserted with PU as their sale price and without an expiry column.
    Inserer_Lignes(Documents(), QStringLiteral("Retourarticle_table"), QStringLiteral("Retour_ID"), id,
                   QStringLiteral("PU"), false);
    // A refund at another price than the sale's sends money out of the drawer: recorded, as a
    // price changed at the counter is.
    Documents().pour_chaque_ligne([&](const Jeu_Resultats& l) {
        // Lines never changed, or changed back to their first price, are not logged; PU_Original
        // 150.5 with PU 120 is logged under the return's number and the line's designation.
        if (l.est_nul(QStringLiteral("PU_Original")) ||
            l.reel(QStringLiteral("PU_Original")) == l.reel(QStringLiteral("PU")))
            return;
        Journaliser_Action(Actions_Sensibles::Prix_Retour_Change,
                           QStringLiteral("Retour N° %1, %2")
                               .arg(QString::number(id), l.texte(QStringLiteral("Designation"))),
                           Texte_Reel_Simple(l.reel(QStringLiteral("PU_Original"))),
                           Texte_Reel_Simple(l.reel(QStringLiteral("PU"))), s, exercice);
    });
    // Validation_Retour is called after the lines and the log entries are in.
    Executer_SQL(QStringLiteral("call Validation_Retour(%1)").arg(id));
}

// The total is taken through Montant_A_Regler, and the refunded amount starts equal to it, which
// is a full refund unless the user changes it.
Remboursement_Retour::Remboursement_Retour(const Retour_A_Rembourser& r)
    : total_(Montant_A_Regler(r.total)), rembourse_(total_), client_id_(r.client_id), client_(r.client),
      ancien_credit_(r.ancien_credit) {}

void Remboursement_Retour::Definir_Montant_Rembourse(double montant) {
    // std::round sends halves away from zero: 99.5 becomes 100, and 99.4 becomes 99.
    rembourse_ = std::round(montant);
}

void Remboursement_Retour::Choisir_Client(const Choix_Client& c) {
    client_id_ = c.id;
    client_ = c.nom;
    ancien_credit_ = c.solde;
    client_choisi_ = true;
}

double Remboursement_Retour::Nouveau_Credit() const {
    // Example: an old credit of 1000, a total of 500 and 300 refunded give 800; with no known
    // balance, the old credit counts as 0.
    return rembourse_ + ancien_credit_.value_or(0) - total_;
}

QString Remboursement_Retour::Ligne_Nom() const {
    return QStringLiteral("Nom du client: ") + client_;
}

QString Remboursement_Retour::Ligne_Ancien_Credit() const {
    // When the client has no known balance, the amount part is empty.
    return QStringLiteral("Ancien crédit: ") + Montant_Credit(ancien_credit_);
}

QString Remboursement_Retour::Ligne_Nouveau_Credit() const {
    // Nothing to foresee before a client is known.
    return QStringLiteral("Nouveau crédit: ") +
           Montant_Credit(ancien_credit_ ? std::optional<double>(Nouveau_Credit()) : std::nullopt);
}

Reglement_Retour Remboursement_Retour::Resultat() const {
    Reglement_Retour r;
    r.confirme = confirme_;
    r.montant_total = total_;
    r.montant_rembourse = rembourse_;
    r.client_choisi = client_choisi_;
    r.client_id = client_id_;
    r.client = client_;
    r.ancien_credit = ancien_credit_;
    r.nouveau_credit = Nouveau_Credit();
    // Only a named client gets a ledger difference. With a total of 500 and 300 refunded it is
    // -200, the 200 the client is owed; the walk-in client gets 0.
    r.ecart_credit = client_id_ != 0 ? rembourse_ - total_ : 0;
    return r;
}

// ------------------------------------------------------------------ loss

Perte::Perte(Demandes_Stock& demandes)
    : Document_Stock(
          {QStringLiteral("Perte_ID"), {}, QStringLiteral("PU"), QStringLiteral("Prix_Achat"), false, false},
          demandes) {
    // A loss has no document fields besides its key; PU is its sale field, while its amount is
    // priced at the purchase price. Document 1 is created here, as in the other kinds.
    Creer_Nouveau();
}

QString Perte::Question() {
    return QStringLiteral("Voulez vous vraiment enregistrer cette perte?");
}

bool Perte::Preparer_Enregistrement() {
    // This yes/no question is the only step before a loss's save; a refusal stores nothing.
    return Demander_Alerte(Question());
}

void Perte::Ecrire() {
    const Session& s = Session_Courante();
    // No ledger row is written for a loss; the period is read inline for the document row.
    const qint64 id = Inserer_Document(QStringLiteral("Perte_Table"));
    Executer_SQL(QStringLiteral(
                     "Update Perte_Table set User_ID=%1, Operation_Date=%2, Exercice_ID=%3 WHERE Perte_ID=%4")
                     .arg(QString::number(s.utilisateur.id), Date_Valeur_Vers_SQL(QDate::currentDate()),
                          QString::number(Exercice_Ouvert_En_Cours()), QString::number(id)));
    Inserer_Lignes(Documents(), QStringLiteral("Pertearticle_table"), QStringLiteral("Perte_ID"), id,
                   QStringLiteral("PU"), false);
    // Validation_Perte is called last, once the row and its lines exist.
    Executer_SQL(QStringLiteral("call Validation_Perte(%1)").arg(id));
}
