/*
 * Runs a cupsd whose configuration, spool, logs and backends all lie in a QTemporaryDir, starts it
 * and polls until it answers, then lets tests add queues with lpadmin, count active jobs through
 * libcups and read the error log. Every later call reaches cupsd through socket_, which the
 * constructor sets before starting it; on any early failure pret_ stays false and erreur_ says
 * why. The destructor stops cupsd and points libcups back at its default server. Apart from the
 * class, PPD_Papier writes the PPD text of a fixed or roll paper, and Lire_Raster decodes a CUPS
 * raster file into black-and-white pages.
 */
#include "Cups_Test.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cups/cups.h>
#include <cups/raster.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Returns false when the file cannot be opened or fewer bytes than given were written. An empty
// droits keeps the permissions QFile creates; otherwise the chmod's result is the answer.
bool ecrire(const QString& chemin, const QByteArray& contenu, QFile::Permissions droits = {}) {
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(contenu) != contenu.size())
        return false;
    f.close();
    return droits == QFile::Permissions() || f.setPermissions(droits);
}

// Owner read, write and execute; group and others read and execute (0755).
constexpr auto Lecture_Pour_Tous =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
    QFile::ExeOther;

// Fixed notation with two decimals, in QByteArray's C notation with a dot: 226.7717 points gives
// "226.77".
QByteArray nombre(double v) {
    return QByteArray::number(v, 'f', 2);
}
} // namespace

Cups_Test::Cups_Test() {
    if (!dossier_.isValid()) {
        erreur_ = QStringLiteral("dossier temporaire impossible");
        return;
    }
    const QString d = dossier_.path();
    // Run as root, cupsd hands jobs to its filters as "lp": they must reach these folders.
    QFile::setPermissions(d, Lecture_Pour_Tous);
    for (const char* s : {"spool", "cache", "state", "log", "ppd", "sortie", "bin", "bin/backend"}) {
        QDir(d).mkpath(QLatin1String(s));
        QFile::setPermissions(QDir(d).filePath(QLatin1String(s)), Lecture_Pour_Tous);
    }
    // Sticky and writable by all (01777), so filters running under any user can put temporary
    // files here without removing each other's.
    QDir(d).mkpath(QStringLiteral("tmp"));
    ::chmod(QFile::encodeName(QDir(d).filePath(QStringLiteral("tmp"))).constData(), 01777);
    // Its programs are the system's, but the backends are its own folder's: a PDF writer's
    // device can be made without the machine having one.
    for (const char* s : {"filter", "daemon", "cgi-bin", "monitor", "notifier", "driver"})
        QFile::link(QStringLiteral("/usr/lib/cups/") + QLatin1String(s), QDir(d).filePath(QStringLiteral("bin/") + QLatin1String(s)));
    socket_ = QDir(d).filePath(QStringLiteral("cups.sock"));

    // cupsd listens only on the socket path, and its default policy places no requirement on any
    // operation, so lpadmin needs no authentication.
    const QByteArray conf = "Listen " + QFile::encodeName(socket_) +
                            "\nLogLevel warn\nWebInterface No\nBrowsing Off\nDefaultAuthType None\n"
                            "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                            "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n";
    const QByteArray fichiers = "ServerRoot " + QFile::encodeName(d) + "\nRequestRoot " +
                                QFile::encodeName(d) + "/spool\nTempDir " + QFile::encodeName(d) +
                                "/tmp\nCacheDir " + QFile::encodeName(d) + "/cache\nStateDir " +
                                QFile::encodeName(d) + "/state\nServerBin " + QFile::encodeName(d) +
                                "/bin\nDataDir /usr/share/cups\nAccessLog " + QFile::encodeName(d) +
                                "/log/access_log\nErrorLog " + QFile::encodeName(d) + "/log/error_log\nPageLog " +
                                QFile::encodeName(d) + "/log/page_log\nFileDevice Yes\nPrintcap /dev/null\n";
    if (!ecrire(QDir(d).filePath(QStringLiteral("cupsd.conf")), conf) ||
        !ecrire(QDir(d).filePath(QStringLiteral("cups-files.conf")), fichiers)) {
        erreur_ = QStringLiteral("configuration de cupsd impossible à écrire");
        return;
    }

    cupsd_ = std::make_unique<QProcess>();
    cupsd_->setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground, so QProcess owns it and can stop it. -c and -s name the
    // two files just written.
    cupsd_->start(QStringLiteral("/usr/sbin/cupsd"),
                  {QStringLiteral("-f"), QStringLiteral("-c"), QDir(d).filePath(QStringLiteral("cupsd.conf")),
                   QStringLiteral("-s"), QDir(d).filePath(QStringLiteral("cups-files.conf"))});
    if (!cupsd_->waitForStarted(10000)) {
        erreur_ = QStringLiteral("cupsd ne démarre pas : ") + cupsd_->errorString();
        return;
    }
    // The variable is read by child processes and by code that looks up the server later, while
    // cupsSetServer changes the server this process's libcups already uses.
    qputenv("CUPS_SERVER", QFile::encodeName(socket_));
    cupsSetServer(QFile::encodeName(socket_).constData());
    // Polls every 100 ms for up to 30 s. It fails at once if cupsd exits, and counts it ready only
    // when the socket exists and lpstat -r exits with 0.
    const QDeadlineTimer limite(30000);
    while (!limite.hasExpired()) {
        if (cupsd_->state() != QProcess::Running) {
            erreur_ = QStringLiteral("cupsd s'est arrêté : ") + QString::fromLocal8Bit(cupsd_->readAll()) + journal();
            return;
        }
        if (QFileInfo::exists(socket_) && commande(QStringLiteral("lpstat"), {QStringLiteral("-r")}) == 0) {
            pret_ = true;
            return;
        }
        QThread::msleep(100);
    }
    erreur_ = QStringLiteral("cupsd ne répond pas sur ") + socket_ + journal();
}

