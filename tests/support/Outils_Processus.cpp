/*
 * Gives tests a free loopback TCP port and ends a started process, first with SIGTERM and then
 * with SIGKILL.
 */
#include "Outils_Processus.h"

#include <QProcess>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

int Port_Libre() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t l = sizeof a;
    int port = 0;
    // Port 0 lets the system choose; the socket is closed before returning, so the port is only
    // free at that moment, and 0 means binding failed.
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &l) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

void Arreter_Processus(QProcess& processus, int attente_ms) {
    if (processus.state() == QProcess::NotRunning)
        return;
    processus.terminate();
    if (!processus.waitForFinished(attente_ms)) {
        processus.kill();
        // Even after SIGKILL, the wait is bounded at ten seconds.
        processus.waitForFinished(10000);
    }
}
