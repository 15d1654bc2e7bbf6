// The catalogue's logic against the real server: articles, packets and barcodes written all
// or nothing, the article window's lists and search, the scan of a code, the pickers' lists.
#include "Base_Donnees.h"
#include "Catalogue_Test.h"
#include "Choix_Article.h"
#include "Codes_Internes.h"
#include "Connexion.h"
#include "Erreur_BDD.h"
#include "Fiche_Article.h"
#include "Formats.h"
#include "Interlocuteur_Script.h"
#include "Liste_Articles.h"
#include "Mandataire_Coupure.h"
#include "Operations_Catalogue.h"
#include "Serveur_Test.h"

#include <gtest/gtest.h>

// Runs the catalogue's operations against the test server over a small fixture and checks the rows
// they leave in Article_Table and Article_BC_Table and what the article window and the pickers
// show afterwards. Each test builds its lists from the filled base, calls one operation, then
// reads the result back through SQL and through the list objects, so it can see whether the
// in-memory lists kept up without a reload. Several tests open a second connection, or route the
// shared connection through a relay that drops the answer to a commit, to check what a save does
// when the stored rows moved or a retry follows a lost answer. PrintTo lets googletest print
// QString values as quoted text in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
// Two articles, a packet of the first, and a deleted article that kept its barcode.
class Catalogue : public ::testing::Test {
protected:
    void SetUp() override { Remplir_Catalogue_Test(base, true); }

    // The internal article code the catalogue is expected to give the article with this id.
    static QString code(qint64 id) { return Code_Test(id); }
    // The article's rows in the barcode list, joined in the order they were added; tests compare
    // an article with no rows against an empty string.
    QString codes_de(qint64 id) {
        return base.valeur(
            QStringLiteral(
                "SELECT GROUP_CONCAT(CodeBar ORDER BY BC_ID) FROM Article_BC_Table WHERE Article_ID=%1")
                .arg(id));
    }
    // The visible rows' ids, in order.
    static QString ids(const Jeu_Resultats& j) {
        // Reads every row of the result set from first to last, so the string reflects the list's
        // current filter and sort order.
        QStringList r;
        for (int i = 0; i < j.nb_lignes(); ++i)
            r << j.texte(i, QStringLiteral("Article_ID"));
        return r.join(QLatin1Char(','));
    }
    // Fixed values, so each test can compare a whole stored row with one string; the 2.9 minimum
    // stock comes back as 2 in the first test below.
    static Saisie_Article saisie(const QString& designation, const QString& code_barre = {}) {
        Saisie_Article s;
        s.designation = designation;
        s.marque = QStringLiteral("CEVITAL");
        s.intitule = QStringLiteral("BIDON 5L");
        s.contenance = QStringLiteral("5L");
        s.code_barre = code_barre;
        s.prix_achat = 850;
        s.prix_vente = 990.5;
        s.quantite = 3.5;
        s.stock_min = 2.9;
        s.peremption = QDate(2027, 3, 31);
        return s;
    }

    Base_Test base;
};
} // namespace

// Each case pairs a typed barcode with what the list must hold: the main code is stored as typed
// even when too short for the list, and an empty code is stored as an empty field rather than
// NULL, which is why the expected row reads "CODE||HUILE" for the first case.
TEST_F(Catalogue, ACreationRecordsItsBarcodeInTheListOnlyFromSixCharacters) {
    const std::pair<const char*, const char*> cas[] = {
        {"", ""}, {"12345", ""}, {"123456", "123456"}, {"6130000000017", "6130000000017"}};
    for (const auto& [code_barre, liste] : cas) {
        const qint64 id = Creer_Article(saisie(QStringLiteral("HUILE"), QString::fromLatin1(code_barre)));
        EXPECT_EQ(base.valeur(QStringLiteral("SELECT CONCAT_WS('|', Code_Article, Code_Externe, Designation, "
                                             "Quantite, Stock_Min, Prix_Vente, Peremption_Date, Supprime, "
                                             "Article_Parent_ID) FROM Article_Table WHERE Article_ID=%1")
                                  .arg(id)),
                  QStringLiteral("%1|%2|HUILE|3.5|2|990.5|2027-03-31|0|0")
                      .arg(code(id), QLatin1String(code_barre)));
        EXPECT_EQ(codes_de(id), QLatin1String(liste)) << code_barre;
    }
}

