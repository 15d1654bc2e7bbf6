// Logging in: the password check, its refusals, what the next start finds in Structure.ini,
// and the hand-over to the main window.
#include "Aide_Gui.h"
#include "Base_Donnees.h"
#include "Demarrage.h"
#include "Fichier_Ini.h"
#include "Login_Form.h"
#include "Main_Form.h"
#include "Serveur_Test.h"
#include "Session.h"
#include "Verification_Login.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// These are the exact messages, compared against everything the script was told.
const QString Inconnu = QStringLiteral("L'utilisateur que vous avez introduit n'existe pas!");
const QString Mauvais_Mot_De_Passe =
    QStringLiteral("Le mot de passe que vous avez introduit n'est pas valide!");
const QString Desactive = QStringLiteral("Cet utilisateur est désactivé!");

// Structure.ini as the next start reads it.
QString structure(const char* section, const char* cle) {
    // A new Fichier_Ini is built on each call, so it reads the key after the code under test has
    // written it.
    return Fichier_Ini(QStringLiteral("Structure.ini"))
        .lire_texte(QLatin1String(section), QLatin1String(cle));
}

class Login : public ::testing::Test {
protected:
    void SetUp() override {
        // Doubled apostrophes are SQL escapes, so the third user's name and password each hold one
        // apostrophe. ANCIEN has Actif 0 and PARTI has Supprime 1.
        Session_Courante().utilisateur = {};
        // Users beside ADMIN: one deactivated, one deleted by the owner, one with an apostrophe.
        base.executer(
            QStringLiteral("INSERT INTO User_Table (Nom, UserName, PassWord, Actif, Supprime) VALUES "
                           "('ANCIEN CAISSIER', 'ANCIEN', PASSWORD('ancien'), 0, 0),"
                           "('PARTI', 'PARTI', PASSWORD('parti'), 1, 1),"
                           "('O''BRIEN Karim', 'O''BRIEN', PASSWORD('l''été'), 1, 0)"));
    }

    // Every choice leads to this test's own database.
    Verification_Login::Nom_Base_Fn vers_la_base() {
        // The int is the base choice passed to Valider, 0 or 1. It is ignored, so both choices
        // reach the same test database.
        return [n = base.nom()](int) { return n; };
    }

    Base_Test base{true};
    Interlocuteur_Script script;
};
} // namespace

TEST_F(Login, RefusalsSayWhyAndLogNobodyIn) {
    struct Cas {
        QString nom, mot_de_passe, message;
        Resultat_Login resultat;
    };
    // A blank or empty name gets its own message but still the Utilisateur_Inconnu result. An
    // empty password for a real user counts as a wrong password, not a missing field.
    const Cas cas[] = {
        {QStringLiteral("PERSONNE"), QStringLiteral("admin"), Inconnu, Resultat_Login::Utilisateur_Inconnu},
        // Nothing typed is not someone unknown.
        {QString(), QStringLiteral("admin"), QStringLiteral("Il faut saisir le nom d'utilisateur!"),
         Resultat_Login::Utilisateur_Inconnu},
        {QStringLiteral("   "), QString(), QStringLiteral("Il faut saisir le nom d'utilisateur!"),
         Resultat_Login::Utilisateur_Inconnu},
        {QStringLiteral("ADMIN"), QStringLiteral("Admin"), Mauvais_Mot_De_Passe,
         Resultat_Login::Mot_De_Passe_Invalide},
        {QStringLiteral("ADMIN"), QString(), Mauvais_Mot_De_Passe, Resultat_Login::Mot_De_Passe_Invalide},
        {QStringLiteral("ANCIEN"), QStringLiteral("ancien"), Desactive,
         Resultat_Login::Utilisateur_Desactive},
        // A deleted user is gone, whatever the password.
        {QStringLiteral("PARTI"), QStringLiteral("parti"), Inconnu, Resultat_Login::Utilisateur_Inconnu},
        // Quotes in either field stay inside their literals.
        {QStringLiteral("' OR '1'='1"), QStringLiteral("' OR '1'='1"), Inconnu,
         Resultat_Login::Utilisateur_Inconnu},
        {QStringLiteral("ADMIN"), QStringLiteral("') OR password=password OR ('"), Mauvais_Mot_De_Passe,
         Resultat_Login::Mot_De_Passe_Invalide},
        {QStringLiteral("ADMIN' -- "), QStringLiteral("x"), Inconnu, Resultat_Login::Utilisateur_Inconnu},
        // A backslash before the quote must not end the literal either.
        {QStringLiteral("\\' OR 1=1 #"), QStringLiteral("x"), Inconnu, Resultat_Login::Utilisateur_Inconnu},
        {QStringLiteral("ADMIN"),
         QStringLiteral("\\') IS NULL, password as password_Login, password as password_BDD, User_ID, Nom, "
                        "UserName, Actif, Type_ID from User_Table WHERE UserName=0x41444D494E #"),
         Mauvais_Mot_De_Passe, Resultat_Login::Mot_De_Passe_Invalide},
    };
    // Each case starts with an empty message list and a new checker. It must return the expected
    // result, say exactly one message and leave the session's user id at 0.
    for (const Cas& c : cas) {
        script.dits.clear();
        Verification_Login v(script, vers_la_base());
        EXPECT_EQ(v.Valider(c.nom, c.mot_de_passe, 0), c.resultat) << c.nom.toStdString();
        EXPECT_EQ(script.dits, QStringList{c.message}) << c.nom.toStdString();
        EXPECT_EQ(Session_Courante().utilisateur.id, 0);
    }
    // An apostrophe in a real name and password is no obstacle.
    Verification_Login v(script, vers_la_base());
    EXPECT_EQ(v.Valider(QStringLiteral("O'BRIEN"), QStringLiteral("l'été"), 0), Resultat_Login::Accepte);
}

