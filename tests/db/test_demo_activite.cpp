// The activity generator run as the README offers it, on a database others write to: killed
// in the middle, and two copies at once. Both must leave whole days and collide with nothing.
#include "Catalogue_Test.h"
#include "Serveur_Test.h"

#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

#ifndef ZV_DEMO_ACTIVITE
#error "ZV_DEMO_ACTIVITE must name the activity generator"
#endif

// Makes gtest print a compared QString as its text in quotes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
class Demo_Activite : public ::testing::Test {
protected:
    Base_Test base{true};

    void SetUp() override { Remplir_Catalogue_Test(base, false); }

    // Starts the generator on the shared test server's port and this test's base, without waiting
    // for it to start. Output and errors share one channel, so readAll gives both in a failure
    // message. Runs that go at the same time are each given their own seed.
    std::unique_ptr<QProcess> lancer(int jours, int ventes, int graine) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral(ZV_DEMO_ACTIVITE),
                 {QStringLiteral("--port"), QString::number(Serveur_Test::instance().port()),
                  QStringLiteral("--base"), base.nom(), QStringLiteral("--jours"), QString::number(jours),
                  QStringLiteral("--ventes"), QString::number(ventes), QStringLiteral("--graine"),
                  QString::number(graine), QStringLiteral("--fin"), QStringLiteral("2026-06-30")});
        return p;
    }

    // What a half-written day would leave: each count must be 0.
    QString defauts() {
        // Nine counts of rows that a day cut in half would leave without their partner: sale lines
        // without a sale, sales without lines, sales, credits or receptions without their
        // exercice, exercices without any sale, sales whose non-zero Credit_ID points at no
        // credit, reception lines without a reception, and sales with no code.
        const char* const requetes[] = {
            "SELECT COUNT(*) FROM VenteArticle_Table l LEFT JOIN Vente_Table v ON v.Vente_ID=l.Vente_ID "
            "WHERE v.Vente_ID IS NULL",
            "SELECT COUNT(*) FROM Vente_Table v WHERE NOT EXISTS (SELECT 1 FROM VenteArticle_Table l WHERE "
            "l.Vente_ID=v.Vente_ID)",
            "SELECT COUNT(*) FROM Vente_Table v LEFT JOIN Exercice_Table e ON e.Exercice_ID=v.Exercice_ID "
            "WHERE e.Exercice_ID IS NULL",
            "SELECT COUNT(*) FROM Exercice_Table e WHERE NOT EXISTS (SELECT 1 FROM Vente_Table v WHERE "
            "v.Exercice_ID=e.Exercice_ID)",
            "SELECT COUNT(*) FROM Vente_Table v LEFT JOIN Credit_Table c ON c.Credit_ID=v.Credit_ID WHERE "
            "v.Credit_ID<>0 AND c.Credit_ID IS NULL",
            "SELECT COUNT(*) FROM Credit_Table c LEFT JOIN Exercice_Table e ON e.Exercice_ID=c.Exercice_ID "
            "WHERE e.Exercice_ID IS NULL",
            "SELECT COUNT(*) FROM ReceptionArticle_Table l LEFT JOIN Reception_Table r ON "
            "r.Reception_ID=l.Reception_ID WHERE r.Reception_ID IS NULL",
            "SELECT COUNT(*) FROM Reception_Table r LEFT JOIN Exercice_Table e ON "
            "e.Exercice_ID=r.Exercice_ID "
            "WHERE e.Exercice_ID IS NULL",
            "SELECT COUNT(*) FROM Vente_Table WHERE Code_Vente IS NULL OR Code_Vente=''",
        };
        QStringList r;
        for (const char* q : requetes)
            r << base.valeur(QString::fromUtf8(q));
        // The counts are joined with spaces in query order, so a failed comparison shows by
        // position which count is not 0.
        return r.join(QLatin1Char(' '));
    }
};
// There is one zero for each query in defauts(), so a query added there needs a zero added here.
const QString Aucun_Defaut = QStringLiteral("0 0 0 0 0 0 0 0 0");
} // namespace

TEST_F(Demo_Activite, AKilledRunLeavesWholeDays) {
    // Many days and sales, so the run is still writing when it is killed.
    const std::unique_ptr<QProcess> p = lancer(400, 200, 1);
    ASSERT_TRUE(p->waitForStarted(10000));
    // Killed as soon as it has written lines (the test's own timeout bounds the wait).
    while (base.entier(QStringLiteral("SELECT COUNT(*) FROM VenteArticle_Table")) == 0 &&
           p->state() == QProcess::Running)
        QThread::msleep(5);
    // If the run had already ended, the kill would test nothing.
    ASSERT_EQ(p->state(), QProcess::Running)
        << "it ended before it could be stopped: " << p->readAll().toStdString();
    // On Unix, QProcess::kill sends SIGKILL, so the generator has no chance to finish or undo the
    // day it is writing.
    p->kill();
    p->waitForFinished(30000);
    // At least one sale is kept, so the check below is not made on an empty base.
    EXPECT_GT(base.entier(QStringLiteral("SELECT COUNT(*) FROM Vente_Table")), 0);
    EXPECT_EQ(defauts(), Aucun_Defaut);
}

// Both runs start before either is waited on, so they write to the base at the same time, each
// with its own seed.
TEST_F(Demo_Activite, TwoCopiesAtOnceDoNotCollide) {
    const std::unique_ptr<QProcess> a = lancer(20, 120, 1);
    const std::unique_ptr<QProcess> b = lancer(20, 120, 2);
    for (QProcess* p : {a.get(), b.get()}) {
        ASSERT_TRUE(p->waitForStarted(10000));
        ASSERT_TRUE(p->waitForFinished(600000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
    }
    // Forty exercices means one per day of each twenty-day run, with none shared and none lost.
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM Exercice_Table")), 40) << "twenty days each";
    EXPECT_EQ(defauts(), Aucun_Defaut);
}
