// The inventory and the needs list against the real server: opening and closing all or
// nothing, counts, what Enter does with words, numbers and codes, the search copy with hostile
// text, the stock summary, the needs list's thresholds.
#include "Besoin.h"
#include "Catalogue_Test.h"
#include "Erreur_BDD.h"
#include "Formats.h"
#include "Interlocuteur_Script.h"
#include "Inventaire.h"
#include "Serveur_Test.h"
#include "Sql.h"

#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
// The test catalogue (two articles, a packet of the first, a deleted article) with the shop's
// own row, where the inventory flag lives.
class Inventaires : public ::testing::Test {
protected:
    void SetUp() override {
        Remplir_Catalogue_Test(base, true);
        base.executer("INSERT INTO informations_personnelles_table (Raison_Sociale, Inventaire_Ouvert) "
                      "VALUES ('MAGASIN', 0)");
    }

    double champ(qint64 id, const char* nom) {
        return base.reel(QStringLiteral("SELECT %1 FROM Article_Table WHERE Article_ID=%2")
                             .arg(QLatin1String(nom))
                             .arg(id));
    }
    qint64 drapeau() { return base.entier("SELECT Inventaire_Ouvert FROM informations_personnelles_table"); }
    // Opens the inventory through its button, the question answered "Oui".
    void ouvrir() {
        script.reponses = {true};
        ASSERT_TRUE(inventaire.Cloture_ButtonClick(script));
    }
    void cloturer() {
        script.reponses = {true};
        ASSERT_FALSE(inventaire.Cloture_ButtonClick(script));
    }
    // The current article after a count typed as digits and Enter.
    void compter(qint64 id, const QString& texte) {
        ASSERT_TRUE(inventaire.Liste().localiser("Article_ID", id));
        EXPECT_EQ(inventaire.Search_EditEntree(texte, script).genre, Inventaire::Resultat_Entree::Compte);
    }
    QString ids_visibles(const Jeu_Resultats& j) {
        QStringList r;
        for (int i = 0; i < j.nb_lignes(); ++i)
            r << j.texte(i, QStringLiteral("Article_ID"));
        return r.join(QLatin1Char(','));
    }
    qint64 article(const QString& designation, double stock, int stock_min = 0, qint64 parent = 0) {
        return Inserer_Et_Lire_ID(
            QStringLiteral(
                "INSERT INTO Article_Table (Designation, Marque, Quantite, Stock_Min, Article_Parent_ID, "
                "Packet_Quantite_Unitaire, Prix_Achat, Prix_Vente) VALUES ('%1', 'MARQUE', %2, %3, %4, "
                "%5, 10, 20)")
                .arg(designation)
                .arg(stock)
                .arg(stock_min)
                .arg(parent)
                .arg(parent ? 6 : 0));
    }

    Base_Test base;
    Interlocuteur_Script script;
    Inventaire inventaire;
};
} // namespace

TEST_F(Inventaires, OpeningFreezesEveryArticleAndClosingRightAfterChangesNoStock) {
    // Left over from an earlier inventory: forgotten at the opening.
    base.executer("UPDATE Article_Table SET Quantite_Reelle=99, Quantite_Modified=1, Quantite_Theorique=1");
    inventaire.Ouvrir();
    EXPECT_EQ(inventaire.Liste().nb_lignes(), 3) << "packets are not listed, deleted articles are";
    ouvrir();
    EXPECT_EQ(script.dits.last(), "Voulez vous vraiment ouvrir un nouvel inventaire?");
    EXPECT_EQ(drapeau(), 1);
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Article_Table WHERE Quantite_Theorique=Quantite AND "
                          "Quantite_Reelle=0 AND Quantite_Modified=0"),
              4)
        << "deleted articles and packets included";
    EXPECT_EQ(inventaire.Liste().reel("Ecart"), inventaire.Liste().reel("Quantite_Theorique"))
        << "an article not counted shows its whole theoretical quantity as gap";

    const QString stocks =
        base.valeur("SELECT GROUP_CONCAT(Quantite ORDER BY Article_ID) FROM Article_Table");
    cloturer();
    EXPECT_TRUE(script.dits.last().startsWith("La clôture de l'inventaire écrasera"));
    EXPECT_EQ(drapeau(), 0);
    EXPECT_EQ(base.valeur("SELECT GROUP_CONCAT(Quantite ORDER BY Article_ID) FROM Article_Table"), stocks);

    // "Non" leaves everything as it is.
    script.reponses = {false};
    EXPECT_FALSE(inventaire.Cloture_ButtonClick(script));
    EXPECT_EQ(drapeau(), 0);
}

