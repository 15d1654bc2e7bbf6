// The order of a list's rows: named indexes, field lists, and an edited row put back.
#include "Ordre_Lignes.h"
#include "Table_Test.h"

#include <gtest/gtest.h>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {
// The values of a field over rows given in order, as "a b c".
QString colonne(const Donnees& d, const std::vector<int>& lignes, const char* champ) {
    QStringList r;
    for (const int l : lignes)
        r << d.texte(l, d.indice_champ(QString::fromUtf8(champ)));
    return r.join(QLatin1Char(' '));
}
} // namespace

TEST(Ordre_Lignes, IndexesAreNamedStableAndIgnoreCaseAndAccents) {
    const Donnees_Ptr d = Clients_Test();
    Ordre_Lignes ordre;
    EXPECT_TRUE(ordre.ajouter_index({"NOM_ASC", {"Nom"}}, d.get()));
    EXPECT_TRUE(ordre.ajouter_index({"NOM_DESC", {"Nom"}, true}, d.get()));
    EXPECT_TRUE(ordre.ajouter_index({"CREDIT_ASC", {"Credit"}}, nullptr)) << "fields checked only on rows";
    EXPECT_FALSE(ordre.ajouter_index({"nom_asc", {"Credit"}}, d.get())) << "names ignore case";
    EXPECT_FALSE(ordre.ajouter_index({"PHOTO", {"Photo"}}, d.get())) << "a picture cannot be ordered";
    EXPECT_FALSE(ordre.ajouter_index({"INCONNU", {"Inconnu"}}, d.get()));
    EXPECT_FALSE(ordre.ajouter_index({"VIDE", {}}, d.get()));
    EXPECT_EQ(ordre.noms_index(), QStringList({"NOM_ASC", "NOM_DESC", "CREDIT_ASC"}));
    ASSERT_NE(ordre.trouver_index("Nom_Desc"), nullptr);
    EXPECT_EQ(ordre.trouver_index("Nom_Desc")->nom, "NOM_DESC");

    EXPECT_EQ(colonne(*d, ordre.lignes(*d), "Client_ID"), "1 2 3 4 5 6") << "the order of the load";
    EXPECT_FALSE(ordre.ordonne());
    const struct {
        const char* index;
        const char* attendu;
    } cas[] = {
        {"NOM_ASC", "6 3 4 2 1 5"}, // NULL first, DUPONT/dupont in load order, É with E
        {"NOM_DESC", "5 1 2 3 4 6"},
        {"CREDIT_ASC", "2 4 6 5 1 3"},
        {"", "1 2 3 4 5 6"},
    };
    for (const auto& c : cas) {
        EXPECT_TRUE(ordre.choisir_index(QString::fromUtf8(c.index)));
        EXPECT_FALSE(ordre.valide());
        EXPECT_EQ(colonne(*d, ordre.lignes(*d), "Client_ID"), c.attendu) << c.index;
        EXPECT_FALSE(ordre.choisir_index(QString::fromUtf8(c.index))) << "the same order again";
    }
    EXPECT_TRUE(ordre.trier_par("Nom;Client_ID"));
    EXPECT_EQ(ordre.index_courant(), QString());
    EXPECT_EQ(colonne(*d, ordre.lignes(*d), "Client_ID"), "6 3 4 2 1 5");
    EXPECT_TRUE(ordre.trier_par("Photo ; Inconnu;Credit")) << "unknown fields and pictures take no part";
    EXPECT_EQ(colonne(*d, ordre.lignes(*d), "Client_ID"), "2 4 6 5 1 3");

    // Other rows: the chosen order stays and is computed again for them.
    const Donnees_Ptr autres = Table_Test({{"Client_ID", Type_Champ::Entier}, {"Credit", Type_Champ::Reel}},
                                          {{7, 3.0}, {8, 1.0}});
    ordre.invalider();
    EXPECT_EQ(colonne(*autres, ordre.lignes(*autres), "Client_ID"), "8 7");
}

