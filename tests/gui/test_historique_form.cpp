// The history and administration windows as the owner uses them: the first opening on
// today, the filter bar at the keyboard, the totals below each grid and on the right, the
// chart, the export of a tab read back, the main window's buttons and rights, and deleting a
// line from the keyboard.
#include "Activite_Exemple.h"
#include "Administration_Form.h"
#include "Aide_Gui.h"
#include "Champs_Saisie.h"
#include "Classeur_Lu.h"
#include "Etiquettes_Graphique.h"
#include "Export_Tableur.h"
#include "Fichier_Ini.h"
#include "Formats.h"
#include "Historique_Form.h"
#include "Main_Form.h"
#include "Modules.h"
#include "Serveur_Test.h"
#include "Session.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCalendarWidget>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Activite_Exemple;

namespace {
const QString Refus = QStringLiteral("Vous ne pouvez pas acceder à ce module!");

class Fenetres_Historique : public ::testing::Test {
protected:
    void SetUp() override {
        // Remplir loads the example activity into the fresh base before any window is built. Every
        // amount asserted below (730, 500, 270, 220 and so on) comes from that data or from the
        // rows a test inserts itself.
        Remplir(base);
        // The user is reset to an empty value before its id is set, so no field left over from
        // another test carries into this one.
        Session_Courante().utilisateur = {};
        Session_Courante().utilisateur.id = Admin;
        // The hook records each path that export asks to open and returns true, so export goes on
        // as if the file had opened. The tests then read the same path back with Classeur_Lu.
        Definir_Ouverture_Export([this](const QString& chemin) {
            ouverts << chemin;
            return true;
        });
    }
    void TearDown() override {
        // The hook's lambda captures this. Clearing it here keeps it from outliving the fixture
        // that owns ouverts.
        Definir_Ouverture_Export({});
        Session_Courante().utilisateur = {};
    }

    // A number as the totals show it: blank thousands, two decimals.
    static QString montant(double v) { return Formater_Nombre(v, QStringLiteral("# ### ##0.00")); }
    // Select-all then Delete empties the field through the keyboard, as a user would. Putting the
    // cursor back at 0 makes the next typed digit land in the first position.
    static void effacer_date(Champ_Date* champ) {
        champ->setFocus();
        champ->selectAll();
        QTest::keyClick(champ, Qt::Key_Delete);
        champ->setCursorPosition(0);
    }
    // Digits only, such as "04032024"; the tests expect the field to read them as day, month and
    // year, giving QDate(2024, 3, 4).
    static void taper_date(Champ_Date* champ, const QString& chiffres) {
        effacer_date(champ);
        QTest::keyClicks(champ, chiffres);
    }
    // A key as the keyboard sends it, through the window, so that shortcuts see it.
    static void touche(QWidget* fenetre, QWidget* champ, Qt::Key cle) {
        // The window must be active before a key goes to its QWindow. A failed ASSERT here returns
        // only from this helper, and the calling test carries on.
        fenetre->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre));
        champ->setFocus();
        QTest::keyClick(fenetre->windowHandle(), cle);
    }
    // "PÉRIODE" from 4 to 5 March 2024, typed.
    static void deux_jours(Fenetre_Historique& f) {
        // The combo's index is the Genre_Periode value cast to int, so the combo's items must
        // follow the enum's order.
        f.Periode()->setCurrentIndex(int(Genre_Periode::Periode));
        taper_date(f.Date_Du(), QStringLiteral("04032024"));
        taper_date(f.Date_Au(), QStringLiteral("05032024"));
    }
    // Only the first label for a field is read. A field with no label gives a placeholder text, so
    // the comparison fails with a readable message instead of calling first() on an empty list.
    static QString total(const Historique_Form& f, const QString& champ) {
        const QList<QLabel*> l = f.Valeurs(champ);
        return l.isEmpty() ? QStringLiteral("<aucune étiquette>") : l.first()->text();
    }

    // Each test gets its own base, script and list of opened paths, because gtest builds a new
    // fixture object per test.
    Base_Test base{true};
    // The script collects what the windows say (dits) and the errors they report (erreurs), and
    // supplies the answers to their questions (reponses), as the tests below use it.
    Interlocuteur_Script script;
    // Paths handed to the export-opening hook, in call order.
    QStringList ouverts;
};
} // namespace

