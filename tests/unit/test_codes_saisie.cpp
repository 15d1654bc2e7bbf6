// Internal 13-digit codes and the rules behind every article search field.
#include "Codes_Internes.h"
#include "Saisie_Recherche.h"
#include "Table_Test.h"

#include <algorithm>
#include <gtest/gtest.h>

// Failures show the texts themselves.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

TEST(Codes_Internes, GeneratorsPadTheIdAndAppendTheCheckDigit) {
    struct Cas {
        QString (*generer)(const QString&);
        const char* id;
        const char* attendu;
    };
    const Cas cas[] = {
        {Generer_Code_Article, "42", "2000042000004"},
        {Generer_Code_Article, "7", "2000007000001"},
        {Generer_Code_Vente, "1", "2100001000004"},
        {Generer_Code_Client, "123", "2200123000002"},
        {Generer_Code_Fournisseur, "99999", "2399999000008"},
        // From 100 000 on: the id's last five digits, then the ones above them on five; never
        // an older code, always a check digit.
        {Generer_Code_Article, "123456", "2023456000019"},
        {Generer_Code_Article, "100000", "2000000000015"},
        {Generer_Code_Vente, "9999999999", "2199999999995"},
        {Generer_Code_Article, "1234500000", "2000000123455"},
        // Past ten digits no check digit fits.
        {Generer_Code_Article, "12345678901", "2012345678901"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.generer(c.id), QLatin1String(c.attendu)) << c.id;
}

TEST(Codes_Internes, CheckDigitOfTwelveDigitsOnly) {
    EXPECT_EQ(Calculer_Cle_EAN13("400638133393"), "1"); // a published EAN-13: 4006381333931
    EXPECT_EQ(Calculer_Cle_EAN13("200004200000"), "4");
    EXPECT_EQ(Calculer_Cle_EAN13("000000000000"), "0");
    EXPECT_EQ(Calculer_Cle_EAN13("20000420000"), "");
    EXPECT_EQ(Calculer_Cle_EAN13("2000042000000"), "");
    EXPECT_EQ(Calculer_Cle_EAN13("20000420000a"), "") << "a non-digit gives no check digit";
    EXPECT_EQ(Calculer_Cle_EAN13(QString::fromUtf8("20000420000٤")), "");
}

TEST(Codes_Internes, ThirteenDigitTests) {
    const struct {
        const char* texte;
        bool treize, interne;
    } cas[] = {
        {"2000042000004", true, true},
        {"2399999000008", true, true},
        {"3017620422003", true, false},
        {"200004200000", false, false},
        {"20000420000045", false, false},
        {"20000420000a4", false, false},
        {"", false, false},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(Est_Code_13_Chiffres(c.texte), c.treize) << c.texte;
        EXPECT_EQ(Est_Code_Interne(c.texte), c.interne) << c.texte;
    }
}

TEST(Saisie_Recherche, AzertyTopRowBecomesDigitsOnlyWhenTheWholeTextDoes) {
    EXPECT_EQ(Convertir_Clavier_AZERTY(QString::fromUtf8("&é\"'(-è_çà")), "1234567890");
    EXPECT_EQ(Convertir_Clavier_AZERTY(QString::fromUtf8("ÀÉÈÇ")), "0279");
    EXPECT_EQ(Convertir_Clavier_AZERTY(QString::fromUtf8("12é")), QString::fromUtf8("12é"));
    // Words keep their accents, hyphens and apostrophes: they are searched as typed.
    for (const char* mot : {"café", "CAFÉ", "crème", "coca-cola", "l'eau", "été", "à la", "(é)x"})
        EXPECT_EQ(Convertir_Clavier_AZERTY(QString::fromUtf8(mot)), QString::fromUtf8(mot)) << mot;
    EXPECT_EQ(Convertir_Clavier_AZERTY(""), "");
    // A scanner sends a whole code this way; a weight keeps its one decimal mark.
    EXPECT_EQ(Convertir_Clavier_AZERTY(QString::fromUtf8("é&&&&\"&&&&&&(")), "2111131111115");
    EXPECT_EQ(Convertir_Clavier_AZERTY(QString::fromUtf8("à,\"(")), "0,35");
    for (const char* texte : {",", "é,", ",é", "é,,é", "é,é,é", "l'eau, x"})
        EXPECT_EQ(Convertir_Clavier_AZERTY(QString::fromUtf8(texte)), QString::fromUtf8(texte)) << texte;
}

TEST(Saisie_Recherche, ClasserSaisie) {
    const std::pair<QString, int> cas[] = {
        {"", Saisie_Vide},
        {"1", Saisie_Nombre},
        {"12345", Saisie_Nombre},
        {"123456", Saisie_Code_Barre},
        {"2000042000004", Saisie_Code_Barre},
        {"12a", Saisie_Texte},
        {"12 34", Saisie_Texte},
        {"-5", Saisie_Texte},
        {"1.5", Saisie_Texte},
        {QString::fromUtf8("١٢٣٤٥٦"), Saisie_Texte}, // Arabic-Indic digits are not a barcode
    };
    for (const auto& [texte, classe] : cas)
        EXPECT_EQ(Classer_Saisie(texte), classe) << texte.toStdString();
}

namespace {
using Lignes = std::vector<int>;

// Articles whose words sit in one field, across two or three fields, or in the wrong order.
const Donnees_Ptr& Articles() {
    static const Donnees_Ptr d = Table_Test(
        {{"Designation", Type_Champ::Texte}, {"Marque", Type_Champ::Texte}, {"Intitule", Type_Champ::Texte}},
        {{"LAIT CANDIA", "", ""},
         {"LAIT", "CANDIA", "1L"},
         {"CANDIA", "", "LAIT"},
         {"CANDIA LAIT", "", ""},
         {"EAU", "IFRI", "1.5L"},
         {"L'EAU", "IFRI", "50CL"},
         {"Lait", "", ""},
         {"LAIT ENTIER", "CANDIA", ""},
         {"CAFÉ MOULU", "FACTO", ""},
         {"Cafe", "", "MOULU"}});
    return d;
}

Lignes trouvees(const char* saisie) {
    return Lignes_Trouvees(Construire_Filtre_Recherche(QString::fromUtf8(saisie)), *Articles());
}
} // namespace

// What the article lists find for one to three typed words: every word somewhere in the
// designation, the brand or the wording, in any order, with or without its accents, in any
// letter case. Spaces do not count.
TEST(Saisie_Recherche, TheRowsASearchFinds) {
    const struct {
        std::vector<const char*> saisies;
        Lignes attendu;
    } cas[] = {
        {{"lait", "   lait", "lait    ", "  LAIT   "}, {0, 1, 2, 3, 6, 7}},
        {{"lait candia", "lait   candia", " lait     candia ", "candia lait"}, {0, 1, 2, 3, 7}},
        {{"eau ifri 1.5l", "1.5l eau ifri", "ifri 1.5l eau"}, {4}},
        {{"lait entier candia", "candia lait entier", "entier lait candia"}, {7}},
        {{"café", "CAFÉ", "cafe", "CAFE", "Café"}, {8, 9}},
        {{"moulu café", "CAFE MOULU"}, {8, 9}},
        {{"café facto", "facto cafe"}, {8}},
    };
    for (const auto& c : cas)
        for (const char* saisie : c.saisies)
            EXPECT_EQ(trouvees(saisie), c.attendu) << saisie;
}

// A list may test again only the rows it shows when the text grew at its end and its filter
// can only keep fewer rows: checked on the rows themselves for every step of the typing.
TEST(Saisie_Recherche, AGrownTextNarrowsOnlyWhereItsFilterKeepsFewerRows) {
    const struct {
        const char* avant;
        const char* apres;
        bool restreinte;
    } cas[] = {
        {"l", "la", true},
        {"lait", "lait ", true},
        {"lait ", "lait c", true},
        {"lait c", "lait candia", true},
        {"lait candia", "lait candia e", true},
        {"eau", "eau ifri 1.5l", true},
        {"l'", "l'e", true},
        {"", "l", false},                            // from every row
        {"   ", "   l", false},                      // no word yet: no filter
        {"lait candia e", "lait candia e x", false}, // a fourth word lifts the filter
        {"lait", "lai", false},                      // a letter taken back
        {"lait", "xlait", false},                    // typed before the text
        {"l\\", "l\\a", false},                      // the backslash escaped the pattern's end
    };
    for (const auto& c : cas)
        EXPECT_EQ(Recherche_Restreinte(QString::fromUtf8(c.avant), QString::fromUtf8(c.apres)), c.restreinte)
            << c.avant << " -> " << c.apres;

    for (const char* saisie : {"lait candia entier", "candia 1l lait", "eau ifri 50cl", "l'eau ifri",
                               "lait   candia  e", "ifri eau 1.5l x"}) {
        const QString texte = QString::fromUtf8(saisie);
        for (qsizetype i = 1; i < texte.size(); ++i) {
            const QString avant = texte.left(i), apres = texte.left(i + 1);
            if (!Recherche_Restreinte(avant, apres))
                continue;
            const Lignes a = trouvees(avant.toUtf8().constData()), b = trouvees(apres.toUtf8().constData());
            EXPECT_TRUE(std::includes(a.begin(), a.end(), b.begin(), b.end()))
                << qPrintable(avant) << " -> " << qPrintable(apres);
        }
    }
}

TEST(Saisie_Recherche, NoWordOrMoreThanThreeMakeNoFilter) {
    for (const char* texte : {"", "    ", "a b c d", "a  b  c  d  e"})
        EXPECT_TRUE(Construire_Filtre_Recherche(texte).isEmpty()) << texte;
}

// Typed text stays text: an apostrophe finds the rows that hold it and never closes the
// literal, and "%1" is not a placeholder that a later replacement would fill.
TEST(Saisie_Recherche, TypedTextIsSearchedAsItIs) {
    EXPECT_EQ(trouvees("l'eau"), Lignes({5}));
    EXPECT_EQ(trouvees("l'eau ifri"), Lignes({5}));
    EXPECT_EQ(trouvees("a' OR '1'='1"), Lignes());
    EXPECT_EQ(trouvees("x' y' z'"), Lignes());
    EXPECT_EQ(trouvees("%1"), Lignes({1, 4})) << "as typed: \"%\" matches any run";
    EXPECT_EQ(trouvees("%2 lait"), Lignes());
}

// Enter in a document's search field reaches the treatment of its class, with the text as
// it must be read: a barcode or a quantity typed on the AZERTY top row comes as digits, and a
// weight ("0,35") is a quantity, not words to look for.
TEST(Saisie_Recherche, EachClassOfInputReachesItsTreatment) {
    QStringList recu;
    const Traitements_Saisie t{[&] { recu << "vide"; }, [&](const QString& s) { recu << "code " + s; },
                               [&](const QString& s) { recu << "nombre " + s; },
                               [&](const QString& s) { recu << "texte " + s; }};
    for (const char* saisie : {"", "2000042000004", "é&&&&\"&&&&&&(", "12", "\"", "0,35", "1.5", "à,\"(",
                               "l'eau", "12a", "0,3555", "123456,5", "1,"})
        Distribuer_Saisie(QString::fromUtf8(saisie), t);
    EXPECT_EQ(recu, QStringList({"vide", "code 2000042000004", "code 2111131111115", "nombre 12", "nombre 3",
                                 "nombre 0,35", "nombre 1.5", "nombre 0,35", "texte l'eau", "texte 12a",
                                 "texte 0,3555", "texte 123456,5", "texte 1,"}));
    Distribuer_Saisie(QStringLiteral("12"), {}); // a class with no treatment is ignored
}

TEST(Saisie_Recherche, Espaces) {
    EXPECT_EQ(Compter_Espaces(""), 0);
    EXPECT_EQ(Compter_Espaces(" a  b "), 4);
    EXPECT_EQ(Compter_Espaces("a\tb"), 0);
    EXPECT_EQ(Reduire_Espaces("a    b"), "a b");
    EXPECT_EQ(Reduire_Espaces("a   b     c"), "a b c");
    EXPECT_EQ(Reduire_Espaces("  a "), " a ");
    EXPECT_EQ(Reduire_Espaces("ab"), "ab");
}
