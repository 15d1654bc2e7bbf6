// Printing on real print queues: a private cupsd of this test with a receipt printer of 80 mm
// and one of 58 mm, a label printer of 50 × 30 mm (their drivers hand the printer 203 dpi
// raster, as a thermal printer's do), a queue without driver, a stopped queue and one that
// refuses jobs. What each printer would receive is read back: the paper, the page measured,
// the barcode scanned, the ESC/POS bytes parsed.
#include "../support/Cups_Test.h"
#include "../support/Vente_Exemple.h"
#include "Aide_Gui.h"
#include "Emplacements.h"
#include "Etiquettes_Article.h"
#include "Flux_EscPos.h"
#include "Impression.h"
#include "Impression_Rapport_Cloture.h"
#include "Impression_Ticket.h"
#include "Page_Test.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <iconv.h>

namespace {
constexpr double Point_Par_Mm = 72 / 25.4;

// A receipt printer's bytes, read as the printer reads them.
struct EscPos_Lu {
    QStringList lignes;
    QByteArray texte_brut; // the text bytes, before decoding
    int page_code = -1;
    int coupes = 0;
    int tiroirs = 0;
    int inverses = 0;
    int gras = 0;
    QString inconnu; // a byte no command explains
    bool coupe_a_la_fin = false;
};

QString decoder(const QByteArray& octets, const char* page) {
    iconv_t cd = iconv_open("UTF-8", page);
    if (cd == iconv_t(-1))
        return {};
    QByteArray sortie(octets.size() * 4 + 4, '\0');
    char* entree = const_cast<char*>(octets.constData());
    size_t n = size_t(octets.size()), m = size_t(sortie.size());
    char* dest = sortie.data();
    iconv(cd, &entree, &n, &dest, &m);
    iconv_close(cd);
    return QString::fromUtf8(sortie.constData(), dest - sortie.data());
}

EscPos_Lu Lire_EscPos(const QByteArray& o, const char* page = "CP858") {
    EscPos_Lu r;
    QByteArray ligne;
    qsizetype i = 0;
    const auto a = [&](qsizetype k) { return k < o.size() ? uchar(o[k]) : 0; };
    while (i < o.size()) {
        const uchar c = a(i);
        r.coupe_a_la_fin = false;
        if (c == 0x1b) {
            switch (a(i + 1)) {
            case '@':
                i += 2;
                break;
            case 't':
                r.page_code = a(i + 2);
                i += 3;
                break;
            case 'E':
                r.gras += a(i + 2) == 1;
                i += 3;
                break;
            case 'a':
            case 'd':
                i += 3;
                break;
            case 'p':
                ++r.tiroirs;
                i += 5;
                break;
            default:
                r.inconnu = QStringLiteral("ESC %1").arg(a(i + 1));
                return r;
            }
        } else if (c == 0x1d) {
            switch (a(i + 1)) {
            case 'B':
                r.inverses += a(i + 2) == 1;
                i += 3;
                break;
            case '!':
                i += 3;
                break;
            case 'V':
                ++r.coupes;
                i += a(i + 2) >= 65 ? 4 : 3;
                r.coupe_a_la_fin = true;
                break;
            default:
                r.inconnu = QStringLiteral("GS %1").arg(a(i + 1));
                return r;
            }
        } else if (c == '\n') {
            r.lignes << decoder(ligne, page);
            r.texte_brut += ligne + '\n';
            ligne.clear();
            ++i;
        } else if (c < 0x20) {
            r.inconnu = QStringLiteral("octet %1").arg(c);
            return r;
        } else {
            ligne += char(c);
            ++i;
        }
    }
    return r;
}

// Rows whose ink covers most of the width, in a band at least that many rows high: text
// printed white on black.
bool bande_noire(const QImage& page, int hauteur_min) {
    int suite = 0;
    for (int y = 0; y < page.height(); ++y) {
        const uchar* l = page.constScanLine(y);
        int noirs = 0;
        for (int x = 0; x < page.width(); ++x)
            noirs += l[x] < 128;
        suite = noirs > page.width() / 2 ? suite + 1 : 0;
        if (suite >= hauteur_min)
            return true;
    }
    return false;
}

struct Rouleau {
    const char* file;
    double largeur_mm;
    double imprimable_mm;
    int colonnes;
};
const Rouleau Rouleaux[] = {{"Rouleau_80", 80, 72, 48}, {"Rouleau_58", 58, 48, 32}};

class Impression_Cups : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cups = new Cups_Test;
        if (!cups->pret())
            return;
        for (const Rouleau& r : Rouleaux)
            cups->ajouter_file(QLatin1String(r.file),
                               PPD_Papier(QStringLiteral("Rouleau thermique"), r.largeur_mm, 297,
                                          (r.largeur_mm - r.imprimable_mm) / 2, true));
        const QByteArray etiquettes = PPD_Papier(QStringLiteral("Etiquettes 50x30"), 50, 30, 0, false);
        cups->ajouter_file(QStringLiteral("Etiquettes"), etiquettes);
        cups->ajouter_file_appareil(QStringLiteral("Brut"), {}, QStringLiteral("brut"));
        for (const char* f : {"Arretee", "Refusante"})
            cups->ajouter_file(QLatin1String(f), PPD_Papier(QStringLiteral("Rouleau thermique"), 80, 297, 4, true));
        cups->commande(QStringLiteral("cupsdisable"), {QStringLiteral("Arretee")});
        cups->commande(QStringLiteral("cupsreject"), {QStringLiteral("Refusante")});
        // Many real printers' Debian drivers are named "... PDF": still paper.
        cups->ajouter_file(QStringLiteral("Bureau"), PPD_Papier(QStringLiteral("Laser Pro 400 PDF"), 50, 30, 0, false));
        cups->ajouter_file_appareil(QStringLiteral("Ecrivain"), PPD_Papier(QStringLiteral("Generic"), 50, 30, 0, false),
                                    QStringLiteral("cups-pdf"));
    }
    static void TearDownTestSuite() {
        delete cups;
        cups = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(cups->pret()) << cups->erreur().toStdString();
        ASSERT_TRUE(cups->erreur().isEmpty()) << cups->erreur().toStdString();
        ASSERT_TRUE(dossier.isValid());
        Definir_Dossier_Programme(dossier.path());
        article.code_article = QStringLiteral("2000012000003");
        article.designation = QStringLiteral("HUILE");
        article.marque = QStringLiteral("ELIO");
        article.intitule = QStringLiteral("TOURNESOL");
        article.contenance = QStringLiteral("5L");
        article.prix_vente = 250;
        rapport.exercice_id = 7;
        rapport.ouverture = QDateTime(QDate(2024, 3, 5), QTime(8, 0));
        rapport.cloture = QDateTime(QDate(2024, 3, 5), QTime(18, 30));
        rapport.heure_cloture = true;
        rapport.montant_ouverture = 5000;
        rapport.total.total_ventes = 1230;
        rapport.total.total_operations = 1230;
        rapport.montant_declare = 6080; // 150 short
    }
    void TearDown() override { Definir_Dossier_Programme(QString()); }

    // What the queue's printer received once its jobs are done (and the file cleared for the
    // next one).
    QByteArray recu(const QString& file) {
        const QDeadlineTimer limite(120000);
        while (cups->travaux_en_cours(file) > 0 && !limite.hasExpired())
            QThread::msleep(100);
        QFile f(QDir(cups->dossier()).filePath(QStringLiteral("sortie/") + file));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray o = f.readAll();
        f.close();
        f.remove();
        return o;
    }
    std::vector<Page_Raster> pages(const QString& file) {
        const QDeadlineTimer limite(120000);
        while (cups->travaux_en_cours(file) > 0 && !limite.hasExpired())
            QThread::msleep(100);
        const QString sortie = QDir(cups->dossier()).filePath(QStringLiteral("sortie/") + file);
        std::vector<Page_Raster> p = Lire_Raster(sortie);
        QFile::remove(sortie);
        return p;
    }
    bool temp_vide() const { return QDir(dossier.filePath(QStringLiteral("Temp"))).isEmpty(); }
    QString erreurs() const { return script.erreurs.join(u'|') + cups->journal(); }

    static Cups_Test* cups;
    QTemporaryDir dossier;
    Interlocuteur_Script script;
    Vente_Imprimable vente = Vente_Exemple();
    Article_Etiquette article;
    Rapport_Cloture rapport;
};
Cups_Test* Impression_Cups::cups = nullptr;
} // namespace

