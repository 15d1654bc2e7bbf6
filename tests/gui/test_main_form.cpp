// The main window: module buttons and their rights, the print switches, the activation
// statement, the owner's till movements and the ledger entry dialog.
#include "Aide_Gui.h"
#include "Apparence.h"
#include "Champs_Saisie.h"
#include "Credit.h"
#include "Demarrage.h"
#include "Etat_Exercice.h"
#include "Fichier_Ini.h"
#include "Garde_Scan.h"
#include "Main_Form.h"
#include "Reglement_Form.h"
#include "Serveur_Test.h"
#include "Session.h"
#include "Sql.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {
// This is the refusal said for a module whose right is not granted.
const QString Refus = QStringLiteral("Vous ne pouvez pas acceder à ce module!");

class Fenetre_Principale_Test : public ::testing::Test {
protected:
    // User 5 is inserted with its password and made the session's user, with no current period
    // loaded.
    void SetUp() override {
        base.executer(
            QStringLiteral("INSERT INTO User_Table (User_ID, Nom, UserName, PassWord, Actif) VALUES "
                           "(5, 'Amina Caisse', 'AMINA', PASSWORD('amina'), 1)"));
        Session_Courante().utilisateur = {};
        Session_Courante().utilisateur.id = 5;
        Session_Courante().utilisateur.nom_complet = QStringLiteral("Amina Caisse");
        Session_Courante().utilisateur.raison_sociale = QStringLiteral("ÉPICERIE DU PORT");
        Session_Courante().exercice = {};
    }
    void TearDown() override { Session_Courante().utilisateur = {}; }

    // Sets right column Dn of user 5: droit(12, "0") runs UPDATE User_Table SET D12=0 WHERE
    // User_ID=5. The tests treat 0 as refused and both 1 and -1 as granted.
    void droit(int n, const char* valeur) {
        base.executer(
            QStringLiteral("UPDATE User_Table SET D%1=%2 WHERE User_ID=5").arg(n).arg(QLatin1String(valeur)));
    }

    Base_Test base{true};
    Interlocuteur_Script script;
};
} // namespace

TEST_F(Fenetre_Principale_Test, ModuleButtonsCheckTheirRightBeforeOpening) {
    Main_Form f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Zelvamor Ver 1.3.5"));
    EXPECT_EQ(Main_Form::Libelles_Modules(),
              (QStringList{"Article", "Comptoir", "Retour", "Rebut / Perte", "Arrivage", "Administration",
                           "Historique", "Besoins", "Inventaire", "Caisse", "Paramètres", "Clients",
                           "Fournisseurs"}));
    // This is the module's window. The first function hands it to the main form, and the second
    // opens it and counts how often it ran.
    QWidget fenetre_clients;
    int ouvertures = 0;
    f.Brancher_Module(
        QStringLiteral("Clients"), [&] { return &fenetre_clients; },
        [&] {
            ++ouvertures;
            f.Afficher_Enfant(&fenetre_clients);
        });
    f.show();

    // When refused, the message is said, the opener never runs and no sub-window appears.
    droit(12, "0");
    f.Bouton(QStringLiteral("Clients"))->click();
    EXPECT_EQ(script.dits, QStringList{Refus});
    EXPECT_EQ(ouvertures, 0);
    EXPECT_TRUE(f.Zone()->subWindowList().isEmpty());

    // Each granted value starts from an empty area, so the click opens the window afresh and makes
    // it the active child.
    for (const char* accorde : {"1", "-1"}) {
        droit(12, accorde);
        f.Zone()->closeAllSubWindows();
        script.dits.clear();
        const int avant = ouvertures;
        f.Bouton(QStringLiteral("Clients"))->click();
        EXPECT_EQ(ouvertures, avant + 1) << accorde;
        EXPECT_TRUE(script.dits.isEmpty()) << accorde;
        EXPECT_TRUE(f.Est_Enfant_Actif(&fenetre_clients)) << accorde;
    }
    // Already the active child: opened again, so that it shows what changed meanwhile.
    f.Bouton(QStringLiteral("Clients"))->click();
    // The two rounds above plus this click make three openings.
    EXPECT_EQ(ouvertures, 3);
    EXPECT_TRUE(f.Bouton(QStringLiteral("Clients"))->isChecked());
    // Opened twice, created once: still one child window, with its tab.
    EXPECT_EQ(f.Zone()->subWindowList().size(), 1);
    ASSERT_TRUE(f.Zone()->findChild<QTabBar*>());
    EXPECT_EQ(f.Zone()->findChild<QTabBar*>()->count(), 1);

    // A module without its window yet only checks its right.
    droit(6, "0");
    f.Bouton(QStringLiteral("Historique"))->click();
    EXPECT_EQ(script.dits, QStringList{Refus});
    f.hide();
}

