// The users window, the add/edit dialog and the password dialog, driven from the keyboard as
// the owner would, with what the next login then finds.
#include "Aide_Gui.h"
#include "Ajout_User_Form.h"
#include "Changer_Password_Form.h"
#include "Grille.h"
#include "Main_Form.h"
#include "Modules.h"
#include "Serveur_Test.h"
#include "Session.h"
#include "User_Form.h"
#include "Verification_Login.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Each test starts from the same two accounts. SetUp logs ADMIN into the session with its password
// in clear and adds CAISSE, and TearDown empties the session again so that no test inherits a
// user. The insert names no D column, so CAISSE takes the table's defaults, which the rights test
// reads as -1 for D1 to D16 and 0 for D17.
class Utilisateurs : public ::testing::Test {
protected:
    void SetUp() override {
        // Emptied before anything is read, so fields not set below keep their defaults rather than
        // a previous test's values.
        Session_Courante().utilisateur = {};
        // Looked up by name because the initial rows, not this fixture, create ADMIN.
        admin = base.entier(QStringLiteral("SELECT User_ID FROM User_Table WHERE UserName='ADMIN'"));
        Session_Courante().utilisateur.id = admin;
        Session_Courante().utilisateur.nom_utilisateur = QStringLiteral("ADMIN");
        Session_Courante().utilisateur.mot_de_passe = QStringLiteral("admin");
        // PASSWORD() stores the hash, so only the login check in connexion can tell whether
        // 'caisse' still opens the account.
        base.executer(
            QStringLiteral("INSERT INTO User_Table (Nom, UserName, PassWord, Actif, Type_ID) VALUES "
                           "('CAISSIER UN', 'CAISSE', PASSWORD('caisse'), 1, 1)"));
        caisse = base.entier(QStringLiteral("SELECT User_ID FROM User_Table WHERE UserName='CAISSE'"));
    }
    void TearDown() override { Session_Courante().utilisateur = {}; }

    // Runs the login check the next start would run and returns its verdict. dits is emptied first
    // so that the messages the check records do not mix with a test's own. The callable maps any
    // int it is given to this test's base name.
    Resultat_Login connexion(const QString& nom, const QString& mot_de_passe) {
        script.dits.clear();
        Verification_Login v(script, [n = base.nom()](int) { return n; });
        return v.Valider(nom, mot_de_passe, 0);
    }
    // The window as the menu entry shows it, with the focus on its list.
    void ouvrir(User_Form& f) {
        // Ouvrir loads the list before the window shows, as the menu entry does.
        f.Ouvrir();
        f.show();
        // Made active so that the focus checks, and the key presses sent to focused widgets,
        // behave as they do on screen.
        QApplication::setActiveWindow(&f);
        f.Grille_Utilisateurs()->setFocus();
    }
    // Moves the list's current row to the user with this id; the form's fields and boxes follow
    // that row, as the rights test checks.
    void aller_a(User_Form& f, qint64 id) {
        ASSERT_TRUE(f.Liste().Jeu().localiser(QStringLiteral("User_ID"), id));
    }
    // On the box itself: a check box takes only clicks on its square and its caption.
    static void cliquer(QCheckBox* c) {
        // Clicks 8 pixels from the left edge at mid-height, which lands on the square itself.
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2));
    }
    // Reads D1 to D17 of one user as one comma-separated string, in column order. The loop builds
    // ", D1, D2, …, D17", so the query becomes CONCAT_WS(',', D1, …, D17). A user holding every
    // right but D17 reads "-1,…,-1,0".
    QString droits(qint64 id) {
        QString colonnes;
        for (int n = 1; n <= 17; ++n)
            colonnes += QStringLiteral(", D%1").arg(n);
        return base.valeur(
            QStringLiteral("SELECT CONCAT_WS(','%1) FROM User_Table WHERE User_ID=%2").arg(colonnes).arg(id));
    }

    // Each test gets its own base. script takes every message a form shows into dits and answers
    // the form's questions from reponses.
    Base_Test base{true};
    Interlocuteur_Script script;
    // Both are filled in by SetUp from the rows as inserted.
    qint64 admin = 0;
    qint64 caisse = 0;
};
} // namespace

