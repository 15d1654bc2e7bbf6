// The counter window driven offscreen from the keyboard, as a cashier with a scanner works:
// scans, a typed quantity, Enter on the empty field, Enter in the change dialog, next sale;
// the period closed and opened again through its dialogs.
#include "Afficheur_Ajuste.h"
#include "Aide_Gui.h"
#include "Champs_Saisie.h"
#include "Champs_Texte.h"
#include "Changer_PU_Form.h"
#include "Choix_Tiers_Form.h"
#include "Colonnes_Comptoir.h"
#include "Comptoir_Form.h"
#include "Delegue_Designation.h"
#include "Dialogues_Exercice.h"
#include "Fichier_Ini.h"
#include "Formats.h"
#include "Grille.h"
#include "Main_Form.h"
#include "Modele_Jeu_Resultats.h"
#include "Modules.h"
#include "Monnaie_Comptoir_Form.h"
#include "Serveur_Test.h"
#include "Session.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
// Counts focus held by a child of w as well, so a composite editor whose inner line edit has the
// focus still passes; a window with no focus widget gives false.
bool a_le_focus(QWidget* w) {
    QWidget* f = w->window()->focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

// Each test starts from a fresh Session logged in as ADMIN, two articles (LAIT at 100 with 50 in
// stock, CAFE at 234.5 with 30), a second barcode for LAIT and one open period. The window is
// shown and opened only after those rows exist. Members are built in declaration order, so base
// exists before the window is constructed and outlives it.
class Fenetre_Comptoir : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting the session keeps settings a test changes, such as impression.ticket, from
        // reaching the next test.
        Session_Courante() = Session();
        // The user id is read by name rather than assumed, so whatever id the test database gave
        // ADMIN is used.
        Session_Courante().utilisateur.id =
            base.entier(QStringLiteral("SELECT User_ID FROM User_Table WHERE UserName='ADMIN'"));
        // These prices give the first test its numbers: three LAIT and five CAFE make 3 × 100 + 5
        // × 234.5 = 1472.50.
        base.executer(QStringLiteral(
            "INSERT INTO Article_Table (Article_ID, Code_Article, Designation, Marque, Intitule, Quantite, "
            "Stock_Min, Prix_Achat, Prix_Vente, Article_Parent_ID, Packet_Quantite_Unitaire, Supprime) "
            "VALUES "
            "(1, '2000001000008', 'LAIT', 'CANDIA', '1L', 50, 0, 80, 100, 0, 0, 0),"
            "(2, '2000002000005', 'CAFE', 'FACTO', '250G', 30, 0, 150, 234.5, 0, 0, 0)"));
        // This second barcode maps to article 1, so scans of 6131234567890 add LAIT even though
        // its Code_Article differs.
        base.executer(
            QStringLiteral("INSERT INTO Article_BC_Table (Article_ID, CodeBar) VALUES (1, '6131234567890')"));
        // A period opened now with 0 in the drawer, which the close test later closes through its
        // dialog.
        base.executer(QStringLiteral(
            "INSERT INTO Exercice_Table (Ouverture_Date, Ouverture_Montant) VALUES (NOW(), 0)"));
        // Shown before Ouvrir so the focus and visibility checks read a real on-screen window.
        fenetre.show();
        fenetre.Ouvrir();
    }
    // Cleared again after the test so nothing set here survives into other suites.
    void TearDown() override { Session_Courante() = Session(); }

    // Types the text and presses Return, as a scanner sends it; the same path carries typed
    // quantities such as "5", which the window applies to the last line instead of searching.
    void scanner(const QString& code) {
        QTest::keyClicks(fenetre.Search_Edit(), code);
        QTest::keyClick(fenetre.Search_Edit(), Qt::Key_Return);
    }
    // Reads the displayed text by field name through the source model, so the check holds whatever
    // order or visibility the columns have; a quantity of 3 reads "03".
    QString cellule(int ligne, const char* champ) {
        const auto* m = static_cast<Modele_Jeu_Resultats*>(fenetre.Lignes_Grille()->Modele_Source());
        return m->index(ligne, m->colonne(QString::fromLatin1(champ))).data().toString();
    }
    // Reads the stored stock straight from the database, so it checks what was written, not what
    // the window shows.
    double stock(int article) {
        return base.reel(
            QStringLiteral("SELECT Quantite FROM Article_Table WHERE Article_ID=%1").arg(article));
    }
    // isVisible is only true for a shown window, which SetUp provides.
    bool visible(const char* bouton) { return fenetre.Bouton(QString::fromUtf8(bouton))->isVisible(); }

    Base_Test base{true};
    // The tests read the messages shown from its dits list and queue answers in reponses and
    // quantites before the action that asks.
    Interlocuteur_Script script;
    Comptoir_Form fenetre;
};
} // namespace