// The ticket takes the roll's width at full size, from the top of the paper, and the paper
// is cut to its length: Qt alone sent an A4 page that CUPS shrank to 38 %.
TEST_F(Impression_Cups, TheTicketAndTheReportArriveFullSizeOnEachRoll) {
    for (const Rouleau& r : Rouleaux) {
        const QString file = QLatin1String(r.file);
        Ecrire_Nom_Imprimante(Genre_Imprimante::Ticket, file);
        const Issue_Impression ticket = Imprimer_Tiket_Vente(vente, script);
        ASSERT_TRUE(ticket.reussie) << erreurs().toStdString();
        EXPECT_TRUE(ticket.fichier_pdf.isEmpty());
        EXPECT_TRUE(script.dits.isEmpty()) << script.dits.join(u'|').toStdString();
        EXPECT_TRUE(temp_vide());
        const std::vector<Page_Raster> p = pages(file);
        ASSERT_EQ(p.size(), 1u) << file.toStdString() << erreurs().toStdString();
        const Page_Raster& page = p.front();
        EXPECT_NEAR(page.largeur_pt, r.largeur_mm * Point_Par_Mm, 1.5) << file.toStdString();
        EXPECT_EQ(page.resolution, 203);
        const double mm = 203 / 25.4;
        EXPECT_NEAR(page.image.width(), r.imprimable_mm * mm, 3);
        const QRect encre = page.encre();
        ASSERT_FALSE(encre.isNull());
        EXPECT_LT(encre.top(), 10 * mm) << "the ticket starts at the top of the paper";
        EXPECT_GT(encre.width(), 0.85 * page.image.width()) << "as wide as the roll: " << encre.width();
        EXPECT_GT(encre.bottom(), page.image.height() - 10 * mm) << "the paper is cut after the ticket";
        EXPECT_LT(page.hauteur_pt, 250 * Point_Par_Mm) << "no whole length of paper for three lines";
        // The shop's row, in 14 points (on a 58 mm roll, as much smaller as its width): its
        // letters measured from the top of the first ink to the first blank row.
        int y = encre.top();
        const auto blanche = [&](int ligne) {
            const uchar* l = page.image.constScanLine(ligne);
            return std::all_of(l, l + page.image.width(), [](uchar c) { return c >= 128; });
        };
        while (y < page.image.height() && !blanche(y))
            ++y;
        const double points = 14 * std::min(1.0, r.imprimable_mm / 72);
        EXPECT_GT(y - encre.top(), 0.6 * points / 72 * 203) << "letters at full size: " << y - encre.top();

        // The closing report, on a printer without colours: its difference white on black.
        ASSERT_TRUE(Imprimer_Rapport_Cloture(rapport, QStringLiteral("ÉPICERIE DU PARC"), script).reussie)
            << erreurs().toStdString();
        const std::vector<Page_Raster> z = pages(file);
        ASSERT_EQ(z.size(), 1u);
        EXPECT_NEAR(z.front().largeur_pt, r.largeur_mm * Point_Par_Mm, 1.5);
        EXPECT_GT(z.front().encre().width(), 0.85 * z.front().image.width());
        EXPECT_TRUE(bande_noire(z.front().image, 12)) << file.toStdString();
        Rapport_Cloture juste = rapport;
        juste.montant_declare = juste.Attendu();
        ASSERT_TRUE(Imprimer_Rapport_Cloture(juste, QStringLiteral("ÉPICERIE DU PARC"), script).reussie);
        const std::vector<Page_Raster> sans = pages(file);
        ASSERT_EQ(sans.size(), 1u);
        EXPECT_FALSE(bande_noire(sans.front().image, 12));

        // The settings' test page: a short length of the roll, upright (a page wider than tall
        // came out turned a quarter round), its frame at the printable area's edges.
        ASSERT_TRUE(Imprimer_Page_Test(Genre_Imprimante::Ticket, file, std::nullopt, script).reussie)
            << erreurs().toStdString();
        const std::vector<Page_Raster> test = pages(file);
        ASSERT_EQ(test.size(), 1u);
        EXPECT_NEAR(test.front().largeur_pt, r.largeur_mm * Point_Par_Mm, 1.5);
        EXPECT_GE(test.front().hauteur_pt, test.front().largeur_pt);
        const QRect cadre = test.front().encre();
        EXPECT_GT(cadre.width(), 0.95 * test.front().image.width());
        EXPECT_LT(cadre.top(), 2 * mm) << "upright: the frame's top at the paper's top";
        EXPECT_EQ(script.dits, QStringList{QStringLiteral("La page de test a été envoyée à « %1 ».").arg(file)});
        script.dits.clear();
    }
}

