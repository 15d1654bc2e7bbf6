// Rows held by column: texts kept in blocks of rows, copies that share columns until one is
// written, and the search form of every text.
#include "Donnees.h"
#include "Filtre.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {
// Enough rows to span several blocks, each text a different length.
constexpr int Nb_Lignes = 3 * Textes_Colonne::Lignes_Par_Tranche + 17;

QString texte_numero(int l) {
    return QStringLiteral("R%1").arg(l) + QString(l % 7, QLatin1Char('x'));
}

QStringList textes(const Donnees& d, int c) {
    QStringList r;
    for (int l = 0; l < d.nb_lignes(); ++l)
        r << d.texte(l, c);
    return r;
}
} // namespace

TEST(Donnees, TextBlocksEditedAndCopiedRowByRow) {
    Donnees d({{"ID", Type_Champ::Entier}, {"Nom", Type_Champ::Texte}});
    QStringList attendu;
    for (int l = 0; l < Nb_Lignes; ++l) {
        d.ajouter_ligne();
        d.definir_entier(l, 0, l);
        d.definir_texte(l, 1, texte_numero(l));
        attendu << texte_numero(l);
    }
    const Donnees avant = d; // shares every column
    const struct {
        int ligne;
        const char* texte;
    } editions[] = {
        {0, "un texte bien plus long que tous les autres"},
        {Textes_Colonne::Lignes_Par_Tranche - 1, ""}, // last row of a block, shorter
        {Textes_Colonne::Lignes_Par_Tranche, "début du bloc suivant"},
        {Nb_Lignes - 1, "dernière"},
        {5000, "R5000xxx"}, // same length
    };
    for (const auto& e : editions) {
        d.definir_texte(e.ligne, 1, QString::fromUtf8(e.texte));
        attendu[e.ligne] = QString::fromUtf8(e.texte);
    }
    d.definir_nul(7, 1);
    attendu[7] = QString();
    EXPECT_TRUE(d.est_nul(7, 1));
    EXPECT_EQ(textes(d, 1), attendu);

    d.supprimer_ligne(3);
    attendu.removeAt(3);
    d.supprimer_ligne(d.nb_lignes() - 1);
    attendu.removeLast();
    ASSERT_EQ(d.nb_lignes(), Nb_Lignes - 2);
    EXPECT_EQ(textes(d, 1), attendu);
    EXPECT_EQ(d.entier(3, 0), 4);

    // The copy taken before the edits still holds the loaded rows.
    ASSERT_EQ(avant.nb_lignes(), Nb_Lignes);
    for (int l = 0; l < Nb_Lignes; ++l)
        ASSERT_EQ(avant.texte(l, 1), texte_numero(l)) << l;
    EXPECT_EQ(&avant.colonne(0), &Donnees(avant).colonne(0)) << "a copy shares its columns";

    const Donnees extrait = d.extraire_lignes({Nb_Lignes - 3, 0, 2});
    EXPECT_EQ(textes(extrait, 1), (QStringList{attendu[Nb_Lignes - 3], attendu[0], attendu[2]}));

    // Runs of rows that follow each other, across the blocks of the rows and of the copy; the
    // search forms come with them.
    std::vector<int> suite;
    for (int l = 5; l < d.nb_lignes(); ++l)
        if (l % 1000 != 0)
            suite.push_back(l);
    suite.push_back(1);
    const Donnees longue = d.extraire_lignes(suite);
    ASSERT_EQ(longue.nb_lignes(), int(suite.size()));
    for (size_t i = 0; i < suite.size(); ++i) {
        ASSERT_EQ(longue.texte(int(i), 1), attendu[suite[i]]) << suite[i];
        ASSERT_EQ(longue.textes(1, true).ligne(int(i)), d.textes(1, true).ligne(suite[i])) << suite[i];
    }
}

