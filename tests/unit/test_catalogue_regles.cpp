// The catalogue's rules that need neither a server nor a screen: the country of a barcode,
// the association picker's filter, a packet's wording and which barcodes the list keeps.
#include "Choix_Article.h"
#include "Operations_Catalogue.h"
#include "Pays_Origine.h"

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
}

TEST(Catalogue, AssociationFilterNeedsTheDesignationToStartWithTheFirstWord) {
    const std::pair<const char*, const char*> cas[] = {
        {"", ""},
        {"EAU", "Designation LIKE 'EAU%'"},
        {"EAU ", "Designation LIKE 'EAU%'"},
        {"EAU CRISTAL", "Designation LIKE 'EAU%' AND Marque LIKE '%CRISTAL%'"},
        {"EAU  1L", "Designation LIKE 'EAU%' AND Intitule LIKE '%1L%'"},
        {"EAU CRISTAL 1L PACK",
         "Designation LIKE 'EAU%' AND Marque LIKE '%CRISTAL%' AND Intitule LIKE '%1L%'"},
        {"L'EAU D'IFRI", "Designation LIKE 'L''EAU%' AND Marque LIKE '%D''IFRI%'"},
        // A leading space leaves the designation free instead of making a broken filter.
        {" CRISTAL", "Marque LIKE '%CRISTAL%'"},
    };
    for (const auto& [texte, filtre] : cas)
        EXPECT_EQ(Filtre_Association(QString::fromUtf8(texte)), QString::fromUtf8(filtre)) << texte;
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