TEST_F(Fenetre_Principale_Test, ClosingAModuleWindowRemovesItsTab) {
    Main_Form f;
    // Both windows live on the stack; the button and fields made with new are their children and
    // are freed with them.
    QWidget clients, articles;
    auto* fermer = new QPushButton(QStringLiteral("Fermer"), &clients);
    // The article window's field, and a button of it where the focus may have stayed.
    auto* champ_articles = new QLineEdit(&articles);
    auto* bouton_articles = new QPushButton(QStringLiteral("Rechercher"), &articles);
    bouton_articles->move(0, 40);
    // The declared field is where focus must return when the article window comes back, even
    // though focus is left on its button below.
    Garde_Scan::Declarer_Champ(champ_articles);
    QObject::connect(fermer, &QPushButton::clicked, &clients, &QWidget::close);
    f.show();
    auto* onglets = f.Zone()->findChild<QTabBar*>();
    // Sub-window frames closed by any path are deleted later. Posted deletions are delivered
    // before and after processing events so the count sees only live tabs; -1 means there is no
    // tab bar.
    auto onglets_ouverts = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return onglets ? onglets->count() : -1;
    };

    f.Brancher_Module(
        QStringLiteral("Article"), [&] { return &articles; }, [&] { f.Afficher_Enfant(&articles); });
    f.Brancher_Module(
        QStringLiteral("Clients"), [&] { return &clients; }, [&] { f.Afficher_Enfant(&clients); });

    // By the tab's cross, by the window's own button, by the area: each time the tab goes,
    // the window survives, and it comes back alone in its tab. The tab beside it is then the
    // one shown, whole (not a loose frame), taking the keys, lit in the module column.
    const std::vector<std::pair<const char*, std::function<void()>>> fermetures = {
        {"onglet", [&] { emit onglets->tabCloseRequested(onglets->currentIndex()); }},
        {"bouton", [&] { fermer->click(); }},
        {"zone", [&] { f.Zone()->closeAllSubWindows(); }},
    };
    // Each round shows articles, leaves the focus on its button, then shows clients on top, giving
    // two tabs before the close under test.
    for (const auto& [comment, fermeture] : fermetures) {
        f.Afficher_Enfant(&articles);
        bouton_articles->setFocus();
        f.Afficher_Enfant(&clients);
        // The tab bar is looked up again each round instead of trusting the earlier pointer.
        onglets = f.Zone()->findChild<QTabBar*>();
        ASSERT_TRUE(onglets);
        ASSERT_EQ(onglets_ouverts(), 2) << comment;
        fermeture();
        const int restants = onglets_ouverts();
        // Closing the area removes both tabs; the two other ways remove only the clients tab.
        EXPECT_EQ(restants, std::string(comment) == "zone" ? 0 : 1) << comment;
        EXPECT_EQ(f.Zone()->subWindowList().size(), restants) << comment;
        EXPECT_FALSE(f.Est_Enfant_Actif(&clients)) << comment;
        EXPECT_FALSE(clients.isVisible()) << comment;
        if (restants == 1) {
            EXPECT_TRUE(f.Est_Enfant_Actif(&articles)) << comment;
            EXPECT_TRUE(f.Zone()->currentSubWindow()->isMaximized()) << comment;
            EXPECT_TRUE(articles.isEnabled()) << comment;
            EXPECT_EQ(articles.focusWidget(), champ_articles) << comment;
            EXPECT_TRUE(f.Bouton(QStringLiteral("Article"))->isChecked()) << comment;
            EXPECT_FALSE(f.Bouton(QStringLiteral("Clients"))->isChecked()) << comment;
        }
        // Everything is closed so the next round starts from an empty area.
        f.Zone()->closeAllSubWindows();
    }
    // After three closings the clients window still exists and reopens with its own button
    // visible.
    f.Afficher_Enfant(&clients);
    EXPECT_EQ(onglets_ouverts(), 1);
    EXPECT_TRUE(f.Est_Enfant_Actif(&clients));
    EXPECT_TRUE(fermer->isVisible());
    f.Zone()->closeAllSubWindows();
    onglets_ouverts();
    // The windows went back to the main window: none is destroyed with a frame.
    EXPECT_EQ(clients.parentWidget(), &f);
    // Detached from f so each stack widget ends only with its own scope, never as f's child.
    clients.setParent(nullptr);
    articles.setParent(nullptr);
    f.hide();
}

