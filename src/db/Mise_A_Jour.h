#pragma once

#include <QString>

// Brings the chosen database up to date at every login: applies each upgrade script once,
// then reinstalls the stock procedures. Every statement's error is ignored.
void Creer_La_BDD();
// Applies one script of Parametre.ini's list when neither this workstation nor the
// database records it as applied.
void Effecture_MAJ(const QString& script);
// Recomputes every article's internal code from its id.
void Metre_A_J_Code_A_Barre();
// Renumbers the articles 1..n, keeping every reference to them; once per workstation.
void Renumeroter_Articles();
