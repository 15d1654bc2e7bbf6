/*
 * Builds a virtual LAN from Linux network namespaces. One namespace holds a bridge named "switch",
 * and each machine gets its own namespace, joined to the bridge by a veth pair whose switch end is
 * "portN". Namespace names carry the creating pid, and leftovers from finished runs are deleted at
 * construction. A machine can be unplugged (port down) or blocked (nft drops on the bridge).
 * Commands run inside a machine through "ip netns exec" or a thread moved into its namespace.
 * `Capture_Reseau` records a machine's traffic with tcpdump. `Poste` runs the till program in its
 * own install folder, possibly inside a machine, and reads its "key=value" output lines.
 */
#include "Machines_Reseau.h"

#include "Fichier_Ini.h"
#include "Serveur_Test.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <thread>
#include <unistd.h>

#ifndef ZV_POSTE_CAISSE
#error "ZV_POSTE_CAISSE must name the till program"
#endif

namespace {
// Returns -1 when the program did not start (its error then goes into `sortie`) or did not exit
// normally. Otherwise it returns the exit code, with stdout and stderr merged into `sortie`.
int lancer(const QString& programme, const QStringList& arguments, QString* sortie) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programme, arguments);
    if (!p.waitForStarted(10000)) {
        if (sortie)
            *sortie = p.errorString();
        return -1;
    }
    p.waitForFinished(60000);
    if (sortie)
        *sortie = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

int ip(const QStringList& arguments, QString* sortie = nullptr) {
    return lancer(QStringLiteral("ip"), arguments, sortie);
}