TEST_F(Utilisateurs, ANewUserIsToldEachFaultInOrderThenLogsInWithAQuoteInThePassword) {
    User_Form f(script);
    ouvrir(f);
    // ADMIN and CAISSE only.
    EXPECT_EQ(f.Liste().Jeu().nb_lignes(), 2);

    // A quote, a backslash and a double quote, so that any quoting lost on the way into the SQL
    // would show at the login below.
    const QString mot_de_passe = QStringLiteral("l'a\\b\"c");
    // Set before the Insert key at the end of the test, because the dialog is modal and this
    // handler is what drives it once it opens.
    Repondre_Modal([&](QWidget* w) {
        auto* d = qobject_cast<Ajout_User_Form*>(w);
        ASSERT_TRUE(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Ajout/Modification Utilisateur"));
        EXPECT_TRUE(d->Nom_Edit()->hasFocus());
        EXPECT_EQ(d->Mot_De_Passe_Edit()->echoMode(), QLineEdit::Password);
        // Each fault in turn; Enter presses "Enregistrer" and the dialog stays open.
        const struct {
            QLineEdit* champ;
            QString texte;
            QString message;
        } etapes[] = {
            {d->Nom_Edit(), QString(), QStringLiteral("Le nom ne doit pas être vide!")},
            {d->Nom_Edit(), QStringLiteral("o'hara nadia"),
             QStringLiteral("Le UserName ne doit pas être vide!")},
            {d->User_Name_Edit(), QStringLiteral("caisse"),
             QStringLiteral("Ce UserName est déjà utilisé par un autre utilisateur!")},
            {d->Mot_De_Passe_Edit(), mot_de_passe,
             QStringLiteral("Les deux mots de passe ne sont pas identiques!")},
            {d->Confirmation_Edit(), mot_de_passe,
             QStringLiteral("Ce UserName est déjà utilisé par un autre utilisateur!")},
        };
        // dits is emptied per step so that exactly one message is compared with each step.
        for (const auto& e : etapes) {
            script.dits.clear();
            QTest::keyClicks(e.champ, e.texte);
            QTest::keyClick(e.champ, Qt::Key_Return);
            EXPECT_EQ(script.dits, QStringList{e.message});
            EXPECT_TRUE(d->isVisible());
        }
        // The last refusal concerns the user name, so the dialog puts the focus back there.
        EXPECT_TRUE(d->User_Name_Edit()->hasFocus()) << "back to the field at fault";
        // Selected so that the typing replaces "caisse" instead of adding to it.
        d->User_Name_Edit()->selectAll();
        QTest::keyClicks(d->User_Name_Edit(), QStringLiteral("o'hara"));
        script.dits.clear();
        QTest::keyClick(d->User_Name_Edit(), Qt::Key_Return);
        // No message means the dialog accepted and closed, which lets the Insert key below return.
        EXPECT_TRUE(script.dits.isEmpty()) << script.dits.join(QLatin1Char('|')).toStdString();
    });
    // Insert on the list opens the add dialog, and the handler above runs inside it.
    QTest::keyClick(f.Grille_Utilisateurs(), Qt::Key_Insert);

    EXPECT_EQ(f.Liste().Jeu().nb_lignes(), 3);
    // What was typed in lower case is stored in upper case, with the quote kept.
    EXPECT_EQ(f.Nom_Edit()->text(), QStringLiteral("O'HARA NADIA")) << "the new user is the current row";
    EXPECT_EQ(f.User_Name_Edit()->text(), QStringLiteral("O'HARA"));
    EXPECT_TRUE(f.Compte_Actif()->isChecked());
    // A new user gets D2 only: D17 off, D2 on, and every other column 0 in the database, where -1
    // marks a granted right and 0 a withheld one.
    EXPECT_FALSE(f.Case_Droit(17)->isChecked());
    EXPECT_TRUE(f.Case_Droit(2)->isChecked());
    EXPECT_EQ(droits(f.Liste().Id_Courant()), QStringLiteral("0,-1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"))
        << "the counter alone, until someone who holds a right gives it";
    // The exact password opens the account; a prefix of it is refused as a wrong password, not as
    // an unknown user.
    EXPECT_EQ(connexion(QStringLiteral("O'HARA"), mot_de_passe), Resultat_Login::Accepte);
    EXPECT_EQ(connexion(QStringLiteral("O'HARA"), QStringLiteral("l'a\\b")),
              Resultat_Login::Mot_De_Passe_Invalide);
}

TEST_F(Utilisateurs, ModifyingKeepsThePasswordUntilANewOneIsTyped) {
    User_Form f(script);
    ouvrir(f);
    aller_a(f, caisse);
    // Name, user name and stored hash, read once so that the check below can prove an edit without
    // a new password changes none of them.
    const QString avant = base.valeur(
        QStringLiteral("SELECT CONCAT_WS('|', Nom, UserName, PassWord) FROM User_Table WHERE User_ID=%1")
            .arg(caisse));

    Repondre_Modal([&](QWidget* w) {
        auto* d = qobject_cast<Ajout_User_Form*>(w);
        ASSERT_TRUE(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        // In edit mode the identity fields are read-only and both password fields show "xxxxxx",
        // with the focus already on the password.
        EXPECT_EQ(d->Nom_Edit()->text(), QStringLiteral("CAISSIER UN"));
        EXPECT_TRUE(d->Nom_Edit()->isReadOnly());
        EXPECT_TRUE(d->User_Name_Edit()->isReadOnly());
        EXPECT_EQ(d->Mot_De_Passe_Edit()->text(), QStringLiteral("xxxxxx"));
        EXPECT_EQ(d->Confirmation_Edit()->text(), QStringLiteral("xxxxxx"));
        EXPECT_TRUE(d->Mot_De_Passe_Edit()->hasFocus());
        // Enter with the placeholder untouched accepts the dialog without a message.
        QTest::keyClick(d->Mot_De_Passe_Edit(), Qt::Key_Return);
    });
    // Return on the list opens the dialog on the current row, CAISSE.
    QTest::keyClick(f.Grille_Utilisateurs(), Qt::Key_Return);
    EXPECT_TRUE(script.dits.isEmpty());
    EXPECT_EQ(
        base.valeur(QStringLiteral("SELECT CONCAT_WS('|', Nom, UserName, PassWord) FROM User_Table WHERE "
                                   "User_ID=%1")
                        .arg(caisse)),
        avant);
    // The old password still opens the account.
    EXPECT_EQ(connexion(QStringLiteral("CAISSE"), QStringLiteral("caisse")), Resultat_Login::Accepte);

    // The typed text replaces the placeholder rather than adding to it, as the login below shows.
    // The C++ literal holds a quote and a single backslash.
    Repondre_Modal([&](QWidget* w) {
        auto* d = qobject_cast<Ajout_User_Form*>(w);
        QTest::keyClicks(d->Mot_De_Passe_Edit(), QStringLiteral("neuf'\\"));
        QTest::keyClick(d->Mot_De_Passe_Edit(), Qt::Key_Tab);
        QTest::keyClicks(d->Confirmation_Edit(), QStringLiteral("neuf'\\"));
        QTest::keyClick(d->Confirmation_Edit(), Qt::Key_Return);
    });
    // The Modifier button opens the same edit dialog as the Return key.
    f.Bouton_Modifier()->click();
    EXPECT_EQ(connexion(QStringLiteral("CAISSE"), QStringLiteral("neuf'\\")), Resultat_Login::Accepte);
    // The old password no longer opens the account.
    EXPECT_EQ(connexion(QStringLiteral("CAISSE"), QStringLiteral("caisse")),
              Resultat_Login::Mot_De_Passe_Invalide);
}

TEST_F(Utilisateurs, ARightIsWrittenAloneAtOnceByAClickOrTheSpaceBar) {
    User_Form f(script);
    ouvrir(f);
    aller_a(f, caisse);
    // CAISSE's defaults: every right but D17, "Administration".
    EXPECT_EQ(droits(caisse), QStringLiteral("-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,0"));
    EXPECT_EQ(f.Case_Droit(17)->text(), QStringLiteral("Administration"));
    // Box 7 is hidden, yet the D7 column still exists and still appears in droits.
    EXPECT_FALSE(f.Case_Droit(7)->isVisible()) << "D7 guards nothing";

    // There is no save step: the click alone writes D17 to the database.
    cliquer(f.Case_Droit(17));
    EXPECT_EQ(droits(caisse), QStringLiteral("-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1"));
    f.Case_Droit(3)->setFocus();
    // The space bar toggles the focused box just as a click does, here taking D3 away.
    QTest::keyClick(f.Case_Droit(3), Qt::Key_Space);
    EXPECT_EQ(droits(caisse), QStringLiteral("-1,-1,0,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1"));
    // Only the current row's user was changed.
    EXPECT_EQ(droits(admin), QStringLiteral("-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1"))
        << "the other users keep theirs";

    // The boxes follow the row, and come back as written.
    aller_a(f, admin);
    // Moving to ADMIN shows its own D3, still set. Moving back reloads CAISSE's boxes from its
    // row: D3 off and D17 on.
    EXPECT_TRUE(f.Case_Droit(3)->isChecked());
    aller_a(f, caisse);
    EXPECT_FALSE(f.Case_Droit(3)->isChecked());
    EXPECT_TRUE(f.Case_Droit(17)->isChecked());

    // ADMIN takes "Paramètres" from CAISSE; its own rights are not its to change.
    cliquer(f.Case_Droit(11));
    // ADMIN holds every right and is not CAISSE, so withdrawing D11 goes through without a
    // message.
    EXPECT_TRUE(script.dits.isEmpty());
    EXPECT_EQ(droits(caisse), QStringLiteral("-1,-1,0,-1,-1,-1,-1,-1,-1,-1,0,-1,-1,-1,-1,-1,-1"));
    aller_a(f, admin);
    // On its own row the click is refused with one message, and both the box and the database keep
    // D11 at -1.
    cliquer(f.Case_Droit(11));
    ASSERT_EQ(script.dits.size(), 1);
    EXPECT_TRUE(script.dits[0].startsWith(QStringLiteral("Vous ne pouvez pas changer vos propres droits")));
    EXPECT_TRUE(f.Case_Droit(11)->isChecked()) << "the box shows what the database holds";
    EXPECT_EQ(base.entier(QStringLiteral("SELECT D11 FROM User_Table WHERE User_ID=%1").arg(admin)), -1);
}

// Rights cannot be climbed. CAISSE manages users but never received "Arrivage" (D5). Each
// change is checked against the rights the database holds at that moment, in the window
// already open.
TEST_F(Utilisateurs, RightsCannotBeClimbed) {
    // CAISSE now manages users (D17) but lacks D5, the right the refusals call "Arrivage".
    base.executer(QStringLiteral("UPDATE User_Table SET D5=0, D17=-1 WHERE User_ID=%1").arg(caisse));
    // A third user with neither D3 nor D5, so that it can receive a right CAISSE holds and be
    // refused one CAISSE lacks.
    base.executer(
        QStringLiteral("INSERT INTO User_Table (Nom, UserName, PassWord, Actif, Type_ID, Supprime, D3, D5) "
                       "VALUES ('NOUVELLE', 'NOUVELLE', PASSWORD('n'), 1, 1, 0, 0, 0)"));
    const qint64 nouvelle =
        base.entier(QStringLiteral("SELECT User_ID FROM User_Table WHERE UserName='NOUVELLE'"));
    // The window below is opened by CAISSE, so every check runs against CAISSE's rights.
    Session_Courante().utilisateur.id = caisse;
    Session_Courante().utilisateur.nom_utilisateur = QStringLiteral("CAISSE");
    User_Form f(script);
    ouvrir(f);
    // Kept to prove at the end that no refused click wrote anything.
    const QString caisse_avant = droits(caisse), admin_avant = droits(admin);
    // Each row names the user whose box is clicked, the right, and the start of the expected
    // refusal. ADMIN holds D5, so even D1 on ADMIN is refused.
    const struct {
        const char* cas;
        const qint64* qui;
        int droit;
        const char* refus; // start of the refusal, nullptr when the change is made
    } cas[] = {
        {"its own right", &caisse, 5, "Vous ne pouvez pas changer vos propres droits"},
        {"its own right, withdrawn", &caisse, 3, "Vous ne pouvez pas changer vos propres droits"},
        {"a right it lacks, to another", &nouvelle, 5, "Vous ne pouvez pas accorder le droit «Arrivage»"},
        {"a right it holds, to another", &nouvelle, 3, nullptr},
        {"a user who holds a right it lacks", &admin, 1,
         "Vous ne pouvez pas modifier cet utilisateur : il a le droit "
         "«Arrivage»"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        aller_a(f, *c.qui);
        script.dits.clear();
        // Read before the click, so that a refused click can be shown to leave the box as it was.
        const bool avant = f.Case_Droit(c.droit)->isChecked();
        cliquer(f.Case_Droit(c.droit));
        if (c.refus) {
            ASSERT_EQ(script.dits.size(), 1);
            EXPECT_TRUE(script.dits[0].startsWith(QString::fromUtf8(c.refus)))
                << script.dits[0].toStdString();
            EXPECT_EQ(f.Case_Droit(c.droit)->isChecked(), avant) << "the box shows what the database holds";
        } else {
            EXPECT_TRUE(script.dits.isEmpty()) << script.dits.join(QLatin1Char('|')).toStdString();
        }
    }
    EXPECT_EQ(droits(caisse), caisse_avant);
    EXPECT_EQ(droits(admin), admin_avant);
    // Only the allowed case wrote: D3 became -1 and D5 stayed 0. CONCAT(-1, 0) gives "-10", which
    // reads back as -10.
    EXPECT_EQ(
        base.entier(QStringLiteral("SELECT CONCAT(D3, D5) FROM User_Table WHERE User_ID=%1").arg(nouvelle)),
        -10);

    // Nor by taking the place of a user who holds more: no password, activation or deletion.
    aller_a(f, admin);
    // reponses answers yes to any confirmation, so only the rights check can stop each button.
    // last() is read because a question may come before the refusal.
    for (QPushButton* b : {f.Bouton_Modifier(), f.Bouton_Activation(), f.Bouton_Supprimer()}) {
        script.dits.clear();
        script.reponses = {true};
        b->click();
        ASSERT_FALSE(script.dits.isEmpty()) << b->text().toStdString();
        EXPECT_TRUE(
            script.dits.last().startsWith(QStringLiteral("Vous ne pouvez pas modifier cet utilisateur")))
            << script.dits.last().toStdString();
    }
    // Actif 1, Supprime 0, and the hash still that of 'admin': none of the three buttons reached
    // ADMIN.
    EXPECT_EQ(
        base.valeur(QStringLiteral("SELECT CONCAT_WS(' ', Actif, Supprime, PassWord=PASSWORD('admin')) FROM "
                                   "User_Table WHERE User_ID=%1")
                        .arg(admin)),
        QStringLiteral("1 0 1"));

    // "Administration" withdrawn from another till while the window is open: its next action
    // is refused, and so is the window itself from the menu.
    base.executer(QStringLiteral("UPDATE User_Table SET D17=0 WHERE User_ID=%1").arg(caisse));
    // CAISSE's D17 was withdrawn from outside after the window opened. The click is checked
    // against the database as it is now and refused, and NOUVELLE's D4 keeps its default of -1.
    aller_a(f, nouvelle);
    script.dits.clear();
    cliquer(f.Case_Droit(4));
    ASSERT_EQ(script.dits.size(), 1);
    EXPECT_TRUE(script.dits[0].startsWith(QStringLiteral("Vous ne pouvez pas gérer les utilisateurs")));
    EXPECT_EQ(base.entier(QStringLiteral("SELECT D4 FROM User_Table WHERE User_ID=%1").arg(nouvelle)), -1);
    // A main window wired with all modules, as at start, to reach the menu entry.
    Main_Form principale;
    Brancher_Modules(principale);
    script.dits.clear();
    principale.Action(QStringLiteral("Utilisateurs"))->trigger();
    EXPECT_EQ(script.dits, QStringList{QStringLiteral("Vous ne pouvez pas acceder à ce module!")});
    // The refusal comes before any window is created.
    EXPECT_TRUE(principale.Zone()->subWindowList().isEmpty());
}

TEST_F(Utilisateurs, ADeactivatedUserIsRefusedAtTheNextLogin) {
    User_Form f(script);
    ouvrir(f);
    aller_a(f, caisse);
    // The button text carries a mnemonic and the action text none; both flip to Activer once the
    // user is off.
    EXPECT_EQ(f.Bouton_Activation()->text(), QStringLiteral("Désac&tiver"));
    EXPECT_EQ(f.Action_Activation()->text(), QStringLiteral("Désactiver"));
    EXPECT_EQ(connexion(QStringLiteral("CAISSE"), QStringLiteral("caisse")), Resultat_Login::Accepte);

    script.dits.clear();
    // Yes to the confirmation. Its only message names the user by full name, not by user name.
    script.reponses = {true};
    f.Bouton_Activation()->click();
    EXPECT_EQ(script.dits,
              QStringList{QStringLiteral("Voulez vous vraiment désactiver l'utilisateur «CAISSIER UN»?")});
    // The list reloads yet stays on CAISSE, now showing it as deactivated. The next login is
    // refused as deactivated rather than as a wrong password.
    EXPECT_EQ(f.Liste().Id_Courant(), caisse) << "the list stays on the changed user";
    EXPECT_EQ(f.Liste().Jeu().texte(QStringLiteral("Actif_text")), QStringLiteral("Désactivé"));
    EXPECT_FALSE(f.Compte_Actif()->isChecked());
    EXPECT_EQ(f.Bouton_Activation()->text(), QStringLiteral("Ac&tiver"));
    EXPECT_EQ(f.Action_Activation()->text(), QStringLiteral("Activer"));
    EXPECT_EQ(connexion(QStringLiteral("CAISSE"), QStringLiteral("caisse")),
              Resultat_Login::Utilisateur_Desactive);

    // The logged user, the only one who manages, cannot lock the shop out.
    aller_a(f, admin);
    script.dits.clear();
    script.reponses = {true};
    // Through the menu action this time: two messages are shown and ADMIN's Actif stays 1.
    f.Action_Activation()->trigger();
    EXPECT_EQ(script.dits.size(), 2);
    EXPECT_EQ(base.entier(QStringLiteral("SELECT Actif FROM User_Table WHERE User_ID=%1").arg(admin)), 1);

    // Deleted, a user leaves the list; with the list empty nothing is left to change.
    aller_a(f, caisse);
    script.reponses = {true};
    // Delete on the list removes CAISSE from the list, and the login no longer finds it.
    QTest::keyClick(f.Grille_Utilisateurs(), Qt::Key_Delete);
    EXPECT_EQ(f.Liste().Jeu().nb_lignes(), 1);
    EXPECT_EQ(connexion(QStringLiteral("CAISSE"), QStringLiteral("caisse")),
              Resultat_Login::Utilisateur_Inconnu);
    // Every user is deleted, ADMIN included, and the list is then reloaded empty.
    base.executer(QStringLiteral("UPDATE User_Table SET Supprime=1"));
    f.Ouvrir();
    // With no current row, only Nouveau stays enabled and the rights boxes are off.
    for (QPushButton* b : {f.Bouton_Modifier(), f.Bouton_Activation(), f.Bouton_Supprimer()})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(f.Bouton_Nouveau()->isEnabled());
    EXPECT_FALSE(f.Case_Droit(1)->isEnabled());
}

TEST_F(Utilisateurs, TheMenuEntriesOpenTheUsersWindowAndThePasswordDialog) {
    Main_Form principale;
    Brancher_Modules(principale);
    // All four entries are open to ADMIN, who holds every right.
    for (const char* entree : {"Utilisateurs", "Changer mot de passe", "Informations du magasin", "Serveur"})
        EXPECT_TRUE(principale.Action(QLatin1String(entree))->isEnabled()) << entree;

    principale.Action(QStringLiteral("Utilisateurs"))->trigger();
    QMdiSubWindow* sous = principale.Zone()->currentSubWindow();
    ASSERT_TRUE(sous);
    auto* f = qobject_cast<User_Form*>(sous->widget());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Liste().Jeu().nb_lignes(), 2);
    EXPECT_EQ(principale.Zone()->subWindowList().size(), 1);
    // A second trigger brings back the same window instead of adding another.
    principale.Action(QStringLiteral("Utilisateurs"))->trigger();
    EXPECT_EQ(principale.Zone()->subWindowList().size(), 1) << "created once";
    // Esc closes the window, frame and all; the menu shows it again, reloaded.
    principale.show();
    // Escape closes the data set and removes the frame from the area, so the menu must build a new
    // frame around the same form.
    QTest::keyClick(f->Grille_Utilisateurs(), Qt::Key_Escape);
    EXPECT_FALSE(sous->isVisible());
    EXPECT_FALSE(f->Liste().Jeu().est_ouvert());
    EXPECT_TRUE(principale.Zone()->subWindowList().isEmpty()) << "no empty tab left behind";
    principale.Action(QStringLiteral("Utilisateurs"))->trigger();
    sous = principale.Zone()->currentSubWindow();
    ASSERT_TRUE(sous);
    // The same form comes back in a new frame, with its list reloaded from the base.
    EXPECT_EQ(sous->widget(), f);
    EXPECT_TRUE(sous->isVisible());
    EXPECT_EQ(f->Liste().Jeu().nb_lignes(), 2);

    // The password dialog, from the keyboard only.
    Repondre_Modal([&](QWidget* w) {
        auto* d = qobject_cast<Changer_Password_Form*>(w);
        ASSERT_TRUE(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Changer le mot de passe"));
        // The user name is filled in from the logged user.
        EXPECT_EQ(d->User_Name_Edit()->text(), QStringLiteral("ADMIN"));
        EXPECT_TRUE(d->Actuel_Edit()->hasFocus());
        EXPECT_EQ(d->Nouveau_Edit()->echoMode(), QLineEdit::Password);
        QTest::keyClicks(d->Actuel_Edit(), QStringLiteral("faux"));
        // A wrong current password gives one message and keeps the focus on that field.
        QTest::keyClick(d->Actuel_Edit(), Qt::Key_Return);
        EXPECT_EQ(script.dits, QStringList{QStringLiteral("Le mot de passe en cours n'est pas valide!")});
        EXPECT_TRUE(d->Actuel_Edit()->hasFocus());
        // The refused text does not stay in front of the new one, since the change goes through
        // below.
        QTest::keyClicks(d->Actuel_Edit(), QStringLiteral("admin"));
        QTest::keyClick(d->Actuel_Edit(), Qt::Key_Tab);
        QTest::keyClicks(d->Nouveau_Edit(), QStringLiteral("s'ouvre"));
        QTest::keyClick(d->Nouveau_Edit(), Qt::Key_Tab);
        QTest::keyClicks(d->Confirmation_Edit(), QStringLiteral("s'ouvre"));
        QTest::keyClick(d->Confirmation_Edit(), Qt::Key_Tab);
        // The Tab order runs current, new, confirmation, then the box that shows the passwords.
        EXPECT_TRUE(d->Voir_Box()->hasFocus());
        QTest::keyClick(d->Voir_Box(), Qt::Key_Space);
        // Space on the box shows the new password in clear.
        EXPECT_EQ(d->Nouveau_Edit()->echoMode(), QLineEdit::Normal);
        // Return from the box validates the whole dialog.
        QTest::keyClick(d->Voir_Box(), Qt::Key_Return);
    });
    principale.Action(QStringLiteral("Changer mot de passe"))->trigger();
    // The only message is the refusal from the first try; the change itself shows none.
    EXPECT_EQ(script.dits.size(), 1);
    // The session keeps the new password in clear, and the base keeps its hash, as the login below
    // shows.
    EXPECT_EQ(Session_Courante().utilisateur.mot_de_passe, QStringLiteral("s'ouvre"));
    EXPECT_EQ(connexion(QStringLiteral("ADMIN"), QStringLiteral("s'ouvre")), Resultat_Login::Accepte);
}
