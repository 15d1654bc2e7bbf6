/*
 * Locates and reads the credentials a workstation uses to reach the shop's database server, and
 * writes or removes its pairing file. The shared folder under the server's directory holds the TLS
 * certificate and key and the maintenance credentials, which are read by a minimal key=value
 * parser. Pairing data goes through Fichier_Ini for reading and through a QSaveFile for writing,
 * so a failed write leaves any earlier file unchanged. Both readers return nothing unless every
 * required value is present.
 */
#include "Acces_Serveur.h"

#include "Emplacements.h"
#include "Fichier_Ini.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {
const QString Fichier_Appairage = QStringLiteral("Appairage.ini");
const QString Section_Appairage = QStringLiteral("Appairage");

// "Cle=valeur" of a small file the launcher writes; section names are not needed there.
QString valeur_de(const QByteArray& contenu, const QString& cle) {
    // Lines are trimmed, which also strips a trailing carriage return; the first line whose key
    // matches, ignoring case, wins, and a line starting with "=" is skipped because egal must be
    // above 0.
    for (const QByteArray& brute : contenu.split('\n')) {
        const QString ligne = QString::fromUtf8(brute).trimmed();
        const int egal = ligne.indexOf(QLatin1Char('='));
        if (egal > 0 && ligne.left(egal).trimmed().compare(cle, Qt::CaseInsensitive) == 0)
            return ligne.mid(egal + 1).trimmed();
    }
    return {};
}

QFileDevice::Permissions permissions_privees() {
    QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Installed by the package the file is the shop's: any cashier of the group opens the program.
    if (Emplacements_Courants().systeme)
        p |= QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    return p;
}
} // namespace

QString Dossier_Partage() {
    return QDir(Emplacements_Courants().serveur).filePath(QStringLiteral("mysql/partage"));
}

QString Fichier_Certificat_Serveur() {
    return QDir(Dossier_Partage()).filePath(QStringLiteral("serveur.crt"));
}

QString Fichier_Cle_Serveur() {
    return QDir(Dossier_Partage()).filePath(QStringLiteral("serveur.key"));
}

std::optional<Compte_Serveur> Compte_Entretien() {
    // Only the first 4096 bytes are read; a missing or unreadable file gives nothing.
    QFile f(QDir(Dossier_Partage()).filePath(QStringLiteral("entretien.ini")));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray contenu = f.read(4096);
    Compte_Serveur c{valeur_de(contenu, QStringLiteral("Utilisateur")),
                     valeur_de(contenu, QStringLiteral("Mot_De_Passe"))};
    // Both values are required: a file with only a user name counts as no maintenance account.
    if (c.utilisateur.isEmpty() || c.mot_de_passe.isEmpty())
        return std::nullopt;
    return c;
}

std::optional<Appairage> Lire_Appairage() {
    const Fichier_Ini ini(Fichier_Appairage);
    Appairage a;
    a.serveur = ini.lire_texte(Section_Appairage, QStringLiteral("Serveur"));
    // An absent port falls back to 3306; the server address and date are not checked.
    a.port = ini.lire_entier(Section_Appairage, QStringLiteral("Port"), 3306);
    a.compte = ini.lire_texte(Section_Appairage, QStringLiteral("Compte"));
    a.mot_de_passe = ini.lire_texte(Section_Appairage, QStringLiteral("Mot_De_Passe"));
    a.empreinte = ini.lire_texte(Section_Appairage, QStringLiteral("Empreinte"));
    a.date = ini.lire_texte(Section_Appairage, QStringLiteral("Date"));
    // The fingerprint must be exactly 40 hex digits, with no colons or spaces.
    static const QRegularExpression empreinte(QStringLiteral("^[0-9A-Fa-f]{40}$"));
    if (a.compte.isEmpty() || a.mot_de_passe.isEmpty() || !empreinte.match(a.empreinte).hasMatch())
        return std::nullopt;
    return a;
}

bool Ecrire_Appairage(const Appairage& a, QString* erreur) {
    const QString chemin = QDir(Dossier_Reglages()).filePath(Fichier_Appairage);
    const QString texte =
        QStringLiteral("[%1]\nServeur=%2\nPort=%3\nCompte=%4\nMot_De_Passe=%5\nEmpreinte=%6\nDate=%7\n")
            .arg(Section_Appairage, a.serveur, QString::number(a.port), a.compte, a.mot_de_passe, a.empreinte,
                 a.date);
    // The permissions are set on the file being written, before it takes the name: the
    // password is never readable by others, not even for a moment.
    QSaveFile f(chemin);
    // The && chain stops at the first failure; without commit the QSaveFile drops its temporary
    // file and the existing pairing file is left as it was.
    const bool ecrit = f.open(QIODevice::WriteOnly) && f.setPermissions(permissions_privees()) &&
                       f.write(texte.toUtf8()) >= 0 && f.commit();
    if (!ecrit && erreur)
        *erreur = f.errorString();
    return ecrit;
}

void Effacer_Appairage() {
    // The result is ignored, so erasing a pairing that does not exist is not an error.
    QFile::remove(QDir(Dossier_Reglages()).filePath(Fichier_Appairage));
}
