#pragma once

class Interlocuteur;

// The seventeen rights of a user, the columns D1..D17 of User_Table.
namespace Droit {
inline constexpr int Voir_Articles = 1;
inline constexpr int Comptoir = 2;
inline constexpr int Retour = 3;
inline constexpr int Perte = 4;
inline constexpr int Arrivage = 5;
inline constexpr int Historique = 6;
inline constexpr int Historique_Arrivages = 7;
inline constexpr int Besoins = 8;
inline constexpr int Inventaire = 9;
inline constexpr int Caisse = 10;
inline constexpr int Parametres = 11;
inline constexpr int Clients = 12;
inline constexpr int Fournisseurs = 13;
inline constexpr int Voir_Prix_Achat = 14;
inline constexpr int Changer_PU_Comptoir = 15;
inline constexpr int Modifier_Articles = 16;
inline constexpr int Administration = 17;
} // namespace Droit

// Reads right D<n> of the logged user from the database (a change made in the users window
// counts at the next check). A refusal shows "Vous ne pouvez pas acceder à ce module!" when
// afficher_message is set. A right that cannot be read (no row, NULL, not a number) is never
// a grant: it is refused with a message saying so, whatever afficher_message says.
// Database errors are raised as Erreur_BDD.
bool Verifier_Acces(int n, bool afficher_message);
bool Verifier_Acces(int n, bool afficher_message, Interlocuteur& interlocuteur);
