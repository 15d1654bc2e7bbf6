// The history and administration views on a small activity whose figures are computed by
// hand: totals per period and user, grouped lists, the chart, the refresh rule, deletions.
#include "Activite_Exemple.h"
#include "Administration.h"
#include "Formats.h"
#include "Historique.h"
#include "Interlocuteur_Script.h"
#include "Serveur_Test.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace Activite_Exemple;

namespace {
// Each test gets a new fixture, so every test starts from a base filled again by Remplir, and
// changes made by one test never reach another.
class Vues_Historique : public ::testing::Test {
protected:
    void SetUp() override { Remplir(base); }
    Base_Test base{true};
};

// Reads column Article of row i as text, for comparing article names in the grouped lists.
QString article(const Jeu_Resultats& j, int i) {
    return j.texte(i, QStringLiteral("Article"));
}
} // namespace

// Each case sets a period and a user, where user 0 is TOUS, then checks the totals it lists by
// name. A key left out of a case is not checked. The figures agree with each other: Total_Caisse
// is Montant_Ouverture plus Total_Operations in every case (5000 - 795 = 4205, 5000 - 755 = 4245,
// 5000 + 20 = 5020).
TEST_F(Vues_Historique, TotalsMatchTheHandComputedFigures) {
    struct Cas {
        const char* nom;
        Filtre_Historique filtre;
        QMap<QString, double> attendu;
    };
    // For example, Montant_Benefice 95 is the sales profit 220 (730 - 510), plus the return
    // difference -25 (-(55 - 30)), minus the loss of 100. SAMIR's -25 is 100 - 25 - 100.
    const Cas cas[] = {
        {"TOUS, deux jours",
         {Jour_1, Jour_2, 0},
         {{"Montant_Vente", 730},
          {"Montant_Prix_Achat_Vente", 510},
          {"Montant_Benefice_Vente", 220},
          {"Montant_Retour", 55},
          {"Montant_Prix_Achat_Retour", 30},
          {"Montant_Difference_Retour", -25},
          {"Montant_Arrivage", 800},
          {"Montant_Perte", 100},
          {"Montant_Credit_Client", 200},
          {"Montant_Versement_Client", 80},
          {"Difference_Credit_Client", -120},
          {"Montant_Versement_Fournisseur", 300},
          {"Montant_Credit_Fournisseur", 500},
          {"Difference_Credit_Fournisseur", -200},
          {"Montant_Retrait_Caisse", 1000},
          {"Montant_Versement_Caisse", 250},
          {"Difference_Caisse", -750},
          {"Montant_Benefice", 95},
          {"Montant_Ouverture", 5000},
          {"Total_Operations", -795},
          {"Total_Caisse", 4205}}},
        {"SAMIR, deux jours",
         {Jour_1, Jour_2, Samir},
         {{"Montant_Vente", 220},
          {"Montant_Prix_Achat_Vente", 120},
          {"Montant_Benefice_Vente", 100},
          {"Montant_Retour", 55},
          {"Montant_Difference_Retour", -25},
          {"Montant_Arrivage", 0},
          {"Montant_Perte", 100},
          {"Montant_Credit_Client", 0},
          {"Montant_Versement_Client", 80},
          {"Montant_Credit_Fournisseur", 0},
          {"Montant_Retrait_Caisse", 1000},
          {"Montant_Versement_Caisse", 0},
          {"Montant_Benefice", -25},
          {"Total_Operations", -755},
          {"Total_Caisse", 4245}}},
        {"TOUS, un jour",
         {Jour_1, Jour_1, 0},
         {{"Montant_Vente", 270},
          {"Montant_Prix_Achat_Vente", 190},
          {"Montant_Retour", 0},
          {"Montant_Arrivage", 800},
          {"Montant_Perte", 100},
          {"Montant_Credit_Client", 200},
          {"Montant_Credit_Fournisseur", 500},
          {"Montant_Versement_Caisse", 250},
          {"Montant_Benefice", -20},
          {"Total_Operations", 20},
          {"Total_Caisse", 5020}}},
        {"un utilisateur sans opération",
         {Jour_1, Jour_2, 3},
         {{"Montant_Vente", 0},
          {"Montant_Retour", 0},
          {"Montant_Arrivage", 0},
          {"Montant_Perte", 0},
          {"Montant_Retrait_Caisse", 0},
          {"Montant_Benefice", 0},
          {"Total_Operations", 0},
          {"Montant_Ouverture", 5000},
          {"Total_Caisse", 5000}}},
    };
    // A new Historique for each case, so nothing loaded for one case carries into the next.
    for (const Cas& c : cas) {
        Historique h;
        h.Definir_Filtre(c.filtre);
        h.Filterer_Historique(Historique::Ventes);
        // Exercice holds the totals as one row; the totals are only read after this check passes.
        ASSERT_EQ(h.Exercice().nb_lignes(), 1) << c.nom;
        for (auto it = c.attendu.begin(); it != c.attendu.end(); ++it)
            EXPECT_DOUBLE_EQ(h.Total(it.key()), it.value()) << c.nom << " " << it.key().toStdString();
    }
}

