// All-or-nothing writes: the transaction guard, the ledger row, and saves that a lost answer
// must not apply twice.
#include "Base_Donnees.h"
#include "Connexion.h"
#include "Credit.h"
#include "Enregistrement_Unique.h"
#include "Erreur_BDD.h"
#include "Journal_Programme.h"
#include "Mandataire_Coupure.h"
#include "Serveur_Test.h"
#include "Sql.h"
#include "Transaction.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <mysql.h>
#include <thread>

namespace {
class Transactions : public ::testing::Test {
protected:
    Base_Test base;

    // Points the statement connection at a relay in front of the test server.
    static void par_le_relais(const Mandataire_Coupure& relais) {
        Connexion::Parametres p = Base_Donnees::Instructions().parametres();
        p.port = relais.port();
        Base_Donnees::Instructions().definir_parametres(p);
    }
    // A second till: its own connection to the same database.
    static std::unique_ptr<Connexion> autre_poste() {
        auto c = std::make_unique<Connexion>();
        c->definir_parametres(Base_Donnees::Instructions().parametres());
        return c;
    }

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

TEST_F(Transactions, ARefusedCommitIsRolledBackAndLeavesNothingOpen) {
    Mandataire_Coupure relais(Serveur_Test::instance().port());
    par_le_relais(relais);
    {
        Transaction t;
        vente("A");
        relais.refuser_prochain_commit();
        EXPECT_THROW(t.valider(), Erreur_BDD);
    }
    EXPECT_EQ(ventes(), 0);
    vente("B"); // on its own: it must not join what the refused commit left open
    EXPECT_EQ(base.valeur("SELECT GROUP_CONCAT(Code_Vente) FROM Vente_Table"), "B");
}

TEST_F(Transactions, CommandsOutOfSyncReopenTheConnectionInsteadOfPoisoningIt) {
    Connexion& c = Base_Donnees::Instructions();
    c.connecter();
    // An answer left unread, as an interrupted read leaves it.
    const char requete[] = "SELECT 1";
    ASSERT_EQ(mysql_real_query(c.poignee(), requete, sizeof requete - 1), 0);
    try {
        vente("A");
        ADD_FAILURE() << "the statement was sent out of turn";
    } catch (const Erreur_BDD& e) {
        EXPECT_EQ(e.code(), 2014u);
        EXPECT_TRUE(e.message().contains(QStringLiteral("rouverte"))) << e.message().toStdString();
    }
    vente("B");
    EXPECT_EQ(base.valeur("SELECT GROUP_CONCAT(Code_Vente) FROM Vente_Table"), "B");
}

TEST_F(Transactions, AConnectionWhoseSessionKeepsBackslashEscapesIsRefused) {
    Mandataire_Coupure relais(Serveur_Test::instance().port());
    par_le_relais(relais);
    Base_Donnees::Instructions().deconnecter();
    relais.ignorer_prochain_mode_sql();
    try {
        vente("a\\'");
        ADD_FAILURE() << "a connection without NO_BACKSLASH_ESCAPES was used";
    } catch (const Erreur_BDD& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_BACKSLASH_ESCAPES")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(Base_Donnees::Instructions().est_connectee());
    EXPECT_EQ(ventes(), 0);
    vente("C"); // the next connection takes the mode again
    EXPECT_EQ(ventes(), 1);
}

TEST_F(Transactions, AfterAServerRestartTheNextStatementGoesOnAFreshConnection) {
    vente("A");
    EXPECT_EQ(Interroger_SQL("SELECT COUNT(*) FROM Vente_Table")->entier(0, 0), 1);
    Serveur_Test::instance().redemarrer();
    EXPECT_EQ(Interroger_SQL("SELECT COUNT(*) FROM Vente_Table")->entier(0, 0), 1);
    EXPECT_EQ(Interroger_Transaction(" select Code_Vente FROM Vente_Table")->texte(0, 0), "A");

    // A write too: the connection is found closed before anything is sent on it, so the write
    // goes once, on a fresh one (a write whose answer is lost is never sent again by itself:
    // test_comptoir, the relay).
    Serveur_Test::instance().redemarrer();
    vente("B");
    EXPECT_EQ(ventes(), 2);
    // So is one the server closed for having sat idle too long.
    Executer_SQL("SET SESSION wait_timeout = 1");
    QThread::msleep(2500);
    vente("C");
    EXPECT_EQ(ventes(), 3);
    // Nor a read inside a transaction, which the server has rolled back.
    {
        Transaction t;
        vente("D");
        Serveur_Test::instance().redemarrer();
        EXPECT_THROW(Interroger_Transaction("SELECT COUNT(*) FROM Vente_Table"), Erreur_BDD);
    }
    EXPECT_EQ(ventes(), 3);
}

// Rows another till holds past the wait are not waited for again: that till has held them the
// whole wait (frozen, or cut off in the middle of a save). The user is told at once, in French,
// which till it is, with nothing stored; the save goes through once the rows are free.
TEST_F(Transactions, ALockHeldPastTheWaitIsReportedAtOnceNamingTheTill) {
    base.executer("INSERT INTO Article_Table (Article_ID, Quantite) VALUES (1, 10)");
    Executer_SQL("SET SESSION innodb_lock_wait_timeout = 1");
    std::unique_ptr<Connexion> autre = autre_poste();
    autre->executer("START TRANSACTION");
    autre->executer("UPDATE Article_Table SET Quantite = Quantite - 1 WHERE Article_ID = 1");

    int essais = 0;
    const QString jeton = Nouveau_Jeton();
    const auto vendre = [&] {
        ++essais;
        vente("B");
        Executer_SQL("UPDATE Article_Table SET Quantite = Quantite - 2 WHERE Article_ID = 1");
    };
    try {
        Enregistrer_Une_Fois(jeton, vendre);
        ADD_FAILURE() << "the save went through a held lock";
    } catch (const Erreur_BDD& e) {
        EXPECT_EQ(e.code(), 1205u);
        // The other connection comes from this machine's loopback, as the server till's do.
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Les mêmes articles sont en cours d'enregistrement sur le poste du serveur")))
            << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("Lock wait"))) << e.message().toStdString();
        EXPECT_TRUE(e.detail().startsWith(QStringLiteral("Lock wait timeout exceeded")))
            << e.detail().toStdString();
    }
    EXPECT_EQ(essais, 1) << "not tried again by itself";
    EXPECT_EQ(ventes(), 0);
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM jeton_table"), 0);

