// The sale as tickets and documents print it, and the filling of the .docx templates: real
// templates of the build filled and read back.
#include "../support/Documents_Lus.h"
#include "../support/Vente_Exemple.h"
#include "Fichier_Ini.h"
#include "Fichiers_Temp.h"
#include "Formats.h"
#include "Modele_Docx.h"
#include "Vente_Imprimable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// GoogleTest prints a failing QString through this, so a failure shows the text itself.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

TEST(Formater_Montant_Ticket, Cases) {
    struct Cas {
        int decimales;
        bool groupes;
        double valeur;
        char separateur;
        const char* attendu;
    };
    // These cases check grouping with spaces, halves rounded away from zero (1500.5 gives 1 501,
    // and -1500.5 gives -1 501), the caller's decimal mark, and no minus sign on a value that
    // rounds to zero. A value like 2.675 must still give 2,68.
    const Cas cas[] = {
        {2, true, 1234.5, ',', "1 234,50"},
        {2, true, 1234.5, '.', "1 234.50"},
        {2, false, 1234.5, ',', "1234,50"},
        {0, true, 1500.6, ',', "1 501"}, // received amounts print whole
        {0, true, 1500.5, ',', "1 501"}, // halves away from zero
        {0, true, -1500.5, ',', "-1 501"},
        {2, false, 0, ',', "0,00"},
        {0, true, 0, ',', "0"},
        {2, true, 1234567.891, ',', "1 234 567,89"},
        {2, false, 2.675, ',', "2,68"},
        {0, true, -1500, ',', "-1 500"}, // a change left on account keeps its sign
        {2, true, -0.004, ',', "0,00"},  // no sign on a value that rounds to zero
        {0, false, 999999, ',', "999999"},
    };
    // The value is streamed on failure to tell the cases apart.
    for (const Cas& c : cas)
        EXPECT_EQ(Formater_Montant_Ticket(c.decimales, c.groupes, c.valeur, QLatin1Char(c.separateur)),
                  QString::fromUtf8(c.attendu))
            << c.valeur;
}

// There are no trailing zeros and no decimal mark on a whole number.
TEST(Texte_Reel_Simple, PlainNumbers) {
    EXPECT_EQ(Texte_Reel_Simple(2, QLatin1Char(',')), QStringLiteral("2"));
    EXPECT_EQ(Texte_Reel_Simple(1.5, QLatin1Char(',')), QStringLiteral("1,5"));
    EXPECT_EQ(Texte_Reel_Simple(120.75, QLatin1Char('.')), QStringLiteral("120.75"));
    // Negative zero gives "0", not "-0".
    EXPECT_EQ(Texte_Reel_Simple(-0.0, QLatin1Char(',')), QStringLiteral("0"));
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet the text is "0.3".
    EXPECT_EQ(Texte_Reel_Simple(0.1 + 0.2, QLatin1Char('.')), QStringLiteral("0.3"));
}

// The cases show what counts as paid. When change was handed back, it is taken off what was
// received (2000 - 500 = 1500). When the change is negative, it stays on account and all that was
// received counts (1000 received with -500 gives 1000).
TEST(Vente_Imprimable, PaymentLeavesChangeOnAccountOut) {
    Vente_Imprimable v;
    v.lignes = {{2, QStringLiteral("LAIT"), {}, {}, 750, 1500, 0}};
    v.montant_recu = 2000;
    v.montant_rendu = 500; // handed back
    EXPECT_EQ(v.Versement(), 1500);
    v.montant_recu = 0;
    v.montant_rendu = -1500; // a named client takes it all on credit: nothing was paid
    EXPECT_EQ(v.Versement(), 0);
    v.montant_recu = 1000;
    v.montant_rendu = -500;
    EXPECT_EQ(v.Versement(), 1000);
}

namespace {
// The template's XML declaration. document() puts it in front of every body built by these tests.
const char* Entete = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
const char* Racine =
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
    R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
    R"(xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml" mc:Ignorable="w14">)";

// Wraps a body in the declaration and the root, so each test writes only the part it fills.
QByteArray document(const QString& corps) {
    return QByteArray(Entete) + Racine + "<w:body>" + corps.toUtf8() + "</w:body></w:document>";
}

