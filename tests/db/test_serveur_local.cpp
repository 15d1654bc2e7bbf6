// The shop's own server at start and exit, and processes found by name. Each test builds
// its own installation folder in a temporary directory; the program's private test server
// keeps running beside them and must never be touched.
#include "Attaques_Journal.h"
#include "Connexion.h"
#include "Erreur_BDD.h"
#include "Fichier_Ini.h"
#include "Interlocuteur_Script.h"
#include "Journal_Programme.h"
#include "Postes_Appaires.h"
#include "Processus.h"
#include "Serveur_Local.h"
#include "Serveur_Test.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

inline void PrintTo(const QString& t, std::ostream* os) {
    *os << '"' << t.toStdString() << '"';
}

namespace {

// A copy of sleep running under a chosen name, as a sibling program would. Spawned without
// Qt so that nothing reaps it behind our back: once ended it stays a zombie until waited for.
class Processus_Factice {
public:
    Processus_Factice(const QString& dossier, const QString& fichier, const QString& argv0 = {},
                      const QString& dossier_travail = {}) {
        const QString chemin = QDir(dossier).filePath(fichier);
        QFile::copy(QStringLiteral("/bin/sleep"), chemin);
        QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QByteArray programme = chemin.toLocal8Bit();
        const QByteArray nom = (argv0.isEmpty() ? chemin : argv0).toLocal8Bit();
        char* argv[] = {const_cast<char*>(nom.constData()), const_cast<char*>("1000"), nullptr};
        const QByteArray travail = (dossier_travail.isEmpty() ? dossier : dossier_travail).toLocal8Bit();
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addchdir_np(&actions, travail.constData());
        pid_t pid = 0;
        if (::posix_spawn(&pid, programme.constData(), &actions, nullptr, argv, environ) == 0)
            pid_ = pid;
        ::posix_spawn_file_actions_destroy(&actions);
    }
    ~Processus_Factice() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            attendre();
        }
    }
    pid_t pid() const { return pid_; }
    // Reaps it; the status it ended with.
    int attendre() {
        int statut = 0;
        ::waitpid(pid_, &statut, 0);
        pid_ = 0;
        return statut;
    }

private:
    pid_t pid_ = 0;
};

// Running, as opposed to gone or ended and waiting for whoever adopted it to reap it.
bool processus_en_marche(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = f.readAll();
    const qsizetype fin_nom = stat.lastIndexOf(')');
    return fin_nom > 0 && stat.size() > fin_nom + 2 && stat.at(fin_nom + 2) != 'Z' &&
           stat.at(fin_nom + 2) != 'X';
}

class Serveur_Local : public ::testing::Test {
protected:
    QTemporaryDir dossier{QStringLiteral("/tmp/zvsl-XXXXXX")};
    QTemporaryDir ailleurs; // a working and program folder with no launcher in it
    QString dossier_initial = QDir::currentPath();
    int port = Serveur_Test::port_libre();

    void SetUp() override {
        ASSERT_TRUE(dossier.isValid() && ailleurs.isValid());
        Definir_Mode_Developpement(false);
        QDir::setCurrent(ailleurs.path());
        Definir_Dossier_Programme(ailleurs.path());
    }
    void TearDown() override {
        Definir_Mode_Developpement(false);
        QDir::setCurrent(dossier_initial);
        Definir_Dossier_Programme(QString());
        // Whatever a failed test left running.
        if (QFileInfo::exists(dossier.filePath(QStringLiteral("mysql/bin/mysqld"))))
            Serveur_Test::lancer(dossier.path(), {QStringLiteral("--arreter")});
    }

    // An installation folder that is also the working folder, as when the shop starts it.
    void installer() {
        Preparer_Installation(dossier.path());
        QDir::setCurrent(dossier.path());
    }

