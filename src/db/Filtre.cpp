#include "Filtre.h"

#include "Deux_Coeurs.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

Erreur_Filtre::Erreur_Filtre(const QString& raison, const QString& expression)
    : std::runtime_error(
          QStringLiteral("Filtre incorrect : %1\nFiltre : %2").arg(raison, expression).toStdString()),
      raison_(raison), expression_(expression),
      message_(QStringLiteral("Filtre incorrect : %1\nFiltre : %2").arg(raison, expression)) {}

namespace {

// ---------------------------------------------------------------- reading the text

enum class Genre_Lexeme { Fin, Mot, Texte, Nombre, Operateur, Ouvrante, Fermante, Moins };

struct Lexeme {
    Genre_Lexeme genre = Genre_Lexeme::Fin;
    QString texte;
    qsizetype position = 0;
};

bool est_chiffre(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool est_lettre_de_nom(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

std::vector<Lexeme> decouper(const QString& e) {
    std::vector<Lexeme> lexemes;
    qsizetype i = 0;
    const qsizetype n = e.size();
    while (i < n) {
        const QChar c = e.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Lexeme j;
        j.position = i;
        if (c == QLatin1Char('\'')) {
            QString t;
            ++i;
            bool ferme = false;
            while (i < n) {
                if (e.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && e.at(i + 1) == QLatin1Char('\'')) {
                        t += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    ferme = true;
                    break;
                }
                t += e.at(i++);
            }
            if (!ferme)
                throw Erreur_Filtre(QStringLiteral("texte non terminé (apostrophe fermante manquante)"), e);
            j.genre = Genre_Lexeme::Texte;
            j.texte = t;
        } else if (est_chiffre(c) || (c == QLatin1Char('.') && i + 1 < n && est_chiffre(e.at(i + 1)))) {
            const qsizetype debut = i;
            while (i < n && est_chiffre(e.at(i)))
                ++i;
            if (i < n && e.at(i) == QLatin1Char('.')) {
                ++i;
                while (i < n && est_chiffre(e.at(i)))
                    ++i;
            }
            if (i < n && est_lettre_de_nom(e.at(i)))
                throw Erreur_Filtre(
                    QStringLiteral("nombre incorrect « %1 »").arg(e.mid(debut, i - debut + 1)), e);
            j.genre = Genre_Lexeme::Nombre;
            j.texte = e.mid(debut, i - debut);
        } else if (est_lettre_de_nom(c)) {
            const qsizetype debut = i;
            while (i < n && est_lettre_de_nom(e.at(i)))
                ++i;
            j.genre = Genre_Lexeme::Mot;
            j.texte = e.mid(debut, i - debut);
        } else if (c == QLatin1Char('(')) {
            j.genre = Genre_Lexeme::Ouvrante;
            ++i;
        } else if (c == QLatin1Char(')')) {
            j.genre = Genre_Lexeme::Fermante;
            ++i;
        } else if (c == QLatin1Char('-')) {
            j.genre = Genre_Lexeme::Moins;
            ++i;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
                   c == QLatin1Char('!')) {
            j.genre = Genre_Lexeme::Operateur;
            j.texte = c;
            ++i;
            if (i < n) {
                const QChar s = e.at(i);
                if ((c == QLatin1Char('<') && (s == QLatin1Char('=') || s == QLatin1Char('>'))) ||
                    (c == QLatin1Char('>') && s == QLatin1Char('=')) ||
                    (c == QLatin1Char('!') && s == QLatin1Char('='))) {
                    j.texte += s;
                    ++i;
                }
            }
            if (j.texte == QLatin1String("!"))
                throw Erreur_Filtre(QStringLiteral("caractère inattendu « ! »"), e);
        } else {
            throw Erreur_Filtre(QStringLiteral("caractère inattendu « %1 »").arg(c), e);
        }
        lexemes.push_back(std::move(j));
    }
    Lexeme fin;
    fin.position = n;
    lexemes.push_back(fin);
    return lexemes;
}

// ---------------------------------------------------------------- syntax tree

enum class Operateur { Egal, Different, Inferieur, Superieur, Inferieur_Egal, Superieur_Egal };

Operateur lire_operateur(const QString& t) {
    if (t == QLatin1String("="))
        return Operateur::Egal;
    if (t == QLatin1String("<>") || t == QLatin1String("!="))
        return Operateur::Different;
    if (t == QLatin1String("<"))
        return Operateur::Inferieur;
    if (t == QLatin1String(">"))
        return Operateur::Superieur;
    if (t == QLatin1String("<="))
        return Operateur::Inferieur_Egal;
    return Operateur::Superieur_Egal;
}

// "a < b" read from the other side.
Operateur miroir(Operateur op) {
    switch (op) {
    case Operateur::Inferieur:
        return Operateur::Superieur;
    case Operateur::Superieur:
        return Operateur::Inferieur;
    case Operateur::Inferieur_Egal:
        return Operateur::Superieur_Egal;
    case Operateur::Superieur_Egal:
        return Operateur::Inferieur_Egal;
    default:
        return op;
    }
}

bool appliquer(Operateur op, int comparaison) {
    switch (op) {
    case Operateur::Egal:
        return comparaison == 0;
    case Operateur::Different:
        return comparaison != 0;
    case Operateur::Inferieur:
        return comparaison < 0;
    case Operateur::Superieur:
        return comparaison > 0;
    case Operateur::Inferieur_Egal:
        return comparaison <= 0;
    case Operateur::Superieur_Egal:
        return comparaison >= 0;
    }
    return false;
}

template <typename T> int comparer(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

struct Operande_Syntaxe {
    enum Genre { Champ, Texte, Nombre } genre = Texte;
    QString valeur;
    bool majuscules = false; // inside UPPER(...)
};

struct Syntaxe {
    enum Genre { Ou, Et, Non, Comparaison, Like, Est_Nul } genre = Comparaison;
    std::vector<std::unique_ptr<Syntaxe>> enfants;
    Operande_Syntaxe gauche, droite;
    Operateur op = Operateur::Egal;
    bool negation = false; // IS NOT NULL
};

bool est_mot(const Lexeme& j, const char* mot) {
    return j.genre == Genre_Lexeme::Mot && j.texte.compare(QLatin1String(mot), Qt::CaseInsensitive) == 0;
}

bool est_mot_reserve(const Lexeme& j) {
    for (const char* m : {"AND", "OR", "NOT", "LIKE", "IS", "NULL"})
        if (est_mot(j, m))
            return true;
    return false;
}

QString decrire(const Lexeme& j) {
    switch (j.genre) {
    case Genre_Lexeme::Fin:
        return QStringLiteral("la fin du filtre");
    case Genre_Lexeme::Texte:
        return QStringLiteral("« '%1' »").arg(j.texte);
    case Genre_Lexeme::Ouvrante:
        return QStringLiteral("« ( »");
    case Genre_Lexeme::Fermante:
        return QStringLiteral("« ) »");
    case Genre_Lexeme::Moins:
        return QStringLiteral("« - »");
    default:
        return QStringLiteral("« %1 »").arg(j.texte);
    }
}

class Analyseur {
public:
    explicit Analyseur(const QString& e) : e_(e), lexemes_(decouper(e)) {}

    std::unique_ptr<Syntaxe> analyser() {
        auto s = ou();
        if (courant().genre == Genre_Lexeme::Fermante)
            erreur(QStringLiteral("parenthèse fermante « ) » sans parenthèse ouvrante"));
        if (courant().genre != Genre_Lexeme::Fin)
            erreur(QStringLiteral("texte inattendu %1").arg(decrire(courant())));
        return s;
    }

private:
    const Lexeme& courant() const { return lexemes_[i_]; }
    const Lexeme& suivant() const { return lexemes_[std::min(i_ + 1, lexemes_.size() - 1)]; }
    void avancer() {
        if (i_ + 1 < lexemes_.size())
            ++i_;
    }
    [[noreturn]] void erreur(const QString& raison) const { throw Erreur_Filtre(raison, e_); }

    std::unique_ptr<Syntaxe> ou() {
        auto g = et();
        if (!est_mot(courant(), "OR"))
            return g;
        auto n = std::make_unique<Syntaxe>();
        n->genre = Syntaxe::Ou;
        n->enfants.push_back(std::move(g));
        while (est_mot(courant(), "OR")) {
            avancer();
            n->enfants.push_back(et());
        }
        return n;
    }

    std::unique_ptr<Syntaxe> et() {
        auto g = non();
        if (!est_mot(courant(), "AND"))
            return g;
        auto n = std::make_unique<Syntaxe>();
        n->genre = Syntaxe::Et;
        n->enfants.push_back(std::move(g));
        while (est_mot(courant(), "AND")) {
            avancer();
            n->enfants.push_back(non());
        }
        return n;
    }

    std::unique_ptr<Syntaxe> non() {
        if (est_mot(courant(), "NOT")) {
            avancer();
            auto n = std::make_unique<Syntaxe>();
            n->genre = Syntaxe::Non;
            n->enfants.push_back(non());
            return n;
        }
        if (courant().genre == Genre_Lexeme::Ouvrante) {
            avancer();
            auto s = ou();
            if (courant().genre != Genre_Lexeme::Fermante)
                erreur(courant().genre == Genre_Lexeme::Fin
                           ? QStringLiteral("parenthèse fermante « ) » manquante")
                           : QStringLiteral("« ) » attendue avant %1").arg(decrire(courant())));
            avancer();
            return s;
        }
        return comparaison();
    }

    std::unique_ptr<Syntaxe> comparaison() {
        auto n = std::make_unique<Syntaxe>();
        n->gauche = operande();
        const Lexeme& j = courant();
        if (j.genre == Genre_Lexeme::Operateur) {
            n->genre = Syntaxe::Comparaison;
            n->op = lire_operateur(j.texte);
            avancer();
            n->droite = operande();
            return n;
        }
        if (est_mot(j, "IS")) {
            avancer();
            n->genre = Syntaxe::Est_Nul;
            if (est_mot(courant(), "NOT")) {
                n->negation = true;
                avancer();
            }
            if (!est_mot(courant(), "NULL"))
                erreur(QStringLiteral("NULL attendu après IS, trouvé %1").arg(decrire(courant())));
            avancer();
            return n;
        }
        bool negation = false;
        if (est_mot(j, "NOT") && est_mot(suivant(), "LIKE")) {
            negation = true;
            avancer();
        }
        if (est_mot(courant(), "LIKE")) {
            avancer();
            n->genre = Syntaxe::Like;
            n->droite = operande();
            if (n->droite.genre == Operande_Syntaxe::Champ)
                erreur(QStringLiteral("LIKE attend un motif entre apostrophes"));
            if (!negation)
                return n;
            auto non = std::make_unique<Syntaxe>();
            non->genre = Syntaxe::Non;
            non->enfants.push_back(std::move(n));
            return non;
        }
        erreur(QStringLiteral("opérateur attendu (=, <>, <, >, <=, >=, LIKE, IS) à la place de %1")
                   .arg(decrire(j)));
    }

    Operande_Syntaxe operande() {
        const Lexeme j = courant();
        Operande_Syntaxe o;
        switch (j.genre) {
        case Genre_Lexeme::Texte:
            o.genre = Operande_Syntaxe::Texte;
            o.valeur = j.texte;
            avancer();
            return o;
        case Genre_Lexeme::Nombre:
            o.genre = Operande_Syntaxe::Nombre;
            o.valeur = j.texte;
            avancer();
            return o;
        case Genre_Lexeme::Moins:
            avancer();
            if (courant().genre != Genre_Lexeme::Nombre)
                erreur(QStringLiteral("nombre attendu après « - »"));
            o.genre = Operande_Syntaxe::Nombre;
            o.valeur = QLatin1Char('-') + courant().texte;
            avancer();
            return o;
        case Genre_Lexeme::Mot:
            if (est_mot(j, "UPPER") && suivant().genre == Genre_Lexeme::Ouvrante) {
                avancer();
                avancer();
                o = operande();
                o.majuscules = true;
                if (courant().genre != Genre_Lexeme::Fermante)
                    erreur(QStringLiteral("parenthèse fermante « ) » manquante après UPPER("));
                avancer();
                return o;
            }
            if (est_mot_reserve(j))
                erreur(QStringLiteral("champ ou valeur attendu avant %1").arg(decrire(j)));
            o.genre = Operande_Syntaxe::Champ;
            o.valeur = j.texte;
            avancer();
            return o;
        default:
            erreur(QStringLiteral("champ ou valeur attendu à la place de %1").arg(decrire(j)));
        }
    }

    QString e_;
    std::vector<Lexeme> lexemes_;
    size_t i_ = 0;
};

// ---------------------------------------------------------------- LIKE patterns

// The first position p in [p, fin) where h[p] == a and h[p + ecart] == b, or fin: the test
// of a word's first and last characters together, which rejects nearly every position
// before any comparison of the rest. h is read up to fin - 1 + ecart.
using Chercher_Paire = qsizetype (*)(const char16_t* h, qsizetype p, qsizetype fin, char16_t a, char16_t b,
                                     qsizetype ecart);

qsizetype chercher_paire_simple(const char16_t* h, qsizetype p, qsizetype fin, char16_t a, char16_t b,
                                qsizetype ecart) {
    for (; p < fin; ++p)
        if (h[p] == a && h[p + ecart] == b)
            return p;
    return fin;
}

#ifdef __SSE2__
qsizetype chercher_paire_sse2(const char16_t* h, qsizetype p, qsizetype fin, char16_t a, char16_t b,
                              qsizetype ecart) {
    const __m128i va = _mm_set1_epi16(short(a)), vb = _mm_set1_epi16(short(b));
    for (; p + 8 <= fin; p += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + p));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + p + ecart));
        const unsigned masque =
            unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(x, va), _mm_cmpeq_epi16(y, vb))));
        if (masque)
            return p + __builtin_ctz(masque) / 2;
    }
    return chercher_paire_simple(h, p, fin, a, b, ecart);
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// A wholesaler's catalogue is tens of megabytes of text: sixteen characters at a time, and
// two such loads in flight, keep the scan near the memory's own speed.
__attribute__((target("avx2"))) qsizetype chercher_paire_avx2(const char16_t* h, qsizetype p, qsizetype fin,
                                                              char16_t a, char16_t b, qsizetype ecart) {
    const __m256i va = _mm256_set1_epi16(short(a)), vb = _mm256_set1_epi16(short(b));
#define ZV_MASQUE_AVX2(q)                                                                                    \
    unsigned(_mm256_movemask_epi8(_mm256_and_si256(                                                          \
        _mm256_cmpeq_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + (q))), va),               \
        _mm256_cmpeq_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + (q) + ecart)), vb))))
    for (; p + 32 <= fin; p += 32) {
        const unsigned m1 = ZV_MASQUE_AVX2(p), m2 = ZV_MASQUE_AVX2(p + 16);
        if (m1 | m2)
            return m1 ? p + __builtin_ctz(m1) / 2 : p + 16 + __builtin_ctz(m2) / 2;
    }
    for (; p + 16 <= fin; p += 16)
        if (const unsigned m = ZV_MASQUE_AVX2(p))
            return p + __builtin_ctz(m) / 2;
