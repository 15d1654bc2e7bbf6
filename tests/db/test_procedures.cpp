// The stock procedures, called as the windows call them, on a fresh database each.
#include "Connexion.h"
#include "Erreur_BDD.h"
#include "Serveur_Test.h"
#include "Sql.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {
// Each test builds a new fixture, so `base` starts over. The helpers below write rows through
// Executer_SQL and read them back through `base`.
class Procedures : public ::testing::Test {
protected:
    Base_Test base;

    // An ordinary article with the given stock; returns its id.
    qint64 article(double stock, double prix_achat = 0) {
        // Article_Parent_ID 0 marks an ordinary article. The new id is taken as the highest
        // Article_ID, which holds only while ids grow and nothing else inserts between the two
        // statements.
        Executer_SQL(
            QStringLiteral("INSERT INTO Article_Table (Designation, Quantite, Prix_Achat, Article_Parent_ID) "
                           "VALUES ('A', %1, %2, 0)")
                .arg(stock)
                .arg(prix_achat));
        return base.entier(QStringLiteral("SELECT MAX(Article_ID) FROM Article_Table"));
    }
    // A packet row has no stock of its own. It points at its parent and holds the number of units
    // it contains, so moving one packet of 12 should move 12 of the parent.
    qint64 paquet(qint64 parent, int unites) {
        Executer_SQL(QStringLiteral("INSERT INTO Article_Table (Designation, Quantite, Article_Parent_ID, "
                                    "Packet_Quantite_Unitaire) VALUES ('P', 0, %1, %2)")
                         .arg(parent)
                         .arg(unites));
        return base.entier(QStringLiteral("SELECT MAX(Article_ID) FROM Article_Table"));
    }
    // Read as a real so that fractional stocks such as 8.15 can be compared with EXPECT_DOUBLE_EQ.
    double stock(qint64 id) {
        return base.reel(QStringLiteral("SELECT Quantite FROM Article_Table WHERE Article_ID=%1").arg(id));
    }
    // Inserts one document line keyed by `cle` = `doc`, with PU 100 and purchase price 60.
    // `parent` and `unites` stay 0 for a plain article line. Table and key names are pasted into
    // the SQL, so only the literal names used by the tests are passed.
    void ligne(const char* table, const char* cle, qint64 doc, qint64 article, double quantite,
               qint64 parent = 0, int unites = 0) {
        Executer_SQL(
            QStringLiteral("INSERT INTO %1 (%2, Article_ID, Quantite, PU, Prix_Achat, Article_Parent_ID, "
                           "Packet_Quantite_Unitaire) VALUES (%3, %4, %5, 100, 60, %6, %7)")
                .arg(QLatin1String(table), QLatin1String(cle))
                .arg(doc)
                .arg(article)
                .arg(quantite)
                .arg(parent)
                .arg(unites));
    }
};
} // namespace

// Traced: 100 - 3 packets × 12 = 64; the loss of 2 gives 62; the return of 5 gives 67.
TEST_F(Procedures, SalesLossesReturnsMoveStockPacketsMoveTheirParent) {
    const qint64 a = article(100);
    const qint64 p = paquet(a, 12);
    ligne("VenteArticle_Table", "Vente_ID", 1, p, 3, a, 12); // 3 packets of 12
    Executer_SQL(QStringLiteral("call Validation_Vente(1)"));
    EXPECT_EQ(stock(a), 64);
    EXPECT_EQ(stock(p), 0) << "a packet's own stock is not used";

    ligne("PerteArticle_Table", "Perte_ID", 7, a, 2);
    Executer_SQL(QStringLiteral("call Validation_Perte(7)"));
    EXPECT_EQ(stock(a), 62);

    ligne("RetourArticle_Table", "Retour_ID", 3, a, 5);
    Executer_SQL(QStringLiteral("call Validation_Retour(3)"));
    EXPECT_EQ(stock(a), 67);
}

