/*
 * Prints through a job that always renders its pages into a PDF with QPrinter, then either hands
 * that file to a named print queue with paper options or keeps it as a PDF in the temporary folder
 * and tells the user where it is. The constructor picks the queue and the paper; the call order is
 * optional Ajuster_Longueur, then Commencer for the painter, Nouvelle_Page between pages, and
 * Terminer to finish. The destructor aborts a painter still active and deletes a file not yet
 * handed over. Font family fallbacks, text measuring helpers and document opening with a
 * replaceable hook sit alongside.
 */
#include "Impression.h"

#include "File_Impression.h"
#include "Fichiers_Temp.h"
#include "Interlocuteur.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMimeDatabase>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>

// The constructor takes a name equal to this one as PDF output without looking up any queue.
const QString Imprimante_PDF = QStringLiteral("PDF (dossier Temp)");

QStringList Imprimantes_Installees() {
    QStringList noms;
    for (const QPrinterInfo& p : QPrinterInfo::availablePrinters())
        noms << p.printerName();
    return noms;
}

// lastIndexOf matches the constructor, where the last installed printer of a name is the one used;
// -1 when the name is absent.
int Index_Imprimante(const QStringList& imprimantes, const QString& nom) {
    return int(imprimantes.lastIndexOf(nom));
}

namespace {
// The order of familles is the preference: with both "Liberation Mono" and "Cousine" installed,
// "Liberation Mono" is returned whatever the database's order; the match ignores case, and the
// system font of kind repli is the last resort.
QString premiere_installee(std::initializer_list<const char*> familles, QFontDatabase::SystemFont repli) {
    const QStringList installees = QFontDatabase::families();
    for (const char* f : familles)
        for (const QString& i : installees)
            if (i.compare(QLatin1String(f), Qt::CaseInsensitive) == 0)
                return i;
    return QFontDatabase::systemFont(repli).family();
}

// Holds the document-opening override; it stays empty until Definir_Ouverture_Documents sets it,
// and Ouvrir_Document checks it on each call.
std::function<bool(const QString&)>& ouverture() {
    static std::function<bool(const QString&)> f;
    return f;
}
} // namespace

QString Famille_Courier_New() {
    // Looked up once, at the first call: fonts installed later in the process are not seen.
    static const QString f = premiere_installee(
        {"Courier New", "Liberation Mono", "Cousine", "DejaVu Sans Mono"}, QFontDatabase::FixedFont);
    return f;
}

QString Famille_Tahoma() {
    static const QString f = premiere_installee({"Tahoma", "DejaVu Sans", "Verdana", "Liberation Sans"},
                                                QFontDatabase::GeneralFont);
    return f;
}

QFont Police_Impression(const QString& famille, qreal points, bool gras, bool italique) {
    QFont p(famille);
    p.setPointSizeF(points);
    p.setBold(gras);
    p.setItalic(italique);
    // Printed metrics must not follow the screen's hinting.
    p.setHintingPreference(QFont::PreferNoHinting);
    return p;
}

namespace {
// A page at most this wide is a roll of receipt paper; a wider one with free sizes (an office
// printer) must keep its sheets whatever the length of a ticket.
constexpr double Largeur_Max_Rouleau_Mm = 120;
} // namespace

// Turns a width in device pixels into millimetres and scales it against 72 mm, never above 1: 1417
// px at 600 dpi is about 60 mm, giving about 0.83.
qreal Echelle_Rouleau(QPaintDevice* appareil, int largeur) {
    const qreal mm = largeur * 25.4 / appareil->logicalDpiX();
    return std::min<qreal>(1, mm / 72);
}

Travail_Impression::Travail_Impression(Genre_Imprimante genre, const QString& document, const Papier_PDF& papier)
    : Travail_Impression(Lire_Nom_Imprimante(genre), document, papier) {}

