#pragma once

#include "Donnees.h"

#include <QDateTime>
#include <QString>
#include <optional>

// Sends one statement on the statement connection. An empty text sends nothing; a
// trailing ";" is allowed. A database error is raised as Erreur_BDD, never caught here.
void Executer_SQL(const QString& sql);

// Runs a query on the reading connection and returns its rows.
Donnees_Ptr Interroger_SQL(const QString& sql);
// Runs a query on the statement connection: inside a transaction, the only one that sees
// what the transaction wrote.
Donnees_Ptr Interroger_Transaction(const QString& sql);

// Sends an INSERT on the statement connection and returns the id the server gave to
// that very row. Windows that create a row by inserting its stamp use this, so two rows
// created in the same millisecond on two workstations never share an id.
qint64 Inserer_Et_Lire_ID(const QString& insertion);

// Creates a row holding only its creation stamp and returns its key, read back from the
// insert itself. Only a refusal for a duplicate key (a counter pointing at an existing key,
// which the refused insert moves on) is tried once more. Any other error goes to the caller
// untouched: after a lost connection the server may have stored the row, and a second
// insert could store it twice.
qint64 Nouvel_ID(const QString& table);

// "DD/MM/YYYY hh:mm:ss:<ms>", the creation stamp kept in DateHeure.
QString Horodatage_DateHeure();
// The moment such a stamp holds, or a date and time without its milliseconds
// ("13/12/2026 13:08:50"); nothing for any other text. The milliseconds are written without
// leading zeros: ":5" is 5 ms.
std::optional<QDateTime> Lire_Horodatage(const QString& texte);
// The same stamp as its day and its time of day, for a caller that needs no zone: building a
// local QDateTime costs more than reading the text.
struct Horodatage {
    QDate jour;
    QTime heure;
};
std::optional<Horodatage> Decomposer_Horodatage(const QString& texte);
