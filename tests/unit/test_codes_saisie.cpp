// Internal 13-digit codes and the rules behind every article search field.
#include "Codes_Internes.h"
#include "Saisie_Recherche.h"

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
        // Six digits leave no room for the check digit.
        {Generer_Code_Article, "123456", "2012345600000"},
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
    // A scanner sends a whole code this way.
    EXPECT_EQ(Convertir_Clavier_AZERTY(QString::fromUtf8("é&&&&\"&&&&&&(")), "2111131111115");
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
QString un_mot(const QString& m) {
    return QStringLiteral("(Designation LIKE '%%1%' OR Marque LIKE '%%1%' OR Intitule LIKE '%%1%')").arg(m);
}
} // namespace

TEST(Saisie_Recherche, FiltreOfOneWordWhateverTheSpacesAround) {
    for (const char* texte : {"lait", "   lait", "lait    ", "  lait   "})
        EXPECT_EQ(Construire_Filtre_Recherche(texte), un_mot("lait")) << texte;
}

TEST(Saisie_Recherche, FiltreOfTwoWordsListsTheColumnPairsInOrder) {
    const QString attendu = QStringLiteral(
        "(Designation LIKE '%lait%candia%' OR Marque LIKE '%lait%candia%' OR Intitule LIKE '%lait%candia%')"
        " or (Designation LIKE '%lait%' and Marque LIKE '%candia%')"
        " or (Designation LIKE '%candia%' and Marque LIKE '%lait%')"
        " or (Designation LIKE '%lait%' and Intitule LIKE '%candia%')"
        " or (Designation LIKE '%candia%' and Intitule LIKE '%lait%')"
        " or (Marque LIKE '%lait%' and Intitule LIKE '%candia%')"
        " or (Marque LIKE '%candia%' and Intitule LIKE '%lait%')");
    EXPECT_EQ(Construire_Filtre_Recherche("lait candia"), attendu);
    // Each pair of spaces is halved once; three or five spaces still leave two words.
    EXPECT_EQ(Construire_Filtre_Recherche("lait   candia"), attendu);
    EXPECT_EQ(Construire_Filtre_Recherche(" lait     candia "), attendu);
}

TEST(Saisie_Recherche, FiltreOfThreeWordsListsTheCombinationsInOrder) {
    const QString attendu =
        QStringLiteral("(Designation LIKE '%a%b%c%' OR Marque LIKE '%a%b%c%' OR Intitule LIKE '%a%b%c%')"
                       " or (Designation LIKE '%a%' and Marque LIKE '%b%' and Intitule LIKE '%c%')"
                       " or (Designation LIKE '%b%' and Marque LIKE '%c%' and Intitule LIKE '%a%')"
                       " or (Designation LIKE '%c%' and Marque LIKE '%a%' and Intitule LIKE '%b%')"
                       " or (Designation LIKE '%a%' and Marque LIKE '%c%' and Intitule LIKE '%b%')"
                       " or (Designation LIKE '%b%' and Marque LIKE '%a%' and Intitule LIKE '%c%')"
                       " or (Designation LIKE '%c%' and Marque LIKE '%b%' and Intitule LIKE '%a%')"
                       " or (Designation LIKE '%a%b%' and Marque LIKE '%c%')"
                       " or (Designation LIKE '%b%c%' and Marque LIKE '%a%')"
                       " or (Designation LIKE '%a%b%' and Intitule LIKE '%c%')");
    EXPECT_EQ(Construire_Filtre_Recherche("a b  c"), attendu);
}

TEST(Saisie_Recherche, FiltreIsEmptyForNoWordOrMoreThanThree) {
    for (const char* texte : {"", "    ", "a b c d", "a  b  c  d  e"})
        EXPECT_EQ(Construire_Filtre_Recherche(texte), "") << texte;
}

TEST(Saisie_Recherche, FiltreKeepsTypedTextInsideItsLiterals) {
    // An apostrophe is doubled wherever a word lands, so it can never close the literal.
    for (const char* texte : {"l'eau", "l'eau x", "a' OR '1'='1", "x' y' z'"}) {
        QString sans = QString::fromUtf8(texte);
        sans.remove(QLatin1Char('\''));
        EXPECT_EQ(Construire_Filtre_Recherche(texte).remove(QLatin1String("''")),
                  Construire_Filtre_Recherche(sans))
            << texte;
    }
    // "%1" typed by the user is text, not a placeholder to fill.
    EXPECT_EQ(Construire_Filtre_Recherche("%1"), un_mot("%1"));
    EXPECT_TRUE(Construire_Filtre_Recherche("%2 b").startsWith("(Designation LIKE '%%2%b%'"));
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
