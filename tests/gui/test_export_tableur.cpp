// The spreadsheet export, read back from the written file: rows, titles, numbers as numbers
// with their pattern, dates as dates, the frozen title row; a previous file that is open or
// read-only is kept and the user told; a long list shows its progress and can be stopped.
#include "Aide_Gui.h"
#include "Classeur_Lu.h"
#include "Export_Tableur.h"
#include "Jeu_Resultats.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <clocale>
#include <cstdio>
#include <sys/stat.h>

namespace {
// Rows held in memory: an integer, a price with its pattern, a date, a date-time, a text.
std::unique_ptr<Jeu_Resultats> liste(int lignes) {
    // Five fields of each kind the export writes differently. Row i gets code 1000+i and a price
    // of 1234.5+i, so row 0 costs 1234.5 and row 2 costs 1236.5. Row 0's name holds quotes, angle
    // brackets and an ampersand, which the XML inside an .xlsx file must escape. Row 1 is left
    // without a price.
    auto d =
        std::make_shared<Donnees>(std::vector<Champ>{{QStringLiteral("Article_ID"), Type_Champ::Entier},
                                                     {QStringLiteral("Designation"), Type_Champ::Texte},
                                                     {QStringLiteral("Prix"), Type_Champ::Reel},
                                                     {QStringLiteral("Jour"), Type_Champ::Date},
                                                     {QStringLiteral("Moment"), Type_Champ::Date_Heure}});
    for (int i = 0; i < lignes; ++i) {
        const int r = d->ajouter_ligne();
        d->definir(r, 0, 1000 + i);
        d->definir(r, 1,
                   i == 0 ? QStringLiteral("JUS D'ORANGE « PRESSÉ » <1L> & co")
                          : QStringLiteral("ARTICLE %1").arg(i));
        // Row 1 keeps a NULL price, which the sort in the first test puts first and which must
        // come out as an empty cell.
        if (i != 1) // a NULL price stays an empty cell
            d->definir(r, 2, 1234.5 + i);
        d->definir(r, 3, QDate(2024, 3, 5));
        // Fourteen thirty is 14.5 hours, so the spreadsheet value is the day's number plus
        // 14.5/24.
        d->definir(r, 4, QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0), Qt::UTC));
    }
    auto j = std::make_unique<Jeu_Resultats>(QStringLiteral("Liste"));
    j->charger_donnees(d);
    // The pattern is given in the program's own notation. The first test expects the sheet to hold
    // it as #,##0.00" DA", with the spaces as thousands grouping and the unit quoted.
    j->definir_format(QStringLiteral("Prix"), QStringLiteral("# ### ##0.00 DA"));
    return j;
}

// The export order differs from the data's field order: Designation comes first and Article_ID
// last, so cells must be looked up by field name. The third value, as in the wide-column case, is
// a width.
const QList<Colonne_Export> Colonnes{{QStringLiteral("Designation"), QStringLiteral("Désignation")},
                                     {QStringLiteral("Prix"), QStringLiteral("Prix de vente"), 120},
                                     {QStringLiteral("Jour"), QStringLiteral("Jour")},
                                     {QStringLiteral("Moment"), QStringLiteral("Moment")},
                                     {QStringLiteral("Article_ID"), QStringLiteral("N°")}};

// Each test writes into its own temporary folder. The opener is replaced by a lambda that only
// records the path and returns ouvrir, so no application is launched. A test can set ouvrir to
// false to act as if no spreadsheet application were installed.
class Export : public ::testing::Test {
protected:
    void SetUp() override {
        options.dossier = dossier.path();
        Definir_Ouverture_Export([this](const QString& chemin) {
            ouverts << chemin;
            return ouvrir;
        });
    }
    // An empty function is put back so later tests don't call into a fixture that no longer
    // exists.
    void TearDown() override { Definir_Ouverture_Export({}); }