TEST_F(Fenetre_Principale_Test, LoginHandOverShowsTheUserAndPressesComptoir) {
    Main_Form f;
    int comptoir = 0;
    std::vector<QString> ordre;
    // Sur_Entree runs at each Entrer, before Commencer presses Comptoir; ordre records that
    // sequence.
    f.Sur_Entree([&] { ordre.push_back(QStringLiteral("fenêtres")); });
    // There is no window function here, only an opener counting how often Comptoir is pressed.
    f.Brancher_Module(QStringLiteral("Comptoir"), {}, [&] {
        ++comptoir;
        ordre.push_back(QStringLiteral("comptoir"));
    });
    // D2 is refused for the first start and granted with -1 for the second.
    droit(2, "0");
    f.Entrer();
    f.Commencer();
    EXPECT_EQ(f.Utilisateur_Label()->text(), QStringLiteral("Utilisateur:Amina Caisse"));
    EXPECT_TRUE(
        f.Horloge_Label()->text().contains(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    EXPECT_EQ(f.Base_Label()->text(), QStringLiteral("Base : Détail"));
    EXPECT_EQ(comptoir, 0) << "D2 refused: the counter does not open";
    EXPECT_EQ(script.dits, QStringList{Refus});

    // Choice 1 shows Gros in the header. It is put back to 0 at once so later tests start on
    // Détail.
    Session_Courante().base.choix = 1;
    f.Entrer();
    Session_Courante().base.choix = 0;
    EXPECT_EQ(f.Base_Label()->text(), QStringLiteral("Base : Gros"));
    droit(2, "-1");
    f.Commencer();
    EXPECT_EQ(comptoir, 1);
    EXPECT_EQ(ordre, (std::vector<QString>{"fenêtres", "fenêtres", "comptoir"}));
    f.hide();
}

// Beside the user and the base, the live copy's state as the server tells it: nothing
// without a copy, in red when the copy is away.
TEST_F(Fenetre_Principale_Test, TheLiveCopysStateShowsInTheHeader) {
    const QString serveur = Serveur_Test::instance().dossier_installation();
    Main_Form f;
    Interroger_SQL(QStringLiteral("SELECT 1"));
    f.Entrer();
    // f is never shown, so isVisibleTo(&f) tells whether the label would show inside it.
    EXPECT_FALSE(f.Copie_Label()->isVisibleTo(&f));
    // A row for a copy is written straight on the server; the next Entrer reads it and shows the
    // copy's address in red.
    ASSERT_EQ(
        Serveur_Test::administrer(serveur, QStringLiteral("INSERT INTO zelvamor_copie.graine_table VALUES "
                                                          "('10.0.0.20', '', '', '', '', '', NOW(), 1);")),
        0);
    f.Entrer();
    EXPECT_TRUE(f.Copie_Label()->isVisibleTo(&f));
    EXPECT_EQ(f.Copie_Label()->text(), QStringLiteral("Copie injoignable (10.0.0.20)"));
    EXPECT_TRUE(f.Copie_Label()->styleSheet().contains(QLatin1String("#d01010")));
    // With the row gone, the next Entrer hides the label.
    ASSERT_EQ(Serveur_Test::administrer(serveur, QStringLiteral("DELETE FROM zelvamor_copie.graine_table;")),
              0);
    f.Entrer();
    EXPECT_FALSE(f.Copie_Label()->isVisibleTo(&f));
    f.hide();
}

TEST_F(Fenetre_Principale_Test, PrintSwitchesAreWrittenAtOnceAndReadBack) {
    // Written before the form is built, since its constructor reads the switches: facture starts
    // checked and ticket unchecked.
    Fichier_Ini(QStringLiteral("Structure.ini"))
        .ecrire_booleen(QStringLiteral("Parametres"), QStringLiteral("Impr_Fact"), true);
    Main_Form f;
    QAction* ticket = f.Action_Impression(Interrupteur_Impression::Ticket);
    QAction* facture = f.Action_Impression(Interrupteur_Impression::Facture);
    EXPECT_EQ(ticket->text(), QStringLiteral("Imprimer tickets de caisse"));
    EXPECT_FALSE(ticket->isChecked());
    EXPECT_TRUE(facture->isChecked());
    EXPECT_TRUE(Session_Courante().impression.facture);

    // Each toggle reaches the session and Structure.ini at once: Impr_Tick becomes 1, then
    // Impr_Fact goes from 1 to 0.
    ticket->trigger();
    EXPECT_TRUE(ticket->isChecked());
    EXPECT_TRUE(Session_Courante().impression.ticket);
    EXPECT_EQ(Fichier_Ini(QStringLiteral("Structure.ini"))
                  .lire_texte(QStringLiteral("Parametres"), QStringLiteral("Impr_Tick")),
              QStringLiteral("1"));
    facture->trigger();
    EXPECT_EQ(Fichier_Ini(QStringLiteral("Structure.ini"))
                  .lire_texte(QStringLiteral("Parametres"), QStringLiteral("Impr_Fact")),
              QStringLiteral("0"));

    // Entries whose dialogs come later are there, but cannot be used yet.
    for (const char* e : {"Code a barre", "Tickets", "A4", "Serveur", "Informations du magasin",
                          "Utilisateurs", "Changer mot de passe"}) {
        ASSERT_TRUE(f.Action(QLatin1String(e))) << e;
        EXPECT_FALSE(f.Action(QLatin1String(e))->isEnabled()) << e;
    }
    int serveur = 0;
    // Once an action is branched, triggering it runs the given function.
    f.Brancher_Action(QStringLiteral("Serveur"), [&] { ++serveur; });
    f.Action(QStringLiteral("Serveur"))->trigger();
    EXPECT_EQ(serveur, 1);
}

TEST_F(Fenetre_Principale_Test, ActivationClearsZeroExpiryDates) {
    base.executer(
        QStringLiteral("INSERT INTO Article_Table (Article_ID, Designation, Peremption_Date) VALUES "
                       "(1, 'LAIT', '0000-00-00'), (2, 'BEURRE', '2031-05-01')"));
    Main_Form f;
    f.Activation();
    // Only the zero date becomes NULL, leaving one NULL among the two rows, and article 2 keeps
    // its date.
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM Article_Table WHERE Peremption_Date IS NULL")),
              1);
    // Run at every activation (after every message box): the rows are found through an index.
    const QString plan =
        base.valeur(QStringLiteral("EXPLAIN FORMAT=JSON UPDATE Article_Table SET "
                                   "Peremption_Date=null WHERE Peremption_Date='0000-00-00'"));
    // EXPLAIN FORMAT=JSON gives the server's plan for the same UPDATE; its key field names the
    // index it uses.
    EXPECT_TRUE(plan.contains(QStringLiteral("\"key\": \"Peremption_Date\""))) << plan.toStdString();
    EXPECT_EQ(base.valeur(QStringLiteral(
                  "SELECT CAST(Peremption_Date AS CHAR) FROM Article_Table WHERE Article_ID=2")),
              QStringLiteral("2031-05-01"));
}

TEST_F(Fenetre_Principale_Test, ClosingReleasesModulesThenStopsTheServer) {
    Main_Form f;
    QStringList etapes;
    // The fourth function of Brancher_Module is the release run on closing. Article's throws, yet
    // the server stop still comes last, after both releases.
    f.Brancher_Module(QStringLiteral("Comptoir"), {}, {}, [&] { etapes << QStringLiteral("comptoir"); });
    f.Brancher_Module(QStringLiteral("Article"), {}, {}, [&] {
        etapes << QStringLiteral("article");
        throw std::runtime_error("déjà libéré");
    });
    f.Definir_Arret([&] { etapes << QStringLiteral("serveur"); });
    f.show();
    ASSERT_TRUE(f.Bouton_Quitter());
    EXPECT_EQ(f.Bouton_Quitter()->text(), QStringLiteral("Quitter"));
    f.Bouton_Quitter()->click();
    EXPECT_FALSE(f.isVisible());
    ASSERT_EQ(etapes.size(), 3);
    EXPECT_EQ(etapes.last(), QStringLiteral("serveur"))
        << "a failing release does not keep the server running";
}

// Stopped by the system (shutdown, kill, Ctrl+C), the program leaves as by its own close,
// even from inside a dialog: modules released, then its server stopped.
TEST_F(Fenetre_Principale_Test, TermAndInterruptSignalsEndLikeClosingTheWindow) {
    // Installed once. Each round builds a window, opens a modal dialog, and raises the signal from
    // a zero timer so it arrives while the dialog's loop is running.
    Arreter_Sur_Signal();
    for (const int signal : {SIGTERM, SIGINT}) {
        Main_Form f;
        QStringList etapes;
        f.Brancher_Module(QStringLiteral("Comptoir"), {}, {}, [&] { etapes << QStringLiteral("comptoir"); });
        f.Definir_Arret([&] { etapes << QStringLiteral("serveur"); });
        f.show();
        Definir_Fenetre_Principale(&f);
        QDialog dialogue(&f);
        QTimer::singleShot(0, [signal] { std::raise(signal); });
        dialogue.exec(); // ends with the program's loops
        // SIGTERM and SIGINT alike give the releases, then the server stop, in that order.
        EXPECT_EQ(etapes, (QStringList{"comptoir", "serveur"})) << signal;
        EXPECT_FALSE(f.isVisible()) << signal;
        Definir_Fenetre_Principale(nullptr);
        // Every loop was told to end: one more loop run to its end clears that for what follows.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QApplication::exec();
    }
}

TEST_F(Fenetre_Principale_Test, OwnerWithdrawalAndDepositAreStampedWithThePeriodAndUser) {
    // Of two periods, the current one is id 4, the one opened later, and entries must carry it.
    base.executer(
        QStringLiteral("INSERT INTO Exercice_Table (Exercice_ID, Ouverture_Date, Ouverture_Montant) VALUES "
                       "(3, '2025-01-02 08:00:00', 1000), (4, '2025-01-03 08:00:00', 500)"));
    Charger_Etat_Exercice();
    ASSERT_EQ(Session_Courante().exercice.exercice_id, 4);
    Main_Form f;

    // Answers the dialog the Retrait action opens with 2000, a date and a reason; Enter then
    // submits.
    Repondre_Modal([](QWidget* w) {
        auto* r = qobject_cast<Reglement_Form*>(w);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->windowTitle(), QStringLiteral("Retrait de la caisse"));
        EXPECT_EQ(r->Personne()->text(), QStringLiteral("Propriétaire"));
        EXPECT_TRUE(r->Motif_Edit()->isVisible());
        EXPECT_EQ(r->focusWidget(), r->Montant_Edit());
        QTest::keyClicks(r->Montant_Edit(), QStringLiteral("2000"));
        r->Date_Edit()->Definir_Date(QDate(2025, 1, 3));
        r->Motif_Edit()->setText(QStringLiteral("Facture d'électricité"));
        QTest::keyClick(r->Montant_Edit(), Qt::Key_Return);
    });
    f.Action(QStringLiteral("Retrait"))->trigger();
    EXPECT_TRUE(script.erreurs.isEmpty()) << script.erreurs.join(QLatin1Char('|')).toStdString();

    // Worked row: person type 0 for the owner, client 0, type 1 for a withdrawal, 2000, period 4,
    // user 5, the chosen date and the reason. The deposit below gets type -1.
    EXPECT_EQ(base.valeur(QStringLiteral(
                  "SELECT CONCAT_WS('|', Type_Person_ID, Client_ID, Type_ID, Montant, Exercice_ID, "
                  "User_ID, Operation_Date, Motif) FROM Credit_Table")),
              QStringLiteral("0|0|1|2000|4|5|2025-01-03|Facture d'électricité"));

    // Cancelled: nothing written.
    Repondre_Modal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    f.Action(QStringLiteral("Versement"))->trigger();
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM Credit_Table")), 1);

    // Written without the dialog and with an empty reason. CONCAT_WS skips only NULLs, so the
    // trailing separator shows the reason is stored as an empty string.
    Enregistrer_Mouvement_Proprietaire(Mouvement_Caisse::Versement, 750.5, QDate(2025, 1, 4), QString());
    EXPECT_EQ(
        base.valeur(QStringLiteral("SELECT CONCAT_WS('|', Type_Person_ID, Type_ID, Montant, Motif) FROM "
                                   "Credit_Table ORDER BY Credit_ID DESC LIMIT 1")),
        QStringLiteral("0|-1|750.5|"));
}