TEST_F(Fenetre_Comptoir, ASaleFromTheKeyboardAloneThenTheNextOne) {
    // The cursor starts in the search field, so the first scan needs no click.
    EXPECT_TRUE(a_le_focus(fenetre.Search_Edit()));
    EXPECT_EQ(fenetre.Total_Label()->text(), QStringLiteral("0.00"));
    // Three scans of the same barcode merge into one line of quantity 3 rather than three lines,
    // as the line count of 2 below shows.
    for (int i = 0; i < 3; ++i)
        scanner(QStringLiteral("6131234567890"));
    scanner(QStringLiteral("2000002000005"));
    scanner(QStringLiteral("5"));
    ASSERT_EQ(fenetre.Logique().Ventes().nb_lignes(), 2);
    EXPECT_EQ(cellule(0, "Quantite"), QStringLiteral("03"));
    EXPECT_EQ(cellule(1, "Quantite"), QStringLiteral("05"));
    // The remaining stock is already 30 − 5 = 25 on screen before anything is stored.
    EXPECT_EQ(cellule(1, "Qte_Restante"), QStringLiteral("25"));
    EXPECT_EQ(fenetre.Total_Label()->text(), QStringLiteral("1 472.50"));
    // The sale key is kept to check the header now and the stored Vente_Table row after payment.
    const qint64 vente = fenetre.Logique().Ventes().cle_courante();
    EXPECT_EQ(fenetre.Entete_Label()->text(), QStringLiteral(" Vente N° %1").arg(vente));
    EXPECT_EQ(fenetre.Client_Label()->text(), QStringLiteral("Client: PASSAGER"));
    EXPECT_TRUE(fenetre.Bouton(QStringLiteral("Enregistrer"))->isEnabled());
    EXPECT_FALSE(fenetre.Bouton(QStringLiteral("Modifier"))->isEnabled());

    // Enter on the empty field: the change dialog on the rounded total; too little is refused.
    bool vu = false;
    // The handler is registered before the key that opens the dialog, because the dialog runs
    // modally and blocks until it closes; vu proves it opened at all.
    Repondre_Modal_De<Monnaie_Comptoir_Form>([&](Monnaie_Comptoir_Form* m) {
        vu = true;
        // 1472.50 rounded to the whole 1473, and the payment field is filled with it so a bare
        // Enter pays the exact amount.
        EXPECT_EQ(m->Total_Label()->text(), QStringLiteral("1 473"));
        EXPECT_TRUE(a_le_focus(m->Payement_Edit()));
        EXPECT_EQ(m->Payement_Edit()->value(), 1473.0);
        // 1000 is below 1473: Enter keeps the dialog open and the walk-in customer message is
        // shown once.
        QTest::keyClicks(m->Payement_Edit(), QStringLiteral("1000"));
        QTest::keyClick(m->Payement_Edit(), Qt::Key_Return);
        EXPECT_TRUE(m->isVisible());
        EXPECT_EQ(script.dits, QStringList{Paiement_Vente::Message_Passager()});
        // The field now holds 1000, so it is selected first and the typed 2000 replaces it; 2000 −
        // 1473 leaves 527 to hand back.
        m->Payement_Edit()->Tout_Selectionner();
        QTest::keyClicks(m->Payement_Edit(), QStringLiteral("2000"));
        EXPECT_EQ(m->Rendu_Label()->text(), QStringLiteral("527"));
        QTest::keyClick(m->Payement_Edit(), Qt::Key_Return);
    });
    // Enter on the empty search field is what opens the payment dialog.
    QTest::keyClick(fenetre.Search_Edit(), Qt::Key_Return);
    ASSERT_TRUE(vu);
    // Stock leaves only on payment: 50 − 3 = 47 and 30 − 5 = 25.
    EXPECT_EQ(stock(1), 47);
    EXPECT_EQ(stock(2), 25);
    // The stored total is the rounded 1473, not 1472.5, alongside the 2000 received and 527 handed
    // back.
    EXPECT_EQ(
        base.valeur(QStringLiteral("SELECT CONCAT_WS(' ', Montant_Total, Montant_Recu, Montant_Rendu) FROM "
                                   "Vente_Table WHERE Vente_ID=%1")
                        .arg(vente)),
        "1473 2000 527");
    // A paid sale can no longer be saved or take a client, but can be changed and printed.
    EXPECT_FALSE(fenetre.Bouton(QStringLiteral("Enregistrer"))->isEnabled());
    EXPECT_TRUE(fenetre.Bouton(QStringLiteral("Modifier"))->isEnabled());
    EXPECT_TRUE(fenetre.Bouton(QStringLiteral("Imprimer"))->isEnabled());
    EXPECT_FALSE(fenetre.Bouton(QStringLiteral("Client"))->isEnabled());
    EXPECT_TRUE(a_le_focus(fenetre.Search_Edit()));

    // Esc and "*" leave the validated sale alone; F2 asks, then reopens it and gives the stock
    // back.
    QTest::keyClick(fenetre.Search_Edit(), Qt::Key_Escape);
    // Esc on a paid sale leaves both of its lines in place.
    EXPECT_EQ(fenetre.Logique().Ventes().nb_lignes(), 2);
    // F2 on a paid sale asks first; refusing keeps it closed and the stock untouched at 47.
    script.reponses = {false};
    QTest::keyClick(fenetre.Search_Edit(), Qt::Key_F2);
    EXPECT_FALSE(fenetre.Bouton(QStringLiteral("Enregistrer"))->isEnabled());
    EXPECT_EQ(stock(1), 47);
    // Accepting reopens it and puts the 3 LAIT back, so the stock returns to 50.
    script.reponses = {true};
    QTest::keyClick(fenetre.Search_Edit(), Qt::Key_F2);
    EXPECT_TRUE(fenetre.Bouton(QStringLiteral("Enregistrer"))->isEnabled());
    EXPECT_EQ(stock(1), 50);

    // Paying again with the prefilled amount takes the stock back to 47.
    Repondre_Modal_De<Monnaie_Comptoir_Form>(
        [](Monnaie_Comptoir_Form* m) { QTest::keyClick(m->Payement_Edit(), Qt::Key_Return); });
    QTest::keyClick(fenetre.Search_Edit(), Qt::Key_Return);
    EXPECT_EQ(stock(1), 47);
    // Two line rows after two payments means the second payment rewrote the sale's lines rather
    // than adding copies.
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM ventearticle_table")), 2);

    // The next scan starts the next sale.
    scanner(QStringLiteral("6131234567890"));
    // The scan after a paid sale starts a second document with a total of one LAIT, 100.00.
    EXPECT_EQ(fenetre.Logique().Ventes().nb_documents(), 2);
    EXPECT_EQ(fenetre.Total_Label()->text(), QStringLiteral("100.00"));
    EXPECT_TRUE(fenetre.Bouton(QStringLiteral("Enregistrer"))->isEnabled());
    // Left steps back to the paid sale, where saving is disabled again.
    QTest::keyClick(fenetre.Search_Edit(), Qt::Key_Left);
    EXPECT_EQ(fenetre.Logique().Ventes().cle_courante(), vente);
    EXPECT_FALSE(fenetre.Bouton(QStringLiteral("Enregistrer"))->isEnabled());
}