// The counts are what the shelves held when they were typed: the close adds what was sold
// since, so that the day's sales do not come back into the stock.
TEST_F(Inventaires, CountsReplaceEachOtherAndClosingAddsWhatMovedSinceTheCount) {
    inventaire.Ouvrir();
    ouvrir();
    compter(1, QStringLiteral("100"));
    compter(1, QStringLiteral("110"));
    EXPECT_EQ(champ(1, "Quantite_Reelle"), 110) << "a second count replaces the first";
    EXPECT_EQ(inventaire.Liste().entier("Article_ID"), 1) << "the list stays on the counted article";
    EXPECT_EQ(inventaire.Liste().reel("Ecart"), 120 - 110);

    // "Quantité" asks from the theoretical quantity; a cancelled dialog writes nothing.
    ASSERT_TRUE(inventaire.Liste().localiser("Article_ID", 2));
    script.quantites = {std::nullopt, 11.5};
    EXPECT_FALSE(inventaire.Modifier_Quantite(script));
    EXPECT_EQ(champ(2, "Quantite_Modified"), 0);
    EXPECT_TRUE(inventaire.Modifier_Quantite(script));
    EXPECT_EQ(champ(2, "Quantite_Reelle"), 11.5);

    // A sale of 2 packets of 6 and 3 of article 2 while the inventory is open.
    base.executer("INSERT INTO VenteArticle_Table (Vente_ID, Article_ID, Quantite, PU, Prix_Achat, "
                  "Article_Parent_ID, Packet_Quantite_Unitaire) VALUES (1, 3, 2, 170, 140, 1, 6), "
                  "(1, 2, 3, 110, 90, 0, 0)");
    Executer_SQL(QStringLiteral("call Validation_Vente(1)"));
    EXPECT_EQ(champ(1, "Quantite"), 108);
    EXPECT_EQ(champ(1, "Quantite_Theorique"), 120) << "sales leave the frozen quantities alone";
    EXPECT_EQ(champ(2, "Quantite_Theorique"), 12.75);

    base.executer("UPDATE Article_Table SET Quantite=33 WHERE Article_ID=4");
    cloturer();
    EXPECT_EQ(champ(1, "Quantite"), 110 - 12);
    EXPECT_EQ(champ(2, "Quantite"), 11.5 - 3);
    EXPECT_EQ(champ(4, "Quantite"), 33) << "an article never counted keeps its stock";
}

