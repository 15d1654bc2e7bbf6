// The rows of a list edited in memory: calculated fields, and blocks shared with grids.
#include "Deux_Coeurs.h"
#include "Lignes_Editables.h"
#include "Table_Test.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
Donnees_Ptr articles() {
    return Table_Test({{"Article_ID", Type_Champ::Entier},
                       {"Designation", Type_Champ::Texte},
                       {"Marque", Type_Champ::Texte},
                       {"Quantite", Type_Champ::Reel},
                       {"PU", Type_Champ::Reel}},
                      {{1, "EAU", "IFRI", 2.0, 30.0}, {2, "LAIT", "CANDIA", 1.0, 90.0}, {3, "Crème", QVariant(), 1.0, 1.0}});
}

void calculer(Lignes_Editables& lignes) {
    lignes.calcules().ajouter_joint(QStringLiteral("Titre"), {"Designation", "Marque"}, QLatin1Char(' '));
    lignes.calcules().ajouter({"Montant", Type_Champ::Reel}, [](const Donnees& d, int l) {
        return QVariant(d.reel(l, d.indice_champ(u"Quantite")) * d.reel(l, d.indice_champ(u"PU")));
    });
}
} // namespace

TEST(Lignes_Editables, CalculatedFieldsAtTheLoadAndAfterEachEdit) {
    const Donnees_Ptr source = articles();
    Lignes_Editables lignes;
    calculer(lignes);
    lignes.installer(source);
    const int titre = lignes->indice_champ(u"Titre"), montant = lignes->indice_champ(u"Montant");
    ASSERT_GE(titre, 0);
    EXPECT_EQ(lignes->texte(0, titre), "EAU IFRI");
    EXPECT_EQ(lignes->texte(2, titre), "Crème ") << "a NULL adds only its separator";
    EXPECT_EQ(lignes->textes(titre, true).ligne(2).toString(), Texte_Recherche(QStringLiteral("Crème ")))
        << "the joined field has its search form";
    EXPECT_EQ(lignes->reel(1, montant), 90.0);
    EXPECT_EQ(source->nb_champs(), 5) << "the loaded block gains no field";

    lignes.definir(1, 3, 3);
    EXPECT_EQ(lignes->reel(1, montant), 270.0);
    lignes.definir(2, 2, QStringLiteral("ELLE"));
    EXPECT_EQ(lignes->texte(2, titre), "Crème ELLE") << "a joined field follows an edit too";
    const int l = lignes.ajouter_ligne({{1, QStringLiteral("SUCRE")}, {3, 2}, {4, 1.5}});
    EXPECT_EQ(l, 3);
    EXPECT_EQ(lignes->texte(l, titre), "SUCRE ");
    EXPECT_EQ(lignes->reel(l, montant), 3.0);
    EXPECT_TRUE(lignes->est_nul(l, 0));
    lignes.supprimer(0);
    EXPECT_EQ(lignes->nb_lignes(), 3);
    EXPECT_EQ(lignes->texte(0, 1), "LAIT");

    EXPECT_EQ(source->nb_lignes(), 3) << "the loaded rows are never written";
    EXPECT_EQ(source->reel(1, 3), 1.0);
    EXPECT_EQ(source->texte(2, 2), QString());

    // A field given after the load is filled at once.
    lignes.calcules().ajouter({"Double", Type_Champ::Reel},
                              [](const Donnees& d, int r) { return QVariant(2 * d.reel(r, 4)); });
    lignes.recalculer_champs();
    EXPECT_EQ(lignes->reel(0, lignes->indice_champ(u"Double")), 180.0);
}

// A block someone else holds is never written; one only this object holds is written in
// place, with no copy at each keystroke.
TEST(Lignes_Editables, ABlockHeldElsewhereIsNeverWritten) {
    Lignes_Editables lignes;
    lignes.installer(articles());
    const Donnees_Ptr grille = lignes.partage(); // what a grid shows
    lignes.definir(0, 1, QStringLiteral("EAU GAZEUSE"));
    EXPECT_EQ(grille->texte(0, 1), "EAU");
    EXPECT_EQ(lignes->texte(0, 1), "EAU GAZEUSE");
    const Donnees* propre = lignes.partage().get();
    EXPECT_NE(propre, grille.get());
    lignes.definir(1, 1, QStringLiteral("LAIT ENTIER"));
    EXPECT_EQ(lignes.partage().get(), propre) << "its own block is written in place";

    const Donnees_Ptr copie = lignes.partage();
    lignes.supprimer(0);
    EXPECT_EQ(copie->nb_lignes(), 3);
    EXPECT_EQ(lignes->nb_lignes(), 2);

    lignes.installer(nullptr);
    EXPECT_EQ(lignes->nb_lignes(), 0) << "no rows is an empty block";
    lignes.vider();
    EXPECT_EQ(lignes->nb_champs(), 0);
}

// A catalogue fills many blocks of rows: the joined field's two forms (joined apart, on two
// cores where there are two) hold every row in its place, across the blocks' edges.
TEST(Lignes_Editables, AJoinedFieldOverSeveralBlocksKeepsEachRowInPlace) {
    auto d = std::make_shared<Donnees>(
        std::vector<Champ>{{QStringLiteral("Designation"), Type_Champ::Texte}, {QStringLiteral("Marque"), Type_Champ::Texte}});
    const int n = 2 * Textes_Colonne::Lignes_Par_Tranche + 7;
    for (int i = 0; i < n; ++i) {
        const int r = d->ajouter_ligne();
        d->definir(r, 0, QStringLiteral("Crème n°%1").arg(i));
        if (i % 5)
            d->definir(r, 1, QStringLiteral("Brûlé%1").arg(i % 13));
    }
    Lignes_Editables lignes;
    lignes.calcules().ajouter_joint(QStringLiteral("Titre"), {"Designation", "Marque"}, QLatin1Char(' '));
    lignes.installer(d);
    const int titre = lignes->indice_champ(u"Titre");
    ASSERT_GE(titre, 0);
    for (const int l : {0, 1, Textes_Colonne::Lignes_Par_Tranche - 1, Textes_Colonne::Lignes_Par_Tranche,
                        2 * Textes_Colonne::Lignes_Par_Tranche, n - 1}) {
        SCOPED_TRACE(l);
        const QString attendu = QStringLiteral("Crème n°%1 ").arg(l) + (l % 5 ? QStringLiteral("Brûlé%1").arg(l % 13) : QString());
        EXPECT_EQ(lignes->texte(l, titre), attendu);
        EXPECT_EQ(lignes->textes(titre, true).ligne(l).toString(), Texte_Recherche(attendu));
    }
}

// The joined field and the search scan share their second core through one helper: both halves
// run, and an error in either reaches the caller (a thread's own would end the program).
TEST(Sur_Deux_Coeurs, BothHalvesRunAndAnErrorOfEitherReachesTheCaller) {
    std::atomic<int> faits{0};
    Sur_Deux_Coeurs([&] { faits += 1; }, [&] { faits += 10; });
    EXPECT_EQ(faits, 11);
    EXPECT_THROW(Sur_Deux_Coeurs([] { throw std::runtime_error("ailleurs"); }, [&] { faits += 10; }),
                 std::runtime_error);
    EXPECT_EQ(faits, 21) << "this core's half still ran";
    EXPECT_THROW(Sur_Deux_Coeurs([&] { faits += 1; }, [] { throw std::runtime_error("ici"); }), std::runtime_error);
}
