// The demo shop of data/demo, loaded into an empty database the way the README's command does.
#include "Boutique_Demo.h"
#include "Fiche_Article.h"
#include "Serveur_Test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Loads the demo shop's files into an empty database and checks what the load reports against what
// the tables hold. A second load over the filled database must be refused without adding rows. A
// copy of the files with one bad article line must also be refused, and must leave the tables
// empty. The loader's report (articles, packets, clients, suppliers, barcodes) is the reference
// that each count query is compared with.
const QString Demo = QStringLiteral(ZV_SOURCES_TESTS "/../data/demo");
}

TEST(Boutique_Demo, LoadsOnceIntoAnEmptyDatabase) {
    Base_Test base(true);
    const Bilan_Demo b = Charger_Boutique_Demo(Demo);
    EXPECT_GE(b.articles, 280);
    EXPECT_GE(b.paquets, 30);
    EXPECT_GE(b.clients, 3);
    EXPECT_GE(b.fournisseurs, 3);
    // Packets are rows of Article_Table too, so the table holds exactly the reported articles plus
    // the reported packets.
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Article_Table"), b.articles + b.paquets);
    // Every packet has a parent, a unit count of 6 or 12, and a wording with " de " in it, and no
    // other row matches all three.
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Article_Table WHERE Article_Parent_ID<>0 AND "
                          "Packet_Quantite_Unitaire IN (6, 12) AND Intitule LIKE '% de %'"),
              b.paquets);
    EXPECT_GT(b.codes_barres, b.articles + b.paquets) << "some articles have more than one barcode";
    EXPECT_GT(base.entier("SELECT COUNT(*) FROM Article_Table WHERE Peremption_Date IS NOT NULL"), 20);
    EXPECT_EQ(
        base.entier("SELECT COUNT(*) FROM Article_Table WHERE Code_Article IS NULL OR Fournisseur IS NULL"),
        0);
    EXPECT_EQ(base.valeur("SELECT Raison_Sociale FROM informations_personnelles_table"),
              "SUPERETTE EL BARAKA");
    EXPECT_EQ(base.valeur("SELECT COUNT(*) FROM Client_Table WHERE Code_Client LIKE '22%'"),
              QString::number(b.clients));
    // A packet's own barcode finds the packet.
    const QString code =
        base.valeur("SELECT Code_Externe FROM Article_Table WHERE Article_Parent_ID<>0 LIMIT 1");
    ASSERT_TRUE(Chercher_Article_Par_Code(code).has_value());
    EXPECT_NE(Chercher_Article_Par_Code(code)->parent_id, 0);

    // The database now holds articles, so a second call must throw before writing anything; the
    // counts after the catch show that nothing was added.
    try {
        Charger_Boutique_Demo(Demo);
        FAIL() << "loaded twice";
    } catch (const Erreur_Demo& e) {
        EXPECT_TRUE(e.message().contains("contient déjà des articles")) << e.what();
    }
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Article_Table"), b.articles + b.paquets);
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Client_Table"), b.clients);
}

TEST(Boutique_Demo, AWrongFileIsNamedAndNothingIsWritten) {
    Base_Test base(true);
    QTemporaryDir dossier;
    // The files are copied to a temporary folder so the line appended below never touches the demo
    // data itself.
    for (const QString& f : QDir(Demo).entryList(QDir::Files))
        QFile::copy(Demo + QLatin1Char('/') + f, dossier.filePath(f));
    QFile articles(dossier.filePath("articles.csv"));
    ASSERT_TRUE(articles.open(QIODevice::Append));
    articles.write("6130000000010;BISCUIT;BIMO;PAQUET;;10;12;1;0;;EURL DJURDJURA IMPORT;\n");
    articles.close();
    try {
        Charger_Boutique_Demo(dossier.path());
        FAIL() << "a wrong check digit was accepted";
    } catch (const Erreur_Demo& e) {
        EXPECT_TRUE(e.message().startsWith("articles.csv, ligne")) << e.what();
        EXPECT_TRUE(e.message().contains("6130000000010")) << e.what();
    }
    // The bad line sits at the end of articles.csv, yet no supplier or article is left behind, so
    // the load is all or nothing.
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Article_Table"), 0);
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Fournisseur_Table"), 0);
}