TEST_F(Vues_Historique, TabsGroupByArticleAndPriceWithinThePeriod) {
    Historique h;
    h.Definir_Filtre({Jour_1, Jour_2, 0});
    h.Filterer_Historique(Historique::Ventes);
    Jeu_Resultats& v = h.Liste(Historique::Ventes);
    // Sorting by article, then by price, fixes the row order that the table below is checked
    // against.
    v.trier_par(QStringLiteral("Article_ID;PU"));
    ASSERT_EQ(v.nb_lignes(), 3);
    // (article, PU, quantity, sale amount, purchase amount, profit)
    const std::tuple<QString, double, double, double, double, double> lignes[] = {
        {QStringLiteral("EAU MINERALE IFRI 1.5L"), 50, 3, 150, 90, 60},
        {QStringLiteral("EAU MINERALE IFRI 1.5L"), 55, 4, 220, 120, 100},
        {QStringLiteral("LAIT DEMI ECREME CANDIA 1L"), 120, 3, 360, 300, 60},
    };
    // The same article sold at two prices gives two rows (3 × 50 and 4 × 55). Across the three
    // rows the sales add up to 150 + 220 + 360 = 730 and the profits to 60 + 100 + 60 = 220, which
    // are the totals of the first case above.
    for (int i = 0; i < 3; ++i) {
        const auto& [art, pu, qte, vente, achat, benefice] = lignes[i];
        EXPECT_EQ(article(v, i), art);
        EXPECT_DOUBLE_EQ(v.valeur(i, QStringLiteral("PU")).toDouble(), pu);
        EXPECT_DOUBLE_EQ(v.valeur(i, QStringLiteral("Qte")).toDouble(), qte);
        EXPECT_DOUBLE_EQ(v.valeur(i, QStringLiteral("Montant_Vente")).toDouble(), vente);
        EXPECT_DOUBLE_EQ(v.valeur(i, QStringLiteral("Montant_Achat")).toDouble(), achat);
        EXPECT_DOUBLE_EQ(v.valeur(i, QStringLiteral("Montant_Benefice")).toDouble(), benefice);
    }
    // Reals are shown with two decimals and a blank between thousands.
    EXPECT_EQ(v.texte_affiche(1, v.indice_champ(u"Montant_Vente")),
              QStringLiteral("220") + QString(Separateur_Decimal_Systeme()) + QStringLiteral("00"));

    h.Filterer_Historique(Historique::Retours);
    const Jeu_Resultats& r = h.Liste(Historique::Retours);
    ASSERT_EQ(r.nb_lignes(), 1);
    // The single return row carries the same -25 as Montant_Difference_Retour in the totals.
    EXPECT_DOUBLE_EQ(r.valeur(0, QStringLiteral("Montant_Benefice")).toDouble(), -25)
        << "minus (refund - purchase)";

    h.Filterer_Historique(Historique::Arrivages);
    EXPECT_EQ(h.Liste(Historique::Arrivages).nb_lignes(), 2);

    h.Filterer_Historique(Historique::Caisse);
    Jeu_Resultats& caisse = h.Liste(Historique::Caisse);
    // Sorting by Type_ID puts the Versement row before the Retrait row, which the next lines rely
    // on.
    caisse.trier_par(QStringLiteral("Type_ID"));
    ASSERT_EQ(caisse.nb_lignes(), 2) << "the withdrawal of 6 March is outside the period";
    EXPECT_EQ(caisse.texte(0, QStringLiteral("Type")), QStringLiteral("Versement"));
    EXPECT_EQ(caisse.texte(0, QStringLiteral("User")), QStringLiteral("ADMINISTRATEUR"));
    EXPECT_EQ(caisse.texte(1, QStringLiteral("Type")), QStringLiteral("Retrait"));
    EXPECT_EQ(caisse.texte(1, QStringLiteral("Motif")), QStringLiteral("banque"));

    h.Filterer_Historique(Historique::Fournisseurs);
    Jeu_Resultats& f = h.Liste(Historique::Fournisseurs);
    ASSERT_EQ(f.nb_lignes(), 2);
    EXPECT_EQ(f.texte(0, QStringLiteral("Nom")), QStringLiteral("SARL NEDJMA"));

    // Open bounds: without a to-date the third day counts too.
    h.Definir_Au(QDate());
    // With the to-date cleared, the third day's sale of 500 and withdrawal of 9999 are added to
    // the two-day totals.
    h.Filterer_Historique(Historique::Ventes);
    EXPECT_DOUBLE_EQ(h.Total(QStringLiteral("Montant_Vente")), 730 + 500);
    EXPECT_DOUBLE_EQ(h.Total(QStringLiteral("Montant_Retrait_Caisse")), 1000 + 9999);
}