// A count puts its row alone in the list and moves the summary by the row's difference; what
// other workstations counted meanwhile shows when the close reads the list again.
TEST_F(Inventaires, ACountChangesItsRowAndTheSummaryAndTheCloseReadsEveryCountBack) {
    base.executer("UPDATE Article_Table SET Prix_Achat=Article_ID*10.25, Prix_Vente=Article_ID*13.5");
    base.executer("UPDATE Article_Table SET Prix_Achat=NULL WHERE Article_ID=4");
    inventaire.Ouvrir();
    ouvrir();
    inventaire.Liste().selectionner_index(QStringLiteral("QUANTITE_REELLE_DESC"));
    const auto resume_serveur = [&](const char* prix, const char* quantite) {
        return base.reel(QStringLiteral("SELECT COALESCE(SUM(%1*%2), 0) FROM Article_Table WHERE %2>0")
                             .arg(QLatin1String(prix), QLatin1String(quantite)));
    };
    const auto resume_juste = [&](const char* quand) {
        const Jeu_Resultats& c = inventaire.Capital();
        const double at = resume_serveur("Prix_Achat", "Quantite_Theorique"),
                     ar = resume_serveur("Prix_Achat", "Quantite_Reelle"),
                     vt = resume_serveur("Prix_Vente", "Quantite_Theorique"),
                     vr = resume_serveur("Prix_Vente", "Quantite_Reelle");
        EXPECT_NEAR(c.reel("Capital_Theorique"), at, 1e-6) << quand;
        EXPECT_NEAR(c.reel("Capital_Reel"), ar, 1e-6) << quand;
        EXPECT_NEAR(c.reel("PU_Theorique"), vt, 1e-6) << quand;
        EXPECT_NEAR(c.reel("PU_Reel"), vr, 1e-6) << quand;
        EXPECT_NEAR(c.reel("Ecart_Achat"), at - ar, 1e-6) << quand;
        EXPECT_NEAR(c.reel("Ecart_Vente"), vt - vr, 1e-6) << quand;
    };
    // The row as the list shows it: its count, its flag, its gap, its place in the order.
    const auto ligne = [&](qint64 id) {
        Jeu_Resultats& l = inventaire.Liste();
        EXPECT_TRUE(l.localiser("Article_ID", id));
        return QStringLiteral("n%1 reel=%2 compte=%3 ecart=%4 stock=%5")
            .arg(l.numero())
            .arg(l.reel("Quantite_Reelle"))
            .arg(l.entier("Quantite_Modified"))
            .arg(l.reel("Ecart"))
            .arg(l.reel("Quantite"));
    };
    resume_juste("opened");

    compter(2, QStringLiteral("7"));
    EXPECT_EQ(inventaire.Liste().entier("Article_ID"), 2) << "the list follows the counted row";
    EXPECT_EQ(inventaire.Liste().numero(), 1) << "the largest count comes first";
    resume_juste("after a count");
    compter(4, QStringLiteral("9")); // no purchase price: values nothing bought
    EXPECT_EQ(ligne(4), QStringLiteral("n1 reel=9 compte=1 ecart=%1 stock=%2")
                            .arg(champ(4, "Quantite_Theorique") - 9)
                            .arg(champ(4, "Quantite")));
    compter(2, QStringLiteral("1")); // a lower count moves the row down
    EXPECT_EQ(ligne(2), QStringLiteral("n2 reel=1 compte=1 ecart=%1 stock=%2")
                            .arg(champ(2, "Quantite_Theorique") - 1)
                            .arg(champ(2, "Quantite")));
    resume_juste("after a count replaced");

    // Another workstation's window and a till count article 1 (one after the other); a sale
    // moves article 2's stock.
    Inventaire autre;
    autre.Ouvrir();
    ASSERT_TRUE(autre.Liste().localiser("Article_ID", 1));
    EXPECT_EQ(autre.Search_EditEntree(QStringLiteral("30"), script).genre,
              Inventaire::Resultat_Entree::Compte);
    Enregistrer_Comptage(1, 40);
    base.executer("UPDATE Article_Table SET Quantite=Quantite-2 WHERE Article_ID=2");
    compter(4, QStringLiteral("11"));
    EXPECT_EQ(ligne(1),
              QStringLiteral("n3 reel=0 compte=0 ecart=%1 stock=120").arg(champ(1, "Quantite_Theorique")))
        << "not read again before the close";

    cloturer();
    // Each counted stock is its count plus what moved since it was typed.
    EXPECT_EQ(
        ligne(1),
        QStringLiteral("n1 reel=40 compte=1 ecart=%1 stock=40").arg(champ(1, "Quantite_Theorique") - 40));
    EXPECT_EQ(
        ligne(4),
        QStringLiteral("n2 reel=11 compte=1 ecart=%1 stock=11").arg(champ(4, "Quantite_Theorique") - 11));
    EXPECT_EQ(ligne(2),
              QStringLiteral("n3 reel=1 compte=1 ecart=%1 stock=-1").arg(champ(2, "Quantite_Theorique") - 1));
    resume_juste("after the close");
}

