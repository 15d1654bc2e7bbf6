#include "Mandataire_Coupure.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {
int connecter_serveur(int port, in_addr adresse) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr = adresse;
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// A paired till speaks TLS: its COMMIT cannot be read, only measured. The COMMIT packet is
// 11 bytes in clear (4 of header, COM_QUERY, "COMMIT"), the only client packet of that size
// while a sale is saved; a TLS 1.3 record adds its content type and a 16-byte tag (28), a
// TLS 1.2 GCM record an 8-byte nonce and the tag (35).
bool est_commit_chiffre(const unsigned char* p, ssize_t n) {
    if (n < 5 || p[0] != 0x17 || p[1] != 3)
        return false;
    const ssize_t longueur = ssize_t(p[3]) << 8 | ssize_t(p[4]);
    return n == 5 + longueur && (longueur == 11 + 1 + 16 || longueur == 8 + 11 + 16);
}

// A client packet that is the query COMMIT (3-byte length, sequence, COM_QUERY = 3, text).
bool est_commit(const char* p, ssize_t n) {
    if (est_commit_chiffre(reinterpret_cast<const unsigned char*>(p), n))
        return true;
    if (n < 5 || static_cast<unsigned char>(p[4]) != 3)
        return false;
    const size_t longueur = size_t(static_cast<unsigned char>(p[0])) |
                            size_t(static_cast<unsigned char>(p[1])) << 8 |
                            size_t(static_cast<unsigned char>(p[2])) << 16;
    if (longueur < 1 || ssize_t(4 + longueur) > n)
        return false;
    return strncasecmp(p + 5, "COMMIT", longueur - 1) == 0 && longueur - 1 == 6;
}

// A client packet that is a query beginning with debut (letter case ignored).
bool est_requete(const char* p, ssize_t n, const char* debut) {
    if (n < 5 || static_cast<unsigned char>(p[4]) != 3)
        return false;
    const size_t l = strlen(debut);
    return size_t(n) >= 5 + l && strncasecmp(p + 5, debut, l) == 0;
}

// The server's answer to the client packet p: an OK, or an error with its code and text.
std::string reponse(const char* p, bool erreur) {
    std::string corps;
    if (erreur) {
        const char texte[] = "#HY000Got error 1 \"Operation not permitted\" during COMMIT";
        corps = std::string("\xff") + char(1180 & 0xff) + char(1180 >> 8) + texte;
    } else {
        corps = std::string("\x00\x00\x00\x02\x00\x00\x00", 7); // no rows, autocommit, no warning
    }
    std::string paquet;
    paquet += char(corps.size() & 0xff);
    paquet += char((corps.size() >> 8) & 0xff);
    paquet += char(0);
    paquet += char(p[3] + 1);
    return paquet + corps;
}

struct Paire {
    int client;
    int serveur;
    bool attend_reponse_commit = false;
    bool reponse_retenue = false; // its server side no longer read
};
} // namespace

Mandataire_Coupure::Mandataire_Coupure(int port_serveur) : Mandataire_Coupure(port_serveur, "127.0.0.1") {}

