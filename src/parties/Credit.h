#pragma once

#include <QDate>
#include <QString>
#include <optional>

class QWidget;

// Credit_Table codes.
namespace Personne {
inline constexpr int Proprietaire = 0;
inline constexpr int Client = 1;
inline constexpr int Fournisseur = 2;
} // namespace Personne

// One movement of the credit ledger.
struct Ligne_Credit {
    qint64 exercice_id = 0;
    qint64 user_id = 0;
    int type_personne = Personne::Client;
    qint64 personne_id = 0; // Client_ID or Fournisseur_ID; 0 for the owner
    int type_id = 1;        // 1 or -1
    double montant = 0;
    QDate date;
    std::optional<QString> motif; // written only for the owner's movements
};

// Allocates the row with Nouvel_ID, then fills it with one UPDATE; returns its Credit_ID.
// Database errors are raised.
qint64 Ecrire_Ligne_Credit(const Ligne_Credit& ligne);

enum class Mouvement_Caisse { Versement, Retrait };

// The owner's deposit (Type_ID -1) or withdrawal (Type_ID 1), stamped with the current cash
// period and the logged user; returns the row's id.
qint64 Enregistrer_Mouvement_Proprietaire(Mouvement_Caisse sens, double montant, const QDate& date,
                                          const QString& motif);

// Asks the amount, date and reason with Reglement_Form, then writes the movement.
// True when a row was written.
bool Saisir_Mouvement_Proprietaire(Mouvement_Caisse sens);
