#pragma once

#include <QString>

// Brings the chosen database up to date at every login: applies each upgrade script that the
// database does not record as applied (maj_appliquee_table), whatever the workstation's INI
// flags say, and sets those flags; makes sure of the secondary indexes, then reinstalls the
// stock procedures. A statement's error is passed over only when its code means that the
// effect is already there (a column that exists, an object already dropped); any other
// error stops the upgrade with Erreur_BDD, leaving that script unrecorded and its flag unset.
void Creer_La_BDD();
// Renumbers the articles 1..n in their order, keeping every reference to them and
// recomputing their codes; once per workstation and once per database. Errors raise
// Erreur_BDD and leave the flag unset; one before the articles are committed leaves
// every article and line as it was.
void Renumeroter_Articles();
