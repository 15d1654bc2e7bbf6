// The client and supplier windows, their pickers and the reception payment dialog, driven
// offscreen mostly from the keyboard, as the shop uses them.
#include "Aide_Gui.h"
#include "Ajout_Tiers_Form.h"
#include "Champs_Saisie.h"
#include "Choix_Tiers_Form.h"
#include "Codes_Internes.h"
#include "Formats.h"
#include "Grille.h"
#include "Main_Form.h"
#include "Modules.h"
#include "Monnaie_Reception_Form.h"
#include "Reglement_Form.h"
#include "Serveur_Test.h"
#include "Session.h"
#include "Tiers_Form.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The amount format the grids use. It is passed to Formater_Nombre so that each expected cell text
// comes from the same formatter as the window's own.
const QString Format_Montant = QStringLiteral("# ### ##0.00 DA");

// Types any text, letters outside ASCII included, as a keyboard with the right layout would.
void taper(QWidget* w, const QString& texte) {
    // Each character is one press-and-release that carries only its text, with Key_unknown as the
    // key. This lets the apostrophe, the backslash and the Arabic letters of the editing test's
    // name arrive unchanged.
    for (const QChar c : texte)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Focus within its window, whether or not that window is the active one.
bool a_le_focus(QWidget* w) {
    // Reads the window's own focus widget, not the application's. Focus on any child of w also
    // counts, for fields built from several widgets.
    QWidget* f = w->window()->focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

// Fixture: a test database and a script that records messages in dits and errors in erreurs and
// answers questions from reponses. It also sets a session for user 5 in period 2, which the ledger
// rows are expected to carry.
class Fenetres_Tiers : public ::testing::Test {
protected:
    // User 5 must exist in User_Table for the session to point at.
    void SetUp() override {
        base.executer(
            QStringLiteral("INSERT INTO User_Table (User_ID, Nom, UserName, Actif) VALUES (5, 'Amina', "
                           "'AMINA', 1)"));
        Session_Courante().utilisateur.id = 5;
        Session_Courante().exercice.exercice_id = 2;
        // The open period the rows are stamped with, read by each save.
        base.executer(
            QStringLiteral("INSERT INTO Exercice_Table (Exercice_ID, Ouverture_Date) VALUES (2, NOW())"));
    }
    // A default Session afterwards, so user 5 and period 2 do not reach the next test.
    void TearDown() override { Session_Courante() = Session(); }

    // Shorthands that take SQL as UTF-8 C strings.
    void executer(const char* sql) { base.executer(QString::fromUtf8(sql)); }
    qint64 entier(const char* sql) { return base.entier(QString::fromUtf8(sql)); }

    // The text a grid shows in a field of a row.
    static QString cellule(Grille* g, int ligne, const char* champ) {
        // The model comes from Modele_Source and the column is found by field name, so the check
        // does not depend on column order. The value read is the cell's display text.
        const auto* m = static_cast<Modele_Jeu_Resultats*>(g->Modele_Source());
        return m->index(ligne, m->colonne(QString::fromLatin1(champ))).data().toString();
    }
    // The middle of a field's header section, in header viewport coordinates, as a mouse click on
    // the header needs. sectionViewportPosition follows any horizontal scroll.
    static QPoint centre_titre(Grille* g, const char* champ) {
        const auto* m = static_cast<Modele_Jeu_Resultats*>(g->Modele_Source());
        QHeaderView* h = g->horizontalHeader();
        const int s = m->colonne(QString::fromLatin1(champ));
        return QPoint(h->sectionViewportPosition(s) + h->sectionSize(s) / 2, h->height() / 2);
    }

    Base_Test base{true};
    Interlocuteur_Script script;
};
} // namespace

TEST_F(Fenetres_Tiers, ClientsButtonOpensTheWindowWithBalancesAndFollowsTheCurrentClient) {
    // Client 3 is marked deleted and must not be listed.
    executer(
        "INSERT INTO Client_Table (Client_ID, Nom, Ville, Supprime) VALUES (1, 'AMRANI Kamel', 'Oran', 0), "
        "(2, 'BENALI Sara', 'Alger', 0), (3, 'CHERIF Ali', 'Blida', 1)");
    executer("INSERT INTO Fournisseur_Table (Fournisseur_ID, Nom, Supprime) VALUES (1, 'SARL DJURDJURA', 0)");
    // Client 1 has a credit of 1500 (Type_ID 1) and a payment of 499.5 (Type_ID -1). The row with
    // Type_Person_ID 2 belongs to supplier 1, whose balance later shows as 7000.
    executer("INSERT INTO Credit_Table (Type_Person_ID, Client_ID, Type_ID, Montant, Operation_Date) VALUES "
             "(1, 1, 1, 1500, '2025-03-01'), (1, 1, -1, 499.5, '2025-03-02'), (2, 1, 1, 7000, '2025-03-02')");
    Main_Form principale;
    Brancher_Modules(principale);
    principale.show();
    principale.Bouton(QStringLiteral("Clients"))->click();
    ASSERT_TRUE(principale.Zone()->currentSubWindow());
    auto* f = qobject_cast<Client_Form*>(principale.Zone()->currentSubWindow()->widget());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Clients"));
    // Opening the window must report no error.
    EXPECT_TRUE(script.erreurs.isEmpty()) << script.erreurs.join('|').toStdString();

    Grille* g = f->Grille_Tiers();
    ASSERT_EQ(g->model()->rowCount(), 2) << "the deleted client is not listed";
    EXPECT_EQ(cellule(g, 0, "Nom"), QStringLiteral("AMRANI Kamel"));
    // 1500 − 499.5 = 1000.5; BENALI Sara has no ledger rows and shows 0.
    EXPECT_EQ(cellule(g, 0, "Credit"), Formater_Nombre(1000.5, Format_Montant));
    EXPECT_EQ(cellule(g, 1, "Credit"), Formater_Nombre(0, Format_Montant));
    // The credits tab is shown first. The payment appears in the payments tab, with '2025-03-02'
    // shown as day/month/year.
    EXPECT_EQ(f->Onglets()->currentWidget(), f->Onglet_Credits());
    EXPECT_EQ(f->Grille_Credits()->model()->rowCount(), 1);
    EXPECT_EQ(cellule(f->Grille_Versements(), 0, "Montant"), Formater_Nombre(499.5, Format_Montant));
    EXPECT_EQ(cellule(f->Grille_Versements(), 0, "Operation_Date"), QStringLiteral("02/03/2025"));

    // From the search field into the list, then down to the next client: its rows follow.
    QApplication::setActiveWindow(&principale);
    // The window is made active so that key events move focus. The search field has focus first,
    // Down passes it to the grid, and Down in the grid moves to client 2, whose credits tab then
    // empties.
    EXPECT_TRUE(a_le_focus(f->Recherche_Edit()));
    QTest::keyClick(f->Recherche_Edit(), Qt::Key_Down);
    EXPECT_TRUE(a_le_focus(g));
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(f->Liste().Id_Courant(), 2);
    EXPECT_EQ(f->Grille_Credits()->model()->rowCount(), 0);

    // A click on a column title sorts by it, a second one the other way.
    QTest::mouseClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {}, centre_titre(g, "Credit"));
    // The first click sorts by credit ascending, putting BENALI Sara's 0 first; the second click
    // sorts descending, putting AMRANI Kamel's 1000.5 first. The current client stays 2 through
    // both.
    EXPECT_EQ(f->Liste().Tiers().index_courant(), QStringLiteral("CREDIT_ASC"));
    EXPECT_EQ(cellule(g, 0, "Nom"), QStringLiteral("BENALI Sara"));
    QTest::mouseClick(g->horizontalHeader()->viewport(), Qt::LeftButton, {}, centre_titre(g, "Credit"));
    EXPECT_EQ(cellule(g, 0, "Nom"), QStringLiteral("AMRANI Kamel"));
    EXPECT_EQ(f->Liste().Id_Courant(), 2) << "sorting keeps the current client";

    // Opened again from the main window: by name again, on the same row number.
    principale.Zone()->closeAllSubWindows();
    // Closing and reopening brings back the order by name; BENALI Sara, still current, is number 2
    // in it.
    principale.Bouton(QStringLiteral("Clients"))->click();
    EXPECT_EQ(f->Liste().Tiers().index_courant(), QStringLiteral("NOM_ASC"));
    EXPECT_EQ(f->Liste().Tiers().numero(), 2);
    EXPECT_EQ(f->Liste().Id_Courant(), 2);

    // The suppliers window shows supplier 1 with the 7000 of its ledger row.
    principale.Bouton(QStringLiteral("Fournisseurs"))->click();
    auto* fournisseurs = qobject_cast<Fournisseur_Form*>(principale.Zone()->currentSubWindow()->widget());
    ASSERT_TRUE(fournisseurs);
    EXPECT_EQ(fournisseurs->windowTitle(), QStringLiteral("Fournisseurs"));
    EXPECT_EQ(cellule(fournisseurs->Grille_Tiers(), 0, "Credit"), Formater_Nombre(7000, Format_Montant));
    principale.hide();
}