// Labels on label stock, one 50 × 30 mm page each, full size: the scanner reads them.
TEST_F(Impression_Cups, LabelsArriveOnTheLabelStockAndScan) {
    Ecrire_Nom_Imprimante(Genre_Imprimante::Code_Barre, QStringLiteral("Etiquettes"));
    article.designation = QStringLiteral("BISCUITS FOURRES CHOCOLAT NOISETTE GRAND FORMAT FAMILIAL");
    article.intitule = QStringLiteral("BOITE METAL EDITION LIMITEE FETES DE FIN D'ANNEE PAQUET");
    article.contenance = QStringLiteral("100G");
    ASSERT_TRUE(Imrimer_Ticket(article, 2, false, QStringLiteral("ÉPICERIE DU PARC"), script).reussie)
        << erreurs().toStdString();
    EXPECT_TRUE(temp_vide());
    const std::vector<Page_Raster> p = pages(QStringLiteral("Etiquettes"));
    ASSERT_EQ(p.size(), 2u) << erreurs().toStdString();
    for (const Page_Raster& page : p) {
        EXPECT_NEAR(page.largeur_pt, 50 * Point_Par_Mm, 1.5);
        EXPECT_NEAR(page.hauteur_pt, 30 * Point_Par_Mm, 1.5);
        EXPECT_GT(page.encre().width(), 0.6 * page.image.width());
        EXPECT_GT(page.encre().height(), 0.6 * page.image.height());
    }
    const QString image = dossier.filePath(QStringLiteral("etiquette.png"));
    ASSERT_TRUE(p.front().image.save(image));
    QProcess z;
    z.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), image});
    z.waitForFinished(60000);
    EXPECT_EQ(QString::fromUtf8(z.readAllStandardOutput()).trimmed(), article.code_article);
}

