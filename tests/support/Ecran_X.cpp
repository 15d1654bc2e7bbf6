/*
 * Starts a private X screen and drives it through command-line tools. The constructor runs Xvfb,
 * reads the display number it picked, starts openbox on that display, waits until the manager
 * answers, and sets a US layout. Any failed step writes `erreur_` and returns early, so `pret_` is
 * true only when every step succeeded. Each later action starts `xdotool`, `setxkbmap` or `import`
 * as a short child process through `lancer_outil`, with the environment from `environnement()`, so
 * it only works once `affichage_` is set. Waits poll through the static `attendre`.
 */
#include "Ecran_X.h"

#include "Outils_Processus.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

Ecran_X::Ecran_X(Options options) : options_(options) {
    // The server writes the number of the display it found free on the descriptor given.
    serveur_ = std::make_unique<QProcess>();
    // Channels are kept apart so that only the display number reaches `numero`; stderr is read
    // separately for the error text.
    serveur_->setProcessChannelMode(QProcess::SeparateChannels);
    // "-displayfd 1" makes Xvfb write its display number on its stdout. With the default Options
    // the screen is "1366x768x24".
    serveur_->start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                     QStringLiteral("0"),
                     QStringLiteral("%1x%2x24").arg(options_.largeur).arg(options_.hauteur),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!serveur_->waitForStarted(10000)) {
        erreur_ = QStringLiteral("Xvfb ne démarre pas : ") + serveur_->errorString();
        return;
    }
    QByteArray numero;
    const QDeadlineTimer limite(30000);
    // Loops until a whole line has arrived, the 30 s limit passes, or the server exits. Each read
    // waits at most 200 ms, so the exit and the deadline are checked again often.
    while (!numero.contains('\n') && !limite.hasExpired() && serveur_->state() == QProcess::Running) {
        serveur_->waitForReadyRead(200);
        numero += serveur_->readAllStandardOutput();
    }
    // A number with no newline after it may be cut short, so it is refused.
    if (!numero.contains('\n')) {
        erreur_ = QStringLiteral("Xvfb n'a pas donné de numéro d'écran : ") +
                  QString::fromLocal8Bit(serveur_->readAllStandardError());
        return;
    }
    // For example, an output of "99\n" gives ":99".
    affichage_ = QLatin1Char(':') + QString::fromLatin1(numero.trimmed());

    gestionnaire_ = std::make_unique<QProcess>();
    // Must come after `affichage_` is set, because `environnement()` copies it into DISPLAY.
    gestionnaire_->setProcessEnvironment(environnement());
    gestionnaire_->setStandardOutputFile(QProcess::nullDevice());
    gestionnaire_->setStandardErrorFile(QProcess::nullDevice());
    gestionnaire_->start(QStringLiteral("openbox"), {});
    if (!gestionnaire_->waitForStarted(10000)) {
        erreur_ = QStringLiteral("openbox ne démarre pas : ") + gestionnaire_->errorString();
        return;
    }
    // The manager is ready once it answers for the desktops (EWMH).
    if (!attendre([this] { return xdotool({QStringLiteral("get_desktop")}); })) {
        erreur_ = QStringLiteral("openbox ne répond pas sur ") + affichage_;
        return;
    }
    // The last step: `pret_` becomes true only if the "us" layout is both set and read back.
    pret_ = disposition(QStringLiteral("us"));
}

// Stops the window manager, a client of the server, before the server itself. `gestionnaire_` is
// null when the constructor returned before starting it.
Ecran_X::~Ecran_X() {
    if (gestionnaire_)
        Arreter_Processus(*gestionnaire_, 5000);
    if (serveur_)
        Arreter_Processus(*serveur_, 5000);
}

// Starts from the test's own environment. WAYLAND_DISPLAY is removed so that a started program
// finds no Wayland socket to prefer over DISPLAY.
QProcessEnvironment Ecran_X::environnement() const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("DISPLAY"), affichage_);
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    e.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return e;
}

