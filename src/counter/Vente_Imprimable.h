#pragma once

#include "Modele_Docx.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A sale as the till ticket, the invoice and the delivery note print it: plain values that
// the counter copies from its current sale and lines, so that printing never reaches into
// a window or the database.

// The shop's own identity, from informations_personnelles_table.
struct Magasin_Imprimable {
    QString raison_sociale;
    QString adresse;
    QString code_postal;
    QString ville;
    QString wilaya; // the province's name
    QString tel;
    QString fax;
    QString email;
    QString rc;                 // trade register number
    QString identifiant_fiscal; // IDentFisc
    QString art;                // tax article number
};

struct Ligne_Imprimable {
    double quantite = 0;
    QString designation; // the article's designation and brand, joined by one blank
    QString marque;      // left empty by the counter (the brand is in the designation)
    QString intitule;    // the article's title
    double pu = 0;       // unit price charged
    double montant = 0;  // pu × quantite, as the line holds it
    double remise = 0;   // (catalogue price − pu) × quantite, whole
};

struct Vente_Imprimable {
    Magasin_Imprimable magasin;
    qint64 vente_id = 0;
    QString code_vente;   // 13-digit internal code
    QDateTime date_heure; // printed as the document's date; invalid: the time of printing
    QString client = QStringLiteral("PASSAGER");
    // Client balances before and after this sale; empty when no client was ever chosen for
    // the sale (a walk-in sale prints blank balances).
    std::optional<double> ancien_solde;
    std::optional<double> nouveau_solde;
    QString caissier; // the logged user's full name
    std::vector<Ligne_Imprimable> lignes;
    double montant_recu = 0;  // "Versé": what the client handed over
    double montant_rendu = 0; // "Rendu": what was handed back (a named client's excess may go to his debt
                              // instead); 0 when a named client leaves part on account

    // Sum of the line amounts (0 without lines).
    double Total() const;
    // What was due: the total in whole dinars, as the till asked for it; and the rounding that
    // makes the total that amount.
    double Montant_Du() const;
    double Arrondi() const;
    double Remise_Totale() const;
    // What the client paid toward this sale: the money received less the change handed
    // back. A negative change is not handed back (it is left on the client's account), so
    // it does not count as paid.
    double Versement() const;
    QDateTime Date_Heure_Impression() const;
};

// The till ticket's totals, each a label and its amount, in their order: "Total:", the rounding
// when the total is not whole dinars, what was paid and handed back, and what was left on the
// client's account or paid on it. They add up: total + rounding = paid - handed back + left on
// account. Empty for a total of 0.
struct Ligne_Total_Ticket {
    QString libelle;
    QString montant;
};
std::vector<Ligne_Total_Ticket> Totaux_Ticket(const Vente_Imprimable& vente);

// An amount as the till ticket prints it: rounded to the decimals (halves away from zero),
// the program's decimal mark, thousands grouped by a blank when asked; then every character
// other than a digit, ",", "." or a minus sign becomes a blank, except the last one. The
// minus sign is kept: a change left on a client's account prints as "-1 500".
QString Formater_Montant_Ticket(int decimales, bool groupes, double valeur);
QString Formater_Montant_Ticket(int decimales, bool groupes, double valeur, QChar separateur_decimal);

// The shop's identity as stored (first row of informations_personnelles_table, with the
// province's name); empty fields when the table is empty. Database errors are raised.
Magasin_Imprimable Lire_Magasin_Imprimable();

// --- Invoice and delivery note

enum class Document_Vente { Facture, Bon_Livraison };

// "Facture.docx", "Bon de livraison.docx": the templates beside the program.
QString Nom_Modele(Document_Vente document);
// "Facture", "Bon de livraison": the filled copy's name in Temp, before its sale number.
QString Nom_Document(Document_Vente document);

// What every bookmark the templates may hold receives, in the order they are filled; the
// lists (SEQUENCE, DESIGNATION, QUANTITE, PU, MONTANT) give one text per sale line.
std::vector<Signet_Docx> Signets_Document_Vente(const Vente_Imprimable& vente);

// Fills the document's template for the sale and saves it in Temp as "<Nom_Document>
// <Vente_ID>.docx" (or "... (2).docx" and so on: an earlier copy is never replaced).
// Returns the path; on failure (template missing or damaged, Temp not usable) nothing is
// saved and erreur receives a French message. The sale itself is never touched.
std::optional<QString> Produire_Document_Vente(Document_Vente document, const Vente_Imprimable& vente,
                                               QString* erreur);
