#pragma once

#include "Connexion.h"

// The two connections of a run: the reading connection fills result sets and answers
// look-ups; the statement connection carries every statement sent by Executer_SQL.
// Both go to the same server, account and database.
namespace Base_Donnees {
Connexion& Lecture();
Connexion& Instructions();

QString Nom_Base_Selon_Choix(int choix); // 0 "Zelvamor" (retail), 1 "Zelvamor_Gros" (wholesale)

// Points both connections at the database chosen at login. Each time the reading
// connection connects, the host and the choice are written to Structure.ini.
void Choisir(const QString& hote, int port, int choix);
// Same, for a database of any name (tests build their own); the choice written to
// Structure.ini is guessed from the name unless given.
void Definir(const QString& hote, int port, const QString& nom_base);
void Definir(const QString& hote, int port, const QString& nom_base, int choix);

QString Nom_Base();
QString Hote();
int Port();
} // namespace Base_Donnees