// The close puts the counted rows back into the list it has, or reads the whole list again when
// too many were counted: either way the list and its summary end as a window just opened shows
// them, with counts typed elsewhere, sales made meanwhile and uncounted articles around them.
TEST_F(Inventaires, AfterTheCloseTheListAndSummaryAreWhatAFreshWindowShows) {
    for (const int comptes : {3, Inventaire::Lignes_Max_Sans_Relecture + 1}) {
        SCOPED_TRACE(comptes);
        base.executer("UPDATE informations_personnelles_table SET Inventaire_Ouvert=0");
        base.executer("DELETE FROM Article_Table WHERE Article_ID>100");
        base.executer(
            QStringLiteral("INSERT INTO Article_Table (Article_ID, Designation, Marque, Quantite, "
                           "Article_Parent_ID, Prix_Achat, Prix_Vente) SELECT 100+seq, "
                           "CONCAT('ARTICLE ', seq), 'MARQUE', seq, 0, seq/4, seq/2 FROM seq_1_to_%1")
                .arg(comptes + 20));
        Inventaire fenetre;
        fenetre.Ouvrir();
        script.reponses = {true};
        ASSERT_TRUE(fenetre.Cloture_ButtonClick(script));
        fenetre.Liste().selectionner_index(QStringLiteral("QUANTITE_ASC"));
        ASSERT_TRUE(fenetre.Liste().localiser("Article_ID", 2));
        // Counted on another workstation, then sold; one uncounted article sold as well.
        for (int i = 1; i <= comptes; ++i)
            Enregistrer_Comptage(100 + i, (i * 7) % 11);
        base.executer("UPDATE Article_Table SET Quantite=Quantite-3 WHERE Article_ID IN (101, 102)");
        script.reponses = {true};
        ASSERT_FALSE(fenetre.Cloture_ButtonClick(script));
        EXPECT_EQ(fenetre.Liste().entier("Article_ID"), 2) << "the same article stays current";
        EXPECT_EQ(champ(101, "Quantite"), 7 - 3);

        // Rows of equal stock may come in any order: both lists are read by article.
        Inventaire neuve;
        neuve.Ouvrir();
        neuve.Liste().selectionner_index(QStringLiteral("ARTICLE_ID_ASC"));
        fenetre.Liste().selectionner_index(QStringLiteral("ARTICLE_ID_ASC"));
        const auto lignes = [](const Jeu_Resultats& l) {
            QStringList r;
            for (int i = 0; i < l.nb_lignes(); ++i) {
                QStringList champs;
                for (const char* c : {"Article_ID", "Quantite", "Quantite_Theorique", "Quantite_Reelle",
                                      "Quantite_Modified", "Ecart"})
                    champs << l.texte(i, QLatin1String(c));
                r << champs.join(QLatin1Char(' '));
            }
            return r;
        };
        const QStringList attendues = lignes(neuve.Liste());
        const QStringList obtenues = lignes(fenetre.Liste());
        EXPECT_EQ(obtenues.size(), attendues.size());
        for (int i = 0; i < std::min(obtenues.size(), attendues.size()); ++i)
            EXPECT_EQ(obtenues[i], attendues[i]) << "row " << i;
        for (const char* c :
             {"Capital_Theorique", "Capital_Reel", "PU_Theorique", "PU_Reel", "Ecart_Achat", "Ecart_Vente"})
            EXPECT_NEAR(fenetre.Capital().reel(QLatin1String(c)), neuve.Capital().reel(QLatin1String(c)),
                        1e-6)
                << c;
    }
}

