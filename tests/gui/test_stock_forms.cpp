// The reception, return and loss windows driven offscreen from the keyboard, as a shop uses
// them with a scanner: the search field, the price dialogs, the payment and refund dialogs.
#include "Aide_Gui.h"
#include "Catalogue_Test.h"
#include "Champs_Saisie.h"
#include "Champs_Texte.h"
#include "Dialogues_Prix_Stock.h"
#include "Grille.h"
#include "Main_Form.h"
#include "Modules.h"
#include "Monnaie_Reception_Form.h"
#include "Monnaie_Retour_Form.h"
#include "Serveur_Test.h"
#include "Session.h"
#include "Stock_Forms.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Each character goes as one click that carries only its text and no key code, so ",", "*" or "-"
// reach the widget's own text handling one at a time; "-2+" makes three events.
void saisir(QWidget* w, const QString& texte) {
    for (const QChar c : texte)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Fixture shared by the tests: a test database, and a script that records what the windows say in
// dits, answers their questions from reponses and their quantity prompts from quantites.
class Fenetres_Stock : public ::testing::Test {
protected:
    // Before each test: the catalogue rows, article 3 counted as 12 units a packet, and user 3 in
    // period 11 in the session.
    void SetUp() override {
        Remplir_Catalogue_Test(base, false);
        base.executer("UPDATE Article_Table SET Packet_Quantite_Unitaire=12 WHERE Article_ID=3");
        Session_Courante().utilisateur.id = 3;
        Session_Courante().exercice.exercice_id = 11;
    }
    // A default Session afterwards, so user 3 and period 11 do not carry over into the next test.
    void TearDown() override { Session_Courante() = Session(); }

    // Scans a code into the window's search field, Enter included.
    static void scanner(Document_Stock_Form& f, const QString& code) {
        saisir(f.Search_Edit(), code);
        QTest::keyClick(f.Search_Edit(), Qt::Key_Return);
    }
    // Reads the stock from the database as a real, since stock can be fractional: 12.75 for
    // article 2 in these tests.
    double stock(int article) {
        return base.reel(
            QStringLiteral("SELECT Quantite FROM Article_Table WHERE Article_ID=%1").arg(article));
    }

    Base_Test base{true};
    Interlocuteur_Script script;
};
} // namespace

// Each dialog handler is registered before the action that opens that dialog; here the price
// dialog opens from inside the scan below.
TEST_F(Fenetres_Stock, AReceptionIsScannedPricedAndPaidFromTheKeyboard) {
    Reception_Form f;
    f.show();
    // The price dialog follows the scan: Enter goes from price to price to the quantity,
    // a quantity of 0 is refused, then Enter validates.
    Repondre_Modal_De<PU_Form>([this, &f](PU_Form* d) {
        EXPECT_EQ(f.Total_Label()->text(), "140.00") << "the line is shown behind the dialog";
        EXPECT_EQ(d->Prix_Achat_Edit()->value(), 140.0);
        EXPECT_EQ(d->focusWidget(), d->Prix_Achat_Edit());
        // The purchase price starts at 140 and is replaced by 300. Enter moves to the sale price,
        // where 360 is typed. Enter reaches the quantity, and Enter on a quantity of 0 is refused
        // with a message while the dialog stays open.
        saisir(d->Prix_Achat_Edit(), "300");
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        saisir(d->focusWidget(), "360");
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        EXPECT_EQ(script.dits, QStringList{"La Quantité n'est pas valide!"});
        EXPECT_TRUE(d->isVisible());
        saisir(d->focusWidget(), "-2+");
        EXPECT_EQ(d->Quantite_Edit()->value(), 2.0) << "\"+\" and \"-\" are not typed";
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    });
    scanner(f, Code_Test(3));
    // 600 is the new purchase price times the quantity: 300 × 2.
    EXPECT_EQ(f.Total_Label()->text(), "600.00");
    EXPECT_EQ(f.Bandeau_Label()->text(), "Fournisseur: PASSAGER");

    // Enter on the empty field saves: the payment dialog, paid exactly.
    Repondre_Modal_De<Monnaie_Reception_Form>([](Monnaie_Reception_Form* m) {
        saisir(m->Versement_Edit(), "600");
        QTest::keyClick(m->Versement_Edit(), Qt::Key_Return);
    });
    QTest::keyClick(f.Search_Edit(), Qt::Key_Return);
    // The quantity 2 counts as 2 × 12 units, taking article 1's stock from 120 to 144.
    EXPECT_EQ(stock(1), 120 + 24);
    EXPECT_EQ(f.Total_Label()->text(), "0.00");
    // Once saved, document 1 loses its button and document 2 becomes the pending one; its caption
    // begins with a space.
    EXPECT_EQ(f.Bouton_Document(1), nullptr);
    ASSERT_NE(f.Bouton_Document(2), nullptr);
    EXPECT_EQ(f.Bouton_Document(2)->text(), " Reception N° 2");
}

