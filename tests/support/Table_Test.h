#pragma once

// Rows held in memory for the tests of lists: fields, then one vector of values a row.
#include "Donnees.h"
#include "Filtre.h"

#include <QVariant>
#include <vector>

inline Donnees_Ptr Table_Test(std::vector<Champ> champs, const std::vector<std::vector<QVariant>>& lignes) {
    auto d = std::make_shared<Donnees>(std::move(champs));
    for (const auto& v : lignes) {
        const int l = d->ajouter_ligne();
        for (size_t c = 0; c < v.size(); ++c)
            d->definir(l, int(c), v[c]);
    }
    return d;
}

// Six clients: a NULL name, names equal but for case, accents, a NULL credit, no pictures.
inline Donnees_Ptr Clients_Test() {
    const QVariant nul;
    return Table_Test({{"Client_ID", Type_Champ::Entier},
                       {"Nom", Type_Champ::Texte},
                       {"Photo", Type_Champ::Binaire},
                       {"Credit", Type_Champ::Reel}},
                      {{1, "martin", nul, 10.0},
                       {2, "Émile", nul, nul},
                       {3, "DUPONT", nul, 2500.5},
                       {4, "dupont", nul, -3.0},
                       {5, "Zoé", nul, 7.0},
                       {6, nul, nul, 0.0}});
}

// The rows of `d` that a filter keeps, compared as the article lists compare (letter case
// and accents ignored).
inline std::vector<int> Lignes_Trouvees(const QString& filtre, const Donnees& d) {
    std::vector<int> lignes;
    for (int l = 0; l < d.nb_lignes(); ++l)
        lignes.push_back(l);
    Filtre(filtre, d, {true}).filtrer(d, lignes);
    return lignes;
}
