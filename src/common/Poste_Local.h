#pragma once

#include <QString>

// Whether a server address (Server_Adress_ZV) names this very machine: empty, "localhost",
// the machine's own host name, a loopback address, or an address of one of its network
// interfaces. Names are not looked up (a start-up must not wait on a name server): any
// other name, like any other address, is another machine.
bool Adresse_De_Ce_Poste(const QString& adresse);
