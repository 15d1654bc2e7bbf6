/*
 * Appends one timestamped line per call to the log in the settings folder and keeps a single ".1"
 * backup once it passes 1 MiB. The mutex only orders the calls of this process.
 */
#include "Journal_Programme.h"

#include "Emplacements.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>

namespace {
constexpr qint64 Taille_Max = 1024 * 1024;
}

QString Chemin_Journal() {
    return QDir(Dossier_Reglages()).filePath(QStringLiteral("Zelvamor.log"));
}

void Journaliser(const QString& texte) {
    // Two threads of this run may log at once (a list read on a second core).
    static QMutex verrou;
    const QMutexLocker garde(&verrou);
    const QString chemin = Chemin_Journal();
    QFile f(chemin);
    // The size is checked before writing, so the line that crosses the limit still goes into the
    // current file and the next call rotates it.
    if (f.size() > Taille_Max) {
        QFile::remove(chemin + QStringLiteral(".1"));
        QFile::rename(chemin, chemin + QStringLiteral(".1"));
    }
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QString ligne = texte.trimmed();
    // A multi-line text is folded so that each entry stays one line.
    ligne.replace(QLatin1Char('\n'), QLatin1String(" | "));
    f.write((QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) +
             QLatin1Char(' ') + ligne + QLatin1Char('\n'))
                .toUtf8());
}