TEST_F(Fenetres_Tiers, SearchEnterCyclesThroughTheMatches) {
    executer(
        "INSERT INTO Client_Table (Client_ID, Nom, Supprime) VALUES (1, 'BENALI Sara', 0), (2, 'HADDAD', 0), "
        "(3, 'ZENATI Benali', 0)");
    Client_Form f;
    f.show();
    QApplication::setActiveWindow(&f);
    f.Ouvrir();
    // The match ignores case: "bena" finds both BENALI Sara and ZENATI Benali.
    QTest::keyClicks(f.Recherche_Edit(), QStringLiteral("BENA"));
    EXPECT_EQ(f.Recherche_Edit()->text(), QStringLiteral("bena")) << "typed in lower case";
    // Each Return moves to the next client whose name contains the text: 1, then 3, then back to
    // 1.
    QTest::keyClick(f.Recherche_Edit(), Qt::Key_Return);
    EXPECT_EQ(f.Liste().Id_Courant(), 1);
    QTest::keyClick(f.Recherche_Edit(), Qt::Key_Return);
    EXPECT_EQ(f.Liste().Id_Courant(), 3);
    // In name order ZENATI Benali comes after BENALI Sara and HADDAD, so it is row 2.
    EXPECT_EQ(f.Grille_Tiers()->Ligne_Courante(), 2) << "the grid shows the client found";
    QTest::keyClick(f.Recherche_Edit(), Qt::Key_Return);
    EXPECT_EQ(f.Liste().Id_Courant(), 1);
    // "benax" matches nobody, so Return shows the message.
    QTest::keyClicks(f.Recherche_Edit(), QStringLiteral("x"));
    QTest::keyClick(f.Recherche_Edit(), Qt::Key_Return);
    EXPECT_EQ(script.dits, QStringList{QStringLiteral("La recherche n'a donné aucun résultat!")});
}

