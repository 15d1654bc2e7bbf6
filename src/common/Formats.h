#pragma once

#include <QChar>
#include <QString>
#include <Qt>

// Display of numbers with the program's patterns: "# ### ##0.00 DA", "# ### ### ##0.00",
// "# ### ##0.0 DA", "# ### #00", "N° # ### ### ##0"... Text before the first placeholder is
// a prefix and text after the last one a suffix; the integer part gets a blank every three
// digits and at least as many digits as it has "0"; the decimals are those of the pattern,
// rounded. The decimal mark is the program's (the French comma) unless the caller gives one.
QString Formater_Nombre(double valeur, const QString& motif);
QString Formater_Nombre(double valeur, const QString& motif, QChar separateur_decimal);

// The program's decimal mark: the French comma, whatever the session's locale. A shop's
// machine may run under any locale (LANG=C among them): reading the mark from the system
// made the grids, the dialogs and the tickets disagree on one screen.
QChar Separateur_Decimal();
// The former name, for callers written when the mark came from the system; same value.
inline QChar Separateur_Decimal_Systeme() {
    return Separateur_Decimal();
}

// The plain text of a real, as a quantity or a price is printed without a pattern: no
// grouping, no trailing zeros ("2", "1,5", "120,75"), the program's decimal mark.
QString Texte_Reel_Simple(double valeur);
QString Texte_Reel_Simple(double valeur, QChar separateur_decimal);

// A document line's quantity: two digits at least, and a weight's decimals ("03", "00,35",
// "02,5"). The quantity dialog keeps two decimals; the whole-number pattern "# ### #00"
// showed 0,35 as "00" and 2,5 as "03".
inline const QString Format_Quantite_Ligne = QStringLiteral("# ### #00.##");

// The program's display formats for dates and times: digits only, so that QDate::toString
// gives the same text under every locale (no month or day names).
inline const QString Format_Date = QStringLiteral("dd/MM/yyyy");
inline const QString Format_Heure = QStringLiteral("hh:mm:ss");
// The shop's weeks begin on Saturday: its calendars show them so, and "semaine en cours"
// counts from it.
inline constexpr Qt::DayOfWeek Premier_Jour_Semaine = Qt::Saturday;
