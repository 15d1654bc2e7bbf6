#pragma once

#include <QChar>
#include <QString>

// Display of numbers with the program's patterns: "# ### ##0.00 DA", "# ### ### ##0.00",
// "# ### ##0.0 DA", "# ### #00", "N° # ### ### ##0"... Text before the first placeholder is
// a prefix and text after the last one a suffix; the integer part gets a blank every three
// digits and at least as many digits as it has "0"; the decimals are those of the pattern,
// rounded. The decimal mark is the system's unless the caller gives one.
QString Formater_Nombre(double valeur, const QString& motif);
QString Formater_Nombre(double valeur, const QString& motif, QChar separateur_decimal);

// The system's decimal mark (',' on a French desktop).
QChar Separateur_Decimal_Systeme();

// The plain text of a real, as a quantity or a price is printed without a pattern: no
// grouping, no trailing zeros ("2", "1,5", "120,75"), the system's decimal mark.
QString Texte_Reel_Simple(double valeur);
QString Texte_Reel_Simple(double valeur, QChar separateur_decimal);

// The program's display formats for dates and times.
inline const QString Format_Date = QStringLiteral("dd/MM/yyyy");
inline const QString Format_Heure = QStringLiteral("hh:mm:ss");
