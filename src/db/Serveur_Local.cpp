#include "Serveur_Local.h"

#include "Emplacements.h"
#include "Fichier_Ini.h"
#include "Interlocuteur.h"
#include "Journal_Programme.h"
#include "Processus.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
bool mode_developpement = false;
// The installation whose server this run started (or reused): the one to stop at exit.
QString installation_retenue;
QString dernier_echec;
// The server of this run is the system's service: the system starts and stops it, never we.
bool serveur_du_service = false;

// The launcher's reason, in French, from its last words ("mysqld: <reason>").
QString raison_du_lanceur(const QByteArray& erreurs) {
    const QList<QByteArray> lignes = erreurs.trimmed().split('\n');
    for (auto l = lignes.crbegin(); l != lignes.crend(); ++l) {
        QString ligne = QString::fromUtf8(l->trimmed());
        if (!ligne.startsWith(QLatin1String("mysqld: ")))
            continue;
        ligne = ligne.mid(8);
        if (!ligne.isEmpty())
            ligne[0] = ligne[0].toUpper();
        return ligne;
    }
    return {};
}

// The launcher returns once the server answers or has failed; each of its waits is bounded by
// ZELVAMOR_ATTENTE (120 s), and a start may hold three of them (a frozen server found, ended,
// a new one started). This only bounds a launcher that hangs beyond that.
int attente_s() {
    bool ok = false;
    const int secondes = qEnvironmentVariableIntValue("ZELVAMOR_ATTENTE", &ok);
    return ok && secondes >= 0 ? secondes : 120;
}
int attente_demarrage_ms() {
    return (attente_s() * 3 + 30) * 1000;
}
// A server flushes its buffers before it ends; a large one needs time, but the program's exit
// waits no longer than the launcher's own waits. A server still there then is left running:
// the launcher ends it at the next start if it no longer answers.
int attente_arret_ms() {
    return attente_s() * 1000;
}
constexpr int Intervalle_Ms = 50;

QString lanceur(const QString& installation) {
    return QDir(installation).absoluteFilePath(QStringLiteral("mysql/bin/mysqld"));
}

QString dossier_donnees(const QString& installation) {
    return QDir(Emplacements_Pour(installation, {}).serveur).absoluteFilePath(QStringLiteral("mysql/data"));
}

// Whether the server till's database runs as the system's service (zelvamor-base.service, which
// only the package installs), asked of systemd itself. "activating" counts: at boot a cashier
// may log in while the service still starts its server. Without systemd, there is no service.
bool service_en_marche(const QString& installation) {
    if (!Emplacements_Pour(installation, {}).systeme)
        return false;
    QProcess p;
    p.start(QStringLiteral("systemctl"),
            {QStringLiteral("is-active"), QStringLiteral("zelvamor-base.service")});
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    const QByteArray etat = p.readAllStandardOutput().trimmed();
    return etat == "active" || etat == "activating" || etat == "reloading";
}

QString trouver_installation() {
    for (const QString& dossier : {QDir::currentPath(), Dossier_Programme()}) {
        const QFileInfo f(lanceur(dossier));
        if (f.isFile() && f.isExecutable())
            return QDir(dossier).absolutePath();
    }
    return {};
}

// Whether something listens on the port, from the kernel's table. Probing with connections
// instead would be unsound: a connection to a port nobody listens on may connect to itself
// (Linux picks the same number for its own end) and then holds the port the starting
// server needs.
bool port_ecoute(int port) {
    const QByteArray voulu = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f{QString::fromLatin1(table)};
        if (!f.open(QIODevice::ReadOnly))
            continue;
        f.readLine(); // column titles
        for (QByteArray ligne = f.readLine(); !ligne.isEmpty(); ligne = f.readLine()) {
            const QList<QByteArray> champs = ligne.simplified().split(' ');
            // sl, local address:port, remote address:port, state (0A: listening)
            if (champs.size() > 3 && champs[3] == "0A" && champs[1].endsWith(':' + voulu))
                return true;
        }
    }
    return false;
}

// True once a server on 127.0.0.1:port greets a client. The port accepts connections as soon
// as the server listens, before it has read its privilege tables, and a server that then
// fails still aborts: only its greeting shows that it is ready.
bool serveur_accueille(int port, int delai_ms) {
    if (!port_ecoute(port))
        return false;
    const QDeadlineTimer limite(delai_ms);
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<quint16>(port));
    bool accueilli = false;
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        pollfd p{s, POLLIN, 0};
        for (;;) {
            const int r = ::poll(&p, 1, Intervalle_Ms);
            if (r > 0) {
                char octet;
                accueilli = ::recv(s, &octet, 1, 0) == 1;
                break;
            }
            if (r < 0 || limite.hasExpired())
                break;
        }
    }
    ::close(s);
    return accueilli;
}