// A queue that is stopped or refuses jobs: the cashier is told, in French, which printer and
// why; nothing is left waiting there to come out twice once the ticket is printed again.
TEST_F(Impression_Cups, AStoppedOrRefusingQueueIsToldAndKeepsNothing) {
    const std::pair<const char*, const char*> files[] = {{"Arretee", "arrêtée"}, {"Refusante", "refuse"}};
    for (const auto& [file, raison] : files) {
        for (Genre_Imprimante g : {Genre_Imprimante::Ticket, Genre_Imprimante::Code_Barre})
            Ecrire_Nom_Imprimante(g, QLatin1String(file));
        script.erreurs.clear();
        EXPECT_FALSE(Imprimer_Tiket_Vente(vente, script).reussie);
        EXPECT_FALSE(Imrimer_Ticket(article, 1, false, QStringLiteral("ÉPICERIE"), script).reussie);
        EXPECT_FALSE(Imprimer_Rapport_Cloture(rapport, QStringLiteral("ÉPICERIE"), script).reussie);
        ASSERT_EQ(script.erreurs.size(), 3) << file;
        for (const QString& e : script.erreurs) {
            EXPECT_TRUE(e.contains(QStringLiteral("« %1 »").arg(QLatin1String(file)))) << e.toStdString();
            EXPECT_TRUE(e.contains(QString::fromUtf8(raison))) << e.toStdString();
            EXPECT_FALSE(e.contains(QStringLiteral("Destination"))) << "no English: " << e.toStdString();
        }
        EXPECT_TRUE(script.erreurs.first().contains(QStringLiteral("imprimé à nouveau")));
        EXPECT_EQ(cups->travaux_en_cours(QLatin1String(file)), 0) << file;
        EXPECT_TRUE(temp_vide());
    }
}