// An empty bookmark: its start is followed at once by its end with the same id. The filled text is
// what comes after it. %1 appears twice, and one arg fills both places.
QString signet(int id, const char* nom) {
    return QStringLiteral(R"(<w:bookmarkStart w:id="%1" w:name="%2"/><w:bookmarkEnd w:id="%1"/>)")
        .arg(id)
        .arg(QLatin1String(nom));
}
} // namespace

TEST(Modele_Docx, TextsAfterBookmarksStayWellFormed) {
    const QString corps =
        QStringLiteral(
            R"(<w:p><w:pPr><w:rPr><w:b/></w:rPr></w:pPr><w:r><w:t xml:space="preserve">Client : </w:t></w:r>)") +
        signet(1, "CLIENT") + QStringLiteral("</w:p><w:p>") + signet(2, "ADRESSE") + QStringLiteral("</w:p>");
    const QString hostile = QStringLiteral("Ben & Fils <SARL> \"l'Épi\" \x01\xFFFE");
    const QByteArray rempli = Remplir_Document_Xml(
        document(corps),
        {{QStringLiteral("CLIENT"), {hostile}, false},
         {QStringLiteral("ADRESSE"), {QStringLiteral("12 rue des Oliviers\r\nBlida\tCentre")}, false},
         {QStringLiteral("ABSENT"), {QStringLiteral("nulle part")}, false}});
    // The filled XML is parsed back. bien_forme is false with erreur set when the output is not
    // well-formed XML.
    const Docx_Lu lu(rempli);
    ASSERT_TRUE(lu.bien_forme) << lu.erreur.toStdString();
    EXPECT_EQ(lu.apres_signet.value(QStringLiteral("CLIENT")),
              QStringLiteral("Ben & Fils <SARL> \"l'Épi\" "));
    // Line breaks become new lines of the document; a tab its tab.
    EXPECT_EQ(lu.apres_signet.value(QStringLiteral("ADRESSE")),
              QStringLiteral("12 rue des Oliviers\nBlidaCentre"));
    EXPECT_TRUE(rempli.contains("<w:tab/>"));
    // The inserted run carries the paragraph's formatting; the declared prefixes stay as they were.
    EXPECT_TRUE(
        rempli.contains(R"(<w:r><w:rPr><w:b/></w:rPr><w:t xml:space="preserve">Ben &amp; Fils &lt;SARL&gt;)"))
        << rempli.toStdString();
    EXPECT_TRUE(rempli.contains(R"(mc:Ignorable="w14")"));
    EXPECT_TRUE(rempli.contains(R"(xmlns:w14="http://schemas.microsoft.com/office/word/2010/wordml")"));
    EXPECT_FALSE(rempli.contains("nulle part"));
}

// The table row carries a w14:paraId and one bookmark in each of its three cells.
TEST(Modele_Docx, ListInATableRowGivesOneRowPerLine) {
    const QString rangee = QStringLiteral(R"(<w:tr w14:paraId="1A2B3C4D"><w:tc><w:p>)") +
                           signet(5, "SEQUENCE") + QStringLiteral("</w:p></w:tc><w:tc><w:p>") +
                           signet(6, "DESIGNATION") + QStringLiteral("</w:p></w:tc><w:tc><w:p>") +
                           signet(7, "TOTAL") + QStringLiteral("</w:p></w:tc></w:tr>");
    const QString corps =
        QStringLiteral("<w:tbl><w:tr><w:tc><w:p><w:r><w:t>N°</w:t></w:r></w:p></w:tc></w:tr>") + rangee +
        QStringLiteral("</w:tbl><w:p>") + signet(8, "QUANTITE") + QStringLiteral("</w:p>");
    const std::vector<Signet_Docx> signets{
        {QStringLiteral("SEQUENCE"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, true},
        {QStringLiteral("DESIGNATION"),
         {QStringLiteral("LAIT"), QStringLiteral("PAIN"), QStringLiteral("CAFÉ")},
         true},
        {QStringLiteral("TOTAL"), {QStringLiteral("90,00 DA")}, false},
        {QStringLiteral("QUANTITE"), {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("5")}, true},
    };
    const QByteArray rempli = Remplir_Document_Xml(document(corps), signets);
    const Docx_Lu lu(rempli);
    ASSERT_TRUE(lu.bien_forme) << lu.erreur.toStdString();
    const std::vector<QStringList> lignes = lu.rangees_apres(QStringLiteral("N°"));
    ASSERT_EQ(lignes.size(), 3u);
    EXPECT_EQ(lignes[0],
              (QStringList{QStringLiteral("1"), QStringLiteral("LAIT"), QStringLiteral("90,00 DA")}));
    EXPECT_EQ(lignes[1], (QStringList{QStringLiteral("2"), QStringLiteral("PAIN"), QString()}));
    EXPECT_EQ(lignes[2], (QStringList{QStringLiteral("3"), QStringLiteral("CAFÉ"), QString()}));
    // A bookmark and a paragraph id exist once in a document.
    EXPECT_EQ(rempli.count("w:name=\"SEQUENCE\""), 1);
    EXPECT_EQ(rempli.count("1A2B3C4D"), 1);
    // Outside a table, a list is written as lines.
    EXPECT_EQ(lu.apres_signet.value(QStringLiteral("QUANTITE")), QStringLiteral("2\n1\n5"));

    // A sale without lines keeps one empty row.
    const Docx_Lu vide(Remplir_Document_Xml(document(corps), {{QStringLiteral("SEQUENCE"), {}, true}}));
    // SEQUENCE gets an empty list, yet the row stays once instead of disappearing.
    EXPECT_EQ(vide.rangees_apres(QStringLiteral("N°")).size(), 1u);
}

// The body is cut before its end tags, and filling throws Erreur_Modele rather than writing a
// document.
TEST(Modele_Docx, DamagedXmlIsRefusedInFrench) {
    EXPECT_THROW(Remplir_Document_Xml("<w:document><w:body>", {}), Erreur_Modele);
}

namespace {
// Copies the two real templates from the build's ZV_STAGE folder into a temporary program folder.
// Each test can then produce, damage or remove them without touching the build's copies.
class Documents_Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        Definir_Dossier_Programme(dossier.path());
        for (const char* modele : {"Facture.docx", "Bon de livraison.docx"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZV_STAGE "/") + QLatin1String(modele),
                                    dossier.filePath(QLatin1String(modele))))
                << modele;
    }
    void TearDown() override { Definir_Dossier_Programme(QString()); }

    // Reads back only the word/document.xml part of a produced .docx.
    Docx_Lu lire(const QString& chemin) {
        return Docx_Lu(Lire_Partie_Docx(chemin, QStringLiteral("word/document.xml")));
    }

    QTemporaryDir dossier;
    // A fresh example sale for each test. The tests change its client and balances on their own
    // copy.
    Vente_Imprimable vente = Vente_Exemple();
};
} // namespace