// Searches PATH first, then /usr/sbin and /sbin, where tools such as `ip` usually live even when
// PATH leaves them out.
bool present(const char* programme) {
    const QString nom = QLatin1String(programme);
    return !QStandardPaths::findExecutable(nom).isEmpty() ||
           !QStandardPaths::findExecutable(nom, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                .isEmpty();
}

// What still runs inside a namespace, asked to stop, then killed: a server left there would
// outlive the namespace's name and keep its port and files.
void arreter_processus(const QString& espace) {
    // Reads "ip netns pids" each time it is called. Pid 1, this test's own pid, and lines that do
    // not parse (`toInt` gives 0) are skipped.
    const auto pids = [&] {
        QString liste;
        ip({QStringLiteral("netns"), QStringLiteral("pids"), espace}, &liste);
        QList<pid_t> r;
        for (const QString& p : liste.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (const pid_t pid = p.trimmed().toInt(); pid > 1 && pid != ::getpid())
                r << pid;
        return r;
    };
    QList<pid_t> restants = pids();
    if (restants.isEmpty())
        return;
    // Sends SIGTERM to every process, re-reads the list every 100 ms for up to 10 s, then sends
    // SIGKILL to whatever is left.
    for (const pid_t p : restants)
        ::kill(p, SIGTERM);
    const QDeadlineTimer delai(10000);
    while (!(restants = pids()).isEmpty() && !delai.hasExpired())
        QThread::msleep(100);
    for (const pid_t p : restants)
        ::kill(p, SIGKILL);
}
} // namespace

// Returns an empty string when the network tests can run, or the first reason they cannot.
QString Machines_Reseau::indisponibles() {
    if (::geteuid() != 0)
        return QStringLiteral("network namespaces need root (CI runs the suite as root)");
    for (const char* p : {"ip", "nft", "tcpdump"})
        if (!present(p))
            return QStringLiteral("%1 is missing: scripts/installer_paquets.sh installs it")
                .arg(QLatin1String(p));
    return {};
}

void Machines_Reseau::supprimer_espace(const QString& espace) {
    arreter_processus(espace);
    // Deleting a namespace deletes the cards in it, and their other ends with them.
    ip({QStringLiteral("netns"), QStringLiteral("delete"), espace});
}

// Uses the bare prefix, not `prefixe_`, so that other pids' namespaces are found as well.
void Machines_Reseau::nettoyer_restes(const QString& prefixe) {
    QString liste;
    ip({QStringLiteral("netns"), QStringLiteral("list")}, &liste);
    // "zvt<pid>s" and "zvt<pid>p": the names of the two machines before there were more.
    const QRegularExpression nom(
        QStringLiteral("^%1(\\d+)(-\\w+|[sp])$").arg(QRegularExpression::escape(prefixe)));
    for (const QString& ligne : liste.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Only the first word is kept, because "ip netns list" may append " (id: N)" after the
        // name.
        const QString espace = ligne.section(QLatin1Char(' '), 0, 0);
        const QRegularExpressionMatch m = nom.match(espace);
        // For example, with prefix "zvt", "zvt4242s" captures 4242. It is deleted only when that
        // pid is not ours and /proc/4242 does not exist, that is, when its creator is gone.
        if (m.hasMatch() && m.captured(1).toInt() != ::getpid() &&
            !QFileInfo::exists(QStringLiteral("/proc/") + m.captured(1)))
            supprimer_espace(espace);
    }
}

// Clears leftovers first, then creates the switch namespace, its bridge, and brings the bridge up.
// The `&&` chain stops at the first failure, leaving `erreur_` set, and every later `ajouter` then
// refuses.
Machines_Reseau::Machines_Reseau(const QString& prefixe)
    : prefixe_(prefixe + QString::number(::getpid())), switch_(espace(QStringLiteral("switch"))) {
    nettoyer_restes(prefixe);
    faire({QStringLiteral("netns"), QStringLiteral("add"), switch_}) &&
        faire({QStringLiteral("-n"), switch_, QStringLiteral("link"), QStringLiteral("add"),
               QStringLiteral("switch"), QStringLiteral("type"), QStringLiteral("bridge")}) &&
        faire({QStringLiteral("-n"), switch_, QStringLiteral("link"), QStringLiteral("set"),
               QStringLiteral("switch"), QStringLiteral("up")});
}

// Deleting each machine's namespace also removes its veth pair, together with the matching port in
// the switch.
Machines_Reseau::~Machines_Reseau() {
    for (auto m = machines_.cbegin(); m != machines_.cend(); ++m)
        supprimer_espace(espace(m.key()));
    supprimer_espace(switch_);
}

bool Machines_Reseau::faire(const QStringList& arguments) {
    QString sortie;
    if (ip(arguments, &sortie) == 0)
        return true;
    // Keeps the failing command and its trimmed output, replacing any earlier error.
    erreur_ = QStringLiteral("ip %1: %2").arg(arguments.join(QLatin1Char(' ')), sortie.trimmed());
    return false;
}

// Returns false at once after any earlier error. A name must be 1 to 20 letters or digits, must
// not be taken, and must not be "switch".
bool Machines_Reseau::ajouter(const QString& nom, const QString& adresse) {
    if (!erreur_.isEmpty())
        return false;
    static const QRegularExpression valide(QStringLiteral("^[A-Za-z0-9]{1,20}$"));
    if (!valide.match(nom).hasMatch() || machines_.contains(nom) || nom == QLatin1String("switch")) {
        erreur_ = QStringLiteral("bad or taken machine name: %1").arg(nom);
        return false;
    }
    const QString e = espace(nom);
    // The counter is only ever incremented, so each machine gets a port number no other machine in
    // this object has had.
    const int port = ++ports_;
    const QString prise = QStringLiteral("port%1").arg(port);
    // Recorded before the ip commands run, so the destructor still deletes the namespace of a
    // machine whose setup failed halfway.
    machines_.insert(nom, Machine{adresse, port, false});
    // Creates the namespace, a veth pair with `carte()` inside the machine and "portN" in the
    // switch, joins the port to the bridge, gives the card its address as a /24, and brings up lo
    // and the card.
    return faire({QStringLiteral("netns"), QStringLiteral("add"), e}) &&
           faire({QStringLiteral("link"), QStringLiteral("add"), carte(), QStringLiteral("netns"), e,
                  QStringLiteral("type"), QStringLiteral("veth"), QStringLiteral("peer"),
                  QStringLiteral("name"), prise, QStringLiteral("netns"), switch_}) &&
           faire({QStringLiteral("-n"), switch_, QStringLiteral("link"), QStringLiteral("set"), prise,
                  QStringLiteral("master"), QStringLiteral("switch"), QStringLiteral("up")}) &&
           faire({QStringLiteral("-n"), e, QStringLiteral("addr"), QStringLiteral("add"),
                  adresse + QStringLiteral("/24"), QStringLiteral("dev"), carte()}) &&
           faire({QStringLiteral("-n"), e, QStringLiteral("link"), QStringLiteral("set"),
                  QStringLiteral("lo"), QStringLiteral("up")}) &&
           faire({QStringLiteral("-n"), e, QStringLiteral("link"), QStringLiteral("set"), carte(),
                  QStringLiteral("up")});
}

QStringList Machines_Reseau::commande(const QString& machine, const QStringList& c) const {
    return QStringList{QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("exec"),
                       espace(machine)} +
           c;
}

int Machines_Reseau::executer(const QString& machine, const QStringList& c, QString* sortie) const {
    const QStringList l = commande(machine, c);
    return lancer(l[0], l.mid(1), sortie);
}

// `setns` moves only the calling thread, so the work runs on a fresh thread while the test's own
// thread keeps its network. `join` comes before return, so the references captured by the lambda
// stay valid. `travail` is not run when the namespace cannot be entered.
bool Machines_Reseau::dans(const QString& machine, const std::function<void()>& travail) {
    // "ip netns add" makes each namespace available as a file under /run/netns.
    const QByteArray chemin = QStringLiteral("/run/netns/%1").arg(espace(machine)).toLocal8Bit();
    bool entre = false;
    std::thread fil([&] {
        const int fd = ::open(chemin.constData(), O_RDONLY | O_CLOEXEC);
        entre = fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
        if (fd >= 0)
            ::close(fd);
        if (entre)
            travail();
    });
    fil.join();
    if (!entre)
        erreur_ = QStringLiteral("cannot enter %1").arg(espace(machine));
    return entre;
}

// Brings down the machine's port on the switch side. The machine's own card stays up, as with a
// pulled cable.
bool Machines_Reseau::debrancher(const QString& machine) {
    return faire({QStringLiteral("-n"), switch_, QStringLiteral("link"), QStringLiteral("set"),
                  QStringLiteral("port%1").arg(machines_.value(machine).port), QStringLiteral("down")});
}

// Plugged back, or let through again: the machines also forget the addresses they failed to
// resolve meanwhile, which they would otherwise refuse for a few more seconds.
bool Machines_Reseau::rebrancher(const QString& machine) {
    const bool fait =
        faire({QStringLiteral("-n"), switch_, QStringLiteral("link"), QStringLiteral("set"),
               QStringLiteral("port%1").arg(machines_.value(machine).port), QStringLiteral("up")});
    oublier_voisins();
    return fait;
}

// Unknown names are refused. Otherwise the flag changes and the whole rule set is rewritten from
// every machine's flag.
bool Machines_Reseau::bloquer(const QString& machine) {
    if (!machines_.contains(machine))
        return false;
    machines_[machine].bloquee = true;
    return regles_switch();
}

bool Machines_Reseau::debloquer(const QString& machine) {
    if (!machines_.contains(machine))
        return false;
    machines_[machine].bloquee = false;
    const bool fait = regles_switch();
    oublier_voisins();
    return fait;
}

// The switch's whole filter, written anew in one nft transaction at each change: frames from
// and to a blocked port are dropped where they cross the bridge, so neither end sees an error.
bool Machines_Reseau::regles_switch() {
    // Declaring the table before deleting it lets the delete succeed even the first time, when the
    // table does not exist yet. For example, with port2 blocked the chain gets `iifname "port2"
    // drop` and `oifname "port2" drop`.
    QString regles = QStringLiteral("table bridge zv\ndelete table bridge zv\n"
                                    "table bridge zv {\n chain passage {\n"
                                    "  type filter hook forward priority 0; policy accept;\n");
    for (auto m = machines_.cbegin(); m != machines_.cend(); ++m)
        if (m->bloquee)
            regles += QStringLiteral("  iifname \"port%1\" drop\n  oifname \"port%1\" drop\n").arg(m->port);
    regles += QStringLiteral(" }\n}\n");
    QProcess nft;
    nft.setProcessChannelMode(QProcess::MergedChannels);
    // The rules are fed on stdin to "nft -f -", run inside the switch namespace where the bridge
    // is.
    nft.start(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("exec"), switch_,
                                     QStringLiteral("nft"), QStringLiteral("-f"), QStringLiteral("-")});
    nft.waitForStarted(10000);
    nft.write(regles.toUtf8());
    nft.closeWriteChannel();
    nft.waitForFinished(30000);
    if (nft.exitStatus() == QProcess::NormalExit && nft.exitCode() == 0)
        return true;
    erreur_ = QStringLiteral("nft: %1").arg(QString::fromUtf8(nft.readAll()).trimmed());
    return false;
}

