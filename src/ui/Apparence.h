#pragma once

#include <QString>

class QApplication;
class QPixmap;

// The look of every window: Fusion style, the program's palette, fonts and style sheet.
void Appliquer_Apparence(QApplication& application);
QString Feuille_De_Style();

// The program's own message icons, drawn so that they match the palette.
QPixmap Icone_Information(int taille);
QPixmap Icone_Alerte(int taille);
QPixmap Icone_Erreur(int taille);
