#pragma once

#include <QString>

class Jeu_Resultats;

// The words typed in an article list's search field, turned into the list's filter. A letter
// typed at the end only narrows the list: the rows it shows are the only ones tested again.
// Anything else (a word removed, a fourth word, a filter changed by someone else meanwhile)
// sets the filter anew.
class Recherche_Tapee {
public:
    void Appliquer(Jeu_Resultats& liste, const QString& texte);

private:
    // The last text applied, and the filter it gave: what a longer text narrows.
    QString texte_, filtre_;
};