// Flushes the neighbour cache of every machine. Results are ignored.
void Machines_Reseau::oublier_voisins() const {
    for (auto m = machines_.cbegin(); m != machines_.cend(); ++m)
        ip({QStringLiteral("-n"), espace(m.key()), QStringLiteral("neigh"), QStringLiteral("flush"),
            QStringLiteral("all")});
}

Capture_Reseau::Capture_Reseau(const Machines_Reseau& machines, const QString& machine,
                               const QString& filtre) {
    // Immediate mode: otherwise packets reach tcpdump a second late, in batches, and those of the
    // last second are lost when it is stopped.
    QStringList c{QStringLiteral("tcpdump"), QStringLiteral("-i"), Machines_Reseau::carte()};
    c << QStringLiteral("--immediate-mode") << QStringLiteral("-U") << QStringLiteral("-n")
      << QStringLiteral("-w") << fichier();
    if (!filtre.isEmpty())
        c += filtre.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    c = machines.commande(machine, c);
    tcpdump_.start(c[0], c.mid(1));
    // It records once it says it listens.
    const QDeadlineTimer delai(20000);
    QByteArray dit;
    while (!dit.contains("listening on") && tcpdump_.state() != QProcess::NotRunning && !delai.hasExpired()) {
        tcpdump_.waitForReadyRead(200);
        dit += tcpdump_.readAllStandardError();
    }
    if (!dit.contains("listening on"))
        erreur_ = QStringLiteral("tcpdump: %1").arg(QString::fromUtf8(dit).trimmed());
}

