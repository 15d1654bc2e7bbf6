#pragma once

#include "Demandes_Stock.h"
#include "Document_Stock.h"

// The receptions of goods from suppliers: each line brings new purchase and sale prices (and
// an expiry date) that the save writes into the articles; the supplier is paid through the
// payment dialog, the unpaid or overpaid rest going to its ledger with the reception.
class Reception : public Document_Stock {
public:
    explicit Reception(Demandes_Stock& demandes);

    // "Fournisseur": the supplier of the current reception.
    void Choisir_Fournisseur();
    // F2: the price dialog on the current line (nothing without a line).
    void F2() override { Changer_Le_Prix_Achat(); }
    void Changer_Le_Prix_Achat();
    QString Bandeau() const;

protected:
    void Initialiser_Document() override;
    void Apres_Ajout() override { Changer_Le_Prix_Achat(); }
    bool Preparer_Enregistrement() override;
    void Ecrire() override;

private:
    Reglement_Reception reglement_;
};

// The returns of goods by clients: each line at a refunded unit price (the sale price unless
// changed for this line); the refund dialog takes the amount given back, and for a known
// client the difference goes to its ledger with the return.
class Retour : public Document_Stock {
public:
    explicit Retour(Demandes_Stock& demandes);

    // "Client": the client of the current return, with its balance.
    void Choisir_Client();
    // F2: the unit price of the current line, for this return only.
    void F2() override { Modifier_Le_PU_Temporairement(); }
    void Modifier_Le_PU_Temporairement();
    // "Client: " and the name once a client is chosen; empty for the walk-in client.
    QString Bandeau() const;

protected:
    void Initialiser_Document() override;
    bool Preparer_Enregistrement() override;
    void Ecrire() override;

private:
    Reglement_Retour reglement_;
};

// Goods written off: valued at purchase price, taken out of stock, no money moves. The save
// asks first.
class Perte : public Document_Stock {
public:
    explicit Perte(Demandes_Stock& demandes);
    static QString Question();

protected:
    bool Preparer_Enregistrement() override;
    // Whatever the answer, the window then shows the newest pending loss.
    void Apres_Refus() override { Aller_Au_Plus_Recent(); }
    void Ecrire() override;
};

// The refund dialog's arithmetic and rules, without the dialog.
class Remboursement_Retour {
public:
    explicit Remboursement_Retour(const Retour_A_Rembourser& retour);

    double Montant_Total() const { return total_; }
    double Montant_Rembourse() const { return rembourse_; }
    // Whole dinars, as the field shows them.
    void Definir_Montant_Rembourse(double montant);
    void Choisir_Client(const Choix_Client& choix);
    qint64 Client_Id() const { return client_id_; }
    double Nouveau_Credit() const;

    // The three lines of the "Client" group.
    QString Ligne_Nom() const;
    QString Ligne_Ancien_Credit() const;
    QString Ligne_Nouveau_Credit() const;

    void Valider() { confirme_ = true; }
    Reglement_Retour Resultat() const;

private:
    double total_ = 0;
    double rembourse_ = 0;
    qint64 client_id_ = 0;
    QString client_;
    std::optional<double> ancien_credit_;
    bool client_choisi_ = false;
    bool confirme_ = false;
};
