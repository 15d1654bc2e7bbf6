#pragma once

#include "Vue_Historique.h"

#include <QDate>
#include <vector>

// The history of the shop for a period and a user: what was sold, returned, received and
// written off, grouped by article and price; the ledger's movements of clients, suppliers
// and the cash drawer; one row of totals; and, for the chart, the sales and profit per day.
// It only reads.
class Historique : public Vue_Historique {
public:
    // The tabs, in their order; the chart comes after the seven lists of the window, then the
    // record of sensitive actions and the closings.
    enum Onglet : int {
        Ventes,
        Retours,
        Arrivages,
        Rebus,
        Clients,
        Fournisseurs,
        Caisse,
        Graphique,
        Actions,  // the record of sensitive actions
        Clotures, // the cash periods and their closing reports
        Nb_Onglets
    };
    static constexpr int Totaux = Nb_Onglets; // the list of the one row of totals, "Exercice"

    Historique();

    Jeu_Resultats& Exercice() { return Liste(Totaux); }
    const Jeu_Resultats& Exercice() const { return Liste(Totaux); }
    // A total of the current filter, 0 when the totals are not loaded or the value is NULL.
    double Total(const QString& champ) const;

    // The tab's list, then the totals.
    void Filterer_Historique(int onglet) override;

    struct Point_Graphique {
        QDate debut; // the day, or the first day of the month
        double ventes = 0;
        double benefice = 0; // sales profit, less losses, plus what returns gave back
    };
    // The chart's points from its loaded list: one per day of the period, days without
    // movement included, or one per month when the period is longer than three months. An
    // open side of the period stops at the first or last day that has a movement.
    std::vector<Point_Graphique> Points_Graphique() const;
    bool Graphique_Par_Mois() const;
};
