#include "Processus.h"

// Placeholder until process control lands.
bool Processus_En_Cours(const QString&) { return false; }
bool Terminer_Processus(const QString&) { return false; }
