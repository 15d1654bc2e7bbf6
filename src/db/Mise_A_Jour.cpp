#include "Mise_A_Jour.h"

// Placeholder until the upgrade runner lands.
void Creer_La_BDD() {}
void Effecture_MAJ(const QString&) {}
void Metre_A_J_Code_A_Barre() {}
void Renumeroter_Articles() {}
