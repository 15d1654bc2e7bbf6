// Printing: the till ticket and the labels printed to real PDF files and read back (text,
// pages, the decoded barcode), the sale documents opened, the printer settings dialog and
// its menu entries.
#include "../support/Documents_Lus.h"
#include "../support/Vente_Exemple.h"
#include "Aide_Gui.h"
#include "Codes_Internes.h"
#include "Documents_Vente.h"
#include "Etiquettes_Article.h"
#include "Fichier_Ini.h"
#include "Formats.h"
#include "Impression.h"
#include "Impression_Ticket.h"
#include "Imprimante_Configuration_Form.h"
#include "Main_Form.h"
#include "Modules.h"
#include "Nbr_Cod_Bar_Imp_Form.h"
#include "Session.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

// googletest looks for a PrintTo overload when it must show a value in a failure message. With
// this one, a failed comparison of two QString values shows their UTF-8 text between quotes
// instead of an opaque dump of the object.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
// Each test gets a fresh temporary program folder, all three printer kinds pointed at the PDF
// printer, the sample sale and one article. TearDown puts back the program-wide settings that
// SetUp and the tests change.
class Impression_Test : public ::testing::Test {
protected:
    // The program folder is set before anything is printed, so every file the code under test
    // writes, including the Temp/ PDFs that temp() names, stays inside the temporary directory.
    void SetUp() override {
        // An ASSERT in SetUp ends the test before its body runs. No test can then write into a
        // folder that failed to be created.
        ASSERT_TRUE(dossier.isValid());
        Definir_Dossier_Programme(dossier.path());
        // Never paper: every job of these tests goes to a PDF, whatever this machine has.
        for (Genre_Imprimante g :
             {Genre_Imprimante::Ticket, Genre_Imprimante::A4, Genre_Imprimante::Code_Barre})
            Ecrire_Nom_Imprimante(g, Imprimante_PDF);

        // An accented shop name checks that non-ASCII text survives being written to the PDF and
        // extracted back.
        vente.magasin.raison_sociale = QStringLiteral("ÉPICERIE DU PARC");

        // A valid 13-digit code whose check digit is 3 (the invalid-code test changes only that
        // digit to 2). It also names the labels file, "Etiquettes 2000012000003.pdf".
        article.code_article = QStringLiteral("2000012000003");
        article.designation = QStringLiteral("HUILE");
        article.marque = QStringLiteral("ELIO");
        article.intitule = QStringLiteral("TOURNESOL");
        article.contenance = QStringLiteral("5L");
        // The purchase price shows on a label only when asked for, written "180,5" with the system
        // separator. The sale price 250 is printed as "250,0 DA".
        article.prix_achat = 180.5;
        article.prix_vente = 250;
    }
    // The opener hook is cleared because a test installs a lambda that captures a local list by
    // reference. Leaving it in place would let later code call into a destroyed frame. The program
    // folder is cleared because the QTemporaryDir is deleted with the fixture.
    void TearDown() override {
        Definir_Dossier_Programme(QString());
        Definir_Ouverture_Documents({});
    }

    // Expected path of a generated file: the code under test writes its PDFs and documents into
    // the Temp subfolder of the program folder.
    QString temp(const QString& fichier) const { return dossier.filePath(QStringLiteral("Temp/") + fichier); }
    // Amounts as the system writes them (the tests run under any locale).
    static QString montant(const char* texte) {
        // Every comma is replaced, so only amounts should go through here. Under a locale whose
        // separator is '.', "1 625,00 DA" becomes "1 625.00 DA".
        return QString::fromUtf8(texte).replace(QLatin1Char(','), Separateur_Decimal_Systeme());
    }

    // Removed with everything in it when the fixture is destroyed, so each test starts from an
    // empty program folder.
    QTemporaryDir dossier;
    // Records what the code under test tells the user instead of showing a box: plain messages
    // land in dits and errors in erreurs, and the tests read both.
    Interlocuteur_Script script;
    // The sample sale whose figures the ticket test expects: ticket 2100057000004, a total of 1
    // 625, 2 000 paid and 375 given back (2 000 − 1 625).
    Vente_Imprimable vente = Vente_Exemple();
    Article_Etiquette article;
};
} // namespace

