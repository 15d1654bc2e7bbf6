#pragma once

#include "Deux_Coeurs.h"
#include "Donnees.h"

#include <QStringView>
#include <algorithm>
#include <atomic>
#include <vector>

// The scan of text columns for a word, block of rows after block, with the processor's
// widest vectors (AVX2 where the processor has it, else SSE2, else plain code: chosen once,
// at start-up) and the split of the blocks between two cores. No memory is taken per row
// or per block; the marks are bytes 0 or 1 indexed by row, written only to 1 (a scan adds
// rows, it never removes one, but where `seulement` says so).
namespace Filtrage {

// The first place of `n` in h[depuis, limite), or -1; `depuis` itself when `n` is empty.
// Expects 0 <= depuis <= limite <= h.size().
qsizetype chercher(QStringView h, QStringView n, qsizetype depuis, qsizetype limite);

// Marks (1) in `trouve` every row of the block `t` whose text holds `motif`; an empty motif
// marks nothing. `trouve` (and `seulement`, when given) hold one byte per row of the block,
// first row first. `seulement`, when given, holds the rows still in play: the scan marks
// none of the others, and `trouve` must not come with one of them marked. Rows marked on
// entry stay marked and are not read again: they count as holding the word. Two calls may
// run at once only on different blocks' marks.
void marquer_tranche(const Textes_Colonne::Tranche& t, QStringView motif, quint8* trouve,
                     const quint8* seulement = nullptr);

// Marks in `trouve` (one byte per row of the column, as many as its rows) every row of the
// column that holds `motif`, over two cores for a large column. Rows marked on entry stay so.
void marquer_lignes(const Textes_Colonne& t, QStringView motif, std::vector<quint8>& trouve);

// Runs marquer(premiere, fin) over the blocks [0, nb). A wholesaler's catalogue is read
// faster than a keystroke only by two cores at once: they take the blocks a few at a time,
// so that neither waits for the other when one half holds more matches. The blocks share
// nothing (a block marks its own rows only). Below that size, starting a thread costs more
// than it saves.
// `marquer` must touch only what belongs to the blocks it is given, and may be called on
// two threads at once; an exception it raises reaches the caller once both are done.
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

} // namespace Filtrage
