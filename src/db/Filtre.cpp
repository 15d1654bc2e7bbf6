#include "Filtre.h"

#include "Filtre_Balayage.h"
#include "Filtre_Noeuds.h"
#include "Filtre_Syntaxe.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <optional>

// The parts live in Filtre_Syntaxe (reading), Filtre_Noeuds (evaluating a row) and
// Filtre_Balayage (scanning columns); here they are bound to a block's fields, and the
// plan is chosen: which words a scan looks for before any row is evaluated.
using namespace Filtrage;

Erreur_Filtre::Erreur_Filtre(const QString& raison, const QString& expression)
    : std::runtime_error(
          QStringLiteral("Filtre incorrect : %1\nFiltre : %2").arg(raison, expression).toStdString()),
      raison_(raison), expression_(expression),
      message_(QStringLiteral("Filtre incorrect : %1\nFiltre : %2").arg(raison, expression)) {}

namespace {

// The rows that hold every one of `exigences`, each in one of its sources, block of rows
// after block: a block's texts, read from memory for the first word, are still in the cache
// for the next ones, and a later word is looked for only in the rows that held the earlier
// ones. Rows of a column that is NULL hold nothing (their text is empty).
std::vector<quint8> marquer_exigences(const Contexte& x, const std::vector<Exigence>& exigences,
                                      int nb_lignes) {
    constexpr int Bits = Textes_Colonne::Bits_Tranche;
    std::vector<quint8> tenus(size_t(nb_lignes), 0), courant(size_t(nb_lignes), 0);
    par_tranches((nb_lignes + Textes_Colonne::Lignes_Par_Tranche - 1) >> Bits, [&](int premiere, int fin) {
        for (int k = premiere; k < fin; ++k) {
            const size_t debut = size_t(k) << Bits;
            const size_t taille =
                std::min(size_t(Textes_Colonne::Lignes_Par_Tranche), size_t(nb_lignes) - debut);
            quint8* t = tenus.data() + debut;
            quint8* c = courant.data() + debut;
            for (size_t j = 0; j < exigences.size(); ++j) {
                quint8* cible = j == 0 ? t : c;
                if (j > 1)
                    std::fill(c, c + taille, quint8(0)); // else every row in play counts as found
                for (const auto& [source, champ] : exigences[j].sources)
                    marquer_tranche(x.sources[size_t(source)]->tranche(k), exigences[j].morceau, cible,
                                    j == 0 ? nullptr : t);
                if (j > 0)
                    std::copy(c, c + taille, t);
                if (!std::memchr(t, 1, taille))
                    break; // no row of the block is left
            }
        }
    });
    return tenus;
}

// ---------------------------------------------------------------- binding

bool lire_nombre(const QString& t, double& v) {
    bool ok = false;
    v = t.trimmed().toDouble(&ok);
    return ok;
}

bool lire_date(const QString& t, qint64& jour) {
    const QString s = t.trimmed();
    QDate d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return false;
    jour = d.toJulianDay();
    return true;
}

bool lire_heure(const QString& t, qint64& ms) {
    const QString s = t.trimmed();
    QTime h = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    if (!h.isValid())
        h = QTime::fromString(s, QStringLiteral("HH:mm"));
    if (!h.isValid())
        return false;
    ms = h.msecsSinceStartOfDay();
    return true;
}

bool lire_date_heure(const QString& t, qint64& ms) {
    const QString s = t.trimmed();
    const qsizetype blanc = s.indexOf(QLatin1Char(' '));
    qint64 jour = 0, heure = 0;
    if (!lire_date(blanc < 0 ? s : s.left(blanc), jour))
        return false;
    if (blanc >= 0 && !lire_heure(s.mid(blanc + 1), heure))
        return false;
    ms = QDateTime(QDate::fromJulianDay(jour), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() + heure;
    return true;
}

} // namespace

struct Filtre::Compile {
    Noeud_Ptr racine;
    std::vector<std::pair<int, bool>> sources; // (field, upper-case copy)
    std::vector<Exigence> exigences;
    bool exigence_suffit = false; // the first requirement is the whole filter
    // A root alternative whose branches are mostly one word looked for in some columns (the
    // inventory's search: a code equal to the text, or the text in the designation or the
    // brand): those branches together are one scan that decides by itself, each other branch
    // the scan of its own required text and the test of the rows that hold it.
    struct Branche {
        const Noeud* noeud = nullptr;
        Exigence exigence;
    };
    std::optional<Exigence> mot_des_branches;
    std::vector<Branche> autres_branches;
    int nb_champs = 0;