// A receipt printer in direct mode on a queue without driver: text as wide as its roll, the
// French letters in its code page, the cut at the end; the drawer's kick on its own; the
// difference white on black; and the test page.
TEST_F(Impression_Cups, ARawQueueReceivesEscPos) {
    Ecrire_Nom_Imprimante(Genre_Imprimante::Ticket, QStringLiteral("Brut"));
    // Without direct mode, a queue without driver would print the PDF as garbage: refused.
    EXPECT_FALSE(Imprimer_Tiket_Vente(vente, script).reussie);
    ASSERT_EQ(script.erreurs.size(), 1);
    EXPECT_TRUE(script.erreurs.first().contains(QStringLiteral("n'a pas de pilote"))) << erreurs().toStdString();
    script.erreurs.clear();

    for (const Rouleau& r : Rouleaux) {
        Impression_Directe d;
        d.active = true;
        d.rouleau_mm = int(r.largeur_mm);
        Ecrire_Impression_Directe(d);
        ASSERT_TRUE(Imprimer_Tiket_Vente(vente, script).reussie) << erreurs().toStdString();
        const QByteArray octets = recu(QStringLiteral("Brut"));
        const EscPos_Lu t = Lire_EscPos(octets);
        ASSERT_FALSE(octets.isEmpty()) << erreurs().toStdString();
        ASSERT_TRUE(t.inconnu.isEmpty()) << t.inconnu.toStdString();
        EXPECT_EQ(t.page_code, 19) << "PC858";
        EXPECT_EQ(t.coupes, 1);
        EXPECT_TRUE(t.coupe_a_la_fin);
        EXPECT_EQ(t.tiroirs, 0) << "the drawer opens on a payment, not on a ticket printed again";
        for (const QString& l : t.lignes)
            EXPECT_LE(l.size(), r.colonnes) << l.toStdString();
        const QString tout = t.lignes.join(u' ').simplified(); // a narrow roll wraps between words
        for (const char* attendu : {"Magasin: ÉPICERIE L'OLIVIER & FILS", "Date et heure: 28/08/2025 à 10:15:30",
                                    "Ticket N°: 2100057000004", "CAFÉ \"ARABICA\"", "1 625,00 DA", "Rendu:",
                                    "375 DA", "Merci pour votre visite."})
            EXPECT_TRUE(tout.contains(QString::fromUtf8(attendu))) << attendu << "\n" << tout.toStdString();
        // PC858: é 0x82, É 0x90, à 0x85, ° 0xF8.
        for (const char octet : {'\x82', '\x90', '\x85', '\xf8'})
            EXPECT_TRUE(t.texte_brut.contains(octet)) << int(uchar(octet));
    }

    Ouvrir_Tiroir_Caisse(script);
    const EscPos_Lu tiroir = Lire_EscPos(recu(QStringLiteral("Brut")));
    EXPECT_EQ(tiroir.tiroirs, 1);
    EXPECT_EQ(tiroir.coupes, 0);
    EXPECT_TRUE(tiroir.lignes.isEmpty());

    // On its device file, with no queue between; a device that is not there is told.
    Impression_Directe appareil;
    appareil.active = true;
    appareil.peripherique = dossier.filePath(QStringLiteral("lp0"));
    QFile lp0(appareil.peripherique);
    ASSERT_TRUE(lp0.open(QIODevice::WriteOnly));
    lp0.close();
    Ecrire_Impression_Directe(appareil);
    Ouvrir_Tiroir_Caisse(script);
    ASSERT_TRUE(lp0.open(QIODevice::ReadOnly));
    EXPECT_EQ(Lire_EscPos(lp0.readAll()).tiroirs, 1);
    lp0.close();
    EXPECT_TRUE(script.erreurs.isEmpty()) << erreurs().toStdString();
    lp0.remove();
    Ouvrir_Tiroir_Caisse(script);
    ASSERT_EQ(script.erreurs.size(), 1);
    EXPECT_TRUE(script.erreurs.first().contains(QStringLiteral("il n'existe pas"))) << erreurs().toStdString();
    script.erreurs.clear();
    appareil.tiroir = false; // no drawer wired: nothing sent, nothing said
    Ecrire_Impression_Directe(appareil);
    Ouvrir_Tiroir_Caisse(script);
    EXPECT_TRUE(script.erreurs.isEmpty());
    appareil.tiroir = true;
    appareil.peripherique.clear();
    Ecrire_Impression_Directe(appareil);

    ASSERT_TRUE(Imprimer_Rapport_Cloture(rapport, QStringLiteral("ÉPICERIE DU PARC"), script).reussie);
    const EscPos_Lu z = Lire_EscPos(recu(QStringLiteral("Brut")));
    EXPECT_EQ(z.inverses, 1) << "the difference alone, white on black";
    EXPECT_TRUE(z.lignes.join(u'\n').contains(QStringLiteral("Écart:"))) << z.lignes.join(u'\n').toStdString();
    EXPECT_TRUE(z.coupe_a_la_fin);

    Impression_Directe page;
    page.active = true;
    page.page_code = QStringLiteral("CP850");
    ASSERT_TRUE(Imprimer_Page_Test(Genre_Imprimante::Ticket, QStringLiteral("Brut"), page, script).reussie);
    const EscPos_Lu p = Lire_EscPos(recu(QStringLiteral("Brut")), "CP850");
    EXPECT_EQ(p.page_code, 2);
    EXPECT_TRUE(p.lignes.join(u'\n').contains(QStringLiteral("ÀÂÇÉÈÊËÎÏÔÙÛ"))) << p.lignes.join(u'\n').toStdString();
    EXPECT_TRUE(p.lignes.contains(QStringLiteral("123456789012345678901234567890123456789012345678")));
    EXPECT_TRUE(p.coupe_a_la_fin);
    EXPECT_TRUE(script.erreurs.isEmpty()) << erreurs().toStdString();
}