TEST_F(Documents_Test, InvoiceOfAWalkInSale) {
    QString erreur;
    const std::optional<QString> chemin = Produire_Document_Vente(Document_Vente::Facture, vente, &erreur);
    ASSERT_TRUE(chemin) << erreur.toStdString();
    // The produced file lands in Temp under the program folder and is named after the document and
    // the sale's number.
    EXPECT_EQ(QFileInfo(*chemin).absolutePath(),
              QDir(dossier.filePath(QStringLiteral("Temp"))).absolutePath());
    EXPECT_EQ(QFileInfo(*chemin).fileName(), QStringLiteral("Facture 57.docx"));

    const Docx_Lu lu = lire(*chemin);
    ASSERT_TRUE(lu.bien_forme) << lu.erreur.toStdString();
    const std::vector<QStringList> lignes = lu.rangees_apres(QStringLiteral("N°"));
    ASSERT_GE(lignes.size(), 3u);
    // Amounts are written with the system's decimal mark, so the expectations are built with it as
    // well.
    const QString sep = Separateur_Decimal_Systeme();
    // The wording under the name: the variants of one article are told apart on paper too.
    EXPECT_EQ(lignes[0],
              (QStringList{QStringLiteral("1"), QStringLiteral("LAIT CANDIA\n1L"), QStringLiteral("2"),
                           QStringLiteral("120") + sep + QStringLiteral("0 DA"),
                           QStringLiteral("240") + sep + QStringLiteral("0 DA")}));
    EXPECT_EQ(lignes[1].value(0), QStringLiteral("2"));
    EXPECT_EQ(lignes[1].value(1), QStringLiteral("PAIN <COMPLET>"));
    EXPECT_EQ(lignes[2].value(0), QStringLiteral("3"));
    EXPECT_EQ(lignes[2].value(1), QStringLiteral("CAFÉ \"ARABICA\""));
    EXPECT_EQ(lignes[2].value(4), QStringLiteral("1 350") + sep + QStringLiteral("0 DA"));

    const auto apres = [&](const char* s) { return lu.apres_signet.value(QLatin1String(s)); };
    // The ampersand and the apostrophe of the shop's name come through unescaped.
    EXPECT_EQ(apres("RAISON_SOCIALE"), QStringLiteral("ÉPICERIE L'OLIVIER & FILS"));
    EXPECT_EQ(apres("NUMERO_BON"), QStringLiteral("57"));
    EXPECT_EQ(apres("CLIENT"), QStringLiteral("PASSAGER"));
    // What follows DATE is the rest of its paragraph, not only the inserted value.
    EXPECT_EQ(apres("DATE"), QStringLiteral("28/08/2025 à 10:15:30")); // the rest of its paragraph
    EXPECT_EQ(apres("HEURE1"), QStringLiteral("10:15:30"));
    EXPECT_EQ(apres("NOMBRE_PRODUITS"), QStringLiteral("3"));
    EXPECT_EQ(apres("TOTAL"), QStringLiteral("1 625") + sep + QStringLiteral("00 DA"));
    EXPECT_EQ(apres("REMISE"), QStringLiteral("5") + sep + QStringLiteral("00 DA"));
    EXPECT_EQ(apres("VERSEMENT"), QStringLiteral("1 625") + sep + QStringLiteral("00 DA"));
    EXPECT_EQ(apres("CAISSIER"), QStringLiteral("Amina Bensalem"));
    // No client was ever chosen: no balance rows at all, rather than captions without amounts.
    EXPECT_FALSE(lu.apres_signet.contains(QStringLiteral("ANCIEN_SOLDE")));
    EXPECT_FALSE(lu.apres_signet.contains(QStringLiteral("NOUVEAU_SOLDE")));
    // The check covers every cell of every table, so no "solde" caption is left behind either.
    for (const QStringList& r : lu.rangees)
        for (const QString& c : r)
            EXPECT_FALSE(c.contains(QStringLiteral("solde"), Qt::CaseInsensitive)) << c.toStdString();
}

