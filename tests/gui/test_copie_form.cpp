// "Paramètres > Serveur" on the server till: the owner gives the shop's live copy to a paired
// till. The server is a shared installation of its own started by the real launcher, which the
// button runs (the server restarted with its log); the till itself takes the copy up from its
// own machine (tests/db/test_copie.cpp).
#include "Base_Donnees.h"
#include "Configuration.h"
#include "Connexion.h"
#include "Emplacements.h"
#include "Fichier_Ini.h"
#include "Interlocuteur_Script.h"
#include "Parametrage_Form.h"
#include "Postes_Appaires.h"
#include "Serveur_Test.h"
#include "Session.h"
#include "Sql.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A real server installation is started on a free port, and the program's settings are pointed at
// it. One paired till account is created, and the settings form is then driven through it. The
// copy button stays disabled until the till's row is selected. Answering No to the confirmation
// leaves no copy.ini in the installation's shared folder. Answering Yes brings exactly two
// messages and an "unreachable" notice for the till in the status text.
TEST(Copie_Form, TheOwnerGivesTheCopyToAPairedTillAndSeesItAway) {
    QTemporaryDir installation(QStringLiteral("/tmp/zvcf-XXXXXX"));
    Preparer_Installation(installation.path());
    const int port = Serveur_Test::port_libre();
    QString sortie;
    ASSERT_EQ(Serveur_Test::demarrer_installation(installation.path(), port, true, &sortie), 0)
        << sortie.toStdString();
    // Fin's destructor runs on every way out of the test, including an ASSERT that returns early.
    // So the started server is always told to stop, and the program folder and session user are
    // reset for the tests that run after.
    struct Fin {
        QString dossier;
        ~Fin() {
            Serveur_Test::lancer(dossier, {QStringLiteral("--arreter")});
            Definir_Dossier_Programme(QString());
            Session_Courante().utilisateur = {};
        }
    } fin{installation.path()};
    // The current directory is kept so it can be put back once the form has been exercised inside
    // the installation.
    const QString avant = QDir::currentPath();
    QDir::setCurrent(installation.path());
    Definir_Dossier_Programme(installation.path());
    Ecrire_Adresse_Serveur(QStringLiteral("127.0.0.1"));
    // The port written here must match the one the server was started on, or the form and
    // Base_Donnees would reach another server.
    Fichier_Ini(Config::Parametres)
        .ecrire_texte(Config::Section_Parametres, QStringLiteral("Port_ZV"), QString::number(port));
    // Queries made through Interroger_SQL go to the test server from here on, so the ADMIN lookup
    // below reads this installation's User_Table.
    Base_Donnees::Choisir(QStringLiteral("127.0.0.1"), port, 0);
    Session_Courante().utilisateur = {};
    Session_Courante().utilisateur.id =
        Interroger_SQL(QStringLiteral("SELECT User_ID FROM User_Table WHERE UserName='ADMIN'"))->entier(0, 0);
    // The till account is made through a maintenance connection on the same port, so Preparer
    // below is expected to list exactly this one till.
    Connexion entretien;
    entretien.definir_parametres(Parametres_Entretien(port));
    Creer_Compte_Poste(entretien, QStringLiteral("CAISSE DEUX"), QStringLiteral("10.0.0.20"));

    Interlocuteur_Script script;
    Parametrage_Form f;
    f.Preparer();
    ASSERT_EQ(f.Postes_Liste()->rowCount(), 1) << f.Postes_Etat()->text().toStdString();
    EXPECT_FALSE(f.Bouton_Copie()->isEnabled()) << "no till chosen";
    f.Postes_Liste()->selectRow(0);
    ASSERT_TRUE(f.Bouton_Copie()->isEnabled());

    // The scripted interlocutor answers the confirmation with No, so nothing is handed over; the
    // absent copy.ini shows it.
    script.reponses = {false};
    f.Copie_Click();
    EXPECT_FALSE(QFile::exists(installation.path() + QStringLiteral("/mysql/partage/copie.ini")));

    // The messages from the first click are cleared so that only the second click's two messages,
    // the question and the result, are counted.
    script.dits.clear();
    script.reponses = {true};
    f.Copie_Click();
    ASSERT_EQ(script.dits.size(), 2) << script.dits.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(
        script.dits[0].startsWith(QStringLiteral("Confier la copie de la base au poste « CAISSE DEUX » "
                                                 "(10.0.0.20) ?")));
    EXPECT_EQ(script.dits[1], QStringLiteral("La copie est confiée au poste 10.0.0.20 : lancez-y « mysqld "
                                             "--rejoindre <adresse de ce serveur> »."));
    // The status text is read after the handover and must carry the unreachable notice for the
    // chosen till's address.
    EXPECT_TRUE(f.Postes_Etat()->text().contains(QStringLiteral("Copie injoignable (10.0.0.20).")))
        << f.Postes_Etat()->text().toStdString();
    // The current directory is put back last, after every check on the form.
    QDir::setCurrent(avant);
}
