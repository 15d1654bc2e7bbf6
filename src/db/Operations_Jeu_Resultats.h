#pragma once

#include <QString>
#include <functional>

class Jeu_Resultats;
class Modele_Jeu_Resultats;

// The few steps with which every window loads, reloads and searches its lists. The display
// source (the grid model) may be null, as may the master and the search copy; so may the
// function that empties the window's search field (given by the window, which owns the
// field).
using Vider_Recherche = std::function<void()>;

// Only when the set is open: close it, set its tag to 0, attach it to the query, drop its
// master link.
void Fermer_Jeu_Resultats(Jeu_Resultats& jeu, const QString& requete);
// The same, whether the set is open or not.
void Reinitialiser_Jeu_Resultats(Jeu_Resultats& jeu, const QString& requete);

// Drops the master link, loads the set (a failed load is tried once more; a second failure
// goes to the caller), links it to the master, detaches it from its query, reloads the
// search copy from "SearchProvider" (its errors ignored) and links the display source.
// A filter that no longer fits the loaded fields (Erreur_Filtre) goes to the caller once
// the set is linked; the set then shows no row.
void Ouvrir_Jeu_Resultats(Jeu_Resultats& jeu, Modele_Jeu_Resultats* source, Jeu_Resultats* maitre = nullptr,
                          const Vider_Recherche& vider_recherche = {}, Jeu_Resultats* copie = nullptr);

// Loads the set when it is closed, detaches it and links it to the master; then reloads the
// search copy (errors ignored) and links the display source. A failed load skips to the
// search copy; once the display source is linked again the load error goes to the caller,
// so that a list emptied by a failed reload is never shown as if nothing happened.
void Rouvrir_Jeu_Resultats(Jeu_Resultats& jeu, Modele_Jeu_Resultats* source, Jeu_Resultats* maitre = nullptr,
                           const Vider_Recherche& vider_recherche = {}, Jeu_Resultats* copie = nullptr);

// Reloads a set from the database and comes back to the row with the same key: unlinks the
// display source, remembers the key of the current row, Reinitialiser_Jeu_Resultats,
// Rouvrir_Jeu_Resultats, then moves to the first row with that key. Every failure (the
// load, a filter that no longer fits, an unknown key field) goes to the caller.
void Actualiser_Jeu_Resultats(Jeu_Resultats& jeu, Modele_Jeu_Resultats* source, const QString& requete,
                              const Vider_Recherche& vider_recherche, Jeu_Resultats* copie,
                              Jeu_Resultats* maitre, const QString& champ_cle);

// Empties the search field, closes the copy, switches its filter off, attaches it to the
// query (which reads the window's main list), opens it, switches its filter on and
// detaches it.
void Recharger_Copie_Recherche(Jeu_Resultats& copie, const QString& requete,
                               const Vider_Recherche& vider_recherche);

// For each field, in field order, the orders "<FIELD>_DESC" then "<FIELD>_ASC" (field name
// in upper case); an existing name or a field that cannot be ordered is skipped.
void Ajouter_Index_Tri(Jeu_Resultats& jeu);