TEST_F(Login, SuccessRecordsTheUserAndWhatTheNextStartOffers) {
    Verification_Login v(script, vers_la_base());
    // Choice 1 here and 0 for the second login below; the BDD key written to Structure.ini follows
    // it, 1 then 0.
    ASSERT_EQ(v.Valider(QStringLiteral("ADMIN"), QStringLiteral("admin"), 1), Resultat_Login::Accepte);
    // Valider only checks. Entrer fills the session, writes Structure.ini, and says nothing when
    // all goes well.
    v.Entrer(QStringLiteral("ADMIN"));
    EXPECT_TRUE(script.dits.isEmpty());

    const Utilisateur_Connecte& u = Session_Courante().utilisateur;
    EXPECT_EQ(u.id, base.entier(QStringLiteral("SELECT User_ID FROM User_Table WHERE UserName='ADMIN'")));
    EXPECT_EQ(u.nom_utilisateur, QStringLiteral("ADMIN"));
    EXPECT_EQ(u.nom_complet, QStringLiteral("ADMINISTRATEUR"));
    EXPECT_EQ(u.mot_de_passe, QStringLiteral("admin"));
    EXPECT_EQ(u.raison_sociale, QStringLiteral("MON MAGASIN"));
    EXPECT_TRUE(u.premiere_fois) << "no Premiere_Fois yet: this is the first run";

    EXPECT_EQ(structure("Login", "UserName_ZV"), QStringLiteral("ADMIN"));
    EXPECT_EQ(structure("Login", "BDD"), QStringLiteral("1"));
    EXPECT_EQ(structure("Parametres", "Server_Adress"), QStringLiteral("127.0.0.1"));
    // Premiere_Fois is now 0, which is why the second login below reads premiere_fois as false.
    EXPECT_EQ(structure("Parametres", "Premiere_Fois"), QStringLiteral("0"));

    // The next login is not the first any more; a name with an apostrophe is kept as typed.
    Verification_Login w(script, vers_la_base());
    ASSERT_EQ(w.Valider(QStringLiteral("O'BRIEN"), QStringLiteral("l'été"), 0), Resultat_Login::Accepte);
    w.Entrer(QStringLiteral("O'BRIEN"));
    EXPECT_FALSE(Session_Courante().utilisateur.premiere_fois);
    EXPECT_EQ(structure("Login", "UserName_ZV"), QStringLiteral("O'BRIEN"));
    EXPECT_EQ(structure("Login", "BDD"), QStringLiteral("0"));
}

