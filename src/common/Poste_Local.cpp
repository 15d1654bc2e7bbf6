/*
 * Decides whether the configured server address is this machine and, from that and the shared
 * folder's copie.ini, whether a run starts the local database server and stops it again at exit.
 * Addresses are compared as 16-byte IPv6 values. IPv4 literals and interface addresses are both
 * mapped to ::ffff:a.b.c.d, so one memcmp covers both families. Names are never resolved: they are
 * only compared with the machine's host name.
 */
#include "Poste_Local.h"

#include "Acces_Serveur.h"
#include "Configuration.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {
// An address literal as the 16 bytes of IPv6 (IPv4 mapped as ::ffff:a.b.c.d); false for a name.
bool lire_adresse(const QString& texte, in6_addr& sortie) {
    // inet_pton reads a NUL-terminated C string, which the QByteArray's constData supplies.
    const QByteArray t = texte.toLatin1();
    in_addr v4{};
    if (::inet_pton(AF_INET, t.constData(), &v4) == 1) {
        std::memset(&sortie, 0, sizeof sortie);
        sortie.s6_addr[10] = sortie.s6_addr[11] = 0xff;
        std::memcpy(&sortie.s6_addr[12], &v4, 4);
        return true;
    }
    // A host name fails both parses and gives false, which sends the caller to the name
    // comparison.
    return ::inet_pton(AF_INET6, t.constData(), &sortie) == 1;
}

bool ipv4_mappee(const in6_addr& a) {
    static const unsigned char prefixe[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::memcmp(a.s6_addr, prefixe, 12) == 0;
}

bool bouclage(const in6_addr& a) {
    // In the mapped form the whole 127.x.y.z block counts as loopback; in native IPv6 only ::1
    // does.
    return ipv4_mappee(a) ? a.s6_addr[12] == 127 : IN6_IS_ADDR_LOOPBACK(&a);
}

bool adresse_d_une_interface(const in6_addr& cherchee) {
    ifaddrs* liste = nullptr;
    // If the interface list cannot be read, the address counts as another machine.
    if (::getifaddrs(&liste) != 0)
        return false;
    bool trouvee = false;
    // The loop stops at the first match, and the list is freed once after it, whatever the
    // outcome.
    for (ifaddrs* i = liste; i && !trouvee; i = i->ifa_next) {
        // Entries for interfaces without an address carry a null ifa_addr.
        if (!i->ifa_addr)
            continue;
        in6_addr a{};
        if (i->ifa_addr->sa_family == AF_INET) {
            a.s6_addr[10] = a.s6_addr[11] = 0xff;
            std::memcpy(&a.s6_addr[12], &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, 4);
        } else if (i->ifa_addr->sa_family == AF_INET6) {
            a = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr;
        } else {
            // Families other than IPv4 and IPv6, such as link-layer entries, cannot match.
            continue;
        }
        trouvee = std::memcmp(&a, &cherchee, sizeof a) == 0;
    }
    ::freeifaddrs(liste);
    return trouvee;
}

bool meme_nom(const QString& a, const QString& b) {
    // An empty name never matches, so an empty host name cannot equal an empty short name.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

bool Adresse_De_Ce_Poste(const QString& adresse) {
    const QString a = adresse.trimmed();
    if (a.isEmpty() || meme_nom(a, QStringLiteral("localhost")))
        return true;
    in6_addr ip{};
    if (lire_adresse(a, ip))
        return bouclage(ip) || adresse_d_une_interface(ip);
    // "CAISSE1" and "caisse1.magasin.lan" both name the machine called either way.
    const QString ici = QSysInfo::machineHostName();
    const auto court = [](const QString& nom) { return nom.section(QLatin1Char('.'), 0, 0); };
    // Example: a = "caisse1.magasin.lan" and ici = "CAISSE1". The full names differ, but the short
    // names match and ici has no dot, so the result is true. "caisse1.a" against "caisse1.b" is
    // false, because neither equals its own short form.
    return meme_nom(a, ici) || (meme_nom(court(a), court(ici)) && (a == court(a) || ici == court(ici)));
}

Role_Serveur_Local Role_Du_Serveur_Local(const Parametres_Demarrage& parametres) {
    Role_Serveur_Local r;
    const bool copie = Tient_La_Copie();
    // A live copy starts its own server even when the till points at another machine.
    r.demarrer = Adresse_De_Ce_Poste(parametres.adresse_serveur) || copie;
    // The server is stopped at exit only when this run starts it, it is not shared on the network,
    // and it is not a live copy.
    r.arreter_a_la_sortie = r.demarrer && !parametres.partage_reseau && !copie;
    return r;
}

bool Tient_La_Copie() {
    QFile f(QDir(Dossier_Partage()).filePath(QStringLiteral("copie.ini")));
    // A missing or unreadable file means there is no copy role.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& ligne : f.readAll().split('\n'))
        if (ligne.trimmed().toLower() == "role=copie")
            return true;
    return false;
}