TEST_F(Fenetres_Tiers, NewEditAndDeleteFromTheKeyboardUntilTheButtonsGoOut) {
    Client_Form f;
    f.show();
    QApplication::setActiveWindow(&f);
    f.Ouvrir();
    // With no client listed, only Nouveau is enabled.
    for (QPushButton* b :
         {f.Bouton_Modifier(), f.Bouton_Supprimer(), f.Bouton_Credit(), f.Bouton_Versement()})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(f.Bouton_Nouveau()->isEnabled());

    // A name with an apostrophe, a backslash and Arabic letters checks that the save stores the
    // text exactly as typed.
    const QString nom = QStringLiteral("L'Épicerie \\ مخبزة");
    Repondre_Modal_De<Ajout_Tiers_Form>([&](Ajout_Tiers_Form* a) {
        EXPECT_EQ(a->windowTitle(), QStringLiteral("Ajout/Modification Client"));
        EXPECT_TRUE(a_le_focus(a->Nom_Edit()));
        EXPECT_TRUE(a->Nom_Edit()->text().isEmpty());
        // Focus starts in the name field; Tab goes to the address, and Return there saves.
        taper(a->Nom_Edit(), nom);
        QTest::keyClick(a->Nom_Edit(), Qt::Key_Tab);
        EXPECT_TRUE(a_le_focus(a->Adresse_Edit()));
        QTest::keyClicks(a->Adresse_Edit(), QStringLiteral("12, rue d'Isly"));
        QTest::keyClick(a->Adresse_Edit(), Qt::Key_Return);
    });
    // Insert in the grid opens the dialog for a new client.
    QTest::keyClick(f.Grille_Tiers(), Qt::Key_Insert);
    ASSERT_EQ(entier("SELECT COUNT(*) FROM Client_Table"), 1);
    // The stored row has the typed name and address, and a Code_Client built by
    // Generer_Code_Client from the new id.
    EXPECT_EQ(
        base.valeur(QStringLiteral("SELECT CONCAT(Nom, '|', Adresse, '|', Code_Client) FROM Client_Table")),
        nom + QStringLiteral("|12, rue d'Isly|") +
            Generer_Code_Client(QString::number(entier("SELECT Client_ID FROM Client_Table"))));
    EXPECT_TRUE(f.Bouton_Credit()->isEnabled());
    EXPECT_EQ(cellule(f.Grille_Tiers(), 0, "Nom"), nom);

    // Enter in the list edits the current client, its fields filled in.
    Repondre_Modal_De<Ajout_Tiers_Form>([&](Ajout_Tiers_Form* a) {
        EXPECT_EQ(a->Nom_Edit()->text(), nom);
        EXPECT_EQ(a->Adresse_Edit()->text(), QStringLiteral("12, rue d'Isly"));
        a->Ville_Edit()->setText(QStringLiteral("Tlemcen"));
        QTest::keyClick(a->Ville_Edit(), Qt::Key_Return);
    });
    // Return edits only when the grid has focus, so focus is set on it first.
    f.Grille_Tiers()->setFocus();
    QTest::keyClick(f.Grille_Tiers(), Qt::Key_Return);
    EXPECT_EQ(base.valeur(QStringLiteral("SELECT Ville FROM Client_Table")), QStringLiteral("Tlemcen"));

    // Esc leaves it as it was.
    Repondre_Modal_De<Ajout_Tiers_Form>([](Ajout_Tiers_Form* a) {
        // The name is changed, but Escape discards the change and the stored name stays.
        a->Nom_Edit()->setText(QStringLiteral("AUTRE"));
        QTest::keyClick(a->Nom_Edit(), Qt::Key_Escape);
    });
    QTest::keyClick(f.Grille_Tiers(), Qt::Key_Return);
    EXPECT_EQ(base.valeur(QStringLiteral("SELECT Nom FROM Client_Table")), nom);

    // Delete asks first; deleting the last client puts the buttons out.
    script.reponses = {true};
    // The confirmation is answered yes. With the list empty, every button but Nouveau is off
    // again.
    QTest::keyClick(f.Grille_Tiers(), Qt::Key_Delete);
    EXPECT_EQ(script.dits, QStringList{QStringLiteral("Voulez vous vraiment supprimer ce client?")});
    EXPECT_EQ(f.Grille_Tiers()->model()->rowCount(), 0);
    for (QPushButton* b :
         {f.Bouton_Modifier(), f.Bouton_Supprimer(), f.Bouton_Credit(), f.Bouton_Versement()})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
}