TEST_F(Fenetres_Historique, FirstOpeningShowsTodayForEveryUser) {
    // Today's period and its sale, paid in full; the periods of March 2024 are not today's.
    base.executer(QStringLiteral("INSERT INTO Exercice_Table (Exercice_ID, Ouverture_Date, "
                                 "Ouverture_Montant) VALUES (3, NOW(), 3000)"));
    // CURDATE() and NOW() put this sale and its period on the day the test runs, the only day the
    // default JOUR filter shows. The total 12340 is the article line's 10 × 1234.
    base.executer(
        QStringLiteral("INSERT INTO Vente_Table (Vente_ID, User_ID, Exercice_ID, Operation_Date, "
                       "Montant_Total, Montant_Recu, Montant_Rendu) VALUES (10, 2, 3, CURDATE(), 12340, "
                       "12340, 0)"));
    base.executer(QStringLiteral("INSERT INTO VenteArticle_Table (Vente_ID, Article_ID, Quantite, PU, "
                                 "Prix_Achat) VALUES (10, 2, 10, 1234, 1000)"));
    // The window is sized and shown before Ouvrir, so the grids and labels are laid out when the
    // test reads them.
    Historique_Form f;
    f.resize(1400, 900);
    f.show();
    f.Ouvrir();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Historique"));
    EXPECT_EQ(f.Periode()->currentText(), QStringLiteral("JOUR"));
    EXPECT_EQ(f.Date_Du()->Date(), QDate::currentDate());
    EXPECT_EQ(f.Date_Au()->Date(), QDate::currentDate());
    // The combo's items are collected in order, so both the order and the absence of inactive
    // users are checked.
    QStringList utilisateurs;
    for (int i = 0; i < f.Utilisateur()->count(); ++i)
        utilisateurs << f.Utilisateur()->itemText(i);
    EXPECT_EQ(utilisateurs, (QStringList{"TOUS", "ADMINISTRATEUR", "SAMIR"})) << "active users only";
    EXPECT_EQ(f.Utilisateur()->currentText(), QStringLiteral("TOUS"));
    EXPECT_EQ(f.Onglets()->currentIndex(), 0);
    QStringList onglets;
    for (int i = 0; i < f.Onglets()->count(); ++i)
        onglets << f.Onglets()->tabText(i);
    EXPECT_EQ(onglets, (QStringList{"   Ventes   ", "   Retours   ", "   Arrivages    ", "Rebus / Perte",
                                    "Crédit - Versement (Client)", "Crédit / Versement (Fournisseur)",
                                    "Mouvement Caisse", "Graphique", "Actions sensibles", "Clôtures"}));
    // One row: only today's sale falls in JOUR. The March 2024 data stays out.
    EXPECT_EQ(f.Grille_Onglet(0)->model()->rowCount(), 1);
    // The strip below the grid and the recapitulation show the same figure (the chart's
    // page sums its own bars).
    ASSERT_EQ(f.Valeurs(QStringLiteral("Montant_Vente")).size(), 2);
    for (QLabel* l : f.Valeurs(QStringLiteral("Montant_Vente")))
        EXPECT_EQ(l->text(), montant(12340));
    // The opening is period 3's 3000. The drawer adds the sale: 3000 + 12340 = 15340.
    EXPECT_EQ(total(f, QStringLiteral("Montant_Ouverture")), montant(3000));
    EXPECT_EQ(total(f, QStringLiteral("Total_Caisse")), montant(3000 + 12340));
    // An empty erreurs list means no error went through the script during the whole test.
    EXPECT_TRUE(script.erreurs.isEmpty()) << script.erreurs.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Fenetres_Historique, TheFilterBarRefreshesTheCurrentTabAndTheTotals) {
    Historique_Form f;
    f.resize(1400, 900);
    f.show();
    f.Ouvrir();
    Historique& h = f.Logique();

    // The period kind is set before Du is typed, so typing Du also computes Au for a week.
    f.Periode()->setCurrentIndex(int(Genre_Periode::Semaine));
    effacer_date(f.Date_Du());
    // The counter is read after the field is emptied, so only the typing that follows is measured.
    const int avant = h.Requetes_Envoyees();
    // "0403" gives a day and a month but no year. No query may leave until the date is whole.
    QTest::keyClicks(f.Date_Du(), QStringLiteral("0403"));
    EXPECT_EQ(h.Requetes_Envoyees(), avant) << "a date typed in part sends nothing";
    // Finishing with 2024 gives 4 March 2024. A week then ends six days later, on 10 March.
    QTest::keyClicks(f.Date_Du(), QStringLiteral("2024"));
    EXPECT_EQ(f.Date_Au()->Date(), QDate(2024, 3, 10));
    // Three sales fall in that week: 270 on the 4th, 460 on the 5th and 500 on the 6th, the same
    // days the chart test draws.
    EXPECT_EQ(total(f, QStringLiteral("Montant_Vente")), montant(730 + 500));
    EXPECT_EQ(f.Grille_Onglet(0)->model()->rowCount(), 3);

    // Narrowed to SAMIR: one sale of 220, sold at a loss of 25.
    f.Utilisateur()->setCurrentIndex(f.Utilisateur()->findText(QStringLiteral("SAMIR")));
    EXPECT_EQ(total(f, QStringLiteral("Montant_Vente")), montant(220));
    EXPECT_EQ(total(f, QStringLiteral("Montant_Benefice")), montant(-25));
    EXPECT_EQ(f.Grille_Onglet(0)->model()->rowCount(), 1);

    // Another tab loads its own list; the totals' statement did not change.
    const int onglet = h.Requetes_Envoyees();
    // Exactly one query is expected: the Caisse list. The totals keep the filter they already had.
    f.Onglets()->setCurrentIndex(Historique::Caisse);
    EXPECT_EQ(h.Requetes_Envoyees(), onglet + 1);
    EXPECT_EQ(f.Grille_Onglet(Historique::Caisse)->model()->rowCount(), 1);
    f.Onglets()->setCurrentIndex(Historique::Ventes);
    // Returning to Ventes and picking the same user again must send nothing, so the Ventes list
    // already loaded for this filter is reused.
    f.Utilisateur()->setCurrentIndex(f.Utilisateur()->findText(QStringLiteral("SAMIR")));
    EXPECT_EQ(h.Requetes_Envoyees(), onglet + 1) << "back to a tab, the same user: nothing sent";

    // MOIS from 31 January of a leap year; emptying the to-date lifts the upper bound.
    f.Utilisateur()->setCurrentIndex(0);
    f.Periode()->setCurrentIndex(int(Genre_Periode::Mois));
    // The expected end, 28 February, matches QDate::addMonths(1) from 31 January 2024 (clamped to
    // 29 February, a leap year) less one day.
    taper_date(f.Date_Du(), QStringLiteral("31012024"));
    EXPECT_EQ(f.Date_Au()->Date(), QDate(2024, 2, 28));
    // No sale falls between 31 January and 28 February.
    EXPECT_EQ(total(f, QStringLiteral("Montant_Vente")), montant(0));
    // With Au empty, everything from 31 January on counts, which brings back the March sales: 730
    // + 500.
    f.Date_Au()->clear();
    EXPECT_EQ(total(f, QStringLiteral("Montant_Vente")), montant(730 + 500));
    EXPECT_TRUE(script.erreurs.isEmpty()) << script.erreurs.join(QLatin1Char('\n')).toStdString();
}