// Numbers, dates, pictures and NULL flags are kept in blocks of rows too: an edit copies the
// one block it writes, and a removed row moves every later value back across the blocks.
TEST(Donnees, NumberBlocksEditedApartFromTheirCopies) {
    constexpr int Bloc = Textes_Colonne::Lignes_Par_Tranche;
    Donnees d({{"ID", Type_Champ::Entier},
               {"Prix", Type_Champ::Reel},
               {"Jour", Type_Champ::Date},
               {"Photo", Type_Champ::Binaire}});
    const auto prix = [](int l) { return l * 0.25; };
    for (int l = 0; l < Nb_Lignes; ++l) {
        d.ajouter_ligne();
        d.definir_entier(l, 0, l);
        if (l % 5 != 0)
            d.definir_reel(l, 1, prix(l));
        d.definir(l, 2, QDate(2026, 1, 1).addDays(l % 365));
        d.definir_binaire(l, 3, QByteArray::number(l));
    }
    const Donnees avant = d;
    std::vector<qint64> ids(Nb_Lignes);
    std::iota(ids.begin(), ids.end(), 0);
    // The last row of a block, the first of the next, and the last row of all.
    for (const int l : {Bloc - 1, Bloc, Nb_Lignes - 1}) {
        d.definir_entier(l, 0, -l);
        ids[size_t(l)] = -l;
        d.definir_nul(l, 3);
    }
    d.definir_reel(Bloc + 5, 1, 99.5);
    EXPECT_EQ(&d.colonne(0).entiers[2 * Bloc], &avant.colonne(0).entiers[2 * Bloc])
        << "a block left unwritten stays shared";
    EXPECT_NE(&d.colonne(0).entiers[Bloc], &avant.colonne(0).entiers[Bloc]);

    d.supprimer_ligne(3);
    ids.erase(ids.begin() + 3);
    ASSERT_EQ(d.nb_lignes(), Nb_Lignes - 1);
    for (int l = 0; l < d.nb_lignes(); ++l) {
        const int source = l < 3 ? l : l + 1; // the row it was before the removal
        ASSERT_EQ(d.entier(l, 0), ids[size_t(l)]) << l;
        if (source == Bloc + 5)
            ASSERT_EQ(d.reel(l, 1), 99.5);
        else
            ASSERT_EQ(d.est_nul(l, 1), source % 5 == 0) << l;
        ASSERT_EQ(d.date(l, 2), QDate(2026, 1, 1).addDays(source % 365)) << l;
        const bool sans_photo = source == Bloc - 1 || source == Bloc || source == Nb_Lignes - 1;
        ASSERT_EQ(d.binaire(l, 3), sans_photo ? QByteArray() : QByteArray::number(source)) << l;
    }
    for (int l = 0; l < Nb_Lignes; ++l) {
        ASSERT_EQ(avant.entier(l, 0), l) << l;
        ASSERT_EQ(avant.est_nul(l, 1), l % 5 == 0) << l;
        if (l % 5 != 0)
            ASSERT_EQ(avant.reel(l, 1), prix(l)) << l;
        ASSERT_EQ(avant.binaire(l, 3), QByteArray::number(l)) << l;
    }

    // Rows appended after a copy land in a block of their own: the copy keeps its count.
    Donnees suite = avant;
    const int n = suite.ajouter_ligne();
    suite.definir_entier(n, 0, 7);
    EXPECT_EQ(suite.entier(n, 0), 7);
    EXPECT_EQ(avant.colonne(0).entiers.size(), size_t(Nb_Lignes));
    EXPECT_EQ(avant.entier(Nb_Lignes - 1, 0), Nb_Lignes - 1);
}

TEST(Donnees, SearchFormIgnoresCaseAndAccentsAsTheServer) {
    const struct {
        const char* texte;
        const char* recherche;
    } cas[] = {
        {"Crème brûlée", "CREME BRULEE"},
        {"café moulu", "CAFE MOULU"},
        {"ÉCOLOGIQUE", "ECOLOGIQUE"},
        {"Maïs doux", "MAIS DOUX"},
        {"straße", "STRASSE"},
        {"eau 1.5l", "EAU 1.5L"},
        {"Œufs frais", "ŒUFS FRAIS"},
        {"e\xcc\x81"
         "cole",
         "ECOLE"},                        // the accent typed as a mark of its own
        {"Ça coûte 5 €", "CA COUTE 5 €"}, // a character beyond the Latin letters
        {"Κρέμα", "ΚΡΕΜΑ"},               // another script
        {"", ""},
    };
    Donnees d({{"Designation", Type_Champ::Texte}});
    for (const auto& c : cas) {
        EXPECT_EQ(Texte_Recherche(QString::fromUtf8(c.texte)), QString::fromUtf8(c.recherche)) << c.texte;
        const int l = d.ajouter_ligne();
        d.definir_texte(l, 0, QString::fromUtf8(c.texte));
        EXPECT_EQ(d.textes(0, true).ligne(l).toString(), QString::fromUtf8(c.recherche)) << c.texte;
    }
}

