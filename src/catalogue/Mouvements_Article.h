#pragma once

#include "Jeu_Resultats.h"

#include <QDateTime>
#include <QString>

// How an article's stock came to be what it is: every sale, return, reception and loss that
// moved it, read from the documents' own lines as the stock procedures read them (a packet
// moves its parent by its units), with the stock changes of the article window and of the
// inventory closes from the record of sensitive actions. A packet's movements are its
// parent's, whose stock it is.
//
// The stock after each movement is counted back from the stock the article holds now, so that
// the last line always shows it; the line before the first movement shows what the article
// held before any of them (its stock at creation, or what older versions moved unrecorded).
// Movements are in the order they happened, to the second: a sale at the moment it was
// validated (before this version, when it was started), a reception, return or loss when it
// was saved, a record when it was written. A line deleted in the administration view leaves
// its document's movement out while the stock keeps it (the deletion is in the record).
class Mouvements_Article {
public:
    Mouvements_Article();

    // Reads the movements of the article (of its parent for a packet); false when the article
    // is not found (the list is then empty).
    bool Charger(qint64 article_id);

    // One row per movement, oldest first: Moment (date-time), Genre ("Vente", "Retour",
    // "Arrivage", "Perte", "Inventaire", "Fiche article"), Document, Utilisateur, Quantite (what
    // came in, less what went out, in the article's units) and Stock_Apres.
    Jeu_Resultats& Liste() { return liste_; }
    const Jeu_Resultats& Liste() const { return liste_; }

    qint64 Article_ID() const { return article_id_; } // the parent's for a packet
    const QString& Titre() const { return titre_; }
    double Stock_Actuel() const { return stock_actuel_; }
    double Stock_Depart() const { return stock_depart_; }

private:
    Jeu_Resultats liste_;
    qint64 article_id_ = 0;
    QString titre_;
    double stock_actuel_ = 0;
    double stock_depart_ = 0;
};