    QString donnees() const { return dossier.filePath(QStringLiteral("mysql/data")); }
    QString journal() const {
        QFile f(dossier.filePath(QStringLiteral("mysql/run/erreurs.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    qint64 pid_du_fichier() const {
        QFile f(dossier.filePath(QStringLiteral("mysql/run/mysqld.pid")));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }
    // Every mariadbd working on this installation's data folder, found by reading /proc.
    QList<qint64> serveurs_sur_donnees() const {
        QList<qint64> pids;
        const QByteArray voulu = "--datadir=" + donnees().toLocal8Bit();
        for (const QString& e : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile f(QStringLiteral("/proc/%1/cmdline").arg(e));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> args = f.readAll().split('\0');
            if (!args.isEmpty() && args[0].endsWith("mariadbd") && args.contains(voulu))
                pids.append(e.toLongLong());
        }
        return pids;
    }

    QString valeur(const QString& base, const QString& sql) {
        Connexion c;
        Connexion::Parametres p;
        p.hote = QStringLiteral("127.0.0.1");
        p.port = port;
        p.base = base;
        c.definir_parametres(p);
        const Donnees_Ptr d = c.interroger(sql);
        return d->nb_lignes() ? d->texte(0, 0) : QString();
    }
};

TEST_F(Serveur_Local, Premier_Demarrage_Cree_Les_Deux_Bases_Puis_Le_Serveur_Est_Reutilise) {
    // Found through the program's folder first, the working folder being elsewhere.
    Preparer_Installation(dossier.path());
    Definir_Dossier_Programme(dossier.path());
    ASSERT_FALSE(QFileInfo::exists(donnees()));
    ASSERT_TRUE(Demarrer_Serveur_Local(port)) << journal().toStdString();

    for (const QString& base : {QStringLiteral("Zelvamor"), QStringLiteral("Zelvamor_Gros")}) {
        SCOPED_TRACE(base.toStdString());
        EXPECT_EQ(valeur(base, QStringLiteral("SELECT COUNT(*) FROM wilaya_table")), QStringLiteral("58"));
        EXPECT_EQ(valeur(base, QStringLiteral("SELECT COUNT(*) FROM User_Table")), QStringLiteral("1"));
        EXPECT_EQ(valeur(base, QStringLiteral("SELECT COUNT(*) FROM User_Table WHERE UserName='ADMIN' AND "
                                              "PassWord=PASSWORD('admin') AND Actif=1")),
                  QStringLiteral("1"));
    }
    const qint64 pid = pid_du_fichier();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(serveurs_sur_donnees(), QList<qint64>{pid});

    // Then through the working folder: the running server is reused, not doubled.
    Definir_Dossier_Programme(ailleurs.path());
    QDir::setCurrent(dossier.path());
    ASSERT_TRUE(Demarrer_Serveur_Local(port));
    EXPECT_EQ(pid_du_fichier(), pid);
    EXPECT_EQ(serveurs_sur_donnees(), QList<qint64>{pid});

    Arreter_Serveur_Local();
    EXPECT_TRUE(serveurs_sur_donnees().isEmpty());
}

TEST_F(Serveur_Local, Arret_Gracieux_Sans_Toucher_Aux_Autres_Serveurs) {
    installer();
    ASSERT_TRUE(Demarrer_Serveur_Local(port)) << journal().toStdString();
    const qint64 pid = pid_du_fichier();
    ASSERT_GT(pid, 0);

    Arreter_Serveur_Local();
    EXPECT_FALSE(processus_en_marche(pid));
    EXPECT_TRUE(journal().contains(QStringLiteral("mariadbd: Shutdown complete"))) << journal().toStdString();
    // The program's private test server is another installation's: it still answers.
    {
        Connexion c;
        Connexion::Parametres p;
        p.hote = QStringLiteral("127.0.0.1");
        p.port = Serveur_Test::instance().port();
        c.definir_parametres(p);
        EXPECT_EQ(c.interroger(QStringLiteral("SELECT 1"))->texte(0, 0), QStringLiteral("1"));
    }
    // A second call, as when the login window goes after the main window, finds nothing.
    Arreter_Serveur_Local();

    const qsizetype avant = journal().size();
    ASSERT_TRUE(Demarrer_Serveur_Local(port));
    const QString redemarrage = journal().mid(avant);
    EXPECT_TRUE(redemarrage.contains(QStringLiteral("ready for connections"))) << redemarrage.toStdString();
    EXPECT_FALSE(redemarrage.contains(QStringLiteral("crash recovery"), Qt::CaseInsensitive))
        << redemarrage.toStdString();
    EXPECT_EQ(valeur(QStringLiteral("Zelvamor"), QStringLiteral("SELECT COUNT(*) FROM wilaya_table")),
              QStringLiteral("58"));
    Arreter_Serveur_Local();
    EXPECT_TRUE(serveurs_sur_donnees().isEmpty());
}

TEST_F(Serveur_Local, Reste_En_Marche_Tant_Qu_On_En_A_Besoin) {
    installer();
    ASSERT_TRUE(Demarrer_Serveur_Local(port)) << journal().toStdString();
    const qint64 pid = pid_du_fichier();
    ASSERT_GT(pid, 0);

    // A sibling program, wherever it lives and however its name is written, or a second
    // Zelvamor of this installation.
    const struct {
        const char* cas;
        const char* fichier;
        bool dans_l_installation;
        bool travaille_dans_l_installation;
    } besoins[] = {
        {"Dorvela", "Dorvela", false, false},
        {"Dorvela_Gros", "Dorvela_Gros.exe", false, false},
        {"Zelvamor de l'installation", "Zelvamor", true, false},
        {"Zelvamor travaillant dans l'installation", "Zelvamor", false, true},
        {"mode développement", nullptr, false, false},
    };
    for (const auto& b : besoins) {
        SCOPED_TRACE(b.cas);
        QTemporaryDir ici;
        std::unique_ptr<Processus_Factice> frere;
        if (b.fichier)
            frere = std::make_unique<Processus_Factice>(
                b.dans_l_installation ? dossier.path() : ici.path(), QString::fromUtf8(b.fichier), QString(),
                b.travaille_dans_l_installation ? dossier.path() : ici.path());
        else
            Definir_Mode_Developpement(true);
        Arreter_Serveur_Local();
        EXPECT_TRUE(processus_en_marche(pid));
        Definir_Mode_Developpement(false);
        if (b.dans_l_installation)
            QFile::remove(dossier.filePath(QString::fromUtf8(b.fichier)));
    }
    EXPECT_EQ(valeur(QStringLiteral("Zelvamor"), QStringLiteral("SELECT 1")), QStringLiteral("1"));

    // A Zelvamor of another installation has a server of its own: it does not hold this one.
    QTemporaryDir autre_installation;
    Processus_Factice etranger(autre_installation.path(), QStringLiteral("Zelvamor"));
    ASSERT_GT(etranger.pid(), 0);
    Arreter_Serveur_Local();
    EXPECT_FALSE(processus_en_marche(pid))
        << "encore en marche: Dorvela " << Processus_En_Cours(QStringLiteral("Dorvela")) << ", Dorvela_Gros "
        << Processus_En_Cours(QStringLiteral("Dorvela_Gros"));
    EXPECT_TRUE(journal().contains(QStringLiteral("mariadbd: Shutdown complete")));
}

// Another program of the installation, whichever account runs it (one whose process this
// one may not look into), holds the installation's lock of programs while it runs: the
// server stays until the last of them goes, however it ends.
TEST_F(Serveur_Local, Le_Verrou_Des_Programmes_Garde_Le_Serveur_Pour_Le_Dernier) {
    installer();
    ASSERT_TRUE(Demarrer_Serveur_Local(port)) << journal().toStdString();
    const qint64 pid = pid_du_fichier();
    ASSERT_GT(pid, 0);
    const QString verrou = dossier.filePath(QStringLiteral("mysql/run/programmes.verrou"));
    ASSERT_TRUE(QFileInfo::exists(verrou)) << "the program took its place among the programs";

    // Named nothing like the program: only its lock speaks for it. It ends when its input closes.
    QProcess autre;
    autre.start(QStringLiteral("flock"),
                {QStringLiteral("-s"), QStringLiteral("-o"), verrou, QStringLiteral("sh"),
                 QStringLiteral("-c"), QStringLiteral("echo pris; exec cat")});
    ASSERT_TRUE(autre.waitForReadyRead(30000)) << autre.readAllStandardError().toStdString();
    Arreter_Serveur_Local();
    EXPECT_TRUE(processus_en_marche(pid)) << "stopped under another program's feet";

    autre.closeWriteChannel();
    ASSERT_TRUE(autre.waitForFinished(30000));
    Arreter_Serveur_Local();
    EXPECT_FALSE(processus_en_marche(pid)) << "the last program left the server running";
}

TEST_F(Serveur_Local, Sans_Lanceur_Rien_N_Est_Demarre) {
    EXPECT_FALSE(Demarrer_Serveur_Local(port));
    Arreter_Serveur_Local();
}

TEST_F(Serveur_Local, Dossier_De_Donnees_Vide_Ou_Abime) {
    installer();
    // An empty data folder (made by hand) is filled as on a first start.
    QDir().mkpath(donnees());
    ASSERT_TRUE(Demarrer_Serveur_Local(port)) << journal().toStdString();
    EXPECT_EQ(valeur(QStringLiteral("Zelvamor_Gros"), QStringLiteral("SELECT COUNT(*) FROM wilaya_table")),
              QStringLiteral("58"));
    Arreter_Serveur_Local();
    ASSERT_TRUE(serveurs_sur_donnees().isEmpty());

    // A data folder whose system tables are gone: the server listens for a moment, then
    // aborts. That is a failed start, whatever the port said meanwhile.
    QDir(donnees() + QStringLiteral("/mysql")).removeRecursively();
    QDir().mkpath(donnees() + QStringLiteral("/mysql"));
    EXPECT_FALSE(Demarrer_Serveur_Local(port));
    QString sortie;
    EXPECT_NE(Serveur_Test::lancer(dossier.path(), {QStringLiteral("--port=%1").arg(port)}, &sortie), 0);
    EXPECT_TRUE(serveurs_sur_donnees().isEmpty());

    // A data folder holding something else is somebody's: left as it is.
    QDir(donnees()).removeRecursively();
    QDir().mkpath(donnees());
    QFile f(donnees() + QStringLiteral("/a_garder.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(Demarrer_Serveur_Local(port));
    EXPECT_NE(Serveur_Test::lancer(dossier.path(), {QStringLiteral("--port=%1").arg(port)}, &sortie), 0);
    EXPECT_TRUE(sortie.contains(QStringLiteral("laissé tel quel"))) << sortie.toStdString();
    EXPECT_EQ(QDir(donnees()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("a_garder.txt")});
}

namespace {
// Another program holding a port: a plain listening socket.
class Port_Pris {
public:
    explicit Port_Pris(int port) {
        s_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int oui = 1;
        ::setsockopt(s_, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<quint16>(port));
        pris_ = ::bind(s_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(s_, 4) == 0;
    }
    ~Port_Pris() { ::close(s_); }
    bool pris() const { return pris_; }

private:
    int s_ = -1;
    bool pris_ = false;
};

// A short limit for the launcher's wait, for one test.
class Attente_Courte {
public:
    explicit Attente_Courte(int secondes) { qputenv("ZELVAMOR_ATTENTE", QByteArray::number(secondes)); }
    ~Attente_Courte() { qunsetenv("ZELVAMOR_ATTENTE"); }
};
} // namespace

// Every failed start ends with nothing of ours running, and with its reason for the user.
TEST_F(Serveur_Local, Un_Demarrage_Rate_N_Oublie_Aucun_Serveur_Et_Dit_Pourquoi) {
    installer();
    ASSERT_TRUE(Demarrer_Serveur_Local(port)) << journal().toStdString();
    EXPECT_TRUE(Echec_Serveur_Local().isEmpty());
    Arreter_Serveur_Local();
    ASSERT_TRUE(serveurs_sur_donnees().isEmpty());

    const Attente_Courte attente(3);
    // A server that never listens: stopped once the wait is over, and the next start is a
    // real one rather than a success with nothing answering.
    QString sortie;
    EXPECT_NE(Serveur_Test::lancer(dossier.path(),
                                   {QStringLiteral("--port=%1").arg(port), QStringLiteral("--"),
                                    QStringLiteral("--skip-networking")},
                                   &sortie),
              0);
    EXPECT_TRUE(sortie.contains(QStringLiteral("il a été arrêté"))) << sortie.toStdString();
    EXPECT_TRUE(serveurs_sur_donnees().isEmpty());
    ASSERT_TRUE(Demarrer_Serveur_Local(port)) << journal().toStdString();
    EXPECT_EQ(valeur(QStringLiteral("Zelvamor"), QStringLiteral("SELECT 1")), QStringLiteral("1"));

    // Running, but not on the port asked for: no success, and at once, naming the port it runs on
    // (it serves the tills that use that port: neither waited for nor stopped).
    const int autre_port = Serveur_Test::port_libre();
    EXPECT_NE(Serveur_Test::lancer(dossier.path(), {QStringLiteral("--port=%1").arg(autre_port)}, &sortie),
              0);
    EXPECT_TRUE(sortie.contains(QStringLiteral("un serveur tourne déjà sur le dossier de données")) &&
                sortie.contains(QStringLiteral("avec le port %1, et non %2").arg(port).arg(autre_port)))
        << sortie.toStdString();
    EXPECT_FALSE(serveurs_sur_donnees().isEmpty());
    Arreter_Serveur_Local();
    ASSERT_TRUE(serveurs_sur_donnees().isEmpty());

    // The port held by another program: the program says so, in French, before any login.
    {
        const Port_Pris pris(port);
        ASSERT_TRUE(pris.pris());
        EXPECT_FALSE(Demarrer_Serveur_Local(port));
        EXPECT_EQ(Echec_Serveur_Local(),
                  QStringLiteral("Le port %1 est déjà utilisé par un autre programme").arg(port));
        Interlocuteur_Script script;
        Signaler_Echec_Serveur_Local();
        ASSERT_EQ(script.erreurs.size(), 1);
        EXPECT_TRUE(script.erreurs[0].contains(QStringLiteral("déjà utilisé")))
            << script.erreurs[0].toStdString();
        EXPECT_TRUE(serveurs_sur_donnees().isEmpty());
    }
}

// A server that freezes before it answers (here one that suspends itself at once) is
// stopped after the wait, never left behind.
TEST_F(Serveur_Local, Un_Serveur_Fige_Est_Arrete_Apres_L_Attente) {
    installer();
    QDir().mkpath(donnees() + QStringLiteral("/mysql")); // no first start to make
    const QString faux = dossier.filePath(QStringLiteral("faux"));
    QDir().mkpath(faux);
    const QString pid_faux = dossier.filePath(QStringLiteral("faux.pid"));
    QFile script(faux + QStringLiteral("/mariadbd"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho $$ > '" + pid_faux.toLocal8Bit() + "'\nkill -STOP $$\nexec sleep 1000\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray chemin = qgetenv("PATH");
    qputenv("PATH", faux.toLocal8Bit() + ':' + chemin);
    const Attente_Courte attente(2);
    QString sortie;
    const int code = Serveur_Test::lancer(dossier.path(), {QStringLiteral("--port=%1").arg(port)}, &sortie);
    qputenv("PATH", chemin);
    EXPECT_NE(code, 0);
    EXPECT_TRUE(sortie.contains(QStringLiteral("ne répond pas sur le port %1").arg(port)))
        << sortie.toStdString();
    QFile f(pid_faux);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the server was never started";
    const qint64 pid = f.readAll().trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(processus_en_marche(pid)) << "the frozen server is still there";
}

// Folders the launcher cannot read are named as such, instead of being taken for an empty
// data folder or a missing database. Root reads everything: it then runs as "nobody".
TEST_F(Serveur_Local, Un_Dossier_Illisible_Est_Nomme) {
    installer();
    QDir().mkpath(donnees() + QStringLiteral("/mysql"));
    QStringList commande{dossier.filePath(QStringLiteral("mysql/bin/mysqld")),
                         QStringLiteral("--port=%1").arg(port)};
    if (::geteuid() == 0) {
        ASSERT_EQ(std::system(("chown -R 65534:65534 '" + dossier.path().toLocal8Bit() + "' && chmod 755 '" +
                               dossier.path().toLocal8Bit() + "'")
                                  .constData()),
                  0);
        commande = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"),
                               QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")} +
                   commande;
    }
    auto lancer = [&] {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(commande[0], commande.mid(1));
        p.waitForFinished(60000);
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAll()));
    };
    const QString base = donnees() + QStringLiteral("/zelvamor_gros");
    const QString fichier = donnees() + QStringLiteral("/ibdata1");
    const QFileDevice::Permissions lecture = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    const struct {
        QString chemin;
        QFileDevice::Permissions droits;
        QString attendu;
    } cas[] = {
        {donnees(), {}, QStringLiteral("le dossier de données %1 est illisible").arg(donnees())},
        {base, {}, QStringLiteral("le dossier de la base Zelvamor_Gros (%1) est illisible").arg(base)},
        {donnees(), lecture,
         QStringLiteral("le dossier de données %1 n'est pas accessible en écriture (droits d'accès)")
             .arg(donnees())},
        // Found by the server itself, which says so in English only.
        {fichier, QFileDevice::ReadOwner,
         QStringLiteral(
             "le serveur n'a pas le droit de lire ou d'écrire des fichiers du dossier de données %1 "
             "(droits d'accès")
             .arg(donnees())},
    };
    QDir().mkpath(base);
    QFile(fichier).open(QIODevice::WriteOnly);
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(fichier.toLocal8Bit().constData(), 65534, 65534), 0);
    for (const auto& [illisible, droits, attendu] : cas) {
        const QFileDevice::Permissions avant = QFile::permissions(illisible);
        QFile::setPermissions(illisible, droits);
        const auto [code, sortie] = lancer();
        QFile::setPermissions(illisible, avant);
        EXPECT_NE(code, 0) << illisible.toStdString();
        EXPECT_TRUE(sortie.contains(attendu)) << sortie.toStdString();
        EXPECT_TRUE(serveurs_sur_donnees().isEmpty());
    }
}

namespace {
// The server's accounts, as its administrator sees them (through the launcher, over the Unix
// socket) and as any program of the machine can try them over TCP.
class Comptes {
public:
    Comptes(const QString& installation, int port) : installation_(installation), port_(port) {}

    QStringList administrer(const QString& sql) const {
        QString sortie;
        EXPECT_EQ(Serveur_Test::administrer(installation_, sql, &sortie), 0) << sortie.toStdString();
        QStringList lignes = sortie.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1);
        lignes.sort();
        return lignes;
    }
    std::unique_ptr<Connexion> connexion(const QString& utilisateur, const QString& mot_de_passe) const {
        auto c = std::make_unique<Connexion>();
        Connexion::Parametres p;
        p.hote = QStringLiteral("127.0.0.1");
        p.port = port_;
        p.utilisateur = utilisateur;
        p.mot_de_passe = mot_de_passe;
        c->definir_parametres(p);
        return c;
    }
    bool root_sans_mot_de_passe() const {
        try {
            connexion(QStringLiteral("root"), QString())->interroger(QStringLiteral("SELECT 1"));
            return true;
        } catch (const Erreur_BDD&) {
            return false;
        }
    }

    // The administrator only through the socket. From this machine, the program's fixed account
    // (rows and procedures of the two shop databases) and the maintenance account (their
    // structure); no account from the network but those of the paired tills, and none is paired.
    void verifier(bool partage) const {
        SCOPED_TRACE(partage ? "shared" : "not shared");
        const QString moi = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
        // PUBLIC is the role that may ask which till holds rows (a procedure of the launcher's),
        // not an account: nobody logs in as it.
        QStringList attendus = {QStringLiteral("PUBLIC\t\t"),
                                QStringLiteral("kadorune\t127.0.0.1\tmysql_native_password"),
                                QStringLiteral("kadorune\tlocalhost\tmysql_native_password"),
                                QStringLiteral("mariadb.sys\tlocalhost\tmysql_native_password"),
                                QStringLiteral("root\tlocalhost\tunix_socket"),
                                QStringLiteral("zv_entretien\t127.0.0.1\tmysql_native_password"),
                                QStringLiteral("zv_entretien\tlocalhost\tmysql_native_password")};
        if (moi != QLatin1String("root"))
            attendus << moi + QStringLiteral("\tlocalhost\tunix_socket");
        attendus.sort();
        EXPECT_EQ(administrer(QStringLiteral("SELECT User, Host, plugin FROM mysql.user;")), attendus);
        for (const QString& hote : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
            SCOPED_TRACE(hote.toStdString());
            const QString qui = QStringLiteral("`kadorune`@`%1`").arg(hote);
            const QStringList droits =
                administrer(QStringLiteral("SHOW GRANTS FOR 'kadorune'@'%1';").arg(hote));
            // The batch output doubles the backslash of the grant's "\_".
            QStringList accordes = {
                QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE ON `zelvamor\\\\_gros`.* TO ") +
                    qui,
                QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE ON `zelvamor`.* TO ") + qui,
                QStringLiteral("GRANT SELECT ON `mysql`.`proc` TO ") + qui,
                // Nothing on the server itself.
                QStringLiteral("GRANT USAGE ON *.* TO %1 IDENTIFIED BY PASSWORD '%2'")
                    .arg(qui, Empreinte_Mot_De_Passe(QStringLiteral("quilobar")))};
            accordes.sort();
            EXPECT_EQ(droits, accordes);
        }
        // What any program of the machine could try.
        EXPECT_FALSE(root_sans_mot_de_passe());
        const auto programme = connexion(QStringLiteral("kadorune"), QStringLiteral("quilobar"));
        EXPECT_EQ(programme->interroger(QStringLiteral("SELECT COUNT(*) FROM zelvamor_gros.wilaya_table"))
                      ->texte(0, 0),
                  QStringLiteral("58"));
        EXPECT_THROW(programme->executer(QStringLiteral("CREATE DATABASE autre_base")), Erreur_BDD);
        EXPECT_THROW(programme->interroger(QStringLiteral("SELECT COUNT(*) FROM mysql.user")), Erreur_BDD);
        // The maintenance account's password was made here, and is the owner's to read only.
        const QFileInfo entretien(installation_ + QStringLiteral("/mysql/partage/entretien.ini"));
        EXPECT_FALSE(entretien.permissions().testAnyFlags(QFileDevice::ReadGroup | QFileDevice::ReadOther));
        EXPECT_EQ(QFileInfo::exists(installation_ + QStringLiteral("/mysql/partage/serveur.crt")), partage)
            << "the certificate comes with the first sharing";
    }

private:
    QString installation_;
    int port_;
};
} // namespace

// The server's accounts after a first start, without and then with sharing.
TEST_F(Serveur_Local, Comptes_Du_Serveur_Apres_Un_Premier_Demarrage) {
    installer();
    const Comptes comptes(dossier.path(), port);
    for (const bool partage : {false, true}) {
        Definir_Dossier_Programme(dossier.path());
        Fichier_Ini(QStringLiteral("Parametres.ini"))
            .ecrire_booleen(QStringLiteral("Parametres"), QStringLiteral("Partage_Reseau_ZV"), partage);
        Definir_Dossier_Programme(ailleurs.path());
        QString sortie;
        ASSERT_EQ(Serveur_Test::lancer(dossier.path(), {QStringLiteral("--port=%1").arg(port)}, &sortie), 0)
            << sortie.toStdString();
        comptes.verifier(partage);
    }
}

// The program's fixed account is the server till's own: the previous launcher also opened it to
// the private networks, with every right on both shop databases, and any machine of the shop's
// Wi-Fi knew its password. That account goes at the next start, and a procedure it had replaced
// still runs. The fixed account left only adds to the record of sensitive actions.
TEST_F(Serveur_Local, Le_Compte_Fixe_Ne_Vient_Plus_Du_Reseau_Et_N_Ajoute_Qu_Au_Journal) {
    installer();
    const Comptes comptes(dossier.path(), port);
    const QStringList demarrer = {QStringLiteral("--port=%1").arg(port)};
    QString sortie;
    ASSERT_EQ(Serveur_Test::lancer(dossier.path(), demarrer, &sortie), 0) << sortie.toStdString();
    comptes.administrer(QStringLiteral(
        "CREATE USER 'kadorune'@'192.168.0.0/255.255.0.0' IDENTIFIED BY 'quilobar';\n"
        "GRANT ALL PRIVILEGES ON zelvamor.* TO 'kadorune'@'192.168.0.0/255.255.0.0';\n"
        "CREATE DEFINER='kadorune'@'192.168.0.0/255.255.0.0' PROCEDURE zelvamor.Essai_Reseau() SELECT 7;\n"));
    ASSERT_EQ(Serveur_Test::lancer(dossier.path(), {QStringLiteral("--arreter")}, &sortie), 0);
    ASSERT_EQ(Serveur_Test::lancer(dossier.path(), demarrer, &sortie), 0) << sortie.toStdString();

    EXPECT_EQ(comptes.administrer(QStringLiteral("SELECT Host FROM mysql.user WHERE User='kadorune';")),
              (QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}));
    const auto programme = comptes.connexion(QStringLiteral("kadorune"), QStringLiteral("quilobar"));
    EXPECT_EQ(programme->interroger(QStringLiteral("CALL zelvamor.Essai_Reseau()"))->texte(0, 0),
              QStringLiteral("7"));
    const QString etat = QStringLiteral(
        "SELECT CONCAT_WS(' ', (SELECT COUNT(*) FROM zelvamor.journal_actions_table), (SELECT COUNT(*) FROM "
        "information_schema.TRIGGERS WHERE EVENT_OBJECT_TABLE='journal_actions_table'), (SELECT "
        "GROUP_CONCAT(TABLE_NAME ORDER BY TABLE_NAME) FROM information_schema.TABLES WHERE "
        "TABLE_SCHEMA='zelvamor'), "
        "(SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA='zelvamor'));");
    const QStringList avant = comptes.administrer(etat);
    ASSERT_EQ(avant.size(), 1);
    ASSERT_TRUE(avant[0].startsWith(QStringLiteral("0 4 "))) << avant[0].toStdString();
    Verifier_Journal_En_Ajout_Seul(*programme);
    EXPECT_EQ(comptes.administrer(etat), QStringList{QStringLiteral("1") + avant[0].mid(1)})
        << "one row added; both databases keep their two triggers; no table made or dropped";
}

// An installation the previous launcher made and whose server it still runs (root without a
// password over TCP, the program's account with every right): the new launcher restarts that
// server and secures it, and the shop's data and procedures are still there.
TEST_F(Serveur_Local, Une_Installation_Du_Lanceur_Precedent_Est_Securisee) {
    installer();
    const QString lanceur = dossier.filePath(QStringLiteral("mysql/bin/mysqld"));
    QFile::remove(lanceur);
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(ZV_SOURCES_TESTS "/db/fixtures/lanceur_precedent/mysqld"), lanceur));
    QFile::setPermissions(lanceur, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // That launcher built its data folder with temporary tables in the shared /tmp, where a
    // server of another process namespace may delete them: a failed first start is tried again.
    bool demarre = false;
    for (int essai = 0; essai < 3 && !demarre; ++essai)
        demarre = Demarrer_Serveur_Local(port);
    ASSERT_TRUE(demarre) << Echec_Serveur_Local().toStdString();
    const Comptes comptes(dossier.path(), port);
    ASSERT_TRUE(comptes.root_sans_mot_de_passe()) << "the previous launcher's accounts";
    comptes.connexion(QStringLiteral("kadorune"), QStringLiteral("quilobar"))
        ->executer(QStringLiteral("INSERT INTO zelvamor.Client_Table (Nom, Supprime) VALUES ('FIDELE', 0)"));
    const qint64 ancien = pid_du_fichier();

    Preparer_Installation(dossier.path()); // the new launcher, as an update installs it
    ASSERT_TRUE(Demarrer_Serveur_Local(port)) << Echec_Serveur_Local().toStdString();
    EXPECT_FALSE(processus_en_marche(ancien)) << "the running server was restarted";
    comptes.verifier(false);
    EXPECT_EQ(valeur(QStringLiteral("Zelvamor"),
                     QStringLiteral("SELECT COUNT(*) FROM Client_Table WHERE Nom='FIDELE'")),
              QStringLiteral("1"));
    EXPECT_EQ(valeur(QStringLiteral("Zelvamor"),
                     QStringLiteral(
                         "SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA='zelvamor'")),
              QStringLiteral("6"));
    Arreter_Serveur_Local();
}

namespace {
// Suspends a process for the time of a test, as a server that froze.
struct Suspendu {
    qint64 pid;
    explicit Suspendu(qint64 p) : pid(p) { ::kill(static_cast<pid_t>(pid), SIGSTOP); }
    ~Suspendu() { ::kill(static_cast<pid_t>(pid), SIGCONT); }
};
} // namespace

// Every wait of the launcher is bounded by ZELVAMOR_ATTENTE. A frozen server is stopped by
// --arreter once the wait is over, and what it had committed is there at the next start; one
// found frozen by a start is ended and started again.
TEST_F(Serveur_Local, Un_Serveur_Fige_En_Marche_Est_Arrete_Ou_Redemarre) {
    installer();
    ASSERT_TRUE(Demarrer_Serveur_Local(port)) << journal().toStdString();
    Connexion c;
    Connexion::Parametres p;
    p.hote = QStringLiteral("127.0.0.1");
    p.port = port;
    p.base = QStringLiteral("Zelvamor");
    c.definir_parametres(p);
    c.executer(QStringLiteral("INSERT INTO Client_Table (Nom, Supprime) VALUES ('AVANT LE GEL', 0)"));
    c.deconnecter();
    const Attente_Courte attente(2);

    qint64 pid = pid_du_fichier();
    {
        const Suspendu gel(pid);
        QString sortie;
        EXPECT_EQ(Serveur_Test::lancer(dossier.path(), {QStringLiteral("--arreter")}, &sortie), 0)
            << sortie.toStdString();
        EXPECT_TRUE(sortie.contains(QStringLiteral("arrêté de force"))) << sortie.toStdString();
        EXPECT_FALSE(processus_en_marche(pid));
    }
    const qsizetype avant = journal().size();
    ASSERT_TRUE(Demarrer_Serveur_Local(port)) << Echec_Serveur_Local().toStdString();
    EXPECT_TRUE(journal().mid(avant).contains(QStringLiteral("crash recovery"), Qt::CaseInsensitive))
        << journal().mid(avant).toStdString();
    EXPECT_EQ(valeur(QStringLiteral("Zelvamor"),
                     QStringLiteral("SELECT COUNT(*) FROM Client_Table WHERE Nom='AVANT LE GEL'")),
              QStringLiteral("1"));

    pid = pid_du_fichier();
    {
        const Suspendu gel(pid);
        QString sortie;
        EXPECT_EQ(Serveur_Test::lancer(dossier.path(), {QStringLiteral("--port=%1").arg(port)}, &sortie), 0)
            << sortie.toStdString();
        EXPECT_FALSE(processus_en_marche(pid)) << "the frozen server is left";
    }
    EXPECT_NE(pid_du_fichier(), pid);
    EXPECT_EQ(serveurs_sur_donnees().size(), 1);
    EXPECT_EQ(valeur(QStringLiteral("Zelvamor"),
                     QStringLiteral("SELECT COUNT(*) FROM Client_Table WHERE Nom='AVANT LE GEL'")),
              QStringLiteral("1"));

    // The program's own stop at exit waits no longer than that either: a frozen server is left
    // running (the launcher ends it at the next start), and the program's log says so.
    pid = pid_du_fichier();
    {
        const Suspendu gel(pid);
        Arreter_Serveur_Local();
        EXPECT_TRUE(processus_en_marche(pid));
    }
    QFile log(Chemin_Journal());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .contains(QStringLiteral("(processus %1) ne s'est pas arrêté en 2 s").arg(pid)));
    Arreter_Serveur_Local();
    EXPECT_FALSE(processus_en_marche(pid));
}

// A port already taken is said before a first start spends its time building the data folder.
TEST_F(Serveur_Local, Le_Port_Est_Verifie_Avant_De_Construire_Les_Donnees) {
    installer();
    const Port_Pris pris(port);
    ASSERT_TRUE(pris.pris());
    EXPECT_FALSE(Demarrer_Serveur_Local(port));
    EXPECT_EQ(Echec_Serveur_Local(),
              QStringLiteral("Le port %1 est déjà utilisé par un autre programme").arg(port));
    EXPECT_FALSE(QFileInfo::exists(donnees()));
    EXPECT_FALSE(QFileInfo::exists(donnees() + QStringLiteral(".creation")));
}

// A port that is no port, from wherever it comes, is refused at once, in French, naming where
// it was written, before anything starts or is built (a server given 99999 took 65535, given 0
// its default, and failed only after the whole wait; a backup given ZELVAMOR_PORT=abc used
// port 0).
TEST_F(Serveur_Local, Un_Port_Qui_N_En_Est_Pas_Un_Est_Refuse_Tout_De_Suite) {
    installer();
    const struct {
        QStringList arguments;
        const char* environnement; // ZELVAMOR_PORT
        const char* reglage;       // Port_ZV
        const char* raison;
    } cas[] = {
        {{QStringLiteral("--port=99999")}, nullptr, nullptr, "port invalide « 99999 » (--port)"},
        {{QStringLiteral("--port=0")}, nullptr, nullptr, "port invalide « 0 » (--port)"},
        {{QStringLiteral("--port=-5")}, nullptr, nullptr, "port invalide « -5 » (--port)"},
        {{}, "abc", nullptr, "port invalide « abc » (ZELVAMOR_PORT)"},
        {{QStringLiteral("--sauvegarder")}, "abc", nullptr, "port invalide « abc » (ZELVAMOR_PORT)"},
        {{QStringLiteral("--sauvegarder"), QStringLiteral("--port=70000")},
         nullptr,
         nullptr,
         "port invalide « 70000 » (--port)"},
        {{QStringLiteral("--port=99999"), QStringLiteral("--sauvegarder")},
         nullptr,
         nullptr,
         "port invalide « 99999 » (--port)"},
        {{QStringLiteral("--sauvegarder")},
         nullptr,
         "abc",
         "port invalide « abc » (Port_ZV de Parametres.ini)"},
        {{QStringLiteral("--premier-plan")}, nullptr, "3306x", "port invalide « 3306x » (Port_ZV de "},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.raison);
        QFile ini(dossier.filePath(QStringLiteral("Parametres.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        if (c.reglage)
            ini.write(QByteArray("[Parametres]\r\nPort_ZV=") + c.reglage + "\r\n");
        ini.close();
        if (c.environnement)
            qputenv("ZELVAMOR_PORT", c.environnement);
        QString sortie;
        const int code = Serveur_Test::lancer(dossier.path(), c.arguments, &sortie);
        qunsetenv("ZELVAMOR_PORT");
        EXPECT_EQ(code, 2) << sortie.toStdString();
        EXPECT_TRUE(sortie.contains(QString::fromUtf8(c.raison))) << sortie.toStdString();
        EXPECT_FALSE(QFileInfo::exists(donnees())) << "nothing started, nothing built";
    }
}

// A stop asked for (SIGTERM) while the program is still starting its server: the program
// finishes starting it, then stops it and ends, rather than dying and leaving it behind.
TEST_F(Serveur_Local, Un_Arret_Demande_Au_Demarrage_N_Oublie_Pas_Le_Serveur) {
    installer();
    // The program beside its launcher, with its own settings (its port).
    const QString programme = dossier.filePath(QStringLiteral("Zelvamor"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZV_PROGRAMME), programme));
    QFile::setPermissions(programme, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Definir_Dossier_Programme(dossier.path());
    Fichier_Ini(QStringLiteral("Parametres.ini"))
        .ecrire_texte(QStringLiteral("Parametres"), QStringLiteral("Port_ZV"), QString::number(port));
    Definir_Dossier_Programme(ailleurs.path());
    // A launcher that says when the program has called it, then does the real work.
    const QString lanceur = dossier.filePath(QStringLiteral("mysql/bin/mysqld"));
    const QString marque = dossier.filePath(QStringLiteral("lanceur_appele"));
    ASSERT_TRUE(QFile::rename(lanceur, lanceur + QStringLiteral(".reel")));
    QFile script(lanceur);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ntouch '" + marque.toLocal8Bit() + "'\nexec \"$0.reel\" \"$@\"\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dossier.path());
    p.start(programme, {});
    ASSERT_TRUE(p.waitForStarted(10000));
    while (!QFileInfo::exists(marque) && p.state() == QProcess::Running)
        QThread::msleep(10);
    ASSERT_TRUE(QFileInfo::exists(marque)) << p.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(300000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "the program did not handle the signal";
    EXPECT_EQ(p.exitCode(), 0);
    // A launcher the program left behind would go on starting the server: wait for it to end.
    const QByteArray appel = (lanceur + QStringLiteral(".reel")).toLocal8Bit();
    const auto lanceur_en_marche = [&] {
        for (const QString& e : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile f(QStringLiteral("/proc/%1/cmdline").arg(e));
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(appel))
                return true;
        }
        return false;
    };
    for (int i = 0; i < 3000 && lanceur_en_marche(); ++i)
        QThread::msleep(100);
    EXPECT_TRUE(QFileInfo::exists(donnees() + QStringLiteral("/mysql"))) << "the first start was completed";
    EXPECT_TRUE(serveurs_sur_donnees().isEmpty()) << "the server it was starting is left running";
}

// Installed by the package, the program keeps its database with the workstation's settings in
// <root>/var/lib/zelvamor; when that database runs as the system's service, the program only
// uses it: it runs no launcher and stops nothing at exit.
TEST_F(Serveur_Local, Le_Serveur_Du_Service_N_Est_Ni_Demarre_Ni_Arrete) {
    const QString programme = dossier.filePath(QStringLiteral("usr/lib/zelvamor"));
    const QString donnees_systeme = dossier.filePath(QStringLiteral("var/lib/zelvamor/mysql/data"));
    Preparer_Installation(programme);
    Definir_Dossier_Programme(programme);
    // Without the service, as a till on its own: the program starts the server, on the system's folder.
    ASSERT_TRUE(Demarrer_Serveur_Local(port)) << Echec_Serveur_Local().toStdString();
    EXPECT_TRUE(QFileInfo::exists(donnees_systeme + QStringLiteral("/zelvamor")));
    EXPECT_FALSE(QFileInfo::exists(programme + QStringLiteral("/mysql/data")));
    QFile f(dossier.filePath(QStringLiteral("var/lib/zelvamor/mysql/run/mysqld.pid")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qint64 pid = f.readAll().trimmed().toLongLong();
    ASSERT_GT(pid, 0);

    // Now systemd says the service runs it; a launcher run would leave its mark.
    const QString lanceur = programme + QStringLiteral("/mysql/bin/mysqld");
    const QString marque = dossier.filePath(QStringLiteral("lanceur_lance"));
    ASSERT_TRUE(QFile::rename(lanceur, lanceur + QStringLiteral(".vrai")));
    const auto script = [](const QString& chemin, const QByteArray& texte) {
        QFile s(chemin);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write("#!/bin/sh\n" + texte + "\n");
        s.close();
        s.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    };
    script(lanceur, "touch " + marque.toLocal8Bit() + "; exit 1");
    const QString outils = dossier.filePath(QStringLiteral("outils"));
    QDir().mkpath(outils);
    script(outils + QStringLiteral("/systemctl"), "[ \"$2\" = zelvamor-base.service ] && echo active");
    const QByteArray chemin_avant = qgetenv("PATH");
    qputenv("PATH", outils.toLocal8Bit() + ':' + chemin_avant);

    const bool demarre = Demarrer_Serveur_Local(port);
    Arreter_Serveur_Local();
    qputenv("PATH", chemin_avant);
    QFile::remove(lanceur);
    QFile::rename(lanceur + QStringLiteral(".vrai"), lanceur);

    EXPECT_TRUE(demarre);
    EXPECT_FALSE(QFileInfo::exists(marque)) << "no launcher while the service runs the server";
    EXPECT_TRUE(processus_en_marche(pid)) << "the service's server is the system's to stop";
    EXPECT_EQ(Serveur_Test::lancer(programme, {QStringLiteral("--arreter")}), 0);
    EXPECT_FALSE(processus_en_marche(pid));
}

TEST(Processus, Trouves_Et_Termines_Par_Nom) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    // One known by its executable, one only by the argv[0] it was given.
    Processus_Factice par_executable(dossier.path(), QStringLiteral("Dorvela_Gros"));
    Processus_Factice par_argv0(dossier.path(), QStringLiteral("copie"), QStringLiteral("DORVELA_GROS.EXE"));
    ASSERT_GT(par_executable.pid(), 0);
    ASSERT_GT(par_argv0.pid(), 0);

    const struct {
        const char* nom;
        bool trouve;
    } cas[] = {
        {"Dorvela_Gros", true},     {"dorvela_gros", true},   {"DORVELA_GROS.EXE", true},
        {"Dorvela_Gros.exe", true}, {"Dorvela", false},       {"Dorvela_Gro", false},
        {"Dorvela_Gros.ex", false}, {"Dorvela_Gross", false}, {"", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const QList<qint64> pids = Processus_Nommes(QString::fromUtf8(c.nom));
        EXPECT_EQ(Processus_En_Cours(QString::fromUtf8(c.nom)), c.trouve);
        EXPECT_EQ(pids.contains(par_executable.pid()), c.trouve);
        EXPECT_EQ(pids.contains(par_argv0.pid()), c.trouve);
    }

    // Never the calling process: it would end itself. (Terminating by this name would end
    // another run of this test program, on a machine where several run at once.)
    const QString moi = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_FALSE(Processus_Nommes(moi).contains(QCoreApplication::applicationPid()));

    EXPECT_TRUE(Terminer_Processus(QStringLiteral("dorvela_gros.exe")));
    // Ended but not yet reaped by their parent (this test): they no longer count.
    EXPECT_FALSE(Processus_En_Cours(QStringLiteral("Dorvela_Gros")));
    EXPECT_FALSE(Terminer_Processus(QStringLiteral("Dorvela_Gros")));
    // Asked to end, not killed.
    for (Processus_Factice* p : {&par_executable, &par_argv0}) {
        const int statut = p->attendre();
        EXPECT_TRUE(WIFSIGNALED(statut) && WTERMSIG(statut) == SIGTERM) << statut;
    }

    EXPECT_FALSE(Processus_En_Cours(QStringLiteral("Zelvamor_Inconnu_4242")));
    EXPECT_FALSE(Terminer_Processus(QStringLiteral("Zelvamor_Inconnu_4242")));
}

} // namespace