// The periods an owner counts "so far" end today; a date field takes a whole date typed from
// its first digit however it was reached; every tab has its key and shows it.
TEST_F(Fenetres_Historique, PeriodsSoFarDatesTypedAndTabsByKeys) {
    Historique_Form f;
    f.resize(1400, 900);
    f.show();
    f.Ouvrir();
    const QDate aujourdhui = QDate::currentDate();
    // Expected first days: seven days including today start six days back, and the current month
    // starts on its 1st. The week's start comes from Debut_Periode itself, whose result the test
    // dereferences, assuming it gives a date for this kind.
    const std::pair<Genre_Periode, QDate> periodes[] = {
        {Genre_Periode::Sept_Derniers_Jours, aujourdhui.addDays(-6)},
        {Genre_Periode::Mois_En_Cours, QDate(aujourdhui.year(), aujourdhui.month(), 1)},
        {Genre_Periode::Semaine_En_Cours, *Debut_Periode(aujourdhui, Genre_Periode::Semaine_En_Cours)},
    };
    for (const auto& [genre, du] : periodes) {
        f.Periode()->setCurrentIndex(int(genre));
        EXPECT_EQ(f.Date_Du()->Date(), du) << f.Periode()->currentText().toStdString();
        EXPECT_EQ(f.Date_Au()->Date(), aujourdhui);
        // Also checks the filter the logic queries with, not only the date the field displays.
        EXPECT_EQ(f.Logique().Filtre().du, du);
    }
    // Its last day typed: the week before it.
    f.Periode()->setCurrentIndex(int(Genre_Periode::Sept_Derniers_Jours));
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // A click in the middle of the field must not open the calendar, so the digits typed next go
    // to the field.
    QTest::mouseClick(f.Date_Au(), Qt::LeftButton);
    EXPECT_FALSE(f.Date_Au()->Calendrier()->isVisible()) << "a click leaves the field to the keyboard";
    QTest::keyClicks(f.Date_Au(), QStringLiteral("05032024"));
    EXPECT_EQ(f.Date_Au()->Date(), QDate(2024, 3, 5)) << "typed after a click on its middle";
    EXPECT_EQ(f.Date_Du()->Date(), QDate(2024, 2, 28));
    // 270 on the 4th plus 460 on the 5th gives 730. The 500 of the 6th is outside.
    EXPECT_EQ(total(f, QStringLiteral("Montant_Vente")), montant(730)) << "the 4th and the 5th";

    // Tabbed into, a full field takes the new date whole.
    f.Periode()->setCurrentIndex(int(Genre_Periode::Periode));
    // Focus given as if by Tab. The field is already full, and the typed digits must replace its
    // date rather than be inserted into it.
    f.Date_Du()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.Date_Du(), QStringLiteral("04032024"));
    EXPECT_EQ(f.Date_Du()->Date(), QDate(2024, 3, 4));

    // Ctrl+PgDn and Ctrl+Tab the next tab, Ctrl+PgUp the one before, Ctrl and its number any
    // tab (on the French keyboard's top row too); each tab shows its key.
    f.Onglets()->setCurrentIndex(0);
    // Each row gives a key, its modifiers and the tab expected after it, starting from where the
    // row before left off: 0, then 1, 2, back to 1, then tab 9's Ctrl+9 (index 8), tab 10's Ctrl+0
    // (index 9), Ctrl+Tab wrapping from the last tab to 0, and Ctrl+" reaching Arrivages (index
    // 2).
    const std::tuple<Qt::Key, Qt::KeyboardModifiers, int> touches[] = {
        {Qt::Key_PageDown, Qt::ControlModifier, 1},
        {Qt::Key_Tab, Qt::ControlModifier, 2},
        {Qt::Key_PageUp, Qt::ControlModifier, 1},
        {Qt::Key_9, Qt::ControlModifier, Historique::Actions},
        {Qt::Key_0, Qt::ControlModifier, Historique::Clotures},
        {Qt::Key_Tab, Qt::ControlModifier, 0},
        {Qt::Key_QuoteDbl, Qt::ControlModifier, Historique::Arrivages},
    };
    for (const auto& [cle, modificateurs, onglet] : touches) {
        // A grid has the focus for each key, so the shortcuts must work from inside a list. From
        // tab 7 on, tab 0's grid is focused instead, so Grille_Onglet is only called with indices
        // below 7.
        f.Grille_Onglet(f.Onglets()->currentIndex() < 7 ? f.Onglets()->currentIndex() : 0)->setFocus();
        QTest::keyClick(f.windowHandle(), cle, modificateurs);
        EXPECT_EQ(f.Onglets()->currentIndex(), onglet)
            << QKeySequence(cle | modificateurs).toString().toStdString();
    }
    const QLabel* note = f.findChild<QLabel*>(QStringLiteral("Note_Onglets"));
    ASSERT_TRUE(note && note->isVisible());
    EXPECT_EQ(note->text(), QStringLiteral("Onglets : Ctrl+1 à Ctrl+0, Ctrl+Tab"));
    for (int i = 0; i < f.Onglets()->count(); ++i) {
        // The modulo maps the tenth tab, index 9, to Ctrl+0.
        EXPECT_TRUE(f.Onglets()->tabToolTip(i).endsWith(QStringLiteral("(Ctrl+%1)").arg((i + 1) % 10)))
            << f.Onglets()->tabToolTip(i).toStdString();
    }
    EXPECT_TRUE(script.erreurs.isEmpty()) << script.erreurs.join(QLatin1Char('\n')).toStdString();
}