// Returns true only on a normal exit with code 0. `sortie` is filled whenever the tool finished,
// whatever its exit code. If the tool runs past 60 s it is killed and reaped, and `sortie` is left
// untouched.
bool Ecran_X::lancer_outil(const QString& programme, const QStringList& arguments, QString* sortie,
                           const QByteArray& entree) const {
    QProcess p;
    p.setProcessEnvironment(environnement());
    p.start(programme, arguments);
    if (!p.waitForStarted(10000))
        return false;
    if (!entree.isEmpty())
        p.write(entree);
    // Closed even when `entree` is empty, so a tool that reads stdin sees end of input instead of
    // waiting forever.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    if (sortie)
        *sortie = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Sets the layout, then checks it with "-query". For example, "fr" succeeds when the query prints
// a line such as "layout:     fr".
bool Ecran_X::disposition(const QString& nom) {
    if (!lancer_outil(QStringLiteral("setxkbmap"), {nom}, nullptr))
        return false;
    QString etat;
    return lancer_outil(QStringLiteral("setxkbmap"), {QStringLiteral("-query")}, &etat) &&
           etat.contains(QRegularExpression(QStringLiteral("layout:\\s+") + QRegularExpression::escape(nom)));
}

bool Ecran_X::xdotool(const QStringList& arguments, QString* sortie) const {
    return lancer_outil(QStringLiteral("xdotool"), arguments, sortie);
}

bool Ecran_X::taper(const QString& texte) const {
    // Waits 120 ms between characters.
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("120"), texte});
}

bool Ecran_X::touches(const QStringList& noms, int delai_ms) const {
    // For example, `touches({"ctrl+F1", "Return"})` runs "xdotool key --delay 60 ctrl+F1 Return".
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(delai_ms)} +
                   noms);
}

bool Ecran_X::scanner(const QString& code) const {
    // One invocation: Enter follows the last digit as closely as a scanner sends it. Each
    // digit by its key's name, pressed with the modifier the layout needs for it (Shift on
    // AZERTY); "type" would take Enter for text, and types a new line as another key.
    QStringList noms;
    // For example, "123" becomes "key --delay 2 1 2 3 Return".
    for (const QChar c : code)
        noms << QString(c);
    return scanner_touches(noms);
}

bool Ecran_X::scanner_touches(const QStringList& noms) const {
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("2")} + noms +
                   QStringList{QStringLiteral("Return")});
}

bool Ecran_X::cliquer(int x, int y) const {
    // Moves the pointer, then clicks button 1, in one invocation.
    return xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                    QStringLiteral("click"), QStringLiteral("1")});
}

QString Ecran_X::fenetre_active() const {
    QString nom;
    // Chains two commands so that the active window's name is printed. The trailing newline is
    // trimmed.
    if (!xdotool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")}, &nom))
        return {};
    return nom.trimmed();
}

QStringList Ecran_X::fenetres_visibles() const {
    QString noms;
    // Every window shown, named or not (search's "." matches any name but the empty one).
    xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
             QStringLiteral("."), QStringLiteral("getwindowname"), QStringLiteral("%@")},
            &noms);
    // The exit code is ignored. The output is split one name per line, and a tool that never
    // finished gives an empty list.
    return noms.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool Ecran_X::attendre_active(const QString& motif, int secondes) const {
    // Compiled once, outside the polling loop. The lambda holds it by reference, which is valid
    // because `attendre` returns before `re` goes away.
    const QRegularExpression re(motif);
    return attendre([&] { return re.match(fenetre_active()).hasMatch(); }, secondes);
}

bool Ecran_X::attendre_disparue(const QString& motif, int secondes) const {
    const QRegularExpression re(motif);
    return attendre(
        [&] {
            // An empty list counts as gone.
            for (const QString& n : fenetres_visibles())
                if (re.match(n).hasMatch())
                    return false;
            return true;
        },
        secondes);
}

QString Ecran_X::capture(const QString& chemin) const {
    // ImageMagick's `import` of the "root" window grabs the whole screen, and the file format
    // follows the path's extension.
    if (!lancer_outil(QStringLiteral("import"),
                      {QStringLiteral("-display"), affichage_, QStringLiteral("-window"),
                       QStringLiteral("root"), chemin},
                      nullptr))
        return {};
    // The path can be relative, so the absolute one is returned.
    return QFileInfo(chemin).absoluteFilePath();
}

bool Ecran_X::attendre(const std::function<bool()>& condition, int secondes) {
    // The product is taken in qint64, so a large `secondes` cannot overflow int; for example, 30
    // gives 30000 ms.
    const QDeadlineTimer limite(qint64(secondes) * 1000);
    while (true) {
        // The condition is tested before the deadline, so it runs at least once even with 0
        // seconds, and a true answer at expiry still counts.
        if (condition())
            return true;
        if (limite.hasExpired())
            return false;
        QThread::msleep(50);
    }
}
