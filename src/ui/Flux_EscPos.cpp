/*
 * Builds ESC/POS byte streams for a receipt printer and delivers them. A Flux_EscPos starts with a
 * reset and a code-page choice, then each method appends its command or encoded text to one byte
 * array, which Octets() hands out. Envoyer_Direct writes those bytes either to a device file or,
 * as a raw job, to a print queue. Ouvrir_Tiroir_Caisse ties the two together for the drawer pulse
 * and reports failures to the user instead of throwing.
 */
#include "Flux_EscPos.h"

#include "File_Impression.h"
#include "Impression.h"

#include <QDebug>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

namespace {
// Byte values of the ESC and GS prefixes that begin every ESC/POS command used below.
constexpr char ESC = 0x1b, GS = 0x1d;
// Rows fed after the last one, so that it clears the cutter (which sits above the head).
constexpr char Avance_Avant_Coupe = 4;

QString ticket_direct_introuvable() {
    return QStringLiteral("Aucune imprimante de tickets n'est choisie pour l'impression directe : "
                          "choisissez-la dans Paramètres, Imprimantes, Tickets.");
}
} // namespace

// Built once, on the first call; the first entry's number is also the constructor's fallback.
const std::vector<Page_Code_EscPos>& Pages_Code_EscPos() {
    static const std::vector<Page_Code_EscPos> pages{
        {"CP858", 19, "Europe de l'Ouest, avec l'euro (PC858)"},
        {"CP850", 2, "Europe de l'Ouest (PC850)"},
        {"CP1252", 16, "Windows Europe de l'Ouest (WPC1252)"},
        {"CP863", 4, "Français du Canada (PC863)"},
        {"CP437", 0, "États-Unis, sans lettres accentuées majuscules (PC437)"},
    };
    return pages;
}

// Any width other than 58 gives 48 columns: 576 dots / 12 = 48, 384 / 12 = 32.
int Colonnes_Rouleau(int rouleau_mm) {
    // 72 mm printed of an 80 mm roll (576 dots), 48 mm of a 58 mm one (384 dots).
    return rouleau_mm == 58 ? 32 : 48;
}

Flux_EscPos::Flux_EscPos(const QString& page_code, int colonnes) : page_code_(page_code), colonnes_(colonnes) {
    octets_.append(ESC).append('@');
    // A name missing from the list selects 19, yet encoder() still converts text with the given
    // name through iconv.
    int numero = 19;
    for (const Page_Code_EscPos& p : Pages_Code_EscPos())
        if (page_code == QLatin1String(p.nom))
            numero = p.numero;
    octets_.append(ESC).append('t').append(char(numero));
}

QByteArray Flux_EscPos::encoder(const QString& texte) const {
    // Control characters in a text would be read as commands.
    QString propre = texte;
    for (QChar& c : propre)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    const QByteArray utf8 = propre.toUtf8();
    // //TRANSLIT lets iconv write a close likeness for a character the page lacks; if the page is
    // unknown to iconv, plain ASCII is tried, and if that fails too, Latin-1.
    iconv_t cd = iconv_open((page_code_ + QStringLiteral("//TRANSLIT")).toLatin1().constData(), "UTF-8");
    if (cd == iconv_t(-1))
        cd = iconv_open("ASCII//TRANSLIT", "UTF-8");
    if (cd == iconv_t(-1))
        return propre.toLatin1();
    // Four output bytes per input byte leave room for transliterations that grow a character, such
    // as one letter becoming several.
    QByteArray sortie(utf8.size() * 4 + 4, '\0');
    char* entree = const_cast<char*>(utf8.constData());
    size_t reste_entree = size_t(utf8.size());
    char* dest = sortie.data();
    size_t reste_sortie = size_t(sortie.size());
    while (reste_entree > 0) {
        // A return other than -1 means all the input was converted; when the output is full
        // (E2BIG) the text is cut there.
        if (iconv(cd, &entree, &reste_entree, &dest, &reste_sortie) != size_t(-1))
            break;
        if (errno == E2BIG)
            break;
        // A character the page has no likeness for: a question mark, and on.
        *dest++ = '?';
        --reste_sortie;
        const auto octet = static_cast<unsigned char>(*entree);
        // Skips one whole UTF-8 sequence, its length read from the lead byte: "é" (0xC3 0xA9)
        // skips 2 bytes. std::min keeps the skip inside what remains.
        const size_t longueur = octet < 0x80 ? 1 : octet < 0xe0 ? 2 : octet < 0xf0 ? 3 : 4;
        entree += std::min(longueur, reste_entree);
        reste_entree -= std::min(longueur, reste_entree);
    }
    iconv_close(cd);
    // Cuts the buffer's unused zero bytes so they never reach the printer.
    sortie.truncate(dest - sortie.data());
    return sortie;
}

Flux_EscPos& Flux_EscPos::Ligne(const QString& texte) {
    octets_.append(encoder(texte)).append('\n');
    return *this;
}

Flux_EscPos& Flux_EscPos::Gras(bool oui) {
    octets_.append(ESC).append('E').append(char(oui ? 1 : 0));
    return *this;
}

Flux_EscPos& Flux_EscPos::Inverse(bool oui) {
    octets_.append(GS).append('B').append(char(oui ? 1 : 0));
    return *this;
}

Flux_EscPos& Flux_EscPos::Double_Hauteur(bool oui) {
    octets_.append(GS).append('!').append(char(oui ? 0x01 : 0x00));
    return *this;
}

