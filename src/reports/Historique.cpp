#include "Historique.h"

#include "Journal_Actions.h"
#include "Literaux.h"
#include "Modeles_Historique.h"

#include <map>

namespace {
// Sales and profit per day, over the same documents as the totals: sales profit, less the
// purchase value of losses, plus what returns gave back (their purchase value less their
// refund), so that the days add up to the period's "Total bénéfice".
// clang-format off
const QString Graphique_Memo = QStringLiteral(
    "SELECT Jour, SUM(Vente) AS Montant_Vente, SUM(Benefice) AS Montant_Benefice FROM (\n"
    "SELECT Vente_Table.Operation_Date AS Jour, VenteArticle_Table.PU*VenteArticle_Table.Quantite AS Vente, (VenteArticle_Table.PU-VenteArticle_Table.Prix_Achat)*VenteArticle_Table.Quantite AS Benefice\n"
    "FROM VenteArticle_Table JOIN Vente_Table ON VenteArticle_Table.Vente_ID=Vente_Table.Vente_ID WHERE (DateDU_Exp) AND (DateAU_Exp) AND (UserID_Exp)\n"
    "UNION ALL\n"
    "SELECT Retour_Table.Operation_Date, 0, (RetourArticle_Table.Prix_Achat-RetourArticle_Table.PU)*RetourArticle_Table.Quantite\n"
    "FROM RetourArticle_Table JOIN Retour_Table ON RetourArticle_Table.Retour_ID=Retour_Table.Retour_ID WHERE (DateDU_Exp) AND (DateAU_Exp) AND (UserID_Exp)\n"
    "UNION ALL\n"
    "SELECT Perte_Table.Operation_Date, 0, -PerteArticle_Table.Prix_Achat*PerteArticle_Table.Quantite\n"
    "FROM PerteArticle_Table JOIN Perte_Table ON PerteArticle_Table.Perte_ID=Perte_Table.Perte_ID WHERE (DateDU_Exp) AND (DateAU_Exp) AND (UserID_Exp)\n"
    ") AS Jours WHERE Jour IS NOT NULL GROUP BY Jour ORDER BY Jour");
// The record of sensitive actions, filtered like every movement (its day and its user). An
// inventory close shows as one action: what it did to each article is in that article's
// movements.
const QString Actions_Memo = QStringLiteral(
    "SELECT Action_ID, Date_Action, Operation_Date, User_ID, (SELECT Nom FROM User_Table WHERE User_Table.User_ID=journal_actions_table.User_ID) AS User, "
    "Exercice_ID, Action, Document, Avant, Apres FROM journal_actions_table "
    "WHERE (DateDU_Exp) AND (DateAU_Exp) AND (UserID_Exp) AND Action<>'%1' ORDER BY Action_ID").arg(Actions_Sensibles::Stock_Compte);
// The periods opened within the dates, whoever worked in them; a report kept at closing
// says so. The user's filter does not apply: a period belongs to the whole till.
const QString Clotures_Memo = QStringLiteral(
    "SELECT * FROM (SELECT Exercice_Table.Exercice_ID, Ouverture_Date, DATE(Ouverture_Date) AS Operation_Date, "
    "Ouverture_Montant, Cloture_Date, Cloture_Montant, IF(rapport_cloture_table.Exercice_ID IS NULL, 'Non', 'Oui') AS Rapport "
    "FROM Exercice_Table LEFT JOIN rapport_cloture_table ON rapport_cloture_table.Exercice_ID=Exercice_Table.Exercice_ID) AS Periodes "
    "WHERE (DateDU_Exp) AND (DateAU_Exp) ORDER BY Exercice_ID");
// clang-format on

std::vector<Vue_Historique::Definition_Liste> listes() {
    using namespace Modeles_Historique;
    return {
        {QStringLiteral("Vente"), Vente_Memo},         {QStringLiteral("Retour"), Retour_Memo},
        {QStringLiteral("Reception"), Reception_Memo}, {QStringLiteral("Rebus"), Rebus_Memo},
        {QStringLiteral("M_Client"), M_ClientMemo},    {QStringLiteral("M_Fournisseur"), M_FournisseurMemo},
        {QStringLiteral("Caisse"), Caisse_Memo},       {QStringLiteral("Graphique"), Graphique_Memo},
        {QStringLiteral("Actions"), Actions_Memo},     {QStringLiteral("Clotures"), Clotures_Memo},
        {QStringLiteral("Exercice"), Exercice_Memo},
    };
}

QDate debut_mois(const QDate& d) {
    return QDate(d.year(), d.month(), 1);
}
} // namespace

Historique::Historique() : Vue_Historique(listes()) {}

double Historique::Total(const QString& champ) const {
    const Jeu_Resultats& e = Exercice();
    if (!e.est_ouvert() || e.est_vide() || e.indice_champ(champ) < 0)
        return 0;
    return e.reel(champ);
}

void Historique::Filterer_Historique(int onglet) {
    Vue_Historique::Filterer_Historique(onglet);
    Filtrer_DataSet(Totaux);
}

bool Historique::Graphique_Par_Mois() const {
    QDate du = Filtre().du, au = Filtre().au;
    const Jeu_Resultats& g = Liste(Graphique);
    if (g.est_ouvert() && !g.est_vide()) {
        if (!Date_Renseignee(du))
            du = g.valeur(0, QStringLiteral("Jour")).toDate();
        if (!Date_Renseignee(au))
            au = g.valeur(g.nb_lignes() - 1, QStringLiteral("Jour")).toDate();
    }
    return Date_Renseignee(du) && Date_Renseignee(au) && au > du.addMonths(3);
}

std::vector<Historique::Point_Graphique> Historique::Points_Graphique() const {
    const Jeu_Resultats& g = Liste(Graphique);
    if (!g.est_ouvert())
        return {};
    const bool par_mois = Graphique_Par_Mois();
    std::map<QDate, Point_Graphique> points;
    for (int i = 0; i < g.nb_lignes(); ++i) {
        const QDate jour = g.valeur(i, QStringLiteral("Jour")).toDate();
        if (!jour.isValid())
            continue;
        const QDate cle = par_mois ? debut_mois(jour) : jour;
        Point_Graphique& p = points[cle];
        p.debut = cle;
        p.ventes += g.valeur(i, QStringLiteral("Montant_Vente")).toDouble();
        p.benefice += g.valeur(i, QStringLiteral("Montant_Benefice")).toDouble();
    }
    // Every day (or month) of the period, so that a day without sales shows as one.
    QDate du = Filtre().du, au = Filtre().au;
    if (!Date_Renseignee(du))
        du = points.empty() ? QDate() : points.begin()->first;
    if (!Date_Renseignee(au))
        au = points.empty() ? QDate() : points.rbegin()->first;
    std::vector<Point_Graphique> r;
    if (!du.isValid() || !au.isValid() || au < du)
        return r;
    for (QDate d = par_mois ? debut_mois(du) : du; d <= au; d = par_mois ? d.addMonths(1) : d.addDays(1)) {
        const auto it = points.find(d);
        r.push_back(it != points.end() ? it->second : Point_Graphique{d, 0, 0});
    }
    return r;
}
