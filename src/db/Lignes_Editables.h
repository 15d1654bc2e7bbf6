#pragma once

#include "Champs_Calcules.h"
#include "Donnees.h"

#include <memory>
#include <utility>
#include <vector>

// The loaded rows of a list and its edits in memory (the database is not touched). The rows
// are shared read-only (Donnees_Ptr) with grids and copies and never written once shared:
// an edit writes to a copy of the block that shares every column but the ones written, so a
// grid's snapshot keeps the values it was given. Each edit recomputes the calculated fields
// of its row.
class Lignes_Editables {
public:
    Lignes_Editables() : donnees_(std::make_shared<const Donnees>()) {}

    const Donnees& operator*() const { return *donnees_; }
    const Donnees* operator->() const { return donnees_.get(); }
    const Donnees_Ptr& partage() const { return donnees_; }

    // Takes the rows (null is no row) and fills the calculated fields on a copy of the block
    // that shares the loaded columns.
    void installer(Donnees_Ptr donnees);
    void vider();

    Champs_Calcules& calcules() { return calcules_; }
    // Fills the calculated fields again (one was added after the load).
    void recalculer_champs() { calcules_.remplir(modifiable()); }

    // Appends a row of NULLs but for the given (field, value) pairs; returns its row.
    int ajouter_ligne(const std::vector<std::pair<int, QVariant>>& valeurs);
    void definir(int ligne, int champ, const QVariant& valeur);
    void supprimer(int ligne);

private:
    Donnees& modifiable();

    Donnees_Ptr donnees_;
    std::shared_ptr<Donnees> propre_; // the same block as donnees_, when this object made it
    Champs_Calcules calcules_;
};