// Sends SIGTERM first and SIGKILL only if tcpdump is still running 10 s later.
Capture_Reseau::~Capture_Reseau() {
    if (tcpdump_.state() != QProcess::NotRunning) {
        tcpdump_.terminate();
        if (!tcpdump_.waitForFinished(10000))
            tcpdump_.kill();
        tcpdump_.waitForFinished(10000);
    }
}

QString Capture_Reseau::fichier() const {
    return dossier_.filePath(QStringLiteral("capture.pcap"));
}

QString Capture_Reseau::arreter() {
    if (tcpdump_.state() != QProcess::NotRunning) {
        // What crossed just before is written within moments: stopped once the file stops growing.
        qint64 taille = -1;
        // The file size is sampled every 200 ms. The loop stops when two samples match, or after 5
        // s.
        for (const QDeadlineTimer delai(5000); !delai.hasExpired();) {
            QThread::msleep(200);
            const qint64 t = QFileInfo(fichier()).size();
            if (t == taille)
                break;
            taille = t;
        }
        // SIGTERM lets it write out what it holds.
        tcpdump_.terminate();
        tcpdump_.waitForFinished(10000);
    }
    QString texte;
    // Reads the file back as text, with addresses and ports as numbers and payloads in ASCII. With
    // merged channels, a read error also lands in the returned text.
    lancer(QStringLiteral("tcpdump"),
           {QStringLiteral("-nn"), QStringLiteral("-A"), QStringLiteral("-r"), fichier()}, &texte);
    return texte;
}

std::string Issue_Poste::texte() const {
    return (QStringLiteral("code %1, serveur %2, issue %3\n").arg(QString::number(code), serveur, issue) +
            dits.join(QLatin1Char('\n')) + QLatin1Char('\n') + erreurs)
        .toStdString();
}

// Prepares an install in this till's own folder and writes the server's address and port into its
// Parametres.ini.
Poste::Poste(const QString& adresse, int port, Machine machine) : machine_(std::move(machine)) {
    Preparer_Installation(dossier_.path());
    reglage(QStringLiteral("Server_Adress_ZV"), adresse);
    reglage(QStringLiteral("Port_ZV"), QString::number(port));
}

// Every command line is wrapped in the machine's "ip netns exec".
Poste::Poste(const QString& adresse, int port, const Machines_Reseau& machines, const QString& machine)
    : Poste(adresse, port,
            [&machines, machine](const QStringList& c) { return machines.commande(machine, c); }) {}

Poste::~Poste() {
    if (processus_ && processus_->state() != QProcess::NotRunning) {
        tuer();
        processus_->waitForFinished(10000);
    }
}

// Points the program folder at this till's folder only for this one write, then clears it.
void Poste::reglage(const QString& cle, const QString& valeur) {
    Definir_Dossier_Programme(dossier());
    Fichier_Ini(QStringLiteral("Parametres.ini")).ecrire_texte(QStringLiteral("Parametres"), cle, valeur);
    Definir_Dossier_Programme(QString());
}

// A new process each run, with `lu_` emptied. The command line is the till program, its folder,
// then the arguments, wrapped when a machine is set.
void Poste::lancer(const QStringList& arguments) {
    processus_ = std::make_unique<QProcess>();
    lu_.clear();
    QStringList c = QStringList{QStringLiteral(ZV_POSTE_CAISSE), dossier()} + arguments;
    if (machine_)
        c = machine_(c);
    processus_->start(c[0], c.mid(1));
    processus_->waitForStarted(10000);
}