TEST_F(Fenetres_Tiers, CreditAndPaymentGoThroughTheEntryDialogIntoTheirTabs) {
    executer("INSERT INTO Client_Table (Client_ID, Nom, Supprime) VALUES (4, 'BENALI Sara', 0)");
    Client_Form f;
    f.show();
    QApplication::setActiveWindow(&f);
    f.Ouvrir();
    // The payments tab is shown first, so the switch to the credits tab after the credit can be
    // seen.
    f.Onglets()->setCurrentWidget(f.Onglet_Versements());

    // A client credit dialog: its title and labels, the motive field hidden, and 1500 entered with
    // Return.
    Repondre_Modal_De<Reglement_Form>([](Reglement_Form* r) {
        EXPECT_EQ(r->windowTitle(), QStringLiteral("Crédit client"));
        EXPECT_EQ(r->Libelle_Personne()->text(), QStringLiteral("Client"));
        EXPECT_EQ(r->Personne()->text(), QStringLiteral("BENALI Sara"));
        EXPECT_FALSE(r->Motif_Edit()->isVisible());
        QTest::keyClicks(r->Montant_Edit(), QStringLiteral("1500"));
        QTest::keyClick(r->Montant_Edit(), Qt::Key_Return);
    });
    // Alt+C on the window opens the credit dialog; after the save, the credits tab comes forward.
    QTest::keyClick(&f, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(f.Onglets()->currentWidget(), f.Onglet_Credits());
    EXPECT_EQ(cellule(f.Grille_Credits(), 0, "Montant"), Formater_Nombre(1500, Format_Montant));

    Repondre_Modal_De<Reglement_Form>([](Reglement_Form* r) {
        EXPECT_EQ(r->windowTitle(), QStringLiteral("Règlement client"));
        QTest::keyClicks(r->Montant_Edit(), QStringLiteral("500"));
        QTest::keyClick(r->Montant_Edit(), Qt::Key_Return);
    });
    // The payment button opens the same dialog as a payment. Paying 500 leaves a balance of 1500 −
    // 500 = 1000.
    f.Bouton_Versement()->click();
    EXPECT_EQ(f.Onglets()->currentWidget(), f.Onglet_Versements());
    EXPECT_EQ(cellule(f.Grille_Tiers(), 0, "Credit"), Formater_Nombre(1000, Format_Montant));
    // Each ledger row is read as person type, client, type, amount, period, user. Person type 1 is
    // a client; type 1 is a credit and -1 a payment; period 2 and user 5 come from the session.
    EXPECT_EQ(
        base.valeur(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', Type_Person_ID, Client_ID, Type_ID, "
                                   "Montant, Exercice_ID, User_ID) ORDER BY Credit_ID) FROM Credit_Table")),
        QStringLiteral("1:4:1:1500:2:5,1:4:-1:500:2:5"));

    // Cancelled: nothing written.
    Repondre_Modal_De<Reglement_Form>(
        [](Reglement_Form* r) { QTest::keyClick(r->Montant_Edit(), Qt::Key_Escape); });
    // Escape on the amount writes nothing, so two rows remain.
    f.Bouton_Credit()->click();
    EXPECT_EQ(entier("SELECT COUNT(*) FROM Credit_Table"), 2);
}

