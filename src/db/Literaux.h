#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

// Every value reaches SQL through one of these builders; each returns the exact text to
// paste into a statement and never fails (a value it cannot write safely becomes NULL).

// The date that stands for "no date" in the program's date fields.
inline QDate Date_Zero() {
    return QDate(1899, 12, 30);
}

// Doubles every apostrophe; the caller writes the enclosing apostrophes.
QString Echapper_Quotes(const QString& texte);

// Shortest text with at most 15 significant digits, always with a point, scientific
// notation ("1E20", "1.5E-6") only beyond 15 integer digits or below 0.00001. NaN, infinities
// and the few doubles whose 15-digit text the server cannot read back give "NULL".
QString Reel_Vers_SQL(double valeur);

// "DD/MM/YYYY" (or "DD/MM/YY", read as 20YY) -> "'YYYY-MM-DD'"; anything else (a day the
// calendar lacks, a year outside 1000-9999) and the zero date -> "NULL".
QString Date_Vers_SQL(const QString& texte_date);
QString Date_Valeur_Vers_SQL(const QDate& date);
// Date text as above plus a time "HH:MM[:SS]" (00:00 to 23:59:59) -> "'YYYY-MM-DD HH:MM:SS'",
// else "NULL".
QString Date_Heure_Vers_SQL(const QString& texte_date, const QString& texte_heure);

// A picture's bytes as a 0x literal; a bitmap is stored as JPEG. A null or empty picture
// gives "null".
QString Image_Vers_SQL(const QByteArray& image);

// True when the text holds digits where "DD/MM/YYYY" has them (the range is not checked).
bool Date_Texte_Valide(const QString& texte_date);
// True for a real date, false for an invalid value or the zero date.
bool Date_Renseignee(const QDateTime& valeur);
bool Date_Renseignee(const QDate& valeur);
