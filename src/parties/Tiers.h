#pragma once

#include "Session.h"

#include <QDate>
#include <QString>

// Clients and suppliers are built alike: one table each, the same columns, the same ledger
// (told apart by Type_Person_ID). Everything here works for both, by kind.
enum class Genre_Tiers { Client, Fournisseur };

// The walk-in party: id 0, never a row of its table.
inline const QString Nom_Passager = QStringLiteral("PASSAGER");

struct Definition_Tiers {
    Genre_Tiers genre;
    int type_personne;    // Personne::Client or Personne::Fournisseur in Credit_Table
    QString table;        // "Client_Table"
    QString cle;          // "Client_ID"
    QString colonne_code; // "Code_Client"
    QString (*generer_code)(const QString& id);
};
const Definition_Tiers& Definition_De(Genre_Tiers genre);

// What the entry dialog edits. Prenom is never written.
struct Fiche_Tiers {
    QString nom;
    QString adresse;
    QString ville;
    QString wilaya;
    QString telephone;
    QString fax;
    QString email;
    bool operator==(const Fiche_Tiers&) const = default;
};

// The widths of the columns, so that the entry dialog never lets through a text the server
// would refuse.
struct Largeurs_Fiche {
    int nom = 100, adresse = 200, ville = 50, wilaya = 50, telephone = 50, fax = 50, email = 100;
};
inline constexpr Largeurs_Fiche Largeurs_Tiers{};

// What a picker returns: the party chosen and its balance (SUM(Type_ID * Montant) of its
// ledger rows, 0 without any). A client's balance is what the client owes the shop; a
// supplier's, what the shop owes the supplier.
struct Choix_Tiers {
    qint64 id = 0;
    QString nom;
    double solde = 0;
    bool operator==(const Choix_Tiers&) const = default;
};
using Choix_Client = Choix_Tiers;
using Choix_Fournisseur = Choix_Tiers;
inline Choix_Tiers Choix_Passager() {
    return Choix_Tiers{0, Nom_Passager, 0};
}

// The balance of each row, by one correlated aggregate over the ledger's (Type_Person_ID,
// Client_ID) index, as a column named `alias` (0 when the party has no row).
QString Expression_Solde(Genre_Tiers genre, const QString& alias);

// The window's list: every party not deleted, with its balance as "Credit", by name.
QString Requete_Liste_Tiers(Genre_Tiers genre);
// The pickers' list: the same rows, with the balance as "Montant_Credit".
QString Requete_Choix_Tiers(Genre_Tiers genre);

// A new party in one transaction: the row allocated (its id read back from the insert
// itself, never through a stamp two workstations could share), its internal code, then its
// fields. Returns its id. Database errors are raised, with nothing stored.
qint64 Creer_Tiers(Genre_Tiers genre, const Fiche_Tiers& fiche);
// Writes the fields of fiche that differ from avant, what the dialog showed when it opened.
void Modifier_Tiers(Genre_Tiers genre, qint64 id, const Fiche_Tiers& avant, const Fiche_Tiers& fiche);
// Marks it deleted; its ledger rows and documents stay.
void Supprimer_Tiers(Genre_Tiers genre, qint64 id);

// A "Crédit" (type_id 1) or "Versement" (type_id -1) entered from the client or supplier
// window, in the current cash period (refused while it is closed); returns the ledger row's id.
qint64 Enregistrer_Mouvement_Tiers(Genre_Tiers genre, qint64 id, int type_id, double montant,
                                   const QDate& date, const Session& session = Session_Courante());
