#include "Ordre_Lignes.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>

QStringList Liste_Champs(const QString& texte) {
    QStringList r;
    for (const QString& n : texte.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            r << n.trimmed();
    return r;
}

bool Ordre_Lignes::ajouter_index(const Index_Tri& index, const Donnees* d) {
    if (index.nom.isEmpty() || contient_index(index.nom) || index.champs.isEmpty())
        return false;
    if (d) {
        for (const QString& n : index.champs) {
            const int c = d->indice_champ(n);
            if (c < 0 || d->champ(c).type == Type_Champ::Binaire)
                return false;
        }
    }
    index_.push_back(index);
    return true;
}

const Index_Tri* Ordre_Lignes::trouver_index(const QString& nom) const {
    const auto it = std::find_if(index_.begin(), index_.end(), [&](const Index_Tri& i) {
        return i.nom.compare(nom, Qt::CaseInsensitive) == 0;
    });
    return it == index_.end() ? nullptr : &*it;
}

QStringList Ordre_Lignes::noms_index() const {
    QStringList r;
    for (const Index_Tri& i : index_)
        r << i.nom;
    return r;
}

bool Ordre_Lignes::choisir_index(const QString& nom) {
    if (nom == index_courant_ && ordre_champs_.isEmpty())
        return false;
    index_courant_ = nom;
    ordre_champs_.clear();
    valide_ = false;
    return true;
}

bool Ordre_Lignes::trier_par(const QString& champs) {
    if (champs == ordre_champs_ && index_courant_.isEmpty())
        return false;
    ordre_champs_ = champs;
    index_courant_.clear();
    valide_ = false;
    return true;
}

void Ordre_Lignes::invalider() {
    valide_ = false;
    cles_tri_.clear();
}

namespace {
// The first eight characters of a text, one byte each, packed in order: most comparisons end
// there, without reading the texts. A character beyond one byte ends the packing (as 0xff),
// so that two texts whose packings differ compare as their packings do, and equal packings
// leave the comparison to the texts.
quint64 prefixe(QStringView t) {
    quint64 p = 0;
    int i = 0;
    while (i < 8 && i < t.size()) {
        const char16_t c = t[i].unicode();
        p = (p << 8) | (c < 0xff ? c : 0xffu);
        ++i;
        if (c >= 0xff)
            break;
    }
    return i == 0 ? 0 : p << (8 * (8 - i));
}

// A value whose unsigned order is the order of a number field's values.
quint64 cle_nombre(const Donnees::Colonne& col, int l) {
    constexpr quint64 signe = quint64(1) << 63;
    if (col.champ.type == Type_Champ::Reel) {
        double x = col.reels[size_t(l)];
        if (x == 0.0)
            x = 0.0; // -0 sorts with 0
        quint64 bits;
        std::memcpy(&bits, &x, sizeof bits);
        return (bits & signe) ? ~bits : bits | signe;
    }
    return quint64(col.entiers[size_t(l)]) ^ signe;
}
} // namespace


Ordre_Lignes::Comparateur Ordre_Lignes::comparateur(const Donnees& d) const {
    Comparateur k;
    k.descendant = descendant_;
    for (const Cle_Tri& c : cles_tri_) {
        Comparateur::Cle cle;
        cle.col = &d.colonne(c.champ);
        if (cle.col->champ.type == Type_Champ::Texte) {
            cle.textes = &d.textes(c.champ, sans_casse_);
            cle.prefixes = &c.prefixes;
        }
        k.cles.push_back(cle);
    }
    return k;
}

const std::vector<int>& Ordre_Lignes::calculer(const Donnees& d) {
    ordre_.resize(size_t(d.nb_lignes()));
    std::iota(ordre_.begin(), ordre_.end(), 0);
    QStringList noms;
    descendant_ = false;
    sans_casse_ = true;
    if (!index_courant_.isEmpty()) {
        if (const Index_Tri* i = trouver_index(index_courant_)) {
            noms = i->champs;
            descendant_ = i->descendant;
            sans_casse_ = i->sans_casse;
        }
    } else {
        noms = Liste_Champs(ordre_champs_);
    }
    cles_tri_.clear();
    for (const QString& n : noms) {
        const int c = d.indice_champ(n);
        if (c < 0 || d.champ(c).type == Type_Champ::Binaire)
            continue;
        Cle_Tri k;
        k.champ = c;
        if (d.champ(c).type == Type_Champ::Texte) {
            const Textes_Colonne& t = d.textes(c, sans_casse_);
            k.prefixes.resize(ordre_.size());
            for (size_t l = 0; l < ordre_.size(); ++l)
                k.prefixes[l] = prefixe(t.ligne(int(l)));
        }
        cles_tri_.push_back(std::move(k));
    }
    if (!cles_tri_.empty())
        trier(d, ordre_);
    valide_ = true;
    return ordre_;
}

void Ordre_Lignes::replacer(const Donnees& d, int l) {
    if (!valide_ || cles_tri_.empty())
        return;
    for (Cle_Tri& k : cles_tri_)
        if (d.champ(k.champ).type == Type_Champ::Texte)
            k.prefixes[size_t(l)] = prefixe(d.textes(k.champ, sans_casse_).ligne(l));
    ordre_.erase(std::find(ordre_.begin(), ordre_.end(), l));
    ordre_.insert(std::upper_bound(ordre_.begin(), ordre_.end(), l, comparateur(d)), l);
}

// Sorts (first key, row) pairs, which lie in order in memory, and compares the rows
// themselves only where their first keys are equal. A text's key is the rank of its text
// among the column's distinct texts: a catalogue repeats its designations, which are then
// compared once each rather than at every meeting. The rows whose first key is NULL come
// first (last in a descending order).
void Ordre_Lignes::trier(const Donnees& d, std::vector<int>& lignes) const {
    struct Element {
        quint64 cle;
        int ligne;
    };
    const Comparateur k = comparateur(d);
    Comparateur reste = k; // the keys after the first, equal in the rows it compares
    reste.cles.erase(reste.cles.begin());
    const Cle_Tri& premiere = cles_tri_.front();
    const Donnees::Colonne& col = d.colonne(premiere.champ);
    const quint64 sens = descendant_ ? ~quint64(0) : 0;

    std::vector<Element> elements;
    elements.reserve(lignes.size());
    std::vector<int> nuls;
    bool ranges = false; // the elements are in order already
    for (const int l : lignes) {
        if (col.nuls[size_t(l)])
            nuls.push_back(l);
        else
            elements.push_back({0, l});
    }
    if (col.champ.type == Type_Champ::Texte) {
        const Textes_Colonne& textes = d.textes(premiere.champ, sans_casse_);
        struct Hachage {
            size_t operator()(QStringView t) const { return qHash(t); }
        };
        std::unordered_map<QStringView, quint32, Hachage> numeros;
        numeros.reserve(elements.size());
        std::vector<QStringView> distincts;
        for (Element& e : elements) {
            const QStringView t = textes.ligne(e.ligne);
            const auto [it, nouveau] = numeros.try_emplace(t, quint32(distincts.size()));
            if (nouveau)
                distincts.push_back(t);
            e.cle = it->second;
        }
        std::vector<Element> rangs(distincts.size());
        for (size_t i = 0; i < distincts.size(); ++i)
            rangs[i] = {prefixe(distincts[i]), int(i)};
        std::sort(rangs.begin(), rangs.end(), [&](const Element& a, const Element& b) {
            return a.cle != b.cle ? a.cle < b.cle
                                  : distincts[size_t(a.ligne)].compare(distincts[size_t(b.ligne)]) < 0;
        });
        std::vector<quint64> rang(distincts.size());
        for (size_t i = 0; i < rangs.size(); ++i)
            rang[size_t(rangs[i].ligne)] = i;
        if (reste.cles.empty()) {
            // One key: the rows are placed by the rank of their text, each rank's rows in the
            // order given, which is the rows' own (from calculer), as equal keys compare in
            // Comparateur. No comparison at all: a picker's list is ordered this way at every
            // opening.
            Q_ASSERT(std::is_sorted(lignes.begin(), lignes.end()));
            std::vector<int> debuts(distincts.size() + 1, 0);
            for (const Element& e : elements)
                ++debuts[size_t(rang[size_t(e.cle)]) + 1];
            if (descendant_)
                std::reverse(debuts.begin() + 1, debuts.end());
            std::partial_sum(debuts.begin(), debuts.end(), debuts.begin());
            std::vector<Element> places(elements.size());
            for (const Element& e : elements) {
                const size_t r = size_t(rang[size_t(e.cle)]);
                places[size_t(debuts[descendant_ ? distincts.size() - 1 - r : r]++)] = e;
            }
            elements = std::move(places);
            ranges = true;
        } else {
            for (Element& e : elements)
                e.cle = rang[size_t(e.cle)] ^ sens;
        }
    } else {
        for (Element& e : elements)
            e.cle = cle_nombre(col, e.ligne) ^ sens;
    }
    if (!ranges)
        std::sort(elements.begin(), elements.end(), [&reste](const Element& a, const Element& b) {
            return a.cle != b.cle ? a.cle < b.cle : reste(a.ligne, b.ligne);
        });
    std::sort(nuls.begin(), nuls.end(), k);
    auto sortie = lignes.begin();
    if (!descendant_)
        sortie = std::copy(nuls.begin(), nuls.end(), sortie);
    for (const Element& e : elements)
        *sortie++ = e.ligne;
    if (descendant_)
        std::copy(nuls.begin(), nuls.end(), sortie);
}