// A reopened sale emptied of its lines had its money counted in the drawer: the close and the
// quit (which read En_Attente) still name it, and the close asks before it drops it.
TEST_F(Fenetre_Comptoir, AReopenedSaleEvenEmptiedIsNamedBeforeTheCloseOrTheQuit) {
    scanner(QStringLiteral("6131234567890"));
    // Paid with the prefilled exact amount.
    Repondre_Modal_De<Monnaie_Comptoir_Form>(
        [](Monnaie_Comptoir_Form* m) { QTest::keyClick(m->Payement_Edit(), Qt::Key_Return); });
    QTest::keyClick(fenetre.Search_Edit(), Qt::Key_Return);
    const qint64 vente = fenetre.Logique().Ventes().cle_courante();
    // A paid sale leaves nothing pending.
    EXPECT_EQ(fenetre.En_Attente(), QString()) << "stored";

    // Two yes answers: one for reopening with F2, one for the question Annuler asks before
    // emptying the lines.
    script.reponses = {true, true};
    QTest::keyClick(fenetre.Search_Edit(), Qt::Key_F2);
    fenetre.Bouton(QStringLiteral("Annuler"))->click();
    ASSERT_EQ(fenetre.Logique().Ventes().nb_lignes(), 0);
    // The reopened sale is still reported pending, and marked as reopened, even with no lines
    // left.
    EXPECT_EQ(fenetre.En_Attente(), QStringLiteral("Vente N° %1 (rouverte)").arg(vente));

    // Cleared so the count below holds only what the close says.
    script.dits.clear();
    // Answering no to dropping the sale keeps the period open.
    script.reponses = {false};
    fenetre.Bouton(QStringLiteral("Clôturer"))->click();
    ASSERT_EQ(script.dits.size(), 1);
    EXPECT_TRUE(script.dits[0].contains(QStringLiteral("Vente N° %1 (rouverte)").arg(vente)))
        << script.dits[0].toStdString();
    EXPECT_TRUE(fenetre.Search_Edit()->isEnabled()) << "the period stays open";
}

