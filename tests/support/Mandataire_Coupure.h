#pragma once

#include <atomic>
#include <netinet/in.h>
#include <memory>
#include <thread>

// A TCP relay on loopback between the program and the test server, which can lose the
// server's answer to a COMMIT the way a dropped network does: the server has committed, the
// program only sees its connection die. Point a connection at port() instead of the server.
class Mandataire_Coupure {
public:
    explicit Mandataire_Coupure(int port_serveur);
    // Listening on another address of this machine (10.77.0.10 in a machine of
    // Machines_Reseau: made inside it with Machines_Reseau::dans), the server reached at that
    // address too.
    Mandataire_Coupure(int port_serveur, const char* adresse_ecoute);
    ~Mandataire_Coupure();
    Mandataire_Coupure(const Mandataire_Coupure&) = delete;
    Mandataire_Coupure& operator=(const Mandataire_Coupure&) = delete;

    int port() const { return port_; }
    // The next COMMIT goes through to the server; its answer never comes back and every
    // connection through the relay is closed.
    void perdre_reponse_au_prochain_commit() { armer_ = true; }
    // The next COMMIT never reaches the server, and every connection through the relay is
    // closed (a link that died just before it): the server rolls the transaction back once it
    // finds the connection gone; the program only sees its connection die, as after a commit.
    void couper_avant_le_prochain_commit() { couper_avant_ = true; }
    // The next COMMIT never reaches the server: the relay answers it with the server's error
    // for a failed commit (1180), and the transaction stays open on the server.
    void refuser_prochain_commit() { refuser_ = true; }
    // The next query that sets sql_mode never reaches the server; the relay answers "OK", as a
    // proxy or a server that dropped it would.
    void ignorer_prochain_mode_sql() { ignorer_mode_ = true; }
    // The next COMMIT is held by the relay and never reaches the server, the connection left
    // open; commit_retenu() says when it came. A till killed then leaves its save rolled back.
    void retenir_prochain_commit() {
        retenu_ = false;
        retenir_commit_ = true;
    }
    // The next COMMIT goes through to the server, its answer held by the relay, the connection
    // left open; commit_retenu() says when it went. A till killed then leaves its save stored.
    void retenir_reponse_au_prochain_commit() {
        retenu_ = false;
        retenir_reponse_ = true;
    }
    bool commit_retenu() const { return retenu_; }
    // How many answers were lost so far.
    int coupures() const { return coupures_; }

private:
    void boucle();

    int port_serveur_;
    in_addr adresse_serveur_{};
    int ecoute_ = -1;
    int port_ = 0;
    int reveil_[2] = {-1, -1};
    std::atomic<bool> armer_{false};
    std::atomic<bool> refuser_{false};
    std::atomic<bool> couper_avant_{false};
    std::atomic<bool> ignorer_mode_{false};
    std::atomic<bool> retenir_commit_{false};
    std::atomic<bool> retenir_reponse_{false};
    std::atomic<bool> retenu_{false};
    std::atomic<int> coupures_{0};
    std::thread fil_;
};