// A weight received keeps its decimals from the price dialog to the line shown, its amount
// and the stock.
TEST_F(Fenetres_Stock, AWeightReceivedKeepsItsDecimalsToTheStock) {
    Reception_Form f;
    f.show();
    Repondre_Modal_De<PU_Form>([](PU_Form* d) {
        // Price 340, Enter leaves the sale price as it is, then the quantity "2,5" uses a comma as
        // the decimal separator.
        saisir(d->Prix_Achat_Edit(), "340");
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        saisir(d->focusWidget(), "2,5");
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    });
    scanner(f, "6131234567890");
    // The line keeps 2.5 as a number; its display pads the whole part to two digits and keeps the
    // comma.
    EXPECT_EQ(f.Logique().Lignes().reel("Quantite"), 2.5);
    EXPECT_EQ(f.Logique().Lignes().texte_affiche("Quantite"), "02,5");
    EXPECT_EQ(f.Total_Label()->text(), "850.00");
    Repondre_Modal_De<Monnaie_Reception_Form>([](Monnaie_Reception_Form* m) {
        saisir(m->Versement_Edit(), "850");
        QTest::keyClick(m->Versement_Edit(), Qt::Key_Return);
    });
    QTest::keyClick(f.Search_Edit(), Qt::Key_Return);
    // 120 + 2.5: the fraction reaches the stock unrounded after the 340 × 2.5 = 850 is paid in
    // full.
    EXPECT_EQ(stock(1), 122.5);
}