Travail_Impression::Travail_Impression(const QString& nom, const QString& document, const Papier_PDF& papier)
    : document_(document) {
    QPrinterInfo choisie;
    // An unknown name falls back to the default printer; when there is none either, choisie stays
    // null and the job becomes a PDF.
    if (nom != Imprimante_PDF) {
        for (const QPrinterInfo& p : QPrinterInfo::availablePrinters())
            if (p.printerName() == nom)
                choisie = p; // the last one of that name wins
        if (choisie.isNull())
            choisie = QPrinterInfo::defaultPrinter();
    }
    Etat_File_Impression etat;
    if (!choisie.isNull())
        etat = Lire_Etat_File(choisie.printerName());
    pdf_ = choisie.isNull() || Est_Ecrivain_PDF(etat);
    // Both ways the pages are a PDF: Qt's own printing does no differently, but it forgets the
    // job once sent, and this one is watched.
    imprimante_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    imprimante_->setOutputFormat(QPrinter::PdfFormat);
    // The PDF page is exactly papier.millimetres, full page with no margins; its length may change
    // later only for roll paper.
    if (pdf_) {
        imprimante_->setFullPage(true);
        imprimante_->setPageLayout(QPageLayout(QPageSize(papier.millimetres, QPageSize::Millimeter, QString(),
                                                         QPageSize::ExactMatch),
                                               QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
        longueur_libre_ = papier.rouleau;
    } else {
        file_ = choisie.printerName();
        // Thrown before any page exists, so the destructor has no file to remove.
        if (Est_File_Brute(etat))
            throw Erreur_Impression(
                QStringLiteral("La file d'impression « %1 » n'a pas de pilote : l'imprimante recevrait la "
                               "page telle quelle et imprimerait des signes sans suite.\nPour une imprimante "
                               "de tickets, cochez « Impression directe (ESC/POS) » dans la configuration de "
                               "l'imprimante de tickets ; sinon, donnez un pilote à cette file.")
                    .arg(file_));
        // The driver's paper, its printable area and its resolution: what Qt's own printer
        // object leaves at A4 unless told.
        QPrinter natif(choisie, QPrinter::HighResolution);
        const QPageSize defaut = choisie.defaultPageSize();
        if (defaut.isValid())
            natif.setPageSize(defaut);
        natif.setPageOrientation(QPageLayout::Portrait);
        const QList<int> resolutions = choisie.supportedResolutions();
        // A driver announcing a single resolution is taken at its word; otherwise the resolution
        // of the driver-configured printer is used.
        imprimante_->setResolution(resolutions.size() == 1 ? resolutions.first() : natif.resolution());
        // The printable area and no more: Qt keeps margins of its own over the driver's.
        QPageLayout papier_file = natif.pageLayout();
        papier_file.setMargins(papier_file.minimumMargins());
        imprimante_->setPageLayout(papier_file);
        cle_papier_ = papier_file.pageSize().key();
        // Free length needs roll paper, a queue accepting custom sizes and a paper at most 120 mm
        // wide: an 80 mm roll qualifies, A4 at 210 mm does not.
        longueur_libre_ = papier.rouleau && choisie.supportsCustomPageSizes() &&
                          natif.pageLayout().pageSize().size(QPageSize::Millimeter).width() <= Largeur_Max_Rouleau_Mm;
        couleur_ = choisie.supportedColorModes().contains(QPrinter::Color);
    }
    imprimante_->setDocName(document);
    imprimante_->setCreator(QStringLiteral("Zelvamor"));
}

Travail_Impression::~Travail_Impression() {
    if (peintre_ && peintre_->isActive()) {
        imprimante_->abort();
        peintre_->end();
    }
    if (!termine_ && !fichier_.isEmpty())
        QFile::remove(fichier_);
}

QString Travail_Impression::Nom_Imprimante() const {
    return pdf_ ? Imprimante_PDF : file_;
}

// Only before Commencer: once the painter exists the page size is fixed, so later calls do
// nothing.
void Travail_Impression::Ajuster_Longueur(int hauteur) {
    if (!longueur_libre_ || peintre_)
        return;
    const QPageLayout avant = imprimante_->pageLayout();
    const QMarginsF marges = avant.margins(QPageLayout::Millimeter);
    // hauteur is in device pixels: at 600 dpi on an 80 mm page, 2362 px gives 100 mm plus margins,
    // while 100 px gives 81 mm, the minimum.
    const double largeur = avant.fullRect(QPageLayout::Millimeter).width();
    // Never shorter than wide: a page wider than tall is a landscape page to Qt and to the
    // print system, which turned the short test page a quarter round.
    const QSizeF taille(largeur,
                        std::max(largeur + 1, hauteur * 25.4 / Resolution() + marges.top() + marges.bottom()));
    imprimante_->setPageLayout(QPageLayout(QPageSize(taille, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                           QPageLayout::Portrait, marges, QPageLayout::Millimeter));
    taille_personnalisee_ = true;
}

int Travail_Impression::Largeur() const {
    return imprimante_->width();
}

int Travail_Impression::Hauteur() const {
    return imprimante_->height();
}

int Travail_Impression::Resolution() const {
    return imprimante_->resolution();
}

QPainter& Travail_Impression::Commencer() {
    if (!pdf_) {
        // The temporary folder belongs to the job and is deleted with it, taking the sent file
        // along.
        dossier_envoi_ = std::make_unique<QTemporaryDir>();
        if (!dossier_envoi_->isValid())
            throw Erreur_Impression(QStringLiteral("Le dossier temporaire du système n'accepte pas de fichier : "
                                                   "l'impression sur « %1 » ne peut pas commencer.")
                                        .arg(file_));
        fichier_ = dossier_envoi_->filePath(QStringLiteral("travail.pdf"));
        imprimante_->setOutputFileName(fichier_);
    } else {
        QString erreur;
        // The PDF named after the document stays after the job, as the file the user is told
        // about.
        const std::optional<QString> chemin =
            Reserver_Fichier_Temp(document_, QStringLiteral("pdf"), &erreur);
        if (!chemin)
            throw Erreur_Impression(erreur);
        fichier_ = *chemin;
        imprimante_->setOutputFileName(fichier_);
    }
    peintre_ = std::make_unique<QPainter>();
    if (!peintre_->begin(imprimante_.get()))
        throw Erreur_Impression(
            pdf_ ? QStringLiteral("Le fichier PDF ne peut pas être écrit :\n%1")
                       .arg(QDir::toNativeSeparators(fichier_))
                 : QStringLiteral("L'impression sur « %1 » n'a pas pu commencer.").arg(Nom_Imprimante()));
    return *peintre_;
}

void Travail_Impression::Nouvelle_Page() {
    // A failed new page ends the job with an exception; the destructor then aborts the painter and
    // removes the file.
    if (!imprimante_->newPage())
        throw Erreur_Impression(
            QStringLiteral("L'impression sur « %1 » s'est interrompue.").arg(Nom_Imprimante()));
}

QString Travail_Impression::Terminer(Interlocuteur& interlocuteur) {
    // Calling Terminer without Commencer throws as a failed end would.
    if (!peintre_ || !peintre_->end())
        throw Erreur_Impression(
            QStringLiteral("L'impression sur « %1 » n'a pas abouti.").arg(Nom_Imprimante()));
    if (!pdf_) {
        QFile pages(fichier_);
        if (!pages.open(QIODevice::ReadOnly))
            throw Erreur_Impression(
                QStringLiteral("L'impression sur « %1 » n'a pas abouti : %2").arg(file_, pages.errorString()));
        const QSizeF taille = imprimante_->pageLayout().fullRect(QPageLayout::Millimeter).size();
        // A page size changed by Ajuster_Longueur is sent as "Custom.80.00x100.50mm" for 80 by
        // 100.5 mm; otherwise the queue's own paper key, and an empty key sends no media option.
        const QByteArray papier =
            taille_personnalisee_ ? "Custom." + QByteArray::number(taille.width(), 'f', 2) + 'x' +
                                        QByteArray::number(taille.height(), 'f', 2) + "mm"
                                  : cle_papier_.toUtf8();
        Options_Travail options{{"print-scaling", "none"}};
        if (!papier.isEmpty())
            options.append({"media", papier});
        Envoyer_A_La_File(file_, document_, pages.readAll(), false, options);
        // Set only once sent: if Envoyer_A_La_File throws, the destructor still deletes the file.
        termine_ = true;
        return {};
    }
    // The PDF is kept: termine_ stops the destructor from deleting it, and its path is returned,
    // whereas a queue job returns an empty string.
    termine_ = true;
    interlocuteur.avis(QStringLiteral("« %1 » a été enregistré en PDF dans le fichier :\n%2")
                                  .arg(document_, QDir::toNativeSeparators(fichier_)));
    return fichier_;
}

int Largeur_Texte(QPaintDevice* appareil, const QFont& police, const QString& texte) {
    return QFontMetrics(police, appareil).horizontalAdvance(texte);
}

int Hauteur_Texte(QPaintDevice* appareil, const QFont& police) {
    return QFontMetrics(police, appareil).height();
}

QString Debut_Qui_Tient(QPaintDevice* appareil, const QFont& police, const QString& texte, int largeur) {
    const QFontMetrics m(police, appareil);
    if (m.horizontalAdvance(texte) <= largeur)
        return texte;
    // Binary search on the length of the longest prefix that fits; each prefix is measured whole,
    // so kerning and shaping count.
    qsizetype bas = 0, haut = texte.size();
    while (bas < haut) {
        // Rounding up keeps the search moving: with bas 3 and haut 4, milieu is 4, not 3.
        const qsizetype milieu = (bas + haut + 1) / 2;
        if (m.horizontalAdvance(texte.left(milieu)) <= largeur)
            bas = milieu;
        else
            haut = milieu - 1;
    }
    return texte.left(bas);
}

int Imprimer_Texte_Aligne(QPainter& peintre, const QString& texte, const QFont& police, int x,
                          QChar alignement, int y) {
    peintre.setFont(police);
    const QFontMetrics m(police, peintre.device());
    const int largeur = m.horizontalAdvance(texte);
    // With 'D', x is the right edge of the text; any other letter leaves x as the left edge.
    if (alignement == QLatin1Char('D'))
        x -= largeur;
    // The white fill clears whatever lies under the text's box before the black text is drawn; the
    // height returned lets callers step y down one line.
    peintre.fillRect(QRect(x, y, largeur, m.height()), Qt::white);
    peintre.setPen(Qt::black);
    peintre.drawText(x, y + m.ascent(), texte);
    return m.height();
}

namespace {
// xdg-open starts, and Qt says it succeeded, even when no application takes the file: the
// user was left with a document written nowhere they knew. Ask the desktop which application
// it would use for the file's kind first.
bool application_pour(const QString& chemin) {
    // The kind comes from the file extension alone, so the file's content is never read.
    const QString type = QMimeDatabase().mimeTypeForFile(chemin, QMimeDatabase::MatchExtension).name();
    QProcess p;
    p.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
    // A tool that cannot start or does not finish gives no answer, and the desktop is then let to
    // try opening the file.
    if (!p.waitForStarted(3000))
        return true; // no way to tell: let the desktop try
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return true;
    }
    // xdg-mime prints the default application's entry; empty output means no application is set
    // for that kind.
    return !p.readAllStandardOutput().trimmed().isEmpty();
}
} // namespace

bool Ouvrir_Document(const QString& chemin) {
    // An override set by Definir_Ouverture_Documents replaces both the application check and the
    // desktop call.
    if (ouverture())
        return ouverture()(chemin);
    return application_pour(chemin) && QDesktopServices::openUrl(QUrl::fromLocalFile(chemin));
}

void Definir_Ouverture_Documents(std::function<bool(const QString&)> ouvrir) {
    // Passing an empty function brings back the desktop's own opening.
    ouverture() = std::move(ouvrir);
}
