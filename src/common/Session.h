#pragma once

#include <QString>

// Who is logged in, kept for the whole run once the login succeeded.
struct Utilisateur_Connecte {
    qint64 id = 0;
    QString nom_utilisateur;    // UserName
    QString nom_complet;        // Nom: shown in the main window, printed on tickets and documents
    QString mot_de_passe;       // as typed; only used to confirm it before changing it
    QString raison_sociale;     // the shop's name, read at login
    bool premiere_fois = false; // first run on this workstation: the counter opens a cash period by itself
};

Utilisateur_Connecte& Utilisateur_Courant();

// What to print after a sale; the main window's switches change it and Structure.ini keeps it.
struct Drapeaux_Impression {
    bool ticket = false;
    bool bon_livraison = false;
    bool facture = false;
};

Drapeaux_Impression& Impression_Courante();
