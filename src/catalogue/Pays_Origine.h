#pragma once

#include <QString>

// The country a 13-digit barcode was issued in, from its first three digits (the GS1
// prefix): "Pays inconnu!" for a code that is not 13 characters long or whose prefix is in
// no country's range (the internal codes, which start with 2, among them); empty text when
// one of its first three characters is not a digit.
QString Determiner_Pays_Origine(const QString& code);