#undef ZV_MASQUE_AVX2
    return chercher_paire_simple(h, p, fin, a, b, ecart);
}
#endif

Chercher_Paire choisir_chercher_paire() {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return chercher_paire_avx2;
#endif
#ifdef __SSE2__
    return chercher_paire_sse2;
#else
    return chercher_paire_simple;
#endif
}

const Chercher_Paire chercher_paire = choisir_chercher_paire();

bool egaux(const char16_t* a, const char16_t* b, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The first place of n in h[depuis, limite), or -1.
qsizetype chercher(QStringView h, QStringView n, qsizetype depuis, qsizetype limite) {
    const qsizetype m = n.size();
    if (m == 0)
        return depuis;
    const char16_t* ph = h.utf16();
    const char16_t* pn = n.utf16();
    const qsizetype fin = limite - m + 1;
    for (qsizetype p = depuis; p < fin; ++p) {
        p = chercher_paire(ph, p, fin, pn[0], pn[m - 1], m - 1);
        if (p < fin && egaux(ph + p + 1, pn + 1, m - 2))
            return p;
    }
    return -1;
}

// Marks are bytes 0 or 1, a block's worth at a time: sixteen are counted or combined at once.

// The rows not marked in `trouve` and in play in `seulement` (every row when it is null).
size_t compter_a_lire(const quint8* trouve, const quint8* seulement, size_t n) {
    size_t r = 0, i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), uns = _mm_set1_epi8(1);
    __m128i somme = zero;
    for (; i + 16 <= n; i += 16) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(trouve + i));
        const __m128i s = seulement ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(seulement + i)) : uns;
        somme = _mm_add_epi64(somme, _mm_sad_epu8(_mm_andnot_si128(t, s), zero));
    }
    r = size_t(_mm_cvtsi128_si64(somme)) + size_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(somme, somme)));