    Contexte contexte(const Donnees& d) const {
        Contexte x;
        x.d = &d;
        x.sources.reserve(sources.size());
        for (const auto& [champ, majuscules] : sources)
            x.sources.push_back(&d.textes(champ, majuscules));
        return x;
    }

    bool passe(const Contexte& x, int l) const {
        for (const Exigence& e : exigences) {
            bool trouve = false;
            for (const auto& [source, champ] : e.sources) {
                if (x.d->est_nul(l, champ))
                    continue;
                const QStringView t = x.sources[size_t(source)]->ligne(l);
                if (chercher(t, e.morceau, 0, t.size()) >= 0) {
                    trouve = true;
                    break;
                }
            }
            if (!trouve)
                return false;
        }
        return racine->evaluer(x, l);
    }
};

namespace {
class Lieur {
public:
    Lieur(const QString& e, const Donnees& s, Options_Filtre o, Filtre::Compile& c)
        : e_(e), structure_(s), options_(o), compile_(c) {}

    Noeud_Ptr lier(const Syntaxe& s) {
        switch (s.genre) {
        case Syntaxe::Ou:
        case Syntaxe::Et: {
            std::vector<Noeud_Ptr> enfants;
            for (const auto& e : s.enfants)
                enfants.push_back(lier(*e));
            if (s.genre == Syntaxe::Ou) {
                auto n = std::make_unique<Noeud_Ou>();
                n->enfants = std::move(enfants);
                return n;
            }
            auto n = std::make_unique<Noeud_Et>();
            n->enfants = std::move(enfants);
            return n;
        }
        case Syntaxe::Non: {
            auto n = std::make_unique<Noeud_Non>();
            n->enfant = lier(*s.enfants.front());
            return n;
        }
        case Syntaxe::Est_Nul: {
            if (s.gauche.genre != Operande_Syntaxe::Champ) {
                auto n = std::make_unique<Noeud_Constant>();
                n->valeur = s.negation; // a literal is never NULL
                return n;
            }
            auto n = std::make_unique<Noeud_Est_Nul>();
            n->champ = champ(s.gauche.valeur, true);
            n->negation = s.negation;
            return n;
        }
        case Syntaxe::Like:
            return lier_like(s);
        case Syntaxe::Comparaison:
            return lier_comparaison(s);
        }
        return nullptr;
    }

private:
    [[noreturn]] void erreur(const QString& raison) const { throw Erreur_Filtre(raison, e_); }

    int champ(const QString& nom, bool binaire_permis = false) const {
        const int c = structure_.indice_champ(nom);
        if (c < 0)
            erreur(QStringLiteral("champ inconnu « %1 »").arg(nom));
        if (!binaire_permis && structure_.champ(c).type == Type_Champ::Binaire)
            erreur(QStringLiteral("le champ « %1 » ne peut pas être comparé").arg(nom));
        return c;
    }

    int source(int champ, bool majuscules) {
        const std::pair<int, bool> cle{champ, majuscules};
        const auto it = std::find(compile_.sources.begin(), compile_.sources.end(), cle);
        if (it != compile_.sources.end())
            return int(it - compile_.sources.begin());
        compile_.sources.push_back(cle);
        return int(compile_.sources.size()) - 1;
    }

    // A literal's text as the filter compares it with `autre`. Against UPPER(field), whose
    // accents are gone, the literal loses its accents but keeps its letter case: a caller
    // writes UPPER(Nom) LIKE '%ÉCOLE%' and must find "école".
    QString texte_litteral(const Operande_Syntaxe& o, const Operande_Syntaxe& autre) const {
        if (o.majuscules || options_.sans_casse)
            return Texte_Recherche(o.valeur);
        if (!autre.majuscules)
            return o.valeur;
        return Sans_Accents(o.valeur);
    }

    Operande operande(const Operande_Syntaxe& o) const {
        Operande r;
        r.majuscules = o.majuscules;
        if (o.genre == Operande_Syntaxe::Champ) {
            r.champ = champ(o.valeur);
            return r;
        }
        r.constante.texte = o.majuscules ? Texte_Recherche(o.valeur) : o.valeur;
        double n = 0;
        if (o.genre == Operande_Syntaxe::Nombre && lire_nombre(o.valeur, n)) {
            r.constante.genre = Valeur::Nombre;
            r.constante.nombre = n;
        } else {
            r.constante.genre = Valeur::Texte;
        }
        return r;
    }

