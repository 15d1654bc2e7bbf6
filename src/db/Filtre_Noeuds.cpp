/*
 * Evaluates a bound filter one row at a time. Each node tests one row of the block held in the
 * Contexte: text nodes read the source columns by source number, and the other nodes read the
 * block's own columns. A NULL field is decided before any comparison. Motif cuts a LIKE pattern at
 * its "%" once, then matches a text by its anchored start and end and an in-order search for the
 * middle pieces. exigences and contient_seulement name texts that a passing row must hold, for a
 * cheap test before the tree is evaluated.
 */
#include "Filtre_Noeuds.h"

#include "Filtre_Balayage.h"

#include <QStringList>
#include <algorithm>

namespace Filtrage {

// Example: "ab%cd%%ef" splits into ["ab","cd","","ef"], giving debut "ab", fin "ef" and milieux
// ["cd"]. Empty pieces between "%%" demand nothing, so they are dropped. A lone "%" leaves all
// three empty and matches every text.
Motif::Motif(const QString& m) {
    if (!m.contains(QLatin1Char('%'))) {
        entier = m;
        return;
    }
    joker = true;
    const QStringList parties = m.split(QLatin1Char('%'));
    debut = parties.front();
    fin = parties.back();
    for (qsizetype i = 1; i + 1 < parties.size(); ++i)
        if (!parties[i].isEmpty())
            milieux.push_back(parties[i]);
}

bool Motif::correspond(QStringView t) const {
    if (!joker)
        return t == entier;
    qsizetype pos = 0, limite = t.size();
    if (!debut.isEmpty()) {
        if (!t.startsWith(debut))
            return false;
        pos = debut.size();
    }
    // The length test keeps debut and fin from overlapping. With "ab%ba" against "aba", pos is 2
    // and limite is 3. Since 3-2 < 2, the result is false, even though the text both starts with
    // "ab" and ends with "ba".
    if (!fin.isEmpty()) {
        if (limite - pos < fin.size() || !t.endsWith(fin))
            return false;
        limite -= fin.size();
    }
    // Taking each middle piece at its first place leaves the most room for the pieces after it. A
    // failed search therefore means no placement exists.
    for (const QString& m : milieux) {
        const qsizetype i = chercher(t, m, pos, limite);
        if (i < 0)
            return false;
        pos = i + m.size();
    }
    return true;
}

std::vector<QString> Motif::morceaux() const {
    if (!joker)
        return entier.isEmpty() ? std::vector<QString>{} : std::vector<QString>{entier};
    // debut and fin are also held by every matching text, so they join the middle pieces.
    std::vector<QString> r = milieux;
    if (!debut.isEmpty())
        r.push_back(debut);
    if (!fin.isEmpty())
        r.push_back(fin);
    return r;
}

std::vector<Exigence> Noeud::exigences() const {
    return {};
}

bool Noeud::contient_seulement(QString& morceau) const {
    Q_UNUSED(morceau)
    return false;
}

bool Noeud_Et::evaluer(const Contexte& x, int l) const {
    for (const auto& e : enfants)
        if (!e->evaluer(x, l))
            return false;
    return true;
}

std::vector<Exigence> Noeud_Et::exigences() const {
    std::vector<Exigence> r;
    for (const auto& e : enfants)
        for (auto& x : e->exigences())
            r.push_back(std::move(x));
    return r;
}

bool Noeud_Ou::evaluer(const Contexte& x, int l) const {
    for (const auto& e : enfants)
        if (e->evaluer(x, l))
            return true;
    return false;
}

// A text is required by the alternative when every branch requires it (or a text that
// contains it), wherever each branch looks for it.
std::vector<Exigence> Noeud_Ou::exigences() const {
    // Example: if one branch requires "ABC" and another requires "XABCY", then "ABC" is kept and
    // the sources of both are merged. A row that passes either branch holds "ABC" in one of those
    // sources. Relies on enfants never being empty.
    std::vector<Exigence> r = enfants.front()->exigences();
    for (size_t k = 1; k < enfants.size() && !r.empty(); ++k) {
        const std::vector<Exigence> autre = enfants[k]->exigences();
        std::vector<Exigence> garde;
        for (Exigence& x : r) {
            for (const Exigence& y : autre) {
                if (y.morceau.contains(x.morceau)) {
                    for (const auto& s : y.sources)
                        if (std::find(x.sources.begin(), x.sources.end(), s) == x.sources.end())
                            x.sources.push_back(s);
                    garde.push_back(std::move(x));
                    break;
                }
            }
        }
        r = std::move(garde);
    }
    return r;
}

bool Noeud_Ou::contient_seulement(QString& morceau) const {
    QString commun;
    for (const auto& e : enfants) {
        QString m;
        // A null commun marks the first branch. Every later branch must search for the same single
        // word.
        if (!e->contient_seulement(m) || (!commun.isNull() && m != commun))
            return false;
        commun = m;
    }
    morceau = commun;
    return !commun.isEmpty();
}

bool Noeud_Non::evaluer(const Contexte& x, int l) const {
    return !enfant->evaluer(x, l);
}

bool Noeud_Constant::evaluer(const Contexte&, int) const {
    return valeur;
}

bool Noeud_Est_Nul::evaluer(const Contexte& x, int l) const {
    // Comparing with negation flips the test for IS NOT NULL.
    return x.d->est_nul(l, champ) != negation;
}

bool Noeud_Like_Texte::evaluer(const Contexte& x, int l) const {
    return !x.d->est_nul(l, champ) && motif.correspond(x.sources[size_t(source)]->ligne(l));
}

std::vector<Exigence> Noeud_Like_Texte::exigences() const {
    std::vector<Exigence> r;
    for (const QString& m : motif.morceaux())
        r.push_back(Exigence{m, {{source, champ}}});
    return r;
}

bool Noeud_Like_Texte::contient_seulement(QString& morceau) const {
    if (!motif.joker || !motif.debut.isEmpty() || !motif.fin.isEmpty() || motif.milieux.size() != 1)
        return false;
    morceau = motif.milieux.front();
    return true;
}

bool Noeud_Compare_Texte::evaluer(const Contexte& x, int l) const {
    // For a NULL field, only "<>" is true.
    if (x.d->est_nul(l, champ))
        return op == Operateur::Different;
    const QStringView t = x.sources[size_t(source)]->ligne(l);
    // With Egal this is "starts with"; with Different it is its negation.
    if (prefixe)
        return t.startsWith(valeur) == (op == Operateur::Egal);
    return appliquer(op, t.compare(valeur));
}

std::vector<Exigence> Noeud_Compare_Texte::exigences() const {
    if (op != Operateur::Egal || valeur.isEmpty())
        return {};
    return {Exigence{valeur, {{source, champ}}}};
}

bool Noeud_Compare_Nombre::evaluer(const Contexte& x, int l) const {
    if (x.d->est_nul(l, champ))
        return op == Operateur::Different;
    const Donnees::Colonne& c = x.d->colonne(champ);
    // entier picks the integer column, read as a double. Otherwise the real column is used.
    const double v = entier ? double(c.entiers[size_t(l)]) : c.reels[size_t(l)];
    return appliquer(op, comparer(v, valeur));
}

bool Noeud_Compare_Instant::evaluer(const Contexte& x, int l) const {
    if (x.d->est_nul(l, champ))
        return op == Operateur::Different;
    return appliquer(op, comparer(x.d->colonne(champ).entiers[size_t(l)], valeur));
}

Valeur Operande::lire(const Contexte& x, int l) const {
    if (champ < 0)
        return constante;
    Valeur v;
    const Donnees& d = *x.d;
    // A NULL field yields a Valeur of genre Nul.
    if (d.est_nul(l, champ))
        return v;
    const Type_Champ t = d.champ(champ).type;
    switch (t) {
    case Type_Champ::Entier:
    case Type_Champ::Reel:
        v.genre = Valeur::Nombre;
        v.nombre = d.reel(l, champ);
        // Numbers and instants also keep their text, so a mixed comparison can fall back to
        // comparing text.
        v.texte = d.texte(l, champ);
        break;
    case Type_Champ::Date:
    case Type_Champ::Date_Heure:
    case Type_Champ::Heure:
        v.genre = Valeur::Instant;
        v.instant = d.colonne(champ).entiers[size_t(l)];
        v.type_instant = t;
        v.texte = d.texte(l, champ);
        break;
    default:
        v.genre = Valeur::Texte;
        v.texte = d.texte(l, champ);
    }
    if (majuscules)
        v.texte = Texte_Recherche(v.texte);
    return v;
}

bool Noeud_Generique::evaluer(const Contexte& x, int l) const {
    const Valeur a = gauche.lire(x, l);
    if (like) {
        if (a.genre == Valeur::Nul)
            return false;
        return motif.correspond(sans_casse ? Texte_Recherche(a.texte) : a.texte);
    }
    const Valeur b = droite.lire(x, l);
    if (a.genre == Valeur::Nul || b.genre == Valeur::Nul)
        return op == Operateur::Different;
    // With prefixe the comparison is always textual. Instants compare as integers only when both
    // sides have the same type; a date against a date-time compares as text.
    if (!prefixe) {
        if (a.genre == Valeur::Nombre && b.genre == Valeur::Nombre)
            return appliquer(op, comparer(a.nombre, b.nombre));
        if (a.genre == Valeur::Instant && b.genre == Valeur::Instant && a.type_instant == b.type_instant)
            return appliquer(op, comparer(a.instant, b.instant));
    }
    const QString ta = sans_casse ? Texte_Recherche(a.texte) : a.texte;
    const QString tb = sans_casse ? Texte_Recherche(b.texte) : b.texte;
    if (prefixe)
        return ta.startsWith(tb) == (op == Operateur::Egal);
    return appliquer(op, QStringView(ta).compare(tb));
}

} // namespace Filtrage