TEST_F(Catalogue, ABarcodeAttachedToAnArticleIsFoundAndShownInItsList) {
    Liste_Articles liste;
    liste.Ouvrir();
    ASSERT_TRUE(liste.Article().localiser("Article_ID", 2));
    // The return value is the new list row's id, 0 when nothing was recorded, here because five
    // characters are below the six the list needs.
    EXPECT_EQ(Ajouter_Code_Barre(2, "12345"), 0) << "too short to be recorded";
    EXPECT_GT(Ajouter_Code_Barre(2, "6130000000024"), 0);
    EXPECT_EQ(codes_de(2), "6139876543210,6130000000024");
    ASSERT_TRUE(Chercher_Article_Par_Code("6130000000024").has_value());
    EXPECT_EQ(Chercher_Article_Par_Code("6130000000024")->article_id, 2);
    // Article 2 is the current one, so the open window's barcode list gains the new row at once
    // and is positioned on it.
    EXPECT_EQ(liste.CodeBar().nb_lignes(), 2) << "the window's list follows without a reload";
    EXPECT_EQ(liste.CodeBar().texte("CodeBar"), "6130000000024");

    // Added to another article than the one shown, it waits under that article.
    Ajouter_Code_Barre(1, "6130000000031");
    EXPECT_EQ(liste.CodeBar().nb_lignes(), 2);
    ASSERT_TRUE(liste.Article().localiser("Article_ID", 1));
    EXPECT_EQ(liste.CodeBar().nb_lignes(), 2);
}

TEST_F(Catalogue, APacketIsWordedFromItsParentAndShownUnderIt) {
    Liste_Articles liste;
    liste.Ouvrir();
    ASSERT_TRUE(liste.Article().localiser("Article_ID", 1));
    EXPECT_EQ(ids(liste.Paquets()), "3");

    // A new packet's form starts as FARDEAU; the wording of the stored packet is the parent's
    // Intitule, then the nomenclature, then " de " and the count, for example "EAU 1L" + "CARTON"
    // + 12 gives "EAU 1L CARTON de 12".
    Saisie_Paquet p = liste.Saisie_Paquet_Nouveau();
    EXPECT_EQ(p.nomenclature, "FARDEAU");
    p.nomenclature = QStringLiteral("CARTON");
    p.nombre = 12;
    p.prix_achat = 280;
    p.prix_vente = 330;
    p.code_barre = QStringLiteral("6131234567999");
    const qint64 id = Creer_Paquet(1, p);
    EXPECT_EQ(
        base.valeur(QStringLiteral("SELECT CONCAT_WS('|', Code_Article, Intitule, Designation, Marque, "
                                   "Nomenclature, Packet_Quantite_Unitaire, Article_Parent_ID, Quantite, "
                                   "Prix_Achat) FROM Article_Table WHERE Article_ID=%1")
                        .arg(id)),
        QStringLiteral("%1|EAU 1L CARTON de 12|EAU MINERALE|IFRI|CARTON|12|1|0|280").arg(code(id)));
    EXPECT_EQ(codes_de(id), "6131234567999");

    // The window's packet list is updated in memory, without a reload, and is positioned on the
    // added packet, so its Intitule is read from that row.
    liste.Ajouter_Paquet_En_Memoire(id, code(id), p);
    EXPECT_EQ(ids(liste.Paquets()), QStringLiteral("3,%1").arg(id));
    EXPECT_EQ(liste.Paquets().texte("Intitule"), "EAU 1L CARTON de 12");

    const Saisie_Paquet montre = liste.Saisie_Paquet_Courant();
    EXPECT_EQ(montre.nombre, 12);
    Saisie_Paquet m = montre;
    m.nombre = 24;
    m.nomenclature = QStringLiteral("FARDEAU");
    // Both the stored row and the in-memory row are rebuilt from the new count and nomenclature:
    // "EAU 1L FARDEAU de 24".
    Modifier_Paquet(id, montre, m);
    liste.Modifier_Paquet_En_Memoire(m);
    EXPECT_EQ(base.valeur(QStringLiteral("SELECT CONCAT_WS('|', Intitule, Packet_Quantite_Unitaire) FROM "
                                         "Article_Table WHERE Article_ID=%1")
                              .arg(id)),
              "EAU 1L FARDEAU de 24|24");
    EXPECT_EQ(liste.Paquets().texte("Intitule"), "EAU 1L FARDEAU de 24");
}