#endif
    for (; i < n; ++i)
        r += !trouve[i] && (!seulement || seulement[i]);
    return r;
}

// The first row from `l` on that is not marked in `trouve` and is in play in `seulement`
// (every row when it is null); n when none.
size_t prochaine_a_lire(const quint8* trouve, const quint8* seulement, size_t l, size_t n) {
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), uns = _mm_set1_epi8(1);
    for (; l + 16 <= n; l += 16) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(trouve + l));
        const __m128i s = seulement ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(seulement + l)) : uns;
        const unsigned masque = unsigned(_mm_movemask_epi8(_mm_cmpgt_epi8(_mm_andnot_si128(t, s), zero)));
        if (masque)
            return l + size_t(__builtin_ctz(masque));
    }
#endif
    for (; l < n; ++l)
        if (!trouve[l] && (!seulement || seulement[l]))
            return l;
    return n;
}

void garder_communs(quint8* __restrict trouve, const quint8* __restrict seulement, size_t n) {
    size_t i = 0;
#ifdef __SSE2__
    for (; i + 16 <= n; i += 16) {
        auto* t = reinterpret_cast<__m128i*>(trouve + i);
        _mm_storeu_si128(t, _mm_and_si128(_mm_loadu_si128(t),
                                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(seulement + i))));
    }
