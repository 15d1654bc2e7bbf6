#include "Fichiers_Temp.h"

#include "Fichier_Ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

QString Dossier_Temp() {
    return QDir(Dossier_Documents()).filePath(QStringLiteral("Temp"));
}

namespace {
// A document name may come from user data: keep it a single file name.
QString nom_de_fichier(const QString& nom) {
    QString r;
    for (const QChar c : nom) {
        const bool interdit = c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
                              c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('"') ||
                              c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('|') ||
                              c.unicode() < 0x20;
        r += interdit ? QChar(QLatin1Char('_')) : c;
    }
    r = r.trimmed();
    while (r.startsWith(QLatin1Char('.')))
        r.remove(0, 1);
    return r.isEmpty() ? QStringLiteral("Document") : r;
}
} // namespace

std::optional<QString> Reserver_Fichier_Temp(const QString& nom, const QString& extension, QString* erreur) {
    const QString dossier = Dossier_Temp();
    const QFileInfo info(dossier);
    if (!info.isDir() && !QDir().mkpath(dossier)) {
        if (erreur)
            *erreur = QStringLiteral("Le dossier Temp est introuvable et n'a pas pu être créé :\n%1")
                          .arg(QDir::toNativeSeparators(dossier));
        return std::nullopt;
    }
    const QString base = nom_de_fichier(nom);
    QString raison;
    for (int n = 1; n < 10000; ++n) {
        const QString fichier = n == 1
                                    ? QStringLiteral("%1.%2").arg(base, extension)
                                    : QStringLiteral("%1 (%2).%3").arg(base, QString::number(n), extension);
        const QString chemin = QDir(dossier).filePath(fichier);
        if (QFileInfo::exists(chemin))
            continue;
        // NewOnly fails when the name was taken between the check and the creation.
        QFile f(chemin);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return chemin;
        if (!QFileInfo::exists(chemin)) {
            raison = f.errorString();
            break;
        }
    }
    if (erreur)
        *erreur = QStringLiteral("Impossible de créer un fichier dans le dossier Temp :\n%1\n%2")
                      .arg(QDir::toNativeSeparators(dossier), raison);
    return std::nullopt;
}

bool Donner_Permissions_Ordinaires(const QString& chemin) {
    // umask can only be read by setting it: put back at once. Only the start sets it
    // (Appliquer_Masque_Installation), before any thread that creates files.
    const mode_t masque = ::umask(022);
    ::umask(masque);
    return ::chmod(QFile::encodeName(chemin).constData(), 0666 & ~masque) == 0;
}
