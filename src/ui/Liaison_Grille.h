#pragma once

class Grille;
class Modele_Jeu_Resultats;

// Keeps a grid's selected row and its result set's current row together, both ways: a click
// or a key in the grid moves the set, and a move of the set (a search, a look-up, a key in a
// search field) selects and shows the row in the grid. The grid is given the model as its
// source.
void Lier_Grille_Jeu(Grille& grille, Modele_Jeu_Resultats& modele);
