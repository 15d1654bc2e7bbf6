#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Processes by executable name, compared without regard to letter case; a trailing ".exe"
// on either side is ignored, so names written for other systems still match. A process is
// known by the base name of its executable, of its argv[0] or of its kernel name; the
// calling process never matches, and a process that has ended but is not yet reaped
// (a zombie) no longer counts.
bool Processus_En_Cours(const QString& nom_executable);
// Asks every matching process to end (SIGTERM) and waits for it; never kills hard.
// True when at least one was found.
bool Terminer_Processus(const QString& nom_executable);

// The process ids behind the name, with the same matching rules.
QList<qint64> Processus_Nommes(const QString& nom_executable);
// The command line of a process (empty when it is gone or unreadable).
QStringList Arguments_Processus(qint64 pid);
// True while the process exists and has not ended.
bool Processus_Actif(qint64 pid);
// Sends SIGTERM and waits up to delai_ms for the process to end; never kills hard.
// True when it has ended.
bool Arreter_Processus(qint64 pid, int delai_ms);