Mandataire_Coupure::Mandataire_Coupure(int port_serveur, const char* adresse_ecoute)
    : port_serveur_(port_serveur) {
    ecoute_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int oui = 1;
    ::setsockopt(ecoute_, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = 0;
    if (::inet_pton(AF_INET, adresse_ecoute, &a.sin_addr) != 1)
        throw std::runtime_error("relais : adresse d'écoute invalide");
    if (::bind(ecoute_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(ecoute_, 8) != 0)
        throw std::runtime_error("relais : écoute impossible");
    socklen_t l = sizeof a;
    ::getsockname(ecoute_, reinterpret_cast<sockaddr*>(&a), &l);
    port_ = ntohs(a.sin_port);
    // The server is reached at the address the relay listens on: it sees the tills' traffic
    // coming from that address, as it sees a till's, and a till's account paired for the shop's
    // networks is refused from the loopback.
    adresse_serveur_ = a.sin_addr;
    if (::pipe(reveil_) != 0)
        throw std::runtime_error("relais : pipe");
    fil_ = std::thread([this] { boucle(); });
}

Mandataire_Coupure::~Mandataire_Coupure() {
    const char c = 0;
    [[maybe_unused]] const ssize_t n = ::write(reveil_[1], &c, 1);
    fil_.join();
    ::close(ecoute_);
    ::close(reveil_[0]);
    ::close(reveil_[1]);
}

void Mandataire_Coupure::boucle() {
    std::vector<Paire> paires;
    auto fermer_tout = [&paires] {
        for (const Paire& p : paires) {
            ::shutdown(p.client, SHUT_RDWR);
            ::close(p.client);
            ::close(p.serveur);
        }
        paires.clear();
    };
    char tampon[65536];
    for (;;) {
        std::vector<pollfd> f{{reveil_[0], POLLIN, 0}, {ecoute_, POLLIN, 0}};
        for (const Paire& p : paires) {
            f.push_back({p.client, POLLIN, 0});
            f.push_back({p.reponse_retenue ? -1 : p.serveur, POLLIN, 0});
        }
        if (::poll(f.data(), f.size(), -1) < 0)
            continue;
        if (f[0].revents) {
            fermer_tout();
            return;
        }
        // A pair accepted now has no entry in f yet: it waits for the next turn (reading its
        // sockets on another pair's results would block on a socket with nothing to read).
        const size_t suivies = paires.size();
        if (f[1].revents & POLLIN) {
            const int c = ::accept(ecoute_, nullptr, nullptr);
            const int s = c >= 0 ? connecter_serveur(port_serveur_, adresse_serveur_) : -1;
            if (s >= 0)
                paires.push_back({c, s});
            else if (c >= 0)
                ::close(c);
        }
        bool couper = false;
        for (size_t i = 0; i < suivies && !couper; ++i) {
            Paire& p = paires[i];
            const pollfd& fc = f[2 + 2 * i];
            const pollfd& fs = f[3 + 2 * i];
            if (fc.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::read(p.client, tampon, sizeof tampon);
                if (n <= 0) {
                    ::close(p.client);
                    ::close(p.serveur);
                    paires.erase(paires.begin() + long(i));
                    break;
                }
                if (couper_avant_ && est_commit(tampon, n)) {
                    couper_avant_ = false;
                    ++coupures_;
                    couper = true;
                    break;
                }
                const bool refuser = refuser_ && est_commit(tampon, n);
                if (refuser || (ignorer_mode_ && est_requete(tampon, n, "SET SESSION sql_mode"))) {
                    (refuser ? refuser_ : ignorer_mode_) = false;
                    const std::string r = reponse(tampon, refuser);
                    [[maybe_unused]] const ssize_t e = ::write(p.client, r.data(), r.size());
                    continue;
                }
                if (retenir_commit_ && est_commit(tampon, n)) {
                    retenir_commit_ = false;
                    retenu_ = true;
                    continue;
                }
                if (retenir_reponse_ && est_commit(tampon, n)) {
                    retenir_reponse_ = false;
                    p.reponse_retenue = true;
                    [[maybe_unused]] const ssize_t e = ::write(p.serveur, tampon, size_t(n));
                    retenu_ = true;
                    continue;
                }
                if (armer_ && est_commit(tampon, n)) {
                    armer_ = false;
                    p.attend_reponse_commit = true;
                }
                [[maybe_unused]] const ssize_t e = ::write(p.serveur, tampon, size_t(n));
            }
            if (fs.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::read(p.serveur, tampon, sizeof tampon);
                if (n <= 0 || p.attend_reponse_commit) {
                    // The server has answered the COMMIT (it committed): the answer is lost.
                    if (p.attend_reponse_commit)
                        ++coupures_;
                    couper = true;
                    break;
                }
                [[maybe_unused]] const ssize_t e = ::write(p.client, tampon, size_t(n));
            }
        }
        if (couper)
            fermer_tout();
    }
}
