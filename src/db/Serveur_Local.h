#pragma once

#include <QString>

// The local database server of this installation: mysql/bin/mysqld, found relative to the
// working folder (or else the program's folder), started hidden at start-up and stopped at
// exit unless a sibling program or development mode still needs it.

// Starts the launcher and waits until 127.0.0.1:port accepts connections: a few seconds,
// longer when the data folder is being created. True when the server answers.
bool Demarrer_Serveur_Local(int port);
// Development mode keeps the server running at exit.
void Definir_Mode_Developpement(bool actif);
// Stops the local server gracefully, unless "Dorvela" or "Dorvela_Gros" runs, or another
// Zelvamor, or development mode is on.
void Arreter_Serveur_Local();
