// The catalogue's rules that need neither a server nor a screen: the country of a barcode,
// the association picker's filter, a packet's wording and which barcodes the list keeps.
#include "Choix_Article.h"
#include "Operations_Catalogue.h"
#include "Pays_Origine.h"
#include "Table_Test.h"

#include <gtest/gtest.h>

TEST(Catalogue, CountryOfOriginComesFromTheFirstThreeDigitsOfThirteen) {
    const std::pair<const char*, const char*> cas[] = {
        {"6130000000017", "Algérie"},
        {"3010000000007", "France"},
        {"3000000000000", "France"},
        {"3790000000000", "France"},
        {"0000000000000", "Etats-Unis"},
        {"0600000000000", "Etats-Unis"},
        {"0590000000000", "Pays inconnu!"},
        {"4900000000000", "Japon"},
        {"5400000000000", "Belgique. Luxembourg"},
        {"6190000000000", "Tunisie"},
        {"8850000000000", "Thaï lande"},
        {"9580000000000", "Macao"},
        {"9500000000000", "Pays inconnu!"},
        {"9990000000000", "Pays inconnu!"},
        {"2000042000004", "Pays inconnu!"}, // an internal code
        {"61300000", "Pays inconnu!"},      // EAN-8
        {"", "Pays inconnu!"},
        {"61300000000171", "Pays inconnu!"},
        {"A130000000000", ""},
        {"61X0000000000", ""},
    };
    for (const auto& [code, pays] : cas)
        EXPECT_EQ(Determiner_Pays_Origine(QString::fromUtf8(code)), QString::fromUtf8(pays)) << code;

    // A list's whole column, every code twice and a NULL, is what each row's own gives.
    Donnees d({{QStringLiteral("Code_Externe"), Type_Champ::Texte}});
    for (int fois = 0; fois < 2; ++fois)
        for (const auto& [code, pays] : cas)
            d.definir_texte(d.ajouter_ligne(), 0, QString::fromUtf8(code));
    d.definir_nul(d.ajouter_ligne(), 0);
    Donnees::Colonne colonne, attendue;
    colonne.champ = attendue.champ = {QStringLiteral("Pays_Origine"), Type_Champ::Texte};
    Remplir_Pays_Origine(d, 0, colonne);
    for (int l = 0; l < d.nb_lignes(); ++l)
        Donnees::ajouter_valeur(attendue, QVariant(Determiner_Pays_Origine(d.texte(l, 0))));
    ASSERT_EQ(colonne.textes.nb_lignes(), d.nb_lignes());
    for (int l = 0; l < d.nb_lignes(); ++l) {
        EXPECT_EQ(colonne.textes.ligne(l), attendue.textes.ligne(l)) << l;
        EXPECT_EQ(colonne.recherche.ligne(l), attendue.recherche.ligne(l)) << l;
        EXPECT_EQ(colonne.nuls[size_t(l)], attendue.nuls[size_t(l)]) << l;
    }
}

// The association picker: the first word starts the designation, the second is in the
// brand, the third in the wording; an empty word (two spaces) leaves its field free.
TEST(Catalogue, TheRowsTheAssociationPickerFinds) {
    const Donnees_Ptr articles = Table_Test(
        {{"Designation", Type_Champ::Texte}, {"Marque", Type_Champ::Texte}, {"Intitule", Type_Champ::Texte}},
        {{"EAU MINERALE", "CRISTAL", "1L"},
         {"EAU GAZEUSE", "IFRI", "1L"},
         {"BOUTEILLE D'EAU", "CRISTAL", "1L"},
         {"L'EAU D'IFRI", "D'IFRI", "50CL"},
         {"JUS", "CRISTAL", "25CL"}});
    const std::pair<const char*, std::vector<int>> cas[] = {
        {"", {0, 1, 2, 3, 4}},
        {"EAU", {0, 1}},
        {"eau ", {0, 1}},
        {"EAU CRISTAL", {0}},
        {"EAU  1L", {0, 1}},
        {"EAU CRISTAL 1L PACK", {0}},
        {"EAU CRISTAL 50CL", {}},
        {"L'EAU D'IFRI", {3}},
        // A leading space leaves the designation free instead of making a broken filter.
        {" CRISTAL", {0, 2, 4}},
    };
    for (const auto& [texte, attendu] : cas)
        EXPECT_EQ(Lignes_Trouvees(Filtre_Association(QString::fromUtf8(texte)), *articles), attendu) << texte;
}

TEST(Catalogue, PacketWordingAndRecordableBarcodes) {
    EXPECT_EQ(Intitule_Paquet("EAU 1L", "CARTON", 12), "EAU 1L CARTON de 12");
    EXPECT_EQ(Intitule_Paquet("", "FARDEAU", 6.8), " FARDEAU de 6");
    EXPECT_EQ(Intitule_Paquet("SUCRE", "PAQUET", 1000), "SUCRE PAQUET de 1 000");

    EXPECT_FALSE(Code_Barre_Enregistrable("12345"));
    EXPECT_TRUE(Code_Barre_Enregistrable("123456"));
    EXPECT_TRUE(Refus_Code_Barre("123456789012345").isEmpty());
    EXPECT_FALSE(Refus_Code_Barre("1234567890123456").isEmpty());
}