// Index_Imprimante returns the position of the last equal name, so "Zebra" at 0 and 2 gives 2. The
// match is case-sensitive. An empty name or an empty list gives -1.
TEST(Imprimantes, TheLastPrinterOfAnEqualNameWins) {
    const QStringList liste{QStringLiteral("Zebra"), QStringLiteral("EPSON TM-T20"), QStringLiteral("Zebra")};
    EXPECT_EQ(Index_Imprimante(liste, QStringLiteral("Zebra")), 2);
    EXPECT_EQ(Index_Imprimante(liste, QStringLiteral("EPSON TM-T20")), 1);
    EXPECT_EQ(Index_Imprimante(liste, QStringLiteral("zebra")), -1);
    EXPECT_EQ(Index_Imprimante(liste, QString()), -1);
    EXPECT_EQ(Index_Imprimante({}, QStringLiteral("Zebra")), -1);
}

TEST_F(Impression_Test, TicketReadsBackWithShopCodeLinesAndTotals) {
    // The PDF is named after the ticket number. The user is told its path exactly once, written
    // with the platform's native separators.
    const Issue_Impression issue = Imprimer_Tiket_Vente(vente, script);
    ASSERT_TRUE(issue.reussie) << script.erreurs.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(issue.fichier_pdf, temp(QStringLiteral("Ticket 2100057000004.pdf")));
    ASSERT_EQ(script.dits.size(), 1);
    EXPECT_TRUE(script.dits.first().contains(QDir::toNativeSeparators(issue.fichier_pdf)));

    // Only containment is checked, so the layout and order of the rows may change freely. Amounts
    // with decimals go through montant; "2 000 DA" and "375 DA" carry none and are compared as
    // they are.
    const QString texte = Texte_PDF(issue.fichier_pdf);
    // The '<' and '"' in the names check that designations are printed literally, not taken as
    // markup.
    for (const QString& attendu : {
             QStringLiteral("Magasin: ÉPICERIE DU PARC"),
             QStringLiteral("Date et heure: 28/08/2025 à 10:15:30"),
             QStringLiteral("Ticket N°: 2100057000004"),
             QStringLiteral("Client: PASSAGER"),
             QStringLiteral("Caissier: Amina Bensalem"),
             QStringLiteral("Désignation"),
             QStringLiteral("LAIT CANDIA"),
             montant("120,00"),
             montant("240,00"),
             QStringLiteral("PAIN <COMPLET>"),
             QStringLiteral("CAFÉ \"ARABICA\""),
             montant("1350,00"),
             QStringLiteral("Total:"),
             montant("1 625,00 DA"),
             QStringLiteral("Versé:"),
             QStringLiteral("2 000 DA"),
             QStringLiteral("Rendu:"),
             QStringLiteral("375 DA"),
             QStringLiteral("dépasser les 48H muni du ticket de caisse."),
             QStringLiteral("Merci pour votre visite."),
         })
        EXPECT_TRUE(texte.contains(attendu)) << attendu.toStdString() << "\n" << texte.toStdString();
    // The whole sample sale fits on one roll page.
    EXPECT_EQ(Pages_PDF(issue.fichier_pdf), 1);

    // A second ticket of the same sale never replaces the first.
    EXPECT_EQ(Imprimer_Tiket_Vente(vente, script).fichier_pdf,
              temp(QStringLiteral("Ticket 2100057000004 (2).pdf")));
}

// Nothing paid gives a change of 0 − 1 625 = −1 625. It must print with its minus sign and the
// thousands blank: "-1 625 DA".
TEST_F(Impression_Test, TicketOfANamedClientPrintsANegativeChangeWithItsSign) {
    vente.client = QStringLiteral("RACHID");
    vente.montant_recu = 0;
    vente.montant_rendu = -1625;
    const QString texte = Texte_PDF(Imprimer_Tiket_Vente(vente, script).fichier_pdf);
    EXPECT_TRUE(texte.contains(QStringLiteral("Client: RACHID")));
    EXPECT_TRUE(texte.contains(QStringLiteral("-1 625 DA"))) << texte.toStdString();
}

TEST_F(Impression_Test, LongShopAndClientNamesStayWholeOnTheRoll) {
    vente.magasin.raison_sociale =
        QStringLiteral("SUPÉRETTE EL BARAKA DU CENTRE-VILLE ET DE LA GARE ROUTIÈRE");
    vente.client = QStringLiteral("SOCIÉTÉ DE DISTRIBUTION ALIMENTAIRE DES HAUTS PLATEAUX ET DU SUD");
    // simplified() turns line breaks into single blanks. A name wrapped between words therefore
    // reads back whole; a name cut inside a word or dropped would not match.
    const QString texte = Texte_PDF(Imprimer_Tiket_Vente(vente, script).fichier_pdf).simplified();
    EXPECT_TRUE(texte.contains(QStringLiteral("Magasin: ") + vente.magasin.raison_sociale))
        << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Client: ") + vente.client)) << texte.toStdString();
}

