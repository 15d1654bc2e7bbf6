// Settings files: defaults when a file, section or key is missing; booleans as integers.
#include "../support/Interlocuteur_Script.h"
#include "Configuration.h"
#include "Fichier_Ini.h"
#include "Poste_Local.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>

namespace {
// Each test gets a fresh temporary folder as the program folder, so every settings file it reads
// or writes starts absent and disappears with the fixture.
class Configuration : public ::testing::Test {
protected:
    // The folder that SetUp forces as the program folder. QTemporaryDir removes it, with every
    // .ini written inside, when the fixture is destroyed.
    QTemporaryDir dossier;
    void SetUp() override { Definir_Dossier_Programme(dossier.path()); }
    // An empty path is passed back so that no later test keeps pointing at a folder that
    // QTemporaryDir has already deleted.
    void TearDown() override { Definir_Dossier_Programme(QString()); }
    // Replaces the whole file with the given bytes, because QIODevice::WriteOnly truncates. The
    // file is closed when f goes out of scope. A failed ASSERT here leaves only this helper, not
    // the calling test.
    void ecrire(const QString& fichier, const QByteArray& contenu) {
        QFile f(QDir(dossier.path()).filePath(fichier));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }
};
} // namespace

// Nothing was written in the fixture's folder, so every reader must fall back on its own default.
TEST_F(Configuration, MissingFilesGiveTheDefaults) {
    const Parametres_Demarrage p = Lire_Parametres_Demarrage();
    EXPECT_FALSE(p.en_developpement);
    EXPECT_EQ(p.adresse_serveur, "LOCALHOST");
    EXPECT_EQ(p.port, 3306);
    EXPECT_FALSE(p.partage_reseau) << "one till is the common case";
    const Choix_Login c = Lire_Choix_Login();
    EXPECT_EQ(c.nom_utilisateur, "") << "no user is proposed that does not exist";
    EXPECT_EQ(c.base, 0);
    EXPECT_FALSE(Lire_Interrupteur_Impression(Interrupteur_Impression::Ticket));
    EXPECT_TRUE(Lire_Nom_Imprimante(Genre_Imprimante::A4).isEmpty());
    // The order of the two calls matters: the first call both reads and clears the flag, so the
    // second call sees a run already recorded.
    EXPECT_TRUE(Lire_Et_Effacer_Premiere_Fois());
    EXPECT_FALSE(Lire_Et_Effacer_Premiere_Fois()) << "the first run is recorded at once";
}

TEST_F(Configuration, BooleansAreIntegers) {
    ecrire("Parametres.ini",
           "[Parametres]\nEn_Developpement=-1\nServer_Adress_ZV=192.168.1.20\nPort_ZV=3307\n"
           "[Imrimantes]\nNom_Imprimante_Ticket=EPSON TM-T20, USB\n");
    const Parametres_Demarrage p = Lire_Parametres_Demarrage();
    EXPECT_TRUE(p.en_developpement) << "any non-zero integer is true";
    EXPECT_EQ(p.adresse_serveur, "192.168.1.20");
    EXPECT_EQ(p.port, 3307);
    EXPECT_EQ(Lire_Nom_Imprimante(Genre_Imprimante::Ticket), "EPSON TM-T20, USB");

    // Each case writes one value and reads it with a default. An integer gives non-zero as true
    // and "0" as false, and surrounding spaces are ignored (" 1 " gives true). Text that is no
    // integer ("true") or an empty value gives back the default. So "true" with default false
    // reads false.
    const struct {
        const char* ecrit;
        bool defaut;
        bool lu;
    } cas[] = {{"1", false, true},     {"0", true, false},   {"2", false, true}, {"true", true, true},
               {"true", false, false}, {" 1 ", false, true}, {"", true, true}};
    for (const auto& c : cas) {
        // Essai.ini is rewritten for every case, so each read sees only that case's value under
        // [S] B.
        ecrire("Essai.ini", QByteArray("[S]\nB=") + c.ecrit + "\n");
        EXPECT_EQ(Fichier_Ini("Essai.ini").lire_booleen("S", "B", c.defaut), c.lu) << c.ecrit;
    }
}