// Traced: 10 - 1.5 = 8.5, - 0.35 = 8.15. Cancelling sale 2 gives back 8.5. The loss of 0.25 leaves
// 8.25. Half a packet of 12 returned adds 6, giving 14.25. The reception of 2.75 gives 17.
TEST_F(Procedures, FractionalQuantitiesMoveExactly) {
    // What a line charges is what moves: 1.5 is 1.5, 0.35 is 0.35, in every direction.
    const qint64 a = article(10);
    const qint64 p = paquet(a, 12);
    ligne("VenteArticle_Table", "Vente_ID", 1, a, 1.5);
    Executer_SQL(QStringLiteral("call Validation_Vente(1)"));
    EXPECT_DOUBLE_EQ(stock(a), 8.5);
    ligne("VenteArticle_Table", "Vente_ID", 2, a, 0.35);
    Executer_SQL(QStringLiteral("call Validation_Vente(2)"));
    EXPECT_DOUBLE_EQ(stock(a), 8.15);
    Executer_SQL(QStringLiteral("call Annulation_Vente(2)"));
    EXPECT_DOUBLE_EQ(stock(a), 8.5);
    ligne("PerteArticle_Table", "Perte_ID", 3, a, 0.25);
    Executer_SQL(QStringLiteral("call Validation_Perte(3)"));
    EXPECT_DOUBLE_EQ(stock(a), 8.25);
    ligne("RetourArticle_Table", "Retour_ID", 4, p, 0.5, a, 12); // half a packet of 12
    Executer_SQL(QStringLiteral("call Validation_Retour(4)"));
    EXPECT_DOUBLE_EQ(stock(a), 14.25);
    // The reception line has parent 0 and no unit count, so its quantity is added to the article
    // as it stands.
    Executer_SQL(QStringLiteral("INSERT INTO Reception_Table (Reception_ID) VALUES (5)"));
    Executer_SQL(QStringLiteral("INSERT INTO ReceptionArticle_Table (Reception_ID, Article_ID, Quantite, "
                                "Prix_Vente, Prix_Achat, Article_Parent_ID, Packet_Quantite_Unitaire) "
                                "VALUES (5, ") +
                 QString::number(a) + QStringLiteral(", 2.75, 100, 60, 0, 0)"));
    Executer_SQL(QStringLiteral("Call Validation_Reception(5)"));
    EXPECT_DOUBLE_EQ(stock(a), 17);
}

// Traced: 100 - 2 - 1 × 6 - 0.5 = 91.5. Cancelling the same sale must give back all three lines to
// reach 100 again.
TEST_F(Procedures, LinesOfOneArticleAreAllCounted) {
    // The same article twice and through its packet in one sale: every line moves its part.
    const qint64 a = article(100);
    const qint64 p = paquet(a, 6);
    ligne("VenteArticle_Table", "Vente_ID", 1, a, 2);
    ligne("VenteArticle_Table", "Vente_ID", 1, p, 1, a, 6);
    ligne("VenteArticle_Table", "Vente_ID", 1, a, 0.5);
    Executer_SQL(QStringLiteral("call Validation_Vente(1)"));
    EXPECT_DOUBLE_EQ(stock(a), 91.5);
    Executer_SQL(QStringLiteral("call Annulation_Vente(1)"));
    EXPECT_DOUBLE_EQ(stock(a), 100);
}

