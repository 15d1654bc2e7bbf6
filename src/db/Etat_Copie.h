#pragma once

#include "Connexion.h"

#include <QString>
#include <optional>

// The shop's live copy (a second till's server following this one), as the server sees it and
// every till shows it. The server's launcher keeps the procedure that tells it
// (zelvamor_serveur.etat_copie, open to every account, giving out nothing else): a server with
// no copy, or an older one without the procedure, has none to show.
struct Etat_Copie {
    enum class Niveau {
        Aucune,
        A_Jour,      // each commit waits for the copy's acknowledgement
        En_Retard,   // the copy is connected but catching up: commits no longer wait for it
        Injoignable, // the copy is not connected: a server lost now loses what it has not got
    };
    Niveau niveau = Niveau::Aucune;
    QString adresse; // the copy's till

    // "Copie à jour", "Copie en retard (ADRESSE)", "Copie injoignable (ADRESSE)"; empty for none.
    QString texte() const;
    bool alerte() const { return niveau == Niveau::En_Retard || niveau == Niveau::Injoignable; }
};

// What the server says now; nothing when it did not say (no answer, or an older server without
// the procedure). Never raises: the till reports a lost server itself.
std::optional<Etat_Copie> Lire_Etat_Copie(Connexion& connexion);
// From the procedure's row: the copy's address, the server's semi-synchronous status ("ON" or
// "OFF") and the number of copies connected.
Etat_Copie Etat_Copie_Selon(const QString& adresse, const QString& synchrone, int reliees);
