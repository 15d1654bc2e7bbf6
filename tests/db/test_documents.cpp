// The pending-document core, through a small delivery-slip document of the tests' own:
// lines by article, quantities, totals, and a save that is all or nothing and applied once.
#include "Base_Donnees.h"
#include "Documents_En_Attente.h"
#include "Erreur_BDD.h"
#include "Literaux.h"
#include "Mandataire_Coupure.h"
#include "Serveur_Test.h"
#include "Sql.h"

#include <gtest/gtest.h>

// Makes gtest print a compared QString as its text in quotes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
// A slip: lines of articles with a unit price; stored in two tables the test creates.
class Bon {
public:
    // A document row holds its key and a client. A line row holds the key, an article, a quantity
    // and a unit price.
    Bon()
        : docs({QStringLiteral("Bon_ID"),
                {{QStringLiteral("Bon_ID"), Type_Champ::Entier},
                 {QStringLiteral("Client"), Type_Champ::Texte}},
                {{QStringLiteral("Bon_ID"), Type_Champ::Entier},
                 {QStringLiteral("Article_ID"), Type_Champ::Entier},
                 {QStringLiteral("Quantite"), Type_Champ::Reel},
                 {QStringLiteral("PU"), Type_Champ::Reel}}}) {
        // Montant is computed for each line as PU times Quantite. The totals the tests expect are
        // its sum, for example 2 × 2.5 + 1 × 100 = 105.
        docs.lignes().ajouter_champ_calcule(
            {QStringLiteral("Montant"), Type_Champ::Reel}, [](const Donnees& d, int l) {
                return d.reel(l, d.indice_champ(u"PU")) * d.reel(l, d.indice_champ(u"Quantite"));
            });
    }

    void ajouter(qint64 article, double pu) {
        docs.ajouter_article(article, [pu](Jeu_Resultats& l) { l.definir_valeur(QStringLiteral("PU"), pu); });
    }

    // The callback writes the slip and its lines. docs.enregistrer runs it and reports whether it
    // applied the save or found it already applied. Only a line's quantity is stored, not its
    // price.
    Issue_Enregistrement enregistrer(bool echouer_a_la_fin = false) {
        return docs.enregistrer([&] {
            // The client name is quoted with Echapper_Quotes, which the apostrophe and backslash
            // in the failed-save test exercise.
            const qint64 id =
                Inserer_Et_Lire_ID(QStringLiteral("INSERT INTO bon_table (Client) VALUES ('%1')")
                                       .arg(Echapper_Quotes(docs.documents().texte("Client"))));
            docs.pour_chaque_ligne([&](const Jeu_Resultats& l) {
                Executer_SQL(QStringLiteral("INSERT INTO bonligne_table VALUES (%1, %2, %3)")
                                 .arg(id)
                                 .arg(l.entier("Article_ID"))
                                 .arg(Reel_Vers_SQL(l.reel("Quantite"))));
            });
            // A last insert that the test expects the server to reject, coming after the slip and
            // its lines are written. The failed-save test checks that those writes do not stay
            // stored.
            if (echouer_a_la_fin)
                Executer_SQL(QStringLiteral("INSERT INTO bonligne_table VALUES ('pas un nombre', 1, 1)"));
        });
    }

    // Public so the tests can drive the pending documents directly.
    Documents_En_Attente docs;
};

class Documents : public ::testing::Test {
protected:
    Base_Test base;
    Bon bon;

    // InnoDB tables, because MySQL can only roll back writes to a transactional engine, and the
    // failed-save test relies on that.
    void SetUp() override {
        base.executer("CREATE TABLE bon_table (Bon_ID int AUTO_INCREMENT PRIMARY KEY, Client varchar(50)) "
                      "ENGINE=InnoDB");
        base.executer(
            "CREATE TABLE bonligne_table (Bon_ID int, Article_ID int, Quantite double) ENGINE=InnoDB");
    }
    // Returns the clients joined by commas, then the lines as article x quantity in order.
    // CONCAT_WS skips NULL parts, so empty tables give an empty string.
    QString stocke() {
        return base.valeur(
            "SELECT CONCAT_WS(' ', (SELECT GROUP_CONCAT(Client) FROM bon_table), (SELECT "
            "GROUP_CONCAT(CONCAT(Article_ID, 'x', Quantite) ORDER BY Article_ID, Quantite) FROM "
            "bonligne_table))");
    }
};
} // namespace

