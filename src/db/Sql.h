#pragma once

#include "Donnees.h"

#include <QString>

// Sends one statement on the statement connection. An empty text sends nothing; a
// trailing ";" is allowed. A database error is raised as Erreur_BDD, never caught here.
void Executer_SQL(const QString& sql);

// Runs a query on the reading connection and returns its rows.
Donnees_Ptr Interroger_SQL(const QString& sql);

// Sends an INSERT on the statement connection and returns the id the server gave to
// that very row. Windows that create a row by inserting its stamp use this, so two rows
// created in the same millisecond on two workstations never share an id.
qint64 Inserer_Et_Lire_ID(const QString& insertion);

// Creates a row holding only its creation stamp and returns its key. When the insert is
// refused (a counter pointing at an existing key), the counter is moved and the insert
// is tried once more.
qint64 Nouvel_ID(const QString& table, const QString& cle);

// Moves the table's auto-increment counter 2 past the server's value; returns the new value.
qint64 Corriger_Auto_Increment(const QString& table, const QString& base);

// "DD/MM/YYYY hh:mm:ss:<ms>", the creation stamp kept in DateHeure.
QString Horodatage_DateHeure();