// Two periods in the dates: each adds its own opening. One chosen: its rows alone, whatever
// their day, with its own opening; it stays chosen while the dates list it.
TEST_F(Fenetres_Historique, AChosenCashPeriodShowsItsOwnOpeningAndDrawer) {
    Historique_Form f;
    f.show();
    f.Ouvrir();
    // From 1 to 10 March the dates cover both example cash periods, each still open.
    f.Periode()->setCurrentIndex(int(Genre_Periode::Periode));
    taper_date(f.Date_Du(), QStringLiteral("01032024"));
    taper_date(f.Date_Au(), QStringLiteral("10032024"));
    QStringList periodes;
    for (int i = 0; i < f.Exercice()->count(); ++i)
        periodes << f.Exercice()->itemText(i);
    EXPECT_EQ(periodes, (QStringList{"TOUTES", "N° 1 du 01/03/2024 08:00 (en cours)",
                                     "N° 2 du 04/03/2024 08:00 (en cours)"}));
    // With TOUTES, both openings add up: 1000 + 5000.
    EXPECT_EQ(total(f, QStringLiteral("Montant_Ouverture")), montant(1000 + 5000));

    // Index 2 is period 2; index 0 is TOUTES.
    f.Exercice()->setCurrentIndex(2);
    // Period 2: the two days (-795) and the third day's sale (500) and withdrawal (9 999).
    EXPECT_EQ(total(f, QStringLiteral("Montant_Ouverture")), montant(5000));
    EXPECT_EQ(total(f, QStringLiteral("Total_Operations")), montant(-795 + 500 - 9999));
    EXPECT_EQ(total(f, QStringLiteral("Total_Caisse")), montant(5000 - 795 + 500 - 9999));
    // Period 2 opened on 4 March, so it is still listed once Au becomes 5 March, and the choice
    // must stay.
    taper_date(f.Date_Au(), QStringLiteral("05032024"));
    EXPECT_EQ(f.Exercice()->currentIndex(), 2);
    // The chosen period's rows count even past Au, so the 500 of the 6th stays in.
    EXPECT_EQ(total(f, QStringLiteral("Montant_Vente")), montant(730 + 500))
        << "its rows, whatever the dates";
    // Period 2 opened on the 4th and is no longer in a range starting on the 5th. The choice falls
    // back to TOUTES and the dates rule again.
    taper_date(f.Date_Du(), QStringLiteral("05032024"));
    EXPECT_EQ(f.Exercice()->currentIndex(), 0) << "no longer listed: the dates again";
    // No period opens on 5 March, so nothing is added as an opening.
    EXPECT_EQ(total(f, QStringLiteral("Montant_Ouverture")), montant(0));
    EXPECT_TRUE(script.erreurs.isEmpty()) << script.erreurs.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Fenetres_Historique, ReopeningKeepsTheFilterAndReadsTheDatabaseAgain) {
    Historique_Form f;
    f.show();
    f.Ouvrir();
    deux_jours(f);
    f.Utilisateur()->setCurrentIndex(f.Utilisateur()->findText(QStringLiteral("ADMINISTRATEUR")));
    EXPECT_EQ(total(f, QStringLiteral("Montant_Vente")), montant(270 + 240));
    // Added to the base directly, with the window still open: one more line, 1 × 90, on sale 3.
    base.executer(QStringLiteral("INSERT INTO VenteArticle_Table (Vente_ID, Article_ID, Quantite, PU, "
                                 "Prix_Achat) VALUES (3, 1, 1, 90, 30)"));
    // A second Ouvrir must keep the filter the user set but read the database again, which brings
    // in the 90.
    f.Ouvrir();
    EXPECT_EQ(f.Periode()->currentText(), QStringLiteral("PÉRIODE"));
    EXPECT_EQ(f.Date_Du()->Date(), Jour_1);
    EXPECT_EQ(f.Date_Au()->Date(), Jour_2);
    EXPECT_EQ(f.Utilisateur()->currentText(), QStringLiteral("ADMINISTRATEUR"));
    EXPECT_EQ(total(f, QStringLiteral("Montant_Vente")), montant(270 + 240 + 90));
}

