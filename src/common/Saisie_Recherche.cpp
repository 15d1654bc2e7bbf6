#include "Saisie_Recherche.h"

// Placeholder until search input lands.
QString Convertir_Clavier_AZERTY(const QString& texte) { return texte; }
int Classer_Saisie(const QString&) { return 0; }
QString Construire_Filtre_Recherche(const QString&) { return {}; }
int Compter_Espaces(const QString&) { return 0; }
QString Reduire_Espaces(const QString& texte) { return texte; }
