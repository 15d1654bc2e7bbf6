#include "Champs_Calcules.h"

#include "Deux_Coeurs.h"

#include <cstring>

void Champs_Calcules::ajouter(const Champ& champ, Calcul calcul, Remplissage remplissage) {
    calcules_.push_back(Champ_Calcule{champ, std::move(calcul), std::move(remplissage), {}, {}});
}

void Champs_Calcules::ajouter_joint(const QString& nom, const QStringList& champs, QChar separateur) {
    Champ_Calcule cc{{nom, Type_Champ::Texte},
                     [champs, separateur](const Donnees& d, int l) {
                         QString t;
                         for (qsizetype i = 0; i < champs.size(); ++i) {
                             if (i > 0)
                                 t += separateur;
                             const int c = d.indice_champ(champs[i]);
                             if (c >= 0)
                                 t += d.texte(l, c);
                         }
                         return QVariant(t);
                     },
                     {},
                     champs,
                     separateur};
    calcules_.push_back(std::move(cc));
}

bool Champs_Calcules::remplir_joint(Donnees& d, const Champ_Calcule& cc) {
    std::vector<const Donnees::Colonne*> sources;
    for (const QString& n : cc.parties) {
        const int c = d.indice_champ(n);
        if (c < 0 || d.champ(c).type != Type_Champ::Texte)
            return false;
        sources.push_back(&d.colonne(c));
    }
    // Every text column holds its rows in blocks of the same size: the joined column is
    // built block by block, each sized once and filled by copies.
    const QString separateur(cc.separateur);
    const QString separateur_recherche = Texte_Recherche(separateur);
    const auto joindre = [&](int t, bool recherche) {
        const QStringView sep = recherche ? separateur_recherche : separateur;
        std::vector<const Textes_Colonne::Tranche*> parties;
        size_t taille = 0;
        for (const Donnees::Colonne* c : sources) {
            parties.push_back(&(recherche ? c->recherche : c->textes).tranche(t));
            taille += parties.back()->caracteres.size();
        }
        const int lignes = parties.front()->nb_lignes();
        taille += size_t(lignes) * (parties.size() - 1) * size_t(sep.size());
        Textes_Colonne::Tranche j;
        j.caracteres.resize(taille);
        j.debuts.resize(size_t(lignes) + 1);
        char16_t* p = j.caracteres.data();
        for (int i = 0; i < lignes; ++i) {
            for (size_t k = 0; k < parties.size(); ++k) {
                if (k > 0) {
                    std::memcpy(p, sep.utf16(), size_t(sep.size()) * sizeof(char16_t));
                    p += sep.size();
                }
                // A NULL is stored as an empty text in both forms.
                const QStringView v = parties[k]->ligne(i);
                std::memcpy(p, v.utf16(), size_t(v.size()) * sizeof(char16_t));
                p += v.size();
            }
            j.debuts[size_t(i) + 1] = quint32(p - j.caracteres.data());
        }
        return j;
    };
    Donnees::Colonne col;
    col.champ = d.champ(cc.indice);
    col.nuls.assign(size_t(d.nb_lignes()), 0);
    // The two forms are independent: the search form is joined on another core meanwhile
    // (the article picker's title is joined at each load of the catalogue).
    const int nb = sources.empty() ? 0 : sources.front()->textes.nb_tranches();
    std::vector<Textes_Colonne::Tranche> recherches(static_cast<size_t>(nb));
    const auto former_recherches = [&] {
        for (int t = 0; t < nb; ++t)
            recherches[size_t(t)] = joindre(t, true);
    };
    const auto former_textes = [&] {
        for (int t = 0; t < nb; ++t)
            col.textes.ajouter_tranche(joindre(t, false));
    };
    if (nb >= 2) {
        Sur_Deux_Coeurs(former_recherches, former_textes);
    } else { // one block: a thread would cost more than it saves
        former_textes();
        former_recherches();
    }
    for (Textes_Colonne::Tranche& r : recherches)
        col.recherche.ajouter_tranche(std::move(r));
    d.remplacer_colonne(cc.indice, std::move(col));
    return true;
}

void Champs_Calcules::remplir(Donnees& d) {
    for (Champ_Calcule& cc : calcules_) {
        cc.indice = d.indice_champ(cc.champ.nom);
        if (cc.indice < 0)
            cc.indice = d.ajouter_champ(cc.champ);
    }
    // Column after column, each filled from its start: a row is never written in the
    // middle of a block of texts.
    for (const Champ_Calcule& cc : calcules_) {
        if (!cc.parties.isEmpty() && remplir_joint(d, cc))
            continue;
        Donnees::Colonne col;
        col.champ = d.champ(cc.indice);
        if (cc.remplissage)
            cc.remplissage(d, col);
        else
            for (int l = 0; l < d.nb_lignes(); ++l)
                Donnees::ajouter_valeur(col, cc.calcul(d, l));
        d.remplacer_colonne(cc.indice, std::move(col));
    }
}

void Champs_Calcules::calculer(Donnees& d, int ligne) const {
    for (const Champ_Calcule& cc : calcules_)
        d.definir(ligne, cc.indice, cc.calcul(d, ligne));
}