Flux_EscPos& Flux_EscPos::Centre(bool oui) {
    octets_.append(ESC).append('a').append(char(oui ? 1 : 0));
    return *this;
}

Flux_EscPos& Flux_EscPos::Couper() {
    octets_.append(ESC).append('d').append(Avance_Avant_Coupe);
    octets_.append(GS).append('V').append(char(66)).append(char(0));
    return *this;
}

Flux_EscPos& Flux_EscPos::Ouvrir_Tiroir() {
    // Pin 2, on 50 ms, off 500 ms: the pulse every drawer of this kind takes.
    octets_.append(ESC).append('p').append(char(0)).append(char(25)).append(char(-6));
    return *this;
}

QStringList Flux_EscPos::Rangees(const QString& texte, int largeur) {
    QStringList r;
    // simplified() folds runs of whitespace and line breaks into single spaces, so only ' ' needs
    // handling below.
    QString reste = texte.simplified();
    largeur = std::max(largeur, 1);
    while (!reste.isEmpty()) {
        if (reste.size() <= largeur) {
            r << reste;
            break;
        }
        // Searching back from index largeur counts a space right after a full row. Example,
        // largeur 10: "Pain de mie complet" splits at 7, giving "Pain de", then "mie complet"
        // splits at 3, giving "mie" and "complet".
        qsizetype coupe = reste.lastIndexOf(QLatin1Char(' '), largeur);
        if (coupe <= 0)
            coupe = largeur;
        r << reste.left(coupe).trimmed();
        reste = reste.mid(coupe).trimmed();
    }
    return r;
}

QString Flux_EscPos::Deux_Cotes(const QString& gauche, const QString& droite, int largeur) {
    // One column stays free for at least one space. Example, largeur 20, droite "1,20": place 15,
    // so "Baguette tradition" becomes "Baguette tradit" plus one space. A droite wider than the
    // row still gets one space, so the row overflows.
    const qsizetype place = std::max<qsizetype>(0, largeur - droite.size() - 1);
    const QString g = gauche.left(place);
    return g + QString(std::max<qsizetype>(1, largeur - g.size() - droite.size()), QLatin1Char(' ')) + droite;
}

void Envoyer_Direct(const Impression_Directe& reglage, const QString& titre, const QByteArray& octets,
                    const QString& nom_file) {
    if (reglage.peripherique.isEmpty()) {
        const QString file = nom_file.isEmpty() ? Lire_Nom_Imprimante(Genre_Imprimante::Ticket) : nom_file;
        // An empty name means no ticket printer is chosen; the PDF printer is refused because raw
        // ESC/POS bytes mean nothing to it.
        if (file.isEmpty() || file == Imprimante_PDF)
            throw Erreur_Impression(ticket_direct_introuvable());
        Envoyer_A_La_File(file, titre, octets, true);
        return;
    }
    // A device file: the printer itself, with no system queue between.
    const QByteArray chemin = QFile::encodeName(reglage.peripherique);
    // O_NOCTTY keeps a serial device from becoming the process's controlling terminal; O_CLOEXEC
    // keeps the descriptor out of child processes.
    const int fd = ::open(chemin.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    const auto echec = [&](int erreur) {
        // The log gets strerror's system wording; the user gets the French reason chosen below.
        qWarning().noquote() << "Périphérique" << reglage.peripherique << ":" << strerror(erreur);
        QString raison;
        switch (erreur) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            raison = QStringLiteral("il n'existe pas (imprimante éteinte ou débranchée ?)");
            break;
        case EACCES:
        case EPERM:
            raison = QStringLiteral("ce compte n'a pas le droit d'y écrire (il doit être du groupe « lp »)");
            break;
        case EBUSY:
            raison = QStringLiteral("il est occupé par un autre programme");
            break;
        default:
            raison = QStringLiteral("l'imprimante ne répond pas");
            break;
        }
        return Erreur_Impression(
            QStringLiteral("« %1 » n'a pas pu être envoyé à « %2 » : %3.").arg(titre, reglage.peripherique, raison));
    };
    if (fd < 0)
        throw echec(errno);
    qsizetype ecrit = 0;
    while (ecrit < octets.size()) {
        // A write may take only part of the bytes, so the loop resumes at the offset ecrit until
        // all are sent; EINTR retries without advancing.
        const ssize_t n = ::write(fd, octets.constData() + ecrit, size_t(octets.size() - ecrit));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // errno is copied before close(), which may overwrite it.
            const int erreur = errno;
            ::close(fd);
            throw echec(erreur);
        }
        ecrit += n;
    }
    ::close(fd);
}

void Ouvrir_Tiroir_Caisse(Interlocuteur& interlocuteur) {
    // The drawer uses the same direct-printing settings and destination as tickets.
    const Impression_Directe reglage = Lire_Impression_Directe();
    if (!reglage.active || !reglage.tiroir)
        return;
    // The stream carries the reset and code-page choice ahead of the pulse, as every Flux_EscPos
    // does.
    Flux_EscPos flux(reglage.page_code, Colonnes_Rouleau(reglage.rouleau_mm));
    flux.Ouvrir_Tiroir();
    try {
        Envoyer_Direct(reglage, QStringLiteral("Ouverture du tiroir-caisse"), flux.Octets());
    } catch (const Erreur_Impression& e) {
        interlocuteur.erreur(QStringLiteral("Le tiroir-caisse ne s'est pas ouvert.\n") + e.texte());
    }
}