// With every price at zero, the header and the lines still print, but the totals block and the
// closing thanks are left out.
TEST_F(Impression_Test, TicketWithoutTotalOrWithoutLines) {
    for (Ligne_Imprimable& l : vente.lignes) {
        l.pu = 0;
        l.montant = 0;
    }
    const QString texte = Texte_PDF(Imprimer_Tiket_Vente(vente, script).fichier_pdf);
    EXPECT_TRUE(texte.contains(QStringLiteral("Ticket N°: 2100057000004")));
    EXPECT_TRUE(texte.contains(QStringLiteral("CAFÉ \"ARABICA\"")));
    EXPECT_FALSE(texte.contains(QStringLiteral("Total:")));
    EXPECT_FALSE(texte.contains(QStringLiteral("Versé:")));
    EXPECT_FALSE(texte.contains(QStringLiteral("Merci pour votre visite.")));

    // Without lines nothing is printed: the call fails with no file, no message and no error. dits
    // is emptied first, so the earlier ticket's message is not counted.
    vente.lignes.clear();
    script.dits.clear();
    const Issue_Impression rien = Imprimer_Tiket_Vente(vente, script);
    EXPECT_FALSE(rien.reussie);
    EXPECT_TRUE(rien.fichier_pdf.isEmpty());
    EXPECT_TRUE(script.dits.isEmpty());
    EXPECT_TRUE(script.erreurs.isEmpty());
    // The first ticket of this test took the plain name, so any second file would have been given
    // the " (2)" suffix. Its absence shows that no file was made.
    EXPECT_FALSE(QFileInfo::exists(temp(QStringLiteral("Ticket 2100057000004 (2).pdf"))));
}

// A long name goes on over the next rows, cut between words, and the wording follows it: the
// variants of one article are told apart on the ticket.
TEST_F(Impression_Test, LongDesignationAndItsWordingAreWrappedWhole) {
    // Both texts are far wider than the roll, so each must spread over several rows.
    vente.lignes[0].designation =
        QStringLiteral("BISCUITS FOURRÉS CHOCOLAT NOISETTE GRAND FORMAT FAMILIAL ÉCONOMIQUE");
    vente.lignes[0].intitule = QStringLiteral("BOITE METAL 1,2 KG EDITION LIMITEE FETES DE FIN D'ANNEE");
    const QString texte = Texte_PDF(Imprimer_Tiket_Vente(vente, script).fichier_pdf);
    const QStringList lignes = texte.split(QLatin1Char('\n'));
    // Rows joined by blanks: a word cut over two rows would not be found whole.
    const QString mots = lignes.join(QLatin1Char(' ')).simplified();
    for (const QString& attendu : {vente.lignes[0].designation, vente.lignes[0].intitule,
                                   QStringLiteral("PAIN <COMPLET>"), QStringLiteral("CAFÉ \"ARABICA\"")})
        for (const QString& mot : attendu.split(QLatin1Char(' ')))
            EXPECT_TRUE(mots.contains(mot)) << mot.toStdString() << "\n" << texte.toStdString();
    // The price row: the name's beginning, the price and the amount side by side.
    const auto prix = std::find_if(lignes.begin(), lignes.end(),
                                   [&](const QString& l) { return l.contains(montant("240,00")); });
    ASSERT_NE(prix, lignes.end()) << texte.toStdString();
    EXPECT_TRUE(prix->contains(QStringLiteral("BISCUITS"))) << prix->toStdString();
    EXPECT_TRUE(prix->contains(montant("120,00"))) << prix->toStdString();
}