TEST_F(Inventaires, NothingIsCountedWhileTheInventoryIsClosed) {
    inventaire.Ouvrir();
    ASSERT_TRUE(inventaire.Liste().localiser("Article_ID", 1));
    script.quantites = {5.0};
    EXPECT_EQ(inventaire.Search_EditEntree(QStringLiteral("5"), script).genre,
              Inventaire::Resultat_Entree::Rien);
    EXPECT_FALSE(inventaire.Modifier_Quantite(script));
    EXPECT_EQ(inventaire.Search_EditEntree(Code_Test(1), script).genre, Inventaire::Resultat_Entree::Rien);
    EXPECT_EQ(script.quantites.size(), 1u) << "no count was even asked";
    EXPECT_EQ(
        base.entier("SELECT COUNT(*) FROM Article_Table WHERE Quantite_Modified<>0 OR Quantite_Reelle<>0"),
        0);
}

TEST_F(Inventaires, OpeningAndClosingAreAllOrNothing) {
    inventaire.Ouvrir();
    // The server refuses the change of one article, after the flag and the others.
    base.executer(
        "CREATE TRIGGER Refus BEFORE UPDATE ON Article_Table FOR EACH ROW BEGIN IF NEW.Article_ID=4 AND "
        "(NEW.Quantite_Theorique<>OLD.Quantite_Theorique OR NEW.Quantite<>OLD.Quantite) THEN SIGNAL "
        "SQLSTATE '45000' SET MESSAGE_TEXT='refus'; END IF; END");
    script.reponses = {true};
    EXPECT_THROW(inventaire.Cloture_ButtonClick(script), Erreur_BDD);
    EXPECT_EQ(drapeau(), 0) << "no inventory left open without its frozen quantities";
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Article_Table WHERE Quantite_Theorique<>0"), 0);

    base.executer("DROP TRIGGER Refus");
    ouvrir();
    base.executer("UPDATE Article_Table SET Quantite_Reelle=3, Quantite_Modified=1");
    base.executer(
        "CREATE TRIGGER Refus BEFORE UPDATE ON Article_Table FOR EACH ROW BEGIN IF NEW.Article_ID=4 AND "
        "NEW.Quantite<>OLD.Quantite THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refus'; END IF; END");
    script.reponses = {true};
    EXPECT_THROW(inventaire.Cloture_ButtonClick(script), Erreur_BDD);
    EXPECT_EQ(drapeau(), 1) << "still open, its counts kept for a second try";
    EXPECT_EQ(champ(1, "Quantite"), 120);
    EXPECT_TRUE(Inventaire_Est_Ouvert());
}

TEST_F(Inventaires, AnInventoryOpenedMeanwhileOnAnotherWorkstationKeepsItsCounts) {
    base.executer("UPDATE informations_personnelles_table SET Inventaire_Ouvert=1");
    base.executer("UPDATE Article_Table SET Quantite_Reelle=4, Quantite_Modified=1 WHERE Article_ID=1");
    EXPECT_FALSE(Ouvrir_Inventaire_Base());
    EXPECT_EQ(champ(1, "Quantite_Reelle"), 4);
    EXPECT_EQ(champ(1, "Quantite_Modified"), 1);
    base.executer("UPDATE informations_personnelles_table SET Inventaire_Ouvert=0");
    EXPECT_FALSE(Cloturer_Inventaire_Base());
    EXPECT_EQ(champ(1, "Quantite"), 120) << "a closing already done is not applied twice";

    // The flag reads any non-zero value as open, no row or NULL as closed.
    base.executer("UPDATE informations_personnelles_table SET Inventaire_Ouvert=NULL");
    EXPECT_FALSE(Inventaire_Est_Ouvert());
    base.executer("UPDATE informations_personnelles_table SET Inventaire_Ouvert=-1");
    EXPECT_TRUE(Inventaire_Est_Ouvert());
    base.executer("DELETE FROM informations_personnelles_table");
    EXPECT_FALSE(Inventaire_Est_Ouvert());
}