TEST_F(Documents_Test, NamedClientBalancesAndTheDeliveryNote) {
    vente.client = QStringLiteral("Rachid \"Le Grand\" & <Cie>");
    vente.ancien_solde = 0;
    vente.nouveau_solde = 1625;
    QString erreur;
    const std::optional<QString> facture = Produire_Document_Vente(Document_Vente::Facture, vente, &erreur);
    ASSERT_TRUE(facture) << erreur.toStdString();
    const Docx_Lu lu = lire(*facture);
    ASSERT_TRUE(lu.bien_forme);
    const QString sep = Separateur_Decimal_Systeme();
    EXPECT_EQ(lu.apres_signet.value(QStringLiteral("CLIENT")), vente.client);
    EXPECT_EQ(lu.apres_signet.value(QStringLiteral("ANCIEN_SOLDE")),
              QStringLiteral("0") + sep + QStringLiteral("00 DA"));
    EXPECT_EQ(lu.apres_signet.value(QStringLiteral("NOUVEAU_SOLDE")),
              QStringLiteral("1 625") + sep + QStringLiteral("00 DA"));
    // Collects the first cell of every row, where the captions of the balance rows are.
    QStringList legendes;
    for (const QStringList& r : lu.rangees)
        legendes << r.value(0);
    EXPECT_TRUE(legendes.contains(QStringLiteral("Ancien solde")));
    EXPECT_TRUE(legendes.contains(QStringLiteral("Nouveau solde")));

    // The delivery note's template has no balances: it is filled for the bookmarks it has.
    const std::optional<QString> bon = Produire_Document_Vente(Document_Vente::Bon_Livraison, vente, &erreur);
    ASSERT_TRUE(bon) << erreur.toStdString();
    // The file name follows the template's own name, spaces included.
    EXPECT_EQ(QFileInfo(*bon).fileName(), QStringLiteral("Bon de livraison 57.docx"));
    const Docx_Lu bl = lire(*bon);
    ASSERT_TRUE(bl.bien_forme);
    EXPECT_EQ(bl.apres_signet.value(QStringLiteral("CLIENT")), vente.client);
    EXPECT_FALSE(bl.apres_signet.contains(QStringLiteral("NOUVEAU_SOLDE")));
    EXPECT_EQ(bl.rangees_apres(QStringLiteral("N°")).at(2).value(0), QStringLiteral("3"));
}

