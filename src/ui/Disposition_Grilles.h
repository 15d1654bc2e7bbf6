#pragma once

class Grille;
class QWidget;

// Layouts of the grids and panels of this workstation, one "<name>.ini" each in the
// program's folder. Any fault of a file ends the loading or saving silently; what was
// already applied stays.

// Applies the saved layout to the grid's columns; a column without a saved width keeps its
// built-in width (100 when the window gave none).
void Charger_Colonnes_Grille(Grille& grille);
void Enregistrer_Colonnes_Grille(const Grille& grille);
// Whether the user saved a layout of this grid on this workstation: a window that sizes its
// columns to the screen leaves such a layout as the user made it.
bool Disposition_Enregistree(const Grille& grille);

// The panel's width from its file (key "Width"), else the default; returns the width set.
// Inside a splitter the splitter's sizes are set, the panel keeping its width when the
// splitter grows.
int Charger_Largeur_Panneau(QWidget& panneau, int largeur_defaut);
void Enregistrer_Largeur_Panneau(const QWidget& panneau);