TEST_F(Fenetres_Historique, ExportOfTheCurrentTabIsReadBack) {
    Historique_Form f;
    f.show();
    f.Ouvrir();
    deux_jours(f);
    f.Bouton_Export()->click();
    // The file is expected in the program's folder, named from the tab's title and today's date.
    // The hook must have received that one path and no other.
    const QString chemin =
        QDir(Dossier_Programme())
            .filePath(Nom_Fichier_Export(QStringLiteral("Historique Ventes"), QDate::currentDate()));
    ASSERT_EQ(ouverts, QStringList{chemin});
    const Classeur_Lu c(chemin);
    EXPECT_EQ(c.feuille, QStringLiteral("Ventes"));
    EXPECT_TRUE(c.titre.contains(QStringLiteral("Historique Ventes"))) << c.titre.toStdString();
    EXPECT_TRUE(c.titre.contains(QStringLiteral("du "))) << "its period: " << c.titre.toStdString();
    EXPECT_TRUE(c.pied.contains(QStringLiteral("&P"))) << c.pied.toStdString();
    EXPECT_TRUE(c.nombres_lisibles);
    EXPECT_TRUE(c.paysage);
    EXPECT_TRUE(c.volet_fige_sur_titres);
    // A title row plus the three sales of 4 and 5 March.
    ASSERT_EQ(c.lignes.size(), 4u);
    const QStringList titres{"Quantite",      "Article",       "PU",
                             "Montant vente", "Montant Achat", "Montant bénéfice"};
    for (int k = 0; k < titres.size(); ++k) {
        EXPECT_EQ(c.cellule(0, size_t(k)).texte, titres[k]);
        EXPECT_TRUE(c.gras(c.cellule(0, size_t(k))));
    }
    double ventes = 0;
    // In each data row only the article is text; every other cell is a number. The amounts of
    // column 3 sum to 730, the grid's own total.
    for (size_t l = 1; l < 4; ++l) {
        EXPECT_FALSE(c.cellule(l, 1).nombre);
        for (size_t k : {0u, 2u, 3u, 4u, 5u})
            EXPECT_TRUE(c.cellule(l, k).nombre) << l << "," << k;
        ventes += c.cellule(l, 3).valeur();
    }
    EXPECT_DOUBLE_EQ(ventes, 730);

    // Sorted by a click on a title, then the other way, then narrowed to one user: the file
    // holds the rows the grid shows, in the grid's order, and only them.
    Grille* g = f.Grille_Onglet(Historique::Ventes);
    QHeaderView* h = g->horizontalHeader();
    // logicalIndex gives the model column shown at visual position 3 (the sale amount) and
    // position 1 (the article), so the clicks and reads follow the grid as displayed.
    const int montant = h->logicalIndex(3);
    const int article = h->logicalIndex(1);
    const auto cliquer_titre = [&] {
        // The click lands 5 pixels inside the amount title's left edge, at half the header's
        // height.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(montant) + 5, h->height() / 2));
    };
    // Step 0 sorts ascending, step 1 descending, and step 2 narrows to SAMIR with the sort kept.
    // Each step exports again to the same path and reads it back.
    for (int etape = 0; etape < 3; ++etape) {
        if (etape < 2)
            cliquer_titre();
        else
            f.Utilisateur()->setCurrentIndex(f.Utilisateur()->findText(QStringLiteral("SAMIR")));
        f.Bouton_Export()->click();
        const Classeur_Lu trie(chemin);
        const int n = g->model()->rowCount();
        // One more row than the grid for the title row.
        ASSERT_EQ(trie.lignes.size(), size_t(n + 1)) << etape;
        QList<double> montants;
        for (int r = 0; r < n; ++r) {
            // Row r of the file is compared with row r of the grid's model, so the model has to
            // return rows in the order the grid shows them.
            EXPECT_EQ(trie.cellule(size_t(r + 1), 1).texte, g->model()->index(r, article).data().toString())
                << etape << " " << r;
            EXPECT_DOUBLE_EQ(trie.cellule(size_t(r + 1), 3).valeur(),
                             g->model()->index(r, montant).data(Qt::EditRole).toDouble())
                << etape << " " << r;
            montants << trie.cellule(size_t(r + 1), 3).valeur();
        }
        if (etape == 0)
            EXPECT_TRUE(std::is_sorted(montants.begin(), montants.end())) << "ascending";
        else if (etape == 1)
            EXPECT_TRUE(std::is_sorted(montants.rbegin(), montants.rend())) << "descending";
        else
            EXPECT_LT(n, 3) << "one user's sales only";
        // The first and last amounts must differ, or an order check on equal values would pass
        // whatever the sort did.
        if (etape < 2)
            EXPECT_NE(montants.first(), montants.last());
    }

    // The column order the user chose is the order exported.
    f.Onglets()->setCurrentIndex(Historique::Rebus);
    // Moves the column shown second to the first place, so Article must come before Quantite in
    // the file.
    f.Grille_Onglet(Historique::Rebus)->horizontalHeader()->moveSection(1, 0);
    f.Bouton_Export()->click();
    const Classeur_Lu pertes(
        QDir(Dossier_Programme())
            .filePath(Nom_Fichier_Export(QStringLiteral("Historique Rebus / Perte"), QDate::currentDate())));
    // The sheet is "Rebus - Perte", with no '/': spreadsheet sheet names cannot hold that
    // character.
    EXPECT_EQ(pertes.feuille, QStringLiteral("Rebus - Perte"));
    ASSERT_EQ(pertes.lignes.size(), 2u);
    const QStringList colonnes{"Article", "Quantite", "Prix d'achat", "Montant Achat"};
    for (int k = 0; k < colonnes.size(); ++k)
        EXPECT_EQ(pertes.cellule(0, size_t(k)).texte, colonnes[k]);
    EXPECT_EQ(pertes.cellule(1, 0).texte, QStringLiteral("LAIT DEMI ECREME CANDIA 1L"));
    EXPECT_DOUBLE_EQ(pertes.cellule(1, 3).valeur(), 100);
}

