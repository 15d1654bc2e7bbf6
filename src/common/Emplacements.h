#pragma once

#include <QString>

// Where the program's files are, decided here once from where the program runs; every path
// to a file of ours goes through these functions. The launcher mysql/bin/mysqld makes the
// same choice from where it lies: change both together.
//
// - A folder of its own (what `cmake --install build --prefix DIR` and the scripts build):
//   everything beside the program, as it always was: the settings files, Temp/, the exports,
//   and the database under mysql/.
// - Installed by the Debian package, the program in <racine>/usr/lib/zelvamor: the program and
//   its read-only files (templates, launcher, demo shop) stay there; the workstation's settings
//   files and the database go to <racine>/var/lib/zelvamor, shared by every account of the
//   machine (the till is the machine, not the person) and writable by the "zelvamor" group;
//   the documents a user prints to PDF or exports go to that user's own data folder
//   (~/.local/share/zelvamor). <racine> is "/" once installed; a package unpacked elsewhere
//   (dpkg-deb -x) keeps the same layout under its own root.
// File names and contents are the same in both layouts; only the folders differ.
struct Emplacements {
    bool systeme = false;
    QString programme; // the program and its read-only files
    QString reglages;  // Parametres.ini, Parametre.ini, Structure.ini, the grid files
    QString documents; // Temp/ and the spreadsheet exports
    QString serveur;   // holds mysql/data and mysql/run, the database server's folders
};
// The layout of a program lying in `dossier_programme`; `documents_utilisateur` is the user's
// own data folder, used only by an installed program.
Emplacements Emplacements_Pour(const QString& dossier_programme, const QString& documents_utilisateur);

// The layout of this run (the folder forced by Definir_Dossier_Programme, else the program's).
Emplacements Emplacements_Courants();
QString Dossier_Programme();
QString Dossier_Reglages();
QString Dossier_Documents();
// Installed, the run's files are the shop's group's: settings, backups, lock files and the
// database are made group-writable (umask 007; the package's folders are setgid, so the group
// is the shop's), for the next cashier's account to read and write them. A folder
// installation keeps the user's own umask. Called first thing by every program that writes
// there, once its folder is known.
void Appliquer_Masque_Installation();
// Tests point everything at one folder, a folder of its own, so that they never touch a real
// workstation's files. An empty text gives the program's own layout back.
void Definir_Dossier_Programme(const QString& dossier);