// The arguments are the article, the number of labels, whether to show the purchase price, the
// shop name and the script. Code_Barre_Decode renders the PDF in the given folder and returns what
// the barcode decodes to.
TEST_F(Impression_Test, LabelScansBackAsTheArticleCode) {
    const Issue_Impression issue =
        Imrimer_Ticket(article, 1, false, QStringLiteral("ÉPICERIE DU PARC"), script);
    ASSERT_TRUE(issue.reussie) << script.erreurs.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(issue.fichier_pdf, temp(QStringLiteral("Etiquettes 2000012000003.pdf")));
    EXPECT_EQ(Pages_PDF(issue.fichier_pdf), 1);
    EXPECT_EQ(Code_Barre_Decode(issue.fichier_pdf, dossier.path()), QStringLiteral("2000012000003"));

    // The shop name follows an upper-case "MAGASIN:". The description joins its four parts with
    // blanks. The purchase price must not appear because it was not asked for.
    const QString texte = Texte_PDF(issue.fichier_pdf);
    EXPECT_TRUE(texte.contains(QStringLiteral("MAGASIN: ÉPICERIE DU PARC"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("HUILE ELIO TOURNESOL 5L")));
    EXPECT_TRUE(texte.contains(montant("250,0 DA")));
    EXPECT_FALSE(texte.contains(montant("180,5")));
}

// A long description shrinks, then goes on two rows: every word of it is on the label, and
// the symbol under it still scans.
TEST_F(Impression_Test, LabelPrintsTheWholeDescription) {
    struct Cas {
        const char* designation;
        const char* marque;
        const char* intitule;
        const char* contenance;
    } const cas[] = {
        {"BOISSON GAZEUSE", "HAMOUD BOUALEM", "SELECTO BOUTEILLE", "2L"},            // 40 characters
        {"EAU MINERALE NATURELLE", "IFRI", "BOUTEILLE PLASTIQUE PACK DE 6", "1,5L"}, // 60
        {"BISCUITS FOURRES CHOCOLAT NOISETTE", "BIMO", "BOITE FAMILIALE EDITION", "1200G"},
        {"X", "", "", "0"},
        // 118 characters: its contents, at the very end, were lost at the label's edge.
        {"BISCUITS FOURRES CHOCOLAT NOISETTE ET CARAMEL BEURRE SALE", "BIMO",
         "BOITE FAMILIALE EDITION LIMITEE FETES DE FIN D'ANNEE", "100G"},
    };
    // Every case must still decode to the same code and hold the full description. Both sides are
    // simplified, so the blanks left by empty parts (the "X" case) and the row breaks do not
    // matter.
    for (const Cas& c : cas) {
        article.designation = QString::fromUtf8(c.designation);
        article.marque = QString::fromUtf8(c.marque);
        article.intitule = QString::fromUtf8(c.intitule);
        article.contenance = QString::fromUtf8(c.contenance);
        const Issue_Impression issue =
            Imrimer_Ticket(article, 1, false, QStringLiteral("ÉPICERIE DU PARC"), script);
        ASSERT_TRUE(issue.reussie) << script.erreurs.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Code_Barre_Decode(issue.fichier_pdf, dossier.path()), QStringLiteral("2000012000003"))
            << c.designation;
        const QString texte =
            Texte_PDF(issue.fichier_pdf).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
        EXPECT_TRUE(texte.contains(Description_Etiquette(article).simplified()))
            << Description_Etiquette(article).toStdString() << " / " << texte.toStdString();
        EXPECT_TRUE(texte.contains(montant("250,0 DA"))) << texte.toStdString();
    }
}

TEST_F(Impression_Test, LabelCountsAndThePurchasePrice) {
    // Three labels make three pages.
    const QString trois =
        Imrimer_Ticket(article, 3, false, QStringLiteral("ÉPICERIE DU PARC"), script).fichier_pdf;
    EXPECT_EQ(Pages_PDF(trois), 3);
    // Every label of a job alike, the first one too.
    QFile premiere(Image_Page(trois, 1, dossier.path())), troisieme(Image_Page(trois, 3, dossier.path()));
    ASSERT_TRUE(premiere.open(QIODevice::ReadOnly) && troisieme.open(QIODevice::ReadOnly));
    EXPECT_EQ(premiere.readAll(), troisieme.readAll());
    // A count of zero or below still prints one label.
    EXPECT_EQ(Pages_PDF(Imrimer_Ticket(article, 0, false, QString(), script).fichier_pdf), 1);
    EXPECT_EQ(Pages_PDF(Imrimer_Ticket(article, -4, false, QString(), script).fichier_pdf), 1);

    // With the purchase price asked for and no shop name, the code row reads the code, a blank and
    // the price, and the barcode must still scan.
    const QString pdf = Imrimer_Ticket(article, 1, true, QString(), script).fichier_pdf;
    EXPECT_TRUE(Texte_PDF(pdf).contains(QStringLiteral("2000012000003 ") + montant("180,5")));
    EXPECT_EQ(Code_Barre_Decode(pdf, dossier.path()), QStringLiteral("2000012000003"));
}