TEST_F(Catalogue, AModificationWritesWhatChangedAndLeavesCodesAlone) {
    Liste_Articles liste;
    liste.Ouvrir();
    ASSERT_TRUE(liste.Article().localiser("Article_ID", 2));
    const Saisie_Article avant = liste.Saisie_Article_Courant();
    EXPECT_EQ(avant.quantite, 12.75);
    Saisie_Article s = avant;
    s.quantite = 12; // what the dialog shows of 12.75
    s.code_barre = QStringLiteral("6130000000048");
    s.prix_vente = 115;
    // An empty date clears the expiry, which comes back as NULL and so reads 'aucune' through
    // IFNULL.
    s.peremption = QDate();
    Modifier_Article(2, avant, s);
    EXPECT_EQ(base.valeur("SELECT CONCAT_WS('|', Quantite, Prix_Vente, Code_Externe, Code_Article, "
                          "IFNULL(Peremption_Date, 'aucune')) FROM Article_Table WHERE Article_ID=2"),
              QStringLiteral("12.75|115|6130000000048|%1|aucune").arg(code(2)))
        << "an untouched quantity keeps its fraction";
    EXPECT_EQ(codes_de(2), "6139876543210") << "the barcode list is not changed by a modification";

    // Reloading with an id keeps that article current, so the new selling price is read from the
    // reloaded row.
    liste.Recharger_Articles(2);
    EXPECT_EQ(liste.Article().entier("Article_ID"), 2);
    EXPECT_EQ(liste.Article().reel("Prix_Vente"), 115);
}

// Modifier_Article compares the shown values with the typed ones and sends only the fields that
// differ; a quantity is sent as the difference from what was shown, so stock moved meanwhile by
// another till is kept.
TEST_F(Catalogue, AModificationKeepsTheStockMovedSinceTheWindowLoaded) {
    Liste_Articles liste;
    liste.Ouvrir();
    ASSERT_TRUE(liste.Article().localiser("Article_ID", 2));
    const Saisie_Article avant = liste.Saisie_Article_Courant();
    ASSERT_EQ(avant.quantite, 12.75);

    // Another till sells 5 and changes the purchase price while this window shows its rows.
    Connexion autre;
    Connexion::Parametres p;
    p.hote = QStringLiteral("127.0.0.1");
    p.port = Serveur_Test::instance().port();
    p.base = base.nom();
    autre.definir_parametres(p);
    // The sale of 5 is validated by the stored procedure, which leaves article 2's stock at 12.75
    // - 5 = 7.75.
    autre.executer(QStringLiteral("INSERT INTO VenteArticle_Table (Vente_ID, Article_ID, Quantite, PU, "
                                  "Prix_Achat, Article_Parent_ID, Packet_Quantite_Unitaire) "
                                  "VALUES (900, 2, 5, 100, 60, 0, 0)"));
    autre.executer(QStringLiteral("call Validation_Vente(900)"));
    autre.executer(QStringLiteral("UPDATE Article_Table SET Prix_Achat=77 WHERE Article_ID=2"));

    // The owner fixes the selling price only: the sale stays counted, the other price stays.
    Saisie_Article s = avant;
    // 12 is what the dialog shows of 12.75, so the quantity counts as unchanged; only the selling
    // price differs, and the purchase price of 77 set by the other till stays.
    s.quantite = 12;
    s.prix_vente = 150;
    Modifier_Article(2, avant, s);
    EXPECT_EQ(base.valeur("SELECT CONCAT_WS('|', Quantite, Prix_Vente, Prix_Achat) FROM Article_Table "
                          "WHERE Article_ID=2"),
              "7.75|150|77");

    // He sets the count he sees (12.75) to 20: 7.25 more than he was shown, on top of the sale.
    s.quantite = 20;
    // Worked: 20 - 12.75 shown = 7.25 more, added to the 7.75 now stored, gives 15.
    Modifier_Article(2, avant, s);
    EXPECT_EQ(base.valeur("SELECT Quantite FROM Article_Table WHERE Article_ID=2"), "15");

    // Nothing changed: nothing is sent, not even the values shown.
    autre.executer(QStringLiteral("UPDATE Article_Table SET Designation='AUTRE' WHERE Article_ID=2"));
    // With the typed values equal to the shown ones nothing is written, so the other till's
    // designation survives.
    Modifier_Article(2, avant, avant);
    EXPECT_EQ(base.valeur("SELECT Designation FROM Article_Table WHERE Article_ID=2"), "AUTRE");
}

