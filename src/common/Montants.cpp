#include "Montants.h"

#include <algorithm>
#include <cmath>

namespace {
// Hundredths of v, a value typed with at most two decimals: the product by 100 lands within a
// few ulps of a whole number, which llround finds.
long long centiemes(double v) {
    return std::llround(v * 100.0);
}

// a / b for a whole b > 0, halves away from zero.
long long diviser_arrondi(long long a, long long b) {
    const long long q = (std::llabs(a) + b / 2) / b;
    return a < 0 ? -q : q;
}
} // namespace

double Au_Centime(double v) {
    // A sum of amounts drifts by a few ulps (0.1 + 0.2 is 0.30000000000000004), and a half cent
    // may sit just below its half: both are read as the decimal value they stand for.
    const double c = std::fabs(v * 100.0);
    // The tolerance stays far below half a cent: grown with the amount alone, it reached it at
    // 5 000 000 DA and every whole amount from there gained a cent.
    const double tolerance = std::min(1e-3, 1e-9 * std::max(1.0, c));
    const double entiers = std::floor(c);
    const double cents = c - entiers + tolerance >= 0.5 ? entiers + 1 : entiers;
    return std::copysign(cents, v) / 100.0;
}

double Montant_Ligne(double prix, double quantite) {
    // Both to the cent, so their product is an exact number of ten-thousandths.
    return static_cast<double>(diviser_arrondi(centiemes(prix) * centiemes(quantite), 100)) / 100.0;
}

double Montant_A_Regler(double total) {
    return std::round(Au_Centime(total));
}