QString lien_proc(qint64 pid, const char* lien) {
    QString cible =
        QFileInfo(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(lien))).symLinkTarget();
    if (cible.endsWith(QLatin1String(" (deleted)")))
        cible.chop(10);
    return cible;
}

// Another Zelvamor of this installation (run from its folder, or working in it) still needs
// the server. One of another installation runs its own server on its own data folder.
bool autre_instance_de(const QString& installation) {
    const QString ici = QFileInfo(installation).canonicalFilePath();
    for (qint64 pid : Processus_Nommes(QStringLiteral("Zelvamor.exe"))) {
        const QString exe = lien_proc(pid, "exe");
        const QString travail = lien_proc(pid, "cwd");
        // Someone else's process we may not look into: better keep the server for it.
        if (exe.isEmpty() && travail.isEmpty() && Processus_Actif(pid))
            return true;
        if ((!exe.isEmpty() && QFileInfo(QFileInfo(exe).absolutePath()).canonicalFilePath() == ici) ||
            (!travail.isEmpty() && QFileInfo(travail).canonicalFilePath() == ici))
            return true;
    }
    return false;
}

// Every program of an installation holds a shared lock on this file while it runs, whichever
// account of the shop's group runs it (those accounts cannot look into each other's
// processes). The one that quits last gets it exclusively and stops the server while holding
// it; a program starting meanwhile waits for that stop to end, then starts the server again
// rather than reusing one about to go. The kernel drops a lock with its process, however the
// process ends.
int presence = -1;

QString fichier_presence(const QString& installation) {
    return QDir(Emplacements_Pour(installation, {}).serveur)
        .absoluteFilePath(QStringLiteral("mysql/run/programmes.verrou"));
}

// Not inherited: a launcher or a server started from here must never hold it.
int ouvrir_presence(const QString& installation) {
    const QString chemin = fichier_presence(installation);
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    return ::open(QFile::encodeName(chemin).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

void annoncer_presence(const QString& installation, const QDeadlineTimer& limite) {
    if (presence >= 0)
        return;
    // A folder this account may not write into: the launcher says why, and the process scan
    // still keeps the server for the programs it can see.
    const int fd = ouvrir_presence(installation);
    if (fd < 0)
        return;
    while (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        if (limite.hasExpired()) {
            ::close(fd);
            return;
        }
        ::usleep(Intervalle_Ms * 1000);
    }
    presence = fd;
}

enum class Presence_Autres { Aucun, Presents, Inconnu };

// Whether another program of the installation still runs. With Aucun the lock is this run's,
// exclusively, until retirer_presence. (Turning the shared lock into an exclusive one that
// fails drops the shared one: this run is leaving anyway, and of two programs quitting at
// once the kernel lets the second one through.)
Presence_Autres autres_programmes(const QString& installation) {
    if (presence < 0)
        presence = ouvrir_presence(installation);
    if (presence < 0)
        return Presence_Autres::Inconnu;
    return ::flock(presence, LOCK_EX | LOCK_NB) == 0 ? Presence_Autres::Aucun : Presence_Autres::Presents;
}

void retirer_presence() {
    if (presence >= 0)
        ::close(presence);
    presence = -1;
}

// A server another account of the shop's group started is not this account's to signal: the
// launcher asks it to stop through its socket, as this account, and waits for it to end.
void arreter_par_le_lanceur(const QString& installation) {
    QProcess p;
    p.setProgram(lanceur(installation));
    p.setArguments({QStringLiteral("--arreter")});
    p.setWorkingDirectory(installation);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForFinished(attente_demarrage_ms())) {
        p.kill();
        p.waitForFinished();
    }
    // The program is closing: nobody is left to read a box. Said on the error output.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qWarning("%s", raison_du_lanceur(p.readAllStandardError()).toUtf8().constData());
}
} // namespace

