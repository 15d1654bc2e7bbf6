// The in-memory filter language: every list of the program is narrowed with it, and the
// search fields rebuild a filter on each keystroke.
#include "Filtre.h"
#include "Jeu_Resultats.h"
#include "Saisie_Recherche.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {
// Rows 1..5 with their ID in the first field; QVariant() is NULL.
Donnees_Ptr fixture() {
    auto d = std::make_shared<Donnees>(std::vector<Champ>{
        {"ID", Type_Champ::Entier},
        {"Nom", Type_Champ::Texte},
        {"Prix", Type_Champ::Reel},
        {"Operation_Date", Type_Champ::Date},
        {"Supprime", Type_Champ::Entier},
        {"Designation", Type_Champ::Texte},
        {"Marque", Type_Champ::Texte},
        {"Intitule", Type_Champ::Texte},
    });
    const QVariant nul;
    const std::vector<std::vector<QVariant>> lignes = {
        {1, "DUPONT", 10.5, QDate(2024, 3, 5), 0, "EAU MINERALE", "CRISTAL", "BOUTEILLE 1L"},
        {2, "dupuis", 20.0, QDate(2024, 3, 6), 1, "JUS ORANGE", "RAMI", "BRIQUE 1L"},
        {3, "L'ÉCUYER", -3.0, nul, nul, "EAU GAZEUSE", "IFRI", "CANETTE"},
        {4, "MARTIN_X", nul, QDate(2023, 12, 31), 0, "LAIT", "CANDIA", "EAU DE SOURCE"},
        {5, nul, 0.0, QDate(2024, 1, 1), 0, "", nul, "PACK 6"},
    };
    for (const auto& valeurs : lignes) {
        const int l = d->ajouter_ligne();
        for (size_t c = 0; c < valeurs.size(); ++c)
            d->definir(l, int(c), valeurs[c]);
    }
    return d;
}

// The IDs of the rows that pass, as "1 3 4". Filtering a whole block scans each column
// once; a single row is tested alone: both ways must agree.
QString passent(const Donnees& d, const QString& expression, Options_Filtre options = {}) {
    const Filtre f(expression, d, options);
    std::vector<int> lignes(size_t(d.nb_lignes()));
    QStringList une_a_une;
    for (int l = 0; l < d.nb_lignes(); ++l) {
        lignes[size_t(l)] = l;
        if (f.accepte(d, l))
            une_a_une << QString::number(d.entier(l, 0));
    }
    f.filtrer(d, lignes);
    QStringList ids;
    for (const int l : lignes)
        ids << QString::number(d.entier(l, 0));
    EXPECT_EQ(ids, une_a_une) << expression.toStdString();
    return ids.join(QLatin1Char(' '));
}

struct Cas {
    const char* expression;
    const char* attendu;
};
} // namespace

