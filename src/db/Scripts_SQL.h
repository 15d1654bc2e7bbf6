#pragma once

#include <QString>
#include <QStringList>

// The SQL texts shipped with the program: the schema of a new shop database, its first
// rows and the stock procedures. The same files are installed beside the local server,
// which creates the shop databases from them.

// The procedures, in the order they are reinstalled.
QStringList Noms_Procedures();
// The whole CREATE PROCEDURE text, sent as one statement.
QString Texte_Procedure(const QString& nom);
// The statements of schema.sql, index.sql or donnees_initiales.sql, one per entry.
QStringList Instructions_Script(const QString& fichier);