// The packet is located under its parent 1 and its shown values are kept as the reference every
// modification below is compared with.
TEST_F(Catalogue, APacketModificationKeepsWhatAnotherTillStoredSinceTheWindowLoaded) {
    Liste_Articles liste;
    liste.Ouvrir();
    ASSERT_TRUE(liste.Article().localiser("Article_ID", 1));
    ASSERT_TRUE(liste.Paquets().localiser("Article_ID", 3));
    const Saisie_Paquet montre = liste.Saisie_Paquet_Courant();

    // A reception reprices the packet and another till renames the parent while this window
    // holds its rows.
    Connexion autre;
    Connexion::Parametres p;
    p.hote = QStringLiteral("127.0.0.1");
    p.port = Serveur_Test::instance().port();
    p.base = base.nom();
    autre.definir_parametres(p);
    autre.executer(QStringLiteral("UPDATE Article_Table SET Prix_Achat=301, Prix_Vente=352, "
                                  "Code_Externe='6130000000093' WHERE Article_ID=3"));
    autre.executer(QStringLiteral("UPDATE Article_Table SET Designation='EAU DE SOURCE', Intitule='EAU 1.5L' "
                                  "WHERE Article_ID=1"));
    // Reads packet 3's whole row, to see which fields each modification rewrote.
    const auto paquet = [this] {
        return base.valeur("SELECT CONCAT_WS('|', Prix_Achat, Prix_Vente, Code_Externe, Designation, Intitule, "
                           "Nomenclature, Packet_Quantite_Unitaire) FROM Article_Table WHERE Article_ID=3");
    };

    // Nothing typed: the prices and the barcode stay, the parent's name is taken as it is now.
    Modifier_Paquet(3, montre, montre);
    // Prices and barcode keep the other till's 301, 352 and its code; the designation follows the
    // parent's new one, while the wording, with count and nomenclature unchanged, stays "EAU 1L
    // FARDEAU de 6".
    EXPECT_EQ(paquet(), "301|352|6130000000093|EAU DE SOURCE|EAU 1L FARDEAU de 6|FARDEAU|6");

    // Only the selling price typed: the purchase price set meanwhile stays.
    Saisie_Paquet s = montre;
    s.prix_vente = 360;
    // Only the selling price differs from what was shown, so it alone is written and becomes 360.
    Modifier_Paquet(3, montre, s);
    EXPECT_EQ(base.valeur("SELECT CONCAT_WS('|', Prix_Achat, Prix_Vente, Code_Externe) FROM Article_Table "
                          "WHERE Article_ID=3"),
              "301|360|6130000000093");

    // A new count rewords it from the parent's wording as stored now.
    s = montre;
    s.nombre = 12;
    Modifier_Paquet(3, montre, s);
    // A changed count rebuilds the wording from the parent's stored Intitule "EAU 1.5L", not from
    // the "EAU 1L" the window had shown.
    EXPECT_EQ(paquet(), "301|360|6130000000093|EAU DE SOURCE|EAU 1.5L FARDEAU de 12|FARDEAU|12");
}

// The quotes and backslashes check that values reach SQL as typed; the %1, %2 and %3 check that
// they are not taken as placeholders while the statements are built.
TEST_F(Catalogue, QuotesAndBackslashesAreStoredAndFoundAsTyped) {
    Saisie_Article s = saisie(QStringLiteral("L'HUILE \\ D'OLIVE"), QStringLiteral("6130000000055"));
    s.marque = QStringLiteral("D'AZUR\\");
    s.intitule = QStringLiteral("BOUTEILLE '75CL' %1");
    s.contenance = QStringLiteral("75%3 %2");
    const qint64 id = Creer_Article(s);
    EXPECT_EQ(
        base.valeur(QStringLiteral("SELECT CONCAT_WS('|', Designation, Marque, Intitule, Contenance) FROM Article_Table "
                                   "WHERE Article_ID=%1")
                        .arg(id)),
        "L'HUILE \\ D'OLIVE|D'AZUR\\|BOUTEILLE '75CL' %1|75%3 %2");

    Liste_Articles liste;
    liste.Ouvrir();
    // The article window's search finds the article from a word holding a backslash and a quote.
    liste.Appliquer_Recherche(QStringLiteral("\\ D'OLIVE"));
    EXPECT_EQ(ids(liste.Article()), QString::number(id));

    // The search picker matches the words in any case, across designation and brand; the
    // association picker is given the designation followed by the brand.
    Liste_Choix_Article picker(Liste_Choix_Article::Genre::Recherche);
    picker.Recharger();
    picker.Filtrer(QStringLiteral("l'huile azur\\"));
    EXPECT_EQ(ids(picker.Article()), QString::number(id));
    Liste_Choix_Article association(Liste_Choix_Article::Genre::Association);
    association.Recharger();
    association.Filtrer(QStringLiteral("L'HUILE D'AZUR\\"));
    EXPECT_EQ(ids(association.Article()), QString::number(id));
    EXPECT_EQ(association.Choix()->marque, "D'AZUR\\");
}

