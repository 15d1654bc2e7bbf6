#include "Doutes_Gardes.h"

#include "Base_Donnees.h"
#include "Emplacements.h"
#include "Journal_Programme.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Two ways of keeping a doubt:
//
// - a file of its own, "<token>.doute", written whole, synced, then named and its folder
//   synced: a doubt that outlives the attempt (the connection died, the outcome is unknown)
//   lives there until it is settled;
// - this run's place, "Place_<n>.garde": a file made once and filled with zeros (its blocks and
//   size synced then), locked by the run that uses it, each save's doubt written over the last
//   one at its start. Writing over blocks the file already has changes no metadata: one
//   fdatasync makes it durable, where a file of its own costs two syncs and two journal
//   commits for every sale. A run killed mid-save leaves its doubt there, unlocked, for the
//   next start to find.
namespace {
constexpr quint32 Signature = 0x5a56444f; // "ZVDO"
constexpr qint32 Version = 1;

// A place's head: its signature, its state, the length of the record that follows and the
// record's MD5. A record torn by a power cut fails its MD5 and is ignored: it was torn before
// its fdatasync returned, so before its COMMIT was sent, and nothing was in doubt yet.
constexpr quint32 Signature_Place = 0x5a564450; // "ZVDP"
constexpr quint32 Libre = 0, Occupee = 1;
constexpr qint64 Taille_Tete = 32;
constexpr qint64 Position_Etat = 4;
constexpr qint64 Taille_Place = 256 * 1024;
constexpr int Places_Max = 16;

QString dossier() {
    return QDir(Dossier_Reglages()).filePath(QStringLiteral("Enregistrements_En_Doute"));
}

QString fichier(const QString& jeton) {
    // A token is a UUID; anything else is kept out of the path.
    QString nom = jeton;
    nom.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")));
    return QDir(dossier()).filePath(nom + QStringLiteral(".doute"));
}

// What a power cut must not take back: the file's bytes, then its name in the folder.
bool synchroniser_dossier(const QString& chemin) {
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QByteArray enregistrement(const Doute_Garde& d) {
    QByteArray octets;
    QDataStream flux(&octets, QIODevice::WriteOnly);
    flux.setVersion(QDataStream::Qt_6_0);
    flux << Signature << Version << d.jeton << d.genre << d.base << d.donnees;
    return octets;
}

std::optional<Doute_Garde> lire_enregistrement(const QByteArray& octets) {
    QDataStream flux(octets);
    flux.setVersion(QDataStream::Qt_6_0);
    quint32 signature = 0;
    qint32 version = 0;
    Doute_Garde d;
    flux >> signature >> version;
    if (signature != Signature || version != Version)
        return std::nullopt;
    flux >> d.jeton >> d.genre >> d.base >> d.donnees;
    if (flux.status() != QDataStream::Ok)
        return std::nullopt;
    return d;
}

bool ecrire_tout(int fd, const char* octets, qint64 taille, qint64 position) {
    while (taille > 0) {
        const ssize_t n = ::pwrite(fd, octets, size_t(taille), position);
        if (n <= 0)
            return false;
        octets += n;
        taille -= n;
        position += n;
    }
    return true;
}

bool ecrire_etat(int fd, quint32 etat) {
    const quint32 e = qToLittleEndian(etat);
    return ecrire_tout(fd, reinterpret_cast<const char*>(&e), sizeof e, Position_Etat);
}

// The doubt a place holds, if any (none when free, torn or of another program).
std::optional<Doute_Garde> lire_place(int fd) {
    char tete[Taille_Tete];
    if (::pread(fd, tete, Taille_Tete, 0) != Taille_Tete)
        return std::nullopt;
    const quint32 signature = qFromLittleEndian<quint32>(tete);
    const quint32 etat = qFromLittleEndian<quint32>(tete + Position_Etat);
    const quint32 longueur = qFromLittleEndian<quint32>(tete + 8);
    if (signature != Signature_Place || etat != Occupee || longueur > quint32(Taille_Place) * 64)
        return std::nullopt;
    QByteArray octets(qsizetype(longueur), Qt::Uninitialized);
    if (::pread(fd, octets.data(), longueur, Taille_Tete) != qint64(longueur))
        return std::nullopt;
    if (QCryptographicHash::hash(octets, QCryptographicHash::Md5) != QByteArray(tete + 16, 16))
        return std::nullopt;
    return lire_enregistrement(octets);
}

// A place in use by a live run is locked; its doubt is that run's save under way.
struct Place_Ouverte {
    int fd = -1;
    ~Place_Ouverte() {
        if (fd >= 0)
            ::close(fd); // releases the lock
    }
};

bool verrouiller(const QString& chemin, Place_Ouverte& p, bool creer) {
    p.fd = ::open(QFile::encodeName(chemin).constData(), O_RDWR | O_CLOEXEC | (creer ? O_CREAT : 0), 0666);
    return p.fd >= 0 && ::flock(p.fd, LOCK_EX | LOCK_NB) == 0;
}

QStringList places() {
    QStringList r;
    for (const QFileInfo& i : QDir(dossier()).entryInfoList({QStringLiteral("Place_*.garde")}, QDir::Files))
        r << i.filePath();
    return r;
}

// This run's place, and the token of the doubt it holds (empty when free).
class Place {
public:
    static Place& instance() {
        static Place p;
        return p;
    }
    std::mutex verrou;

    // Whether the doubt is durable in the place; false to keep it in a file of its own.
    bool garder(const Doute_Garde& d) {
        if (!ouvrir())
            return false;
        // Never written over: a doubt whose outcome is still unknown. The caller moves it
        // out first (Prolonger_Doute); this only guards against a path that forgot to.
        if (!jeton_.isEmpty() && jeton_ != d.jeton)
            return false;
        const QByteArray octets = enregistrement(d);
        if (Taille_Tete + octets.size() > taille_ && !agrandir(Taille_Tete + octets.size()))
            return false;
        char tete[Taille_Tete] = {};
        qToLittleEndian(Signature_Place, tete);
        qToLittleEndian(Occupee, tete + Position_Etat);
        qToLittleEndian(quint32(octets.size()), tete + 8);
        std::memcpy(tete + 16, QCryptographicHash::hash(octets, QCryptographicHash::Md5).constData(), 16);
        QByteArray tout(tete, Taille_Tete);
        tout += octets;
        // The blocks and the size are the file's already: fdatasync writes these bytes and
        // nothing of the file's metadata.
        if (!ecrire_tout(fd_, tout.constData(), tout.size(), 0) || ::fdatasync(fd_) != 0) {
            fermer();
            return false;
        }
        jeton_ = d.jeton;
        return true;
    }
    bool tient(const QString& jeton) const { return fd_ >= 0 && !jeton.isEmpty() && jeton_ == jeton; }
    // synchroniser: when a power cut must not bring the doubt back.
    void liberer(bool synchroniser) {
        if (fd_ < 0 || jeton_.isEmpty())
            return;
        if (!ecrire_etat(fd_, Libre) || (synchroniser && ::fdatasync(fd_) != 0)) {
            fermer();
            return;
        }
        jeton_.clear();
    }
    QString chemin() const { return fd_ >= 0 ? chemin_ : QString(); }

private:
    bool ouvrir() {
        // The settings folder may change within a run (another database chosen, a test's own).
        if (fd_ >= 0 && chemin_.startsWith(dossier() + QLatin1Char('/')))
            return true;
        fermer();
        if (!QDir().mkpath(dossier()))
            return false;
        for (int n = 0; n < Places_Max; ++n) {
            const QString chemin = QDir(dossier()).filePath(QStringLiteral("Place_%1.garde").arg(n));
            Place_Ouverte p;
            if (!verrouiller(chemin, p, true))
                continue;
            // A doubt left by a run that stopped mid-save waits there to be settled.
            if (lire_place(p.fd))
                continue;
            struct stat s {};
            if (::fstat(p.fd, &s) != 0)
                continue;
            fd_ = std::exchange(p.fd, -1);
            chemin_ = chemin;
            taille_ = s.st_size;
            jeton_.clear();
            // The state written free first: a torn record of an earlier run stays ignored. The
            // file and its name synced once for the run, whatever an earlier run did: every
            // fdatasync after this one relies on them.
            if (!ecrire_etat(fd_, Libre) || (taille_ < Taille_Place && !agrandir(Taille_Place)) ||
                ::fsync(fd_) != 0 || !synchroniser_dossier(dossier())) {
                fermer();
                return false;
            }
            return true;
        }
        return false;
    }
    // Zeros written (not a hole or an unwritten extent: writing over them later would change
    // metadata again), then the file synced whole, size included.
    bool agrandir(qint64 taille) {
        const qint64 nouvelle = std::max(Taille_Place, qint64(qNextPowerOfTwo(quint64(taille - 1))));
        const QByteArray zeros(qsizetype(nouvelle - taille_), '\0');
        if (!ecrire_tout(fd_, zeros.constData(), zeros.size(), taille_) || ::fsync(fd_) != 0)
            return false;
        taille_ = nouvelle;
        return true;
    }
    void fermer() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        jeton_.clear();
    }

    int fd_ = -1;
    QString chemin_;
    qint64 taille_ = 0;
    QString jeton_;
};

bool garder_dans_un_fichier(const Doute_Garde& d) {
    if (!QDir().mkpath(dossier())) {
        Journaliser(
            QStringLiteral("Le dossier %1 ne peut pas être créé : l'enregistrement %2 n'est pas gardé "
                           "sur le disque")
                .arg(dossier(), d.jeton));
        return false;
    }
    QSaveFile f(fichier(d.jeton));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(enregistrement(d));
        // Its bytes before its name, and its name in the folder: both must survive a power cut.
        if (f.flush() && ::fsync(f.handle()) == 0 && f.commit() && synchroniser_dossier(dossier()))
            return true;
    }
    Journaliser(QStringLiteral("L'enregistrement %1 n'a pas pu être gardé sur le disque (%2) : %3")
                    .arg(d.jeton, fichier(d.jeton), f.errorString()));
    return false;
}
} // namespace

