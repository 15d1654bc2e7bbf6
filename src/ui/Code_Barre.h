#pragma once

#include <QString>

class QPainter;

// Width of one module, in whole device pixels, for a bar width in thousandths of an inch:
// every bar of a symbol then prints with the same width, which a scanner needs far more
// than the exact nominal size. Never less than one pixel.
int Largeur_Module(int milliemes_pouce, int resolution);

// Draws the 13 digits of code, unchanged, as an EAN-13 symbol: its left edge at x, its bars
// from haut down to bas, every bar (guards too) the same height, no digits under it.
// Returns its width. Raises Erreur_Impression when the code is not a valid EAN-13 (13 digits
// with their check digit).
int Dessiner_EAN13(QPainter& peintre, const QString& code, int x, int haut, int bas, int module);