TEST_F(Catalogue, TypedWordsListPacketsWhileTheOpeningListShowsArticlesOnly) {
    Liste_Articles liste;
    // Before Ouvrir the status texts show only dashes.
    EXPECT_EQ(liste.Texte_Ligne(), "----");
    EXPECT_EQ(liste.Texte_Capital(), "----");
    liste.Ouvrir();
    // The opening list shows only live articles, not packets; a typed search below lists packets
    // as well, and an empty or blank one then gives all three rows, not the opening's two.
    EXPECT_EQ(ids(liste.Article()), "1,2") << "ordinary articles, no packet, no deleted one";
    EXPECT_EQ(liste.Texte_Ligne(), "Article 1 sur 2");
    EXPECT_EQ(liste.Article().texte("Pays_Origine"), QString::fromUtf8("Algérie"));

    // Words however typed: any letter case, any order, with or without accents.
    const std::pair<const char*, const char*> cas[] = {
        {"EAU", "1,3"},        {"IFRI FARDEAU", "3"}, {"LAIT SOUMMAM 1L", "2"}, {"eau", "1,3"},
        {"FARDEAU IFRI", "3"}, {"ÉAU", "1,3"},        {"MINÉRALE", "1,3"},      {"1L SOUMMAM LAIT", "2"},
        {"123", "1,2,3"},      {"", "1,2,3"},         {"   ", "1,2,3"}};
    for (const auto& [texte, attendu] : cas) {
        liste.Appliquer_Recherche(QString::fromUtf8(texte));
        EXPECT_EQ(ids(liste.Article()), QLatin1String(attendu)) << texte;
    }
    // The filter stays across openings.
    liste.Appliquer_Recherche(QStringLiteral("LAIT"));
    liste.Ouvrir();
    EXPECT_EQ(ids(liste.Article()), "2");
}

TEST_F(Catalogue, EnterOnACodeModifiesWhatItFindsAndCreatesWhatItDoesNot) {
    Liste_Articles liste;
    liste.Ouvrir();
    using A = Liste_Articles::Action_Scan;
    struct Cas {
        QString code;
        A::Genre genre;
        qint64 article;
        bool cacher;
    };
    // Each case pairs a scanned text with the expected action, article and whether the association
    // choice is hidden; only an internal code that finds nothing hides it.
    const Cas cas[] = {
        {code(2), A::Modifier, 2, false},         // an internal code
        {"6131234567890", A::Modifier, 1, false}, // a barcode of the list
        {code(99), A::Creer, 0, true},            // an internal code of nothing
        {"61300000", A::Creer, 0, false},         // an unknown manufacturer's code
        {"3017620422003", A::Aucune, 0, false},   // the barcode of a deleted article
        {"12345", A::Aucune, 0, false},           // a number, not a code
        {"EAU", A::Aucune, 0, false},
    };
    for (const Cas& c : cas) {
        const A a = liste.Traiter_Scan(c.code);
        EXPECT_EQ(a.genre, c.genre) << c.code.toStdString();
        EXPECT_EQ(a.article_id, c.article) << c.code.toStdString();
        EXPECT_EQ(a.cacher_associer, c.cacher) << c.code.toStdString();
        // A creation carries the scanned code as typed, ready for the new article's form.
        if (a.genre == A::Creer)
            EXPECT_EQ(a.code, c.code);
        if (a.genre == A::Modifier)
            EXPECT_EQ(liste.Article().entier("Article_ID"), c.article) << "the list shows it";
    }
}

