/*
 * Drives an installed copy of the program for end-to-end tests. preparer installs the build into a
 * temporary folder with cmake, writes Parametres.ini and Structure.ini there, and starts the
 * bundled server through its launcher on a port from Port_Libre; executer and valeur then query
 * that server with the mariadb client. demarrer runs the program on an X screen and logs in from
 * the keyboard, and arreter and journal gather what it printed. Once preparer has chosen a port,
 * port_ is nonzero and the destructor stops the server with the launcher's --arreter. Every
 * outside command goes through executer_programme.
 */
#include "Programme_Installe.h"

#include "Ecran_X.h"
#include "Outils_Processus.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

namespace {
// Runs a program to its end, waiting up to 10 s for it to start and 5 min for it to finish. On
// either time-out it kills the process and hands back QProcess's error text instead of the output.
// The result is true only for a normal exit with code 0, so a crash or a nonzero code fails even
// though its output is still returned.
bool executer_programme(const QString& programme, const QStringList& arguments, QString* sortie,
                        const QString& dossier = {}) {
    QProcess p;
    if (!dossier.isEmpty())
        p.setWorkingDirectory(dossier);
    // Merged so that sortie also carries the program's error messages.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programme, arguments);
    if (!p.waitForStarted(10000) || !p.waitForFinished(300000)) {
        p.kill();
        // Waits after the kill so the QProcess is not destroyed while its process still runs.
        p.waitForFinished();
        if (sortie)
            *sortie = p.errorString();
        return false;
    }
    if (sortie)
        *sortie = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace

Programme_Installe::Programme_Installe(const QString& construction, const QString& cmake)
    : construction_(construction), cmake_(cmake),
      // Short: the server's socket path under it must stay below 108 characters.
      dossier_(std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/zvx-XXXXXX"))) {}

// The program is ended first. The server is stopped only when preparer got far enough to pick a
// port.
Programme_Installe::~Programme_Installe() {
    arreter();
    if (port_ != 0)
        executer_programme(dossier() + QStringLiteral("/mysql/bin/mysqld"), {QStringLiteral("--arreter")},
                           nullptr, dossier());
}

bool Programme_Installe::preparer(const QString& structure_en_plus) {
    if (!dossier_->isValid()) {
        erreur_ = QStringLiteral("pas de dossier temporaire");
        return false;
    }
    QString sortie;
    if (!executer_programme(
            cmake_, {QStringLiteral("--install"), construction_, QStringLiteral("--prefix"), dossier()},
            &sortie)) {
        erreur_ = QStringLiteral("cmake --install : ") + sortie;
        return false;
    }
    // Chosen before the settings are written, because both Parametres.ini and the launcher's
    // --port need the same number.
    port_ = Port_Libre();
    QFile parametres(dossier() + QStringLiteral("/Parametres.ini"));
    QFile structure(dossier() + QStringLiteral("/Structure.ini"));
    if (!parametres.open(QIODevice::WriteOnly) || !structure.open(QIODevice::WriteOnly)) {
        erreur_ = QStringLiteral("réglages non écrits dans ") + dossier();
        return false;
    }
    // For example, port 40123 writes "[Parametres]\nPort_ZV=40123\n".
    parametres.write(QStringLiteral("[Parametres]\nPort_ZV=%1\n").arg(port_).toUtf8());
    // The user of the last login: the password field has the keys at the start.
    structure.write("[Login]\nUserName_ZV=ADMIN\nBDD=0\n");
    // Appended after the [Login] section, so any caller text without a section header of its own
    // falls under [Login].
    structure.write(structure_en_plus.toUtf8());
    parametres.close();
    structure.close();
    if (!executer_programme(dossier() + QStringLiteral("/mysql/bin/mysqld"),
                            {QStringLiteral("--port=%1").arg(port_)}, &sortie, dossier())) {
        erreur_ = QStringLiteral("le serveur de la boutique ne démarre pas : ") + sortie;
        return false;
    }
    return true;
}

// With -N and -B the client prints no column names and one tab-separated line per row, so a single
// value comes back as that value alone once trimmed. On failure its merged error text becomes
// erreur_.
bool Programme_Installe::executer(const QString& sql, QString* sortie) {
    QString s;
    const bool ok = executer_programme(
        QStringLiteral("mariadb"),
        {QStringLiteral("--no-defaults"), QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
         QStringLiteral("-P"), QString::number(port_), QStringLiteral("-u"), QStringLiteral("kadorune"),
         QStringLiteral("-pquilobar"), QStringLiteral("--default-character-set=utf8mb4"),
         QStringLiteral("-N"), QStringLiteral("-B"), QStringLiteral("-e"), sql, QStringLiteral("Zelvamor")},
        &s);
    if (sortie)
        *sortie = s.trimmed();
    if (!ok)
        erreur_ = s;
    return ok;
}

// Ignores the success flag, so on failure it returns the client's trimmed error text instead of a
// value.
QString Programme_Installe::valeur(const QString& sql) {
    QString s;
    executer(sql, &s);
    return s;
}

bool Programme_Installe::demarrer(const Ecran_X& ecran, const QString& langue) {
    // Ends any earlier instance first, so its output is already kept in sortie_programme_ before
    // programme_ is replaced.
    arreter();
    programme_ = std::make_unique<QProcess>();
    QProcessEnvironment e = ecran.environnement();
    e.insert(QStringLiteral("LANG"), langue);
    // LC_ALL is set too because it overrides LANG.
    e.insert(QStringLiteral("LC_ALL"), langue);
    programme_->setProcessEnvironment(e);
    // The install folder, where the settings files were written.
    programme_->setWorkingDirectory(dossier());
    programme_->setProcessChannelMode(QProcess::MergedChannels);
    programme_->start(dossier() + QStringLiteral("/Zelvamor"), {});
    if (!programme_->waitForStarted(10000)) {
        erreur_ = QStringLiteral("le programme ne démarre pas : ") + programme_->errorString();
        return false;
    }
    if (!ecran.attendre_active(QStringLiteral("^Login$"), 60)) {
        erreur_ =
            QStringLiteral("pas de fenêtre « Login » ; fenêtres : ") + ecran.fenetres_visibles().join(", ");
        return false;
    }
    // The window selects the password's field once it is active, a moment after the window
    // manager says so: the whole field is selected again before typing, and a login refused
    // because the first letters came before that is tried again.
    for (int essai = 0; essai < 3; ++essai) {
        // Three tries at most. The last one waits 60 s for the main window instead of 15.
        QThread::msleep(300);
        ecran.touches({QStringLiteral("ctrl+a")});
        ecran.taper(QStringLiteral("admin"));
        ecran.touches({QStringLiteral("Return")});
        if (ecran.attendre_active(QStringLiteral("^Zelvamor Ver"), essai == 2 ? 60 : 15))
            return true;
        // Any other active window is taken as the refusal's message. Return dismisses it, and the
        // loop then waits up to 10 s for the login window to come back.
        if (ecran.fenetre_active() != QLatin1String("Login")) {
            ecran.touches({QStringLiteral("Return")}); // the refusal's message
            ecran.attendre_active(QStringLiteral("^Login$"), 10);
        }
    }
    erreur_ = QStringLiteral("la fenêtre principale ne vient pas ; fenêtres : ") +
              ecran.fenetres_visibles().join(", ");
    return false;
}

void Programme_Installe::arreter() {
    if (!programme_ || programme_->state() == QProcess::NotRunning)
        return;
    Arreter_Processus(*programme_, 60000);
    // Keeps what is still buffered, so journal shows it even after programme_ is replaced.
    sortie_programme_ += QString::fromUtf8(programme_->readAll());
}

QString Programme_Installe::journal() {
    // readAll consumes the buffer, so the text is accumulated and each call returns everything
    // printed so far.
    if (programme_)
        sortie_programme_ += QString::fromUtf8(programme_->readAll());
    return sortie_programme_;
}
