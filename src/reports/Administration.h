#pragma once

#include "Vue_Historique.h"

class Interlocuteur;

// The line-level twin of the history, for the owner: every line of the period's sales,
// returns, receptions and losses with its document's time stamp, the same ledger movements,
// and the deletion of single lines. A deletion touches the lines only: the document row, its
// total, the stock and the ledger stay as they are.
class Administration : public Vue_Historique {
public:
    enum Onglet : int { Ventes, Retours, Arrivages, Rebus, Clients, Fournisseurs, Caisse, Nb_Onglets };

    Administration();

    // Whether the tab's grid offers "Supprimer".
    static bool Supprimable(int onglet);
    // The question asked, and the statement sent, for a line of the tab.
    static QString Question_Suppression(int onglet);
    static QString Instruction_Suppression(int onglet, qint64 document_id, qint64 article_id);

    // Deletes the current line of the tab's list once the user said "Oui": every line of that
    // article in that document goes from the database, and from the list with it. Nothing
    // is asked or sent on an empty list. True when lines were deleted; a database error goes
    // to the caller and leaves the list as it was.
    bool Supprimer_Ligne(int onglet, Interlocuteur& interlocuteur);
};
