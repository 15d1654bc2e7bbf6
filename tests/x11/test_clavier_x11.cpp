// The counter as a shop's till has it: the installed program on a real X screen with a window
// manager, its keys sent by xdotool as a cashier types them and as a scanner does (the digits
// within a few milliseconds, then Enter), on a US keymap and then on a French AZERTY one
// (where a scanner presses Shift for every digit). Each case makes a scan while one of the
// counter's dialogs or messages is up; the database afterwards holds exactly the sales the
// cashier meant: every amount received is the sale's total (no money from a scan), no
// article is lost, and the lines are in the order they were scanned.
#include "Ecran_X.h"
#include "Programme_Installe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
// The test catalogue: two articles, one at its alert threshold, one sold by weight; a client.
const QString Eau = QStringLiteral("6130000000017");
const QString Lait = QStringLiteral("6130000000024");
const QString Sucre = QStringLiteral("6130000000031");
const QString Olives = QStringLiteral("6130000000048");
const QString Inconnu = QStringLiteral("6139999999993");

struct Disposition {
    const char* clavier;
    const char* langue;
};
void PrintTo(const Disposition& d, std::ostream* os) {
    *os << d.clavier << ' ' << d.langue;
}

// A code as a scanner set up for another layout than the desk's types it: the AZERTY top row
// without Shift on a French desk (a scanner set for US), the US top row with Shift on a US
// desk (a scanner set for AZERTY).
QStringList touches_autre_disposition(const QString& clavier, const QString& code) {
    static const char* const Azerty[] = {"agrave",    "ampersand", "eacute", "quotedbl",   "apostrophe",
                                         "parenleft", "minus",     "egrave", "underscore", "ccedilla"};
    static const char* const Us_Maj[] = {"parenright", "exclam",      "at",        "numbersign", "dollar",
                                         "percent",    "asciicircum", "ampersand", "asterisk",   "parenleft"};
    QStringList r;
    for (const QChar c : code)
        r << QString::fromLatin1((clavier == QLatin1String("fr") ? Azerty : Us_Maj)[c.digitValue()]);
    return r;
}

class Clavier_X11 : public ::testing::TestWithParam<Disposition> {
protected:
    static void SetUpTestSuite() {
        ecran_ = std::make_unique<Ecran_X>();
        ASSERT_TRUE(ecran_->pret()) << ecran_->erreur().toStdString();
        // ZV_X11_CONSTRUCTION: another build folder to install and drive (an older version, to
        // see a fault these cases catch).
        programme_ = std::make_unique<Programme_Installe>(
            qEnvironmentVariable("ZV_X11_CONSTRUCTION", QStringLiteral(ZV_CONSTRUCTION)),
            QStringLiteral(ZV_CMAKE));
        // A ticket for each sale: the order of its lines is the order of the scans.
        ASSERT_TRUE(programme_->preparer(QStringLiteral("[Parametres]\nImpr_Tick=1\n")))
            << programme_->erreur().toStdString();
        ASSERT_TRUE(programme_->executer(QStringLiteral(
            "INSERT INTO Article_Table (Article_ID, Code_Article, Designation, Marque, Intitule, Quantite, "
            "Stock_Min, Prix_Achat, Prix_Vente, Article_Parent_ID, Packet_Quantite_Unitaire, Supprime) "
            "VALUES "
            "(1, '2000001000007', 'EAU MINERALE', 'IFRI', '1.5L', 1000, 0, 30, 50, 0, 0, 0),"
            "(2, '2000002000004', 'LAIT', 'CANDIA', '1L', 1000, 0, 60, 80, 0, 0, 0),"
            "(3, '2000003000001', 'SUCRE', 'CEVITAL', '1KG', 1000, 1000, 20, 30, 0, 0, 0),"
            "(4, '2000004000008', 'OLIVES', 'VRAC', 'KG', 1000, 0, 500, 800, 0, 0, 0);"
            "INSERT INTO Article_BC_Table (Article_ID, CodeBar) VALUES (1, '6130000000017'), "
            "(2, '6130000000024'), (3, '6130000000031'), (4, '6130000000048');"
            "INSERT INTO Client_Table (Client_ID, Nom, Code_Client, Supprime) VALUES "
            "(1, 'BENALI RACHID', '2200001000006', 0)")))
            << programme_->erreur().toStdString();
    }
    static void TearDownTestSuite() {
        programme_.reset();
        ecran_.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(ecran_ && ecran_->pret());
        ASSERT_TRUE(ecran_->disposition(QString::fromLatin1(GetParam().clavier)));
        ASSERT_TRUE(programme_->demarrer(*ecran_, QString::fromLatin1(GetParam().langue)))
            << programme_->erreur().toStdString() << "\n"
            << capture("demarrage").toStdString();
        // Once the program runs: it stops its server when it ends, and starts it again.
        bool lu = false;
        avant_ = programme_->valeur(QStringLiteral("SELECT IFNULL(MAX(Vente_ID), 0) FROM Vente_Table"))
                     .toLongLong(&lu);
        ASSERT_TRUE(lu) << programme_->erreur().toStdString();
    }
    void TearDown() override {
        if (HasFailure())
            std::cerr << "Capture d'écran : " << capture("echec").toStdString() << "\n"
                      << "Fenêtres : " << ecran_->fenetres_visibles().join(", ").toStdString() << "\n"
                      << "Sortie du programme :\n"
                      << programme_->journal().toStdString() << std::endl;
        programme_->arreter();
    }

