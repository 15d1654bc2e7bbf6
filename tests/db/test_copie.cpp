// The shop's live copy, on three machines made on this one (tests/support/Machines_Reseau): the
// server till at 10.77.0.10, the till that holds the copy at 10.77.0.20, another till at
// 10.77.0.30, both paired with the server till as a shop pairs them. Every till is a process of
// its own with its own installation; each server is started by the real launcher inside its
// machine. The test reaches each server through its Unix socket only.
//
// Making machines needs root (as CI runs the suite); otherwise the tests are skipped, and say so.
#include "Machines_Reseau.h"
#include "Serveur_Test.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace {
const QString Adresse_Serveur = QStringLiteral("10.77.0.10");
const QString Adresse_Copie = QStringLiteral("10.77.0.20");
const QString Adresse_Poste = QStringLiteral("10.77.0.30");
const QString Serveur = QStringLiteral("serveur");
const QString Copie = QStringLiteral("copie");
const QString Autre = QStringLiteral("poste");

struct Lanceur {
    int code = -1;
    QString sortie;
};

class Copie_Vivante : public ::testing::Test {
protected:
    std::unique_ptr<Machines_Reseau> machines;
    std::unique_ptr<Poste> serveur, copie, poste;
    int port = 0;

    void SetUp() override {
        const QString raison = Machines_Reseau::indisponibles();
        if (!raison.isEmpty())
            GTEST_SKIP() << raison.toStdString();
        machines = std::make_unique<Machines_Reseau>();
        ASSERT_TRUE(machines->ajouter(Serveur, Adresse_Serveur) && machines->ajouter(Copie, Adresse_Copie) &&
                    machines->ajouter(Autre, Adresse_Poste))
            << machines->erreur().toStdString();
        port = Serveur_Test::port_libre();
        serveur = std::make_unique<Poste>(QStringLiteral("127.0.0.1"), port, *machines, Serveur);
        copie = std::make_unique<Poste>(Adresse_Serveur, port, *machines, Copie);
        poste = std::make_unique<Poste>(Adresse_Serveur, port, *machines, Autre);
    }
    void TearDown() override {
        // The servers first: a namespace removed under a running server would leave it behind.
        for (Poste* p : {serveur.get(), copie.get()})
            if (p)
                Serveur_Test::lancer(p->dossier(), {QStringLiteral("--arreter")});
        poste.reset();
        copie.reset();
        serveur.reset();
        machines.reset();
    }

    // The launcher of a till's installation, run inside its machine.
    Lanceur lanceur(const QString& machine, Poste& p, const QStringList& arguments) {
        Lanceur l;
        l.code = machines->executer(
            machine, QStringList{p.dossier() + QStringLiteral("/mysql/bin/mysqld")} + arguments, &l.sortie);
        return l;
    }

    Issue_Poste appairer(Poste& p) {
        serveur->lancer({QStringLiteral("appairage_serveur"), QStringLiteral("300")});
        if (!serveur->attendre_ligne("code", 60000)) {
            ADD_FAILURE() << "no code shown: " << serveur->attendre().texte();
            return {};
        }
        const Issue_Poste r = p.executer({QStringLiteral("appairer"), Adresse_Serveur, serveur->lu("code")});
        if (r.code != 0)
            serveur->tuer();
        serveur->attendre();
        return r;
    }