    autre->executer("COMMIT"); // the other till is done
    EXPECT_EQ(Enregistrer_Une_Fois(jeton, vendre), Issue_Enregistrement::Applique);
    EXPECT_EQ(ventes(), 1);
    EXPECT_EQ(base.entier("SELECT Quantite FROM Article_Table WHERE Article_ID = 1"), 7);
}

// What the server says is English: the user reads French, and the server's text goes to the
// program's log (and stays in the error, for the caller that needs it).
TEST_F(Transactions, TheServersOwnTextGoesToTheLogAndTheUserReadsFrench) {
    base.executer("INSERT INTO Vente_Table (Vente_ID, Code_Vente) VALUES (1, 'A')");
    base.executer("INSERT INTO journal_actions_table (Action) VALUES ('essai')");
    Mandataire_Coupure relais(Serveur_Test::instance().port());
    const Connexion::Parametres avant = Base_Donnees::Instructions().parametres();
    Connexion::Parametres p = avant;
    p.port = relais.port();
    Base_Donnees::Instructions().definir_parametres(p);
    const struct {
        const char* sql; // sent in one transaction; "COMMIT refused" has the relay refuse its commit
        unsigned code;
        const char* francais;
        const char* anglais;
    } cas[] = {
        {"SELECT * FROM table_absente", 1146,
         "Le serveur de base de données a refusé l'opération (erreur 1146)", "table_absente' doesn't exist"},
        {"INSERT INTO Vente_Table (Vente_ID) VALUES (1)", 1062,
         "Le serveur de base de données a refusé l'opération (erreur 1062)", "Duplicate entry '1'"},
        {"SELEKT 1", 1064, "Le serveur de base de données a refusé l'opération (erreur 1064)", "SQL syntax"},
        // Our own triggers speak French already: what they say is shown.
        {"DELETE FROM journal_actions_table", 1644, "Le journal des actions ne se supprime pas", ""},
        {"COMMIT refused", 1180, "Le serveur de base de données n'a pas pu valider l'enregistrement",
         "Got error 1 \"Operation not permitted\" during COMMIT"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.sql);
        try {
            Transaction t;
            if (QByteArray(c.sql) == "COMMIT refused") {
                vente("C");
                relais.refuser_prochain_commit();
            } else {
                Executer_SQL(QString::fromUtf8(c.sql));
            }
            t.valider();
            ADD_FAILURE() << "no error";
        } catch (const Erreur_BDD& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.francais))) << e.message().toStdString();
            if (*c.anglais)
                EXPECT_FALSE(e.message().contains(QString::fromUtf8(c.anglais))) << e.message().toStdString();
            EXPECT_TRUE(e.detail().contains(QString::fromUtf8(c.anglais))) << e.detail().toStdString();
        }
        QFile journal(Chemin_Journal());
        ASSERT_TRUE(journal.open(QIODevice::ReadOnly)) << Chemin_Journal().toStdString();
        EXPECT_TRUE(QString::fromUtf8(journal.readAll()).contains(QString::fromUtf8(c.anglais)));
    }
    EXPECT_EQ(ventes(), 1);
    Base_Donnees::Instructions().definir_parametres(avant);
}

