#pragma once

#include "Choix_Article.h"
#include "Paiement_Reception.h"
#include "Tiers.h"

#include <QDate>
#include <QString>
#include <optional>

// What a reception line's price dialog edits; the quantity replaces the line's.
struct Prix_Reception {
    double prix_achat = 0;
    double prix_vente = 0;
    double quantite = 0;
    QDate peremption; // invalid when left empty
};

// What the return window hands to its refund dialog.
struct Retour_A_Rembourser {
    double total = 0; // the return's total; refunded in whole dinars
    qint64 client_id = 0;
    QString client = Nom_Passager;
    std::optional<double> ancien_credit; // the client's balance, when a client was chosen
};

// What the refund dialog hands back; nothing is written before the return's own save.
struct Reglement_Retour {
    bool confirme = false;
    double montant_total = 0;     // the total rounded to whole dinars, as shown
    double montant_rembourse = 0; // whole dinars
    // A client chosen inside the dialog stays with the pending return even when cancelled.
    bool client_choisi = false;
    qint64 client_id = 0;
    QString client;
    std::optional<double> ancien_credit;
    double nouveau_credit = 0; // ancien_credit + montant_rembourse - montant_total
    // What the save writes to the ledger for a named client: montant_rembourse - montant_total
    // (< 0 the client is owed the rest, > 0 the client was given more and owes it); 0 for the
    // walk-in client.
    double ecart_credit = 0;
};

// The dialogs of the stock windows beyond the shared questions of Interlocuteur (messages,
// the quantity): pickers, price dialogs, the payment and the refund. The windows answer with
// the real dialogs, tests with scripts.
class Demandes_Stock {
public:
    virtual ~Demandes_Stock() = default;

    // The article picker opened on a search text; creation offers "Ajouter article".
    virtual std::optional<Article_Choisi> choisir_article(const QString& recherche, bool creation) = 0;
    // The article creation for an unknown barcode (or its association with an existing
    // article): the article that now carries it.
    virtual std::optional<qint64> creer_article(const QString& code_barre) = 0;
    virtual std::optional<Prix_Reception> prix_reception(const Prix_Reception& depart) = 0;
    // The return's unit price, shown as a whole number.
    virtual std::optional<double> prix_retour(double prix) = 0;
    virtual std::optional<Choix_Fournisseur> choisir_fournisseur() = 0;
    virtual std::optional<Choix_Client> choisir_client() = 0;
    virtual Reglement_Reception payer_reception(const Reception_A_Payer& reception) = 0;
    virtual Reglement_Retour rembourser_retour(const Retour_A_Rembourser& retour) = 0;
};