TEST_F(Login, AnUnreachableServerIsToldAndTheWindowStays) {
    // Points the connection at a free port where nothing listens, so reaching the database fails.
    Base_Donnees::Definir(QStringLiteral("127.0.0.1"), Serveur_Test::port_libre(), base.nom());
    Login_Form login(nullptr, vers_la_base());
    Main_Form principale;
    login.Definir_Principale(&principale);
    login.show();
    login.Mot_De_Passe()->setText(QStringLiteral("admin"));
    login.Nom_Utilisateur()->setText(QStringLiteral("ADMIN"));
    login.Bouton_Valider()->click();
    // If there is not exactly one message, the scripted errors are printed to show what else went
    // wrong.
    ASSERT_EQ(script.dits.size(), 1) << script.erreurs.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(script.dits[0].startsWith(QStringLiteral("Impossible de joindre le serveur")))
        << script.dits[0].toStdString();
    EXPECT_TRUE(login.isVisible());
    EXPECT_FALSE(principale.isVisible());
    EXPECT_EQ(Session_Courante().utilisateur.id, 0);
}

TEST_F(Login, TheWindowTakesWhatTheLastLoginChoseAndHandsOverToTheMainWindow) {
    // Written before the window is built, since its constructor reads the last login's name and
    // choice; BDD 1 selects Gros.
    Fichier_Ini derniere(QStringLiteral("Structure.ini"));
    derniere.ecrire_texte(QStringLiteral("Login"), QStringLiteral("UserName_ZV"), QStringLiteral("CAISSE2"));
    derniere.ecrire_entier(QStringLiteral("Login"), QStringLiteral("BDD"), 1);

    Login_Form login(nullptr, vers_la_base());
    EXPECT_EQ(login.windowTitle(), QStringLiteral("Login"));
    EXPECT_EQ(login.size(), QSize(470, 236));
    EXPECT_EQ(login.Version()->text(), QStringLiteral("Zelvamor  2024-11-13"));
    EXPECT_EQ(login.Nom_Utilisateur()->text(), QStringLiteral("CAISSE2"));
    EXPECT_TRUE(login.Gros()->isChecked());
    EXPECT_TRUE(login.Bouton_Valider()->isDefault());

    Main_Form principale;
    login.Definir_Principale(&principale);
    bool annule = false;
    login.Definir_Annulation([&] { annule = true; });
    // The login window counts as the main window until the hand-over, after which
    // Fenetre_Principale() must return the main form. It is reset at the end so no later test sees
    // these stack windows.
    Definir_Fenetre_Principale(&login);
    login.show();
    // Activated so that focusWidget reports the window's own choice of field.
    QApplication::setActiveWindow(&login);
    EXPECT_EQ(QApplication::focusWidget(), login.Mot_De_Passe())
        << "a user name is there: the password is next";

    // Typed in lower case, the name turns to upper case and matches.
    login.Nom_Utilisateur()->clear();
    QTest::keyClicks(login.Nom_Utilisateur(), QStringLiteral("admin"));
    EXPECT_EQ(login.Nom_Utilisateur()->text(), QStringLiteral("ADMIN"));
    QTest::keyClicks(login.Mot_De_Passe(), QStringLiteral("admin"));
    // Switching to Détail before Enter makes the login write BDD 0 over the 1 saved earlier.
    login.Detail()->setChecked(true);
    QTest::keyClick(login.Mot_De_Passe(), Qt::Key_Return); // Enter validates

    EXPECT_TRUE(script.dits.isEmpty()) << script.dits.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(login.isVisible());
    EXPECT_TRUE(principale.isVisible());
    EXPECT_EQ(Fenetre_Principale(), &principale);
    EXPECT_EQ(Session_Courante().utilisateur.nom_utilisateur, QStringLiteral("ADMIN"));
    EXPECT_EQ(structure("Login", "BDD"), QStringLiteral("0"));
    EXPECT_FALSE(annule);

    // After the hand-over, Annuler still runs the cancellation callback.
    login.Bouton_Annuler()->click();
    EXPECT_TRUE(annule);
    principale.hide();
    Definir_Fenetre_Principale(nullptr);
}