TEST_F(Documents_Test, TwoDocumentsOfASaleInTheSameSecondGetTwoFiles) {
    QString erreur;
    const std::optional<QString> premier = Produire_Document_Vente(Document_Vente::Facture, vente, &erreur);
    vente.client = QStringLiteral("DEUXIÈME");
    const std::optional<QString> second = Produire_Document_Vente(Document_Vente::Facture, vente, &erreur);
    ASSERT_TRUE(premier && second) << erreur.toStdString();
    EXPECT_NE(*premier, *second);
    EXPECT_EQ(QFileInfo(*second).fileName(), QStringLiteral("Facture 57 (2).docx"));
    EXPECT_EQ(lire(*premier).apres_signet.value(QStringLiteral("CLIENT")), QStringLiteral("PASSAGER"));
    EXPECT_EQ(lire(*second).apres_signet.value(QStringLiteral("CLIENT")), QStringLiteral("DEUXIÈME"));
}

TEST_F(Documents_Test, MissingTemplateOrTempFolderIsToldInFrench) {
    ASSERT_TRUE(QFile::remove(dossier.filePath(QStringLiteral("Facture.docx"))));
    QString erreur;
    EXPECT_FALSE(Produire_Document_Vente(Document_Vente::Facture, vente, &erreur));
    EXPECT_TRUE(erreur.contains(QStringLiteral("Le modèle « Facture.docx » est introuvable")))
        << erreur.toStdString();
    // Passes when Temp is absent or empty, so a missing template leaves no file behind.
    EXPECT_FALSE(QDir(dossier.filePath(QStringLiteral("Temp"))).exists() &&
                 !QDir(dossier.filePath(QStringLiteral("Temp"))).isEmpty());

    // A Temp that cannot be a folder (a file of that name is in the way).
    QFile bouchon(dossier.filePath(QStringLiteral("Temp")));
    // A plain file named Temp takes the folder's place, so no document can be written there.
    ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();
    erreur.clear();
    EXPECT_FALSE(Produire_Document_Vente(Document_Vente::Bon_Livraison, vente, &erreur));
    EXPECT_TRUE(erreur.contains(QStringLiteral("Le dossier Temp est introuvable"))) << erreur.toStdString();

    // A damaged template: nothing is left behind in Temp.
    ASSERT_TRUE(QFile::remove(bouchon.fileName()));
    QFile abime(dossier.filePath(QStringLiteral("Facture.docx")));
    ASSERT_TRUE(abime.open(QIODevice::WriteOnly));
    abime.write("ceci n'est pas un document");
    abime.close();
    erreur.clear();
    EXPECT_FALSE(Produire_Document_Vente(Document_Vente::Facture, vente, &erreur));
    EXPECT_TRUE(erreur.contains(QStringLiteral("n'est pas un document lisible"))) << erreur.toStdString();
    // Even a damaged template leaves nothing in Temp.
    EXPECT_TRUE(QDir(dossier.filePath(QStringLiteral("Temp"))).isEmpty());
}

// Runs without the fixture, so it forces and resets the program folder itself.
TEST(Fichiers_Temp, ReservedNamesNeverReplaceAFile) {
    QTemporaryDir dossier;
    Definir_Dossier_Programme(dossier.path());
    const auto a = Reserver_Fichier_Temp(QStringLiteral("Ticket 21/05"), QStringLiteral("pdf"));
    const auto b = Reserver_Fichier_Temp(QStringLiteral("Ticket 21/05"), QStringLiteral("pdf"));
    ASSERT_TRUE(a && b);
    // The slash cannot be part of a file name; it becomes an underscore.
    EXPECT_EQ(QFileInfo(*a).fileName(), QStringLiteral("Ticket 21_05.pdf"));
    // The first reservation already counts, so asking again for the same name gets " (2)".
    EXPECT_EQ(QFileInfo(*b).fileName(), QStringLiteral("Ticket 21_05 (2).pdf"));
    // Reset because a plain TEST has no TearDown to do it.
    Definir_Dossier_Programme(QString());
}
