#pragma once

#include <QString>

// 13-digit internal codes: a kind prefix, the id on five digits, "00000" and the EAN-13
// check digit. Codes starting with "2" are in the EAN-13 range for in-store numbering.

// The EAN-13 check digit of 12 digits; empty when the text is not 12 digits.
QString Calculer_Cle_EAN13(const QString& douze_chiffres);

QString Generer_Code_Article(const QString& id);     // prefix 20
QString Generer_Code_Vente(const QString& id);       // prefix 21
QString Generer_Code_Client(const QString& id);      // prefix 22
QString Generer_Code_Fournisseur(const QString& id); // prefix 23

bool Est_Code_13_Chiffres(const QString& texte);
// Any internal code, whatever its kind.
bool Est_Code_Interne(const QString& texte);
