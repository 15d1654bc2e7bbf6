#pragma once

#include <QString>

// Brings the chosen database up to date at every login: applies each upgrade script that the
// database does not record as applied (maj_appliquee_table), whatever the workstation's INI
// flags say, and sets those flags,
// makes sure of the secondary indexes, then reinstalls the stock procedures. Every
// statement's error is ignored, except an unreachable or lost server (Erreur_BDD), which
// sets no further flag.
void Creer_La_BDD();
// Applies one script of Parametre.ini's list when the database does not record it as
// applied, and sets its flag.
void Effecture_MAJ(const QString& script);
// Recomputes every article's internal code from its id.
void Metre_A_J_Code_A_Barre();
// Renumbers the articles 1..n in their order, keeping every reference to them and
// recomputing their codes; once per workstation and once per database. Errors raise
// Erreur_BDD and leave the flag unset; one before the articles are committed leaves
// every article and line as it was.
void Renumeroter_Articles();