TEST_F(Fenetre_Principale_Test, EntryDialogChecksPersonAmountThenDate) {
    Reglement_Form r;
    // This is a client entry, so the reason field is hidden. The date starts at today and is
    // cleared to trigger its message.
    r.Preparer(QStringLiteral("Crédit client"), QStringLiteral("Client"), QString(), false);
    r.show();
    EXPECT_EQ(r.size(), QSize(490, 200));
    EXPECT_FALSE(r.Motif_Edit()->isVisible());
    EXPECT_EQ(r.Date(), QDate::currentDate());
    EXPECT_EQ(r.Montant(), 0.0);
    EXPECT_TRUE(r.Bouton_OK()->isDefault());
    r.Date_Edit()->clear();

    const QStringList attendus{QStringLiteral("Il faut selectionner un client!"),
                               QStringLiteral("Le montant est nul!"),
                               QStringLiteral("Il faut selectionner une date!")};
    // Four OK clicks each fill one more field: client, amount, date, then an impossible date, so
    // the date message is said twice.
    r.OK_Click();
    r.Personne()->setText(QStringLiteral("BENALI Rachid"));
    r.OK_Click();
    r.Montant_Edit()->setValue(1500);
    r.OK_Click();
    r.Date_Edit()->setText(QStringLiteral("31/02/2025")); // digits in place, but no such day
    r.OK_Click();
    EXPECT_EQ(script.dits, attendus + QStringList{attendus[2]});
    EXPECT_FALSE(r.Valide());
    EXPECT_TRUE(r.isVisible()) << "each message leaves the dialog open";

    r.Date_Edit()->setText(QStringLiteral("28/02/2025"));
    // The sign of a ledger row is its type: a negative amount is refused, not stored.
    script.dits.clear();
    r.Montant_Edit()->setValue(-500);
    r.OK_Click();
    EXPECT_EQ(script.dits, QStringList{QStringLiteral("Le montant ne peut pas être négatif!")});
    EXPECT_FALSE(r.Valide());
    r.Montant_Edit()->setValue(1500);
    r.OK_Click();
    EXPECT_TRUE(r.Valide());
    EXPECT_FALSE(r.isVisible());
    EXPECT_EQ(r.Montant(), 1500.0);
    EXPECT_EQ(r.Date(), QDate(2025, 2, 28));
    EXPECT_EQ(r.Motif(), QString()) << "no reason for a client";

    // Shown again: the flag is cleared until OK succeeds once more.
    r.show();
    EXPECT_FALSE(r.Valide());
    r.hide();
}