// Long shared beginnings, characters beyond one byte, negative numbers and -0: the order is
// the one a plain comparison of the values gives, both ways, ties in the order of the load.
TEST(Ordre_Lignes, OrdersAgreeWithAPlainComparisonOfTheValues) {
    const QVariant nul;
    const std::vector<std::pair<QVariant, QVariant>> valeurs = {
        {"EAU MINERALE B", -1.5},
        {"EAU MINERALE A", 0.0},
        {"EAU MINERAL", 1e300},
        {u"\u0100A"_s, -0.0},
        {u"\u00ffB"_s, -1e300},
        {u"Ωmega"_s, 2.0},
        {nul, nul},
        {"", 0.5},
        {"eau minérale a", -1.5},
        {u"\u0100A"_s, 2.0},
        {"EAU MINERALE", nul},
        {u"Ωmeg"_s, -0.25},
    };
    std::vector<std::vector<QVariant>> lignes;
    for (size_t i = 0; i < valeurs.size(); ++i)
        lignes.push_back({int(i), valeurs[i].first, valeurs[i].second});
    const Donnees_Ptr source = Table_Test(
        {{"ID", Type_Champ::Entier}, {"Nom", Type_Champ::Texte}, {"Credit", Type_Champ::Reel}}, lignes);
    for (const bool sur_nom : {true, false}) {
        for (const bool descendant : {false, true}) {
            std::vector<int> attendu(valeurs.size());
            std::iota(attendu.begin(), attendu.end(), 0);
            std::stable_sort(attendu.begin(), attendu.end(), [&](int a, int b) {
                const QVariant& x = sur_nom ? valeurs[size_t(a)].first : valeurs[size_t(a)].second;
                const QVariant& y = sur_nom ? valeurs[size_t(b)].first : valeurs[size_t(b)].second;
                if (x.isNull() || y.isNull())
                    return descendant ? !x.isNull() && y.isNull() : x.isNull() && !y.isNull();
                const int r = sur_nom ? Texte_Recherche(x.toString()).compare(Texte_Recherche(y.toString()))
                                      : (x.toDouble() < y.toDouble() ? -1 : x.toDouble() > y.toDouble());
                return descendant ? r > 0 : r < 0;
            });
            Ordre_Lignes ordre;
            ordre.ajouter_index({QStringLiteral("ORDRE"), {sur_nom ? "Nom" : "Credit"}, descendant}, source.get());
            ordre.choisir_index(QStringLiteral("ORDRE"));
            EXPECT_EQ(ordre.lignes(*source), attendu)
                << (sur_nom ? "Nom" : "Credit") << (descendant ? " descending" : "");
        }
    }
}

// A row put back after an edit lands where a fresh sort of the same values puts it, on a
// text key (whose prefix must follow the new text) and on a number.
TEST(Ordre_Lignes, AnEditedRowIsPutBackWhereAFreshSortPutsIt) {
    const char* noms[] = {"Émile", "emile", "BRAHIM", "zoé", "Ali", "ali", "Yacine", "ÉCOLE", "ecole"};
    std::vector<std::vector<QVariant>> valeurs;
    for (int i = 0; i < 30; ++i)
        valeurs.push_back({i, QString::fromUtf8(noms[i % 9]), double((i * 7) % 11)});
    for (const char* champs : {"Nom;Credit", "Credit"}) {
        auto d = std::make_shared<Donnees>(*Table_Test(
            {{"ID", Type_Champ::Entier}, {"Nom", Type_Champ::Texte}, {"Credit", Type_Champ::Reel}}, valeurs));
        Ordre_Lignes ordre;
        ordre.trier_par(QString::fromUtf8(champs));
        ordre.lignes(*d);
        for (int k = 0; k < 40; ++k) {
            const int l = (k * 13) % d->nb_lignes();
            if (k % 2)
                d->definir(l, 1, QString::fromUtf8(noms[(k * 5) % 9]));
            else
                d->definir(l, 2, double((k * 3) % 11));
            ordre.replacer(*d, l);
            Ordre_Lignes frais;
            frais.trier_par(QString::fromUtf8(champs));
            ASSERT_EQ(ordre.lignes(*d), frais.lignes(*d)) << champs << " edit " << k;
        }
    }
}