// In the width a 1024-pixel screen leaves beside the module column, the window fits: its filters
// and the totals under a list take a second row rather than push "Export Excel" and the
// totals past the edge; on a wide screen they keep one row.
TEST_F(Fenetres_Historique, TheWindowFitsA1024PixelScreenItsFiltersAndTotalsOnMoreRows) {
    Historique_Form f;
    f.show();
    f.Ouvrir();
    // 1024 − 190 = 834 and 1366 − 190 = 1176 pixels: the width each screen leaves beside a
    // 190-pixel module column.
    for (const int largeur : {1024 - 190, 1366 - 190}) {
        f.resize(largeur, 600);
        // Lets the layout apply the new size before anything is measured.
        QCoreApplication::processEvents();
        EXPECT_LE(f.minimumSizeHint().width(), largeur);
        EXPECT_LE(f.width(), largeur);
        // A widget passes only if it is visible and its whole rectangle, mapped into the window,
        // lies inside it.
        const auto dedans = [&](QWidget* w) {
            const QRect r(w->mapTo(&f, QPoint(0, 0)), w->size());
            return w->isVisible() && f.rect().contains(r);
        };
        EXPECT_TRUE(dedans(f.Bouton_Export())) << largeur;
        EXPECT_TRUE(dedans(f.Utilisateur())) << largeur;
        QSet<int> hauteurs;
        for (const char* champ : {"Montant_Vente", "Montant_Prix_Achat_Vente", "Montant_Benefice_Vente"}) {
            QLabel* v = nullptr;
            // Keeps the label whose grandparent is Bandeau_Totaux, the strip under the list, and
            // not the recapitulation's copy.
            for (QLabel* l : f.Valeurs(QString::fromLatin1(champ)))
                if (l->parentWidget()->parentWidget()->objectName() == QLatin1String("Bandeau_Totaux"))
                    v = l;
            ASSERT_TRUE(v) << champ;
            EXPECT_TRUE(dedans(v)) << champ << " " << largeur;
            // Each total's top edge. The number of distinct values is the number of rows the
            // totals take.
            hauteurs.insert(v->mapTo(&f, QPoint(0, 0)).y());
        }
        // Only the wide screen must keep one row. At 834 pixels any number of rows passes.
        if (largeur > 1100)
            EXPECT_EQ(hauteurs.size(), 1) << "one row on a wide screen";
    }
}