// Every money dialog's amount field: a click anywhere selects it, so what is typed replaces
// the amount; digits beyond the largest amount get a message instead of vanishing.
TEST_F(Fenetre_Principale_Test, AmountFieldIsOvertypedAfterAClickAndSaysWhenTooLarge) {
    // With one decimal place, clicks at the left, middle and right of the text, kept inside it,
    // must each select everything so 12 replaces the 0.
    Champ_Montant champ(1);
    champ.resize(200, 30);
    champ.show();
    QLineEdit* texte = champ.findChild<QLineEdit*>();
    ASSERT_TRUE(texte);
    for (const int x : {2, 100, 195}) {
        champ.setValue(0);
        QTest::mouseClick(texte, Qt::LeftButton, {},
                          QPoint(std::min(x, texte->width() - 2), texte->height() / 2));
        QCoreApplication::processEvents();
        QTest::keyClicks(texte, QStringLiteral("12"));
        // interpretText commits the typed text to value().
        champ.interpretText();
        EXPECT_EQ(champ.value(), 12.0) << "click at " << x << ": " << champ.Texte().toStdString();
    }

    champ.setValue(0);
    champ.Tout_Selectionner();
    // A person's pace: thirteen digits at a scanner's would be a scan on its way, not an amount.
    QTest::keyClicks(texte, QStringLiteral("9999999999999"), Qt::NoModifier, 50);
    QCoreApplication::processEvents();
    champ.interpretText();
    // The thirteenth nine is refused: the value stops at twelve nines and exactly one message
    // names the limit.
    EXPECT_EQ(champ.value(), 999999999999.0);
    ASSERT_EQ(script.dits.size(), 1);
    EXPECT_TRUE(script.dits[0].startsWith(QStringLiteral("Le montant ne peut pas dépasser")))
        << script.dits[0].toStdString();
}