    Noeud_Ptr lier_like(const Syntaxe& s) {
        const QString motif = texte_litteral(s.droite, s.gauche);
        if (s.gauche.genre == Operande_Syntaxe::Champ) {
            const int c = champ(s.gauche.valeur);
            if (structure_.champ(c).type == Type_Champ::Texte) {
                auto n = std::make_unique<Noeud_Like_Texte>();
                n->champ = c;
                n->source = source(c, s.gauche.majuscules || options_.sans_casse);
                n->motif = Motif(motif);
                return n;
            }
        }
        auto n = std::make_unique<Noeud_Generique>();
        n->like = true;
        n->gauche = operande(s.gauche);
        n->sans_casse = options_.sans_casse;
        n->motif = Motif(motif);
        return n;
    }

    Noeud_Ptr generique(const Operande_Syntaxe& g, Operateur op, const Operande_Syntaxe& d) {
        auto n = std::make_unique<Noeud_Generique>();
        n->gauche = operande(g);
        n->droite = operande(d);
        n->op = op;
        n->sans_casse = options_.sans_casse;
        if (partielle(op, d)) {
            n->prefixe = true;
            n->droite.constante.texte.chop(1);
            n->droite.constante.genre = Valeur::Texte;
        }
        return n;
    }

    bool partielle(Operateur op, const Operande_Syntaxe& d) const {
        return options_.comparaison_partielle && (op == Operateur::Egal || op == Operateur::Different) &&
               d.genre == Operande_Syntaxe::Texte && d.valeur.endsWith(QLatin1Char('*'));
    }

    Noeud_Ptr lier_comparaison(const Syntaxe& s) {
        Operande_Syntaxe g = s.gauche, d = s.droite;
        Operateur op = s.op;
        if (g.genre != Operande_Syntaxe::Champ && d.genre == Operande_Syntaxe::Champ) {
            std::swap(g, d);
            op = miroir(op);
        }
        if (g.genre != Operande_Syntaxe::Champ || d.genre == Operande_Syntaxe::Champ)
            return generique(g, op, d);

        const int c = champ(g.valeur);
        const Type_Champ type = structure_.champ(c).type;
        const QString nom = structure_.champ(c).nom;
        switch (type) {
        case Type_Champ::Texte: {
            auto n = std::make_unique<Noeud_Compare_Texte>();
            n->champ = c;
            n->source = source(c, g.majuscules || options_.sans_casse);
            n->op = op;
            n->valeur = texte_litteral(d, g);
            if (partielle(op, d)) {
                n->prefixe = true;
                n->valeur.chop(1);
            }
            return n;
        }
        case Type_Champ::Entier:
        case Type_Champ::Reel: {
            if (partielle(op, d))
                return generique(g, op, d);
            double v = 0;
            if (!lire_nombre(d.valeur, v))
                erreur(QStringLiteral("« %1 » n'est pas un nombre (champ « %2 »)").arg(d.valeur, nom));
            auto n = std::make_unique<Noeud_Compare_Nombre>();
            n->champ = c;
            n->entier = type == Type_Champ::Entier;
            n->op = op;
            n->valeur = v;
            return n;
        }
        default: {
            qint64 v = 0;
            const bool ok = d.genre == Operande_Syntaxe::Texte &&
                            (type == Type_Champ::Date         ? lire_date(d.valeur, v)
                             : type == Type_Champ::Date_Heure ? lire_date_heure(d.valeur, v)
                                                              : lire_heure(d.valeur, v));
            if (!ok)
                erreur(QStringLiteral("« %1 » n'est pas une date ou une heure valable (champ « %2 »)")
                           .arg(d.valeur, nom));
            auto n = std::make_unique<Noeud_Compare_Instant>();
            n->champ = c;
            n->op = op;
            n->valeur = v;
            return n;
        }
        }
    }