TEST_F(Fenetre_Comptoir, F2ChangesTheLinePriceWithThePurchasePriceBehindACurtain) {
    scanner(QStringLiteral("6131234567890"));
    bool vu = false;
    Repondre_Modal_De<Changer_PU_Form>([&](Changer_PU_Form* d) {
        vu = true;
        EXPECT_TRUE(a_le_focus(d->Prix_Vente_Edit()));
        // The dialog opens on the line's sale price of 100 and the article's purchase price of 80.
        EXPECT_EQ(d->Prix_Vente_Edit()->value(), 100.0);
        EXPECT_EQ(d->Prix_Achat_Edit()->value(), 80.0);
        // The curtain sits exactly over the purchase price field, hiding it while leaving the
        // layout unchanged.
        EXPECT_TRUE(d->Rideau()->isVisible());
        EXPECT_EQ(d->Rideau()->geometry(), d->Prix_Achat_Edit()->geometry());
        // The F4 key lifts the curtain for a user allowed to see purchase prices, and drops it.
        QTest::keyClick(d->focusWidget(), Qt::Key_F4);
        EXPECT_FALSE(d->Rideau()->isVisible());
        // The button lowers the curtain again and hands the focus back to the sale price field.
        d->Bouton_F4()->click();
        EXPECT_TRUE(d->Rideau()->isVisible());
        EXPECT_TRUE(a_le_focus(d->Prix_Vente_Edit())) << "the purchase price is never reached";
        QTest::keyClicks(d->focusWidget(), QStringLiteral("199,9"));
        QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    });
    // F2 on a sale still being entered opens the price dialog rather than the reopen question.
    QTest::keyClick(fenetre.Search_Edit(), Qt::Key_F2);
    EXPECT_TRUE(vu);
    // One LAIT at the price the dialog kept gives the total of 199.00.
    EXPECT_EQ(fenetre.Total_Label()->text(), QStringLiteral("199.00"));

    // Esc leaves the price as it was.
    Repondre_Modal_De<Changer_PU_Form>([](Changer_PU_Form* d) {
        // The 5 typed before Esc is discarded with the dialog.
        QTest::keyClicks(d->focusWidget(), QStringLiteral("5"));
        QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
    });
    QTest::keyClick(fenetre.Search_Edit(), Qt::Key_F2);
    EXPECT_EQ(fenetre.Total_Label()->text(), QStringLiteral("199.00"));
}