TEST_F(Catalogue, DeletionsAskFirstAndKeepTheListInStepWithTheTables) {
    Liste_Articles liste;
    liste.Ouvrir();
    Interlocuteur_Script script;
    ASSERT_TRUE(liste.Article().localiser("Article_ID", 1));
    // Article 1 already has this code from the fixture, so it now holds it twice; the second call
    // gives packet 3 a code of its own.
    Ajouter_Code_Barre(1, "6131234567890");
    Ajouter_Code_Barre(3, "6131234567906");

    // A barcode twice on one article: both rows go, in the table and on screen.
    script.reponses = {false, true};
    EXPECT_FALSE(liste.Supprimer_Code_Barre(script));
    EXPECT_EQ(codes_de(1), "6131234567890,6131234567890");
    EXPECT_TRUE(liste.Supprimer_Code_Barre(script));
    EXPECT_EQ(codes_de(1), "");
    EXPECT_TRUE(liste.CodeBar().est_vide());
    EXPECT_EQ(script.dits.last(), "Voulez vous vraiment supprimer ce code a barres?");

    // A packet goes for good, with its barcodes.
    script.reponses = {true};
    EXPECT_TRUE(liste.Supprimer_Paquet(script));
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Article_Table WHERE Article_ID=3"), 0);
    EXPECT_EQ(codes_de(3), "");
    EXPECT_FALSE(liste.A_Des_Paquets());

    // An article is hidden; its barcodes go.
    script.reponses = {true, true};
    EXPECT_TRUE(liste.Supprimer_Article(script));
    EXPECT_EQ(script.dits.last(), "Voulez vous vraiment supprimer cet article?");
    EXPECT_EQ(base.entier("SELECT Supprime FROM Article_Table WHERE Article_ID=1"), 1);
    EXPECT_EQ(ids(liste.Article()), "2");
    EXPECT_TRUE(liste.Supprimer_Article(script));
    EXPECT_EQ(codes_de(2), "");
    EXPECT_EQ(liste.Texte_Ligne(), "Pas d'article");
    EXPECT_FALSE(liste.A_Un_Article());

    // Deleted articles with stock still count in the capital.
    liste.Calculer_Capital();
    // Worked: 120 × 25 + 12.75 × 90 + 8 × 450 = 3000 + 1147.5 + 3600 = 7747.5, shown with a space
    // between thousands and two decimals, and the comma replaced by the system's decimal
    // separator.
    EXPECT_EQ(Lire_Capital(), 120 * 25 + 12.75 * 90 + 8 * 450.0);
    EXPECT_EQ(liste.Texte_Capital(),
              QStringLiteral("Capital=7 747,50 DA").replace(QLatin1Char(','), Separateur_Decimal_Systeme()));
}

TEST_F(Catalogue, RebuildingTheBarcodeListStartsFromTheMainBarcodes) {
    Liste_Articles liste;
    liste.Ouvrir();
    Ajouter_Code_Barre(2, "6130000000062");
    // An 18-character main code, too long for the list, so the rebuild must skip packet 3.
    base.executer(
        QStringLiteral("UPDATE Article_Table SET Code_Externe='123456789012345678' WHERE Article_ID=3"));
    Interlocuteur_Script script;
    script.reponses = {false, true};
    // The refused rebuild returns false and leaves article 2's added code in place.
    EXPECT_FALSE(liste.Remplir_Article_BC_Table(script));
    EXPECT_EQ(codes_de(2), "6139876543210,6130000000062");

    // The accepted rebuild empties the list and refills it with each article's main code only, so
    // article 2's added code is gone and the deleted article 4's code is listed again.
    EXPECT_TRUE(liste.Remplir_Article_BC_Table(script));
    EXPECT_EQ(base.valeur("SELECT GROUP_CONCAT(CONCAT(Article_ID, ':', CodeBar) ORDER BY Article_ID) FROM "
                          "Article_BC_Table"),
              "1:6131234567890,2:6139876543210,4:3017620422003")
        << "one row per article, a code too long for the list left out";
    ASSERT_TRUE(Chercher_Article_Par_Code("3017620422003").has_value());
    EXPECT_EQ(Chercher_Article_Par_Code("3017620422003")->article_id, 4);
    ASSERT_TRUE(liste.Article().localiser("Article_ID", 2));
    EXPECT_EQ(liste.CodeBar().nb_lignes(), 1) << "the window's list is read again";
}

TEST_F(Catalogue, AFailedSaveLeavesNeitherAnArticleNorAPacketWithoutItsBarcode) {
    // The barcode is refused at its last statement, once the article row exists.
    base.executer("CREATE TRIGGER refus_code BEFORE UPDATE ON Article_BC_Table FOR EACH ROW SIGNAL SQLSTATE "
                  "'45000' SET MESSAGE_TEXT = 'code refusé'");
    const qint64 articles = base.entier("SELECT COUNT(*) FROM Article_Table");
    // The trigger fires on an update of the list, so the throw shows that the save updates
    // Article_BC_Table after creating the article; the unchanged count shows the article row was
    // undone with it.
    EXPECT_THROW(Creer_Article(saisie(QStringLiteral("SUCRE"), QStringLiteral("6130000000079"))), Erreur_BDD);
    Saisie_Paquet p;
    p.nomenclature = QStringLiteral("CARTON");
    p.code_barre = QStringLiteral("6130000000086");
    // A new packet under article 1 fails the same way and leaves no packet row either.
    EXPECT_THROW(Creer_Paquet(1, p), Erreur_BDD);
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Article_Table"), articles);
    // Still the fixture's three list rows: neither failed save left a barcode.
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Article_BC_Table"), 3);
    // A code the list cannot hold is refused before anything is sent.
    EXPECT_THROW(Ajouter_Code_Barre(1, "1234567890123456"), std::invalid_argument);
}

