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

// The database both connections use, chosen at login.
struct Base_En_Usage {
    QString nom = QStringLiteral("Zelvamor");
    int choix = 0; // 0 retail ("Zelvamor"), 1 wholesale ("Zelvamor_Gros")
    QString hote = QStringLiteral("LOCALHOST");
    int port = 3306;
};

// The current cash period: the latest Exercice_Table row. Every movement and ledger row is
// stamped with its id. The counter keeps it up to date; other windows only read it.
struct Etat_Exercice {
    qint64 exercice_id = 0; // 0 when no period exists yet
    bool ouvert = true;     // closed only when the latest period has a closing date
};

// What to print after a sale; the main window's switches change it and Structure.ini keeps it.
struct Drapeaux_Impression {
    bool ticket = false;
    bool bon_livraison = false;
    bool facture = false;
};

// Everything of the run that every window needs to read: one object, updated in place by its
// single owner for each part (the login, the database choice, the counter's cash period, the
// main window's print switches), so that no window works on a copy that went stale.
struct Session {
    Utilisateur_Connecte utilisateur;
    Base_En_Usage base;
    Etat_Exercice exercice;
    Drapeaux_Impression impression;
};

Session& Session_Courante();