TEST_F(Fenetres_Historique, TheChartDrawsTheSalesAndProfitOfEachDay) {
    Historique_Form f;
    f.resize(1400, 900);
    f.show();
    f.Ouvrir();
    // A week from Sunday 3 March runs to Saturday 9 March.
    f.Periode()->setCurrentIndex(int(Genre_Periode::Semaine));
    taper_date(f.Date_Du(), QStringLiteral("03032024"));
    f.Onglets()->setCurrentIndex(Historique::Graphique);
    const QList<QAbstractSeries*> series = f.Vue_Graphique()->chart()->series();
    ASSERT_EQ(series.size(), 1);
    auto* barres = qobject_cast<QBarSeries*>(series.first());
    ASSERT_TRUE(barres);
    ASSERT_EQ(barres->barSets().size(), 2);
    QBarSet* ventes = barres->barSets()[0];
    QBarSet* benefice = barres->barSets()[1];
    EXPECT_EQ(ventes->label(), QStringLiteral("Ventes"));
    EXPECT_EQ(benefice->label(), QStringLiteral("Bénéfice"));
    // Seven bars, so 3 March, a day without sales, still has its bar at 0.
    ASSERT_EQ(ventes->count(), 7) << "every day of the week, days without sales included";
    EXPECT_DOUBLE_EQ(ventes->at(0), 0);
    EXPECT_DOUBLE_EQ(ventes->at(1), 270);
    EXPECT_DOUBLE_EQ(ventes->at(2), 460);
    EXPECT_DOUBLE_EQ(ventes->at(3), 500);
    // The 4th's sales were made at a loss of 20.
    EXPECT_DOUBLE_EQ(benefice->at(1), -20);
    EXPECT_EQ(f.Vue_Graphique()->chart()->title(), QStringLiteral("Ventes et bénéfice par jour"));
    // The footer is the sum of the bars it stands under.
    double somme_ventes = 0, somme_benefice = 0;
    for (int i = 0; i < ventes->count(); ++i) {
        somme_ventes += ventes->at(i);
        somme_benefice += benefice->at(i);
    }
    // The footer uses a wider pattern, with a DA suffix, than the totals' # ### ##0.00.
    EXPECT_EQ(f.Total_Graphique_Ventes()->text(),
              Formater_Nombre(somme_ventes, QStringLiteral("# ### ### ##0.00 DA")));
    EXPECT_EQ(f.Total_Graphique_Benefice()->text(),
              Formater_Nombre(somme_benefice, QStringLiteral("# ### ### ##0.00 DA")));
    // Amounts in DA; one label per day of the week, in French.
    const QList<QAbstractAxis*> y = f.Vue_Graphique()->chart()->axes(Qt::Vertical);
    ASSERT_EQ(y.size(), 1);
    EXPECT_EQ(y.first()->titleText(), QStringLiteral("DA"));
    const QList<QAbstractAxis*> x = f.Vue_Graphique()->chart()->axes(Qt::Horizontal);
    ASSERT_EQ(x.size(), 1);
    auto* jours = qobject_cast<QCategoryAxis*>(x.first());
    ASSERT_TRUE(jours);
    EXPECT_EQ(jours->categoriesLabels(), (QStringList{"dim. 03/03", "lun. 04/03", "mar. 05/03", "mer. 06/03",
                                                      "jeu. 07/03", "ven. 08/03", "sam. 09/03"}));

    // A sale of 3 March: the same filter shows the chart as it was, a reopening reads it.
    base.executer(QStringLiteral(
        "INSERT INTO Vente_Table (Vente_ID, User_ID, Operation_Date) VALUES (9, 1, '2024-03-03')"));
    base.executer(QStringLiteral("INSERT INTO VenteArticle_Table (Vente_ID, Article_ID, Quantite, PU, "
                                 "Prix_Achat) VALUES (9, 1, 2, 50, 30)"));
    // Gives -1 when the chart has no bar series or no sets, a value no day's sales can be.
    auto premiere_barre = [&] {
        auto* s = qobject_cast<QBarSeries*>(f.Vue_Graphique()->chart()->series().value(0));
        return s && !s->barSets().isEmpty() ? s->barSets()[0]->at(0) : -1.0;
    };
    // Leaving the chart and coming back with the same filter does not read the base again, so the
    // first bar stays at 0.
    f.Onglets()->setCurrentIndex(Historique::Ventes);
    f.Onglets()->setCurrentIndex(Historique::Graphique);
    EXPECT_DOUBLE_EQ(premiere_barre(), 0);
    // Ouvrir reads again and draws the new sale: 100.
    f.Ouvrir();
    EXPECT_DOUBLE_EQ(premiere_barre(), 100);
}

TEST_F(Fenetres_Historique, MainWindowButtonsOpenBothWindowsUnderTheirRights) {
    Main_Form m;
    // Connects the main window's buttons to the modules, so the clicks below open the windows.
    Brancher_Modules(m);
    m.resize(1400, 900);
    m.show();
    m.Bouton(QStringLiteral("Historique"))->click();
    auto* historique = m.findChild<Historique_Form*>();
    ASSERT_TRUE(historique);
    EXPECT_TRUE(m.Est_Enfant_Actif(historique));
    EXPECT_TRUE(historique->Est_Preparee());

    // D17 is set to 0 for user 1, and the Administration button must then refuse.
    base.executer(QStringLiteral("UPDATE User_Table SET D17=0 WHERE User_ID=1"));
    m.Bouton(QStringLiteral("Administration"))->click();
    EXPECT_EQ(script.dits, QStringList{Refus});
    auto* administration = m.findChild<Administration_Form*>();
    ASSERT_TRUE(administration);
    // The child window exists even when refused, but it was not prepared.
    EXPECT_FALSE(administration->Est_Preparee());

    // Setting D17 to -1 gives the right back, and the next click shows the window.
    base.executer(QStringLiteral("UPDATE User_Table SET D17=-1 WHERE User_ID=1"));
    m.Bouton(QStringLiteral("Administration"))->click();
    EXPECT_TRUE(m.Est_Enfant_Actif(administration));
    // Its tab beside the history's says which one it is.
    EXPECT_EQ(administration->windowTitle(), QStringLiteral("Administration"));
    // The window is hidden before the test returns.
    m.hide();
}

