#pragma once

#include <QString>
#include <optional>

// Who this workstation is to the shop's database server.
//
// - On the server till (the server is on this machine), the program uses the fixed account
//   kadorune/quilobar that every installation and older stored settings know; the server
//   accepts it from this machine only (loopback), with the rows and procedures of the two shop
//   databases and nothing else. Changing their structure (upgrades) and backups take the
//   maintenance account, whose password the launcher generated on this machine and keeps in
//   <server folder>/mysql/partage/entretien.ini, readable by the installation's owner (by the
//   shop's group when installed by the package).
// - Any other till uses the account the server till gave it when it was paired (Appairage.ini
//   beside the settings, readable by the shop's group only), always over TLS, and only with a
//   server whose certificate has the fingerprint it was given then.

struct Compte_Serveur {
    QString utilisateur;
    QString mot_de_passe;
};

// <server folder>/mysql/partage: the launcher's maintenance password, the server's TLS key
// and certificate.
QString Dossier_Partage();
QString Fichier_Certificat_Serveur();
QString Fichier_Cle_Serveur();

// The maintenance account of this installation's server, or nothing when the launcher has
// not made one (an older launcher, a test server, another machine's till).
std::optional<Compte_Serveur> Compte_Entretien();

// What pairing gave this till.
struct Appairage {
    QString serveur; // the server till's address
    int port = 3306; // its database port
    QString compte;
    QString mot_de_passe;
    // SHA-1 of the server certificate (hex, 40 digits): the one digest the client library
    // compares a server's certificate with. A pinned certificate is only as weak as a second
    // preimage, which SHA-1 still resists.
    QString empreinte;
    QString date; // when it was paired, "yyyy-MM-dd hh:mm:ss"
};
std::optional<Appairage> Lire_Appairage();
// Written readable by the shop's group only (owner only outside the package), whole or not at
// all; false with the reason in erreur.
bool Ecrire_Appairage(const Appairage& a, QString* erreur = nullptr);
void Effacer_Appairage();
