#pragma once

#include "Donnees.h"

#include <QString>
#include <QStringList>
#include <vector>

// Field names written as a list separated by ";" ("Client_ID;Operation_Date"), blanks and
// empty names dropped.
QStringList Liste_Champs(const QString& texte);

struct Index_Tri {
    QString nom;
    QStringList champs;
    bool descendant = false;
    bool sans_casse = true; // texts ignore letter case (and accents)
};

// The order of a list's rows: named indexes, the one chosen (or a list of fields), and the
// rows of the loaded block in that order. The order is computed when first asked after
// invalider() and kept; an edited row is put back in place without sorting again. Texts
// compare on their search form when the order ignores case ("ÉCOLE" sorts with "ECOLE",
// not after "Z"); NULL comes first (last when descending); rows with equal keys keep the
// order of the load; pictures and unknown fields take no part.
//
// The rows given to lignes(), comparateur() and replacer() must be the same block, or one
// with the same rows, until the next invalider().
class Ordre_Lignes {
public:
    // False, and nothing added, when the name exists or is empty, there is no field, or
    // (given the loaded rows) a field is unknown or a picture. Indexes and the chosen order
    // outlive the rows.
    bool ajouter_index(const Index_Tri& index, const Donnees* lignes_chargees);
    bool contient_index(const QString& nom) const { return trouver_index(nom) != nullptr; }
    QStringList noms_index() const;
    const Index_Tri* trouver_index(const QString& nom) const; // any letter case; null if absent

    // Each returns false when the order stays as it was. choisir_index takes a name as the
    // index has it ("" for the order of the load); trier_par fields in ascending order.
    bool choisir_index(const QString& nom);
    bool trier_par(const QString& champs);
    const QString& index_courant() const { return index_courant_; }
    const QString& ordre_champs() const { return ordre_champs_; }

    // The rows changed (a load, an added or removed row): the order is computed again.
    void invalider();
    bool valide() const { return valide_; }
    // The rows of `d` in order.
    const std::vector<int>& lignes(const Donnees& d) { return valide_ ? ordre_ : calculer(d); }

    // Compares two rows on the keys of the order computed last.
    struct Comparateur {
        struct Cle {
            const Donnees::Colonne* col = nullptr;
            const Textes_Colonne* textes = nullptr;
            const std::vector<quint64>* prefixes = nullptr;
        };
        std::vector<Cle> cles;
        bool descendant = false;

        int cles_comparees(int a, int b) const;
        bool operator()(int a, int b) const {
            const int r = cles_comparees(a, b);
            return r != 0 ? r < 0 : a < b;
        }
    };
    // Whether the order computed last has keys (else it is the order of the load).
    bool ordonne() const { return !cles_tri_.empty(); }
    Comparateur comparateur(const Donnees& d) const;
    // Row l of `d` changed: it is put back in place. Only when the order is valid.
    void replacer(const Donnees& d, int l);

private:
    const std::vector<int>& calculer(const Donnees& d);
    void trier(const Donnees& d, std::vector<int>& lignes) const;

    std::vector<Index_Tri> index_;
    QString index_courant_;
    QString ordre_champs_;

    std::vector<int> ordre_;
    bool valide_ = false;
    struct Cle_Tri {
        int champ = 0;
        std::vector<quint64> prefixes; // texts: the first characters of each row's key
    };
    std::vector<Cle_Tri> cles_tri_;
    bool descendant_ = false;
    bool sans_casse_ = true;
};

// Inline: it is the inner step of every sort and of every edited row put back in place.
inline int Ordre_Lignes::Comparateur::cles_comparees(int a, int b) const {
    for (const Cle& k : cles) {
        const bool na = k.col->nuls[size_t(a)], nb = k.col->nuls[size_t(b)];
        int r = 0;
        if (na || nb) {
            r = na == nb ? 0 : (na ? -1 : 1); // NULL first
        } else if (k.textes) {
            const quint64 x = (*k.prefixes)[size_t(a)], y = (*k.prefixes)[size_t(b)];
            r = x < y ? -1 : (y < x ? 1 : k.textes->ligne(a).compare(k.textes->ligne(b)));
        } else if (k.col->champ.type == Type_Champ::Reel) {
            const double x = k.col->reels[size_t(a)], y = k.col->reels[size_t(b)];
            r = x < y ? -1 : (y < x ? 1 : 0);
        } else {
            const qint64 x = k.col->entiers[size_t(a)], y = k.col->entiers[size_t(b)];
            r = x < y ? -1 : (y < x ? 1 : 0);
        }
        if (r != 0)
            return descendant ? -r : r;
    }
    return 0;
}
