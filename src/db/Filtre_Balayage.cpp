#include "Filtre_Balayage.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace Filtrage {

namespace {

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

} // namespace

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

namespace {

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

} // namespace

// Marks (1) in `trouve`, indexed by row, every row of one block of rows that holds `motif`:
// one pass over the block's characters, testing the first and the last character of the
// word together before comparing the rest. Once a row is marked (here or by an earlier
// column) the scan goes on at the next row: a letter typed alone is in nearly every row.
// `seulement`, when given, holds the rows still in play (those that held the words looked
// for before): the others are not marked. When few rows are left to read (most are marked
// already, or out of play), those are read one by one.
void marquer_tranche(const Textes_Colonne::Tranche& t, QStringView motif, quint8* trouve,
                     const quint8* seulement) {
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

void marquer_lignes(const Textes_Colonne& t, QStringView motif, std::vector<quint8>& trouve) {
    par_tranches(t.nb_tranches(), [&](int premiere, int fin) {
        for (int k = premiere; k < fin; ++k)
            marquer_tranche(t.tranche(k), motif, trouve.data() + (size_t(k) << Textes_Colonne::Bits_Tranche));
    });
}

} // namespace Filtrage