TEST_F(Fenetres_Historique, AdministrationOffersSupprimerOnItsLineListsAndDeletesFromTheKeyboard) {
    Administration_Form f;
    f.resize(1400, 900);
    f.show();
    f.Ouvrir();
    deux_jours(f);

    // "Supprimer" is offered on the four line lists only.
    for (int i = 0; i < Administration::Nb_Onglets; ++i) {
        const QList<QAction*> actions = f.Grille_Onglet(i)->actions();
        EXPECT_EQ(actions.size() == 1 && actions[0]->text() == QStringLiteral("Supprimer"),
                  Administration::Supprimable(i))
            << i;
    }
    Grille* ventes = f.Grille_Onglet(Administration::Ventes);
    // The line lists of 4 and 5 March hold five sale rows.
    ASSERT_EQ(ventes->model()->rowCount(), 5);
    // Titles are read by visual position, so the order the grid shows is checked too.
    const QStringList titres{"Quantité", "Article", "PU", "Date et heure"};
    for (int k = 0; k < titres.size(); ++k)
        EXPECT_EQ(ventes->model()
                      ->headerData(ventes->horizontalHeader()->logicalIndex(k), Qt::Horizontal)
                      .toString(),
                  titres[k]);
    // Selecting the last row makes it the logic's current line, whose Vente_ID is then read for
    // the check in the base.
    ventes->Selectionner_Ligne(4);
    const qint64 vente = f.Logique().Liste(Administration::Ventes).entier(QStringLiteral("Vente_ID"));
    // The confirmation is answered yes.
    script.reponses = {true};
    touche(&f, ventes, Qt::Key_Delete);
    EXPECT_EQ(script.dits, QStringList{QStringLiteral("Vous êtes sûr de vouloir supprimer cette vente?")});
    EXPECT_EQ(ventes->model()->rowCount(), 4);
    // The sale's article lines are gone from the base, not only from the grid.
    EXPECT_EQ(
        base.entier(QStringLiteral("SELECT COUNT(*) FROM VenteArticle_Table WHERE Vente_ID=%1").arg(vente)),
        0);

    // "Administration" withdrawn while the window is open: the next deletion is refused.
    base.executer(QStringLiteral("UPDATE User_Table SET D17=0 WHERE User_ID=1"));
    script.dits.clear();
    script.reponses = {true};
    ventes->Selectionner_Ligne(0);
    touche(&f, ventes, Qt::Key_Delete);
    EXPECT_EQ(script.dits, QStringList{Refus});
    EXPECT_EQ(ventes->model()->rowCount(), 4);
    // The right is given back before the test goes on.
    base.executer(QStringLiteral("UPDATE User_Table SET D17=-1 WHERE User_ID=1"));

    // Losses of another day: an empty list, Delete asks nothing.
    f.Onglets()->setCurrentIndex(Administration::Rebus);
    // Au is already 5 March from deux_jours. No loss is recorded that day.
    taper_date(f.Date_Du(), QStringLiteral("05032024"));
    Grille* pertes = f.Grille_Onglet(Administration::Rebus);
    ASSERT_EQ(pertes->model()->rowCount(), 0);
    script.dits.clear();
    // With no row, Delete must show nothing: no question and no refusal.
    touche(&f, pertes, Qt::Key_Delete);
    EXPECT_TRUE(script.dits.isEmpty());
    EXPECT_TRUE(script.erreurs.isEmpty()) << script.erreurs.join(QLatin1Char('\n')).toStdString();
}

// Every shown label fits the room up to the next one, for a day, a week, a month, a year and a
// long period, at a narrow and a wide chart; labels and titles are French under any locale.
TEST(Etiquettes_Graphique, ShownLabelsFitTheirRoom) {
    // The same default font is given to the function and used to measure, so both see the same
    // widths.
    const QFont police;
    const QFontMetrics mesure(police);
    // For each case: the first day, how many days or months, whether bars stand for months, the
    // expected first label and the expected title.
    struct Cas {
        QDate du;
        int jours;
        bool par_mois;
        const char* premier;
        const char* titre;
    } const cas[] = {
        {QDate(2026, 12, 13), 1, false, "13/12/2026", ""},
        {QDate(2026, 12, 7), 7, false, "lun. 07/12", "07/12/2026 – 13/12/2026"},
        {QDate(2026, 11, 1), 30, false, "1", "novembre 2026"},
        {QDate(2026, 10, 1), 92, false, "01/10", "01/10/2026 – 31/12/2026"},
        {QDate(2026, 1, 1), 12, true, "janv.", "2026"},
        {QDate(2025, 12, 1), 13, true, "12/25", "12/2025 – 12/2026"},
    };
    for (const Cas& c : cas)
        for (const int largeur : {500, 900}) {
            std::vector<QDate> jours;
            for (int i = 0; i < c.jours; ++i)
                jours.push_back(c.par_mois ? c.du.addMonths(i) : c.du.addDays(i));
            const Etiquettes_Axe e = Etiquettes_Graphique(jours, c.par_mois, police, largeur);
            ASSERT_EQ(e.textes.size(), c.jours);
            EXPECT_EQ(e.textes.first(), QString::fromUtf8(c.premier));
            EXPECT_EQ(e.titre, QString::fromUtf8(c.titre));
            // The room a shown label has when every pas-th one is shown. For example, 30 days at
            // 500 pixels with pas 2 gives 500 / 30 × 2 ≈ 33.3 pixels.
            const double place = double(largeur) / c.jours * e.pas;
            // Only every pas-th label is measured, the ones the axis shows.
            for (int i = 0; i < c.jours; i += e.pas)
                EXPECT_LE(mesure.horizontalAdvance(e.textes[i]), place) << e.textes[i].toStdString();
        }
}
