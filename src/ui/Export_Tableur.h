#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Grille;
class Interlocuteur;
class Jeu_Resultats;
class QWidget;

// The export of a list to a spreadsheet: a real .xlsx file (a title row with the shop, what
// the list holds and its period; then the column titles, bold, frozen with it; numbers as
// numbers with the list's display pattern, dates as dates; page numbers and the date in the
// printed footer), written in the user's documents and opened with the desktop's
// spreadsheet application. Numbers are written with the C convention whatever the session's
// locale: office programs read "1,25" in the file as 1.
//
// A window's "Export" button calls Exporter_Tableur with its list and the columns it exports
// (or Exporter_Grille with its grid, for the columns the user sees):
//
//     Exporter_Tableur(jeu, {{"Designation", "Designation"}, {"Quantite", "Quantite"}},
//                      Interlocuteur_Actif(), {}, this);
//
// Every failure is said to the user in French through the interlocutor; the previous file
// is never lost without a word.

// One exported column: the result-set field, the title above it, and the width it has on
// screen in pixels (0: sized from its title and first rows).
struct Colonne_Export {
    QString champ;
    QString titre;
    int largeur = 0;
};

struct Options_Export {
    QString dossier; // empty: the program's folder
    // What the list holds ("Inventaire", "Historique Ventes"): the title row says it, and the
    // file is named after it and the day ("Inventaire_2026-12-14.xlsx"), so that one export
    // no longer replaces another of something else.
    QString quoi = QStringLiteral("Export");
    QString nom_fichier;                        // empty: from quoi and the day
    QString magasin;                            // empty: the session's shop
    QString periode;                            // the period the list covers, when it has one
    QString feuille = QStringLiteral("Export"); // the sheet's name (shortened, cleaned)
    bool paysage = false;                       // printed in landscape
    int seuil_progression = 2000;               // rows from which progress is shown
};

// Opens a written export with the desktop's spreadsheet application; false when none is
// installed or none could start. Tests put their own opening in its place.
bool Ouvrir_Export(const QString& chemin);
void Definir_Ouverture_Export(std::function<bool(const QString&)> ouvrir);

// The file an export with these options writes.
QString Chemin_Export(const Options_Export& options = {});
// "<quoi>_<yyyy-MM-dd>.xlsx", with what a file name may not hold replaced.
QString Nom_Fichier_Export(const QString& quoi, const QDate& jour);

// Why a previous export at this path cannot be replaced now (it is open in a spreadsheet
// application, or read-only), in French; nothing when it can.
std::optional<QString> Verifier_Fichier_Export(const QString& chemin);

// Writes the visible rows of the set, in their current order, with the given columns, into
// chemin (replaced only once the new file is complete). progression receives the number of
// rows written now and then and returns false to give up. Returns the French reason of a
// failure or of an unknown field, nothing on success; after a failure or a give-up the file
// that was there stays as it was.
std::optional<QString> Ecrire_Classeur(const QString& chemin, const Jeu_Resultats& jeu,
                                       const QList<Colonne_Export>& colonnes, const Options_Export& options,
                                       const std::function<bool(int)>& progression = {});

// What an "Export" button does: checks that the previous file can be replaced, writes the
// new one (with a progress window for a long list, which can stop it), then opens it, or
// says where it is when no application can. Returns the file's path once written.
std::optional<QString> Exporter_Tableur(const Jeu_Resultats& jeu, const QList<Colonne_Export>& colonnes,
                                        Interlocuteur& interlocuteur, const Options_Export& options = {},
                                        QWidget* parent = nullptr);

// The grid's visible columns, in their on-screen order, with their titles and widths.
QList<Colonne_Export> Colonnes_Export(const Grille& grille);

// Exporter_Tableur of the list a grid shows, with its visible columns.
std::optional<QString> Exporter_Grille(const Grille& grille, Interlocuteur& interlocuteur,
                                       const Options_Export& options = {}, QWidget* parent = nullptr);