    // A server's retail database seen by its administrator: the first column of the first row.
    static QString sql(Poste& p, const QString& requete) {
        QString sortie;
        const int code = Serveur_Test::administrer(
            p.dossier(), QStringLiteral("USE Zelvamor;\n") + requete + QLatin1Char('\n'), &sortie);
        EXPECT_EQ(code, 0) << sortie.toStdString();
        return sortie.section(QLatin1Char('\n'), 1, 1).trimmed();
    }
    // Asks until the answer is the one wanted, for as long as a slow machine may need; the last
    // answer.
    static QString attendre_que(const std::function<QString()>& lire, const QString& voulu) {
        QDeadlineTimer fin(120000);
        QString lu = lire();
        while (lu != voulu && !fin.hasExpired()) {
            QThread::msleep(300);
            lu = lire();
        }
        return lu;
    }
    QString etat_copie(Poste& p) {
        const Issue_Poste r = p.executer({QStringLiteral("etat_copie")});
        return r.code == 0 && !r.resultats.isEmpty()
                   ? r.resultats.first()
                   : QStringLiteral("echec: ") + QString::fromStdString(r.texte());
    }
    static QStringList commander(Poste& p, const QString& c) { return p.commander(c.toUtf8()); }
    static bool fait(const QStringList& lignes) {
        for (const QString& l : lignes)
            if (l.startsWith(QLatin1String("fait=")))
                return true;
        return false;
    }
    static QString erreur(const QStringList& lignes) {
        for (const QString& l : lignes)
            if (l.startsWith(QLatin1String("erreur=")))
                return l.mid(7);
        return {};
    }
    void vendre(Poste& p, const QString& code, int* vendus) {
        ASSERT_TRUE(fait(commander(p, QStringLiteral("scan ") + code)));
        const QStringList r = commander(p, QStringLiteral("valider"));
        ASSERT_TRUE(fait(r)) << r.join(QLatin1Char('\n')).toStdString();
        ++*vendus;
    }
    void ouvrir_comptoir(Poste& p) {
        p.lancer({QStringLiteral("comptoir"), QStringLiteral("ADMIN"), QStringLiteral("admin")});
        ASSERT_TRUE(p.attendre_ligne("pret", 120000)) << p.attendre().texte();
    }
    // Running, whoever's child it is (an ended one not yet reaped does not count).
    static bool en_vie(qint64 pid) {
        QFile f(QStringLiteral("/proc/%1/status").arg(pid));
        if (pid <= 0 || !f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray etat = f.readAll();
        return !etat.contains("State:\tZ") && !etat.contains("State:\tX");
    }
    qint64 pid_serveur(Poste& p) {
        QFile f(p.dossier() + QStringLiteral("/mysql/run/mysqld.pid"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }
};
} // namespace

// The whole path of a shop whose server till dies: the copy set up on the second till and kept
// in step; the server's database killed and its cable pulled while both other tills sell; the
// copy promoted by one command; every sale any till was told was saved is there, once; the
// till whose save was cut finishes it on the new server, once; the tills sell there; the old
// server, back on the network, refuses to serve its stale data, then comes back as the copy,
// rebuilt from the new server, its own late rows left aside.
TEST_F(Copie_Vivante, ServerKilledCopyPromotedNothingAcknowledgedLostOldServerRejoins) {
    serveur->reglage(QStringLiteral("Partage_Reseau_ZV"), QStringLiteral("1"));
    Issue_Poste r = serveur->executer(Poste::login());
    ASSERT_EQ(r.serveur, QStringLiteral("demarre")) << r.texte();
    for (Poste* p : {copie.get(), poste.get()}) {
        r = appairer(*p);
        ASSERT_EQ(r.code, 0) << r.texte();
    }
    const qint64 article =
        sql(*serveur, QStringLiteral("INSERT INTO Article_Table (Designation, Quantite, "
                                     "Prix_Vente, Prix_Achat, Article_Parent_ID) VALUES "
                                     "('HUILE 1L', 500, 100, 70, 0); SELECT LAST_INSERT_ID()"))
            .toLongLong();
    const QString code = QStringLiteral("6139%1").arg(article, 9, 10, QLatin1Char('0'));
    sql(*serveur, QStringLiteral("INSERT INTO Article_BC_Table (Article_ID, CodeBar) VALUES (%1, '%2')")
                      .arg(article)
                      .arg(code));
    const qint64 client =
        sql(*serveur, QStringLiteral("INSERT INTO Client_Table (Nom, Supprime) VALUES ('COPIE', 0); "
                                     "SELECT LAST_INSERT_ID()"))
            .toLongLong();
    const QString lignes_vendues =
        QStringLiteral(
            "SELECT CONCAT_WS(' ', COUNT(*), (SELECT Quantite FROM Article_Table WHERE Article_ID=%1)) "
            "FROM ventearticle_table WHERE Article_ID=%1")
            .arg(article);

    // Refused before anything changes: an address that is none, a copy the server never
    // offered, a promotion where there is no copy.
    Lanceur l = lanceur(Serveur, *serveur, {QStringLiteral("--copie"), QStringLiteral("10.77.0.300")});
    EXPECT_EQ(l.code, 2) << l.sortie.toStdString();
    EXPECT_TRUE(l.sortie.contains(QStringLiteral("adresse invalide « 10.77.0.300 »")))
        << l.sortie.toStdString();
    l = lanceur(Copie, *copie, {QStringLiteral("--rejoindre"), Adresse_Serveur});
    EXPECT_EQ(l.code, 1);
    EXPECT_TRUE(l.sortie.contains(QStringLiteral("ne confie pas sa copie à ce poste")))
        << l.sortie.toStdString();
    EXPECT_FALSE(QFileInfo::exists(copie->dossier() + QStringLiteral("/mysql/data")));
    l = lanceur(Serveur, *serveur, {QStringLiteral("--promouvoir")});
    EXPECT_EQ(l.code, 1);
    EXPECT_TRUE(l.sortie.contains(QStringLiteral("ne tient pas de copie"))) << l.sortie.toStdString();

    // The copy: chosen on the server till, taken up on its own till.
    l = lanceur(Serveur, *serveur, {QStringLiteral("--copie"), Adresse_Copie});
    ASSERT_EQ(l.code, 0) << l.sortie.toStdString();
    EXPECT_EQ(etat_copie(*poste), QStringLiteral("Copie injoignable (%1)").arg(Adresse_Copie));
    l = lanceur(Copie, *copie, {QStringLiteral("--rejoindre"), Adresse_Serveur});
    ASSERT_EQ(l.code, 0) << l.sortie.toStdString();
    EXPECT_EQ(attendre_que([&] { return etat_copie(*poste); }, QStringLiteral("Copie à jour")),
              QStringLiteral("Copie à jour"));
    EXPECT_EQ(attendre_que([&] { return sql(*copie, lignes_vendues); }, QStringLiteral("0 500")),
              QStringLiteral("0 500"));
    // Not while the server runs: two servers would each take sales the other never gets.
    l = lanceur(Copie, *copie, {QStringLiteral("--promouvoir")});
    EXPECT_EQ(l.code, 1);
    EXPECT_TRUE(l.sortie.contains(QStringLiteral("le serveur %1 répond encore").arg(Adresse_Serveur)))
        << l.sortie.toStdString();
    EXPECT_EQ(etat_copie(*poste), QStringLiteral("Copie à jour"));

    // Both tills sell; a third save is under way, its rows locked, when the server dies.
    int vendus = 0;
    ASSERT_NO_FATAL_FAILURE(ouvrir_comptoir(*poste));
    ASSERT_NO_FATAL_FAILURE(ouvrir_comptoir(*serveur));
    for (int i = 0; i < 4; ++i) {
        ASSERT_NO_FATAL_FAILURE(vendre(*poste, code, &vendus));
        ASSERT_NO_FATAL_FAILURE(vendre(*serveur, code, &vendus));
    }
    ASSERT_TRUE(fait(commander(*poste, QStringLiteral("scan ") + code)));
    Poste coupe(Adresse_Serveur, port, *machines, Autre);
    QFile::copy(poste->dossier() + QStringLiteral("/Appairage.ini"),
                coupe.dossier() + QStringLiteral("/Appairage.ini"));
    const QString jeton = QStringLiteral("copie-%1").arg(::getpid());
    coupe.lancer(Poste::vente_une_fois(code, client, jeton) << QStringLiteral("fin"));
    ASSERT_TRUE(coupe.attendre_ligne("en_cours", 120000)) << coupe.attendre().texte();

    const qint64 pid = pid_serveur(*serveur);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    ASSERT_TRUE(machines->debrancher(Serveur)) << machines->erreur().toStdString();
    serveur->tuer();
    serveur->attendre();
    const QStringList refus = commander(*poste, QStringLiteral("valider"));
    EXPECT_FALSE(erreur(refus).isEmpty()) << refus.join(QLatin1Char('\n')).toStdString();
    poste->tuer();
    poste->attendre();
    coupe.ecrire("\n");
    EXPECT_NE(coupe.attendre().code, 0);

    // One command on the copy's till.
    l = lanceur(Copie, *copie, {QStringLiteral("--promouvoir")});
    ASSERT_EQ(l.code, 0) << l.sortie.toStdString();
    EXPECT_TRUE(l.sortie.contains(QStringLiteral("maintenant le serveur de la boutique")))
        << l.sortie.toStdString();
    EXPECT_EQ(sql(*copie, lignes_vendues), QStringLiteral("%1 %2").arg(vendus).arg(500 - vendus))
        << "every sale acknowledged before the kill, once";

    // The other till is pointed at the new server: the cut save is finished there once, and
    // the counter sells; the promoted till's own program uses its own server.
    poste->reglage(QStringLiteral("Server_Adress_ZV"), Adresse_Copie);
    coupe.reglage(QStringLiteral("Server_Adress_ZV"), Adresse_Copie);
    coupe.lancer(Poste::vente_une_fois(code, client, jeton));
    coupe.ecrire("\n");
    r = coupe.attendre();
    EXPECT_EQ(r.code, 0) << r.texte();
    ++vendus;
    coupe.lancer(Poste::vente_une_fois(code, client, jeton));
    coupe.ecrire("\n");
    r = coupe.attendre();
    EXPECT_EQ(r.issue, QStringLiteral("deja_applique")) << r.texte();
    ASSERT_NO_FATAL_FAILURE(ouvrir_comptoir(*poste));
    ASSERT_NO_FATAL_FAILURE(vendre(*poste, code, &vendus));
    poste->ecrire("quitter\n");
    EXPECT_EQ(poste->attendre().code, 0);
    r = copie->executer(Poste::vente(code, 1, client));
    EXPECT_EQ(r.ventes, QStringLiteral("1")) << r.texte();
    ++vendus;
    EXPECT_EQ(sql(*copie, lignes_vendues), QStringLiteral("%1 %2").arg(vendus).arg(500 - vendus));
    EXPECT_EQ(etat_copie(*poste), QStringLiteral("Copie injoignable (%1)").arg(Adresse_Serveur));

    // The old server, repaired, started while its cable is still out: it cannot know it was
    // replaced, and takes a late row nobody else has.
    l = lanceur(Serveur, *serveur, {QStringLiteral("--port=%1").arg(port)});
    ASSERT_EQ(l.code, 0) << l.sortie.toStdString();
    const qint64 perime = pid_serveur(*serveur);
    sql(*serveur, QStringLiteral("INSERT INTO Client_Table (Nom, Supprime) VALUES ('PERIME', 0)"));
    ASSERT_TRUE(machines->rebrancher(Serveur)) << machines->erreur().toStdString();
    // Back on the network, it learns it was replaced: it stops, and its program cannot use it.
    l = lanceur(Serveur, *serveur, {QStringLiteral("--port=%1").arg(port)});
    EXPECT_EQ(l.code, 1);
    EXPECT_TRUE(l.sortie.contains(
        QStringLiteral("le poste %1 est devenu le serveur de la boutique").arg(Adresse_Copie)))
        << l.sortie.toStdString();
    EXPECT_FALSE(en_vie(perime)) << "the stale server is stopped";
    r = serveur->executer(Poste::login());
    EXPECT_EQ(r.serveur, QStringLiteral("echec")) << r.texte();
    l = lanceur(Serveur, *serveur, {QStringLiteral("--rejoindre"), Adresse_Copie});
    ASSERT_EQ(l.code, 0) << l.sortie.toStdString();
    EXPECT_EQ(attendre_que([&] { return etat_copie(*poste); }, QStringLiteral("Copie à jour")),
              QStringLiteral("Copie à jour"));
    EXPECT_EQ(sql(*serveur, lignes_vendues), QStringLiteral("%1 %2").arg(vendus).arg(500 - vendus));
    r = poste->executer(Poste::vente(code, 1, client));
    EXPECT_EQ(r.ventes, QStringLiteral("1")) << r.texte();
    ++vendus;
    const QString voulu = QStringLiteral("%1 %2").arg(vendus).arg(500 - vendus);
    EXPECT_EQ(attendre_que([&] { return sql(*serveur, lignes_vendues); }, voulu), voulu);
    for (Poste* p : {serveur.get(), copie.get()})
        EXPECT_EQ(sql(*p, QStringLiteral("SELECT COUNT(*) FROM Client_Table WHERE Nom='PERIME'")),
                  QStringLiteral("0"));
    EXPECT_FALSE(QDir(serveur->dossier() + QStringLiteral("/mysql"))
                     .entryList({QStringLiteral("data.avant-copie-*")}, QDir::Dirs)
                     .isEmpty())
        << "the old data are set aside, never written back";
}