// Document 1 gets article 10 twice and article 11 once, giving two lines and a total of 2 × 2.5 +
// 100 = 105. Document 2's single line costs 3.
TEST_F(Documents, EachDocumentKeepsItsOwnLinesAndAnArticleTwiceIsOneLine) {
    bon.docs.creer(1);
    bon.ajouter(10, 2.5);
    bon.ajouter(11, 100);
    bon.ajouter(10, 2.5);
    bon.docs.creer(2);
    EXPECT_FALSE(bon.docs.a_des_lignes()) << "a new document starts empty";
    bon.ajouter(10, 3);
    EXPECT_EQ(bon.docs.total(), 3);

    ASSERT_TRUE(bon.docs.aller_au_document(1));
    EXPECT_EQ(bon.docs.nb_lignes(), 2);
    ASSERT_TRUE(bon.docs.aller_a_ligne_article(10));
    EXPECT_EQ(bon.docs.lignes().reel("Quantite"), 2);
    EXPECT_EQ(bon.docs.total(), 105);

    // Removing the current document moves to the other one. After vider there is no current key
    // (0).
    bon.docs.retirer_document_courant();
    EXPECT_EQ(bon.docs.nb_documents(), 1);
    EXPECT_EQ(bon.docs.cle_courante(), 2);
    EXPECT_EQ(bon.docs.lignes().nb_lignes_chargees(), 1) << "the removed document's lines are gone too";
    bon.docs.vider();
    EXPECT_TRUE(bon.docs.est_vide());
    EXPECT_EQ(bon.docs.cle_courante(), 0);
    EXPECT_EQ(bon.docs.total(), 0);
}

TEST_F(Documents, QuantitiesTypedOrAskedFollowTheirRules) {
    bon.docs.creer(1);
    EXPECT_FALSE(bon.docs.quantite_depuis_saisie("5")) << "no line yet";
    bon.ajouter(10, 2);
    // Each entry either sets the quantity or is refused, which keeps the one before. 0, text, an
    // empty entry and inf keep 5 or 2.5, a negative is taken, and 2,5 is read with a decimal
    // comma.
    const std::pair<const char*, double> saisies[] = {{"5", 5},   {"0", 5},     {"12a", 5},   {"", 5},
                                                      {"-3", -3}, {"2,5", 2.5}, {"inf", 2.5}, {"7", 7}};
    for (const auto& [texte, attendu] : saisies) {
        bon.docs.quantite_depuis_saisie(texte);
        EXPECT_EQ(bon.docs.lignes().reel("Quantite"), attendu) << texte;
    }

    bon.docs.modifier_quantite(std::nullopt);
    EXPECT_EQ(bon.docs.quantite_courante(), 7) << "cancelled: unchanged";
    // A quantity of -2 at a PU of 2 gives a total of -4.
    bon.docs.modifier_quantite(-2.0);
    EXPECT_EQ(bon.docs.quantite_courante(), -2) << "a negative quantity stays";
    EXPECT_EQ(bon.docs.total(), -4);
    bon.docs.modifier_quantite(0.0);
    EXPECT_FALSE(bon.docs.a_des_lignes()) << "0 removes the line";
    EXPECT_FALSE(bon.docs.modifier_quantite(3.0)) << "no line";
}

TEST_F(Documents, AFailedSaveStoresNothingAndLeavesTheDocumentToSaveAgain) {
    bon.docs.creer(1);
    bon.docs.documents().definir_valeur("Client", "l'Épicier \\ du coin");
    bon.ajouter(10, 2);
    bon.ajouter(11, 3);
    // The failure comes after the lines were written, yet nothing stays stored and the document
    // keeps its two lines to save again.
    EXPECT_THROW(bon.enregistrer(true), Erreur_BDD);
    EXPECT_EQ(stocke(), "");
    EXPECT_EQ(bon.docs.nb_lignes(), 2);

    EXPECT_EQ(bon.enregistrer(), Issue_Enregistrement::Applique);
    // Each article was added once, so each stored line has quantity 1.
    EXPECT_EQ(stocke(), "l'Épicier \\ du coin 10x1,11x1");
}

TEST_F(Documents, ARetryAfterALostAnswerFindsTheDocumentStored) {
    // The connection parameters are pointed at the relay's port, so connections go through a relay
    // that can drop the server's answer.
    Mandataire_Coupure relais(Serveur_Test::instance().port());
    Connexion::Parametres p = Base_Donnees::Instructions().parametres();
    p.port = relais.port();
    Base_Donnees::Instructions().definir_parametres(p);

    bon.docs.creer(1);
    bon.docs.documents().definir_valeur("Client", "A");
    bon.ajouter(10, 2);
    // The commit reaches the server but its answer is lost. The save throws even though it is
    // stored, and the pending save is then found to have been applied.
    relais.perdre_reponse_au_prochain_commit();
    EXPECT_THROW(bon.enregistrer(), Erreur_BDD);
    ASSERT_EQ(relais.coupures(), 1);
    EXPECT_TRUE(bon.docs.enregistrement_en_suspens_abouti());

    // The retry sees the earlier save and writes nothing again.
    EXPECT_EQ(bon.enregistrer(), Issue_Enregistrement::Deja_Applique);
    EXPECT_EQ(stocke(), "A 10x1") << "stored once";
    EXPECT_FALSE(bon.docs.enregistrement_en_suspens_abouti());

    // The next save of the same document is a new one.
    bon.ajouter(10, 2);
    EXPECT_EQ(bon.enregistrer(), Issue_Enregistrement::Applique);
    EXPECT_EQ(stocke(), "A,A 10x1,10x2");
}
