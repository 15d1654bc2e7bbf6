#pragma once

#include <QtGlobal>

// The current cash period: the latest Exercice_Table row. Every movement and ledger row is
// stamped with its id. The counter keeps it up to date; other windows only read it.
struct Etat_Exercice {
    qint64 exercice_id = 0; // 0 when no period exists yet
    bool ouvert = true;     // closed only when the latest period has a closing date
};

Etat_Exercice& Exercice_Courant();

// Reads the latest period into Exercice_Courant() and returns it. Database errors are raised.
const Etat_Exercice& Charger_Etat_Exercice();
