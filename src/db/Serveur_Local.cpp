#include "Serveur_Local.h"

// Placeholder until local server control lands.
bool Demarrer_Serveur_Local(int) { return false; }
void Definir_Mode_Developpement(bool) {}
void Arreter_Serveur_Local() {}
