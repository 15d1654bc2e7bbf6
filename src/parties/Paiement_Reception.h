#pragma once

#include "Session.h"
#include "Tiers.h"

#include <QDate>
#include <QString>
#include <optional>

class Interlocuteur;

// The payment of a reception to its supplier, between the reception window and its payment
// dialog. The window hands over its pending reception; the dialog hands back what was agreed.
// Nothing is written meanwhile: the reception's own save writes the ledger row
// (Enregistrer_Credit_Fournisseur with ecart_credit) in the transaction that stores the
// reception, so that both are stored or neither.

// What the reception window hands to the payment dialog.
struct Reception_A_Payer {
    double total = 0;          // the reception's total; paid as a whole number of dinars
    qint64 fournisseur_id = 0; // 0: the walk-in supplier
    QString fournisseur = Nom_Passager;
    std::optional<double> ancien_credit; // the supplier's balance when the caller has it (a picker's
                                         // Choix_Fournisseur::solde); read from the ledger otherwise
};

// What the payment dialog hands back.
struct Reglement_Reception {
    bool confirme = false;
    double montant_du = 0;    // the total rounded to whole dinars, as shown
    double montant_verse = 0; // whole dinars
    // The supplier chosen inside the dialog: the pending reception takes it even when the
    // payment was cancelled (fournisseur_choisi), and stores it with the reception.
    bool fournisseur_choisi = false;
    qint64 fournisseur_id = 0;
    QString fournisseur;
    std::optional<double> ancien_credit; // balance before this reception (unset for the walk-in supplier)
    double nouveau_credit = 0;           // ancien_credit + montant_du - montant_verse
    // What the save writes to the ledger: montant_du - montant_verse for a named supplier
    // (> 0 the shop owes it more, < 0 it was paid ahead), 0 for the walk-in supplier.
    double ecart_credit = 0;
};

// The arithmetic and rules of the payment dialog, without the dialog.
class Paiement_Reception {
public:
    // A named supplier handed over without its balance gets it from the ledger here.
    explicit Paiement_Reception(const Reception_A_Payer& reception);

    double Montant_Du() const { return montant_du_; }
    double Montant_Verse() const { return montant_verse_; }
    // Whole dinars, as the field shows them.
    void Definir_Montant_Verse(double montant);

    // A supplier chosen with the dialog's "Fournisseur" button; it takes the chosen balance.
    void Choisir_Fournisseur(const Choix_Fournisseur& choix);
    qint64 Fournisseur_Id() const { return fournisseur_id_; }
    const QString& Fournisseur() const { return fournisseur_; }
    std::optional<double> Ancien_Credit() const { return ancien_credit_; }
    double Nouveau_Credit() const;
    double Ecart_Credit() const;

    // The three lines of the "Fournisseur" group.
    QString Ligne_Nom() const;
    QString Ligne_Ancien_Credit() const;
    QString Ligne_Nouveau_Credit() const;

    // "Ok": the walk-in supplier ("PASSAGER" by name, whatever its id) must pay exactly the
    // total; refused with its message otherwise. True when the payment is confirmed.
    bool Valider(Interlocuteur& interlocuteur);
    static QString Message_Passager();

    // The outcome, confirmed or not.
    Reglement_Reception Resultat() const;

private:
    double montant_du_ = 0;
    double montant_verse_ = 0;
    qint64 fournisseur_id_ = 0;
    QString fournisseur_;
    std::optional<double> ancien_credit_;
    bool fournisseur_choisi_ = false;
    bool confirme_ = false;
};

// The ledger row of a reception's payment difference (Type_Person_ID 2): nothing for a
// difference of 0, else the row's id. Call it inside the reception's save transaction, with
// the period that save read (else the current one is read).
qint64 Enregistrer_Credit_Fournisseur(qint64 fournisseur_id, const QDate& date, double ecart,
                                      const Session& session = Session_Courante(),
                                      std::optional<qint64> exercice_id = std::nullopt);
