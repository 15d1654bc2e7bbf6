/*
 * Builds one fixed sale for printing tests, whose texts hold accents, an apostrophe, &, angle
 * brackets and double quotes.
 */
#pragma once

// A walk-in sale of three lines, as the counter hands it to printing.

#include "Vente_Imprimable.h"

inline Vente_Imprimable Vente_Exemple() {
    Vente_Imprimable v;
    v.magasin.raison_sociale = QStringLiteral("ÉPICERIE L'OLIVIER & FILS");
    v.magasin.adresse = QStringLiteral("3 rue Larbi Ben M'hidi");
    v.vente_id = 57;
    v.code_vente = QStringLiteral("2100057000004");
    v.date_heure = QDateTime(QDate(2025, 8, 28), QTime(10, 15, 30));
    v.caissier = QStringLiteral("Amina Bensalem");
    v.lignes = {
        {2, QStringLiteral("LAIT CANDIA"), {}, QStringLiteral("1L"), 120, 240, 0},
        {1, QStringLiteral("PAIN <COMPLET>"), {}, {}, 35, 35, 5},
        {3, QStringLiteral("CAFÉ \"ARABICA\""), {}, {}, 450, 1350, 0},
    };
    // The line totals 240, 35 and 1350 make 1625, and 2000 received less 1625 leaves the 375
    // returned.
    v.montant_recu = 2000;
    v.montant_rendu = 375;
    return v;
}
