#pragma once

#include "Session.h"

// Reads the latest cash period into the session and returns it. Database errors are raised.
const Etat_Exercice& Charger_Etat_Exercice(Session& session = Session_Courante());
