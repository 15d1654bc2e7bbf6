// The link of a detail list to its master: which detail rows go with a master row.
#include "Groupes_Lien.h"
#include "Table_Test.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {
// Lists every row index of the table in ascending order, the order groupe is given in the
// type-crossing test.
std::vector<int> tout(const Donnees& d) {
    std::vector<int> o(size_t(d.nb_lignes()));
    std::iota(o.begin(), o.end(), 0);
    return o;
}
} // namespace

// 5, 5.0 and "5" are one key whatever the type of either side; 5.5, " 5" and NULL match
// no whole number. Both the grouping by whole number and the one by text are crossed.
TEST(Groupes_Lien, KeysMatchAcrossTypes) {
    // Rows 0 and 2 carry key 5, row 1 key 7 and row 3 NULL, once as a number and once as text.
    const Donnees_Ptr detail =
        Table_Test({{"ID", Type_Champ::Entier}, {"Cle", Type_Champ::Entier}, {"Cle_Texte", Type_Champ::Texte}},
                   {{1, 5, "5"}, {2, 7, "7"}, {3, 5, "5"}, {4, QVariant(), QVariant()}});
    const struct {
        Type_Champ type;
        QVariant valeur;
        std::vector<int> attendu;
    } cas[] = {
        {Type_Champ::Entier, 5, {0, 2}},  {Type_Champ::Reel, 5.0, {0, 2}}, {Type_Champ::Texte, "5", {0, 2}},
        {Type_Champ::Reel, 5.5, {}},      {Type_Champ::Texte, " 5", {}},   {Type_Champ::Texte, "abc", {}},
        {Type_Champ::Entier, QVariant(), {}}, {Type_Champ::Entier, 7, {1}},
    };
    // One link is made per detail field and reused for every master case; the detail and its row
    // order never change between cases, so any kept groups stay right.
    for (const char* champ_detail : {"Cle", "Cle_Texte"}) {
        Groupes_Lien lien;
        lien.definir_champs(QString::fromUtf8(champ_detail), QStringLiteral("Cle"));
        for (const auto& c : cas) {
            const Donnees_Ptr maitre = Table_Test({{"Cle", c.type}}, {{c.valeur}});
            // cle_maitre reads the key of master row 0, and groupe returns the detail rows
            // carrying it, so 5 in any type finds rows 0 and 2.
            EXPECT_EQ(lien.groupe(*detail, tout(*detail), lien.cle_maitre(*maitre, 0)), c.attendu)
                << champ_detail << " / " << c.valeur.toString().toStdString();
        }
    }
}

TEST(Groupes_Lien, GroupsFollowTheOrderGivenAndTheFieldsThatExist) {
    // Detail rows 0, 2 and 3 belong to client 3, but row 2 has Type_ID -1; master row 0 is (3, 1)
    // and row 1 is (1, 1).
    const Donnees_Ptr detail = Table_Test({{"Client_ID", Type_Champ::Entier}, {"Type_ID", Type_Champ::Entier}},
                                          {{3, 1}, {1, 1}, {3, -1}, {3, 1}});
    const Donnees_Ptr maitre = Table_Test({{"ID", Type_Champ::Entier}, {"Type", Type_Champ::Entier}},
                                          {{3, 1}, {1, 1}});
    Groupes_Lien lien;
    lien.definir_champs("Client_ID", "ID");
    EXPECT_TRUE(lien.lie());
    // The group keeps the order the rows are given in: {3, 2, 1, 0} yields 3, 2, 0.
    EXPECT_EQ(lien.groupe(*detail, {3, 2, 1, 0}, lien.cle_maitre(*maitre, 0)), std::vector<int>({3, 2, 0}));
    // A second call with a different order still returns the first answer, because the groups are
    // built once and reused.
    EXPECT_EQ(lien.groupe(*detail, {0, 1, 2, 3}, lien.cle_maitre(*maitre, 0)), std::vector<int>({3, 2, 0}))
        << "the groups are kept until they are invalidated";
    lien.invalider();
    // After invalider the groups are rebuilt from the new order, giving 0, 2, 3.
    EXPECT_EQ(lien.groupe(*detail, {0, 1, 2, 3}, lien.cle_maitre(*maitre, 0)), std::vector<int>({0, 2, 3}));

    // Two fields: grouped by text keys.
    lien.definir_champs("Client_ID;Type_ID", "ID;Type");
    // Both fields must match, so master (3, 1) drops detail row 2, whose Type_ID is -1.
    EXPECT_EQ(lien.groupe(*detail, {0, 1, 2, 3}, lien.cle_maitre(*maitre, 0)), std::vector<int>({0, 3}));
    // valeurs_lien pairs each detail field's index with the master's value for it: master row 1
    // gives Client_ID at 0 and Type_ID at 1, both 1 as 64-bit integers.
    EXPECT_EQ(lien.valeurs_lien(*maitre, 1, *detail),
              (std::vector<std::pair<int, QVariant>>{{0, QVariant(qint64(1))}, {1, QVariant(qint64(1))}}));

    // A missing master row, field lists of unequal length, or a field absent on either side give a
    // null key, an empty group and no link values rather than an error.
    EXPECT_TRUE(lien.cle_maitre(*maitre, -1).isNull()) << "no master row";
    lien.definir_champs("Client_ID", "ID;Type");
    EXPECT_TRUE(lien.cle_maitre(*maitre, 0).isNull()) << "lists of different lengths";
    EXPECT_TRUE(lien.valeurs_lien(*maitre, 0, *detail).empty());
    lien.definir_champs("Client_ID", "Inconnu");
    EXPECT_TRUE(lien.cle_maitre(*maitre, 0).isNull()) << "a field the master lacks";
    lien.definir_champs("Inconnu", "ID");
    EXPECT_TRUE(lien.groupe(*detail, {0, 1, 2, 3}, lien.cle_maitre(*maitre, 0)).empty())
        << "a field the detail lacks";
    EXPECT_TRUE(lien.valeurs_lien(*maitre, 0, *detail).empty());
}