// What the field shows is what it holds: decimals beyond the field's are rounded, in the value
// at once and in the text when the field is left, never dropped without a trace.
TEST_F(Fenetre_Principale_Test, AmountFieldHoldsWhatItShows) {
    // Worked: with 0 decimals, 5000,75 rounds to 5001 and shows 5 001; with 2, 99999,999 rounds up
    // to 100000 and shows 100 000,00.
    struct Cas {
        int decimales;
        const char* tape;
        double valeur;
        const char* montre;
    } const cas[] = {
        {0, "5000,75", 5001, "5 001"},     {0, "5000,4", 5000, "5 000"},
        {0, "5000,", 5000, "5 000"},       {1, "2000.75", 2000.8, "2 000,8"},
        {1, "2000,74", 2000.7, "2 000,7"}, {1, "12,5", 12.5, "12,5"},
        {2, "160,005", 160.01, "160,01"},  {2, "99999,999", 100000, "100 000,00"},
    };
    for (const Cas& c : cas) {
        Champ_Montant champ(c.decimales);
        champ.show();
        QLineEdit* texte = champ.findChild<QLineEdit*>();
        ASSERT_TRUE(texte);
        // Everything is selected first, so the typed text replaces the field's content.
        champ.Tout_Selectionner();
        // To the field, as the keyboard's focus sends them ("." becomes the decimal comma).
        QTest::keyClicks(&champ, QString::fromUtf8(c.tape));
        // The value is already rounded while typing, and stays so once the text is committed.
        EXPECT_DOUBLE_EQ(champ.value(), c.valeur) << c.tape << " while typed";
        champ.interpretText();
        EXPECT_DOUBLE_EQ(champ.value(), c.valeur) << c.tape;
        // The group separator may be a narrow or plain no-break space depending on the locale;
        // both become a space before comparing.
        EXPECT_EQ(
            champ.Texte().replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' ')),
            QString::fromUtf8(c.montre))
            << c.tape;
    }
    EXPECT_TRUE(script.dits.isEmpty()) << script.dits.join(QLatin1Char('|')).toStdString();
}

