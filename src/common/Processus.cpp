/*
 * Finds processes by reading /proc. Each numeric entry is matched by name, through its exe link,
 * its argv[0] and its comm, and its stat file then gives its state and start time. A found process
 * is kept as its pid plus its start time. A wait therefore ends as soon as the pid is gone, the
 * process has ended, or the pid now belongs to a process with another start time. Ending is only
 * ever asked with SIGTERM, and the process is then polled every 50 ms until a deadline.
 */
#include "Processus.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <limits.h>
#include <unistd.h>

namespace {
// Terminer_Processus waits at most one minute for the processes it signalled; the outcome of that
// wait does not change its return value.
constexpr int Attente_Fin_Ms = 60000;

QByteArray lire_proc(qint64 pid, const char* fichier) {
    // /proc files announce a size of 0: read until the end instead of trusting it.
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(fichier)));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return f.readAll();
}

// Whether a process still runs, and its start time, which tells a recycled pid apart.
struct Etat {
    // Stays false when stat is missing or too short; the other two fields then keep their
    // defaults.
    bool existe = false;
    bool termine = false; // zombie or dead: ended, only waiting for its parent
    QByteArray debut;     // start time in clock ticks since boot
};

char etat_tache(const QByteArray& stat) {
    // The kernel name between the parentheses may itself contain spaces or ')'.
    const qsizetype fin_nom = stat.lastIndexOf(')');
    // The state letter sits two bytes after the last ')'. In "123 (a b) S 1 ..." fin_nom is 8, so
    // the state is stat[10], 'S'. The result is '\0' when there is no ')' or the text stops before
    // the letter.
    return fin_nom > 0 && stat.size() > fin_nom + 2 ? stat[fin_nom + 2] : '\0';
}

bool tache_terminee(char etat) {
    // 'Z' is a zombie; 'X' and 'x' are dead tasks.
    return etat == 'Z' || etat == 'X' || etat == 'x';
}

Etat etat(qint64 pid) {
    Etat e;
    const QByteArray stat = lire_proc(pid, "stat");
    const qsizetype fin_nom = stat.lastIndexOf(')');
    if (fin_nom < 0)
        return e;
    // champs[0] is the state, the third field of stat, so champs[19] is the 22nd field, the start
    // time; fewer than 20 fields leaves the process unknown.
    const QList<QByteArray> champs = stat.mid(fin_nom + 2).split(' ');
    if (champs.size() < 20)
        return e;
    e.existe = true;
    e.debut = champs[19];
    e.termine = tache_terminee(etat_tache(stat));
    // A main thread that has ended shows as a zombie while the other threads still work
    // (a server finishing its shutdown): the process has ended only when all of them have.
    if (e.termine) {
        const QString taches = QStringLiteral("/proc/%1/task").arg(pid);
        // Every thread's own stat is read, and one live thread clears termine; a thread file that
        // cannot be read counts as ended.
        for (const QString& t : QDir(taches).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile f(taches + QLatin1Char('/') + t + QStringLiteral("/stat"));
            if (f.open(QIODevice::ReadOnly | QIODevice::Unbuffered) &&
                !tache_terminee(etat_tache(f.readAll())))
                e.termine = false;
        }
    }
    return e;
}