// A word found across the end of one row and the start of the next, or of one block and
// the next, is not in either row.
TEST(Donnees, SearchesDoNotMatchAcrossRowsOrBlocks) {
    Donnees d({{"ID", Type_Champ::Entier}, {"Nom", Type_Champ::Texte}});
    for (int l = 0; l < Nb_Lignes; ++l) {
        d.ajouter_ligne();
        d.definir_entier(l, 0, l);
        d.definir_texte(l, 1, QStringLiteral("ab"));
    }
    const int fin_bloc = Textes_Colonne::Lignes_Par_Tranche - 1;
    d.definir_texte(fin_bloc, 1, QStringLiteral("xxCRE"));
    d.definir_texte(fin_bloc + 1, 1, QString::fromUtf8("MExx"));
    d.definir_texte(100, 1, QString::fromUtf8("une crème"));
    d.definir_texte(Nb_Lignes - 1, 1, QString::fromUtf8("CRÈME"));
    const Filtre f(QStringLiteral("Nom LIKE '%creme%'"), d, {true, true});
    std::vector<int> lignes(size_t(d.nb_lignes()));
    for (int l = 0; l < d.nb_lignes(); ++l)
        lignes[size_t(l)] = l;
    f.filtrer(d, lignes);
    EXPECT_EQ(lignes, (std::vector<int>{100, Nb_Lignes - 1}));
}

// A load stores a search form equal to its text once, shared block by block, and a column's
// spare room is given back; an edit afterwards writes the text and its search form each where
// they belong, and a copy made before it keeps its values.
TEST(Donnees, SearchFormsEqualToTheirTextsAreStoredOnceAndEditedApart) {
    const int n = Textes_Colonne::Lignes_Par_Tranche + 100; // a whole block and part of another
    Donnees d({{QStringLiteral("Code"), Type_Champ::Texte},
               {QStringLiteral("Nom"), Type_Champ::Texte},
               {QStringLiteral("Prix"), Type_Champ::Reel}});
    Donnees::Colonne& code = d.colonne_a_remplir(0);
    Donnees::Colonne& nom = d.colonne_a_remplir(1);
    Donnees::Colonne& prix = d.colonne_a_remplir(2);
    for (int l = 0; l < n; ++l) {
        const QByteArray c = "613" + QByteArray::number(l);
        Donnees::ajouter_texte_utf8(code, c.constData(), c.size());
        if (l % 7 == 0)
            Donnees::ajouter_nul(nom);
        else
            Donnees::ajouter_texte_utf8(nom, "EAU IFRI", 8);
        Donnees::ajouter_valeur(prix, 30.0);
        d.ligne_remplie();
    }
    d.remplissage_fini();
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(&d.textes(0, true).tranche(t), &d.textes(0, false).tranche(t)) << t;
        EXPECT_EQ(&d.textes(1, true).tranche(t), &d.textes(1, false).tranche(t)) << t;
    }
    EXPECT_LE(d.colonne(2).reels.capacity(), size_t(n) + size_t(n) / 16);

    const Donnees avant = d;
    for (const int l : {10, n - 1}) {
        d.definir_texte(l, 1, QStringLiteral("Crème brûlée"));
        EXPECT_EQ(d.texte(l, 1), QStringLiteral("Crème brûlée"));
        EXPECT_EQ(d.textes(1, true).ligne(l), QStringLiteral("CREME BRULEE"));
        EXPECT_EQ(d.textes(1, false).ligne(l + 1 - (l == n - 1) * 2), QStringLiteral("EAU IFRI"));
        EXPECT_EQ(d.textes(1, true).ligne(l + 1 - (l == n - 1) * 2), QStringLiteral("EAU IFRI"));
        EXPECT_EQ(avant.texte(l, 1), QStringLiteral("EAU IFRI"));
        EXPECT_EQ(avant.textes(1, true).ligne(l), QStringLiteral("EAU IFRI"));
    }
    const std::vector<int> trouvees = [&] {
        std::vector<int> v(static_cast<size_t>(n));
        std::iota(v.begin(), v.end(), 0);
        Filtre(QStringLiteral("Nom LIKE '%creme%'"), d, {true, true}).filtrer(d, v);
        return v;
    }();
    EXPECT_EQ(trouvees, (std::vector<int>{10, n - 1}));
    d.ajouter_ligne();
    d.definir_texte(n, 0, QStringLiteral("abc"));
    EXPECT_EQ(d.textes(0, true).ligne(n), QStringLiteral("ABC"));
    EXPECT_EQ(d.texte(n - 1, 0), QStringLiteral("613%1").arg(n - 1));
}
