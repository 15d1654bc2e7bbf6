#pragma once

#include "Connexion.h"

#include <functional>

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
// Called once a connection finds that a backup was restored on the server since this run
// first connected (choosing a database starts over); that connection and every later one are
// refused with Code_Restauration until the program starts again.
void Sur_Restauration(std::function<void()> rappel);
inline constexpr unsigned Code_Restauration = 9002;
// Same, for a database of any name (tests build their own); the choice written to
// Structure.ini is guessed from the name unless given.
void Definir(const QString& hote, int port, const QString& nom_base);
void Definir(const QString& hote, int port, const QString& nom_base, int choix);

QString Nom_Base();
QString Hote();
int Port();

// The account for a server address (Acces_Serveur.h): the program's fixed account for a server
// on this machine, reached over the loopback; this till's paired account over TLS for another
// machine's, or a connection that refuses at once when the till was never paired.
Connexion::Parametres Parametres_Serveur(const QString& hote, int port);
// The database of this run is on this machine (the server till).
bool Serveur_Sur_Ce_Poste();
// Runs faire with both connections on this server till's maintenance account (the database's
// structure), then gives them their account back; where there is none (another machine's
// server, or no launcher made one), with the program's own account.
void Avec_Compte_Entretien(const std::function<void()>& faire);
} // namespace Base_Donnees
