// The inventory and needs windows as the owner goes through them: opened from the main
// window, an inventory opened, articles counted with F2 and the quantity dialog, by typing a
// number or by scanning, the wheel over the list, the exports read back, the inventory closed.
#include "Aide_Gui.h"
#include "Ajout_Article_Form.h"
#include "Besoin_Form.h"
#include "Catalogue_Test.h"
#include "Champs_Saisie.h"
#include "Champs_Texte.h"
#include "Classeur_Lu.h"
#include "Export_Tableur.h"
#include "Fichier_Ini.h"
#include "Formats.h"
#include "Grille.h"
#include "Interlocuteur_Fenetres.h"
#include "Inventaire_Form.h"
#include "Main_Form.h"
#include "Modules.h"
#include "Quantite_Form.h"
#include "Serveur_Test.h"
#include "Session.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <gtest/gtest.h>

// gtest uses this overload for QString arguments, so a failing EXPECT_EQ on two QStrings prints
// their text between quotes, converted with toStdString.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
// Scripted questions, but the real quantity dialog.
class Script_Quantite_Reelle : public Interlocuteur_Script {
public:
    // Only the quantity question leaves the script. It goes to the windowed interlocutor, so F2
    // and a scan open a real Quantite_Form that Repondre_Modal_De can fill in. Other questions
    // keep the answers set in reponses.
    std::optional<double> quantite(double valeur) override {
        return Interlocuteur_Fenetres::Instance().quantite(valeur);
    }
};

// Each test starts as ADMIN on the test catalogue, with exports caught and the inventory window
// shown, active and opened. The inventory itself is still closed, as the Ouvrir (F3) caption in
// the first test shows.
class Fenetre_Inventaire : public ::testing::Test {
protected:
    void SetUp() override {
        // The whole user is cleared first so nothing from an earlier test remains; only the id is
        // then set, read from the test database rather than assumed.
        Session_Courante().utilisateur = {};
        Session_Courante().utilisateur.id =
            base.entier("SELECT User_ID FROM User_Table WHERE UserName='ADMIN'");
        // The catalogue supplies the three articles the window lists, which the 'Ligne 1 sur 3'
        // checks expect.
        Remplir_Catalogue_Test(base, true);
        // Each export's path is appended to ouverts instead of being opened, and returning true
        // reports the opening as done, so a test can check which file was written.
        Definir_Ouverture_Export([this](const QString& chemin) {
            ouverts << chemin;
            return true;
        });
        // Shown and made active before Ouvrir, so key clicks and focus checks reach this window.
        f.show();
        QApplication::setActiveWindow(&f);
        f.Ouvrir();
    }
    void TearDown() override {
        // An empty function removes the hook. Its lambda captures this fixture and must not be
        // called once the fixture is gone.
        Definir_Ouverture_Export({});
        Session_Courante().utilisateur = {};
    }