TEST_F(Inventaires, EnterWalksThroughTheMatchesInTheListsOrderAndWraps) {
    const qint64 a = article(QStringLiteral("EAU GAZEUSE"), 3);
    const qint64 b = article(QStringLiteral("JUS"), 3);
    base.executer(QStringLiteral("UPDATE Article_Table SET Marque='EAUX DU SUD' WHERE Article_ID=%1").arg(b));
    inventaire.Ouvrir();
    ouvrir();
    inventaire.Trier_Par(QStringLiteral("Designation"));
    inventaire.Rechercher(QStringLiteral("eau"));
    QStringList suivis;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(inventaire.Search_EditEntree(QStringLiteral("EAU"), script).genre,
                  Inventaire::Resultat_Entree::Recherche);
        suivis << inventaire.Liste().texte(QStringLiteral("Article_ID"));
    }
    // Designation ascending: EAU GAZEUSE, EAU MINERALE, JUS (brand EAUX DU SUD); the packet
    // of the first is not a match, it is not listed.
    EXPECT_EQ(suivis.join(','), QStringLiteral("%1,1,%2,%1").arg(a).arg(b));

    inventaire.Trier_Par(QStringLiteral("Designation")); // descending now: the copy follows
    inventaire.Rechercher(QStringLiteral("EAU"));
    inventaire.Search_EditEntree(QStringLiteral("EAU"), script);
    EXPECT_EQ(inventaire.Liste().entier("Article_ID"), b);

    inventaire.Rechercher(QStringLiteral("RIEN DE TEL"));
    EXPECT_EQ(inventaire.Search_EditEntree(QStringLiteral("RIEN DE TEL"), script).genre,
              Inventaire::Resultat_Entree::Rien);
    EXPECT_EQ(script.dits.last(), "La recherche n'a donné aucun résultat!");
}

TEST_F(Inventaires, QuotesAndPercentSignsTypedAreLookedForAsTheyAre) {
    const qint64 huile = article(QStringLiteral("HUILE D''OLIVE"), 1);
    const qint64 chocolat = article(QStringLiteral("CHOCOLAT NOIR 70%"), 1);
    const qint64 cacao = article(QStringLiteral("CACAO 70 POUDRE"), 1);
    inventaire.Ouvrir();
    const struct {
        const char* texte;
        QString attendus;
    } cas[] = {
        {"D'OL", QString::number(huile)},
        {"'", QString::number(huile)},
        {"%", QString::number(chocolat)},
        {"70%", QString::number(chocolat)},
        {"0%", QString::number(chocolat)},
        {"%%", QString()},
        {"70", QStringLiteral("%1,%2").arg(chocolat).arg(cacao)},
        {"O%E", QString()},
    };
    for (const auto& c : cas) {
        inventaire.Rechercher(QString::fromUtf8(c.texte));
        EXPECT_EQ(ids_visibles(inventaire.Copie()), c.attendus) << c.texte;
    }
    inventaire.Rechercher(QString());
    EXPECT_EQ(inventaire.Copie().nb_lignes(), inventaire.Liste().nb_lignes())
        << "the whole copy comes back after a search for a percent sign";
}

// Typed letter by letter, a search finds what the whole text finds at once, an internal code
// equal to "%text%" included (the letters typed on only narrow what the copy shows).
TEST_F(Inventaires, ASearchTypedLetterByLetterFindsWhatTheWholeTextFinds) {
    article(QStringLiteral("EAU GAZEUSE"), 3);
    article(QStringLiteral("JUS"), 3);
    const qint64 z = article(QStringLiteral("ZZZ"), 1);
    const auto taper = [&](const QString& texte) {
        inventaire.Rechercher(QString());
        for (qsizetype i = 1; i <= texte.size(); ++i)
            inventaire.Rechercher(texte.left(i));
        return ids_visibles(inventaire.Copie());
    };
    const auto d_un_coup = [&](const QString& texte) {
        inventaire.Rechercher(QStringLiteral("%"));
        inventaire.Rechercher(texte);
        return ids_visibles(inventaire.Copie());
    };
    inventaire.Ouvrir();
    for (const char* t : {"EAU G", "EAU M", "JU", "MARQUE", "D'", "X"})
        EXPECT_EQ(taper(QString::fromLatin1(t)), d_un_coup(QString::fromLatin1(t))) << t;

    base.executer(QStringLiteral("UPDATE Article_Table SET Code_Article='%JU%' WHERE Article_ID=%1").arg(z));
    inventaire.Ouvrir();
    const QString trouves = taper(QStringLiteral("JU"));
    EXPECT_EQ(trouves, d_un_coup(QStringLiteral("JU")));
    EXPECT_TRUE(trouves.split(QLatin1Char(',')).contains(QString::number(z))) << trouves.toStdString();
}

