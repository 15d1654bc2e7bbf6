#pragma once

#include "Donnees.h"
#include "Jeu_Resultats.h"

#include <QString>

// The country a 13-digit barcode was issued in, from its first three digits (the GS1
// prefix): "Pays inconnu!" for a code that is not 13 characters long or whose prefix is in
// no country's range (the internal codes, which start with 2, among them); empty text when
// one of its first three characters is not a digit.
QString Determiner_Pays_Origine(QStringView code);

// The countries of a whole column of barcodes at once (`code` a text field of `d`), appended
// to `pays` as Donnees::ajouter_valeur appends each row's Determiner_Pays_Origine: each of the
// few names is converted once rather than once per row.
void Remplir_Pays_Origine(const Donnees& d, int code, Donnees::Colonne& pays);

// The calculated field "Pays_Origine" of a list of articles, from its "Code_Externe".
void Ajouter_Champ_Pays_Origine(Jeu_Resultats& liste);