// The date field's calendar, under the program's own look: every week row and every day name
// shown whole.
TEST_F(Fenetre_Principale_Test, DateFieldCalendarShowsEveryRowAndDayNameWhole) {
    // The program's style sheet is applied to the whole application and the earlier one is
    // restored at the end, so later tests keep their look.
    const QString avant = qApp->styleSheet();
    qApp->setStyleSheet(Feuille_De_Style());
    for (const QDate& jour : {QDate(2025, 3, 5), QDate(2026, 8, 31), QDate(2024, 9, 1)}) {
        Champ_Date champ;
        champ.show();
        champ.Definir_Date(jour);
        champ.Ouvrir_Calendrier();
        QCoreApplication::processEvents();
        // The calendar's day grid is its QTableView; the view's font sets the height and widths
        // each cell must reach.
        auto* vue = champ.Calendrier()->findChild<QTableView*>();
        ASSERT_TRUE(vue);
        const QFontMetrics mesure(vue->font());
        const int lignes = vue->model()->rowCount(), colonnes = vue->model()->columnCount();
        // Each week row lies wholly inside the viewport and is at least one text line tall.
        for (int r = 0; r < lignes; ++r) {
            EXPECT_GE(vue->rowViewportPosition(r), 0) << r;
            EXPECT_LE(vue->rowViewportPosition(r) + vue->rowHeight(r), vue->viewport()->height()) << r;
            EXPECT_GE(vue->rowHeight(r), mesure.height()) << "row " << r;
        }
        // Each column ends inside the viewport and is at least as wide as its day name, read from
        // row 0.
        for (int c = 0; c < colonnes; ++c) {
            EXPECT_LE(vue->columnViewportPosition(c) + vue->columnWidth(c), vue->viewport()->width()) << c;
            const QString nom = vue->model()->index(0, c).data().toString();
            EXPECT_GE(vue->columnWidth(c), mesure.horizontalAdvance(nom)) << nom.toStdString();
        }
        champ.Calendrier()->hide();
    }
    qApp->setStyleSheet(avant);
}
