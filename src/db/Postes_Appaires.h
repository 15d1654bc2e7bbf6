#pragma once

#include "Connexion.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The tills paired with this server till. Each has an account of its own on the server
// (zv_poste_<8 hex digits>), allowed from the shop's private networks only, over TLS only, with
// the rows and procedures of the two shop databases. The accounts are made and dropped by the
// procedures the launcher installs in the database "zelvamor_postes", which also lists them;
// the maintenance account may call them, and do nothing else with accounts.

struct Poste_Appaire {
    QString compte;
    QString nom;     // the till's machine name, as it gave it
    QString adresse; // where it was paired from
    QDateTime date;
};

struct Compte_Poste {
    QString compte;
    QString mot_de_passe;
};

// A connection to this machine's server on its maintenance account (no database chosen).
// Raises Erreur_BDD with a French reason when this installation has none.
Connexion::Parametres Parametres_Entretien(int port);

// Makes the account of a new till, with a password generated here; only its hash reaches the
// server. Raises Erreur_BDD.
Compte_Poste Creer_Compte_Poste(Connexion& entretien, const QString& nom_poste, const QString& adresse);
QList<Poste_Appaire> Lister_Postes_Appaires(Connexion& entretien);
// Drops the till's account; its open connections end at once.
void Desappairer_Poste(Connexion& entretien, const QString& compte);

// The server's stored form of a password (mysql_native_password): "*" and the upper-case hex
// of SHA-1(SHA-1(password)).
QString Empreinte_Mot_De_Passe(const QString& mot_de_passe);
