#pragma once

#include "Enregistrement_Unique.h"
#include "Session.h"

#include <QDate>
#include <QString>
#include <optional>

// Credit_Table codes.
namespace Personne {
inline constexpr int Proprietaire = 0;
inline constexpr int Client = 1;
inline constexpr int Fournisseur = 2;
} // namespace Personne

// One movement of the credit ledger.
struct Ligne_Credit {
    // Empty: the current period, read inside the row's transaction (Exercice_Ouvert_En_Cours),
    // the row refused while the latest period is closed.
    std::optional<qint64> exercice_id;
    qint64 user_id = 0;
    int type_personne = Personne::Client;
    qint64 personne_id = 0; // Client_ID or Fournisseur_ID; 0 for the owner
    int type_id = 1;        // 1 or -1
    double montant = 0;
    QDate date;
    std::optional<QString> motif; // written only for the owner's movements
};

// Allocates the row with Nouvel_ID, then fills it with one UPDATE, both in one transaction
// (joined when the caller has one open): a refused UPDATE leaves no empty row behind. A
// client's or supplier's row is written under the lock of that party's row
// (Verrouiller_Tiers_Credit). Returns the row's Credit_ID. Database errors are raised.
qint64 Ecrire_Ligne_Credit(const Ligne_Credit& ligne);

// The ledger row of a client (or supplier) whose payment differs from what was due:
// difference > 0 the person leaves owing it (Type_ID 1), < 0 the excess pays off earlier debt
// (Type_ID -1); the amount is always positive. No row, and 0 returned, for a difference of 0.
// Stamped with the session's user and the period given: the one the document's save read, else
// the current one read in the caller's transaction (refused while it is closed).
qint64 Enregistrer_Ecart_Credit(int type_personne, qint64 personne_id, const QDate& date, double difference,
                                const Session& session = Session_Courante(),
                                std::optional<qint64> exercice_id = std::nullopt);

// Deletes a ledger row (a sale reopened for change); nothing for id 0.
void Annuler_Credit(qint64 credit_id);

// A person's balance, SUM(Type_ID * Montant) over the indexed ledger, 0 when no row.
double Solde_Credit(int type_personne, qint64 personne_id);
// Inside the caller's transaction: locks the client's or supplier's own row until it ends, so
// that every ledger write for that party (each takes this lock) waits for this one, then
// reads the balance on the statement connection. What is decided from it (how much of an
// excess pays off the debt) is written before another till can change it.
void Verrouiller_Tiers_Credit(int type_personne, qint64 personne_id);
double Solde_Credit_Verrouille(int type_personne, qint64 personne_id);

enum class Mouvement_Caisse { Versement, Retrait };

// The owner's deposit (Type_ID -1) or withdrawal (Type_ID 1), stamped with the current cash
// period (refused while it is closed) and the session's user; returns the row's id.
qint64 Enregistrer_Mouvement_Proprietaire(Mouvement_Caisse sens, double montant, const QDate& date,
                                          const QString& motif, const Session& session = Session_Courante());
// The same under the dialog's save: a retry after an answer lost in the commit finds the
// movement written instead of writing it twice, and a corrected retry after a save that had
// gone through is refused (Autre_Contenu_Deja_Applique).
Issue_Enregistrement Enregistrer_Mouvement_Proprietaire(Enregistrement_En_Cours& enregistrement,
                                                        Mouvement_Caisse sens, double montant,
                                                        const QDate& date, const QString& motif,
                                                        const Session& session = Session_Courante());