// Several words are each looked for, in any order; accents and letter case hide no row.
TEST_F(Inventaires, WordsInAnyOrderWithOrWithoutAccentsFindTheirArticle) {
    const qint64 the = article(QStringLiteral("THE A LA MENTHE"), 2);
    const qint64 cafe = article(QString::fromUtf8("CAFÉ MOULU"), 2);
    article(QStringLiteral("MENTHE FRAICHE"), 2);
    inventaire.Ouvrir();
    const struct {
        const char* texte;
        qint64 attendu;
    } cas[] = {
        {"LA MENTHE", the}, {"MENTHE LA", the}, {"menthe là", the},   {"THÉ A LA", the},
        {"CAFE", cafe},     {"café", cafe},     {"MOULU CAFÉ", cafe}, {"moulu  cafe ", cafe},
    };
    for (const auto& c : cas) {
        inventaire.Rechercher(QString::fromUtf8(c.texte).toUpper());
        EXPECT_EQ(ids_visibles(inventaire.Copie()), QString::number(c.attendu)) << c.texte;
    }
}

TEST_F(Inventaires, CodesAndNumbersTypedInTheSearchField) {
    base.executer("INSERT INTO Article_BC_Table (Article_ID, CodeBar) VALUES (2, '3000000000017')");
    base.executer("UPDATE Article_Table SET Code_Externe='6130000000069' WHERE Article_ID=3");
    inventaire.Ouvrir();
    ouvrir();
    const struct {
        QString saisi;
        qint64 compte; // the article counted, 0 for none
    } cas[] = {
        {Code_Test(2), 2},                    // internal code
        {QStringLiteral("6131234567890"), 1}, // main barcode
        {QStringLiteral("3000000000017"), 2}, // an additional barcode
        {Code_Test(3), 1},                    // a packet's internal code counts its parent
        {QStringLiteral("6130000000069"), 1}, // and so does its barcode
    };
    for (const auto& c : cas) {
        base.executer("UPDATE Article_Table SET Quantite_Modified=0, Quantite_Reelle=0");
        ASSERT_TRUE(inventaire.Liste().localiser("Article_ID", 4));
        script.quantites = {42.0};
        EXPECT_EQ(inventaire.Search_EditEntree(c.saisi, script).genre, Inventaire::Resultat_Entree::Compte)
            << c.saisi.toStdString();
        EXPECT_EQ(base.entier("SELECT GROUP_CONCAT(Article_ID) FROM Article_Table WHERE Quantite_Reelle=42"),
                  c.compte)
            << c.saisi.toStdString();
    }

    script.dits.clear();
    EXPECT_EQ(inventaire.Search_EditEntree(QStringLiteral("6139999999999"), script).genre,
              Inventaire::Resultat_Entree::Rien);
    EXPECT_EQ(script.dits, QStringList{"Cet article n'existe pas dans la base de données!"});
    const Inventaire::Resultat_Entree creer = inventaire.Search_EditEntree(Code_Test(77), script);
    EXPECT_EQ(creer.genre, Inventaire::Resultat_Entree::Creer);
    EXPECT_EQ(creer.code, Code_Test(77));

    // Digits typed with the AZERTY top row unshifted are the digits of their keys.
    ASSERT_TRUE(inventaire.Liste().localiser("Article_ID", 2));
    EXPECT_EQ(inventaire.Search_EditEntree(QStringLiteral("&é"), script).genre,
              Inventaire::Resultat_Entree::Compte);
    EXPECT_EQ(champ(2, "Quantite_Reelle"), 12);
    // A weight counted keeps its decimals, typed on either row.
    compter(2, QStringLiteral("0,35"));
    EXPECT_EQ(champ(2, "Quantite_Reelle"), 0.35);
    compter(2, QStringLiteral("é.(")); // 2.5 on the AZERTY row unshifted
    EXPECT_EQ(champ(2, "Quantite_Reelle"), 2.5);
}

