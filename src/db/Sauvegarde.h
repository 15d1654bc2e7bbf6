#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// Backups of the shop databases: one compressed file per backup, written with mariadb-dump
// in one consistent snapshot (tills may go on selling meanwhile), into the folder set in
// Parametres.ini ([Sauvegarde] Dossier_Sauvegarde; "Sauvegardes" beside the program when
// unset), and a copy into a second folder when one is set (Dossier_Copie). The last 30 are kept. The same
// code serves the program (at each period close, at exit when the last one is older than a day, "Restaurer
// une sauvegarde") and the command line (mysql/bin/mysqld --sauvegarder / --restaurer).
//
// A file is two gzip members one after the other (which gzip reads as one stream): a first
// line "-- Zelvamor sauvegarde bases=<a>,<b>[ avant_restauration=1]" naming what the file
// restores, then the dump itself, whose last line is the dump's own "-- Dump completed": a file
// without it was cut. It is written under a temporary name and renamed only once complete, so a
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

// A file is named Zelvamor_<date>_<numéro>[_avant_restauration].sql.gz: the number goes up by
// one at each backup of the folder and decides which are the newest. The date is the machine's
// clock, which may be set back (a dead board battery, no network time); a new backup must never
// sort as the oldest and be deleted at once. Files of older versions have no number and count
// as older than any numbered one.
struct Fichier {
    QString chemin;
    QDateTime date; // when it was taken, by the clock of the day, from its name
    qint64 numero = 0;
    bool avant_restauration = false; // the state a restore replaced
    qint64 taille = 0;
};

// The folder as set, or the default beside the program.
QString Dossier();
void Ecrire_Dossier(const QString& dossier);
QString Dossier_Par_Defaut();
// The optional second folder (a USB drive, a network share) that receives a copy of each
// backup; empty when none is set.
QString Dossier_Copie();
void Ecrire_Dossier_Copie(const QString& dossier);

// The backups of a folder, newest first; files of other names are ignored.
std::vector<Fichier> Lister(const QString& dossier);
// When the newest backup of the folder was taken; none when there is none (or no folder).
std::optional<QDateTime> Derniere(const QString& dossier);
// Whether the main window should warn: no backup, or the last one older than 7 days.
bool En_Retard(const QString& dossier, const QDateTime& maintenant = QDateTime::currentDateTime());
// Whether the exit should take one: none, or the last one older than a day.
bool Due_A_La_Sortie(const QString& dossier, const QDateTime& maintenant = QDateTime::currentDateTime());

struct Options {
    // The copy of the state a restore replaces: named so, and restored without another one.
    bool avant_restauration = false;
    // Receives a copy of the file when set; a copy that fails does not fail the backup, it is
    // said in *avertissement.
    QString dossier_copie;
    QString* avertissement = nullptr;
    // Called every few tenths of a second with the bytes written so far.
    std::function<void(qint64)> progression;
};

// Writes one backup of the databases into the folder and returns its path, then keeps only
// the newest 30. The file is on the disk (flushed, then its folder) once this returns. Raises
// Erreur_Sauvegarde (folder missing, disk full, server unreachable...); a failed backup leaves
// no file behind.
QString Sauvegarder(const QString& dossier, const QStringList& bases, const Acces& acces,
                    const Options& options = {});

// The databases a backup file restores, from its first line. Raises Erreur_Sauvegarde when
// the file is not one of our backups.
QStringList Bases_Du_Fichier(const QString& fichier);

// The steps of a restore, in their order.
enum class Etape { Verification, Espace, Fermeture, Chargement, Securite, Controle, Echange, Nettoyage };
QString Nom_Etape(Etape e);

struct Restauration {
    QString securite; // the copy of the state replaced; empty when none was taken
    // The sessions ended, as "qui (adresse, base)": a paired till by its name, this server till's
    // program, the maintenance account.
    QStringList postes_fermes;
};

// Restores a backup over the databases it holds, all or nothing:
//  1. the whole file is read: one of ours, undamaged, ending with the dump's completion line;
//  2. the disk of the server has room for a second copy of the databases;
//  3. the shop is closed: the program's accounts (the fixed one, every paired till's) are
//     locked and every session of theirs and of the maintenance account is ended, each named;
//  4. the file is loaded into databases of its own beside the shop's (zv_rst_n_<base>),
//  5. while the state being replaced is backed up into dossier_securite (not when the file is
//     itself such a copy: restoring it must work on a full disk);
//  6. they are checked against the file: every table with its rows, every trigger and
//     procedure;
//  7. they are swapped in by one call on the server: every table of every database renamed at
//     once, then the procedures and triggers; a failure there puts everything back as it was,
//     and the call ends on the server even if this program dies meanwhile;
//  8. what was replaced is dropped.
// The accounts are opened again whatever happens (and by the server's next start, or the next
// restore, if this program dies). Raises Erreur_Sauvegarde naming the step that failed and
// why; before step 7 nothing of the shop has changed. suivi is told each step as it starts
// (progress; a test may throw from it). A database from an older version is brought up to date
// at the next login.
Restauration Restaurer(const QString& fichier, const Acces& acces, const QString& dossier_securite,
                       const std::function<void(Etape)>& suivi = {});

// After a restore cut short (the program killed): when no restore is running, opens the
// program's accounts again and drops the databases it left. False while a restore runs.
bool Reprendre_Restauration_Interrompue(const Acces& acces);

// The size as the restore list shows it ("1,5 Mo").
QString Texte_Taille(qint64 octets);
} // namespace Sauvegardes
