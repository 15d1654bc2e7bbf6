#pragma once

class Grille;
class Modele_Jeu_Resultats;

// Shows a result set's model in a grid and keeps their current rows together, both ways: a
// click or a key in the grid moves the set (and the details that follow it), and a move of
// the set (a search, a look-up, a reload) selects and shows the row in the grid.
void Lier_Grille(Grille& grille, Modele_Jeu_Resultats& modele);
