// All-or-nothing writes: the transaction guard, the ledger row, and saves that a lost answer
// must not apply twice.
#include "Base_Donnees.h"
#include "Connexion.h"
#include "Credit.h"
#include "Enregistrement_Unique.h"
#include "Erreur_BDD.h"
#include "Mandataire_Coupure.h"
#include "Serveur_Test.h"
#include "Sql.h"
#include "Transaction.h"

#include <gtest/gtest.h>

namespace {
class Transactions : public ::testing::Test {
protected:
    Base_Test base;

    qint64 ventes() { return base.entier("SELECT COUNT(*) FROM Vente_Table"); }
    static void vente(const char* code) {
        Executer_SQL(QStringLiteral("INSERT INTO Vente_Table (Code_Vente) VALUES ('%1')").arg(code));
    }
};
} // namespace

TEST_F(Transactions, OnlyAValidatedGuardKeepsItsStatements) {
    {
        Transaction t;
        vente("A");
        EXPECT_EQ(ventes(), 0) << "not visible to others before the commit";
        t.valider();
    }
    EXPECT_EQ(ventes(), 1);
    {
        Transaction t;
        vente("B");
    }
    {
        Transaction t;
        vente("C");
        Transaction deplacee = std::move(t);
        EXPECT_FALSE(t.active());
        t.valider(); // the moved-from guard owns nothing
        deplacee.annuler();
    }
    EXPECT_EQ(base.valeur("SELECT GROUP_CONCAT(Code_Vente) FROM Vente_Table"), "A");
    vente("D"); // back to statements on their own
    EXPECT_EQ(ventes(), 2);
}

TEST_F(Transactions, AnInnerGuardJoinsAndItsFailureSpoilsTheWhole) {
    {
        Transaction exterieure;
        vente("A");
        {
            Transaction interieure;
            vente("B");
            interieure.valider();
        }
        EXPECT_EQ(ventes(), 0) << "the inner guard committed nothing by itself";
        exterieure.valider();
    }
    EXPECT_EQ(ventes(), 2);

    {
        Transaction exterieure;
        vente("C");
        {
            Transaction interieure;
            vente("D");
        } // given up: the whole transaction is lost
        EXPECT_THROW(vente("E"), Erreur_BDD) << "nothing may run outside the lost transaction";
        EXPECT_THROW(exterieure.valider(), Erreur_BDD);
    }
    EXPECT_EQ(ventes(), 2);
    vente("F");
    EXPECT_EQ(ventes(), 3);
}

TEST_F(Transactions, AConnectionLostMidwayIsNotReopenedInsideTheTransaction) {
    {
        Transaction t;
        vente("A");
        const qint64 id = Interroger_Transaction("SELECT CONNECTION_ID()")->entier(0, 0);
        base.executer(QStringLiteral("KILL %1").arg(id));
        EXPECT_THROW(vente("B"), Erreur_BDD);
        EXPECT_THROW(vente("C"), Erreur_BDD) << "a reconnection would have stored C on its own";
    }
    EXPECT_EQ(ventes(), 0);
    vente("D");
    EXPECT_EQ(ventes(), 1);
}

TEST_F(Transactions, ALedgerRowIsAllOrNothing) {
    Ligne_Credit l;
    l.type_personne = Personne::Proprietaire;
    l.montant = 500;
    l.date = QDate(2025, 3, 4);
    l.motif = QString(150, QLatin1Char('x')); // longer than the column
    EXPECT_THROW(Ecrire_Ligne_Credit(l), Erreur_BDD);
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Credit_Table"), 0) << "no empty row left behind";

    {
        Transaction document;
        l.motif = QStringLiteral("l'avance");
        Ecrire_Ligne_Credit(l);
    } // the document it belonged to failed
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Credit_Table"), 0);

    const qint64 id = Ecrire_Ligne_Credit(l);
    EXPECT_EQ(
        base.valeur(QStringLiteral("SELECT CONCAT_WS(' ', Type_Person_ID, Type_ID, Montant, Motif) FROM "
                                   "Credit_Table WHERE Credit_ID=%1")
                        .arg(id)),
        "0 1 500 l'avance");
}

TEST_F(Transactions, ASaveWhoseAnswerWasLostIsNotAppliedAgain) {
    Mandataire_Coupure relais(Serveur_Test::instance().port());
    Connexion::Parametres p = Base_Donnees::Instructions().parametres();
    p.port = relais.port();
    Base_Donnees::Instructions().definir_parametres(p);

    const QString jeton = Nouveau_Jeton();
    int ecritures = 0;
    const auto ecrire = [&] {
        ++ecritures;
        vente("A");
        Enregistrer_Ecart_Credit(Personne::Client, 7, QDate(2025, 3, 4), 1500);
    };
    relais.perdre_reponse_au_prochain_commit();
    EXPECT_THROW(Enregistrer_Une_Fois(jeton, ecrire), Erreur_BDD);
    ASSERT_EQ(relais.coupures(), 1);
    EXPECT_EQ(ventes(), 1) << "the server did commit";

    EXPECT_TRUE(Jeton_Enregistre(jeton));
    EXPECT_EQ(Enregistrer_Une_Fois(jeton, ecrire), Issue_Enregistrement::Deja_Applique);
    EXPECT_EQ(ecritures, 1);
    EXPECT_EQ(ventes(), 1);
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Credit_Table"), 1);

    EXPECT_EQ(Enregistrer_Une_Fois(Nouveau_Jeton(), ecrire), Issue_Enregistrement::Applique);
    EXPECT_EQ(ventes(), 2);
}

TEST_F(Transactions, AFailedSaveLeavesNothingAndCanBeRetriedWithItsToken) {
    const QString jeton = Nouveau_Jeton();
    bool echouer = true;
    const auto ecrire = [&] {
        vente("A");
        if (echouer)
            Executer_SQL("INSERT INTO Table_Absente VALUES (1)");
    };
    EXPECT_THROW(Enregistrer_Une_Fois(jeton, ecrire), Erreur_BDD);
    EXPECT_EQ(ventes(), 0);
    EXPECT_FALSE(Jeton_Enregistre(jeton));
    echouer = false;
    EXPECT_EQ(Enregistrer_Une_Fois(jeton, ecrire), Issue_Enregistrement::Applique);
    EXPECT_EQ(ventes(), 1);
}

TEST_F(Transactions, EveryTableOfANewDatabaseTakesPartInTransactions) {
    EXPECT_EQ(
        base.valeur(QStringLiteral("SELECT GROUP_CONCAT(TABLE_NAME) FROM INFORMATION_SCHEMA.TABLES WHERE "
                                   "TABLE_SCHEMA='%1' AND ENGINE<>'InnoDB'")
                        .arg(base.nom())),
        "");
}
