#pragma once

class Grille;

// The counter's two lists sized to what they show, in the grid's own fonts: the quantities,
// prices and amounts get the width of a shop's largest values (a quantity of 99 999, a price
// of 99 999,0 DA, an amount of 9 999 999,0 DA; a larger one is elided by the grid, never cut
// silently), their titles whole, and the name column the rest of the list's width, again at
// each resize of the list. On a narrow screen the lines' font comes down to the program's own
// size, then the photo and the stock left are hidden, before a name is squeezed; the sales
// list shows a sale's time without its date, then hides the sale's number, before the
// client's name is squeezed. A layout the user saved on this workstation is left as it is.
//
// The lines list shows a line's "Intitule" under its name, in the name's cell: its own
// column, from layouts saved before, is taken out of the list.
void Dimensionner_Lignes_Comptoir(Grille& grille, int colonne_intitule);
void Dimensionner_Ventes_Comptoir(Grille& grille);

// The width the sales list needs to show its four columns whole, scroll bar included; etroite:
// the least a narrow screen shows, a sale's client, time and amount.
int Largeur_Ventes_Comptoir(const Grille& grille, bool etroite = false);
