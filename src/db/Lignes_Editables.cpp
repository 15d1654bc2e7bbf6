#include "Lignes_Editables.h"

void Lignes_Editables::installer(Donnees_Ptr d) {
    propre_.reset();
    if (!d)
        d = std::make_shared<const Donnees>();
    if (!calcules_.vide()) {
        // The copy shares the loaded columns: only the calculated ones are new.
        auto copie = std::make_shared<Donnees>(*d);
        calcules_.remplir(*copie);
        propre_ = copie;
        d = std::move(copie);
    }
    donnees_ = std::move(d);
}

void Lignes_Editables::vider() {
    donnees_ = std::make_shared<const Donnees>();
    propre_.reset();
}

Donnees& Lignes_Editables::modifiable() {
    // A block someone else holds (the query's result, a grid's snapshot, a copy) is never
    // written: propre_ and donnees_ are the two references this object owns.
    if (!propre_ || propre_.use_count() > 2) {
        propre_ = std::make_shared<Donnees>(*donnees_);
        donnees_ = propre_;
    }
    return *propre_;
}

int Lignes_Editables::ajouter_ligne(const std::vector<std::pair<int, QVariant>>& valeurs) {
    Donnees& d = modifiable();
    const int l = d.ajouter_ligne();
    for (const auto& [c, v] : valeurs)
        d.definir(l, c, v);
    calcules_.calculer(d, l);
    return l;
}

void Lignes_Editables::definir(int ligne, int champ, const QVariant& valeur) {
    Donnees& d = modifiable();
    d.definir(ligne, champ, valeur);
    calcules_.calculer(d, ligne);
}

void Lignes_Editables::supprimer(int ligne) {
    modifiable().supprimer_ligne(ligne);
}