TEST_F(Fenetres_Tiers, SupplierCreditOnAnEmptyListIsRefusedByTheEntryDialog) {
    Fournisseur_Form f;
    f.show();
    f.Ouvrir();
    // On an empty list Modifier and Supprimer are off, while Credit and Versement stay on, so the
    // dialog itself must do the refusing.
    EXPECT_FALSE(f.Bouton_Modifier()->isEnabled());
    EXPECT_FALSE(f.Bouton_Supprimer()->isEnabled());
    EXPECT_TRUE(f.Bouton_Credit()->isEnabled());
    EXPECT_TRUE(f.Bouton_Versement()->isEnabled());

    // The dialog names no supplier. Return on 2000 gets a message and the dialog stays open until
    // Escape, so nothing is written.
    Repondre_Modal_De<Reglement_Form>([this](Reglement_Form* r) {
        EXPECT_EQ(r->windowTitle(), QStringLiteral("Crédit dû à un fournisseur"));
        EXPECT_EQ(r->Libelle_Personne()->text(), QStringLiteral("Fournisseur"));
        EXPECT_TRUE(r->Personne()->text().isEmpty());
        QTest::keyClicks(r->Montant_Edit(), QStringLiteral("2000"));
        QTest::keyClick(r->Montant_Edit(), Qt::Key_Return);
        EXPECT_EQ(script.dits, QStringList{QStringLiteral("Il faut selectionner un client!")});
        EXPECT_TRUE(r->isVisible()) << "the dialog stays open";
        QTest::keyClick(r->Montant_Edit(), Qt::Key_Escape);
    });
    f.Bouton_Credit()->click();
    EXPECT_EQ(entier("SELECT COUNT(*) FROM Credit_Table"), 0);

    // With a supplier: its deliveries and their lines, beside its ledger.
    executer("INSERT INTO Fournisseur_Table (Fournisseur_ID, Nom, Supprime) VALUES (7, 'SARL DJURDJURA', 0)");
    // A supplier with one delivery of 25 × 100 = 2500; Ouvrir is called again to reload the
    // window.
    executer("INSERT INTO Article_Table (Article_ID, Designation, Marque) VALUES (10, 'LAIT', 'CANDIA')");
    executer("INSERT INTO Reception_Table (Reception_ID, Fournisseur_ID, Operation_Date, Total) VALUES "
             "(1, 7, '2025-02-01', 2500)");
    executer("INSERT INTO ReceptionArticle_Table (Reception_ID, Article_ID, Quantite, Prix_Achat) VALUES "
             "(1, 10, 25, 100)");
    f.Ouvrir();
    EXPECT_EQ(cellule(f.Grille_Documents(), 0, "Total"), Formater_Nombre(2500, Format_Montant));
    // The line shows the article as Designation then Marque, with its amount of 25 × 100.
    EXPECT_EQ(cellule(f.Grille_Lignes(), 0, "Article"), QStringLiteral("LAIT CANDIA"));
    EXPECT_EQ(cellule(f.Grille_Lignes(), 0, "Montant"), Formater_Nombre(2500, Format_Montant));
}

