#include "Emplacements.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <sys/stat.h>

namespace {
QString& dossier_force() {
    static QString d;
    return d;
}

// Where the package puts the program, below the root it is installed (or unpacked) into.
const QString Dossier_Paquet = QStringLiteral("/usr/lib/zelvamor");
} // namespace

Emplacements Emplacements_Pour(const QString& dossier_programme, const QString& documents_utilisateur) {
    Emplacements e;
    e.programme = QDir::cleanPath(dossier_programme);
    e.reglages = e.documents = e.serveur = e.programme;
    if (!e.programme.endsWith(Dossier_Paquet))
        return e;
    e.systeme = true;
    const QString racine = e.programme.chopped(Dossier_Paquet.size());
    e.reglages = e.serveur = racine + QStringLiteral("/var/lib/zelvamor");
    e.documents = documents_utilisateur;
    return e;
}

Emplacements Emplacements_Courants() {
    if (!dossier_force().isEmpty())
        return Emplacements_Pour(dossier_force(), dossier_force());
    const auto calculer = [](const QString& programme) {
        // An empty $HOME must not send the documents to the working folder.
        QString donnees = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (donnees.isEmpty())
            donnees = QDir::tempPath();
        return Emplacements_Pour(programme, QDir(donnees).filePath(QStringLiteral("zelvamor")));
    };
    if (!QCoreApplication::instance())
        return calculer(QDir::currentPath());
    // Every settings file opened asks: worked out once, the program's folder staying put.
    static const Emplacements e = calculer(QCoreApplication::applicationDirPath());
    return e;
}

QString Dossier_Programme() {
    return Emplacements_Courants().programme;
}

QString Dossier_Reglages() {
    return Emplacements_Courants().reglages;
}

QString Dossier_Documents() {
    return Emplacements_Courants().documents;
}

void Appliquer_Masque_Installation() {
    if (Emplacements_Courants().systeme)
        ::umask(007);
}

void Definir_Dossier_Programme(const QString& dossier) {
    dossier_force() = dossier;
}