TEST_F(Procedures, TwoTillsMovingTheSameArticlesInOppositeOrderDoNotDeadlock) {
    // Till 1 holds A in its transaction; till 2 validates a sale listing B then A and waits;
    // till 1 then moves B. Locking in the order of the lines, till 2 would hold B while it
    // waits for A: a deadlock, and one of the two documents refused.
    const qint64 a = article(50);
    const qint64 b = article(50);
    ligne("VenteArticle_Table", "Vente_ID", 1, a, 1);
    ligne("VenteArticle_Table", "Vente_ID", 2, b, 1);
    ligne("VenteArticle_Table", "Vente_ID", 2, a, 1);
    ligne("VenteArticle_Table", "Vente_ID", 3, b, 1);
    // Each till gets its own Connexion to the test server's database, so each has its own session
    // and transaction.
    auto connexion = [&](Connexion& c) {
        Connexion::Parametres p;
        p.hote = QStringLiteral("127.0.0.1");
        p.port = Serveur_Test::instance().port();
        p.base = base.nom();
        c.definir_parametres(p);
    };
    Connexion c1;
    connexion(c1);
    // Till 1 validates sale 1 inside a transaction it keeps open, so the lock on A's row is held
    // until its COMMIT.
    c1.executer(QStringLiteral("START TRANSACTION"));
    c1.executer(QStringLiteral("call Validation_Vente(1)"));
    QString erreur2;
    // Till 2 runs on its own thread. A database error is kept in `erreur2` instead of leaving the
    // thread function, and is checked only after wait().
    std::unique_ptr<QThread> t2(QThread::create([&] {
        try {
            Connexion c2;
            connexion(c2);
            c2.executer(QStringLiteral("START TRANSACTION"));
            c2.executer(QStringLiteral("call Validation_Vente(2)"));
            c2.executer(QStringLiteral("COMMIT"));
        } catch (const Erreur_BDD& e) {
            erreur2 = e.message();
        }
    }));
    t2->start();
    // Until till 2 is inside its update, waiting for a lock (no time limit here: the test's own
    // timeout bounds it). The transaction's state is not a reliable sign: the server may show a
    // waiting transaction as RUNNING; the statement it is blocked in is.
    while (base.entier("SELECT (SELECT COUNT(*) FROM information_schema.INNODB_LOCK_WAITS) + "
                       "(SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID <> CONNECTION_ID() "
                       "AND INFO LIKE 'UPDATE Article_Table SET Quantite%')") == 0 &&
           !t2->isFinished())
        QThread::msleep(10);
    // Till 1 now moves B while till 2 waits for A. If articles are locked in one fixed order
    // rather than in line order, till 2 holds nothing yet, so till 1 gets B, commits and frees A.
    QString erreur1;
    try {
        c1.executer(QStringLiteral("call Validation_Vente(3)"));
        c1.executer(QStringLiteral("COMMIT"));
    } catch (const Erreur_BDD& e) {
        erreur1 = e.message();
    }
    // Joining before the checks makes the thread's write of `erreur2` visible and finished.
    t2->wait();
    EXPECT_EQ(erreur1, QString());
    EXPECT_EQ(erreur2, QString());
    // Each article was sold once by each till: 50 - 1 - 1 = 48.
    EXPECT_EQ(stock(a), 48);
    EXPECT_EQ(stock(b), 48);
}

// Sale 2 is never validated. Its line must survive the cancellation of sale 1, and its quantity
// must not be counted in the stock.
TEST_F(Procedures, CancellingASaleRestoresStockAndDeletesItsLinesOnly) {
    const qint64 a = article(10);
    ligne("VenteArticle_Table", "Vente_ID", 1, a, 4);
    ligne("VenteArticle_Table", "Vente_ID", 2, a, 1);
    Executer_SQL(QStringLiteral("call Validation_Vente(1)"));
    Executer_SQL(QStringLiteral("call Annulation_Vente(1)"));
    EXPECT_EQ(stock(a), 10);
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM VenteArticle_Table WHERE Vente_ID=1"), 0);
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM VenteArticle_Table WHERE Vente_ID=2"), 1);

    // A sale with no lines must neither fail nor touch stock or other sales' lines.
    Executer_SQL(QStringLiteral("call Annulation_Vente(99)")); // a sale without lines
    EXPECT_EQ(stock(a), 10);
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM VenteArticle_Table"), 1);
}

