// The money rule: lines to the cent, totals to the cent, then the whole unit paid, the same in
// the counter's change dialog, the reception payment and the return refund.
#include "Documents_Stock.h"
#include "Montants.h"
#include "Paiement_Reception.h"
#include "Paiement_Vente.h"

#include <gtest/gtest.h>

namespace {
struct Cas {
    std::vector<std::pair<double, double>> lignes; // price, quantity
    double total;                                  // to the cent
    double du;                                     // whole units
};

double total_de(const Cas& c) {
    double t = 0;
    for (const auto& [prix, quantite] : c.lignes)
        t += Montant_Ligne(prix, quantite);
    return Au_Centime(t);
}
} // namespace

TEST(Montants, LinesAndTotalsToTheCentThenTheWholeUnit) {
    const Cas cas[] = {
        {{{90, 0.35}}, 31.5, 32}, // 31.499999999999996 in raw doubles
        {{{0.35, 90}}, 31.5, 32},
        {{{0.1, 3}}, 0.3, 0},
        {{{0.1, 1}, {0.2, 1}}, 0.3, 0}, // 0.30000000000000004 in raw doubles
        {{{1.15, 1}, {0.35, 1}}, 1.5, 2},
        {{{30.25, 2}, {587, 2}}, 1234.5, 1235},
        {{{1.5, 0.67}}, 1.01, 1},   // 1.005: the half cent goes up
        {{{2.5, 0.35}}, 0.88, 1},   // 0.875
        {{{99.99, 0.01}}, 1, 1},    // 0.9999
        {{{12.4, 1.25}}, 15.5, 16}, // 15.5 exactly
        {{{100, 2.49}}, 249, 249},
        {{{100, -1.5}}, -150, -150},
        {{{33.35, 1}, {-0.85, 1}}, 32.5, 33},
        {{}, 0, 0},
    };
    for (const Cas& c : cas) {
        const double t = total_de(c);
        EXPECT_EQ(t, c.total) << c.total;
        EXPECT_EQ(Montant_A_Regler(t), c.du) << c.total;
        EXPECT_EQ(Montant_A_Regler(c.total), c.du) << "a total already to the cent is paid the same";
    }
    EXPECT_EQ(Montant_A_Regler(0.35 * 90), 32) << "a raw product is taken to the cent first";
    EXPECT_EQ(Au_Centime(-0.005), -0.01);
    EXPECT_EQ(Au_Centime(2.675), 2.68) << "2.67499999999999982236431605997495353221893310546875";
    // Large amounts, up to the largest a field takes, stay what they are.
    for (const double grand :
         {4999999.99, 5000000.0, 9999900.0, 123456789.5, 999999999999.0, 999999999999.99})
        EXPECT_EQ(Au_Centime(grand), grand) << std::fixed << grand;
    EXPECT_EQ(Au_Centime(9999900.005), 9999900.01);
    EXPECT_EQ(Au_Centime(99999 * 100.0), 9999900.0);
}

TEST(Montants, TheThreeDialogsAskTheSameAmount) {
    for (const double total : {0.35 * 90, 1234.5, 0.1 + 0.2, 1499.995, 0.0}) {
        const double attendu = Montant_A_Regler(total);
        Vente_A_Payer v;
        v.total = total;
        EXPECT_EQ(Paiement_Vente(v).Montant_Du(), attendu) << total;
        Reception_A_Payer r;
        r.total = total;
        EXPECT_EQ(Paiement_Reception(r).Montant_Du(), attendu) << total;
        Retour_A_Rembourser ret;
        ret.total = total;
        EXPECT_EQ(Remboursement_Retour(ret).Montant_Total(), attendu) << total;
    }
}