TEST_F(Fenetres_Tiers, ClientPickerFiltersChoosesRemembersAndClears) {
    // Client 3 has a client credit of 800 and supplier 3 a credit of 5000; only the client row
    // counts in this picker.
    executer(
        "INSERT INTO Client_Table (Client_ID, Nom, Supprime) VALUES (1, 'AMRANI', 0), (2, 'BENALI Sara', 0), "
        "(3, 'BENAISSA', 0), (4, 'ZENATI Ben', 0)");
    executer("INSERT INTO Fournisseur_Table (Fournisseur_ID, Nom, Supprime) VALUES (3, 'SARL BENAISSA', 0)");
    executer("INSERT INTO Credit_Table (Type_Person_ID, Client_ID, Type_ID, Montant) VALUES (1, 3, 1, 800), "
             "(2, 3, 1, 5000)");

    Repondre_Modal_De<Client_Dialog_Form>([](Client_Dialog_Form* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Clients"));
        EXPECT_TRUE(a_le_focus(d->Nom_Edit()));
        // Typed in lower case, the filter shows in capitals, and the title spells it out.
        QTest::keyClicks(d->Nom_Edit(), QStringLiteral("ben"));
        EXPECT_EQ(d->Nom_Edit()->text(), QStringLiteral("BEN"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Clients : nom commençant par « BEN »"))
            << "the filter shows as its caption, in words";
        // A prefix match finds BENAISSA and BENALI Sara, but not ZENATI Ben.
        EXPECT_EQ(d->Liste_Grille()->model()->rowCount(), 2) << "names starting with it";
        // Down moves from BENAISSA to BENALI Sara and Up moves back; Return chooses the current
        // row.
        QTest::keyClick(d->Nom_Edit(), Qt::Key_Down);
        EXPECT_EQ(d->Liste().Jeu().texte(QStringLiteral("Nom")), QStringLiteral("BENALI Sara"));
        QTest::keyClick(d->Nom_Edit(), Qt::Key_Up);
        QTest::keyClick(d->Nom_Edit(), Qt::Key_Return);
    });
    // Choisir_Client returns the client's id, its name and its client credit of 800.
    std::optional<Choix_Client> c = Choisir_Client();
    ASSERT_TRUE(c);
    EXPECT_EQ(*c, (Choix_Client{3, QStringLiteral("BENAISSA"), 800}))
        << "the supplier of the same id counts for nothing";

    // Next time, whoever opens it: on the same client, the name emptied.
    Repondre_Modal_De<Client_Dialog_Form>([](Client_Dialog_Form* d) {
        // The shared dialog reopens on client 3 with the name emptied; Effacer returns the walk-in
        // choice.
        EXPECT_TRUE(d->Nom_Edit()->text().isEmpty());
        EXPECT_EQ(d->Liste().Jeu().entier(QStringLiteral("Client_ID")), 3);
        d->Bouton_Effacer()->click();
    });
    EXPECT_EQ(Choisir_Client(), Choix_Passager());
    Repondre_Modal_De<Client_Dialog_Form>([](Client_Dialog_Form* d) {
        // "zz" matches nothing, so Return does nothing and Escape returns an empty optional. The
        // name field is empty after closing too.
        QTest::keyClicks(d->Nom_Edit(), QStringLiteral("zz"));
        QTest::keyClick(d->Nom_Edit(), Qt::Key_Return); // nothing to choose: stays open
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d->Nom_Edit(), Qt::Key_Escape);
    });
    EXPECT_FALSE(Choisir_Client());
    EXPECT_TRUE(Client_Dialog_Form::Instance().Nom_Edit()->text().isEmpty());

    // The supplier picker keeps the names containing what is typed.
    Repondre_Modal_De<Fournisseur_Dialog_Form>([](Fournisseur_Dialog_Form* d) {
        // The supplier picker has no Effacer button and matches anywhere in the name: "aissa"
        // finds only SARL BENAISSA.
        EXPECT_EQ(d->Bouton_Effacer(), nullptr);
        QTest::keyClicks(d->Nom_Edit(), QStringLiteral("aissa"));
        EXPECT_EQ(d->Liste_Grille()->model()->rowCount(), 1);
        Grille* g = d->Liste_Grille();
        const int nom = static_cast<Modele_Jeu_Resultats*>(g->Modele_Source())->colonne(u"Nom");
        const QPoint ici = g->visualRect(g->model()->index(0, nom)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, ici); // the press a double click follows
        // The double click on the name cell chooses that row, whose credit is the 5000 of supplier
        // 3.
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, ici);
    });
    EXPECT_EQ(Choisir_Fournisseur(), (Choix_Fournisseur{3, QStringLiteral("SARL BENAISSA"), 5000}));
}

