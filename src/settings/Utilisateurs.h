#pragma once

#include <QString>
#include <optional>
#include <vector>

class Interlocuteur;
struct Session;

// One right as the users window shows it: its column D<numero> and the caption of its box.
struct Libelle_Droit {
    int numero;
    QString libelle;
    bool visible; // D7 guards nothing: its box stays hidden
};
// The seventeen rights, D1 to D17.
const std::vector<Libelle_Droit>& Libelles_Droits();

// The type written for a new user. Nothing reads it; the first user of a new database has it.
inline constexpr int Type_Utilisateur_Par_Defaut = 1;

// The add/edit dialog presets both password fields to this text for an existing user: left
// as it is, the password is not changed.
inline const QString Mot_De_Passe_Inchange = QStringLiteral("xxxxxx");

// What the add/edit dialog holds.
struct Fiche_Utilisateur {
    QString nom;       // full name, upper case
    QString user_name; // login name, upper case
    QString mot_de_passe;
    QString confirmation;
};

// The first fault of a user's card, in the order the dialog reports them, or an empty text.
// id_modifie is the edited user (0 for a new one): another user not deleted may not already
// log in under the same name, since the login would only ever find one of them.
QString Controler_Fiche_Utilisateur(const Fiche_Utilisateur& fiche, qint64 id_modifie);

// A new active user, with the counter's right alone ("Comptoir"): every other right is given
// by someone who holds it. Returns the new User_ID.
qint64 Creer_Utilisateur(const Fiche_Utilisateur& fiche);

// Rights cannot be climbed. Before each change of the users window the logged user's rights are
// read again from the database (one withdrawn meanwhile counts at once, in a window already
// open), and the change is refused, with the message returned here (empty when it may go on):
//  - without both "Paramètres" and "Administration", no user is managed;
//  - nobody changes their own rights (droit: the right being changed, 0 for another change);
//  - nobody grants a right they do not hold;
//  - nobody changes a user (password, activation, deletion, rights) who holds a right they do
//    not: taking that user's password would be taking the right.
QString Refus_Gestion(qint64 cible, int droit = 0, bool accorde = false);
// Changes the password unless both fields still hold Mot_De_Passe_Inchange; the names are
// read-only in the dialog and the type is kept. False when nothing had to be written.
bool Modifier_Utilisateur(qint64 id, const Fiche_Utilisateur& fiche);

// The shop must keep a way back in: at least one active user, not deleted, who holds both
// "Paramètres" (D11, the road to this very window) and "Administration" (D17). The changes
// below refuse, with a message, to take the last such user out (delete, deactivate, or clear
// either right); the check and the change run in one transaction, so two workstations cannot
// both remove "the other" last manager.

// Asks the alert question, then deletes softly. True when the user was deleted.
bool Supprimer_Utilisateur(qint64 id, Interlocuteur& interlocuteur);
// Asks, then activates (actif_actuel false) or deactivates (true). True when written.
bool Basculer_Activation(qint64 id, const QString& nom, bool actif_actuel, Interlocuteur& interlocuteur);
// Writes D<n> = -1 (granted) or 0 (refused) at once. False when refused (message told).
bool Ecrire_Droit(qint64 id, int n, bool accorde, Interlocuteur& interlocuteur);

// The password dialog's "Valider": checks in order (empty user name, current password against
// the one typed at login, new password against its confirmation, user name taken by another
// user), then writes the user name and the new password of the logged user. On success the
// session keeps the new user name and password, so that a second change in the same run asks
// for the new one.
bool Changer_Mot_De_Passe(Session& session, const QString& user_name, const QString& actuel,
                          const QString& nouveau, const QString& confirmation, Interlocuteur& interlocuteur);