// A PDF writer is known by its device: labels sent to a real printer whose driver's name
// ends in "PDF" are printed; to the PDF writer, they become a file the user is told of.
TEST_F(Impression_Cups, PdfWritersAreKnownByTheirDeviceNotTheirName) {
    Ecrire_Nom_Imprimante(Genre_Imprimante::Code_Barre, QStringLiteral("Bureau"));
    ASSERT_TRUE(Imrimer_Ticket(article, 1, false, QString(), script).reussie) << erreurs().toStdString();
    EXPECT_TRUE(temp_vide());
    EXPECT_EQ(pages(QStringLiteral("Bureau")).size(), 1u);

    Ecrire_Nom_Imprimante(Genre_Imprimante::Code_Barre, QStringLiteral("Ecrivain"));
    const Issue_Impression pdf = Imrimer_Ticket(article, 1, false, QString(), script);
    ASSERT_TRUE(pdf.reussie) << erreurs().toStdString();
    EXPECT_TRUE(QFileInfo::exists(pdf.fichier_pdf));
    EXPECT_EQ(cups->travaux_en_cours(QStringLiteral("Ecrivain")), 0);
    EXPECT_FALSE(QFileInfo::exists(QDir(cups->dossier()).filePath(QStringLiteral("sortie/Ecrivain"))));
}
