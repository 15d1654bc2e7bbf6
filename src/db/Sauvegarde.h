#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

// Backups of the shop databases: one compressed file per backup, written with mariadb-dump
// in one consistent snapshot (tills may go on selling meanwhile), into the folder set in
// Parametres.ini ([Sauvegarde] Dossier_Sauvegarde; "Sauvegardes" beside the program when
// unset). The last 30 are kept. The same code serves the program (at each period close, at
// exit when the last one is older than a day, "Restaurer une sauvegarde") and the command
// line (mysql/bin/mysqld --sauvegarder / --restaurer).
//
// A file is two gzip members one after the other (which gzip reads as one stream): a first
// line "-- Zelvamor sauvegarde bases=<a>,<b> version=<v>" naming what the file restores, then
// the dump itself. It is written under a temporary name and renamed only once complete, so a
// file bearing a backup's name is a whole backup.

// A backup that failed, or a restore refused or failed; the text is French, for the user.
class Erreur_Sauvegarde : public std::runtime_error {
public:
    explicit Erreur_Sauvegarde(const QString& texte)
        : std::runtime_error(texte.toStdString()), texte_(texte) {}
    const QString& texte() const { return texte_; }

private:
    QString texte_;
};

namespace Sauvegardes {
inline constexpr int Nombre_Garde = 30;
inline constexpr int Jours_Avant_Alerte = 7;

struct Acces {
    QString hote = QStringLiteral("127.0.0.1");
    int port = 3306;
    QString utilisateur = QStringLiteral("kadorune");
    QString mot_de_passe = QStringLiteral("quilobar");
};

struct Fichier {
    QString chemin;
    QDateTime date; // when it was taken, from its name
    qint64 taille = 0;
};

// The folder as set, or the default beside the program.
QString Dossier();
void Ecrire_Dossier(const QString& dossier);
QString Dossier_Par_Defaut();

// The backups of a folder, newest first; files of other names are ignored.
std::vector<Fichier> Lister(const QString& dossier);
// When the newest backup of the folder was taken; none when there is none (or no folder).
std::optional<QDateTime> Derniere(const QString& dossier);
// Whether the main window should warn: no backup, or the last one older than 7 days.
bool En_Retard(const QString& dossier, const QDateTime& maintenant = QDateTime::currentDateTime());
// Whether the exit should take one: none, or the last one older than a day.
bool Due_A_La_Sortie(const QString& dossier, const QDateTime& maintenant = QDateTime::currentDateTime());

// Writes one backup of the databases into the folder and returns its path, then keeps only
// the newest 30. Raises Erreur_Sauvegarde (folder missing, disk full, server unreachable...);
// a failed backup leaves no file behind.
QString Sauvegarder(const QString& dossier, const QStringList& bases, const Acces& acces);

// The databases a backup file restores, from its first line. Raises Erreur_Sauvegarde when
// the file is not one of our backups.
QStringList Bases_Du_Fichier(const QString& fichier);

// The other connections to these databases, as "address (database)", one per till and
// database; connexions_exclues are the caller's own connection ids.
QStringList Postes_Connectes(const QStringList& bases, const Acces& acces,
                             const QList<qint64>& connexions_exclues = {});

// Restores a backup over the databases it holds, after the checks: the file is one of ours,
// no other till is connected to those databases, and a backup of their current state was
// taken into dossier_securite (its path is returned). Raises Erreur_Sauvegarde, saying why.
// A database from an older version is brought up to date at the next login.
QString Restaurer(const QString& fichier, const Acces& acces, const QString& dossier_securite,
                  const QList<qint64>& connexions_exclues = {});

// The size as the restore list shows it ("1,5 Mo").
QString Texte_Taille(qint64 octets);
} // namespace Sauvegardes