#endif
    for (; i < n; ++i)
        trouve[i] &= seulement[i];
}

// Marks (1) in `trouve`, indexed by row, every row of one block of rows that holds `motif`:
// one pass over the block's characters, testing the first and the last character of the
// word together before comparing the rest. Once a row is marked (here or by an earlier
// column) the scan goes on at the next row: a letter typed alone is in nearly every row.
// `seulement`, when given, holds the rows still in play (those that held the words looked
// for before): the others are not marked. When few rows are left to read (most are marked
// already, or out of play), those are read one by one.
void marquer_tranche(const Textes_Colonne::Tranche& t, QStringView motif, quint8* trouve,
                     const quint8* seulement = nullptr) {
    const qsizetype m = motif.size();
    const qsizetype n = qsizetype(t.caracteres.size());
    if (m == 0 || n < m)
        return;
    const char16_t* h = t.caracteres.data();
    const char16_t* pm = motif.utf16();
    const char16_t premier = pm[0], dernier = pm[m - 1];
    const quint32* debuts = t.debuts.data();
    const size_t nb_lignes = size_t(t.nb_lignes());
    const auto egal_au_milieu = [&](qsizetype p) { return egaux(h + p + 1, pm + 1, m - 2); };
    if (compter_a_lire(trouve, seulement, nb_lignes) * 2 < nb_lignes) {
        for (size_t l = prochaine_a_lire(trouve, seulement, 0, nb_lignes); l < nb_lignes;
             l = prochaine_a_lire(trouve, seulement, l + 1, nb_lignes)) {
            const qsizetype d = debuts[l];
            if (chercher(QStringView(h + d, qsizetype(debuts[l + 1]) - d), motif, 0,
                         qsizetype(debuts[l + 1]) - d) >= 0)
                trouve[l] = 1;
        }
        return;
    }
    const qsizetype fin = n - m + 1;
    size_t ligne = 0;
    for (qsizetype p = 0; p < fin;) {
        p = chercher_paire(h, p, fin, premier, dernier, m - 1);
        if (p >= fin)
            break;
        if (!egal_au_milieu(p)) {
            ++p;
            continue;
        }
        // The row holding the word: the next one, often; else a search among the block's rows.
        for (int pas = 0; debuts[ligne + 1] <= quint32(p); ++pas) {
            if (pas == 4) {
                ligne = size_t(std::upper_bound(debuts + ligne + 1, debuts + nb_lignes + 1, quint32(p)) -
                               debuts) -
                        1;
                break;
            }
            ++ligne;
        }
        const qsizetype fin_ligne = debuts[ligne + 1];
        if (trouve[ligne] || p + m <= fin_ligne) {
            trouve[ligne] = 1;
            p = fin_ligne;
        } else {
            ++p;
        }
    }
    if (seulement)
        garder_communs(trouve, seulement, nb_lignes);
}