TEST(Filtre, OperatorsPrecedenceNullsAndLiterals) {
    const Donnees_Ptr d = fixture();
    const Cas cas[] = {
        // comparisons, numbers (integer, decimal, negative), literal on either side
        {"ID=1", "1"},
        {"ID<>1", "2 3 4 5"},
        {"ID != 2", "1 3 4 5"},
        {"ID<3", "1 2"},
        {"ID<=3", "1 2 3"},
        {"ID>3", "4 5"},
        {"ID>=3", "3 4 5"},
        {"3 > ID", "1 2"},
        {"Prix = 10.5", "1"},
        {"Prix=-3", "3"},
        {"Prix > -4 AND Prix < 0", "3"},
        {"ID = '2'", "2"},
        // NULL equals nothing and differs from everything
        {"Supprime<>1", "1 3 4 5"},
        {"Supprime=0", "1 4 5"},
        {"Supprime<1", "1 4 5"},
        {"Prix<>0", "1 2 3 4"},
        {"Supprime IS NULL", "3"},
        {"Supprime is not null", "1 2 4 5"},
        {"Nom IS NULL", "5"},
        // texts compare by character code when case matters, quotes are doubled
        {"Nom='DUPONT'", "1"},
        {"Nom>'M'", "2 4"},
        {"Nom='L''ÉCUYER'", "3"},
        // dates in both written forms
        {"Operation_Date = '05/03/2024'", "1"},
        {"Operation_Date >= '2024-01-01'", "1 2 5"},
        {"Operation_Date < '01/01/2024'", "4"},
        // precedence NOT > AND > OR, parentheses, keywords and names in any case
        {"ID=1 OR ID=2 AND Prix=0", "1"},
        {"(ID=1 OR ID=2) AND Prix=20", "2"},
        {"NOT ID=1 AND ID<3", "2"},
        {"NOT (ID=1 OR ID=2)", "3 4 5"},
        {"not id = 1 or ID = 1", "1 2 3 4 5"},
        {"id=1 oR iD=2", "1 2"},
        {"((ID=4))", "4"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(passent(*d, QString::fromUtf8(c.expression)), QString::fromUtf8(c.attendu)) << c.expression;
}

TEST(Filtre, LikeUpperAndLetterCase) {
    const Donnees_Ptr d = fixture();
    const Options_Filtre sans_casse{true, true};
    const struct {
        const char* expression;
        bool sans_casse;
        const char* attendu;
    } cas[] = {
        {"Designation LIKE 'EAU%'", false, "1 3"},
        {"Designation LIKE '%EAU%'", false, "1 3"},
        {"Intitule LIKE '%1L'", false, "1 2"},
        {"Intitule LIKE 'B%1L'", false, "1 2"},
        {"Designation LIKE 'LAIT'", false, "4"},      // no "%": the whole text
        {"Designation LIKE ''", false, "5"},          // empty pattern: the empty text only
        {"Designation LIKE '%'", false, "1 2 3 4 5"}, // the empty text too
        {"Designation LIKE '%%'", false, "1 2 3 4 5"},
        {"Marque LIKE '%'", false, "1 2 3 4"},           // never a NULL
        {"Designation LIKE '%LAIT ENTIER%'", false, ""}, // pattern longer than the text
        {"Designation LIKE 'LA%AIT'", false, ""},        // start and end may not overlap
        {"Nom LIKE 'MARTIN_X'", false, "4"},
        {"Nom LIKE 'MARTI_%'", false, ""}, // "_" is an ordinary character
        {"Designation NOT LIKE 'EAU%'", false, "2 4 5"},
        {"Marque NOT LIKE 'C%'", false, "2 3 5"},
        {"designation like 'eau%'", false, ""},
        {"designation like 'eau%'", true, "1 3"},
        {"Nom = 'dupont'", true, "1"},
        {"UPPER(Nom) LIKE '%DUP%'", false, "1 2"},
        {"UPPER(Nom)='DUPUIS'", false, "2"},
        {"UPPER(Nom) LIKE '%dup%'", false, ""},
        {"UPPER(Nom) LIKE '%dup%'", true, "1 2"},
        {"Nom LIKE '%é%'", true, "3"},
        {"UPPER(Nom) LIKE '%ÉCUYER%'", false, "3"}, // a caller's upper case keeps the accents
        {"UPPER(Nom) = 'L''ÉCUYER'", false, "3"},
        // partial compare: "=" with a text ending in "*" is a prefix match
        {"Nom='DUP*'", false, "1"},
        {"Nom='DUP*'", true, "1 2"},
        {"Nom<>'DUP*'", false, "2 3 4 5"},
        {"ID = '1*'", false, "1"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(passent(*d, QString::fromUtf8(c.expression), c.sans_casse ? sans_casse : Options_Filtre{}),
                  QString::fromUtf8(c.attendu))
            << c.expression << (c.sans_casse ? " (sans casse)" : "");

    const Options_Filtre sans_partielle{false, false};
    EXPECT_EQ(passent(*d, "Nom='DUP*'", sans_partielle), "");
    // The inventory's search: an equality with the "%" kept as characters.
    EXPECT_EQ(passent(*d, "Nom = '%DUP%' or Designation Like '%LAIT%'", {true, false}), "4");
}

TEST(Filtre, SearchFiltersOfOneTwoAndThreeWords) {
    auto d = std::make_shared<Donnees>(std::vector<Champ>{
        {"ID", Type_Champ::Entier},
        {"Designation", Type_Champ::Texte},
        {"Marque", Type_Champ::Texte},
        {"Intitule", Type_Champ::Texte},
    });
    const QVariant nul;
    const std::vector<std::vector<QVariant>> lignes = {
        {1, "EAU MINERALE NATURELLE", "IFRI", "BOUTEILLE 1.5L"},
        {2, "JUS D'ORANGE", "RAMI", "BRIQUE 1L"},
        {3, "EAU GAZEUSE", "SAIDA", "1L"},
        {4, "LAIT", "CANDIA", "EAU DE COCO"},
        {5, "BISCUIT", "EAU", "PAQUET"},
        {6, nul, "CRISTAL", "EAU 1L"},
        {7, "PATE", "LU", "BOITE"},    // the columns' texts follow one another in memory:
        {8, "AU LAIT", "U", "SACHET"}, // "PATE" then "AU LAIT" must not hold "EAU"
    };
    for (const auto& v : lignes) {
        const int l = d->ajouter_ligne();
        for (size_t c = 0; c < v.size(); ++c)
            d->definir(l, int(c), v[c]);
    }
    const Options_Filtre recherche{true, true};
    const Cas cas[] = {
        {"eau", "1 3 4 5 6"},
        {"  EAU   ", "1 3 4 5 6"},
        {"EAU 1L", "3 6"},          // in one column (6), or spread (3)
        {"1L EAU", "3 6"},          // the order typed does not matter
        {"eau ifri 1.5l", "1"},     // designation, brand, title
        {"EAU MINERALE IFRI", "1"}, // two words in the designation, one in the brand
        {"IFRI EAU 1.5L", "1"},     // brand, designation, title
        {"d'orange rami", "2"},     // a quote in a word
        {"COCO LAIT CANDIA", "4"},  // title, designation, brand
        {"EAU LAIT CANDIA", "4"},   // title, designation, brand
        {"EAU COCO LAIT", "4"},     // two words in the title, one in the designation
        {"SAIDA", "3"},
    };
    for (const Cas& c : cas) {
        const QString filtre = Construire_Filtre_Recherche(QString::fromUtf8(c.expression));
        ASSERT_FALSE(filtre.isEmpty()) << c.expression;
        EXPECT_EQ(passent(*d, filtre, recherche), QString::fromUtf8(c.attendu)) << c.expression;
    }
}

TEST(Filtre, BadExpressionsAreRefusedAndThePreviousFilterStays) {
    const Donnees_Ptr d = fixture();
    const char* fautes[] = {
        "Inconnu=1",
        " AND Nom='X'",
        "(ID=1",
        "ID=1)",
        "Nom='abc",
        "ID=",
        "ID 1",
        "ID=1 AND",
        "Nom LIKE Prix",
        "ID='abc'",
        "Operation_Date='32/13/2024'",
        "ID=1 OR OR ID=2",
        "Nom = \"x\"",
        "ID = NULL",
    };
    for (const char* f : fautes) {
        const QString e = QString::fromUtf8(f);
        try {
            Filtre(e, *d);
            ADD_FAILURE() << "accepted: " << f;
        } catch (const Erreur_Filtre& erreur) {
            EXPECT_TRUE(erreur.message().startsWith(QStringLiteral("Filtre incorrect : "))) << f;
            EXPECT_TRUE(erreur.message().contains(e)) << f;
        }
    }
    EXPECT_THROW(Filtre::verifier_syntaxe(" AND Marque LIKE '%X%'"), Erreur_Filtre);
    EXPECT_NO_THROW(Filtre::verifier_syntaxe("Inconnu=1")); // fields are checked once known

    Jeu_Resultats jeu(QStringLiteral("Articles"));
    jeu.charger_donnees(d);
    jeu.definir_filtre(QStringLiteral("Supprime<>1"));
    jeu.activer_filtre(true);
    ASSERT_EQ(jeu.nb_lignes(), 4);
    EXPECT_THROW(jeu.definir_filtre(QStringLiteral(" AND Marque LIKE '%X%'")), Erreur_Filtre);
    EXPECT_EQ(jeu.filtre(), QStringLiteral("Supprime<>1"));
    EXPECT_EQ(jeu.nb_lignes(), 4);
    jeu.definir_filtre(QString());
    EXPECT_EQ(jeu.nb_lignes(), 5) << "an empty filter lets every row through";

    // A closed set checks the syntax at once and the fields at the next load.
    Jeu_Resultats ferme(QStringLiteral("Clients"));
    EXPECT_THROW(ferme.definir_filtre(QStringLiteral("Nom='x")), Erreur_Filtre);
    ferme.definir_filtre(QStringLiteral("Inconnu=1"));
    ferme.activer_filtre(true);
    EXPECT_THROW(ferme.charger_donnees(d), Erreur_Filtre);
    EXPECT_TRUE(ferme.est_ouvert());
    EXPECT_TRUE(ferme.filtre_actif());
    EXPECT_EQ(ferme.nb_lignes(), 0) << "a filter that does not fit must not show every row";
    ferme.definir_filtre(QStringLiteral("Supprime<>1"));
    EXPECT_EQ(ferme.nb_lignes(), 4);

    EXPECT_THROW(ferme.definir_filtre(QStringLiteral("Inconnu=1")), Erreur_Filtre);
    ferme.fermer();
    ferme.definir_filtre(QStringLiteral("Inconnu=1"));
    EXPECT_THROW(ferme.charger_donnees(d), Erreur_Filtre);
    ferme.activer_filtre(false);
    EXPECT_EQ(ferme.nb_lignes(), 5) << "switched off, the filter no longer hides the rows";
}

// What the server's collation finds, the search finds in memory: "creme" is "Crème".
TEST(Filtre, SearchWordsIgnoreAccentsAsTheServer) {
    auto d = std::make_shared<Donnees>(std::vector<Champ>{
        {"ID", Type_Champ::Entier},
        {"Designation", Type_Champ::Texte},
        {"Marque", Type_Champ::Texte},
        {"Intitule", Type_Champ::Texte},
    });
    const std::vector<std::vector<QVariant>> lignes = {
        {1, "Crème fraîche", "Président", "Pot 20cl"},
        {2, "Café moulu", "Facto", "Paquet 250g"},
        {3, "Éponge écologique", "Spontex", "Lot de 3"},
        {4, "CREME DESSERT", "DANETTE", "ECO"},
        {5, "Eau minérale", "Ifri", "1.5L"},
    };
    for (const auto& v : lignes) {
        const int l = d->ajouter_ligne();
        for (size_t c = 0; c < v.size(); ++c)
            d->definir(l, int(c), v[c]);
    }
    const Cas cas[] = {
        {"creme", "1 4"},
        {"CRÈME", "1 4"},
        {"cafe moulu", "2"},
        {"eco", "3 4"},
        {"president creme", "1"},
        {"minerale ifri", "5"},
        {"creme fraiche president", "1"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(passent(*d, Construire_Filtre_Recherche(QString::fromUtf8(c.expression)), {true, true}),
                  QString::fromUtf8(c.attendu))
            << c.expression;
    EXPECT_EQ(passent(*d, QString::fromUtf8("Designation LIKE '%crème%'")), "") << "case kept: no match";
    EXPECT_EQ(passent(*d, QString::fromUtf8("Designation LIKE 'Crème%'")), "1");
    EXPECT_EQ(passent(*d, QString::fromUtf8("Designation = 'CAFE MOULU'"), {true, true}), "2");
    EXPECT_EQ(passent(*d, QString::fromUtf8("UPPER(Marque) = 'PRESIDENT'")), "1");
}

// The scan of whole columns (used over many rows) finds exactly the rows that testing each
// row alone finds, for words that are in nearly every row, in some, or in none, found in
// the first column searched or only in a later one, across several blocks of rows, and
// across enough blocks for the scan to share them between two cores; a later word is
// looked for only in the rows that held the earlier ones.
TEST(Filtre, ColumnScanFindsWhatEachRowTestFinds) {
    constexpr int Lignes = 140000;
    const char* designations[] = {"EAU MINERALE", "LAIT", "SUCRE", "ZESTE", "", "THE VERT", "CAFE"};
    const char* marques[] = {"IFRI", "CANDIA", "EZ", "LU", "SAIDA"};
    auto d = std::make_shared<Donnees>(std::vector<Champ>{
        {"Designation", Type_Champ::Texte}, {"Marque", Type_Champ::Texte}, {"Intitule", Type_Champ::Texte}});
    for (int l = 0; l < Lignes; ++l) {
        d->ajouter_ligne();
        d->definir_texte(l, 0, QString::fromLatin1(designations[l % 7]));
        d->definir_texte(l, 1, QString::fromLatin1(marques[(l / 3) % 5]));
        if (l % 11 == 0)
            d->definir_texte(l, 2, QStringLiteral("BOUTEILLE %1X6").arg(l));
        else if (l % 13 == 0)
            d->definir_texte(l, 2, QStringLiteral("%EZ%")); // what the inventory's equality finds
    }
    std::vector<int> toutes(Lignes);
    std::iota(toutes.begin(), toutes.end(), 0);
    // The rows the scan keeps, checked against the rows each test alone accepts.
    const auto scanner_comme_une_a_une = [&](const Filtre& f, const char* quoi) {
        std::vector<int> une_a_une;
        for (const int l : toutes)
            if (f.accepte(*d, l))
                une_a_une.push_back(l);
        std::vector<int> scannees = toutes;
        f.filtrer(*d, scannees);
        EXPECT_EQ(scannees, une_a_une) << quoi;
        return scannees;
    };
    // "feea" and "ez" run across the end of one row into the next ("CAFE", "EAU MINERALE";
    // "SUCRE", "ZESTE"): no row holds them there.
    for (const char* mots : {"e", "z", "a", "ez", "ifri", "6", "x6", "q", "feea", "eau ifri", "lait lu",
                             "sucre ez", "the lu x6"}) {
        scanner_comme_une_a_une(
            Filtre(Construire_Filtre_Recherche(QString::fromLatin1(mots)), *d, {true, true}), mots);
    }
    // The inventory's search: a code equal to the text with its "%", or the text in other
    // columns; the branches looking for the word are scanned together, the equality apart.
    for (const char* mot : {"e", "z", "ez", "x6", "q", "%ez%", "eau"}) {
        const QString m = QString::fromLatin1(mot).toUpper();
        const QString expression =
            QStringLiteral("Intitule = '%%1%' or Designation Like '%%1%' or Marque Like '%%1%'").arg(m);
        const std::vector<int> scannees = scanner_comme_une_a_une(Filtre(expression, *d, {true, false}), mot);
        if (m == QLatin1String("EZ")) {
            EXPECT_TRUE(std::find(scannees.begin(), scannees.end(), 13) != scannees.end());
        }
    }
}
