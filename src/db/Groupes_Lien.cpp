/*
 * Matches detail rows to a master row through a text key built the same way on both sides, then
 * groups the detail's rows by key so each master move costs one look-up. grouper runs lazily from
 * groupe whenever the groups are stale, building either a hash of keys or, for one whole-number
 * field, sorted runs with a (start, count) table per value.
 */
#include "Groupes_Lien.h"

#include "Ordre_Lignes.h"

#include <algorithm>
#include <cmath>

namespace {
// The same value whatever the field's type on each side of a master link: 5, 5.0 and
// "5" all give "5".
void ajouter_cle(QString& cle, const Donnees& d, int l, int c) {
    // The 0x1f character before each value keeps the fields of a multi-field key apart and makes
    // any key with fields non-empty.
    cle += QChar(0x1f);
    const Donnees::Colonne& col = d.colonne(c);
    switch (col.champ.type) {
    case Type_Champ::Reel: {
        const double r = col.reels[size_t(l)];
        // Whole reals below 9e15 are written as integers, so 5.0 gives 5 and matches an integer 5
        // or the text 5; others keep 17 significant digits.
        if (r == std::floor(r) && std::fabs(r) < 9e15)
            cle += QString::number(qint64(r));
        else
            cle += QString::number(r, 'g', 17);
        break;
    }
    case Type_Champ::Texte:
        cle += col.textes.ligne(l);
        break;
    case Type_Champ::Binaire:
        cle += QString::fromLatin1(col.binaires[size_t(l)].toHex());
        break;
    default:
        cle += QString::number(col.entiers[size_t(l)]);
    }
}

QString cle_lien(const Donnees& d, int ligne, const std::vector<int>& champs) {
    QString cle;
    for (const int c : champs) {
        if (d.est_nul(ligne, c))
            return QString(); // NULL equals nothing
        ajouter_cle(cle, d, ligne, c);
    }
    return cle;
}

} // namespace

void Groupes_Lien::definir_champs(const QString& champs_detail, const QString& champs_maitre) {
    detail_ = Liste_Champs(champs_detail);
    maitre_ = Liste_Champs(champs_maitre);
    valides_ = false;
}

// Fields are found by name in the master's own rows; lists of different lengths or a missing field
// give the null key.
QString Groupes_Lien::cle_maitre(const Donnees& d, int l) const {
    if (l < 0 || maitre_.size() != detail_.size())
        return QString();
    std::vector<int> champs;
    for (const QString& n : maitre_) {
        const int c = d.indice_champ(n);
        if (c < 0)
            return QString();
        champs.push_back(c);
    }
    return cle_lien(d, l, champs);
}

// The i-th detail field takes the value of the i-th master field.
std::vector<std::pair<int, QVariant>> Groupes_Lien::valeurs_lien(const Donnees& maitre, int ligne,
                                                                 const Donnees& detail) const {
    std::vector<std::pair<int, QVariant>> r;
    if (ligne < 0 || maitre_.size() != detail_.size())
        return r;
    for (qsizetype i = 0; i < detail_.size(); ++i) {
        const int cm = maitre.indice_champ(maitre_[i]);
        const int cd = detail.indice_champ(detail_[i]);
        if (cm >= 0 && cd >= 0)
            r.emplace_back(cd, maitre.valeur(ligne, cm));
    }
    return r;
}

std::vector<int> Groupes_Lien::groupe(const Donnees& detail, const std::vector<int>& ordre,
                                      const QString& cle) {
    if (!valides_)
        grouper(detail, ordre);
    if (!groupes_entiers_) {
        const auto it = groupes_.constFind(cle);
        return it != groupes_.constEnd() ? *it : std::vector<int>();
    }
    // A whole number's key is its plain writing: any other key ("5.5", "abc") matches none.
    const QStringView chiffres = QStringView(cle).mid(1);
    bool ok = false;
    const qint64 valeur = chiffres.toLongLong(&ok);
    // The digits must be the number's own writing: a master text 05 parses as 5 but is refused, as
    // on the key path where 05 differs from an integer's 5.
    if (!ok || QString::number(valeur) != chiffres)
        return {};
    const auto it = groupes_par_entier_.find(valeur);
    if (it == groupes_par_entier_.end())
        return {};
    // One value's rows sit together in lignes_groupees_, count rows from start; a copy is
    // returned.
    const auto debut = lignes_groupees_.begin() + it->second.first;
    return std::vector<int>(debut, debut + it->second.second);
}

void Groupes_Lien::grouper(const Donnees& d, const std::vector<int>& o) {
    groupes_.clear();
    groupes_par_entier_.clear();
    lignes_groupees_.clear();
    groupes_entiers_ = false;
    // Set before the checks below, so a missing detail field leaves empty groups until the next
    // invalider rather than a rebuild on each call.
    valides_ = true;
    std::vector<int> champs;
    for (const QString& n : detail_)
        champs.push_back(d.indice_champ(n));
    if (std::find(champs.begin(), champs.end(), -1) != champs.end())
        return;
    const Donnees::Colonne& col = d.colonne(champs.front());
    const Type_Champ type = col.champ.type;
    // The integer path only for a single field stored in the whole-number column; reals, texts and
    // pictures go through keys.
    groupes_entiers_ = champs.size() == 1 && type != Type_Champ::Reel && type != Type_Champ::Texte &&
                       type != Type_Champ::Binaire;
    if (!groupes_entiers_) {
        for (const int l : o) {
            const QString k = cle_lien(d, l, champs);
            // A row with a NULL link field has the null key and joins no group.
            if (!k.isNull())
                groupes_[k].push_back(l);
        }
        return;
    }
    // (value, place in the order) pairs sorted: each value's rows end up together, in order.
    std::vector<std::pair<qint64, int>> paires;
    paires.reserve(o.size());
    for (size_t i = 0; i < o.size(); ++i)
        if (!col.nuls[size_t(o[i])])
            paires.emplace_back(col.entiers[size_t(o[i])], int(i));
    // Ties sort by place, keeping the given order. With o = 7, 3, 9 holding 2, 1, 2: pairs sort to
    // (1,1), (2,0), (2,2), rows become 3, 7, 9, and the table reads 1 -> (0, 1), 2 -> (1, 2).
    std::sort(paires.begin(), paires.end());
    lignes_groupees_.reserve(paires.size());
    for (const auto& [valeur, place] : paires)
        lignes_groupees_.push_back(o[size_t(place)]);
    for (size_t debut = 0, fin = 0; debut < paires.size(); debut = fin) {
        while (fin < paires.size() && paires[fin].first == paires[debut].first)
            ++fin;
        groupes_par_entier_.emplace(paires[debut].first, std::pair{int(debut), int(fin - debut)});
    }
}