    // Reads the counted quantity straight from the database, so a check sees what was stored
    // rather than what the grid shows.
    double compte(qint64 id) {
        return base.reel(
            QStringLiteral("SELECT Quantite_Reelle FROM Article_Table WHERE Article_ID=%1").arg(id));
    }
    // Types the code and then Enter into the search field, the keystrokes a barcode scanner in
    // keyboard mode sends.
    void scanner(const QString& texte) {
        QTest::keyClicks(f.Search_Edit(), texte);
        QTest::keyClick(f.Search_Edit(), Qt::Key_Return);
    }
    // One notch is 120 in the angle delta. A negative crans turns the wheel toward the user, which
    // moves down the list, so molette(-1) heads from row 2 toward row 3. The point (20, 20) lies
    // inside the grid's viewport.
    void molette(int crans) {
        QWidget* vue = f.Inventaire_Grille()->viewport();
        const QPoint p(20, 20);
        QWheelEvent e(p, vue->mapToGlobal(p), QPoint(), QPoint(0, crans * 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(vue, &e);
    }
    qint64 courant() { return f.Logique().Liste().entier("Article_ID"); }

    // Declared before f, the database and the script exist when the window is built and outlive
    // it, since members are destroyed in reverse order.
    Base_Test base{true};
    Script_Quantite_Reelle script;
    QStringList ouverts;
    Inventaire_Form f;
};
// A grid sorted by a click on a title, then the other way: each time its export follows the
// grid row by row, with no row the grid does not show. `colonne` is the title's visual place
// in the grid, `dans_le_fichier` the column of the file holding the same field.
void Verifier_Export_Trie(Grille* g, int colonne, size_t dans_le_fichier, QPushButton* exporter,
                          const QString& chemin) {
    QHeaderView* h = g->horizontalHeader();
    // The visual place is turned into the model column, which both the header position and the
    // model index take; the two differ once a section has been moved.
    const int champ = h->logicalIndex(colonne);
    // Click 0 sorts one way and click 1 the other; both orders are checked against a plain sort of
    // the exported names.
    for (int clic = 0; clic < 2; ++clic) {
        // The click lands five pixels inside the section's left border at mid-height, so it falls
        // on the title itself rather than on the border between two sections.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(champ) + 5, h->height() / 2));
        exporter->click();
        const Classeur_Lu c(chemin);
        const int n = g->model()->rowCount();
        ASSERT_GE(n, 2);
        // The file holds one title row plus one line per grid row, so three rows give four lines.
        ASSERT_EQ(c.lignes.size(), size_t(n + 1)) << clic;
        QStringList noms;
        for (int r = 0; r < n; ++r) {
            noms << c.cellule(size_t(r + 1), dans_le_fichier).texte;
            EXPECT_EQ(noms.last(), g->model()->index(r, champ).data().toString()) << clic << " " << r;
        }
        // A copy sorted by QString's operator<, reversed for the second click, must equal the
        // exported order.
        QStringList tries = noms;
        std::sort(tries.begin(), tries.end());
        if (clic == 1)
            std::reverse(tries.begin(), tries.end());
        EXPECT_EQ(noms, tries) << clic;
        // Equal first and last names would pass any order check, so the data must hold at least
        // two distinct values.
        EXPECT_NE(noms.first(), noms.last());
    }
}
} // namespace

// The inventory starts closed: F3 offers to open it, counting is off and the search field takes no
// typing.
TEST_F(Fenetre_Inventaire, AnInventoryIsOpenedCountedFromTheKeyboardAndClosed) {
    QPushButton* cloture = f.Bouton("Cloture");
    QPushButton* quantite = f.Bouton("Quantite");
    EXPECT_EQ(cloture->text(), "Ouvrir (F3)");
    EXPECT_FALSE(quantite->isEnabled());
    EXPECT_TRUE(f.Search_Edit()->isReadOnly());
    EXPECT_EQ(f.Ligne_Label()->text(), "Ligne 1 sur 3 enregistrements");

    // One scripted yes answers the question asked when the inventory is opened; the same pattern
    // comes before each open or close.
    script.reponses = {true};
    cloture->click();
    EXPECT_EQ(cloture->text(), "Clôturer (F3)");
    EXPECT_TRUE(quantite->isEnabled());
    EXPECT_FALSE(f.Search_Edit()->isReadOnly());
    EXPECT_EQ(f.focusWidget(), f.Search_Edit());

    // F2 on the list: the quantity dialog opens on the theoretical quantity.
    std::optional<double> propose;
    // The handler is set before the key that opens the dialog, since the modal exec blocks until
    // the dialog is answered. Worked: 120 is proposed and 118 counted, so Ecart = 120 - 118 = 2.
    Repondre_Modal_De<Quantite_Form>([&](Quantite_Form* d) {
        propose = d->Valeur();
        d->Definir_Valeur(118);
        d->Bouton_Valider()->click();
    });
    QTest::keyClick(f.Inventaire_Grille(), Qt::Key_F2);
    EXPECT_EQ(propose, 120);
    EXPECT_EQ(compte(1), 118);
    EXPECT_EQ(f.Logique().Liste().reel("Ecart"), 2);

    // A number typed anywhere goes to the search field; Enter counts the current article.
    f.Logique().Liste().aller_a(2);
    QTest::keyClicks(f.Inventaire_Grille(), "13");
    EXPECT_EQ(f.Search_Edit()->text(), "13");
    // No dialog handler is set here. A typed number counts the current article directly with that
    // value: 13 for article 2.
    QTest::keyClick(f.Search_Edit(), Qt::Key_Return);
    EXPECT_EQ(compte(2), 13);
    EXPECT_TRUE(f.Search_Edit()->text().isEmpty());
    EXPECT_EQ(f.Ligne_Label()->text(), "Ligne 2 sur 3 enregistrements") << "still on the counted article";
    // The real capital now includes counted stock, so it no longer reads zero.
    EXPECT_FALSE(f.Capital_Label("Capital_Reel")->text().startsWith("0"));

    // A scanned barcode counts its article; the field is emptied for the next one.
    Repondre_Modal_De<Quantite_Form>([](Quantite_Form* d) {
        d->Definir_Valeur(3);
        d->Bouton_Valider()->click();
    });
    // The dialog's 3 replaces the 118 counted earlier, so article 1 ends at 3, not 121, and
    // becomes the current row.
    scanner("6131234567890");
    EXPECT_EQ(compte(1), 3);
    EXPECT_EQ(courant(), 1);
    EXPECT_TRUE(f.Search_Edit()->text().isEmpty());

    script.reponses = {true};
    // Closing copies each counted quantity into Quantite: 3 for article 1 and 13 for article 2.
    cloture->click();
    EXPECT_EQ(cloture->text(), "Ouvrir (F3)");
    EXPECT_EQ(base.reel("SELECT Quantite FROM Article_Table WHERE Article_ID=1"), 3);
    EXPECT_EQ(base.reel("SELECT Quantite FROM Article_Table WHERE Article_ID=2"), 13);
    QTest::keyClicks(f.Inventaire_Grille(), "5");
    QTest::keyClick(f.Search_Edit(), Qt::Key_Return);
    EXPECT_TRUE(f.Search_Edit()->text().isEmpty()) << "nothing is typed while the inventory is closed";
}

TEST_F(Fenetre_Inventaire, WordsWalkThroughTheMatchesAndAnUnknownInternalCodeOffersACreation) {
    script.reponses = {true};
    f.Bouton("Cloture")->click();
    f.Logique().Liste().aller_a(2);
    QTest::keyClicks(f.Search_Edit(), "EAU");
    // Starting from the second row, Enter on a word lands on article 1 and leaves the word in
    // place. Down then steps to the next match, article 2.
    QTest::keyClick(f.Search_Edit(), Qt::Key_Return);
    EXPECT_EQ(courant(), 1);
    EXPECT_EQ(f.Search_Edit()->text(), "EAU") << "Enter again goes to the next match";
    QTest::keyClick(f.Search_Edit(), Qt::Key_Down);
    EXPECT_EQ(courant(), 2);

    f.Search_Edit()->clear();
    QString code_propose;
    Repondre_Modal_De<Ajout_Article_Form>([&](Ajout_Article_Form* d) {
        code_propose = d->Saisie().code_barre;
        d->reject();
    });
    // A code with no article opens the creation dialog with that code filled in. Rejecting it adds
    // nothing, so the list stays at three rows.
    scanner(Code_Test(50));
    EXPECT_EQ(code_propose, Code_Test(50));
    EXPECT_TRUE(f.Search_Edit()->text().isEmpty());
    EXPECT_EQ(f.Logique().Liste().nb_lignes(), 3);

    // Closed meanwhile on another workstation: the count is refused and the window follows.
    base.executer("UPDATE informations_personnelles_table SET Inventaire_Ouvert=0");
    QTest::keyClicks(f.Search_Edit(), "7");
    QTest::keyClick(f.Search_Edit(), Qt::Key_Return);
    // Enter with 7 is refused: no article's counted quantity becomes 7, and the window switches
    // back to its closed state.
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Article_Table WHERE Quantite_Reelle=7"), 0);
    EXPECT_EQ(f.Bouton("Cloture")->text(), "Ouvrir (F3)");
    EXPECT_TRUE(f.Search_Edit()->isReadOnly());
}

TEST_F(Fenetre_Inventaire, EveryThirdNotchOfTheWheelMovesOneRowWhicheverWayEachTurned) {
    // Trace: from row 2, notches one and two do nothing and the third moves down to row 3. Then
    // up, up, down makes a new count of three whose last notch points down past the last row, so
    // the list stays on 3. Three more up move to row 2.
    f.Logique().Liste().aller_a(2);
    molette(-1);
    molette(-1);
    EXPECT_EQ(f.Logique().Liste().numero(), 2);
    molette(-1);
    EXPECT_EQ(f.Logique().Liste().numero(), 3);
    molette(1);
    molette(1);
    molette(-1); // the third notch of the count, turned down
    EXPECT_EQ(f.Logique().Liste().numero(), 3) << "already on the last row";
    molette(1);
    molette(1);
    molette(1);
    EXPECT_EQ(f.Logique().Liste().numero(), 2);
    EXPECT_EQ(f.Ligne_Label()->text(), "Ligne 2 sur 3 enregistrements");
}

TEST_F(Fenetre_Inventaire, TheExportHoldsTheRowsWithTheirTitlesAndNumbers) {
    script.reponses = {true};
    f.Bouton("Cloture")->click();
    f.Logique().Liste().aller_a(1);
    // Article 1 is counted at 100 against a theoretical 120, giving the écart of 20 read back from
    // the file.
    QTest::keyClicks(f.Search_Edit(), "100");
    QTest::keyClick(f.Search_Edit(), Qt::Key_Return);
    f.Bouton("Export")->click();
    // The path is rebuilt the way the export names it, in the program's folder with today's date,
    // and must be the only one handed to the opener.
    const QString chemin =
        QDir(Dossier_Programme())
            .filePath(Nom_Fichier_Export(QStringLiteral("Inventaire"), QDate::currentDate()));
    ASSERT_EQ(ouverts, QStringList{chemin});
    const Classeur_Lu c(chemin);
    EXPECT_TRUE(c.titre.contains(QStringLiteral("Inventaire"))) << c.titre.toStdString();
    // &P in a spreadsheet footer is the page-number field, so each printed page carries its
    // number.
    EXPECT_TRUE(c.pied.contains(QStringLiteral("&P"))) << c.pied.toStdString();
    EXPECT_TRUE(c.nombres_lisibles);
    const QStringList titres{"Désignation",        "Intitule", "Marque",     "Quantite réelle",
                             "Quantité Théorique", "écart",    "Contenance", "Pays d'origine"};
    ASSERT_EQ(c.lignes.size(), 4u) << "the three listed articles under their titles";
    for (int k = 0; k < titres.size(); ++k) {
        EXPECT_EQ(c.cellule(0, size_t(k)).texte, titres[k]);
        EXPECT_TRUE(c.gras(c.cellule(0, size_t(k))));
    }
    EXPECT_TRUE(c.volet_fige_sur_titres);
    EXPECT_EQ(c.cellule(1, 0).texte, "EAU MINERALE");
    // Columns 3 to 5 are stored as numbers rather than text, so the spreadsheet can compute with
    // them.
    for (size_t k : {3u, 4u, 5u})
        EXPECT_TRUE(c.cellule(1, k).nombre) << k;
    EXPECT_EQ(c.cellule(1, 3).valeur(), 100);
    EXPECT_EQ(c.cellule(1, 4).valeur(), 120);
    EXPECT_EQ(c.cellule(1, 5).valeur(), 20);
    EXPECT_EQ(c.cellule(1, 7).texte, "Algérie");

    // Sorted by a click on a title, then the other way: the file follows the grid row by row,
    // with no row the grid does not show.
    ASSERT_EQ(f.Inventaire_Grille()->model()->rowCount(), 3);
    // Column 0 on screen and column 0 in the file both hold the designation; the three rows meet
    // the helper's minimum of two.
    Verifier_Export_Trie(f.Inventaire_Grille(), 0, 0, f.Bouton("Export"), chemin);
}

TEST_F(Fenetre_Inventaire, TheMainWindowOpensBothWindowsAndTheNeedsListExportsItsColumns) {
    // Articles 2 and 3 get a minimum of 15, so any of them whose quantity is below it enters the
    // needs list.
    base.executer("UPDATE Article_Table SET Stock_Min=15 WHERE Article_ID IN (2, 3)");
    // Whom to order from: the supplier of its last reception, by the name it has now.
    base.executer("INSERT INTO Fournisseur_Table (Fournisseur_ID, Nom) VALUES (5, 'SARL NOUR')");
    // Article 2 came last in reception 3, from supplier 5. The list must show supplier 5's current
    // Nom from Fournisseur_Table, not the name stored on the reception, and not supplier 0 of
    // reception 2.
    base.executer(
        "INSERT INTO Reception_Table (Reception_ID, Fournisseur_ID, Fournisseur) VALUES (1, 5, 'NOUR'), "
        "(2, 0, 'PASSAGER'), (3, 5, 'NOUR')");
    base.executer(
        "INSERT INTO ReceptionArticle_Table (Reception_ID, Article_ID, Quantite) VALUES (1, 1, 4), (2, 2, "
        "1), (3, 2, 6), (3, 1, 1)");
    Main_Form principale;
    // Wires the module buttons to the real windows, so the clicks below open Inventaire_Form and
    // Besoin_Form as sub-windows.
    Brancher_Modules(principale);
    principale.show();
    principale.Bouton(QStringLiteral("Inventaire"))->click();
    // qobject_cast yields null if the active sub-window holds another widget type, hence the
    // ASSERT before use.
    auto* inventaire = qobject_cast<Inventaire_Form*>(principale.Zone()->currentSubWindow()->widget());
    ASSERT_TRUE(inventaire);
    EXPECT_EQ(inventaire->windowTitle(), "Inventaire");
    EXPECT_EQ(inventaire->Ligne_Label()->text(), "Ligne 1 sur 3 enregistrements");
    // The expected text is built from the system's decimal separator, so the check holds under any
    // locale: an empty capital shows as 0, two decimals and DA.
    EXPECT_EQ(inventaire->Capital_Label("Capital_Theorique")->text(),
              QStringLiteral("0") + Separateur_Decimal_Systeme() + QStringLiteral("00 DA"));

    // Its column widths are kept for the next start.
    QHeaderView* titres_inventaire = inventaire->Inventaire_Grille()->horizontalHeader();
    // The width is saved when the mouse is released on the header; a second window opened
    // afterwards reads 321 back for its first column.
    titres_inventaire->resizeSection(titres_inventaire->logicalIndex(0), 321);
    QTest::mouseRelease(titres_inventaire->viewport(), Qt::LeftButton);
    Inventaire_Form autre;
    autre.Ouvrir();
    EXPECT_EQ(autre.Inventaire_Grille()->Colonnes().at(0).largeur, 321);

    principale.Bouton(QStringLiteral("Besoins"))->click();
    auto* besoins = qobject_cast<Besoin_Form*>(principale.Zone()->currentSubWindow()->widget());
    ASSERT_TRUE(besoins);
    EXPECT_EQ(besoins->windowTitle(), "Besoin");
    EXPECT_EQ(besoins->Ligne_Label()->text(), "Ligne 1 sur 1 enregistrements") << "the packet is not listed";
    besoins->Bouton("Export")->click();
    const Classeur_Lu c(QDir(Dossier_Programme())
                            .filePath(Nom_Fichier_Export(QStringLiteral("Besoins"), QDate::currentDate())));
    // The file holds the title row and the single article to order, article 2, whose 12.75 is
    // under its minimum of 15.
    ASSERT_EQ(c.lignes.size(), 2u);
    EXPECT_TRUE(c.titre.contains(QStringLiteral("Besoins"))) << c.titre.toStdString();
    EXPECT_TRUE(c.nombres_lisibles);
    const QStringList titres{"Code interne", "Désignation", "Intitulé",  "Marque",
                             "Contenance",   "Quantité",    "Stock min", "Fournisseur (dernier arrivage)"};
    for (int k = 0; k < titres.size(); ++k)
        EXPECT_EQ(c.cellule(0, size_t(k)).texte, titres[k]);
    EXPECT_EQ(c.cellule(1, 0).texte, Code_Test(2));
    EXPECT_TRUE(c.cellule(1, 5).nombre);
    EXPECT_EQ(c.cellule(1, 5).valeur(), 12.75);
    EXPECT_EQ(c.cellule(1, 6).valeur(), 15);
    EXPECT_EQ(c.cellule(1, 7).texte, QStringLiteral("SARL NOUR"));
    principale.hide();
}

// The needs list sorted by a click on a title, then the other way: its export follows the grid
// row by row.
TEST_F(Fenetre_Inventaire, TheNeedsListExportFollowsItsSortedGrid) {
    // A very high minimum on every article with no parent puts them all under it, giving the two
    // or more rows the sort check needs.
    base.executer("UPDATE Article_Table SET Stock_Min=100000 WHERE Article_Parent_ID=0");
    Besoin_Form besoins;
    besoins.show();
    besoins.Ouvrir();
    const QString chemin = QDir(Dossier_Programme())
                               .filePath(Nom_Fichier_Export(QStringLiteral("Besoins"), QDate::currentDate()));
    // Visual column 1 and file column 1 both hold the designation of the needs list.
    Verifier_Export_Trie(besoins.Besoin_Grille(), 1, 1, besoins.Bouton("Export"), chemin);
}