// Traced: `a` starts at 0 with purchase price 40. Two packets of 6 add 12 units, and `a`'s unit
// purchase price becomes 300 / 6 = 50. The packet row takes its own prices 300 and 420. `b` goes
// from 3 to 7 with sale price 25. The total is 2 × 300 + 4 × 20 = 680.
TEST_F(Procedures, ReceptionAddsStockSetsPricesAndTotal) {
    const qint64 a = article(0, 40);
    const qint64 p = paquet(a, 6);
    const qint64 b = article(3);
    Executer_SQL(QStringLiteral("INSERT INTO Reception_Table (Reception_ID, Total) VALUES (5, 0)"));
    Executer_SQL(
        QStringLiteral("INSERT INTO ReceptionArticle_Table (Reception_ID, Article_ID, Quantite, Prix_Vente, "
                       "Prix_Achat, Article_Parent_ID, Packet_Quantite_Unitaire) VALUES "
                       "(5, %1, 2, 420, 300, %2, 6), (5, %3, 4, 25, 20, 0, 0)")
            .arg(p)
            .arg(a)
            .arg(b));
    Executer_SQL(QStringLiteral("Call Validation_Reception(5)"));
    EXPECT_EQ(stock(a), 12);
    EXPECT_EQ(base.reel(QStringLiteral("SELECT Prix_Achat FROM Article_Table WHERE Article_ID=%1").arg(a)),
              50);
    EXPECT_EQ(base.reel(QStringLiteral("SELECT Prix_Achat FROM Article_Table WHERE Article_ID=%1").arg(p)),
              300);
    EXPECT_EQ(base.reel(QStringLiteral("SELECT Prix_Vente FROM Article_Table WHERE Article_ID=%1").arg(p)),
              420);
    EXPECT_EQ(stock(b), 7);
    EXPECT_EQ(base.reel(QStringLiteral("SELECT Prix_Vente FROM Article_Table WHERE Article_ID=%1").arg(b)),
              25);
    EXPECT_EQ(base.reel("SELECT Total FROM Reception_Table WHERE Reception_ID=5"), 2 * 300 + 4 * 20);

    // Reception 6 has no lines. Its Total ends as NULL, neither kept at 99 nor set to 0. The
    // IFNULL turns that NULL into the text 'NULL' so the test can tell it apart.
    Executer_SQL(QStringLiteral("INSERT INTO Reception_Table (Reception_ID, Total) VALUES (6, 99)"));
    Executer_SQL(QStringLiteral("Call Validation_Reception(6)"));
    EXPECT_EQ(base.valeur("SELECT IFNULL(Total, 'NULL') FROM Reception_Table WHERE Reception_ID=6"), "NULL");
}

// The second line points at an article that does not exist. Only the first line may move stock: 10
// - 1 = 9, not 10 - 1 - 5 = 4.
TEST_F(Procedures, ALineWhoseArticleIsMissingDoesNotReuseThePreviousLine) {
    const qint64 a = article(10);
    ligne("VenteArticle_Table", "Vente_ID", 1, a, 1);
    ligne("VenteArticle_Table", "Vente_ID", 1, 999999, 5); // article deleted since
    Executer_SQL(QStringLiteral("call Validation_Vente(1)"));
    EXPECT_EQ(stock(a), 9);
}

// The temporary table left behind has the wrong columns. The call must still work and move the
// stock by 1.
TEST_F(Procedures, AWorkingTableLeftByAFailedCallIsReplaced) {
    const qint64 a = article(10);
    ligne("VenteArticle_Table", "Vente_ID", 1, a, 1);
    // What a call that stopped half-way leaves on the connection.
    Executer_SQL(QStringLiteral("CREATE TEMPORARY TABLE VenteArticle (x int)"));
    Executer_SQL(QStringLiteral("call Validation_Vente(1)"));
    EXPECT_EQ(stock(a), 9);
}