bool Demarrer_Serveur_Local(int port) {
    dernier_echec.clear();
    const QString installation = trouver_installation();
    installation_retenue = installation;
    // Without a launcher beside us the server is elsewhere (another workstation or a
    // system server): nothing to start.
    if (installation.isEmpty())
        return false;
    serveur_du_service = service_en_marche(installation);
    if (serveur_du_service) {
        for (const QDeadlineTimer limite(attente_demarrage_ms()); !limite.hasExpired(); ::usleep(500000)) {
            if (serveur_accueille(port, 1000))
                return true;
            if (!service_en_marche(installation))
                break; // it failed: waiting on would only delay the reason
        }
        dernier_echec = QStringLiteral("Le service zelvamor-base.service ne répond pas sur le port %1 "
                                       "(systemctl status zelvamor-base.service dit pourquoi)")
                            .arg(port);
        return false;
    }

    const QDeadlineTimer limite(attente_demarrage_ms());
    annoncer_presence(installation, limite);

    // The launcher's error output carries its reason; the server it starts holds none of its
    // pipes, so its end is the launcher's end.
    QProcess p;
    p.setProgram(lanceur(installation));
    p.setArguments({QStringLiteral("--port=%1").arg(port)});
    p.setWorkingDirectory(installation);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted()) {
        if (serveur_accueille(port, 1000))
            return true;
        dernier_echec =
            QStringLiteral("Le lanceur du serveur (%1) ne peut pas être exécuté").arg(p.program());
        return false;
    }

    // Watching the launcher rather than a clock: it ends as soon as the server answers or has
    // failed, and while it still works (a first start, a crash recovery) waiting on is right.
    while (!p.waitForFinished(Intervalle_Ms) && p.state() != QProcess::NotRunning) {
        if (limite.hasExpired()) {
            p.kill();
            p.waitForFinished();
            if (serveur_accueille(port, 1000))
                return true;
            dernier_echec = QStringLiteral("Le lanceur du serveur ne répond plus");
            return false;
        }
    }
    if (serveur_accueille(port, 1000))
        return true;
    dernier_echec = raison_du_lanceur(p.readAllStandardError());
    if (dernier_echec.isEmpty())
        dernier_echec =
            QStringLiteral("Le serveur de base de données ne répond pas sur le port %1").arg(port);
    return false;
}

bool Confier_Copie(const QString& adresse, int port, QString* message) {
    const QString installation = trouver_installation();
    if (installation.isEmpty()) {
        *message = QStringLiteral("Le lanceur du serveur est introuvable sur ce poste");
        return false;
    }
    QProcess p;
    p.setProgram(lanceur(installation));
    p.setArguments({QStringLiteral("--copie"), adresse, QStringLiteral("--port=%1").arg(port)});
    p.setWorkingDirectory(installation);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted() || !p.waitForFinished(attente_demarrage_ms())) {
        p.kill();
        p.waitForFinished();
        *message = QStringLiteral("Le lanceur du serveur ne répond plus");
        return false;
    }
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
        *message = QString::fromUtf8(p.readAllStandardOutput().trimmed()).section(QLatin1Char('\n'), -1);
        return true;
    }
    *message = raison_du_lanceur(p.readAllStandardError());
    if (message->isEmpty())
        *message = QStringLiteral("Le lanceur du serveur a échoué");
    return false;
}

QString Echec_Serveur_Local() {
    return dernier_echec;
}

void Signaler_Echec_Serveur_Local() {
    if (!dernier_echec.isEmpty())
        Afficher_Erreur(QStringLiteral("Le serveur de base de données n'a pas démarré.\n") + dernier_echec);
}

void Definir_Mode_Developpement(bool actif) {
    mode_developpement = actif;
}

void Arreter_Serveur_Local() {
    if (mode_developpement)
        return;
    // The sibling programs share this server wherever they are installed.
    for (const char* nom : {"Dorvela.exe", "Dorvela_Gros.exe"})
        if (Processus_En_Cours(QLatin1String(nom)))
            return;
    const QString installation =
        installation_retenue.isEmpty() ? trouver_installation() : installation_retenue;
    if (installation.isEmpty())
        return;
    if (serveur_du_service || service_en_marche(installation))
        return;
    if (autres_programmes(installation) == Presence_Autres::Presents)
        return;
    // Held until the server is stopped: a program starting meanwhile waits for it.
    struct Liberer {
        ~Liberer() { retirer_presence(); }
    } liberer;
    if (autre_instance_de(installation))
        return;
    const QString donnees = QFileInfo(dossier_donnees(installation)).canonicalFilePath();
    if (donnees.isEmpty())
        return;

    // Only the server of this installation's data folder: a system server and any other
    // installation's server are none of our business. The launcher, also called mysqld,
    // carries no data folder and is never taken for the server.
    QList<qint64> serveurs;
    for (const char* nom : {"mariadbd", "mysqld"})
        for (qint64 pid : Processus_Nommes(QLatin1String(nom)))
            for (const QString& argument : Arguments_Processus(pid))
                if (argument.startsWith(QLatin1String("--datadir=")) &&
                    QFileInfo(argument.mid(10)).canonicalFilePath() == donnees && !serveurs.contains(pid))
                    serveurs.append(pid);
    for (qint64 pid : serveurs) {
        if (QFileInfo(QStringLiteral("/proc/%1").arg(pid)).ownerId() != ::getuid()) {
            arreter_par_le_lanceur(installation);
            continue;
        }
        if (!Arreter_Processus(pid, attente_arret_ms()))
            Journaliser(
                QStringLiteral("Le serveur de base de données (processus %1) ne s'est pas arrêté en %2 s ; "
                               "il est laissé en marche")
                    .arg(QString::number(pid), QString::number(attente_s())));
    }
}