QString nom_de_base(QString nom) {
    // The part after the last '/' is kept and a trailing ".exe" is dropped in any case:
    // "/usr/bin/Server.EXE" gives "Server".
    const int barre = nom.lastIndexOf(QLatin1Char('/'));
    if (barre >= 0)
        nom = nom.mid(barre + 1);
    if (nom.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        nom.chop(4);
    return nom;
}

bool meme_nom(const QString& candidat, const QString& voulu) {
    return !candidat.isEmpty() && nom_de_base(candidat).compare(voulu, Qt::CaseInsensitive) == 0;
}

bool porte_le_nom(qint64 pid, const QString& voulu) {
    char cible[PATH_MAX];
    // readlink does not add a terminating NUL, so exactly n bytes are taken.
    const ssize_t n = ::readlink(QByteArray("/proc/" + QByteArray::number(pid) + "/exe").constData(), cible,
                                 sizeof cible - 1);
    if (n > 0) {
        QString exe = QString::fromLocal8Bit(cible, n);
        // An executable replaced on disk (a package upgrade) still runs under its old name.
        if (exe.endsWith(QLatin1String(" (deleted)")))
            exe.chop(10);
        if (meme_nom(exe, voulu))
            return true;
    }
    // cmdline holds the arguments separated by NULs; argv[0] runs up to the first NUL, or is the
    // whole text when there is none.
    const QByteArray ligne = lire_proc(pid, "cmdline");
    const int fin_argv0 = ligne.indexOf('\0');
    if (meme_nom(QString::fromLocal8Bit(fin_argv0 < 0 ? ligne : ligne.left(fin_argv0)), voulu))
        return true;
    // comm is the kernel's short name, ending in a newline that trimmed removes; the kernel cuts
    // it to 15 characters, so a longer name matches only through the exe link or argv[0].
    return meme_nom(QString::fromLocal8Bit(lire_proc(pid, "comm")).trimmed(), voulu);
}

struct Trouve {
    qint64 pid;
    QByteArray debut;
};

QList<Trouve> chercher(const QString& nom_executable) {
    QList<Trouve> trouves;
    // The wanted name is reduced the same way, so asking for "server.exe" finds a process named
    // "server".
    const QString voulu = nom_de_base(nom_executable);
    if (voulu.isEmpty())
        return trouves;
    const qint64 moi = ::getpid();
    const QStringList entrees = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entree : entrees) {
        bool numerique = false;
        const qint64 pid = entree.toLongLong(&numerique);
        // Non-numeric entries such as "self" are skipped, and so is the calling process.
        if (!numerique || pid == moi)
            continue;
        if (!porte_le_nom(pid, voulu))
            continue;
        const Etat e = etat(pid);
        // A matched process that has already ended is left out.
        if (e.existe && !e.termine)
            trouves.append({pid, e.debut});
    }
    return trouves;
}

bool a_fini(const Trouve& t) {
    const Etat e = etat(t.pid);
    // A different start time means the pid was reused, so the process that was waited for is gone.
    return !e.existe || e.termine || e.debut != t.debut;
}

bool attendre_fin(const QList<Trouve>& processus, int delai_ms) {
    QDeadlineTimer limite(delai_ms);
    for (;;) {
        // Every process is checked again in each round; an empty list returns true at once.
        bool tous = true;
        for (const Trouve& t : processus)
            tous = tous && a_fini(t);
        if (tous)
            return true;
        if (limite.hasExpired())
            return false;
        QThread::msleep(50);
    }
}
} // namespace

QList<qint64> Processus_Nommes(const QString& nom_executable) {
    QList<qint64> pids;
    for (const Trouve& t : chercher(nom_executable))
        pids.append(t.pid);
    return pids;
}

bool Processus_En_Cours(const QString& nom_executable) {
    return !chercher(nom_executable).isEmpty();
}

bool Terminer_Processus(const QString& nom_executable) {
    const QList<Trouve> trouves = chercher(nom_executable);
    QList<Trouve> signales;
    // Only processes the signal reached are waited for.
    for (const Trouve& t : trouves)
        if (::kill(static_cast<pid_t>(t.pid), SIGTERM) == 0)
            signales.append(t);
    attendre_fin(signales, Attente_Fin_Ms);
    // True whenever something matched, even if it outlives the wait.
    return !trouves.isEmpty();
}

QStringList Arguments_Processus(qint64 pid) {
    QByteArray ligne = lire_proc(pid, "cmdline");
    // cmdline ends with a NUL after the last argument; without the chop, the split would give an
    // empty last argument.
    if (ligne.endsWith('\0'))
        ligne.chop(1);
    QStringList arguments;
    if (ligne.isEmpty())
        return arguments;
    for (const QByteArray& a : ligne.split('\0'))
        arguments.append(QString::fromLocal8Bit(a));
    return arguments;
}

bool Processus_Actif(qint64 pid) {
    if (pid <= 0)
        return false;
    const Etat e = etat(pid);
    return e.existe && !e.termine;
}

bool Arreter_Processus(qint64 pid, int delai_ms) {
    // kill with pid 0 or a negative pid would signal a whole process group, so such pids are
    // answered as already ended.
    if (pid <= 0)
        return true;
    const Etat e = etat(pid);
    if (!e.existe || e.termine)
        return true;
    // ESRCH means the process ended between the stat read and the signal; the wait that follows
    // then sees it gone.
    if (::kill(static_cast<pid_t>(pid), SIGTERM) != 0 && errno != ESRCH)
        return false;
    // The start time read before the signal tells the process apart from a later one that reuses
    // its pid.
    return attendre_fin({{pid, e.debut}}, delai_ms);
}
