#pragma once

class QProcess;

// A TCP port of the loopback that nothing listens on now (the system's choice).
int Port_Libre();

// Ends a process started by a test: SIGTERM, then SIGKILL when it has not ended within
// attente_ms.
void Arreter_Processus(QProcess& processus, int attente_ms);