TEST_F(Vues_Historique, TheChartAddsUpToTheTotals) {
    Historique h;
    h.Definir_Filtre({Jour_1, Jour_2, 0});
    // The chart uses one point per day here, because two days is well under the three-month limit.
    h.Filterer_Historique(Historique::Graphique);
    EXPECT_FALSE(h.Graphique_Par_Mois());
    const auto points = h.Points_Graphique();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].debut, Jour_1);
    EXPECT_DOUBLE_EQ(points[0].ventes, 270);
    // Day one: a sales profit of 270 - 190 = 80, less the loss of 100. Day two: 100 + 40 from
    // sales, less the return's 25. Together, -20 + 115 = 95, the Montant_Benefice of the first
    // totals case.
    EXPECT_DOUBLE_EQ(points[0].benefice, 80 - 100);
    EXPECT_DOUBLE_EQ(points[1].ventes, 460);
    EXPECT_DOUBLE_EQ(points[1].benefice, 100 + 40 - 25);
    EXPECT_DOUBLE_EQ(points[0].benefice + points[1].benefice, h.Total(QStringLiteral("Montant_Benefice")));

    // Days without movement are shown; more than three months go by month.
    h.Definir_Filtre({QDate(2024, 3, 3), QDate(2024, 3, 7), 0});
    h.Filterer_Historique(Historique::Graphique);
    // From 3 to 7 March inclusive gives five daily points, and the first of them has no sales.
    ASSERT_EQ(h.Points_Graphique().size(), 5u);
    EXPECT_DOUBLE_EQ(h.Points_Graphique().front().ventes, 0);
    h.Definir_Filtre({QDate(2024, 1, 1), QDate(2024, 12, 31), 0});
    // A whole year switches the chart to one point per month. March is index 2, and it holds all
    // 1230 of the sales.
    h.Filterer_Historique(Historique::Graphique);
    EXPECT_TRUE(h.Graphique_Par_Mois());
    const auto mois = h.Points_Graphique();
    ASSERT_EQ(mois.size(), 12u);
    EXPECT_EQ(mois[2].debut, QDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ(mois[2].ventes, 730 + 500);
}

TEST_F(Vues_Historique, AStatementIsSentOnlyWhenItsTextChanged) {
    Historique h;
    h.Definir_Filtre({Jour_1, Jour_2, 0});
    h.Filterer_Historique(Historique::Ventes);
    // The first load sends two statements: one for the list and one for the totals.
    EXPECT_EQ(h.Requetes_Envoyees(), 2) << "the tab and the totals";
    // A new sale line: the same filter does not show it, because nothing is sent again.
    base.executer(QStringLiteral("INSERT INTO VenteArticle_Table (Vente_ID, Article_ID, Quantite, PU, "
                                 "Prix_Achat) VALUES (3, 1, 1, 70, 30)"));
    h.Filterer_Historique(Historique::Ventes);
    EXPECT_EQ(h.Requetes_Envoyees(), 2);
    // The list still has 3 rows, because the inserted line is not read while the statement text
    // stays the same.
    EXPECT_EQ(h.Liste(Historique::Ventes).nb_lignes(), 3);

    h.Filterer_Historique(Historique::Retours);
    EXPECT_EQ(h.Requetes_Envoyees(), 3) << "the new tab only: the totals' statement is the same";
    h.Filterer_Historique(Historique::Ventes);
    EXPECT_EQ(h.Requetes_Envoyees(), 3) << "coming back to a tab sends nothing";

    h.Definir_Utilisateur(Admin);
    h.Filterer_Historique(Historique::Ventes);
    // Changing the user changes the text of both statements, so two more are sent (3 + 2 = 5).
    EXPECT_EQ(h.Requetes_Envoyees(), 5);
    h.Definir_Utilisateur(0);
    h.Filterer_Historique(Historique::Ventes);
    // The filter matches the very first one again, but it is still read again. This sends two
    // statements (7 so far), and the new line of sale 3 now makes a fourth group.
    EXPECT_EQ(h.Liste(Historique::Ventes).nb_lignes(), 4) << "a changed filter reads the database again";

    h.Actualiser(Historique::Ventes);
    // 9 is 7 plus the forced reload of the list and the totals.
    EXPECT_EQ(h.Requetes_Envoyees(), 9) << "an opening reloads the tab and the totals";
}