// Period 1 holds sale 1, return 1 and loss 1. Sale 2 belongs to period 2 and must not count.
TEST_F(Procedures, PeriodTotals) {
    Executer_SQL(QStringLiteral("INSERT INTO Exercice_Table (Exercice_ID) VALUES (1), (2)"));
    Executer_SQL(QStringLiteral("INSERT INTO Vente_Table (Vente_ID, Exercice_ID) VALUES (1, 1), (2, 2)"));
    Executer_SQL(
        QStringLiteral("INSERT INTO VenteArticle_Table (Vente_ID, Article_ID, Quantite, PU, Prix_Achat) "
                       "VALUES (1, 1, 2, 100, 60), (1, 2, 1, 50, 30), (2, 1, 10, 100, 60)"));
    Executer_SQL(QStringLiteral("INSERT INTO Retour_Table (Retour_ID, Exercice_ID) VALUES (1, 1)"));
    Executer_SQL(
        QStringLiteral("INSERT INTO RetourArticle_Table (Retour_ID, Article_ID, Quantite, PU, Prix_Achat) "
                       "VALUES (1, 1, 1, 100, 60)"));
    Executer_SQL(QStringLiteral("INSERT INTO Perte_Table (Perte_ID, Exercice_ID) VALUES (1, 1)"));
    Executer_SQL(
        QStringLiteral("INSERT INTO PerteArticle_Table (Perte_ID, Article_ID, Quantite, PU, Prix_Achat) "
                       "VALUES (1, 2, 3, 50, 30)"));
    // Traced: profit (100 - 60) × 2 + (50 - 30) = 100. The return takes off 100 - 60 = 40. The
    // loss counts at purchase price 3 × 30 = 90. So the profit is 100 - 40 - 90 = -30, and the
    // total is sales 250 - returns 100 = 150.
    Executer_SQL(QStringLiteral("call Total_Montants_Cloture(1)"));
    const QString q = QStringLiteral("SELECT CONCAT_WS('|', Montant_Vente, Montant_Retour, Montant_Perte, "
                                     "Montant_Benefice, Montant_Total) "
                                     "FROM Exercice_Table WHERE Exercice_ID=%1");
    // sales 250 (profit 100), a return of 100 (profit -40), a loss of 90.
    EXPECT_EQ(base.valeur(q.arg(1)), "250|100|90|-30|150");
    // A period with no rows gives zeros rather than NULLs.
    Executer_SQL(QStringLiteral("INSERT INTO Exercice_Table (Exercice_ID) VALUES (3)"));
    Executer_SQL(QStringLiteral("call Total_Montants_Cloture(3)"));
    EXPECT_EQ(base.valeur(q.arg(3)), "0|0|0|0|0");
}

// 80 one-unit sales of the same article are split over two connections running at the same time,
// 40 each. A read-then-write update without a lock could lose decrements, leaving more than 1000 -
// 80 = 920.
TEST_F(Procedures, TwoWorkstationsSellingTheSameArticleLoseNoUpdate) {
    const qint64 a = article(1000);
    const int ventes = 40;
    for (int v = 1; v <= 2 * ventes; ++v)
        ligne("VenteArticle_Table", "Vente_ID", v, a, 1);
    auto poste = [&](int premiere) {
        Connexion c;
        Connexion::Parametres p;
        p.hote = QStringLiteral("127.0.0.1");
        p.port = Serveur_Test::instance().port();
        p.base = base.nom();
        c.definir_parametres(p);
        for (int v = premiere; v < premiere + ventes; ++v)
            c.executer(QStringLiteral("call Validation_Vente(%1)").arg(v));
    };
    // Sales 1–40 go to the first workstation and 41–80 to the second, so no sale is validated
    // twice.
    std::unique_ptr<QThread> t1(QThread::create(poste, 1));
    std::unique_ptr<QThread> t2(QThread::create(poste, ventes + 1));
    t1->start();
    t2->start();
    t1->wait();
    t2->wait();
    EXPECT_EQ(stock(a), 1000 - 2 * ventes);
}