// Runs marquer(premiere, fin) over the blocks [0, nb). A wholesaler's catalogue is read
// faster than a keystroke only by two cores at once: they take the blocks a few at a time,
// so that neither waits for the other when one half holds more matches. The blocks share
// nothing (a block marks its own rows only). Below that size, starting a thread costs more
// than it saves.
template <typename F> void par_tranches(int nb, const F& marquer) {
    constexpr int Tranches_En_Parallele = 32, Tranches_Par_Prise = 4;
    if (nb < Tranches_En_Parallele) {
        marquer(0, nb);
        return;
    }
    std::atomic<int> suivante{0};
    const auto travailler = [&] {
        for (int k; (k = suivante.fetch_add(Tranches_Par_Prise, std::memory_order_relaxed)) < nb;)
            marquer(k, std::min(nb, k + Tranches_Par_Prise));
    };
    Sur_Deux_Coeurs(travailler, travailler);
}

void marquer_lignes(const Textes_Colonne& t, QStringView motif, std::vector<quint8>& trouve) {
    par_tranches(t.nb_tranches(), [&](int premiere, int fin) {
        for (int k = premiere; k < fin; ++k)
            marquer_tranche(t.tranche(k), motif, trouve.data() + (size_t(k) << Textes_Colonne::Bits_Tranche));
    });
}