// Gives cupsd 15 s to stop cleanly before killing it. This runs before the members are destroyed,
// so the QTemporaryDir is removed only after cupsd has stopped. Resetting the server keeps later
// libcups calls off the removed socket.
Cups_Test::~Cups_Test() {
    if (cupsd_ && cupsd_->state() == QProcess::Running) {
        cupsd_->terminate();
        if (!cupsd_->waitForFinished(15000)) {
            cupsd_->kill();
            cupsd_->waitForFinished(5000);
        }
    }
    cupsSetServer(nullptr);
    qunsetenv("CUPS_SERVER");
}

// Each child gets CUPS_SERVER pointing at this cupsd and LC_ALL=C, so messages are in the C locale
// whatever the machine's language. A run that outlasts 60 s is killed, and that or a crash gives
// -1. sortie is filled only when the program finished.
int Cups_Test::commande(const QString& programme, const QStringList& arguments, QString* sortie) const {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socket_);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(programme, arguments);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        return -1;
    }
    if (sortie)
        *sortie = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString Cups_Test::ajouter(const QString& nom, const QByteArray& ppd, const QString& uri) {
    QStringList arguments{QStringLiteral("-p"), nom, QStringLiteral("-E"), QStringLiteral("-v"), uri};
    if (ppd.isEmpty())
        arguments << QStringLiteral("-m") << QStringLiteral("raw");
    else {
        const QString fichier = QDir(dossier()).filePath(QStringLiteral("ppd/") + nom + QStringLiteral(".ppd"));
        ecrire(fichier, ppd, Lecture_Pour_Tous & ~(QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        arguments << QStringLiteral("-P") << fichier;
    }
    QString texte;
    if (commande(QStringLiteral("lpadmin"), arguments, &texte) != 0)
        erreur_ = QStringLiteral("lpadmin ") + nom + QStringLiteral(" : ") + texte;
    return QDir(dossier()).filePath(QStringLiteral("sortie/") + nom);
}

QString Cups_Test::ajouter_file(const QString& nom, const QByteArray& ppd) {
    return ajouter(nom, ppd, QStringLiteral("file://") + QDir(dossier()).filePath(QStringLiteral("sortie/") + nom));
}

QString Cups_Test::ajouter_file_appareil(const QString& nom, const QByteArray& ppd, const QString& schema) {
    // A backend called with the job copies it where the test looks. Owner-only, cupsd runs it
    // as its own user (root runs the others as "lp", who may not write here); any failure is
    // status 1, as 2 would read "authentication required".
    ecrire(QDir(dossier()).filePath(QStringLiteral("bin/backend/") + schema),
           "#!/bin/sh\n[ $# -eq 0 ] && exit 0\nif [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > '" +
               QFile::encodeName(QDir(dossier()).filePath(QStringLiteral("sortie/") + nom)) + "' || exit 1\nexit 0\n",
           QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The URI's scheme names the script just written, so cupsd runs it as the device. Run without
    // arguments, as cupsd does when listing devices, the script exits 0 at once; otherwise it
    // copies its sixth argument, the job file, or standard input when there is none.
    return ajouter(nom, ppd, schema + QStringLiteral(":/"));
}

// CUPS_HTTP_DEFAULT uses the server set by cupsSetServer. myjobs 0 counts every user's jobs, and a
// negative count, an error, is reported as 0.
int Cups_Test::travaux_en_cours(const QString& file) const {
    cups_job_t* travaux = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &travaux, file.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(n, travaux);
    return std::max(n, 0);
}

// Only the last 4000 bytes, after a newline so they can be appended to a message; empty when the
// log cannot be opened.
QString Cups_Test::journal() const {
    QFile f(QDir(dossier()).filePath(QStringLiteral("log/error_log")));
    return f.open(QIODevice::ReadOnly) ? QStringLiteral("\n") + QString::fromLocal8Bit(f.readAll().right(4000))
                                       : QString();
}

// Example: 80 by 200 mm with a 4 mm margin gives key "X80MMY200MM" and 226.77 by 566.93 points
// with an 11.34 point margin. The imageable area trims only the left and right sides.
QByteArray PPD_Papier(const QString& modele, double largeur_mm, double hauteur_mm, double marge_mm,
                      bool longueur_libre) {
    const double pt = 72 / 25.4;
    const double l = largeur_mm * pt, h = hauteur_mm * pt, m = marge_mm * pt;
    const QByteArray cle = "X" + QByteArray::number(qRound(largeur_mm)) + "MMY" + QByteArray::number(qRound(hauteur_mm)) + "MM";
    const QByteArray taille = nombre(l) + " " + nombre(h);
    QByteArray p = "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
                   "*LanguageEncoding: ISOLatin1\n*PCFileName: \"ESSAI.PPD\"\n*Manufacturer: \"Essai\"\n"
                   "*Product: \"(Essai)\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n"
                   "*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n*Throughput: \"1\"\n"
                   "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n*cupsVersion: 2.4\n*cupsModelNumber: 0\n"
                   "*cupsManualCopies: True\n"
                   "*cupsFilter2: \"application/vnd.cups-raster application/vnd.cups-raster 0 -\"\n";
    // Latin-1, matching the ISOLatin1 encoding the PPD declares.
    const QByteArray nom = modele.toLatin1();
    p += "*ModelName: \"" + nom + "\"\n*ShortNickName: \"" + nom + "\"\n*NickName: \"" + nom + "\"\n";
    p += "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n*DefaultPageSize: " + cle +
         "\n*PageSize " + cle + "/" + cle + ": \"<</PageSize[" + taille +
         "]/ImagingBBox null>>setpagedevice\"\n*CloseUI: *PageSize\n";
    p += "*OpenUI *PageRegion/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n*DefaultPageRegion: " +
         cle + "\n*PageRegion " + cle + "/" + cle + ": \"<</PageSize[" + taille +
         "]/ImagingBBox null>>setpagedevice\"\n*CloseUI: *PageRegion\n";
    p += "*DefaultImageableArea: " + cle + "\n*ImageableArea " + cle + ": \"" + nombre(m) + " 0 " + nombre(l - m) +
         " " + nombre(h) + "\"\n*DefaultPaperDimension: " + cle + "\n*PaperDimension " + cle + ": \"" + taille +
         "\"\n";
    // A single 203 dpi choice in one bit per pixel, with colour space 3 (CUPS_CSPACE_K), which
    // Lire_Raster reads as set bit means ink.
    p += "*OpenUI *Resolution/Resolution: PickOne\n*OrderDependency: 10 AnySetup *Resolution\n"
         "*DefaultResolution: 203dpi\n*Resolution 203dpi/203 dpi: \"<</HWResolution[203 203]/cupsBitsPerColor 1"
         "/cupsColorOrder 0/cupsColorSpace 3>>setpagedevice\"\n*CloseUI: *Resolution\n";
    // A roll accepts any width from 36 points to the paper's width and any height up to 14400
    // points, with hardware margins only at the left and right.
    if (longueur_libre)
        p += "*VariablePaperSize: True\n*MaxMediaWidth: \"" + nombre(l) + "\"\n*MaxMediaHeight: \"14400\"\n"
             "*HWMargins: " + nombre(m) + " 0 " + nombre(m) + " 0\n"
             "*CustomPageSize True: \"pop pop pop <</PageSize[5 -2 roll]/ImagingBBox null>>setpagedevice\"\n"
             "*ParamCustomPageSize Width: 1 points 36 " + nombre(l) + "\n"
             "*ParamCustomPageSize Height: 2 points 36 14400\n"
             "*ParamCustomPageSize WidthOffset: 3 points 0 0\n*ParamCustomPageSize HeightOffset: 4 points 0 0\n"
             "*ParamCustomPageSize Orientation: 5 int 0 0\n";
    p += "*DefaultFont: Courier\n*Font Courier: Standard \"(002.004S)\" Standard ROM\n";
    return p;
}

// A pixel under 128 counts as ink, and the corners are inclusive. A single inked pixel at (3, 5)
// gives QRect(3, 5, 1, 1); no ink leaves haut at -1 and gives a null QRect.
QRect Page_Raster::encre() const {
    int haut = -1, bas = -1, gauche = image.width(), droite = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* l = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (l[x] < 128) {
                if (haut < 0)
                    haut = y;
                bas = y;
                gauche = std::min(gauche, x);
                droite = std::max(droite, x);
            }
    }
    return haut < 0 ? QRect() : QRect(QPoint(gauche, haut), QPoint(droite, bas));
}

// Reads page headers until none is left. Each line is read into a buffer of cupsBytesPerLine and
// turned into 0 for ink and 255 for paper. A file that cannot be opened gives no pages.
std::vector<Page_Raster> Lire_Raster(const QString& fichier) {
    std::vector<Page_Raster> pages;
    const int fd = ::open(QFile::encodeName(fichier).constData(), O_RDONLY);
    if (fd < 0)
        return pages;
    cups_raster_t* r = cupsRasterOpen(fd, CUPS_RASTER_READ);
    cups_page_header2_t h;
    while (r && cupsRasterReadHeader2(r, &h)) {
        Page_Raster p;
        p.largeur_pt = h.cupsPageSize[0];
        p.hauteur_pt = h.cupsPageSize[1];
        p.marge_gauche_pt = h.cupsImagingBBox[0];
        p.resolution = int(h.HWResolution[0]);
        // The picture covers cupsWidth by cupsHeight pixels, the printable area at the page's
        // resolution.
        p.image = QImage(int(h.cupsWidth), int(h.cupsHeight), QImage::Format_Grayscale8);
        QByteArray ligne(int(h.cupsBytesPerLine), '\0');
        for (unsigned y = 0; y < h.cupsHeight; ++y) {
            cupsRasterReadPixels(r, reinterpret_cast<unsigned char*>(ligne.data()), h.cupsBytesPerLine);
            uchar* dest = p.image.scanLine(int(y));
            for (unsigned x = 0; x < h.cupsWidth; ++x) {
                bool noir;
                // With one bit per pixel the most significant bit comes first: x = 10 reads byte
                // 1, shifted right by 5.
                if (h.cupsBitsPerPixel == 1)
                    noir = (uchar(ligne[int(x / 8)]) >> (7 - x % 8)) & 1;
                else // 8-bit black, or 8-bit white-is-full luminance
                    noir = h.cupsColorSpace == CUPS_CSPACE_K ? uchar(ligne[int(x)]) > 127 : uchar(ligne[int(x)]) < 128;
                dest[x] = noir ? 0 : 255;
            }
        }
        pages.push_back(std::move(p));
    }
    // The raster stream is closed before its descriptor.
    if (r)
        cupsRasterClose(r);
    ::close(fd);
    return pages;
}