QString Base_Garde() {
    return QStringLiteral("%1:%2/%3")
        .arg(Hote_Reseau(Base_Donnees::Hote()), QString::number(Base_Donnees::Port()),
             Base_Donnees::Nom_Base().toLower());
}

void Garder_Doute(const Doute_Garde& d) {
    Place& p = Place::instance();
    std::lock_guard<std::mutex> l(p.verrou);
    if (!p.garder(d))
        garder_dans_un_fichier(d);
}

void Prolonger_Doute(const Doute_Garde& d) {
    Place& p = Place::instance();
    std::lock_guard<std::mutex> l(p.verrou);
    if (!p.tient(d.jeton))
        return;
    // Its own file synced before the place is freed; the freeing itself needs no sync: a place
    // that still shows the doubt after a power cut shows the same token as the file.
    if (garder_dans_un_fichier(d))
        p.liberer(false);
}

void Effacer_Doute(const QString& jeton, bool jeton_stocke) {
    // A removal that a power cut takes back, once the token is stored, leaves a doubt that the
    // next start finds done: only the removal of a save that did not go through is synced (its
    // doubt brought back would offer the sale again, stored meanwhile under another token).
    Place& p = Place::instance();
    std::lock_guard<std::mutex> l(p.verrou);
    if (p.tient(jeton))
        p.liberer(!jeton_stocke);
    if (QFile::remove(fichier(jeton)) && !jeton_stocke)
        synchroniser_dossier(dossier());
    // A doubt taken back from the place of a run that stopped mid-save.
    const QString mienne = p.chemin();
    for (const QString& chemin : places()) {
        if (chemin == mienne)
            continue;
        Place_Ouverte autre;
        if (!verrouiller(chemin, autre, false))
            continue;
        if (const std::optional<Doute_Garde> d = lire_place(autre.fd); d && d->jeton == jeton)
            if (ecrire_etat(autre.fd, Libre) && !jeton_stocke)
                ::fdatasync(autre.fd);
    }
}