// Description_Etiquette joins designation, brand, wording and contents with blanks. Contents of
// "0" are dropped together with their blank, but empty contents leave the trailing blank.
// Ligne_Code_Etiquette always ends the code with a blank and adds the purchase price only when
// asked: a price of 25 gives "2000012000003 25", with no decimals.
TEST(Etiquettes, DescriptionAndCodeLine) {
    Article_Etiquette a;
    a.code_article = QStringLiteral("2000012000003");
    a.designation = QStringLiteral("EAU");
    a.marque = QStringLiteral("IFRI");
    a.intitule = QStringLiteral("MINÉRALE");
    a.contenance = QStringLiteral("0");
    a.prix_achat = 25;
    EXPECT_EQ(Description_Etiquette(a), QStringLiteral("EAU IFRI MINÉRALE"));
    a.contenance = QString(); // an empty one leaves its blank
    EXPECT_EQ(Description_Etiquette(a), QStringLiteral("EAU IFRI MINÉRALE "));
    a.contenance = QStringLiteral("1,5L");
    EXPECT_EQ(Description_Etiquette(a), QStringLiteral("EAU IFRI MINÉRALE 1,5L"));
    EXPECT_EQ(Ligne_Code_Etiquette(a, false), QStringLiteral("2000012000003 "));
    EXPECT_EQ(Ligne_Code_Etiquette(a, true), QStringLiteral("2000012000003 25"));
}

TEST_F(Impression_Test, AnInvalidCodeStopsTheLabelsAndLeavesNoFile) {
    // The check fails before any page is made. There is one error, naming the code and, in French,
    // the digit expected, and the Temp folder is left empty.
    article.code_article = QStringLiteral("2000012000002"); // wrong check digit
    const Issue_Impression issue = Imrimer_Ticket(article, 2, false, QString(), script);
    EXPECT_FALSE(issue.reussie);
    ASSERT_EQ(script.erreurs.size(), 1);
    EXPECT_TRUE(script.erreurs.first().contains(QStringLiteral("2000012000002")));
    EXPECT_TRUE(script.erreurs.first().contains(QStringLiteral("devrait être 3"))) << "in French, the right digit";
    EXPECT_TRUE(QDir(dossier.filePath(QStringLiteral("Temp"))).isEmpty());

    // An article past id 99 999 has a code that prints and scans.
    article.code_article = Generer_Code_Article(QStringLiteral("123456"));
    const Issue_Impression grand = Imrimer_Ticket(article, 1, false, QString(), script);
    ASSERT_TRUE(grand.reussie) << script.erreurs.join(u'|').toStdString();
    EXPECT_EQ(Code_Barre_Decode(grand.fichier_pdf, dossier.path()), article.code_article);
}

TEST_F(Impression_Test, CodeBarreButtonAsksTheCountThenPrints) {
    // The labels take the shop name from the current session's user. It is reset at the end so
    // later tests do not see it.
    Session_Courante().utilisateur.raison_sociale = QStringLiteral("ÉPICERIE DU PARC");
    Article_Etiquette sans_code = article;
    sans_code.code_article.clear();
    // An empty code is refused before any dialog opens, with a message told to the user rather
    // than an error.
    EXPECT_FALSE(Imprimer_CodBar(sans_code, script).reussie);
    EXPECT_EQ(script.dits, QStringList{QStringLiteral("Le code article est vide!")});

    // The handler runs on the modal dialog that the next call opens.
    Repondre_Modal([](QWidget* w) {
        auto* f = qobject_cast<Nbr_Cod_Bar_Imp_Form*>(w);
        ASSERT_TRUE(f);
        // Each request starts from one label without the price, its count ready to overtype.
        EXPECT_EQ(f->Nombre_Edit()->value(), 1);
        // The focus may sit on the spin box's inner line edit, so its parent is accepted too.
        EXPECT_TRUE(f->focusWidget() == f->Nombre_Edit() || f->focusWidget()->parent() == f->Nombre_Edit())
            << f->focusWidget()->metaObject()->className();
        EXPECT_FALSE(f->Prix_Achat_Check()->isChecked());
        // The typed "2" replaces the selected "1", giving the two pages checked below. Had the
        // text not been selected, the box would read 12 or 21.
        QTest::keyClicks(f->Nombre_Edit(), QStringLiteral("2"));
        f->Prix_Achat_Check()->setChecked(true);
        QTest::keyClick(f->Nombre_Edit(), Qt::Key_Return);
    });
    const Issue_Impression issue = Imprimer_CodBar(article, script);
    ASSERT_TRUE(issue.reussie) << script.erreurs.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Pages_PDF(issue.fichier_pdf), 2);
    const QString texte = Texte_PDF(issue.fichier_pdf);
    EXPECT_TRUE(texte.contains(QStringLiteral("MAGASIN: ÉPICERIE DU PARC")));
    EXPECT_TRUE(texte.contains(QStringLiteral("2000012000003 ") + montant("180,5")));

    // The price box starts unchecked again even though the previous request checked it. Escape
    // cancels, and the whole call then fails.
    Repondre_Modal([](QWidget* w) {
        auto* f = qobject_cast<Nbr_Cod_Bar_Imp_Form*>(w);
        ASSERT_TRUE(f);
        EXPECT_FALSE(f->Prix_Achat_Check()->isChecked());
        QTest::keyClick(f->Nombre_Edit(), Qt::Key_Escape);
    });
    EXPECT_FALSE(Imprimer_CodBar(article, script).reussie);
    Session_Courante().utilisateur = {};
}

