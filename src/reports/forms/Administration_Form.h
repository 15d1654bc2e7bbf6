#pragma once

#include "Administration.h"
#include "Fenetre_Historique.h"

// The administration window (right D17): every line of the period's documents with its
// time stamp, the ledger movements, and "Supprimer" on the right-click menu (or the Delete
// key) of the sales, returns, receptions and losses grids. Caption "Historique".
class Administration_Form : public Fenetre_Historique {
    Q_OBJECT
public:
    explicit Administration_Form(QWidget* parent = nullptr);

    Administration& Logique() { return logique_; }
    // "Supprimer" of the tab's grid (Supprimer1Click, MenuItem1Click, MenuItem2Click,
    // MenuItem3Click).
    void Supprimer(int onglet);

private:
    Administration logique_;
};