TEST_F(Catalogue, ACreationRetriedAfterALostAnswerIsStoredOnce) {
    // The relay sits between the shared connection and the test server and can drop the server's
    // answer to one commit while the commit itself goes through.
    Mandataire_Coupure relais(Serveur_Test::instance().port());
    Connexion::Parametres p = Base_Donnees::Instructions().parametres();
    p.port = relais.port();
    Base_Donnees::Instructions().definir_parametres(p);

    const Saisie_Article s = saisie(QStringLiteral("HUILE DE TABLE"), QStringLiteral("6130000000093"));
    // The same Enregistrement_En_Cours is passed to the failed call and to the retry, which lets
    // the retry find the article the lost attempt made instead of creating a second one.
    Enregistrement_En_Cours enregistrement;
    relais.perdre_reponse_au_prochain_commit();
    EXPECT_THROW(Creer_Article(s, &enregistrement), Erreur_BDD);
    ASSERT_EQ(relais.coupures(), 1);
    const qint64 id = Creer_Article(s, &enregistrement);
    EXPECT_EQ(enregistrement.derniere_issue(), Issue_Enregistrement::Deja_Applique);
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Article_Table WHERE Designation='HUILE DE TABLE'"), 1);
    EXPECT_EQ(id, base.entier("SELECT Article_ID FROM Article_Table WHERE Designation='HUILE DE TABLE'"))
        << "the retry hands back the article the lost attempt made";
    EXPECT_EQ(codes_de(id), "6130000000093");

    // Corrected before the retry: the article made then is handed back, found by what the
    // attempt made and not by the corrected values, and the correction is refused, not lost.
    Enregistrement_En_Cours autre;
    relais.perdre_reponse_au_prochain_commit();
    EXPECT_THROW(Creer_Article(saisie(QStringLiteral("SEMOULE"), QStringLiteral("6130000000109")), &autre),
                 Erreur_BDD);
    // The retry carries a corrected designation; the issue reports that other content had been
    // applied, and the count shows the correction was not stored.
    const qint64 cree =
        Creer_Article(saisie(QStringLiteral("SEMOULE FINE"), QStringLiteral("6130000000109")), &autre);
    EXPECT_EQ(autre.derniere_issue(), Issue_Enregistrement::Autre_Contenu_Deja_Applique);
    EXPECT_EQ(cree, base.entier("SELECT Article_ID FROM Article_Table WHERE Designation='SEMOULE'"));
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Article_Table WHERE Designation LIKE 'SEMOULE%'"), 1);
}