QList<Doute_Garde> Doutes_Gardes(const QString& genre) {
    struct Trouve {
        QDateTime quand;
        Doute_Garde doute;
    };
    std::vector<Trouve> trouves;
    const QString base = Base_Garde();
    const auto garder = [&](const QDateTime& quand, const std::optional<Doute_Garde>& d) {
        if (d && d->genre == genre && d->base == base)
            trouves.push_back({quand, *d});
    };
    for (const QFileInfo& i : QDir(dossier()).entryInfoList({QStringLiteral("*.doute")}, QDir::Files)) {
        QFile f(i.filePath());
        if (f.open(QIODevice::ReadOnly))
            garder(i.lastModified(), lire_enregistrement(f.readAll()));
    }
    // The places of runs that stopped mid-save; a locked one is a live run's save under way.
    for (const QString& chemin : places()) {
        Place_Ouverte p;
        if (verrouiller(chemin, p, false))
            garder(QFileInfo(chemin).lastModified(), lire_place(p.fd));
    }
    std::stable_sort(trouves.begin(), trouves.end(),
                     [](const Trouve& a, const Trouve& b) { return a.quand < b.quand; });
    // A doubt moved to its own file may still show in the place it left (its freeing unsynced).
    QList<Doute_Garde> r;
    for (const Trouve& t : trouves)
        if (std::none_of(r.cbegin(), r.cend(),
                         [&](const Doute_Garde& d) { return d.jeton == t.doute.jeton; }))
            r << t.doute;
    return r;
}