TEST_F(Impression_Test, SaleDocumentsAreSavedThenOpened) {
    // Templates come from the staging folder into the program folder, where the document code
    // expects them.
    for (const char* modele : {"Facture.docx", "Bon de livraison.docx"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZV_STAGE "/") + QLatin1String(modele),
                                dossier.filePath(QLatin1String(modele))));
    QStringList ouverts;
    // The opener is replaced so that no real application starts. It records each path and reports
    // success; the paths must come back in call order, with no message to the user.
    Definir_Ouverture_Documents([&](const QString& chemin) {
        ouverts << chemin;
        return true;
    });
    const std::optional<QString> bon = Imprimer_Bon_Livraison(vente, script);
    const std::optional<QString> facture = Imprimer_Facture(vente, script);
    ASSERT_TRUE(bon && facture);
    EXPECT_EQ(ouverts, (QStringList{*bon, *facture}));
    EXPECT_EQ(*facture, temp(QStringLiteral("Facture 57.docx")));
    EXPECT_TRUE(script.dits.isEmpty());

    // No application for .docx: the user is told where the document is.
    Definir_Ouverture_Documents([](const QString&) { return false; });
    const std::optional<QString> encore = Imprimer_Facture(vente, script);
    ASSERT_TRUE(encore);
    ASSERT_EQ(script.dits.size(), 1);
    EXPECT_TRUE(script.dits.first().contains(QDir::toNativeSeparators(*encore)));

    // Without its template, a clear message and nothing opened.
    ASSERT_TRUE(QFile::remove(dossier.filePath(QStringLiteral("Facture.docx"))));
    ouverts.clear();
    EXPECT_FALSE(Imprimer_Facture(vente, script));
    ASSERT_EQ(script.erreurs.size(), 1);
    EXPECT_TRUE(script.erreurs.first().contains(QStringLiteral("La vente est enregistrée")));
    EXPECT_TRUE(ouverts.isEmpty());
}