    // Reads the file at the export path, or gives an empty array if it can't be opened. Tests use
    // it to show that an older file came through a failed export unchanged.
    QByteArray contenu() const {
        QFile f(Chemin_Export(options));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Writes the marker "ancien export" at the path the export will use. The ASSERT in this void
    // helper only leaves the helper, not the test.
    void ancien_fichier() {
        QFile f(Chemin_Export(options));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ancien export");
    }

    QTemporaryDir dossier;
    Options_Export options;
    Interlocuteur_Script script;
    QStringList ouverts;
    bool ouvrir = true;
};
} // namespace

TEST_F(Export, RowsTitlesNumbersAndDatesAreWrittenAsTheyAre) {
    const auto j = liste(3);
    // After sorting, the written rows are: ARTICLE 1 (no price), then the juice row (1234.5), then
    // ARTICLE 2 (1236.5, N° 1002).
    j->trier_par(QStringLiteral("Prix")); // the list's own order: row 1 (NULL price) first
    const std::optional<QString> chemin = Exporter_Tableur(*j, Colonnes, script, options);
    ASSERT_TRUE(chemin);
    EXPECT_EQ(*chemin, QDir(dossier.path()).filePath(Nom_Fichier_Export(QStringLiteral("Export"), QDate::currentDate())));
    EXPECT_EQ(ouverts, QStringList{*chemin});
    EXPECT_TRUE(script.dits.isEmpty());
    EXPECT_TRUE(script.erreurs.isEmpty());
    // Named after what it holds and the day, without what a file name may not hold.
    EXPECT_EQ(Nom_Fichier_Export(QStringLiteral(" Historique  Rebus / Perte"), QDate(2026, 12, 14)),
              QStringLiteral("Historique_Rebus_-_Perte_2026-12-14.xlsx"));

    const Classeur_Lu c(*chemin);
    // Four rows are the column-title row plus the three data rows. The sheet's title line is read
    // separately into c.titre.
    ASSERT_EQ(c.lignes.size(), 4u);
    EXPECT_EQ(c.titre, QStringLiteral("Export")) << "no shop in this session, no period";
    EXPECT_EQ(c.feuille, QStringLiteral("Export"));
    EXPECT_TRUE(c.volet_fige_sur_titres);
    const QStringList titres{"Désignation", "Prix de vente", "Jour", "Moment", "N°"};
    for (int k = 0; k < titres.size(); ++k) {
        EXPECT_EQ(c.cellule(0, size_t(k)).texte, titres[k]);
        EXPECT_FALSE(c.cellule(0, size_t(k)).nombre);
        EXPECT_TRUE(c.gras(c.cellule(0, size_t(k)))) << "titles are bold";
    }
    EXPECT_EQ(c.cellule(1, 0).texte, QStringLiteral("ARTICLE 1"));
    EXPECT_TRUE(c.cellule(1, 1).texte.isEmpty()) << "a NULL stays empty";
    EXPECT_EQ(c.cellule(2, 0).texte, QStringLiteral("JUS D'ORANGE « PRESSÉ » <1L> & co"));
    const Cellule_Lue& prix = c.cellule(2, 1);
    EXPECT_TRUE(prix.nombre);
    EXPECT_DOUBLE_EQ(prix.valeur(), 1234.5);
    EXPECT_EQ(c.format(prix), QStringLiteral("#,##0.00\" DA\""));
    const Cellule_Lue& jour = c.cellule(2, 2);
    EXPECT_TRUE(jour.nombre) << "a date is a number of days";
    // A date cell holds a day count shown through a date pattern, not text.
    EXPECT_DOUBLE_EQ(jour.valeur(), 45356); // 5 March 2024
    EXPECT_EQ(c.format(jour), QStringLiteral("dd/mm/yyyy"));
    EXPECT_NEAR(c.cellule(2, 3).valeur(), 45356 + 14.5 / 24, 1e-9);
    EXPECT_TRUE(c.cellule(3, 4).nombre);
    EXPECT_DOUBLE_EQ(c.cellule(3, 4).valeur(), 1002);
}