TEST_F(Fenetres_Stock, TheReturnWindowKeysAndItsRefundDialog) {
    Retour_Form f;
    f.show();
    scanner(f, "6131234567890");
    scanner(f, "6139876543210");
    EXPECT_EQ(f.Logique().Documents().nb_lignes(), 2);

    // A key typed in the list goes on in the search field.
    QTest::keyClick(f.Lignes_Grille(), Qt::Key_6);
    // Key_6 is pressed while the line list has focus and is passed on to the search field, so
    // scanning works with focus in either widget.
    EXPECT_EQ(f.Search_Edit()->text(), "6");
    f.Search_Edit()->clear();

    // F2: the line's price alone, as a whole number.
    Repondre_Modal_De<Changer_PU_Retour_Form>([](Changer_PU_Retour_Form* d) {
        // The refund price starts at the line's sale price of 110; "95,5" is stored as 95, with
        // its fraction dropped.
        EXPECT_EQ(d->Prix_Vente_Edit()->value(), 110.0);
        saisir(d->Prix_Vente_Edit(), "95,5");
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    });
    // F2 acts on the current line, here the second one scanned.
    QTest::keyClick(f.Search_Edit(), Qt::Key_F2);
    EXPECT_EQ(f.Logique().Lignes().reel("PU"), 95);

    // "*" on the empty field: the quantity; "/" is dropped; Up and Ctrl+Delete remove the first line.
    script.quantites = {3.0};
    // "*" opens the quantity prompt, which the script answers with 3.
    saisir(f.Search_Edit(), "*/");
    EXPECT_EQ(f.Search_Edit()->text(), "");
    EXPECT_EQ(f.Logique().Lignes().reel("Quantite"), 3);
    // 315 = 95 × 3 for the current line plus 30 for the other one; removing the first line below
    // leaves 285.
    EXPECT_EQ(f.Total_Label()->text(), "315.00");
    QTest::keyClick(f.Search_Edit(), Qt::Key_Up);
    QTest::keyClick(f.Search_Edit(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.Logique().Documents().nb_lignes(), 1);
    EXPECT_EQ(f.Total_Label()->text(), "285.00");

    // The refund starts at the total; cancelled, nothing is stored; then refunded less.
    Repondre_Modal_De<Monnaie_Retour_Form>([](Monnaie_Retour_Form* m) {
        // The refund dialog shows the total without decimals and proposes refunding all of it;
        // Escape closes it and writes no Retour_Table row.
        EXPECT_EQ(m->Total_Label()->text(), "285");
        EXPECT_EQ(m->Rembourse_Edit()->value(), 285.0);
        EXPECT_EQ(m->Ligne_Nom()->text(), "Nom du client: PASSAGER");
        QTest::keyClick(m->Rembourse_Edit(), Qt::Key_Escape);
    });
    f.Enregistrer_Click();
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Retour_Table"), 0);
    Repondre_Modal_De<Monnaie_Retour_Form>([](Monnaie_Retour_Form* m) {
        saisir(m->Rembourse_Edit(), "200");
        // 200 is refunded; Right moves focus from the amount to OK, and Return there confirms.
        QTest::keyClick(m->Rembourse_Edit(), Qt::Key_Right);
        QTest::keyClick(m->Bouton_OK(), Qt::Key_Return);
    });
    QTest::keyClick(f.Search_Edit(), Qt::Key_Return);
    // Return on the empty search field saved the return, with both the 285 total and the 200
    // refunded.
    EXPECT_EQ(base.valeur("SELECT CONCAT_WS(' ', Montant_Total, Montant_Rembourse) FROM Retour_Table"),
              "285 200");
    // The 3 units of the remaining line go back into article 2's stock of 12.75.
    EXPECT_EQ(stock(2), 12.75 + 3);

    // Esc cancels the pending return once confirmed; its number is not given again.
    scanner(f, "6131234567890");
    // The new scan opened Retour N° 2; Escape asks to abandon it, the script answers yes, and the
    // next pending number is 3.
    script.dits.clear();
    script.reponses = {true};
    QTest::keyClick(f.Search_Edit(), Qt::Key_Escape);
    EXPECT_EQ(script.dits, QStringList{QString::fromUtf8("Abandonner « Retour N° 2 » et ses lignes ?")});
    EXPECT_EQ(f.Logique().Numeros(), QList<qint64>{3});
    EXPECT_EQ(f.Total_Label()->text(), "0.00");
}

TEST_F(Fenetres_Stock, ALossAsksFirstAndThePendingButtonsSwitch) {
    Perte_Form f;
    f.show();
    // Document 1 takes the first scan; Nouveau opens document 2 for the second, then document 1's
    // button makes it current again.
    scanner(f, "6131234567890");
    f.Nouveau_Click();
    scanner(f, "6139876543210");
    ASSERT_NE(f.Bouton_Document(1), nullptr);
    f.Bouton_Document(1)->click();
    EXPECT_EQ(f.Total_Label()->text(), "25.00") << "at purchase price";

    // The first save gets "Non": nothing is saved and the newest pending document, 2, becomes
    // current. The second save gets yes and saves document 2 alone.
    script.reponses = {false, true};
    f.Enregistrer_Click();
    EXPECT_EQ(f.Logique().Numero_Courant(), 2) << "after \"Non\" the newest";
    EXPECT_TRUE(f.Bouton_Document(2)->isChecked());
    f.Enregistrer_Click();
    EXPECT_EQ(script.dits, QStringList({Perte::Question(), Perte::Question()}));
    EXPECT_EQ(stock(2), 12.75 - 1);
    EXPECT_EQ(stock(1), 120) << "the first loss is still pending";
    EXPECT_EQ(f.Logique().Numeros(), QList<qint64>{1});
}

TEST_F(Fenetres_Stock, TheMainWindowOpensEachWindowUnderItsRightAndKeepsItsPendingDocuments) {
    // The test expects this user to be able to open Arrivage and Retour, and to be refused Rebut /
    // Perte with a message.
    base.executer("INSERT INTO User_Table (User_ID, Nom, UserName, Actif, D3, D4, D5) VALUES (3, 'Amina', "
                  "'AMINA', 1, 1, 0, 1)");
    Main_Form m;
    Brancher_Modules(m);
    m.show();
    const std::pair<const char*, const char*> modules[] = {{"Arrivage", "Reception_Form"},
                                                           {"Retour", "Retour_Form"}};
    for (const auto& [libelle, nom] : modules) {
        m.Bouton(QString::fromUtf8(libelle))->click();
        QMdiSubWindow* s = m.Zone()->activeSubWindow();
        ASSERT_TRUE(s) << libelle;
        EXPECT_EQ(s->widget()->objectName(), QLatin1String(nom));
    }
    m.Bouton("Rebut / Perte")->click();
    EXPECT_EQ(script.dits, QStringList{"Vous ne pouvez pas acceder à ce module!"});

    // The reception window is a child of the main window, which is how it is found here.
    auto* reception = m.findChild<Reception_Form*>();
    ASSERT_TRUE(reception);
    script.reponses = {};
    Repondre_Modal_De<PU_Form>([](PU_Form* d) { d->Bouton_Annuler()->click(); });
    m.Bouton("Arrivage")->click();
    scanner(*reception, "6131234567890");
    // Closing every subwindow and pressing Arrivage again must bring back the same Reception_Form
    // with its count unchanged, and create no second one.
    m.Zone()->closeAllSubWindows();
    m.Bouton("Arrivage")->click();
    EXPECT_EQ(reception->Logique().Documents().nb_lignes(), 1) << "closing only hides the window";
    EXPECT_EQ(m.findChildren<Reception_Form*>().size(), 1);
    m.hide();
}

TEST_F(Fenetres_Stock, TheReceptionPriceDialogRefusesAHalfTypedExpiryDate) {
    // "12/0" is a half-typed date. Valider refuses it with a message and keeps the dialog open; a
    // full date is then accepted.
    Repondre_Modal_De<PU_Form>([this](PU_Form* d) {
        d->Peremption_Edit()->setText("12/0");
        d->Bouton_Valider()->click();
        EXPECT_EQ(script.dits, QStringList{"La date de péremption n'est pas valide!"});
        EXPECT_TRUE(d->isVisible());
        d->Peremption_Edit()->Definir_Date(QDate(2027, 5, 31));
        d->Bouton_Valider()->click();
    });
    // Called directly on the shared instance, it returns the chosen date and the quantity of 3
    // that was passed in.
    const std::optional<Prix_Reception> p = PU_Form::Instance().Demander(Prix_Reception{10, 12, 3, QDate()});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->peremption, QDate(2027, 5, 31));
    EXPECT_EQ(p->quantite, 3);
}
