#pragma once

class Grille;
class Modele_Jeu_Resultats;

// Shows a result set's model in a grid and keeps their current rows together: moving in the
// grid moves the set (and the details that follow it), and a set that moves or reloads
// selects its row in the grid.
void Lier_Grille(Grille& grille, Modele_Jeu_Resultats& modele);
