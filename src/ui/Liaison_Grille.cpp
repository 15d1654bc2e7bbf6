/*
 * Binds a grid and a model with two connections that share one flag, so a row change one side
 * makes while answering the other is not echoed back. Grid rows count from 0 and the set's numero
 * from 1, so grid row 4 is set row 5.
 */
#include "Liaison_Grille.h"

#include "Grille.h"
#include "Modele_Jeu_Resultats.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <memory>

void Lier_Grille(Grille& grille, Modele_Jeu_Resultats& modele) {
    grille.Definir_Modele(&modele);
    // Each side answers the other's move: without this, a move would come back as a second one.
    auto en_cours = std::make_shared<bool>(false);
    QObject::connect(&grille, &Grille::Ligne_Courante_Changee, &modele, [&modele, en_cours](int ligne) {
        Jeu_Resultats* jeu = modele.jeu();
        // Nothing is done when no set is attached, when the selection was cleared (-1), or when
        // the set already stands on that row.
        if (*en_cours || !jeu || ligne < 0 || jeu->numero() == ligne + 1)
            return;
        *en_cours = true;
        jeu->aller_a(ligne + 1);
        *en_cours = false;
    });
    QObject::connect(&modele, &Modele_Jeu_Resultats::ligne_courante_changee, &grille,
                     [g = QPointer<Grille>(&grille), en_cours](int ligne) {
                         if (*en_cours || !g)
                             return;
                         *en_cours = true;
                         if (ligne < 0)
                             g->selectionModel()->clearSelection();
                         else if (g->Ligne_Courante() != ligne)
                             g->Selectionner_Ligne(ligne);
                         *en_cours = false;
                     });
}
