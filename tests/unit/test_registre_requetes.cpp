// The named queries of a window.
#include "Jeu_Resultats.h"
#include "Registre_Requetes.h"
#include "Table_Test.h"

#include <gtest/gtest.h>

TEST(Registre_Requetes, QueriesByNameInAnyCase) {
    Registre_Requetes requetes;
    // A name set with definir_sql holds only SQL text, and the lookups below reach it in upper,
    // lower and mixed case alike.
    requetes.definir_sql(QStringLiteral("ArticleProvider"), QStringLiteral("select * from Article_Table"));
    // Counts the provider's calls, so the test sees that charger runs the provider itself and does
    // not hand back a kept block.
    int appels = 0;
    requetes.definir_fournisseur(QStringLiteral("Lignes"), [&] {
        ++appels;
        return Table_Test({{"ID", Type_Champ::Entier}}, {{1}, {2}});
    });
    // This provider returns a null pointer, yet charger must still give a block, one with zero
    // rows.
    requetes.definir_fournisseur(QStringLiteral("Rien"), [] { return Donnees_Ptr(); });
    EXPECT_TRUE(requetes.contient(QStringLiteral("ARTICLEPROVIDER")));
    EXPECT_EQ(requetes.sql(QStringLiteral("articleprovider")), "select * from Article_Table");
    EXPECT_EQ(requetes.sql(QStringLiteral("Lignes")), QString()) << "a provider has no SQL text";
    EXPECT_EQ(requetes.charger(QStringLiteral("LIGNES"))->nb_lignes(), 2);
    EXPECT_EQ(appels, 1) << "each load runs the query";
    ASSERT_NE(requetes.charger(QStringLiteral("Rien")), nullptr) << "no rows is an empty block";
    EXPECT_EQ(requetes.charger(QStringLiteral("Rien"))->nb_lignes(), 0);
    // The try/catch checks the French message word for word, which EXPECT_THROW alone cannot do.
    try {
        requetes.charger(QStringLiteral("Inconnue"));
        ADD_FAILURE() << "an unknown query ran";
    } catch (const Erreur_Jeu_Resultats& e) {
        EXPECT_EQ(e.message(), QStringLiteral("La requête « Inconnue » n'existe pas."));
    }
}

// A copy reads the visible rows of its source at each load, and says so when the source is
// gone rather than reading freed memory.
TEST(Registre_Requetes, ACopyReadsItsSourceWhileItLives) {
    Registre_Requetes requetes;
    auto source = std::make_unique<Jeu_Resultats>(QStringLiteral("Liste"));
    source->charger_donnees(Table_Test({{"ID", Type_Champ::Entier}}, {{1}, {2}, {3}}));
    // The filter leaves IDs 1 and 3 visible, so a copy of two rows shows it reads the visible
    // rows, not all three.
    source->definir_filtre(QStringLiteral("ID <> 2"));
    source->activer_filtre(true);
    requetes.definir_copie(QStringLiteral("SearchProvider"), source.get());
    EXPECT_EQ(requetes.charger(QStringLiteral("SearchProvider"))->nb_lignes(), 2);
    source->fermer();
    EXPECT_THROW(requetes.charger(QStringLiteral("SearchProvider")), Erreur_Jeu_Resultats)
        << "a closed list has no rows to copy";
    // The registry was given only source.get(), not ownership; once the list is destroyed the load
    // must throw with its own message.
    source.reset();
    try {
        requetes.charger(QStringLiteral("SearchProvider"));
        ADD_FAILURE() << "a copy of a destroyed list loaded";
    } catch (const Erreur_Jeu_Resultats& e) {
        EXPECT_EQ(e.message(), QStringLiteral("La liste que lit la requête « SearchProvider » n'existe plus."));
    }
}