TEST_F(Vues_Historique, AFailedLoadLeavesTheListEmptyAndIsNotRetriedForTheSameFilter) {
    Historique h;
    h.Definir_Filtre({Jour_1, Jour_2, 0});
    // Rebus loads one row before the column it reads is renamed.
    h.Filterer_Historique(Historique::Rebus);
    ASSERT_EQ(h.Liste(Historique::Rebus).nb_lignes(), 1);
    base.executer(
        QStringLiteral("ALTER TABLE PerteArticle_Table RENAME COLUMN Packet_Quantite_Unitaire TO Unites"));
    // Without this reload, the Rebus statement would keep the same text and would not be sent
    // again, so the failure would never be reached.
    h.Actualiser(Historique::Ventes);
    EXPECT_ANY_THROW(h.Filterer_Historique(Historique::Rebus));
    EXPECT_TRUE(h.Liste(Historique::Rebus).est_vide());
    const int envoyees = h.Requetes_Envoyees();
    EXPECT_NO_THROW(h.Filterer_Historique(Historique::Rebus));
    // The failed text counts as sent: the same filter neither throws again nor sends anything.
    EXPECT_EQ(h.Requetes_Envoyees(), envoyees);
}

TEST_F(Vues_Historique, UsersAreTheActiveOnesAfterTous) {
    Historique h;
    h.Remplir_Les_Utilisateurs();
    const auto choix = h.Choix_Utilisateurs();
    // TOUS, with id 0, always comes first. The base gives two users after it, in the order
    // checked.
    ASSERT_EQ(choix.size(), 3u);
    EXPECT_EQ(choix[0], std::make_pair(qint64(0), QStringLiteral("TOUS")));
    EXPECT_EQ(choix[1].second, QStringLiteral("ADMINISTRATEUR"));
    EXPECT_EQ(choix[2], std::make_pair(Samir, QStringLiteral("SAMIR")));
}

TEST_F(Vues_Historique, AdministrationDeletesEveryLineOfTheArticleInTheDocumentAndNothingElse) {
    Interlocuteur_Script script;
    Administration a;
    a.Definir_Filtre({Jour_1, Jour_2, 0});
    a.Filterer_Historique(Administration::Ventes);
    Jeu_Resultats& v = a.Liste(Administration::Ventes);
    // Unlike the grouped Historique list (3 rows), the administration list shows each sale line on
    // its own row: 5 rows.
    ASSERT_EQ(v.nb_lignes(), 5);
    EXPECT_EQ(v.texte(0, QStringLiteral("DateHeure")), QStringLiteral("04/03/2024 09:10:00:5"));
    // The stock of every article is captured here, to show afterwards that deleting a line does
    // not change it.
    const QString stock_avant =
        base.valeur(QStringLiteral("SELECT GROUP_CONCAT(Quantite) FROM Article_Table"));
    // The current row decides what is deleted: the water line of the sale that has two lines.
    ASSERT_TRUE(v.localiser(QStringLiteral("Vente_ID"), Vente_Deux_Lignes));
    ASSERT_EQ(v.entier(QStringLiteral("Article_ID")), Eau);

    // The scripted answer false stands for Non to the confirmation question.
    script.reponses = {false};
    EXPECT_FALSE(a.Supprimer_Ligne(Administration::Ventes, script));
    EXPECT_EQ(v.nb_lignes(), 5) << "Non deletes nothing";

    script.reponses = {true};
    // Both water lines of sale 1 go, while its other line, the sale itself, the stocks and the 7
    // credit rows stay.
    EXPECT_TRUE(a.Supprimer_Ligne(Administration::Ventes, script));
    EXPECT_EQ(script.dits.last(), QStringLiteral("Vous êtes sûr de vouloir supprimer cette vente?"));
    EXPECT_EQ(base.entier(QStringLiteral(
                  "SELECT COUNT(*) FROM VenteArticle_Table WHERE Vente_ID=1 AND Article_ID=1")),
              0);
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM VenteArticle_Table WHERE Vente_ID=1")), 1);
    // Both deleted rows are also taken out of the list already on screen, without reading it
    // again.
    EXPECT_EQ(v.nb_lignes(), 3) << "both lines leave the screen too";
    EXPECT_EQ(base.valeur(QStringLiteral("SELECT GROUP_CONCAT(Quantite) FROM Article_Table")), stock_avant);
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM Vente_Table WHERE Vente_ID=1")), 1);
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM Credit_Table")), 7);

    a.Actualiser(Administration::Ventes);
    EXPECT_EQ(a.Liste(Administration::Ventes).nb_lignes(), 3) << "reopening shows neither line";
}

