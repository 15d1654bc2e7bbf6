#pragma once

#include "Tiers.h"

#include <QString>
#include <optional>

class Interlocuteur;

// The payment of a sale, between the counter and its change dialog. Nothing is written
// meanwhile: the sale's save writes the client's ledger row (ecart_credit) in the transaction
// that stores the sale, so that both are stored or neither.

// What the counter hands to the change dialog.
struct Vente_A_Payer {
    double total = 0; // the lines' total; paid as a whole number of dinars
    qint64 client_id = 0;
    QString client = Nom_Passager;
    std::optional<double> ancien_credit; // empty when no client was ever chosen for the sale
};

// What the change dialog hands back.
struct Reglement_Vente {
    bool confirme = false;
    double montant_du = 0;   // the total rounded to whole dinars (halves away from zero)
    double montant_recu = 0; // whole dinars
    // What is handed back: the excess not credited; 0 when the client leaves part of the total
    // on account (that part is the ledger's, nothing is handed back).
    double montant_rendu = 0;
    // A client chosen with the dialog's own button: the sale takes it even when the payment
    // was cancelled.
    bool client_choisi = false;
    Choix_Client client;
    std::optional<double> ancien_credit;
    double nouveau_credit = 0; // du + ancien - (recu - rendu)
    // The ledger difference the save writes: du - (recu - rendu) for a named client, 0 for the
    // walk-in one. The money handed back never reaches the ledger too.
    double ecart_credit = 0;
};

// The payment against the client's balance as the save reads it under lock, which another till
// may have changed since the dialog showed it: the excess split, the change, the new balance
// and the ledger difference again; the rest as agreed in the dialog.
Reglement_Vente Regler_Sur_Solde(const Reglement_Vente& reglement, double solde);

// The arithmetic and rules of the change dialog, without the dialog.
class Paiement_Vente {
public:
    explicit Paiement_Vente(const Vente_A_Payer& vente);

    double Montant_Du() const { return du_; }
    double Montant_Recu() const { return recu_; }
    // What a named client pays above the amount due settles his earlier debt first (up to his
    // previous balance); only the rest is handed back. Each dinar of the excess is counted once:
    // either handed back or credited, never both. Below the amount due nothing is handed back
    // (never a negative change, which a cashier could read as money to give): the difference
    // is Montant_Manquant, which goes to a named client's ledger.
    double Montant_Rendu() const;
    double Montant_Manquant() const;
    double Excedent_Credite() const;           // the part of the excess that pays off the earlier debt
    void Definir_Montant_Recu(double montant); // whole dinars, as the field shows them

    void Choisir_Client(const Choix_Client& choix);
    qint64 Client_Id() const { return client_.id; }
    const QString& Client() const { return client_.nom; }
    double Nouveau_Credit() const;

    // The three lines of the "Client" group.
    QString Ligne_Nom() const;
    QString Ligne_Ancien_Credit() const;
    QString Ligne_Nouveau_Credit() const;
    // Says where the difference between received and due went when it is not handed back:
    // the excess credited, the part left owing on a named client's account, or what the
    // walk-in client has still to pay; empty otherwise.
    QString Ligne_Ecart() const;

    // "Ok": the walk-in client ("PASSAGER" by name) may not pay less than the total; refused
    // with its message. True when the payment is confirmed.
    bool Valider(Interlocuteur& interlocuteur);
    static QString Message_Passager();

    Reglement_Vente Resultat() const;

private:
    double du_ = 0;
    double recu_ = 0;
    Choix_Client client_;
    std::optional<double> ancien_credit_;
    bool client_choisi_ = false;
    bool confirme_ = false;
};