// With no application for its kind, the desktop's opener starts and fails in silence: the
// desktop is asked first, and the user told where the document is. The document opens for
// the shop's other accounts too.
TEST_F(Impression_Test, ADocumentNoApplicationTakesIsToldWithItsPath) {
    for (const char* modele : {"Facture.docx"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZV_STAGE "/") + QLatin1String(modele),
                                dossier.filePath(QLatin1String(modele))));
    // A desktop that knows no application for any file, and an opener that must not run.
    QTemporaryDir outils;
    // The fake xdg-mime exits 0 and prints nothing, so no application is known for any type. The
    // fake xdg-open would leave a marker file beside itself and exit 3. Putting their folder first
    // on PATH makes them found before the system's.
    for (const auto& [nom, corps] : {std::pair{"xdg-mime", "#!/bin/sh\nexit 0\n"},
                                     std::pair{"xdg-open", "#!/bin/sh\ntouch \"$0.lance\"\nexit 3\n"}}) {
        QFile f(outils.filePath(QLatin1String(nom)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(corps);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray chemin_avant = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(outils.path()) + ':' + chemin_avant);
    // umask is fixed to 022 and restored right after, so the permission check below does not
    // depend on the mask of the shell that runs the tests.
    const mode_t masque = ::umask(022);
    const std::optional<QString> facture = Imprimer_Facture(vente, script);
    ::umask(masque);
    // PATH is restored before any assertion that could end the test, so later tests see the real
    // tools.
    qputenv("PATH", chemin_avant);
    ASSERT_TRUE(facture);
    ASSERT_EQ(script.dits.size(), 1);
    EXPECT_TRUE(script.dits.first().contains(QDir::toNativeSeparators(*facture)))
        << script.dits.first().toStdString();
    // No marker file means xdg-open was never started: the missing application was found through
    // xdg-mime first.
    EXPECT_FALSE(QFileInfo::exists(outils.filePath(QStringLiteral("xdg-open.lance"))));
    // Owner read-write, and read for the group and others, lets other accounts of the same machine
    // open the document.
    EXPECT_EQ(QFile::permissions(*facture), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
}

// The keyboard alone: the list has the focus even though the shared dialog's button had it
// last, Down reaches the PDF entry from no selection, and Enter chooses it.
TEST_F(Impression_Test, ThePrinterIsChosenWithTheKeyboardAlone) {
    Imprimante_Configuration_Form f;
    // "Absente" is not in the list, so the dialog opens with no row selected. The Validate button
    // is given the focus beforehand to check that the dialog moves it to the list.
    Ecrire_Nom_Imprimante(Genre_Imprimante::Ticket, QStringLiteral("Absente"));
    f.Bouton_Valider()->setFocus();
    Repondre_Modal_De<Imprimante_Configuration_Form>([](Imprimante_Configuration_Form* d) {
        EXPECT_EQ(d->focusWidget(), d->Liste());
        EXPECT_TRUE(d->Liste()->selectedItems().isEmpty());
        // At most count() + 1 presses, so the loop stops even if the PDF entry is never reached.
        for (int i = 0; i <= d->Liste()->count(); ++i) {
            const QListWidgetItem* courante = d->Liste()->currentItem();
            if (courante && courante->text() == Imprimante_PDF)
                break;
            QTest::keyClick(d->focusWidget(), Qt::Key_Down);
        }
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        // A dialog still open after Enter is closed here, so exec() returns and the test fails
        // instead of hanging.
        if (d->isVisible())
            d->reject();
    });
    f.Preparer(Genre_Imprimante::Ticket, {QStringLiteral("Zebra"), QStringLiteral("EPSON TM-T20"), Imprimante_PDF});
    f.exec();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(script.erreurs.isEmpty()) << script.erreurs.join(u'|').toStdString();
    EXPECT_EQ(Lire_Nom_Imprimante(Genre_Imprimante::Ticket), Imprimante_PDF);
}

TEST_F(Impression_Test, PrinterSettingsDialogInItsThreeModes) {
    Imprimante_Configuration_Form f;
    const QStringList imprimantes{QStringLiteral("Zebra"), QStringLiteral("EPSON TM-T20"),
                                  QStringLiteral("Zebra"), Imprimante_PDF};
    Ecrire_Nom_Imprimante(Genre_Imprimante::Code_Barre, QStringLiteral("Zebra"));

    // The saved "Zebra" selects row 2, the last of the two equal names, as Index_Imprimante
    // chooses.
    f.Preparer(Genre_Imprimante::Code_Barre, imprimantes);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Configuration imprimante code à barre"));
    EXPECT_TRUE(f.Explication_Label()->text().startsWith(QStringLiteral(
        "Vous pouvez définir une imprimante code à barre dans la liste suivante en cliquant sur \n")));
    EXPECT_EQ(f.Liste()->currentRow(), 2); // the last "Zebra"

    f.Preparer(Genre_Imprimante::A4, imprimantes);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Configuration imprimante A4"));
    EXPECT_TRUE(
        f.Explication_Label()->text().endsWith(QStringLiteral("factures \nou des bons de livraison")));
    // The A4 key still holds the PDF printer written in SetUp, which is the fourth entry of the
    // list.
    EXPECT_EQ(f.Liste()->currentRow(), 3); // the PDF entry the fixture configured

    f.Preparer(Genre_Imprimante::Ticket, imprimantes);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Configuration imprimante de tickets de caisse"));
    EXPECT_EQ(
        f.Explication_Label()->text(),
        QStringLiteral("Vous pouvez définir une imprimante de tickets de caisse dans la liste suivante en \n"
                       "cliquant sur le bouton \"Définir par défaut\" ou en double cliquant sur "
                       "l'imprimante \ndans la liste!"));
    EXPECT_EQ(f.Bouton_Valider()->text(), QStringLiteral("Définir par défaut"));

    // "Annuler" writes nothing; the button and a double-click write the mode's key.
    f.Liste()->setCurrentRow(1);
    f.Direct_Check()->setChecked(true);
    f.Bouton_Annuler()->click();
    EXPECT_EQ(Lire_Nom_Imprimante(Genre_Imprimante::Ticket), Imprimante_PDF);
    EXPECT_FALSE(Lire_Impression_Directe().active);
    // The receipt printer's direct mode is set with the ticket printer, and only there.
    f.Preparer(Genre_Imprimante::Ticket, imprimantes);
    f.Liste()->setCurrentRow(1);
    EXPECT_FALSE(f.Direct_Check()->isChecked());
    EXPECT_FALSE(f.Groupe_Direct()->isHidden());
    EXPECT_FALSE(f.Rouleau_Combo()->isEnabled()) << "its details wait for the mode";
    f.Direct_Check()->setChecked(true);
    EXPECT_TRUE(f.Rouleau_Combo()->isEnabled());
    // Rows are found by their data, not their text: 58 for the roll width in millimetres and the
    // code page name.
    f.Rouleau_Combo()->setCurrentIndex(f.Rouleau_Combo()->findData(58));
    f.Page_Code_Combo()->setCurrentIndex(f.Page_Code_Combo()->findData(QStringLiteral("CP850")));
    // The device path is saved without its surrounding blanks.
    f.Peripherique_Edit()->setText(QStringLiteral(" /dev/usb/lp0 "));
    f.Tiroir_Check()->setChecked(false);
    f.Bouton_Valider()->click();
    EXPECT_EQ(Lire_Nom_Imprimante(Genre_Imprimante::Ticket), QStringLiteral("EPSON TM-T20"));
    const Impression_Directe d = Lire_Impression_Directe();
    EXPECT_TRUE(d.active);
    EXPECT_EQ(d.rouleau_mm, 58);
    EXPECT_EQ(d.page_code, QStringLiteral("CP850"));
    EXPECT_EQ(d.peripherique, QStringLiteral("/dev/usb/lp0"));
    EXPECT_FALSE(d.tiroir);
    // The name is also read straight from the settings file, under the section and key as they are
    // spelled there.
    EXPECT_EQ(Fichier_Ini(QStringLiteral("Parametres.ini"))
                  .lire_texte(QStringLiteral("Imrimantes"), QStringLiteral("Nom_Imprimante_Ticket")),
              QStringLiteral("EPSON TM-T20"));
    f.Preparer(Genre_Imprimante::A4, imprimantes);
    // Direct mode belongs to the ticket printer only, so the A4 mode hides its group.
    EXPECT_TRUE(f.Groupe_Direct()->isHidden());
    // A double-click saves like the Validate button, for the A4 key only. The code-bar key keeps
    // what was written at the start of the test.
    emit f.Liste()->itemDoubleClicked(f.Liste()->item(0));
    EXPECT_EQ(Lire_Nom_Imprimante(Genre_Imprimante::A4), QStringLiteral("Zebra"));
    EXPECT_EQ(Lire_Nom_Imprimante(Genre_Imprimante::Code_Barre), QStringLiteral("Zebra"));

    // Nothing selected: an error, nothing written.
    Ecrire_Nom_Imprimante(Genre_Imprimante::Ticket, QStringLiteral("Absente"));
    f.Preparer(Genre_Imprimante::Ticket, imprimantes);
    EXPECT_EQ(f.Liste()->currentRow(), -1);
    f.Bouton_Valider()->click();
    EXPECT_EQ(script.erreurs, QStringList{QStringLiteral("Aucune imprimante n'est sélectionnée.")});
    EXPECT_EQ(Lire_Nom_Imprimante(Genre_Imprimante::Ticket), QStringLiteral("Absente"));
}

TEST_F(Impression_Test, PrinterEntriesOfTheMainWindowOpenTheDialog) {
    Main_Form f;
    // Without the modules connected, the menu entries would exist but open nothing.
    Brancher_Modules(f);
    const std::pair<const char*, QString> entrees[] = {
        {"Code a barre", Imprimante_Configuration_Form::Titre(Genre_Imprimante::Code_Barre)},
        {"Tickets", Imprimante_Configuration_Form::Titre(Genre_Imprimante::Ticket)},
        {"A4", Imprimante_Configuration_Form::Titre(Genre_Imprimante::A4)},
    };
    for (const auto& [entree, titre] : entrees) {
        // Each entry is found by its text and must be enabled before it is triggered.
        QAction* a = f.Action(QLatin1String(entree));
        ASSERT_TRUE(a && a->isEnabled()) << entree;
        QString vu;
        bool pdf_offerte = false;
        // The title and the PDF entry are captured inside the handler. Annuler closes the dialog
        // so that trigger() returns, and the captured values are checked afterwards.
        Repondre_Modal([&](QWidget* w) {
            auto* d = qobject_cast<Imprimante_Configuration_Form*>(w);
            ASSERT_TRUE(d);
            vu = d->windowTitle();
            pdf_offerte = !d->Liste()->findItems(Imprimante_PDF, Qt::MatchExactly).isEmpty();
            d->Bouton_Annuler()->click();
        });
        a->trigger();
        EXPECT_EQ(vu, titre) << entree;
        EXPECT_TRUE(pdf_offerte);
    }
}