TEST_F(Vues_Historique, EachLineTabDeletesFromItsOwnTable) {
    const std::tuple<int, const char*, const char*, QString> cas[] = {
        {Administration::Retours, "RetourArticle_Table", "Retour_ID",
         QStringLiteral("DELETE FROM RetourArticle_Table WHERE(Retour_ID=1)AND(Article_ID=1)")},
        {Administration::Arrivages, "ReceptionArticle_Table", "Reception_ID",
         QStringLiteral("DELETE FROM ReceptionArticle_Table WHERE(Reception_ID=1)AND(Article_ID=1)")},
        {Administration::Rebus, "PerteArticle_Table", "Perte_ID",
         QStringLiteral("DELETE FROM PerteArticle_Table WHERE(Perte_ID=1)AND(Article_ID=2)")},
    };
    // The statement is built from the tab and the two keys. For Ventes, document 7 and article 3
    // give the exact text below.
    EXPECT_EQ(Administration::Instruction_Suppression(Administration::Ventes, 7, 3),
              QStringLiteral("DELETE FROM VenteArticle_table WHERE(Vente_ID=7)AND(Article_ID=3)"));
    for (const auto& [onglet, table, cle, instruction] : cas) {
        Interlocuteur_Script script;
        script.reponses = {true};
        Administration a;
        a.Definir_Filtre({Jour_1, Jour_2, 0});
        a.Filterer_Historique(onglet);
        Jeu_Resultats& j = a.Liste(onglet);
        // The document key column differs by tab. The current row after loading supplies both
        // keys.
        const qint64 doc = j.entier(QLatin1String(cle)), art = j.entier(QStringLiteral("Article_ID"));
        EXPECT_EQ(Administration::Instruction_Suppression(onglet, doc, art), instruction);
        const qint64 avant = base.entier(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
        ASSERT_TRUE(a.Supprimer_Ligne(onglet, script)) << table;
        // Exactly one row leaves the tab's own table.
        EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))),
                  avant - 1);
    }
}

TEST_F(Vues_Historique, DeletingOnAnEmptyListAsksAndSendsNothing) {
    Interlocuteur_Script script;
    script.reponses = {true};
    Administration a;
    // No document falls on 1 January 2020, so every list loads empty.
    a.Definir_Filtre({QDate(2020, 1, 1), QDate(2020, 1, 1), 0});
    for (int onglet : {int(Administration::Ventes), int(Administration::Rebus)}) {
        a.Filterer_Historique(onglet);
        ASSERT_TRUE(a.Liste(onglet).est_vide());
        // With no row to delete, Supprimer_Ligne returns false before asking anything.
        EXPECT_FALSE(a.Supprimer_Ligne(onglet, script));
    }
    Administration jamais_chargee;
    // An Administration that never loaded anything behaves the same way.
    EXPECT_FALSE(jamais_chargee.Supprimer_Ligne(Administration::Ventes, script));
    EXPECT_TRUE(script.dits.isEmpty());
    EXPECT_TRUE(script.erreurs.isEmpty());
    // All 6 sale lines of the base are still there.
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM VenteArticle_Table")), 6);
}

TEST_F(Vues_Historique, AdministrationListsOnlyTheChosenUsersDocuments) {
    Administration a;
    a.Definir_Filtre({Jour_1, Jour_2, Samir});
    a.Filterer_Historique(Administration::Ventes);
    // v is a reference to the list held by the Administration. The reload below refills that same
    // object, so v shows the new rows.
    const Jeu_Resultats& v = a.Liste(Administration::Ventes);
    ASSERT_EQ(v.nb_lignes(), 1);
    // Only sale 2 belongs to SAMIR within the period.
    EXPECT_EQ(v.entier(QStringLiteral("Vente_ID")), 2);
    a.Definir_Utilisateur(0);
    a.Filterer_Historique(Administration::Ventes);
    // Going back to user 0 shows all 5 lines of the period again.
    EXPECT_EQ(v.nb_lignes(), 5);
}
