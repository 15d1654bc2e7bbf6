#pragma once

#include <QString>

// Processes by executable name, compared without regard to letter case; a trailing ".exe"
// on either side is ignored, so names written for other systems still match.
bool Processus_En_Cours(const QString& nom_executable);
// Asks every matching process to end (SIGTERM) and waits for it; never kills hard.
// True when at least one was found.
bool Terminer_Processus(const QString& nom_executable);
