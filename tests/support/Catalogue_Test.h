/*
 * Builds the rows of two INSERT statements as text and runs them through Base_Test::executer,
 * first for Article_Table and then for Article_BC_Table. When asked, the deleted article is added
 * to both lists, so every article that has an external code also has a barcode row.
 */
#pragma once

// A small catalogue for the catalogue's tests: two articles, a packet of the first, and
// (when asked) a deleted article that kept its barcode.

#include "Codes_Internes.h"
#include "Serveur_Test.h"

// The internal code comes from the id's decimal text, so a test can work out the expected code of
// any article from its id.
inline QString Code_Test(qint64 id) {
    return Generer_Code_Article(QString::number(id));
}

inline void Remplir_Catalogue_Test(Base_Test& base, bool avec_supprime) {
    // Row 3 is the packet: parent 1, six units, an empty external code and no barcode row.
    QString lignes = QStringLiteral("(1, '%1', '6131234567890', 'EAU MINERALE', 'IFRI', 'EAU 1L', '1L', 120, "
                                    "10, 25, 30, 0, 0, NULL, 0),"
                                    "(2, '%2', '6139876543210', 'LAIT ENTIER', 'SOUMMAM', 'BRIQUE 1L', '1L', "
                                    "12.75, 5, 90, 110, 0, 0, NULL, 0),"
                                    "(3, '%3', '', 'EAU MINERALE', 'IFRI', 'EAU 1L FARDEAU de 6', '1L', 0, "
                                    "0, 140, 170, 1, 6, 'FARDEAU', 0)")
                         .arg(Code_Test(1), Code_Test(2), Code_Test(3));
    QString codes = QStringLiteral("(1, '6131234567890'), (2, '6139876543210')");
    if (avec_supprime) {
        // The leading comma continues the VALUES list above, and the trailing 1 in Supprime marks
        // the article as deleted.
        lignes += QStringLiteral(
                      ",(4, '%1', '3017620422003', 'PATE A TARTINER', 'NOISETTE', 'POT 400G', '400G', 8, "
                      "2, 450, 560, 0, 0, NULL, 1)")
                      .arg(Code_Test(4));
        codes += QStringLiteral(", (4, '3017620422003')");
    }
    base.executer(
        QStringLiteral("INSERT INTO Article_Table (Article_ID, Code_Article, Code_Externe, Designation, "
                       "Marque, Intitule, Contenance, Quantite, Stock_Min, Prix_Achat, Prix_Vente, "
                       "Article_Parent_ID, Packet_Quantite_Unitaire, Nomenclature, Supprime) VALUES ") +
        lignes);
    base.executer(QStringLiteral("INSERT INTO Article_BC_Table (Article_ID, CodeBar) VALUES ") + codes);
}