TEST_F(Catalogue, AStockChangeRetriedAfterALostAnswerMovesOnce) {
    Mandataire_Coupure relais(Serveur_Test::instance().port());
    Connexion::Parametres p = Base_Donnees::Instructions().parametres();
    p.port = relais.port();
    Base_Donnees::Instructions().definir_parametres(p);

    Liste_Articles liste;
    liste.Ouvrir();
    ASSERT_TRUE(liste.Article().localiser("Article_ID", 1));
    const Saisie_Article avant = liste.Saisie_Article_Courant();
    Saisie_Article s = avant;
    s.quantite = avant.quantite + 10;
    relais.perdre_reponse_au_prochain_commit();
    // The same text is passed to the failed call and to the retry, and the stock ends 10 higher,
    // not 20.
    EXPECT_THROW(Modifier_Article(1, avant, s, QStringLiteral("essai-modification")), Erreur_BDD);
    ASSERT_EQ(relais.coupures(), 1);
    Modifier_Article(1, avant, s, QStringLiteral("essai-modification"));
    EXPECT_EQ(base.reel("SELECT Quantite FROM Article_Table WHERE Article_ID=1"), avant.quantite + 10);

    // The dialog's save: the same change retried moves once; one changed after a lost answer
    // asks the server first, and is refused when the first attempt had gone through.
    const std::optional<Saisie_Article> lue = Lire_Saisie_Article(1);
    ASSERT_TRUE(lue);
    EXPECT_EQ(lue->quantite, avant.quantite + 10);
    // 24 repeats the lost attempt's change and 30 differs from it; in both cases the stock ends 24
    // above its starting value, and only the reported issue tells them apart.
    for (const double retape : {24.0, 30.0}) {
        Enregistrement_En_Cours enregistrement;
        Saisie_Article plus = *lue;
        plus.quantite = lue->quantite + 24;
        const double depart = base.reel("SELECT Quantite FROM Article_Table WHERE Article_ID=1");
        relais.perdre_reponse_au_prochain_commit();
        // The lost attempt adds 24; the retry below is compared with it through the shared
        // enregistrement.
        EXPECT_THROW(Modifier_Article(1, *lue, plus, enregistrement), Erreur_BDD);
        plus.quantite = lue->quantite + retape;
        const Issue_Enregistrement issue = Modifier_Article(1, *lue, plus, enregistrement);
        EXPECT_EQ(issue, retape == 24 ? Issue_Enregistrement::Deja_Applique
                                      : Issue_Enregistrement::Autre_Contenu_Deja_Applique);
        EXPECT_EQ(base.reel("SELECT Quantite FROM Article_Table WHERE Article_ID=1"), depart + 24) << retape;
    }
}

TEST_F(Catalogue, PickersListEveryLiveArticleAndFilterTheirOwnWay) {
    Liste_Choix_Article picker(Liste_Choix_Article::Genre::Recherche);
    picker.Recharger();
    // Ordered by designation: the packet shares its parent's designation, so it follows article 1,
    // and LAIT comes last.
    EXPECT_EQ(ids(picker.Article()), "1,3,2") << "by designation, packets included, no deleted one";
    // The title joins designation, brand, content and Intitule with spaces.
    EXPECT_EQ(picker.Article().texte("Titre"), "EAU MINERALE IFRI 1L EAU 1L");
    const std::pair<const char*, const char*> mots[] = {
        {"eau", "1,3"}, {"ifri fardeau", "3"}, {"soummam lait", "2"}, {"brique 1l", "2"}, {"  ", "1,3,2"}};
    for (const auto& [texte, attendu] : mots) {
        picker.Filtrer(QString::fromLatin1(texte));
        EXPECT_EQ(ids(picker.Article()), QLatin1String(attendu)) << texte;
    }

    // The association picker keeps the query's order; unlike the search picker, a word from the
    // middle of the designation such as MINERALE finds nothing, and a brand that is not the
    // article's empties the list.
    Liste_Choix_Article association(Liste_Choix_Article::Genre::Association);
    association.Recharger();
    EXPECT_EQ(ids(association.Article()), "1,2,3") << "in the query's order";
    const std::pair<const char*, const char*> associations[] = {
        {"EAU", "1,3"},      {"MINERALE", ""},          {"eau ifri", "1,3"},
        {"EAU SOUMMAM", ""}, {"EAU IFRI FARDEAU", "3"}, {"LAIT  BRIQUE", "2"},
        {"", "1,2,3"}};
    for (const auto& [texte, attendu] : associations) {
        association.Filtrer(QString::fromLatin1(texte));
        EXPECT_EQ(ids(association.Article()), QLatin1String(attendu)) << texte;
    }
    association.Filtrer(QStringLiteral("LAIT"));
    // Choix reads the current row; the quantity keeps only the whole part of 12.75, and a missing
    // expiry gives an invalid date.
    const std::optional<Article_Choisi> lait = association.Choix();
    ASSERT_TRUE(lait.has_value());
    EXPECT_EQ(lait->article_id, 2);
    EXPECT_EQ(lait->quantite, 12) << "whole part";
    EXPECT_EQ(lait->prix_vente, 110);
    EXPECT_EQ(lait->code_article, code(2));
    EXPECT_FALSE(lait->peremption.isValid());
    association.Filtrer(QStringLiteral("RIEN"));
    EXPECT_FALSE(association.Choix().has_value());

    // A click on the title orders by it and keeps the current article.
    picker.Filtrer(QString());
    ASSERT_TRUE(picker.Article().localiser("Article_ID", 2));
    // Sorting by title gives the same order here, and the current article stays on article 2 after
    // the sort.
    picker.Trier_Par_Titre();
    EXPECT_EQ(ids(picker.Article()), "1,3,2");
    EXPECT_EQ(picker.Article().entier("Article_ID"), 2);
}