// Printed from the spreadsheet as a list should be: A4, fitted to the page's width, the titles
// on every page and filterable, landscape only when the columns are too wide for portrait;
// a "DateHeure" stamp kept as text becomes a date cell; the file opens for the shop's other
// accounts too.
TEST_F(Export, PageSetupStampsAsDatesAndOrdinaryPermissions) {
    // The stamps cover four cases: one with milliseconds after a third colon, a plain one, an
    // impossible day, and no date at all. The Code value is all digits but must stay text.
    auto d = std::make_shared<Donnees>(std::vector<Champ>{{QStringLiteral("DateHeure"), Type_Champ::Texte},
                                                          {QStringLiteral("Code"), Type_Champ::Texte}});
    const char* const horodatages[] = {"13/12/2026 13:08:50:922", "01/02/2026 07:05:04",
                                       "31/02/2026 10:00:00", "pas une date"};
    for (const char* h : horodatages) {
        const int r = d->ajouter_ligne();
        d->definir(r, 0, QString::fromUtf8(h));
        d->definir(r, 1, QStringLiteral("0613123456789"));
    }
    Jeu_Resultats j(QStringLiteral("Historique"));
    j.charger_donnees(d);
    // The umask is fixed at 022 around the export so the expected permissions don't depend on the
    // environment's umask. It is restored at once, before any ASSERT can return.
    const mode_t masque = ::umask(022);
    const std::optional<QString> chemin =
        Exporter_Tableur(j,
                         {{QStringLiteral("DateHeure"), QStringLiteral("DateHeure")},
                          {QStringLiteral("Code"), QStringLiteral("Code")}},
                         script, options);
    ::umask(masque);
    ASSERT_TRUE(chemin);
    EXPECT_EQ(QFile::permissions(*chemin), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                               QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    const Classeur_Lu c(*chemin);
    // Five rows are the column titles plus the four data rows; a sixth would mean something was
    // written after the list.
    ASSERT_EQ(c.lignes.size(), 5u) << "the titles and the four rows, nothing after";
    EXPECT_EQ(c.papier, 9);
    EXPECT_TRUE(c.ajuste_largeur);
    EXPECT_FALSE(c.paysage) << "two columns fit a portrait page";
    EXPECT_EQ(c.titres_imprimes, QStringLiteral("$1:$2")) << "the title row and the column titles";
    // Row 1 holds the sheet title and row 2 the column titles. With two columns and four data
    // rows, the filter spans A2 to B6.
    EXPECT_EQ(c.filtre, QStringLiteral("A2:B6"));
    EXPECT_TRUE(c.volet_fige_sur_titres);
    const Cellule_Lue& moment = c.cellule(1, 0);
    EXPECT_TRUE(moment.nombre);
    // 13 h 8 min 50.922 s is 47330.922 seconds; divided by 86400 seconds a day, it is the fraction
    // added to the day's number. The tolerance of 1e-6 day is under a tenth of a second.
    EXPECT_NEAR(moment.valeur(), 46369 + (13 * 3600 + 8 * 60 + 50.922) / 86400, 1e-6); // 13/12/2026
    EXPECT_EQ(c.format(moment), QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    EXPECT_TRUE(c.cellule(2, 0).nombre);
    EXPECT_FALSE(c.cellule(3, 0).nombre) << "31 February is no date: kept as written";
    EXPECT_EQ(c.cellule(3, 0).texte, QStringLiteral("31/02/2026 10:00:00"));
    EXPECT_FALSE(c.cellule(4, 0).nombre);
    EXPECT_FALSE(c.cellule(1, 1).nombre) << "a code stays text";

    // Many wide columns: landscape, still one page wide.
    const auto l = liste(2);
    // Six copies of the five columns give 30 columns of 140 each, far wider than a portrait page.
    // The suffix k keeps their titles apart. The export overwrites the same path, so `large` reads
    // the new file: the titles and two rows.
    QList<Colonne_Export> larges;
    for (int k = 0; k < 6; ++k)
        for (const Colonne_Export& col : Colonnes)
            larges << Colonne_Export{col.champ, col.titre + QString::number(k), 140};
    ASSERT_TRUE(Exporter_Tableur(*l, larges, script, options));
    const Classeur_Lu large(*chemin);
    EXPECT_TRUE(large.paysage);
    EXPECT_TRUE(large.ajuste_largeur);
    EXPECT_EQ(large.papier, 9);
    EXPECT_EQ(large.lignes.size(), 3u);
}

// Each case leaves an older file at the export path, then blocks it in one way: either with a
// LibreOffice lock file named ".~lock.<name>#" beside it, or by removing write permission.
TEST_F(Export, APreviousFileOpenOrReadOnlyIsKeptAndTheUserTold) {
    const auto j = liste(2);
    struct Cas {
        const char* nom;
        std::function<void()> preparer;
        QString debut_message;
    };
    const QString chemin = Chemin_Export(options);
    const Cas cas[] = {
        {"ouvert dans LibreOffice",
         [&] {
             QFile verrou(QDir(dossier.path()).filePath(QStringLiteral(".~lock.") + QFileInfo(chemin).fileName() +
                                                         QLatin1Char('#')));
             ASSERT_TRUE(verrou.open(QIODevice::WriteOnly));
         },
         QStringLiteral("Le fichier « %1 » est ouvert dans une autre application.").arg(chemin)},
        {"en lecture seule",
         [&] { QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::ReadGroup); },
         QStringLiteral("Le fichier « %1 » est en lecture seule").arg(chemin)},
    };
    for (const Cas& k : cas) {
        // The folder is emptied before each case, with write permission given back first, so the
        // previous case's read-only file or lock file doesn't carry over.
        for (const QString& f : QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden)) {
            QFile::setPermissions(QDir(dossier.path()).filePath(f),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile::remove(QDir(dossier.path()).filePath(f));
        }
        ancien_fichier();
        k.preparer();
        script.dits.clear();
        // A blocked file means no path is returned, one message starting with the case's text, the
        // old content unchanged, and nothing opened.
        EXPECT_FALSE(Exporter_Tableur(*j, Colonnes, script, options)) << k.nom;
        ASSERT_EQ(script.dits.size(), 1) << k.nom;
        EXPECT_TRUE(script.dits[0].startsWith(k.debut_message)) << script.dits[0].toStdString();
        EXPECT_EQ(contenu(), QByteArray("ancien export")) << k.nom;
        EXPECT_TRUE(ouverts.isEmpty());
    }
    // Nothing left behind in the folder but what the cases made.
    QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(Export, AFailureOrAGiveUpLeavesThePreviousFile) {
    ancien_fichier();
    const auto j = liste(1200);
    // The progress callback gets the count of rows done and returns false once 1000 of the 1200
    // rows are written, which ends the write with the interruption message.
    EXPECT_EQ(Ecrire_Classeur(Chemin_Export(options), *j, Colonnes, options,
                              [](int faites) { return faites < 1000; }),
              QStringLiteral("L'export a été interrompu."));
    // An unknown field fails with a message naming it, before the old file is touched.
    EXPECT_EQ(Ecrire_Classeur(Chemin_Export(options), *j, {{QStringLiteral("Inconnu"), QStringLiteral("X")}},
                              options),
              QStringLiteral("La colonne « Inconnu » n'existe pas dans la liste."));
    EXPECT_EQ(contenu(), QByteArray("ancien export"));
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file left";

    // A folder that doesn't exist is reported through erreurs rather than dits, and the export
    // returns no path.
    options.dossier = dossier.filePath(QStringLiteral("absent"));
    EXPECT_FALSE(Exporter_Tableur(*j, Colonnes, script, options));
    ASSERT_EQ(script.erreurs.size(), 1);
    EXPECT_TRUE(script.erreurs[0].startsWith(QStringLiteral("Le dossier")))
        << script.erreurs[0].toStdString();
}

TEST_F(Export, WithoutASpreadsheetApplicationTheUserIsToldWhereTheFileIs) {
    // The opener now reports failure, so the user is told where the file is instead.
    ouvrir = false;
    const auto j = liste(2);
    const std::optional<QString> chemin = Exporter_Tableur(*j, Colonnes, script, options);
    ASSERT_TRUE(chemin);
    EXPECT_EQ(script.dits,
              QStringList{QStringLiteral("La liste a été exportée dans le fichier :\n%1\n"
                                         "Aucune application de tableur n'est installée pour l'ouvrir.")
                              .arg(*chemin)});
    EXPECT_EQ(Classeur_Lu(*chemin).lignes.size(), 3u);
}

TEST_F(Export, ALongListShowsItsProgressAndCanBeStopped) {
    ancien_fichier();
    // 60000 rows are expected to bring up the progress dialog. The handler records its label and
    // presses Cancel on it. A cancel must end with no path, no message and the old file kept.
    const auto j = liste(60000);
    QString legende;
    Repondre_Modal([&](QWidget* w) {
        if (auto* p = qobject_cast<QProgressDialog*>(w)) {
            legende = p->labelText();
            p->cancel();
        }
    });
    EXPECT_FALSE(Exporter_Tableur(*j, Colonnes, script, options));
    EXPECT_EQ(legende, QStringLiteral("Export vers le tableur en cours…"));
    EXPECT_TRUE(script.dits.isEmpty()) << "stopped by the user: nothing to say";
    EXPECT_TRUE(script.erreurs.isEmpty());
    EXPECT_EQ(contenu(), QByteArray("ancien export"));
}

// Under the shop's French locale, as the program's start sets it from the environment, the
// file still holds its numbers in the notation a spreadsheet reads ("1234.5", not "1234,5"):
// cells, margins and widths. Its printed pages have margins, their number and the day.
TEST_F(Export, NumbersStayNumbersUnderTheFrenchLocale) {
    // If setting the French locale fails, the locale was never changed, so the ASSERT's early
    // return leaves nothing to restore.
    const std::string avant = setlocale(LC_ALL, nullptr);
    ASSERT_TRUE(setlocale(LC_ALL, "fr_FR.UTF-8")) << "the French locale is installed by the package script";
    char essai[16];
    // The snprintf check proves the C library now writes a decimal comma, so the export really
    // runs under that condition.
    std::snprintf(essai, sizeof essai, "%.2f", 1.25);
    EXPECT_STREQ(essai, "1,25") << "the C library formats with a comma now";
    options.quoi = QStringLiteral("Inventaire");
    options.periode = QStringLiteral("du 01/12/2026 au 14/12/2026");
    options.magasin = QStringLiteral("ÉPICERIE DU PARC & FILS");
    const auto j = liste(3);
    const std::optional<QString> chemin = Exporter_Tableur(*j, Colonnes, script, options);
    // The locale is restored before the ASSERT below, so a failed export can't leave later tests
    // under the French locale.
    setlocale(LC_ALL, avant.c_str());
    ASSERT_TRUE(chemin);
    const Classeur_Lu c(*chemin);
    EXPECT_TRUE(c.nombres_lisibles);
    EXPECT_DOUBLE_EQ(c.cellule(1, 1).valeur(), 1234.5);
    // Without sorting, sheet rows follow the data: row 1 is data row 0 at 1234.5, and row 3 is
    // data row 2 at 1236.5.
    EXPECT_DOUBLE_EQ(c.cellule(3, 1).valeur(), 1236.5);
    EXPECT_EQ(c.titre, QStringLiteral("ÉPICERIE DU PARC & FILS — Inventaire — du 01/12/2026 au 14/12/2026"));
    EXPECT_TRUE(c.volet_fige_sur_titres);
    ASSERT_EQ(c.marges.size(), 4u);
    for (double m : c.marges)
        EXPECT_GE(m, 0.5);
    // In a spreadsheet's page header an ampersand starts a code, so the shop's "&" must be
    // doubled. The footer's &P, &N and &D are such codes, for page, page count and date.
    EXPECT_TRUE(c.entete.contains(QStringLiteral("ÉPICERIE DU PARC && FILS"))) << c.entete.toStdString();
    for (const char* code : {"&P", "&N", "&D"})
        EXPECT_TRUE(c.pied.contains(QLatin1String(code))) << c.pied.toStdString();
}