// A LIKE pattern cut at its "%": the text must start with `debut`, end with `fin`, and hold
// the `milieux` in order between them.
struct Motif {
    bool joker = false;
    QString entier; // the whole pattern, when it has no "%"
    QString debut, fin;
    std::vector<QString> milieux;

    explicit Motif(const QString& m = {}) {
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

    bool correspond(QStringView t) const {
        if (!joker)
            return t == entier;
        qsizetype pos = 0, limite = t.size();
        if (!debut.isEmpty()) {
            if (!t.startsWith(debut))
                return false;
            pos = debut.size();
        }
        if (!fin.isEmpty()) {
            if (limite - pos < fin.size() || !t.endsWith(fin))
                return false;
            limite -= fin.size();
        }
        for (const QString& m : milieux) {
            const qsizetype i = chercher(t, m, pos, limite);
            if (i < 0)
                return false;
            pos = i + m.size();
        }
        return true;
    }

    std::vector<QString> morceaux() const {
        if (!joker)
            return entier.isEmpty() ? std::vector<QString>{} : std::vector<QString>{entier};
        std::vector<QString> r = milieux;
        if (!debut.isEmpty())
            r.push_back(debut);
        if (!fin.isEmpty())
            r.push_back(fin);
        return r;
    }
};

// ---------------------------------------------------------------- evaluation

struct Contexte {
    const Donnees* d = nullptr;
    std::vector<const Textes_Colonne*> sources; // one per text source of the filter
};

// A text that a passing row must hold somewhere among some text sources: a cheap test
// that rejects most rows before the expression is evaluated.
struct Exigence {
    QString morceau;
    std::vector<std::pair<int, int>> sources; // (source, field)
};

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

struct Noeud {
    virtual ~Noeud() = default;
    virtual bool evaluer(const Contexte& x, int l) const = 0;
    virtual std::vector<Exigence> exigences() const { return {}; }
    // True when the node passes exactly the rows where one of its text sources holds
    // `morceau` (a search word alone): the scan of the columns then answers by itself.
    virtual bool contient_seulement(QString& morceau) const {
        Q_UNUSED(morceau)
        return false;
    }
};
using Noeud_Ptr = std::unique_ptr<Noeud>;

struct Noeud_Et : Noeud {
    std::vector<Noeud_Ptr> enfants;
    bool evaluer(const Contexte& x, int l) const override {
        for (const auto& e : enfants)
            if (!e->evaluer(x, l))
                return false;
        return true;
    }
    std::vector<Exigence> exigences() const override {
        std::vector<Exigence> r;
        for (const auto& e : enfants)
            for (auto& x : e->exigences())
                r.push_back(std::move(x));
        return r;
    }
};

struct Noeud_Ou : Noeud {
    std::vector<Noeud_Ptr> enfants;
    bool evaluer(const Contexte& x, int l) const override {
        for (const auto& e : enfants)
            if (e->evaluer(x, l))
                return true;
        return false;
    }
    // A text is required by the alternative when every branch requires it (or a text that
    // contains it), wherever each branch looks for it.
    std::vector<Exigence> exigences() const override {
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
    bool contient_seulement(QString& morceau) const override {
        QString commun;
        for (const auto& e : enfants) {
            QString m;
            if (!e->contient_seulement(m) || (!commun.isNull() && m != commun))
                return false;
            commun = m;
        }
        morceau = commun;
        return !commun.isEmpty();
    }
};

struct Noeud_Non : Noeud {
    Noeud_Ptr enfant;
    bool evaluer(const Contexte& x, int l) const override { return !enfant->evaluer(x, l); }
};

struct Noeud_Constant : Noeud {
    bool valeur = false;
    bool evaluer(const Contexte&, int) const override { return valeur; }
};

struct Noeud_Est_Nul : Noeud {
    int champ = 0;
    bool negation = false;
    bool evaluer(const Contexte& x, int l) const override { return x.d->est_nul(l, champ) != negation; }
};

// Text field (or its upper-case copy) LIKE a pattern.
struct Noeud_Like_Texte : Noeud {
    int source = 0, champ = 0;
    Motif motif;
    bool evaluer(const Contexte& x, int l) const override {
        return !x.d->est_nul(l, champ) && motif.correspond(x.sources[size_t(source)]->ligne(l));
    }
    std::vector<Exigence> exigences() const override {
        std::vector<Exigence> r;
        for (const QString& m : motif.morceaux())
            r.push_back(Exigence{m, {{source, champ}}});
        return r;
    }
    bool contient_seulement(QString& morceau) const override {
        if (!motif.joker || !motif.debut.isEmpty() || !motif.fin.isEmpty() || motif.milieux.size() != 1)
            return false;
        morceau = motif.milieux.front();
        return true;
    }
};

struct Noeud_Compare_Texte : Noeud {
    int source = 0, champ = 0;
    Operateur op = Operateur::Egal;
    QString valeur;
    bool prefixe = false;
    bool evaluer(const Contexte& x, int l) const override {
        if (x.d->est_nul(l, champ))
            return op == Operateur::Different;
        const QStringView t = x.sources[size_t(source)]->ligne(l);
        if (prefixe)
            return t.startsWith(valeur) == (op == Operateur::Egal);
        return appliquer(op, t.compare(valeur));
    }
    std::vector<Exigence> exigences() const override {
        if (op != Operateur::Egal || valeur.isEmpty())
            return {};
        return {Exigence{valeur, {{source, champ}}}};
    }
};

struct Noeud_Compare_Nombre : Noeud {
    int champ = 0;
    bool entier = false;
    Operateur op = Operateur::Egal;
    double valeur = 0;
    bool evaluer(const Contexte& x, int l) const override {
        if (x.d->est_nul(l, champ))
            return op == Operateur::Different;
        const Donnees::Colonne& c = x.d->colonne(champ);
        const double v = entier ? double(c.entiers[size_t(l)]) : c.reels[size_t(l)];
        return appliquer(op, comparer(v, valeur));
    }
};

// Dates, date-times and times, stored as integers.
struct Noeud_Compare_Instant : Noeud {
    int champ = 0;
    Operateur op = Operateur::Egal;
    qint64 valeur = 0;
    bool evaluer(const Contexte& x, int l) const override {
        if (x.d->est_nul(l, champ))
            return op == Operateur::Different;
        return appliquer(op, comparer(x.d->colonne(champ).entiers[size_t(l)], valeur));
    }
};

// Everything else (field against field, literal against literal, LIKE over a number...):
// rare, so values are built per row.
struct Valeur {
    enum Genre { Nul, Nombre, Texte, Instant } genre = Nul;
    double nombre = 0;
    qint64 instant = 0;
    Type_Champ type_instant = Type_Champ::Date;
    QString texte;
};

struct Operande {
    int champ = -1; // -1: a literal
    bool majuscules = false;
    Valeur constante;

    Valeur lire(const Contexte& x, int l) const {
        if (champ < 0)
            return constante;
        Valeur v;
        const Donnees& d = *x.d;
        if (d.est_nul(l, champ))
            return v;
        const Type_Champ t = d.champ(champ).type;
        switch (t) {
        case Type_Champ::Entier:
        case Type_Champ::Reel:
            v.genre = Valeur::Nombre;
            v.nombre = d.reel(l, champ);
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
};

struct Noeud_Generique : Noeud {
    Operande gauche, droite;
    Operateur op = Operateur::Egal;
    bool sans_casse = false;
    bool prefixe = false; // droite is a text ending in "*" (already removed)
    bool like = false;
    Motif motif;

    bool evaluer(const Contexte& x, int l) const override {
        const Valeur a = gauche.lire(x, l);
        if (like) {
            if (a.genre == Valeur::Nul)
                return false;
            return motif.correspond(sans_casse ? Texte_Recherche(a.texte) : a.texte);
        }
        const Valeur b = droite.lire(x, l);
        if (a.genre == Valeur::Nul || b.genre == Valeur::Nul)
            return op == Operateur::Different;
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
};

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
    const auto syntaxe = Analyseur(expression).analyser();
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
        Analyseur(expression).analyser();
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