TEST_F(Inventaires, TheSummaryValuesPositiveQuantitiesAndItsDifferencesAreTheoreticalMinusCounted) {
    base.executer("DELETE FROM Article_Table");
    base.executer(
        "INSERT INTO Article_Table (Article_ID, Quantite, Prix_Achat, Prix_Vente, Article_Parent_ID) VALUES "
        "(1, 10, 100, 150, 0), (2, 4, 1000, 1500, 0), (3, -5, 50, 70, 0)");
    inventaire.Ouvrir();
    ouvrir();
    ASSERT_TRUE(inventaire.Liste().localiser("Article_ID", 1));
    EXPECT_EQ(inventaire.Search_EditEntree(QStringLiteral("8"), script).genre,
              Inventaire::Resultat_Entree::Compte);
    ASSERT_TRUE(inventaire.Liste().localiser("Article_ID", 2));
    EXPECT_EQ(inventaire.Search_EditEntree(QStringLiteral("5"), script).genre,
              Inventaire::Resultat_Entree::Compte);
    const Jeu_Resultats& c = inventaire.Capital();
    EXPECT_EQ(c.reel("Capital_Theorique"), 10 * 100 + 4 * 1000) << "the negative stock is not valued";
    EXPECT_EQ(c.reel("Capital_Reel"), 8 * 100 + 5 * 1000);
    EXPECT_EQ(c.reel("Ecart_Achat"), 5000 - 5800);
    EXPECT_EQ(c.reel("PU_Theorique"), 10 * 150 + 4 * 1500);
    EXPECT_EQ(c.reel("PU_Reel"), 8 * 150 + 5 * 1500);
    EXPECT_EQ(c.reel("Ecart_Vente"), 7500 - 8700);
    EXPECT_EQ(inventaire.Texte_Capital("PU_Reel"),
              QStringLiteral("8 700") + Separateur_Decimal_Systeme() + QStringLiteral("00 DA"));
}

TEST_F(Inventaires, TheNeedsListHoldsWhatIsAtOrBelowItsOwnMinimum) {
    base.executer("DELETE FROM Article_Table");
    const qint64 egal = article(QStringLiteral("EGAL"), 5, 5);
    article(QStringLiteral("AU DESSUS"), 6, 5);
    article(QStringLiteral("SANS MINIMUM"), -3, 0);
    const qint64 negatif = article(QStringLiteral("NEGATIF"), -2, 1);
    article(QStringLiteral("PAQUET"), 0, 4, egal);
    const qint64 supprime = article(QStringLiteral("SUPPRIME"), 1, 2);
    base.executer(QStringLiteral("UPDATE Article_Table SET Supprime=1 WHERE Article_ID=%1").arg(supprime));
    Besoin besoin;
    besoin.Ouvrir();
    EXPECT_EQ(ids_visibles(besoin.Liste()), QStringLiteral("%1,%2,%3").arg(egal).arg(negatif).arg(supprime));
    EXPECT_EQ(besoin.Texte_Ligne(), "Ligne 1 sur 3 enregistrements");

    // Opened again after a reception: read again, on the same row number.
    besoin.Liste().aller_a(2);
    base.executer(QStringLiteral("UPDATE Article_Table SET Quantite=50 WHERE Article_ID=%1").arg(egal));
    besoin.Ouvrir();
    EXPECT_EQ(ids_visibles(besoin.Liste()), QStringLiteral("%1,%2").arg(negatif).arg(supprime));
    EXPECT_EQ(besoin.Texte_Ligne(), "Ligne 2 sur 2 enregistrements");
    besoin.Trier_Par(QStringLiteral("Designation"));
    EXPECT_EQ(besoin.Liste().index_courant(), "DESIGNATION_ASC");
}