TEST_F(Fenetre_Comptoir, TheClosedCounterTakesNoInputUntilAPeriodIsOpened) {
    scanner(QStringLiteral("6131234567890"));
    // The open sale holds goods: asked first, and the default answer keeps the period open.
    fenetre.Bouton(QStringLiteral("Clôturer"))->click();
    // Exactly one message, naming the open sale.
    ASSERT_EQ(script.dits.size(), 1);
    EXPECT_TRUE(script.dits[0].contains(QStringLiteral("Vente N° "))) << script.dits[0].toStdString();
    EXPECT_TRUE(fenetre.Search_Edit()->isEnabled());
    // The refused close leaves the sale's line in place.
    EXPECT_EQ(fenetre.Logique().Ventes().nb_lignes(), 1);

    // This time the close is accepted, and the closing dialog receives the 15000 counted in the
    // drawer.
    script.reponses = {true};
    Repondre_Modal_De<Cloture_Form>([](Cloture_Form* c) {
        QTest::keyClicks(c->Montant_Edit(), QStringLiteral("15000"));
        QTest::keyClick(c->Montant_Edit(), Qt::Key_Return);
    });
    fenetre.Bouton(QStringLiteral("Clôturer"))->click();
    EXPECT_FALSE(fenetre.Search_Edit()->isEnabled());
    // Nothing to type into: the focus waits on "Commencer", which Enter presses.
    EXPECT_EQ(fenetre.focusWidget(), fenetre.Bouton(QStringLiteral("Commencer")));
    EXPECT_TRUE(visible("Commencer"));
    // A closed counter hides every action of a sale and leaves only Commencer.
    for (const char* b : {"Nouveau", "Annuler", "Client", "Imprimer", "Modifier", "Clôturer", "Suivant"})
        EXPECT_FALSE(visible(b)) << b;
    EXPECT_FALSE(fenetre.Bouton(QStringLiteral("Enregistrer"))->isEnabled());
    EXPECT_FALSE(fenetre.Total_Label()->isVisible());
    EXPECT_FALSE(fenetre.Lignes_Grille()->isVisible());
    // The counted amount is stored as the period's closing amount.
    EXPECT_EQ(base.reel(QStringLiteral("SELECT Cloture_Montant FROM Exercice_Table")), 15000);

    // Cancelled: still closed.
    bool ouverture = false;
    Repondre_Modal_De<Ouverture_Form>([&](Ouverture_Form* o) {
        ouverture = true;
        // Esc cancels the opening dialog, so the counter stays closed.
        QTest::keyClick(o, Qt::Key_Escape);
    });
    // Return goes to the focused Commencer, which opens the dialog just as a click does.
    QTest::keyClick(fenetre.focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(ouverture);
    EXPECT_FALSE(fenetre.Search_Edit()->isEnabled());

    Repondre_Modal_De<Ouverture_Form>([](Ouverture_Form* o) {
        // 2500 becomes the opening amount of a new period, read back from the newest Exercice row.
        QTest::keyClicks(o->Montant_Edit(), QStringLiteral("2500"));
        QTest::keyClick(o->Montant_Edit(), Qt::Key_Return);
    });
    fenetre.Bouton(QStringLiteral("Commencer"))->click();
    EXPECT_TRUE(fenetre.Search_Edit()->isEnabled());
    EXPECT_FALSE(visible("Commencer"));
    // The new period starts with an empty sales list.
    EXPECT_TRUE(fenetre.Logique().Ventes().est_vide());
    EXPECT_EQ(
        base.reel(QStringLiteral("SELECT Ouverture_Montant FROM Exercice_Table ORDER BY Exercice_ID DESC "
                                 "LIMIT 1")),
        2500);
    // Scanning works again once a period is open.
    scanner(QStringLiteral("6131234567890"));
    EXPECT_EQ(fenetre.Logique().Ventes().nb_lignes(), 1);
}

TEST_F(Fenetre_Comptoir, TheMainWindowsComptoirButtonOpensTheCounterAndCtrlPTurnsTicketsOn) {
    Main_Form principale;
    // The modules are attached before Commencer so it can open the counter as the current MDI
    // subwindow.
    Brancher_Modules(principale);
    principale.show();
    principale.Commencer();
    QMdiSubWindow* sous = principale.Zone()->currentSubWindow();
    ASSERT_TRUE(sous);
    auto* comptoir = qobject_cast<Comptoir_Form*>(sous->widget());
    ASSERT_TRUE(comptoir);
    EXPECT_TRUE(comptoir->Search_Edit()->isEnabled());

    QAction* ticket = principale.Action_Impression(Interrupteur_Impression::Ticket);
    // Unchecked first so the check below can only come from Ctrl+P.
    ticket->setChecked(false);
    // The shortcut is sent to the counter's search field, so the main window's action and the
    // session flag react to a key typed in the child window.
    QTest::keyClick(comptoir->Search_Edit(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(ticket->isChecked());
    EXPECT_TRUE(Session_Courante().impression.ticket);
    // Ctrl+O turns the session's ticket flag off again.
    QTest::keyClick(comptoir->Search_Edit(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(Session_Courante().impression.ticket);
}

TEST_F(Fenetre_Comptoir, ANamedClientChosenAtTheCounterLeavesOwingThroughTheChangeDialog) {
    // Two clients, and a credit of 300 already owed by client 4 only.
    base.executer(
        QStringLiteral("INSERT INTO Client_Table (Client_ID, Nom, Supprime) VALUES (4, 'BENALI RACHID', 0), "
                       "(6, 'HAMIDI FATIMA', 0)"));
    base.executer(
        QStringLiteral("INSERT INTO Credit_Table (Type_Person_ID, Client_ID, Type_ID, Montant) VALUES "
                       "(1, 4, 1, 300)"));
    scanner(QStringLiteral("6131234567890"));
    // The name typed is BENALI, and BENALI RACHID is the client the window then shows.
    Repondre_Modal_De<Client_Dialog_Form>([](Client_Dialog_Form* d) {
        QTest::keyClicks(d->Nom_Edit(), QStringLiteral("BENALI"));
        QTest::keyClick(d->Nom_Edit(), Qt::Key_Return);
    });
    fenetre.Bouton(QStringLiteral("Client"))->click();
    EXPECT_EQ(fenetre.Client_Label()->text(), QStringLiteral("Client: BENALI RACHID"));
    // The chosen name is written on the sale row straight away, before payment.
    EXPECT_EQ(base.valeur(QStringLiteral("SELECT Client FROM Vente_Table")), QStringLiteral("BENALI RACHID"));

    Repondre_Modal_De<Monnaie_Comptoir_Form>([](Monnaie_Comptoir_Form* m) {
        EXPECT_EQ(m->Ligne_Nom()->text(), QStringLiteral("Nom du client: BENALI RACHID"));
        EXPECT_EQ(m->Ligne_Ancien()->text(), QStringLiteral("Ancien crédit: ") +
                                                 Formater_Nombre(300, QStringLiteral("# ### ### ##0.00 DA")));
        // 500 on 100: the excess pays the 300 owed first, only the rest is handed back.
        QTest::keyClicks(m->Payement_Edit(), QStringLiteral("500"));
        EXPECT_EQ(m->Rendu_Label()->text(), QStringLiteral("100"));
        EXPECT_EQ(m->Ecart_Label()->text(), QStringLiteral("Porté au crédit du client: ") +
                                                Formater_Nombre(300, QStringLiteral("# ### ### ##0.00 DA")));
        // 40 on a total of 100 leaves 60 owed, added to the 300 already owed: 360.
        m->Payement_Edit()->Tout_Selectionner();
        QTest::keyClicks(m->Payement_Edit(), QStringLiteral("40"));
        EXPECT_EQ(m->Rendu_Label()->text(), QStringLiteral("0")) << "nothing to hand back on credit";
        EXPECT_EQ(m->Ecart_Label()->text(), QStringLiteral("Laissé à crédit: ") +
                                                Formater_Nombre(60, QStringLiteral("# ### ### ##0.00 DA")));
        EXPECT_EQ(m->Ligne_Nouveau()->text(),
                  QStringLiteral("Nouveau crédit: ") +
                      Formater_Nombre(360, QStringLiteral("# ### ### ##0.00 DA")));
        QTest::keyClick(m->Payement_Edit(), Qt::Key_Right);
        // The amount is confirmed by Enter on the OK button rather than in the payment field.
        QTest::keyClick(m->Bouton_OK(), Qt::Key_Return);
    });
    QTest::keyClick(fenetre.Search_Edit(), Qt::Key_Return);
    // The 60 becomes a second credit row for client 4, next to the unchanged 300 row, in
    // Credit_Table order.
    EXPECT_EQ(
        base.valeur(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(' ', Client_ID, Type_ID, Montant) ORDER BY "
                                   "Credit_ID) FROM Credit_Table")),
        QStringLiteral("4 1 300,4 1 60"));
    EXPECT_FALSE(fenetre.Bouton(QStringLiteral("Enregistrer"))->isEnabled());
}

TEST_F(Fenetre_Comptoir, StarAndSlashWorkAsEachLayoutAndTheKeypadDeliverThem) {
    scanner(QStringLiteral("6131234567890"));
    ASSERT_EQ(fenetre.Logique().Ventes().nb_lignes(), 1);
    // One row per keyboard layout: the same key and character sent with the modifiers each layout
    // or the keypad attaches to it.
    struct Cas {
        const char* quoi;
        Qt::Key touche;
        const char* texte;
        Qt::KeyboardModifiers modificateurs;
    };
    const Cas cas[] = {
        {"* QWERTY (Maj+8)", Qt::Key_Asterisk, "*", Qt::ShiftModifier},
        {"* AZERTY", Qt::Key_Asterisk, "*", Qt::NoModifier},
        {"* pavé numérique", Qt::Key_Asterisk, "*", Qt::KeypadModifier},
        {"/ QWERTY", Qt::Key_Slash, "/", Qt::NoModifier},
        {"/ AZERTY (Maj+:)", Qt::Key_Slash, "/", Qt::ShiftModifier},
        {"/ pavé numérique", Qt::Key_Slash, "/", Qt::KeypadModifier},
    };
    // The quantity grows with each star case (2, 3, 4), so a case that changed nothing would read
    // the previous value and fail.
    double quantite = 2;
    for (const Cas& c : cas) {
        const bool etoile = c.texte[0] == '*';
        bool prix = false;
        // The star asks for a quantity, answered from the script; the slash opens the price
        // dialog, which is cancelled here.
        if (etoile)
            script.quantites = {quantite};
        else
            Repondre_Modal_De<Changer_PU_Form>([&](Changer_PU_Form* d) {
                prix = true;
                d->Bouton_Annuler()->click();
            });
        // The event carries its text as well as its key code, as a real keystroke does.
        QTest::sendKeyEvent(QTest::Click, fenetre.Search_Edit(), c.touche, QString::fromLatin1(c.texte),
                            c.modificateurs);
        // The * or / must not stay behind in the search field.
        EXPECT_TRUE(fenetre.Search_Edit()->text().isEmpty()) << c.quoi;
        if (etoile) {
            EXPECT_EQ(fenetre.Logique().Lignes().reel(QStringLiteral("Quantite")), quantite) << c.quoi;
            ++quantite;
        } else {
            EXPECT_TRUE(prix) << c.quoi;
        }
    }
    // With Ctrl it is another key, never the dialog.
    QTest::sendKeyEvent(QTest::Click, fenetre.Search_Edit(), Qt::Key_Asterisk, QStringLiteral("*"),
                        Qt::ControlModifier);
    // Ctrl+* leaves the quantity at the last value set, 4.
    EXPECT_EQ(fenetre.Logique().Lignes().reel(QStringLiteral("Quantite")), quantite - 1);
}

// What the cashier reads on a line: the name with its wording under it in one cell, the
// quantity, the price and the amount whole, at the widths of a 1366- and a 1024-pixel screen;
// the total of the largest amount the fields take fits its display.
TEST_F(Fenetre_Comptoir, ALineShowsItsNameWordingQuantityPriceAndAmountWhole) {
    // A long name and wording, priced 740, to test how the name cell fits.
    base.executer(QStringLiteral(
        "INSERT INTO Article_Table (Article_ID, Code_Article, Designation, Marque, Intitule, Quantite, "
        "Stock_Min, Prix_Achat, Prix_Vente, Article_Parent_ID, Packet_Quantite_Unitaire, Supprime) VALUES "
        "(3, '2000003000002', 'BOISSON GAZEUSE HAMOUD', 'BOUALEM', 'SELECTO BOUTEILLE 2L', 500, 0, 600, 740, "
        "0, 0, 0)"));
    // Stock raised above the 99999 typed below, to give the widest amount the line shows.
    base.executer(QStringLiteral("UPDATE Article_Table SET Quantite=200000 WHERE Article_ID=1"));
    scanner(QStringLiteral("2000003000002"));
    scanner(QStringLiteral("3"));
    scanner(QStringLiteral("2000001000008"));
    scanner(QStringLiteral("99999"));
    // Three at 740 make 2220, shown in the line format with one decimal.
    ASSERT_EQ(cellule(0, "Montant"), Formater_Nombre(2220, QStringLiteral("# ### ##0.0 DA")));
    Grille* g = fenetre.Lignes_Grille();
    const auto* m = static_cast<Modele_Jeu_Resultats*>(g->Modele_Source());
    // Each width is the screen width less 190: 1176 and 834.
    for (const int largeur : {1366 - 190, 1024 - 190}) {
        fenetre.resize(largeur, 600);
        QCoreApplication::processEvents();
        const QHeaderView* h = g->horizontalHeader();
        // The wording has no column of its own; the name column's delegate draws it under the
        // name.
        EXPECT_TRUE(h->isSectionHidden(m->colonne(u"Intitule"))) << "under the name, not in a column";
        const int nom = m->colonne(u"Designation");
        auto* delegue = dynamic_cast<Delegue_Designation*>(g->itemDelegateForColumn(nom));
        ASSERT_TRUE(delegue);
        // Every column within the list's width: nothing to scroll to.
        int somme = 0;
        // The visible sections must fit the viewport, so no horizontal scroll bar is needed.
        for (int c = 0; c < h->count(); ++c)
            if (!h->isSectionHidden(c))
                somme += h->sectionSize(c);
        EXPECT_LE(somme, g->viewport()->width()) << largeur;
        for (int l = 0; l < 2; ++l) {
            for (const char* champ : {"Quantite", "PU", "Montant", "Qte_Restante"}) {
                const int c = m->colonne(QString::fromLatin1(champ));
                // Only Qte_Restante may be hidden, and only to give its room to the name.
                EXPECT_TRUE(!h->isSectionHidden(c) || QLatin1String(champ) == QLatin1String("Qte_Restante"))
                    << champ << " " << largeur;
                if (h->isSectionHidden(c))
                    continue; // a narrow screen gives its room to the name
                // Each visible number column must hold its own text plus 6 pixels.
                EXPECT_GE(h->sectionSize(c), QFontMetrics(g->font()).horizontalAdvance(cellule(l, champ)) + 6)
                    << champ << " " << largeur;
            }
            // The name and its wording whole, in the smallest size the cell may draw them.
            QFont petite = g->font();
            petite.setPointSizeF(petite.pointSizeF() * 0.75);
            // Whole at 1366 pixels; at 1024 still readable: its first two words at least.
            const QString designation = cellule(l, "Designation"), intitule = cellule(l, "Intitule");
            // Above 1000 only the 1176 width passes; there name and wording must fit whole.
            if (largeur > 1000)
                EXPECT_LE(Delegue_Designation::Largeur_Texte(petite, designation, intitule),
                          h->sectionSize(nom))
                    << largeur;
            else
                EXPECT_LE(Delegue_Designation::Largeur_Texte(petite,
                                                             designation.section(QLatin1Char(' '), 0, 1), {}),
                          h->sectionSize(nom));
        }
        // The largest total the fields take, every digit shown.
        auto* total = dynamic_cast<Afficheur_Ajuste*>(fenetre.Total_Label());
        ASSERT_TRUE(total);
        // The display must show the longest total the fields allow at its drawn font.
        total->setText(QStringLiteral("999 999 999 999.00"));
        EXPECT_LE(QFontMetrics(total->Police_Affichee()).horizontalAdvance(total->text()),
                  total->contentsRect().width())
            << largeur;
        // Redraws the real sale data over the text set above before the next width is tried.
        fenetre.Afficher_Donnees_Vente_Comptoir();
    }
}

// The sales list beside the lines: its client, the sale's time and its amount readable in the
// width a 1024-pixel screen leaves it, and every column whole, the date too, in the width it
// has at 1366 pixels.
TEST_F(Fenetre_Comptoir, TheSalesListShowsItsClientTimeAndAmountOnANarrowScreen) {
    // Stock raised so 99999 LAIT can be sold: 99999 × 100 gives a total of 9 999 900,00.
    base.executer(QStringLiteral("UPDATE Article_Table SET Quantite=200000 WHERE Article_ID=1"));
    scanner(QStringLiteral("2000001000008"));
    scanner(QStringLiteral("99999"));
    Grille* g = fenetre.Ventes_Grille();
    ASSERT_TRUE(g->isVisible());
    const auto* m = static_cast<Modele_Jeu_Resultats*>(g->Modele_Source());
    auto texte = [&](const char* champ) {
        return m->index(0, m->colonne(QString::fromLatin1(champ))).data().toString();
    };
    ASSERT_EQ(texte("Montant_Total"), QStringLiteral("9 999 900,00")) << "not a cent more";
    // The panel that holds the list, as the window sizes it for each screen.
    QWidget* panneau = g->parentWidget()->parentWidget();
    // The narrow width is at least a third of 1024 (341) and must stay within two fifths (409),
    // leaving the rest to the lines.
    const int etroite = std::max(1024 / 3, Largeur_Ventes_Comptoir(*g, true));
    EXPECT_LE(etroite, 1024 * 2 / 5) << "the lines keep the most of a 1024-pixel screen";
    // The first pass uses the list's own wide width, the second the narrow one.
    for (const int largeur : {Largeur_Ventes_Comptoir(*g), etroite}) {
        panneau->setFixedWidth(largeur);
        QCoreApplication::processEvents();
        const QHeaderView* h = g->horizontalHeader();
        int somme = 0;
        for (int c = 0; c < h->count(); ++c)
            if (!h->isSectionHidden(c))
                somme += h->sectionSize(c);
        EXPECT_LE(somme, g->viewport()->width()) << largeur << ": nothing to scroll to";
        const QFontMetrics fm(g->font());
        const auto large = [&](const char* champ, const QString& t) {
            const int c = m->colonne(QString::fromLatin1(champ));
            EXPECT_FALSE(h->isSectionHidden(c)) << champ << " " << largeur;
            EXPECT_GE(h->sectionSize(c), fm.horizontalAdvance(t) + 6) << champ << " " << largeur;
        };
        large("Client", texte("Client"));
        large("Montant_Total", texte("Montant_Total"));
        const QString moment = texte("DateHeure");
        // At the narrow width only the part after the first space, the time, must fit; at the wide
        // width the whole date and time must fit.
        large("DateHeure", largeur == etroite ? moment.section(QLatin1Char(' '), 1) : moment);
    }
}

// A layout the user saved is kept; one saved when "Intitule" had a column of its own loses
// that column but keeps its widths and the amounts.
TEST_F(Fenetre_Comptoir, ASavedLayoutOfTheLinesIsKept) {
    // The temporary folder becomes the program folder, so the window reads the layout written here
    // and nothing outside.
    QTemporaryDir dossier;
    Definir_Dossier_Programme(dossier.path());
    {
        // Scoped so the Fichier_Ini is gone before the window reads the same file.
        Fichier_Ini ini(QStringLiteral("Comptoir_Lignes.ini"));
        const char* champs[] = {"Qte_Restante", "Photo", "Quantite", "Designation",
                                "Intitule",     "PU",    "Montant"};
        // Seven field names, with widths 61 to 67 stored under each column's index.
        for (int i = 0; i < 7; ++i) {
            ini.ecrire_texte(QStringLiteral("Comptoir_Lignes"), QStringLiteral("FieldName%1").arg(i),
                             QLatin1String(champs[i]));
            ini.ecrire_entier(QStringLiteral("Comptoir_Lignes"), QString::number(i), 61 + i);
        }
    }
    Comptoir_Form autre;
    autre.resize(1176, 600);
    autre.show();
    QCoreApplication::processEvents();
    QStringList champs;
    QList<int> largeurs;
    for (const Colonne_Grille& c : autre.Lignes_Grille()->Colonnes()) {
        champs << c.champ;
        largeurs << c.largeur;
    }
    // Intitule, saved fifth with width 65, is dropped; the other fields keep their saved order.
    EXPECT_EQ(champs, (QStringList{"Qte_Restante", "Photo", "Quantite", "Designation", "PU", "Montant"}));
    // The widths follow their fields, so 65 leaves with Intitule and Montant still has 67.
    EXPECT_EQ(largeurs, (QList<int>{61, 62, 63, 64, 66, 67}));
    // Reset so later tests do not read from the temporary folder, which goes away with dossier.
    Definir_Dossier_Programme(QString());
}
