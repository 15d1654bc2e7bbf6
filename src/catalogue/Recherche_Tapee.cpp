/*
 * Turns typed search text into a list filter, narrowing the current rows when it can.
 */
#include "Recherche_Tapee.h"

#include "Jeu_Resultats.h"
#include "Saisie_Recherche.h"

void Recherche_Tapee::Appliquer(Jeu_Resultats& liste, const QString& texte) {
    QString sans_espaces = texte;
    sans_espaces.remove(QLatin1Char(' '));
    const QString filtre = sans_espaces.isEmpty() ? QString() : Construire_Filtre_Recherche(texte);
    // Narrows only if no one has replaced the filter since the last call and the new text
    // restricts the old one.
    if (liste.filtre() == filtre_ && Recherche_Restreinte(texte_, texte))
        liste.restreindre_filtre(filtre);
    else
        liste.definir_filtre(filtre);
    texte_ = texte;
    filtre_ = filtre;
}
