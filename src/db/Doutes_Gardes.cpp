#include "Doutes_Gardes.h"

#include "Base_Donnees.h"
#include "Emplacements.h"
#include "Journal_Programme.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr quint32 Signature = 0x5a56444f; // "ZVDO"
constexpr qint32 Version = 1;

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
} // namespace

QString Base_Garde() {
    return QStringLiteral("%1:%2/%3")
        .arg(Hote_Reseau(Base_Donnees::Hote()), QString::number(Base_Donnees::Port()),
             Base_Donnees::Nom_Base().toLower());
}

void Garder_Doute(const Doute_Garde& d) {
    if (!QDir().mkpath(dossier())) {
        Journaliser(
            QStringLiteral("Le dossier %1 ne peut pas être créé : l'enregistrement %2 n'est pas gardé "
                           "sur le disque")
                .arg(dossier(), d.jeton));
        return;
    }
    QSaveFile f(fichier(d.jeton));
    if (f.open(QIODevice::WriteOnly)) {
        QDataStream flux(&f);
        flux.setVersion(QDataStream::Qt_6_0);
        flux << Signature << Version << d.jeton << d.genre << d.base << d.donnees;
        if (f.flush() && ::fsync(f.handle()) == 0 && f.commit() && synchroniser_dossier(dossier()))
            return;
    }
    Journaliser(QStringLiteral("L'enregistrement %1 n'a pas pu être gardé sur le disque (%2) : %3")
                    .arg(d.jeton, fichier(d.jeton), f.errorString()));
}

void Effacer_Doute(const QString& jeton, bool jeton_stocke) {
    // A removal that a power cut takes back, once the token is stored, leaves a file that the
    // next start finds done: only the removal of a save that did not go through is synced.
    if (QFile::remove(fichier(jeton)) && !jeton_stocke)
        synchroniser_dossier(dossier());
}

QList<Doute_Garde> Doutes_Gardes(const QString& genre) {
    QFileInfoList fichiers =
        QDir(dossier()).entryInfoList({QStringLiteral("*.doute")}, QDir::Files, QDir::Time | QDir::Reversed);
    const QString base = Base_Garde();
    QList<Doute_Garde> r;
    for (const QFileInfo& i : fichiers) {
        QFile f(i.filePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QDataStream flux(&f);
        flux.setVersion(QDataStream::Qt_6_0);
        quint32 signature = 0;
        qint32 version = 0;
        Doute_Garde d;
        flux >> signature >> version;
        if (signature != Signature || version != Version)
            continue;
        flux >> d.jeton >> d.genre >> d.base >> d.donnees;
        if (flux.status() == QDataStream::Ok && d.genre == genre && d.base == base)
            r << d;
    }
    return r;
}