TEST_F(Fenetres_Tiers, PaymentDialogFromTheKeyboardHandsBackWhatTheSaveWillWrite) {
    executer("INSERT INTO Fournisseur_Table (Fournisseur_ID, Nom, Supprime) VALUES (7, 'SARL DJURDJURA', 0), "
             "(9, 'ETS AMOUR', 0)");
    // Balances before any payment: 3000 owed to supplier 7 and 500 to supplier 9.
    executer("INSERT INTO Credit_Table (Type_Person_ID, Client_ID, Type_ID, Montant) VALUES (2, 7, 1, 3000), "
             "(2, 9, 1, 500)");

    // The walk-in supplier pays the whole total or nothing is agreed.
    Repondre_Modal_De<Monnaie_Reception_Form>([this](Monnaie_Reception_Form* m) {
        // Versement starts at 0 with focus, and the total of 9999.6 is shown rounded, as 10 000.
        EXPECT_TRUE(a_le_focus(m->Versement_Edit()));
        EXPECT_EQ(m->Versement_Edit()->value(), 0.0);
        EXPECT_EQ(m->Total_Label()->text(), QStringLiteral("10 000"));
        EXPECT_EQ(m->Ligne_Nom()->text(), QStringLiteral("Nom du Fournisseur: PASSAGER"));
        // 6000 from the walk-in supplier is refused with a message and the dialog stays open.
        QTest::keyClicks(m->Versement_Edit(), QStringLiteral("6000"));
        QTest::keyClick(m->Versement_Edit(), Qt::Key_Return);
        EXPECT_EQ(script.dits, QStringList{Paiement_Reception::Message_Passager()});
        EXPECT_TRUE(m->isVisible());
        // Tout_Selectionner makes the next typing replace the 6000 rather than add to it, so the
        // whole 10000 is paid and accepted.
        m->Versement_Edit()->Tout_Selectionner();
        QTest::keyClicks(m->Versement_Edit(), QStringLiteral("10000"));
        QTest::keyClick(m->Versement_Edit(), Qt::Key_Return);
    });
    // Paid in full, the result is confirmed with no credit difference.
    Reglement_Reception r = Payer_Reception(Reception_A_Payer{9999.6, 0, Nom_Passager, std::nullopt});
    EXPECT_TRUE(r.confirme);
    EXPECT_EQ(r.montant_verse, 10000.0);
    EXPECT_EQ(r.ecart_credit, 0.0);

    // A named supplier paid in part: the balance before and after; the Right arrow goes to "Ok".
    Repondre_Modal_De<Monnaie_Reception_Form>([](Monnaie_Reception_Form* m) {
        // Old credit 3000. Paying 6000 of 10000 makes the new credit 3000 + 10000 − 6000 = 7000.
        EXPECT_EQ(m->Ligne_Ancien()->text(),
                  QStringLiteral("Ancien crédit: ") +
                      Formater_Nombre(3000, QStringLiteral("# ### ### ##0.00 DA")));
        QTest::keyClicks(m->Versement_Edit(), QStringLiteral("6000"));
        EXPECT_EQ(m->Ligne_Nouveau()->text(),
                  QStringLiteral("Nouveau crédit: ") +
                      Formater_Nombre(7000, QStringLiteral("# ### ### ##0.00 DA")));
        // Right moves focus from the amount to OK.
        QTest::keyClick(m->Versement_Edit(), Qt::Key_Right);
        EXPECT_TRUE(a_le_focus(m->Bouton_OK()));
        QTest::keyClick(m->Bouton_OK(), Qt::Key_Return);
    });
    r = Payer_Reception(Reception_A_Payer{10000, 7, QStringLiteral("SARL DJURDJURA"), std::nullopt});
    EXPECT_TRUE(r.confirme);
    // The supplier was not changed. ecart_credit is the unpaid 10000 − 6000 = 4000, and the dialog
    // itself adds no ledger row.
    EXPECT_FALSE(r.fournisseur_choisi);
    EXPECT_EQ(r.ecart_credit, 4000.0);
    EXPECT_EQ(entier("SELECT COUNT(*) FROM Credit_Table"), 2) << "the dialog writes no ledger row";

    // Another supplier chosen inside, then cancelled: the reception still takes the supplier.
    Repondre_Modal_De<Monnaie_Reception_Form>([](Monnaie_Reception_Form* m) {
        // The nested handler answers the supplier picker that Bouton_Fournisseur opens: "amour"
        // matches only ETS AMOUR, which Return chooses.
        Repondre_Modal_De<Fournisseur_Dialog_Form>([](Fournisseur_Dialog_Form* d) {
            QTest::keyClicks(d->Nom_Edit(), QStringLiteral("amour"));
            QTest::keyClick(d->Nom_Edit(), Qt::Key_Return);
        });
        m->Bouton_Fournisseur()->click();
        // Back in the payment dialog, focus returns to the amount, and the name and the old credit
        // of 500 follow the new supplier.
        EXPECT_TRUE(a_le_focus(m->Versement_Edit()));
        EXPECT_EQ(m->Ligne_Nom()->text(), QStringLiteral("Nom du Fournisseur: ETS AMOUR"));
        EXPECT_EQ(m->Ligne_Ancien()->text(), QStringLiteral("Ancien crédit: ") +
                                                 Formater_Nombre(500, QStringLiteral("# ### ### ##0.00 DA")));
        QTest::keyClick(m->Versement_Edit(), Qt::Key_Escape);
    });
    r = Payer_Reception(Reception_A_Payer{10000, 0, Nom_Passager, std::nullopt});
    // Escape cancels the payment, yet the result still carries the chosen supplier, 9.
    EXPECT_FALSE(r.confirme);
    EXPECT_TRUE(r.fournisseur_choisi);
    EXPECT_EQ(r.fournisseur_id, 9);
    EXPECT_EQ(r.fournisseur, QStringLiteral("ETS AMOUR"));
}