    // Kept for the reader beside the build: <build>/tests/captures_x11/<test>-<quoi>.png.
    QString capture(const char* quoi) {
        const QString dossier = QStringLiteral(ZV_CONSTRUCTION "/tests/captures_x11");
        QDir().mkpath(dossier);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        QString nom = QString::fromLatin1(info->name()) + QLatin1Char('-') + QLatin1String(quoi);
        nom.replace(QLatin1Char('/'), QLatin1Char('_'));
        return ecran_->capture(dossier + QLatin1Char('/') + nom + QStringLiteral(".png"));
    }

    bool fr() const { return QLatin1String(GetParam().clavier) == QLatin1String("fr"); }
    bool au_comptoir() { return ecran_->attendre_active(QStringLiteral("^Zelvamor Ver")); }
    bool ouverte(const char* titre) {
        return ecran_->attendre_active(QLatin1Char('^') + QString::fromUtf8(titre) + QLatin1Char('$'));
    }
    bool fermee(const char* titre) {
        return ecran_->attendre_disparue(QLatin1Char('^') + QString::fromUtf8(titre) + QLatin1Char('$')) &&
               au_comptoir();
    }
    // Enter on the empty field, then Enter in the change dialog: received = the total.
    void valider() {
        ASSERT_TRUE(au_comptoir());
        ecran_->touches({QStringLiteral("Return")});
        ASSERT_TRUE(ouverte("Monnaie")) << ecran_->fenetre_active().toStdString();
        ecran_->touches({QStringLiteral("Return")});
        ASSERT_TRUE(fermee("Monnaie"));
    }
    // The sales stored since the case began, one text each: "total reçu rendu : article×quantité
    // ..." (by article: the stored lines have no order of their own; a ticket shows it). A sale
    // row without lines and without money is an empty sale the counter keeps ready, not a sale.
    QStringList ventes() {
        QString s;
        programme_->executer(
            QStringLiteral("SELECT CONCAT(v.Montant_Total, ' ', v.Montant_Recu, ' ', v.Montant_Rendu, ' :', "
                           "IFNULL((SELECT GROUP_CONCAT(CONCAT(' ', l.Article_ID, 'x', l.Quantite) ORDER BY "
                           "l.Article_ID "
                           "SEPARATOR '') "
                           "FROM VenteArticle_Table l WHERE l.Vente_ID=v.Vente_ID), '')) FROM Vente_Table v "
                           "WHERE v.Vente_ID>%1 AND (v.Montant_Recu<>0 OR EXISTS (SELECT 1 FROM "
                           "VenteArticle_Table l WHERE l.Vente_ID=v.Vente_ID)) ORDER BY v.Vente_ID")
                .arg(avant_),
            &s);
        return s.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Waits until the sales stored are those expected (the program works on its own time).
    void attendre_ventes(const QStringList& attendues) {
        Ecran_X::attendre([&] { return ventes() == attendues; }, 20);
        EXPECT_EQ(ventes().join(QStringLiteral(" | ")).toStdString(),
                  attendues.join(QStringLiteral(" | ")).toStdString());
    }
    // The text of the last ticket printed (a PDF in Temp/, no printer being installed).
    QString dernier_ticket() {
        const QFileInfoList pdf = QDir(programme_->dossier() + QStringLiteral("/Temp"))
                                      .entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        if (pdf.isEmpty())
            return {};
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf.first().absoluteFilePath(), QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QString stock(int article) {
        return programme_->valeur(
            QStringLiteral("SELECT Quantite FROM Article_Table WHERE Article_ID=%1").arg(article));
    }

    static std::unique_ptr<Ecran_X> ecran_;
    static std::unique_ptr<Programme_Installe> programme_;
    qint64 avant_ = 0;
};
std::unique_ptr<Ecran_X> Clavier_X11::ecran_;
std::unique_ptr<Programme_Installe> Clavier_X11::programme_;
} // namespace

// The change dialog: the scan is no amount received; the sale is paid as the cashier typed
// it, and the article scanned starts the next sale.
TEST_P(Clavier_X11, AScanInTheChangeDialogIsTheNextSale) {
    ecran_->scanner(Eau);
    ecran_->touches({QStringLiteral("Return")});
    ASSERT_TRUE(ouverte("Monnaie"));
    ecran_->scanner(Lait);
    ASSERT_EQ(ecran_->fenetre_active(), QStringLiteral("Monnaie")) << "the scanner's Enter closed it";
    ecran_->touches({QStringLiteral("Return")});
    ASSERT_TRUE(fermee("Monnaie"));
    valider();
    attendre_ventes({"50 50 0 : 1x1", "80 80 0 : 2x1"});
}

// Two scans while the unknown code's message is up: both kept, in their order.
TEST_P(Clavier_X11, TwoScansDuringTheUnknownCodesMessageKeepTheirOrder) {
    ecran_->scanner(Inconnu);
    ASSERT_TRUE(ouverte("Message dialogue"));
    ecran_->scanner(Lait);
    ecran_->scanner(Eau);
    ASSERT_EQ(ecran_->fenetre_active(), QStringLiteral("Message dialogue")) << "a scanner's Enter closed it";
    ecran_->touches({QStringLiteral("Return")});
    ASSERT_TRUE(fermee("Message dialogue"));
    valider();
    attendre_ventes({"130 130 0 : 1x1 2x1"});
    const QString ticket = dernier_ticket();
    EXPECT_TRUE(ticket.indexOf(QStringLiteral("LAIT")) >= 0 &&
                ticket.indexOf(QStringLiteral("LAIT")) < ticket.indexOf(QStringLiteral("EAU MINERALE")))
        << "the milk was scanned first:\n"
        << ticket.toStdString();
}

// "*": the scan is no quantity; the quantity the cashier types comes from the top row, with
// or without Shift, and the scanned article follows.
TEST_P(Clavier_X11, AScanInTheQuantityDialogIsNoQuantity) {
    ecran_->scanner(Eau);
    ecran_->taper(QStringLiteral("*"));
    ASSERT_TRUE(ouverte("Quantité"));
    ecran_->scanner(Lait);
    ASSERT_EQ(ecran_->fenetre_active(), QStringLiteral("Quantité"));
    // "3" as the key shows it: on AZERTY, the key of the double quote without Shift.
    ecran_->touches({fr() ? QStringLiteral("quotedbl") : QStringLiteral("3"), QStringLiteral("Return")});
    ASSERT_TRUE(fermee("Quantité"));
    valider();
    attendre_ventes({"230 230 0 : 1x3 2x1"});
}

// "/": the scan is no price.
TEST_P(Clavier_X11, AScanInThePriceDialogIsNoPrice) {
    ecran_->scanner(Eau);
    ecran_->taper(QStringLiteral("/"));
    ASSERT_TRUE(ouverte("Prix unitaire"));
    ecran_->scanner(Lait);
    ASSERT_EQ(ecran_->fenetre_active(), QStringLiteral("Prix unitaire"));
    ecran_->touches({QStringLiteral("Escape")});
    ASSERT_TRUE(fermee("Prix unitaire"));
    valider();
    attendre_ventes({"130 130 0 : 1x1 2x1"});
}

// The stock alert after a payment: the scan made while it is up starts the next sale.
TEST_P(Clavier_X11, AScanDuringTheStockAlertAfterAPaymentIsTheNextSale) {
    ecran_->scanner(Sucre);
    ecran_->touches({QStringLiteral("Return")});
    ASSERT_TRUE(ouverte("Monnaie"));
    ecran_->touches({QStringLiteral("Return")});
    ASSERT_TRUE(ouverte("Message dialogue"));
    ecran_->scanner(Eau);
    ecran_->touches({QStringLiteral("Return")});
    ASSERT_TRUE(fermee("Message dialogue"));
    valider();
    attendre_ventes({"30 30 0 : 3x1", "50 50 0 : 1x1"});
}

// The client picker: a client's card scanned there chooses the client; an article's code is
// not for it, and reaches the sale once the picker is closed.
TEST_P(Clavier_X11, TheClientPickerTakesAClientsCardAndLeavesAnArticleToTheSale) {
    ecran_->scanner(Eau);
    ecran_->touches({QStringLiteral("alt+c")});
    ASSERT_TRUE(ouverte("Clients"));
    ecran_->scanner(Lait);
    ASSERT_EQ(ecran_->fenetre_active(), QStringLiteral("Clients"));
    ecran_->scanner(QStringLiteral("2200001000006"));
    ASSERT_TRUE(fermee("Clients"));
    valider();
    attendre_ventes({"130 130 0 : 1x1 2x1"});
    EXPECT_EQ(programme_->valeur(QStringLiteral("SELECT Client FROM Vente_Table WHERE Vente_ID>%1 AND "
                                                "Montant_Total>0")
                                     .arg(avant_)),
              QStringLiteral("BENALI RACHID"));
}

// The article picker takes a scan as its search: the article scanned is the one chosen.
TEST_P(Clavier_X11, TheArticlePickerTakesAScanAsItsChoice) {
    ecran_->taper(QStringLiteral("LAIT"));
    ecran_->touches({QStringLiteral("Return")});
    ASSERT_TRUE(ecran_->attendre_active(QStringLiteral("(?i)article")));
    ecran_->scanner(Eau);
    ASSERT_TRUE(ecran_->attendre_disparue(QStringLiteral("(?i)article")) && au_comptoir());
    valider();
    attendre_ventes({"50 50 0 : 1x1"});
}

// The ticket's notice ("« Ticket » a été enregistré en PDF...", shown after each sale here)
// takes no key: the scan made right after a sale starts the next one.
TEST_P(Clavier_X11, AScanRightAfterTheTicketIsPrintedIsTheNextSale) {
    ecran_->scanner(Eau);
    valider();
    ecran_->scanner(Lait);
    valider();
    attendre_ventes({"50 50 0 : 1x1", "80 80 0 : 2x1"});
    EXPECT_TRUE(dernier_ticket().contains(QStringLiteral("LAIT"))) << dernier_ticket().toStdString();
}

// The print menu of a stored sale: a scan made while it is open is the next sale.
TEST_P(Clavier_X11, AScanWhileThePrintMenuIsOpenIsTheNextSale) {
    ecran_->scanner(Eau);
    valider();
    ecran_->touches({QStringLiteral("alt+i")});
    QThread::msleep(800); // a menu has no window name to wait for
    ecran_->scanner(Lait);
    ecran_->touches({QStringLiteral("Escape")});
    ASSERT_TRUE(au_comptoir());
    valider();
    attendre_ventes({"50 50 0 : 1x1", "80 80 0 : 2x1"});
}

// F2 on a stored sale asks first, and Enter keeps it as it is ("Non" is the default).
TEST_P(Clavier_X11, F2OnAStoredSaleAsksAndEnterKeepsIt) {
    const QString avant = stock(1);
    ecran_->scanner(Eau);
    valider();
    attendre_ventes({"50 50 0 : 1x1"});
    ecran_->touches({QStringLiteral("F2")});
    ASSERT_TRUE(ouverte("Message dialogue"));
    ecran_->touches({QStringLiteral("Return")});
    ASSERT_TRUE(fermee("Message dialogue"));
    ecran_->scanner(Lait);
    valider();
    attendre_ventes({"50 50 0 : 1x1", "80 80 0 : 2x1"});
    EXPECT_EQ(stock(1).toDouble(), avant.toDouble() - 1);
}

// A weight typed in the counter's field is the line's quantity, with its decimals; on AZERTY
// the top row typed without Shift is the same number.
TEST_P(Clavier_X11, AWeightTypedInTheCounterFieldIsTheLinesQuantity) {
    ecran_->scanner(Olives);
    if (fr())
        ecran_->touches({QStringLiteral("agrave"), QStringLiteral("comma"), QStringLiteral("quotedbl"),
                         QStringLiteral("parenleft")},
                        120);
    else
        ecran_->taper(QStringLiteral("0,35"));
    ecran_->touches({QStringLiteral("Return")});
    valider();
    attendre_ventes({"280 280 0 : 4x0.35"});
}

// A scanner set up for another layout than the desk's: recognised by what it types, in the
// change dialog (no money) and at the counter (the article).
TEST_P(Clavier_X11, AScannerSetForAnotherLayoutIsStillAScanner) {
    const QString clavier = QString::fromLatin1(GetParam().clavier);
    ecran_->scanner_touches(touches_autre_disposition(clavier, Eau));
    ecran_->touches({QStringLiteral("Return")});
    ASSERT_TRUE(ouverte("Monnaie")) << capture("monnaie").toStdString();
    ecran_->scanner_touches(touches_autre_disposition(clavier, Lait));
    ASSERT_EQ(ecran_->fenetre_active(), QStringLiteral("Monnaie")) << "the scanner's Enter closed it";
    ecran_->touches({QStringLiteral("Return")});
    ASSERT_TRUE(fermee("Monnaie"));
    valider();
    attendre_ventes({"50 50 0 : 1x1", "80 80 0 : 2x1"});
}

// The reception (the stock windows take scans as the counter does): a scan during its price
// dialog is no price and no quantity; it is kept, and once the dialog is closed it reaches
// the reception's field, which answers an unknown code with its new-article window.
TEST_P(Clavier_X11, AScanDuringTheReceptionsPriceDialogIsNoPriceAndReachesTheReception) {
    const QString avant = stock(1);
    const QString receptions =
        programme_->valeur(QStringLiteral("SELECT IFNULL(MAX(Reception_ID), 0) FROM Reception_Table"));
    // Scanned as soon as the module's key is pressed: the field has the keys a moment after.
    ecran_->touches({QStringLiteral("ctrl+F5")});
    ecran_->scanner(Eau);
    ASSERT_TRUE(ouverte("Prix unitaire"));
    ecran_->scanner(Inconnu);
    ASSERT_EQ(ecran_->fenetre_active(), QStringLiteral("Prix unitaire")) << "the scanner's Enter closed it";
    // Both prices as they are, then the quantity, typed from the top row as the desk has it.
    ecran_->touches({QStringLiteral("Return"), QStringLiteral("Return")});
    ecran_->touches({fr() ? QStringLiteral("eacute") : QStringLiteral("2"), QStringLiteral("Return")});
    // The reception's own answer to an unknown code, which it got whole.
    ASSERT_TRUE(ouverte("Nouvel article")) << "the code scanned during the price dialog";
    ecran_->touches({QStringLiteral("Escape")});
    ASSERT_TRUE(fermee("Nouvel article"));
    ecran_->touches({QStringLiteral("Return")});
    ASSERT_TRUE(ouverte("Versement fournisseur"));
    ecran_->taper(QStringLiteral("60"));
    ecran_->touches({QStringLiteral("Return")});
    ASSERT_TRUE(fermee("Versement fournisseur"));
    Ecran_X::attendre([&] { return stock(1).toDouble() == avant.toDouble() + 2; }, 20);
    EXPECT_EQ(
        programme_->valeur(
            QStringLiteral(
                "SELECT GROUP_CONCAT(CONCAT(Article_ID, 'x', Quantite, ' ', Prix_Achat) SEPARATOR ', ') "
                "FROM ReceptionArticle_Table WHERE Reception_ID>%1")
                .arg(receptions)),
        QStringLiteral("1x2 30"));
    EXPECT_EQ(stock(1).toDouble(), avant.toDouble() + 2);
}

// A module's tab closed by its cross: the tab beside it (the counter) is shown whole and has the
// keys, so that the next scan is a sale.
TEST_P(Clavier_X11, AScanAfterAModulesTabIsClosedIsASale) {
    ecran_->touches({QStringLiteral("ctrl+F5")});
    QThread::msleep(800); // a tab has no window name to wait for
    // The cross of the last tab, at the right end of the tab bar.
    ecran_->cliquer(1366 - 23, 119);
    QThread::msleep(800);
    ecran_->scanner(Eau);
    valider();
    attendre_ventes({"50 50 0 : 1x1"});
}

INSTANTIATE_TEST_SUITE_P(Dispositions, Clavier_X11,
                         ::testing::Values(Disposition{"us", "C.UTF-8"}, Disposition{"fr", "fr_FR.UTF-8"}),
                         [](const ::testing::TestParamInfo<Disposition>& i) {
                             return std::string(i.param.clavier);
                         });

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