TEST_F(Configuration, WritesAreOneOrZeroAndSurviveARestart) {
    Ecrire_Interrupteur_Impression(Interrupteur_Impression::Facture, true);
    Ecrire_Connexion_Structure("LOCALHOST", 1);
    Ecrire_Nom_Utilisateur_Structure("L''OUVRIER");
    // The raw file is read to check the form on disk (booleans as 1, the base as an integer), not
    // only that the values come back.
    QFile f(QDir(dossier.path()).filePath("Structure.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray texte = f.readAll();
    EXPECT_TRUE(texte.contains("Impr_Fact=1")) << texte.constData();
    EXPECT_TRUE(texte.contains("BDD=1")) << texte.constData();
    EXPECT_TRUE(texte.contains("Server_Adress=LOCALHOST")) << texte.constData();
    EXPECT_TRUE(Lire_Interrupteur_Impression(Interrupteur_Impression::Facture));
    EXPECT_EQ(Lire_Choix_Login().base, 1);
    // The doubled apostrophe comes back exactly as it was written; reading does not undo it.
    EXPECT_EQ(Lire_Choix_Login().nom_utilisateur, "L''OUVRIER");
}

TEST_F(Configuration, ParametresAndParametreAreTwoFiles) {
    // The two names differ by one letter. The write creates Parametre.ini only, and reading the
    // same key from Parametres.ini finds nothing and gets the default false.
    Fichier_Ini("Parametre.ini").ecrire_booleen("Parametres", "Credit_Memo", true);
    EXPECT_FALSE(Fichier_Ini("Parametres.ini").lire_booleen("Parametres", "Credit_Memo", false));
    EXPECT_TRUE(QFile::exists(QDir(dossier.path()).filePath("Parametre.ini")));
    EXPECT_FALSE(QFile::exists(QDir(dossier.path()).filePath("Parametres.ini")));
}

TEST_F(Configuration, SectionsAndKeysIgnoreLetterCaseAndOtherLinesSurvive) {
    ecrire("Parametres.ini",
           "; réglages du poste\n[PARAMETRES]\nserver_adress_zv = 10.0.0.5 \n[MAJ]\nMAJ_2891=1\n");
    // The section name in upper case, the key in lower case and the spaces around the value all
    // still give the address.
    EXPECT_EQ(Lire_Parametres_Demarrage().adresse_serveur, "10.0.0.5");
    Fichier_Ini ini("Parametres.ini");
    ini.ecrire_booleen("Parametres", "En_Developpement", true);
    ini.ecrire_texte("Imrimantes", "Nom_Imprimante_A4", "HP LaserJet, bureau\nsecond");
    const Fichier_Ini relu("Parametres.ini");
    // The comment line and the [MAJ] section were not written by this object, and they are still
    // there after its writes.
    EXPECT_TRUE(relu.lire_booleen("MAJ", "maj_2891"));
    EXPECT_EQ(relu.lire_texte("parametres", "Server_Adress_ZV"), "10.0.0.5");
    EXPECT_TRUE(relu.lire_booleen("Parametres", "En_Developpement"));
    EXPECT_EQ(relu.lire_texte("Imrimantes", "Nom_Imprimante_A4"), "HP LaserJet, bureau second");
}

TEST_F(Configuration, ABatchWritesTheFileOnceAtItsEnd) {
    Fichier_Ini ini("Grille.ini");
    {
        // While the batch object lives, writes stay in memory. The file is saved once, when the
        // object is destroyed at the closing brace. Without those braces, the reread at 431 would
        // find no file.
        const Fichier_Ini::Lot lot(ini);
        ini.ecrire_texte("Grille", "FieldName0", "Nom");
        ini.ecrire_entier("Grille", "0", 120);
        EXPECT_FALSE(QFile::exists(QDir(dossier.path()).filePath("Grille.ini")))
            << "nothing written during the batch";
    }
    const Fichier_Ini relu("Grille.ini");
    EXPECT_EQ(relu.lire_texte("Grille", "FieldName0"), "Nom");
    EXPECT_EQ(relu.lire_entier("Grille", "0"), 120);
}

// Two programs of the shop open the same file; each one's writes keep the other's keys.
TEST_F(Configuration, TwoProgramsWritingTheSameFileKeepEachOthersKeys) {
    // Two objects on the same file, each with its own view of it. The second writes after the
    // first, so the first's later save must not bring back an older copy of the file.
    Fichier_Ini premier("Parametres.ini");
    Fichier_Ini second("Parametres.ini");
    premier.ecrire_texte("Parametres", "Port_ZV", "3307");
    second.ecrire_texte("Imrimantes", "Tickets", "EPSON TM-T20");
    second.ecrire_texte("Parametres", "Server_Adress_ZV", "CAISSE2");
    {
        // The batch ends at the brace and saves the first object's file. The checks below expect
        // that save to keep the keys the second object wrote in between.
        const Fichier_Ini::Lot lot(premier);
        premier.ecrire_booleen("MAJ", "MAJ_2891", true);
    }
    const Fichier_Ini relu("Parametres.ini");
    EXPECT_EQ(relu.lire_texte("Parametres", "Port_ZV"), "3307");
    EXPECT_EQ(relu.lire_texte("Imrimantes", "Tickets"), "EPSON TM-T20");
    EXPECT_EQ(relu.lire_texte("Parametres", "Server_Adress_ZV"), "CAISSE2");
    EXPECT_TRUE(relu.lire_booleen("MAJ", "MAJ_2891"));
    EXPECT_EQ(premier.lire_texte("Imrimantes", "Tickets"), "EPSON TM-T20") << "read again at its save";
}

// A settings file that cannot be written is said once, and its values wait for the next write.
TEST_F(Configuration, AFailedWriteIsToldAndKeptForTheNextOne) {
    // The subfolder does not exist yet, so every write to a settings file in it fails.
    const QString absent = dossier.filePath("absent");
    Definir_Dossier_Programme(absent);
    // It records the errors told to the user while it lives. Below, it is used to count them.
    Interlocuteur_Script script;
    Fichier_Ini ini("Parametres.ini");
    EXPECT_FALSE(ini.ecrire_texte("Parametres", "Port_ZV", "3307"));
    EXPECT_FALSE(ini.ecrire_texte("Parametres", "Server_Adress_ZV", "CAISSE2"));
    // Two failed writes, but only one message.
    ASSERT_EQ(script.erreurs.size(), 1);
    EXPECT_TRUE(script.erreurs[0].startsWith(QStringLiteral("Les réglages n'ont pas pu être enregistrés")))
        << script.erreurs[0].toStdString();

    ASSERT_TRUE(QDir().mkpath(absent));
    EXPECT_TRUE(ini.ecrire_booleen("MAJ", "MAJ_2891", true));
    const Fichier_Ini relu("Parametres.ini");
    EXPECT_EQ(relu.lire_texte("Parametres", "Port_ZV"), "3307");
    EXPECT_EQ(relu.lire_texte("Parametres", "Server_Adress_ZV"), "CAISSE2");
}

TEST_F(Configuration, TheServerAddressSetInTheSettingsWindowIsTheOneTheNextStartUses) {
    // The settings window and the start-up have different defaults when Parametres.ini has no
    // address.
    EXPECT_EQ(Lire_Adresse_Serveur_Reglee(), "127.0.0.1") << "the window's own default";
    EXPECT_EQ(Lire_Parametres_Demarrage().adresse_serveur, "LOCALHOST") << "the start-up's";
    ecrire("Parametres.ini", "[Parametres]\nPort_ZV=3307\n[MAJ]\nMAJ_2891=1\n");
    // Only the address key is replaced. Port_ZV and the [MAJ] key written at 477 must survive.
    Ecrire_Adresse_Serveur("192.168.1.10");
    EXPECT_EQ(Lire_Adresse_Serveur_Reglee(), "192.168.1.10");
    const Parametres_Demarrage p = Lire_Parametres_Demarrage();
    EXPECT_EQ(p.adresse_serveur, "192.168.1.10");
    EXPECT_EQ(p.port, 3307) << "the rest of the file is kept";
    EXPECT_TRUE(Fichier_Ini("Parametres.ini").lire_booleen("MAJ", "MAJ_2891"));
}

TEST_F(Configuration, SharingIsReadLikeEveryBoolean) {
    // CRLF line ends, an upper-case section, a lower-case key, spaces around "=" and -1 as the
    // value: all are read like any other boolean.
    ecrire("Parametres.ini", "[PARAMETRES]\r\npartage_reseau_zv = -1\r\n");
    EXPECT_TRUE(Lire_Parametres_Demarrage().partage_reseau);
    Ecrire_Partage_Reseau(false);
    EXPECT_FALSE(Lire_Partage_Reseau());
    // After the write, the key reads back as the integer text "0".
    EXPECT_EQ(Fichier_Ini("Parametres.ini").lire_texte("Parametres", "Partage_Reseau_ZV"), "0");
}

namespace {
// An IPv4 address of one of this machine's own interfaces other than loopback, if it has one.
QString adresse_d_une_interface() {
    // Returns an empty string when the list cannot be read, and when the only IPv4 addresses are
    // loopback ones.
    ifaddrs* liste = nullptr;
    QString trouvee;
    if (::getifaddrs(&liste) != 0)
        return trouvee;
    // Stops at the first address that qualifies. freeifaddrs runs after the loop on every path
    // where getifaddrs succeeded.
    for (ifaddrs* i = liste; i && trouvee.isEmpty(); i = i->ifa_next) {
        // An interface may carry no address at all. Entries without one, or with a family other
        // than IPv4, are passed over.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        // The buffer is zeroed. If inet_ntop fails, texte stays empty, trouvee stays empty too,
        // and the loop goes on to the next interface.
        char texte[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, texte,
                    sizeof texte);
        if (!QString::fromLatin1(texte).startsWith(QLatin1String("127.")))
            trouvee = QString::fromLatin1(texte);
    }
    ::freeifaddrs(liste);
    return trouvee;
}
} // namespace

// Decides whether a till starts a server of its own; nothing here is looked up or contacted.
TEST(Poste_Local, AServerAddressNamesThisMachineOrAnother) {
    // These cases are judged on the text alone. A blank address, "localhost" in any case, any
    // 127.x address (even with spaces around it), ::1 and this machine's own host name all mean
    // this till. The documentation ranges 192.0.2.x, 198.51.100.x and 2001:db8:: mean another
    // machine, as does a longer name that merely starts with "localhost".
    const struct {
        QString adresse;
        bool ici;
    } cas[] = {
        {"", true},
        {"  ", true},
        {"LOCALHOST", true},
        {"localhost", true},
        {"127.0.0.1", true},
        {" 127.0.0.2 ", true},
        {"::1", true},
        {QSysInfo::machineHostName().toUpper(), true},
        {"192.0.2.10", false},
        {"198.51.100.7", false},
        {"2001:db8::1", false},
        {"caisse-principale-absente", false},
        {"localhost.autre-magasin.example", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Adresse_De_Ce_Poste(c.adresse), c.ici) << c.adresse.toStdString();
    // The first till may well be named by its address on the shop's network.
    const QString propre = adresse_d_une_interface();
    // On a machine with no non-loopback IPv4 interface, this check is skipped.
    if (!propre.isEmpty()) {
        EXPECT_TRUE(Adresse_De_Ce_Poste(propre)) << propre.toStdString();
    }
}

// A till holding the shop's live copy uses the server elsewhere, yet starts its own (the copy,
// which follows that server) and never stops it.
TEST_F(Configuration, TheRunStartsAndStopsItsOwnServerOnlyWhenItsTheOneUsedAndNotShared) {
    // The cases show three rules. A local address starts the server, and stops it at exit unless
    // it is shared. A remote address starts nothing unless copie.ini gives the role "copie", in
    // any letter case; the server then starts and is never stopped. The role "serveur" follows the
    // address.
    const struct {
        const char* adresse;
        bool partage;
        const char* copie; // mysql/partage/copie.ini, none when null
        bool demarrer;
        bool arreter;
    } cas[] = {
        {"LOCALHOST", false, nullptr, true, true},
        {"127.0.0.1", true, nullptr, true, false},
        {"192.0.2.10", false, nullptr, false, false},
        {"192.0.2.10", true, nullptr, false, false},
        {"192.0.2.10", false, "[Copie]\nRole=copie\nAdresse=192.0.2.10\n", true, false},
        {"192.0.2.10", false, "[Copie]\r\nROLE=Copie\r\n", true, false},
        {"127.0.0.1", false, "[Copie]\nRole=serveur\nAdresse=192.0.2.20\n", true, true},
        {"192.0.2.10", false, "[Copie]\nRole=serveur\n", false, false},
    };
    QDir(dossier.path()).mkpath(QStringLiteral("mysql/partage"));
    for (const auto& c : cas) {
        // The file is removed before each case, so one case's copy never carries over to the next.
        // Removing a file that is not there just returns false.
        QFile::remove(QDir(dossier.path()).filePath(QStringLiteral("mysql/partage/copie.ini")));
        if (c.copie)
            ecrire(QStringLiteral("mysql/partage/copie.ini"), c.copie);
        // Only the address and the sharing flag come from the case; every other field keeps its
        // default.
        Parametres_Demarrage p;
        p.adresse_serveur = QString::fromLatin1(c.adresse);
        p.partage_reseau = c.partage;
        const Role_Serveur_Local r = Role_Du_Serveur_Local(p);
        EXPECT_EQ(r.demarrer, c.demarrer) << c.adresse << ' ' << c.partage << ' ' << (c.copie ? c.copie : "");
        EXPECT_EQ(r.arreter_a_la_sortie, c.arreter)
            << c.adresse << ' ' << c.partage << ' ' << (c.copie ? c.copie : "");
    }
}

// A program in a folder of its own keeps everything beside it; the package's program, wherever
// its root is, keeps only its read-only files and finds the rest in the system's folders.
TEST(Emplacements, TheFolderOfTheProgramDecidesTheLayout) {
    // The home data folder handed to the layout. In the package layout, it is where documents go.
    const QString maison = QStringLiteral("/home/caisse/.local/share/zelvamor");
    // A program folder that ends in usr/lib/zelvamor, after cleaning, gives the package layout:
    // settings go under var/lib/zelvamor beside that same root, and documents go to the home
    // folder. Any other folder keeps everything beside the program, including zelvamor2, a Temp
    // inside the package folder, and mylib.
    const struct {
        const char* programme;
        bool systeme;
        const char* reglages;
        const char* documents;
    } cas[] = {
        {"/usr/lib/zelvamor", true, "/var/lib/zelvamor", nullptr},
        {"/usr/lib/zelvamor/", true, "/var/lib/zelvamor", nullptr},
        {"/tmp/racine/usr/lib/zelvamor", true, "/tmp/racine/var/lib/zelvamor", nullptr},
        {"/home/caisse/zelvamor/installation", false, "/home/caisse/zelvamor/installation",
         "/home/caisse/zelvamor/installation"},
        {"/opt/usr/lib/zelvamor2", false, "/opt/usr/lib/zelvamor2", "/opt/usr/lib/zelvamor2"},
        {"/usr/lib/zelvamor/Temp", false, "/usr/lib/zelvamor/Temp", "/usr/lib/zelvamor/Temp"},
        {"/srv/mylib/zelvamor", false, "/srv/mylib/zelvamor", "/srv/mylib/zelvamor"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.programme);
        const Emplacements e = Emplacements_Pour(QString::fromUtf8(c.programme), maison);
        EXPECT_EQ(e.systeme, c.systeme);
        // The trailing slash of the second case is cleaned away, so both spellings give the same
        // program folder.
        EXPECT_EQ(e.programme, QDir::cleanPath(QString::fromUtf8(c.programme)));
        EXPECT_EQ(e.reglages, QString::fromUtf8(c.reglages));
        EXPECT_EQ(e.serveur, e.reglages) << "the database lies with the workstation's settings";
        EXPECT_EQ(e.documents, c.documents ? QString::fromUtf8(c.documents) : maison);
    }
}

// The folder forced for tests plays the program's folder: a package unpacked under a temporary
// root keeps its settings under that root, never in the machine's own /var/lib.
TEST(Emplacements, AForcedFolderFollowsTheSameRule) {
    QTemporaryDir racine;
    // This is a package-shaped path under a temporary root, so the settings path is taken from
    // var/lib under that root.
    Definir_Dossier_Programme(racine.filePath(QStringLiteral("usr/lib/zelvamor")));
    const QString parametres = Fichier_Ini(Config::Parametres).chemin();
    const Emplacements e = Emplacements_Courants();
    // The root itself is not package-shaped, so the same file moves beside it.
    Definir_Dossier_Programme(racine.path());
    const QString a_cote = Fichier_Ini(Config::Parametres).chemin();
    // This is a plain TEST with no TearDown, so the forced folder is reset here, before any check,
    // so that it never outlives the test.
    Definir_Dossier_Programme(QString());
    EXPECT_TRUE(e.systeme);
    EXPECT_EQ(parametres, racine.filePath(QStringLiteral("var/lib/zelvamor/Parametres.ini")));
    EXPECT_EQ(a_cote, racine.filePath(QStringLiteral("Parametres.ini")));
}

// Port_ZV that is no port is kept as written, for the start to refuse it by name, rather than
// silently becoming 3306.
TEST_F(Configuration, APortThatIsNoPortIsKeptToBeRefused) {
    // Ports from 1 to 65535 are accepted, with spaces trimmed. Anything else leaves port at 3306
    // and puts the written text, trimmed, in port_refuse. An empty value gives 3306 with no
    // refusal.
    const struct {
        const char* ecrit;
        int port;
        const char* refuse;
    } cas[] = {{"3307", 3307, ""},
               {" 3307 ", 3307, ""},
               {"65535", 65535, ""},
               {"1", 1, ""},
               {"abc", 3306, "abc"},
               {"0", 3306, "0"},
               {"65536", 3306, "65536"},
               {"99999", 3306, "99999"},
               {"-1", 3306, "-1"},
               {"3306x", 3306, "3306x"},
               {"", 3306, ""}};
    for (const auto& c : cas) {
        ecrire("Parametres.ini", QByteArray("[Parametres]\nPort_ZV=") + c.ecrit + "\n");
        const Parametres_Demarrage p = Lire_Parametres_Demarrage();
        EXPECT_EQ(p.port, c.port) << c.ecrit;
        // The expected text is trimmed, because the refusal keeps the written value without its
        // surrounding spaces.
        EXPECT_EQ(p.port_refuse, QString::fromUtf8(c.refuse).trimmed()) << c.ecrit;
    }
    // The message names the refused value and the key it came from.
    EXPECT_EQ(Message_Port_Refuse(QStringLiteral("abc"), QStringLiteral("Port_ZV")),
              QStringLiteral("port invalide « abc » (Port_ZV) : un port est un nombre de 1 à 65535"));
}