    const QString& e_;
    const Donnees& structure_;
    Options_Filtre options_;
    Filtre::Compile& compile_;
};
} // namespace

namespace {
// Fills the branches of a root alternative when most of them are one and the same word
// looked for in some columns, and every other one requires a text (see Compile).
void repartir_branches(Filtre::Compile& c) {
    const auto* ou = dynamic_cast<const Noeud_Ou*>(c.racine.get());
    if (!ou)
        return;
    std::optional<Exigence> mot;
    std::vector<Filtre::Compile::Branche> autres;
    for (const Noeud_Ptr& e : ou->enfants) {
        std::vector<Exigence> exigences = e->exigences();
        QString m;
        if (e->contient_seulement(m) && (!mot || mot->morceau == m)) {
            const auto x = std::find_if(exigences.begin(), exigences.end(),
                                        [&](const Exigence& x) { return x.morceau == m; });
            if (x != exigences.end()) {
                if (!mot)
                    mot = Exigence{m, {}};
                for (const auto& s : x->sources)
                    if (std::find(mot->sources.begin(), mot->sources.end(), s) == mot->sources.end())
                        mot->sources.push_back(s);
                continue;
            }
        }
        if (exigences.empty())
            return; // a branch that would be tested on every row
        // The longest text is usually the rarest.
        const auto x =
            std::max_element(exigences.begin(), exigences.end(), [](const Exigence& a, const Exigence& b) {
                return a.morceau.size() < b.morceau.size();
            });
        autres.push_back({e.get(), *x});
    }
    if (!mot || autres.size() >= ou->enfants.size() - autres.size())
        return;
    c.mot_des_branches = std::move(mot);
    c.autres_branches = std::move(autres);
}
} // namespace

Filtre::Filtre(const QString& expression, const Donnees& structure, Options_Filtre options)
    : expression_(expression), options_(options) {
    if (expression.trimmed().isEmpty())
        return;
    const auto syntaxe = Analyser_Filtre(expression);
    auto c = std::make_shared<Compile>();
    c->nb_champs = structure.nb_champs();
    c->racine = Lieur(expression, structure, options, *c).lier(*syntaxe);
    c->exigences = c->racine->exigences();
    // The longest text is usually the rarest, so it rejects a row soonest.
    std::stable_sort(c->exigences.begin(), c->exigences.end(), [](const Exigence& a, const Exigence& b) {
        return a.morceau.size() > b.morceau.size();
    });
    if (c->exigences.size() > 4)
        c->exigences.resize(4);
    QString seul;
    c->exigence_suffit =
        c->racine->contient_seulement(seul) && !c->exigences.empty() && c->exigences.front().morceau == seul;
    if (!c->exigence_suffit)
        repartir_branches(*c);
    compile_ = std::move(c);
}

void Filtre::verifier_syntaxe(const QString& expression) {
    if (!expression.trimmed().isEmpty())
        Analyser_Filtre(expression);
}

bool Filtre::accepte(const Donnees& donnees, int ligne) const {
    if (!compile_)
        return true;
    Q_ASSERT(donnees.nb_champs() >= compile_->nb_champs);
    return compile_->passe(compile_->contexte(donnees), ligne);
}

void Filtre::filtrer(const Donnees& donnees, std::vector<int>& lignes) const {
    if (!compile_)
        return;
    Q_ASSERT(donnees.nb_champs() >= compile_->nb_champs);
    const Contexte x = compile_->contexte(donnees);
    auto sortie = lignes.begin();
    if (compile_->mot_des_branches && lignes.size() * 8 >= size_t(donnees.nb_lignes())) {
        std::vector<quint8> passent(size_t(donnees.nb_lignes()), 0);
        const Exigence& mot = *compile_->mot_des_branches;
        for (const auto& [source, champ] : mot.sources)
            marquer_lignes(*x.sources[size_t(source)], mot.morceau, passent);
        for (const Compile::Branche& b : compile_->autres_branches) {
            // The rows already passing are marked already: the scan skips them, and only the
            // rows it adds are tested.
            std::vector<quint8> candidats = passent;
            for (const auto& [source, champ] : b.exigence.sources)
                marquer_lignes(*x.sources[size_t(source)], b.exigence.morceau, candidats);
            for (size_t l = 0; l < candidats.size(); ++l)
                if (candidats[l] && !passent[l] && b.noeud->evaluer(x, int(l)))
                    passent[l] = 1;
        }
        for (const int l : lignes)
            if (passent[size_t(l)])
                *sortie++ = l;
        lignes.erase(sortie, lignes.end());
        return;
    }
    // Over most of the rows, one pass over the columns finds the rows holding every required
    // text; only those are evaluated. A few rows (a detail's) are cheaper one by one.
    if (!compile_->exigences.empty() && lignes.size() * 8 >= size_t(donnees.nb_lignes())) {
        const std::vector<quint8> candidats = marquer_exigences(x, compile_->exigences, donnees.nb_lignes());
        if (compile_->exigence_suffit) {
            // Without a branch: whether a row passes is as hard to foretell as the text typed.
            for (const int l : lignes) {
                *sortie = l;
                sortie += candidats[size_t(l)];
            }
        } else {
            for (const int l : lignes)
                if (candidats[size_t(l)] && compile_->racine->evaluer(x, l))
                    *sortie++ = l;
        }
    } else {
        for (const int l : lignes)
            if (compile_->passe(x, l))
                *sortie++ = l;
    }
    lignes.erase(sortie, lignes.end());
}