TEST_F(Fenetres_Tiers, PanelWidthsStartAtTheirDefaultsAndAreKept) {
    {
        // The first window opens with the default widths 500 and 375 at 1400 × 800; its splitter
        // is then moved so that the tabs panel is 420.
        Client_Form f;
        f.resize(1400, 800);
        f.show();
        EXPECT_EQ(f.Panneau_Onglets()->width(), 500);
        EXPECT_EQ(f.Panneau_Documents()->width(), 375);
        auto* separateur = qobject_cast<QSplitter*>(f.Panneau_Onglets()->parentWidget());
        ASSERT_TRUE(separateur);
        separateur->setSizes({420, separateur->width() - 420});
        // setSizes does not emit splitterMoved, so the signal is emitted here for the window to
        // record the new width.
        emit separateur->splitterMoved(420, 1);
    }
    // A new window, created after the first is destroyed, starts at the recorded 420; the other
    // panel keeps its default.
    Client_Form f;
    f.resize(1400, 800);
    f.show();
    EXPECT_EQ(f.Panneau_Onglets()->width(), 420);
    EXPECT_EQ(f.Panneau_Documents()->width(), 375);
}

TEST_F(Fenetres_Tiers, AFailedSaveComesBackWithWhatWasTypedAndIsStoredOnce) {
    executer("INSERT INTO Client_Table (Client_ID, Nom, Supprime) VALUES (4, 'BENALI Sara', 0)");
    Client_Form f;
    f.show();
    f.Ouvrir();

    // The ledger out of reach when OK is pressed: the error, then the dialog again as it was left.
    executer("RENAME TABLE Credit_Table TO Credit_Table_Absente");
    // The ledger table was renamed, so the save fails. The test expects an error and the dialog
    // opened again with the typed amount and date.
    Repondre_Modal_De<Reglement_Form>([this](Reglement_Form* r) {
        QTest::keyClicks(r->Montant_Edit(), QStringLiteral("1500"));
        r->Date_Edit()->Definir_Date(QDate(2025, 6, 1));
        // The nested handler answers that second opening: one error so far and the values kept. It
        // then restores the table, and Return saves.
        Repondre_Modal_De<Reglement_Form>([this](Reglement_Form* r) {
            EXPECT_EQ(script.erreurs.size(), 1);
            EXPECT_EQ(r->Montant(), 1500.0);
            EXPECT_EQ(r->Date(), QDate(2025, 6, 1));
            executer("RENAME TABLE Credit_Table_Absente TO Credit_Table");
            QTest::keyClick(r->Montant_Edit(), Qt::Key_Return);
        });
        QTest::keyClick(r->Montant_Edit(), Qt::Key_Return);
    });
    f.Bouton_Credit()->click();
    // Exactly one row, carrying the date set in the dialog, shows that the failed attempt wrote
    // nothing.
    EXPECT_EQ(
        base.valeur(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', Client_ID, Montant, Operation_Date)) "
                                   "FROM Credit_Table")),
        QStringLiteral("4:1500:2025-06-01"));

    // The same for a new client.
    executer("RENAME TABLE Client_Table TO Client_Table_Absente");
    // The same with the client table renamed: the editing dialog comes back with the typed name.
    // After the table is restored, exactly one client row is stored, and it becomes the current
    // one.
    Repondre_Modal_De<Ajout_Tiers_Form>([this](Ajout_Tiers_Form* a) {
        a->Nom_Edit()->setText(QStringLiteral("HADDAD Omar"));
        Repondre_Modal_De<Ajout_Tiers_Form>([this](Ajout_Tiers_Form* a) {
            EXPECT_EQ(a->Nom_Edit()->text(), QStringLiteral("HADDAD Omar"));
            executer("RENAME TABLE Client_Table_Absente TO Client_Table");
            QTest::keyClick(a->Nom_Edit(), Qt::Key_Return);
        });
        QTest::keyClick(a->Nom_Edit(), Qt::Key_Return);
    });
    f.Bouton_Nouveau()->click();
    EXPECT_EQ(entier("SELECT COUNT(*) FROM Client_Table WHERE Nom='HADDAD Omar'"), 1);
    EXPECT_EQ(f.Liste().Nom_Courant(), QStringLiteral("HADDAD Omar"));
}
