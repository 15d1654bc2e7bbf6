#include "Liaison_Grille.h"

#include "Grille.h"
#include "Modele_Jeu_Resultats.h"

#include <QItemSelectionModel>

void Lier_Grille(Grille& grille, Modele_Jeu_Resultats& modele) {
    grille.Definir_Modele(&modele);
    Grille* g = &grille;
    Modele_Jeu_Resultats* m = &modele;
    QObject::connect(g, &Grille::Ligne_Courante_Changee, m, [m](int ligne) {
        if (Jeu_Resultats* j = m->jeu(); j && ligne >= 0)
            j->aller_a(ligne + 1);
    });
    QObject::connect(m, &Modele_Jeu_Resultats::ligne_courante_changee, g, [g](int ligne) {
        if (ligne < 0)
            g->selectionModel()->clearSelection();
        else if (g->Ligne_Courante() != ligne)
            g->Selectionner_Ligne(ligne);
    });
}