TEST_F(Transactions, ADeadlockBetweenTwoTillsIsRetriedAndBothSalesAreStored) {
    base.executer("INSERT INTO Article_Table (Article_ID, Quantite) VALUES (1, 10), (2, 10)");
    std::unique_ptr<Connexion> autre = autre_poste();
    std::unique_ptr<Connexion> observateur = autre_poste();
    std::atomic<bool> article_1_pris{false}, article_2_pris{false};
    std::string erreur_autre;

    // The other till takes article 2, then, once this one waits for it, article 1: one of the
    // two must be given up. It writes more, so that the server gives up this one.
    std::thread poste([&] {
        try {
            autre->executer("START TRANSACTION");
            for (int i = 0; i < 50; ++i)
                autre->executer("INSERT INTO Vente_Table (Code_Vente) VALUES ('autre')");
            autre->executer("UPDATE Article_Table SET Quantite = Quantite - 1 WHERE Article_ID = 2");
            article_2_pris = true;
            while (!article_1_pris)
                std::this_thread::yield();
            while (observateur
                       ->interroger("SELECT COUNT(*) FROM INFORMATION_SCHEMA.PROCESSLIST WHERE ID <> "
                                    "CONNECTION_ID() AND INFO LIKE '%Quantite - 3 WHERE Article_ID = 2'")
                       ->entier(0, 0) == 0)
                std::this_thread::yield();
            autre->executer("UPDATE Article_Table SET Quantite = Quantite - 1 WHERE Article_ID = 1");
            autre->executer("COMMIT");
        } catch (const Erreur_BDD& e) {
            erreur_autre = e.message().toStdString();
        }
        article_2_pris = true;
    });
    while (!article_2_pris)
        std::this_thread::yield();

    int essais = 0;
    const QString jeton = Nouveau_Jeton();
    EXPECT_EQ(Enregistrer_Une_Fois(jeton,
                                   [&] {
                                       ++essais;
                                       vente("ici");
                                       Executer_SQL("UPDATE Article_Table SET Quantite = Quantite - 3 "
                                                    "WHERE Article_ID = 1");
                                       article_1_pris = true;
                                       Executer_SQL("UPDATE Article_Table SET Quantite = Quantite - 3 "
                                                    "WHERE Article_ID = 2");
                                   }),
              Issue_Enregistrement::Applique);
    poste.join();
    EXPECT_EQ(erreur_autre, "");
    EXPECT_EQ(essais, 2);
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Vente_Table WHERE Code_Vente='ici'"), 1);
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Vente_Table WHERE Code_Vente='autre'"), 50);
    EXPECT_EQ(base.valeur("SELECT GROUP_CONCAT(Quantite ORDER BY Article_ID) FROM Article_Table"), "6,6");
    EXPECT_TRUE(Jeton_Enregistre(jeton));
}

TEST_F(Transactions, ATokenStandsForOneContent) {
    Mandataire_Coupure relais(Serveur_Test::instance().port());
    par_le_relais(relais);
    const auto ecrire_ventes = [&](const QStringList& codes) {
        return [codes] {
            for (const QString& c : codes)
                Executer_SQL(QStringLiteral("INSERT INTO Vente_Table (Code_Vente) VALUES ('") + c +
                             QStringLiteral("')"));
            return QVariant(codes.size());
        };
    };
    const QStringList un{"A"}, deux{"A", "B"};

    // Answer lost, then the same content: found done.
    Enregistrement_En_Cours e;
    relais.perdre_reponse_au_prochain_commit();
    EXPECT_THROW(e.enregistrer_avec_resultat("A", ecrire_ventes(un)), Erreur_BDD);
    EXPECT_TRUE(e.en_doute());
    EXPECT_EQ(e.enregistrer_avec_resultat("A", ecrire_ventes(un)), Issue_Enregistrement::Deja_Applique);
    EXPECT_EQ(e.resultat().toInt(), 1) << "what the committed attempt left";
    EXPECT_FALSE(e.en_doute());
    EXPECT_EQ(ventes(), 1);

    // Answer lost, then a line added: never dropped as done, never stored on top either.
    base.executer("DELETE FROM Vente_Table");
    relais.perdre_reponse_au_prochain_commit();
    EXPECT_THROW(e.enregistrer_avec_resultat("A", ecrire_ventes(un)), Erreur_BDD);
    EXPECT_EQ(e.enregistrer_avec_resultat("AB", ecrire_ventes(deux)),
              Issue_Enregistrement::Autre_Contenu_Deja_Applique);
    EXPECT_EQ(base.valeur("SELECT GROUP_CONCAT(Code_Vente) FROM Vente_Table"), "A");
    EXPECT_FALSE(Message_Deja_Enregistre(Issue_Enregistrement::Autre_Contenu_Deja_Applique,
                                         QStringLiteral("Ce document avait déjà été enregistré"))
                     .isEmpty());
    // The user, told so, saves again: a new save.
    EXPECT_EQ(e.enregistrer_avec_resultat("AB", ecrire_ventes(deux)), Issue_Enregistrement::Applique);
    EXPECT_EQ(ventes(), 3);

    // A failure that stored nothing, then changed content: the new content is stored.
    base.executer("DELETE FROM Vente_Table");
    EXPECT_THROW(e.enregistrer("A", [] { Executer_SQL("INSERT INTO Table_Absente VALUES (1)"); }),
                 Erreur_BDD);
    EXPECT_EQ(e.enregistrer_avec_resultat("AB", ecrire_ventes(deux)), Issue_Enregistrement::Applique);
    EXPECT_EQ(base.valeur("SELECT GROUP_CONCAT(Code_Vente ORDER BY Code_Vente) FROM Vente_Table"), "A,B");
}
