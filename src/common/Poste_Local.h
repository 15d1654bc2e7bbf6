#pragma once

#include <QString>

// Whether a server address (Server_Adress_ZV) names this very machine: empty, "localhost",
// the machine's own host name, a loopback address, or an address of one of its network
// interfaces. Names are not looked up (a start-up must not wait on a name server): any
// other name, like any other address, is another machine.
bool Adresse_De_Ce_Poste(const QString& adresse);

struct Parametres_Demarrage;

// What a run does with the database server of its own installation.
struct Role_Serveur_Local {
    // The till uses a server of this machine: it starts it. One pointed at another machine has
    // no use for a server of its own.
    bool demarrer = true;
    // It stops it at exit, unless the server is shared on the network, where other tills may
    // be in a sale, or belongs to another machine's till (a program of this machine may use it).
    bool arreter_a_la_sortie = true;
};
Role_Serveur_Local Role_Du_Serveur_Local(const Parametres_Demarrage& parametres);

// Whether this installation's server holds the shop's live copy (the launcher's
// mysql/partage/copie.ini says "Role=copie"): the till then uses the shop's server elsewhere,
// yet starts its own, which follows that server, and leaves it running at exit.
bool Tient_La_Copie();
