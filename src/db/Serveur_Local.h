#pragma once

#include <QString>

// The local database server of this installation: mysql/bin/mysqld, found relative to the
// working folder (or else the program's folder), started hidden at start-up and stopped at
// exit unless a sibling program or development mode still needs it.

// Runs the launcher and waits until a server on 127.0.0.1:port greets clients, for as long
// as the launcher works on it. True when the server answers; false, quietly, when no
// launcher is installed. An installed program whose server runs as the system's service
// (zelvamor-base.service) only waits for it to answer, and never stops it.
bool Demarrer_Serveur_Local(int port);
// Why the last start failed, in French, for the user ("" after a success or without a
// launcher): the launcher's own reason when it gave one.
QString Echec_Serveur_Local();
// Tells the user why the last start failed (the error box), when the reason is known.
void Signaler_Echec_Serveur_Local();
// Development mode keeps the server running at exit.
void Definir_Mode_Developpement(bool actif);
// Stops the local server gracefully (SIGTERM, then waits for it to end, no longer than
// ZELVAMOR_ATTENTE seconds, 120 by default), unless "Dorvela" or
// "Dorvela_Gros" runs, or another Zelvamor of this installation, or development mode is on. Only the server
// of this installation's data folder is stopped, never another server of the machine.
// Installed, the cashiers of the shop's group share that server: each run holds the
// installation's lock of programs (mysql/run/programmes.verrou) from its start, so the run that
// quits last stops it, whichever account started it (the launcher's --arreter then asks it
// through its socket).
void Arreter_Serveur_Local();

// Gives the shop's live copy to the paired till at adresse ("aucune": no copy any more) through
// the launcher (mysqld --copie), which restarts the server the first time, its log turned on:
// the program's connections find it again by themselves. True when done; what the launcher
// said in message (its reason, in French, when it failed).
bool Confier_Copie(const QString& adresse, int port, QString* message);