// Reads whole lines only, keeping each in `lu_`, until one starts with "cle=", for example "ms=12"
// for "ms". A negative delay never expires. Returns false once the process has stopped with no
// complete line left, or when the deadline passes.
bool Poste::attendre_ligne(const char* cle, int delai_ms) {
    const QByteArray debut = QByteArray(cle) + '=';
    const QDeadlineTimer delai =
        delai_ms < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(delai_ms);
    for (;;) {
        while (processus_->canReadLine()) {
            const QByteArray ligne = processus_->readLine();
            lu_ += ligne;
            if (ligne.startsWith(debut))
                return true;
        }
        if (processus_->state() == QProcess::NotRunning || delai.hasExpired())
            return false;
        processus_->waitForReadyRead(200);
    }
}

// The last matching line wins. Returns empty when no line matches.
QString Poste::lu(const char* cle) const {
    const QByteArray debut = QByteArray(cle) + '=';
    QString valeur;
    for (const QByteArray& ligne : lu_.split('\n'))
        if (ligne.startsWith(debut))
            valeur = QString::fromUtf8(ligne.mid(debut.size()));
    return valeur;
}

void Poste::fermer_entree() {
    processus_->closeWriteChannel();
}

void Poste::ecrire(const QByteArray& texte) {
    processus_->write(texte);
    processus_->waitForBytesWritten(10000);
}

qint64 Poste::pid() const {
    return processus_ ? processus_->processId() : 0;
}

void Poste::tuer() {
    // "ip netns exec" runs the till in its own place: this kills the till itself, as a machine
    // switched off at the wall.
    if (const qint64 p = pid(); p > 0)
        ::kill(static_cast<pid_t>(p), SIGKILL);
}

// SIGSTOP freezes the process and SIGCONT resumes it.
void Poste::geler(bool gele) {
    if (const qint64 p = pid(); p > 0)
        ::kill(static_cast<pid_t>(p), gele ? SIGSTOP : SIGCONT);
}

// Sends one command line and waits for the "ms=" line. Returns every line read since the command
// was sent, the "ms=" line included, or an empty list on timeout or exit.
QStringList Poste::commander(const QByteArray& commande, int delai_ms) {
    const qsizetype debut = lu_.size();
    ecrire(commande + '\n');
    if (!attendre_ligne("ms", delai_ms))
        return {};
    return QString::fromUtf8(lu_.mid(debut)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Waits up to 5 minutes, then parses the lines already kept plus any unread stdout. In "dit="
// values, a literal backslash-n becomes a newline. "resultat=" keeps everything after its nine
// characters, other '=' signs included. `code` is -1 after a crash.
Issue_Poste Poste::attendre() {
    Issue_Poste r;
    processus_->waitForFinished(300000);
    r.erreurs = QString::fromUtf8(processus_->readAllStandardError());
    for (const QString& ligne :
         QString::fromUtf8(lu_ + processus_->readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString valeur = ligne.section(QLatin1Char('='), 1);
        if (ligne.startsWith(QLatin1String("dit=")))
            r.dits << QString(valeur).replace(QLatin1String("\\n"), QLatin1String("\n"));
        else if (ligne.startsWith(QLatin1String("ventes=")))
            r.ventes = valeur;
        else if (ligne.startsWith(QLatin1String("serveur=")))
            r.serveur = valeur;
        else if (ligne.startsWith(QLatin1String("issue=")))
            r.issue = valeur;
        else if (ligne.startsWith(QLatin1String("resultat=")))
            r.resultats << ligne.mid(9);
    }
    // Cleared so that a later `commander` or `lu` does not see this run's lines.
    lu_.clear();
    r.code = processus_->exitStatus() == QProcess::NormalExit ? processus_->exitCode() : -1;
    return r;
}

Issue_Poste Poste::executer(const QStringList& arguments) {
    lancer(arguments);
    return attendre();
}

// Arguments of a "vendre" command, run as ADMIN.
QStringList Poste::vente(const QString& code, int nombre, qint64 client) {
    return {QStringLiteral("vendre"), QStringLiteral("ADMIN"), QStringLiteral("admin"), code,
            QString::number(nombre),  QString::number(client)};
}

QStringList Poste::vente_une_fois(const QString& code, qint64 client, const QString& jeton) {
    return {QStringLiteral("vendre_une_fois"), QStringLiteral("ADMIN"),
            QStringLiteral("admin"),           code,
            QString::number(client),           jeton};
}

QStringList Poste::login() {
    return {QStringLiteral("login"), QStringLiteral("ADMIN"), QStringLiteral("admin")};
}
