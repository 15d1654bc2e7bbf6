// Two tills on two machines, made on this one (tests/support/Machines_Reseau): the server till
// at 10.77.0.10, the other till at 10.77.0.20, paired with the server till as a shop pairs it
// (a code shown on the server till, typed on the other). Each till is a process of its own with its own
// installation, started inside its machine; the server till's database server is started by
// the real launcher through the program's own start step, so it lives in the server's machine
// and listens on its addresses only. Nothing here sends traffic to any address but the
// loopback of those machines and the two addresses above. The test itself, outside both
// machines, reaches the server through its Unix socket only.
//
// Making machines needs root (as CI runs the suite); otherwise the tests are skipped, and say so.
#include "Attaques_Journal.h"
#include "Machines_Reseau.h"
#include "Serveur_Test.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
const QString Adresse_Serveur = QStringLiteral("10.77.0.10");
const QString Adresse_Poste = QStringLiteral("10.77.0.20");
const QString Serveur = QStringLiteral("serveur");
const QString Autre = QStringLiteral("poste");

// The shop: the server till's installation in its machine, the other till in the other one.
// Made once for the tests of this file, each of them working on rows of its own.
class Deux_Postes : public ::testing::Test {
protected:
    static inline std::unique_ptr<Machines_Reseau> machines;
    static inline std::unique_ptr<Poste> serveur;
    static inline std::unique_ptr<Poste> poste;
    static inline int port = 0;

    static void SetUpTestSuite() {
        const QString raison = Machines_Reseau::indisponibles();
        if (!raison.isEmpty())
            GTEST_SKIP() << raison.toStdString();
        machines = std::make_unique<Machines_Reseau>();
        ASSERT_TRUE(machines->ajouter(Serveur, Adresse_Serveur) && machines->ajouter(Autre, Adresse_Poste))
            << machines->erreur().toStdString();
        port = Serveur_Test::port_libre();
        serveur = std::make_unique<Poste>(QStringLiteral("127.0.0.1"), port, *machines, Serveur);
        poste = std::make_unique<Poste>(Adresse_Serveur, port, *machines, Autre);
    }
    static void TearDownTestSuite() {
        // The server first: a namespace removed under a running server would leave it behind.
        if (serveur)
            Serveur_Test::lancer(serveur->dossier(), {QStringLiteral("--arreter")});
        poste.reset();
        serveur.reset();
        machines.reset();
    }
    void SetUp() override {
        if (!machines)
            GTEST_SKIP() << Machines_Reseau::indisponibles().toStdString();
    }

    // The server till's program starts (and so its server, with the sharing asked for), logs
    // in and ends, as a cashier opening the shop's day.
    void ouvrir_le_magasin(bool partage) {
        serveur->reglage(QStringLiteral("Partage_Reseau_ZV"),
                         partage ? QStringLiteral("1") : QStringLiteral("0"));
        const Issue_Poste r = serveur->executer(Poste::login());
        ASSERT_EQ(r.code, 0) << r.texte();
        ASSERT_EQ(r.serveur, QStringLiteral("demarre")) << r.texte();
    }

    // The server till shows a pairing code (valid validite seconds) and the other till types it.
    // Returns what the other till said; the server till's outcome goes to issue_serveur.
    Issue_Poste appairer(Poste& p, int validite = 300, Issue_Poste* issue_serveur = nullptr,
                         QString* code_montre = nullptr) {
        serveur->lancer({QStringLiteral("appairage_serveur"), QString::number(validite)});
        if (!serveur->attendre_ligne("code", 60000)) {
            ADD_FAILURE() << "no code shown: " << serveur->attendre().texte();
            return {};
        }
        const QString code = serveur->lu("code");
        if (code_montre)
            *code_montre = code;
        const Issue_Poste r = p.executer({QStringLiteral("appairer"), Adresse_Serveur, code});
        if (r.code != 0)
            serveur->tuer();
        const Issue_Poste s = serveur->attendre();
        if (issue_serveur)
            *issue_serveur = s;
        return r;
    }
    // The other till paired, the shop open and shared: what most tests start from.
    void ouvrir_et_appairer() {
        ASSERT_NO_FATAL_FAILURE(ouvrir_le_magasin(true));
        if (QFileInfo::exists(poste->dossier() + QStringLiteral("/Appairage.ini")))
            return;
        Issue_Poste cote_serveur;
        const Issue_Poste r = appairer(*poste, 300, &cote_serveur);
        ASSERT_EQ(r.code, 0) << r.texte() << "\nserver till: " << cote_serveur.texte();
    }

    // The shop's database seen by its administrator, through the server's Unix socket.
    QString sql(const QString& requete) {
        QString sortie;
        const int code = Serveur_Test::administrer(
            serveur->dossier(), QStringLiteral("USE Zelvamor;\n") + requete + QLatin1Char('\n'), &sortie);
        EXPECT_EQ(code, 0) << sortie.toStdString();
        // --batch: column titles, then one row.
        return sortie.section(QLatin1Char('\n'), 1, 1).trimmed();
    }
    qint64 entier(const QString& requete) { return sql(requete).toLongLong(); }
    QString stock(qint64 article) {
        return sql(QStringLiteral("SELECT Quantite FROM Article_Table WHERE Article_ID=%1").arg(article));
    }
    QString ventes_de(qint64 client) {
        return sql(QStringLiteral(
                       "SELECT CONCAT_WS(' ', COUNT(*), COUNT(v.Credit_ID), COALESCE(SUM(l.Quantite), 0)) "
                       "FROM Vente_Table v LEFT JOIN ventearticle_table l ON l.Vente_ID=v.Vente_ID "
                       "WHERE v.Client_ID=%1")
                       .arg(client));
    }
    // An article with its barcode and a client of its own for one test.
    std::pair<QString, qint64> article(const QString& designation, int quantite, qint64* article_id) {
        *article_id =
            entier(QStringLiteral("INSERT INTO Article_Table (Designation, Quantite, Prix_Vente, Prix_Achat, "
                                  "Article_Parent_ID) VALUES ('%1', %2, 100, 70, 0); SELECT LAST_INSERT_ID()")
                       .arg(designation)
                       .arg(quantite));
        const QString code = QStringLiteral("6139%1").arg(*article_id, 9, 10, QLatin1Char('0'));
        sql(QStringLiteral("INSERT INTO Article_BC_Table (Article_ID, CodeBar) VALUES (%1, '%2')")
                .arg(*article_id)
                .arg(code));
        const qint64 client =
            entier(QStringLiteral(
                       "INSERT INTO Client_Table (Nom, Supprime) VALUES ('%1', 0); SELECT LAST_INSERT_ID()")
                       .arg(designation));
        return {code, client};
    }
    bool serveur_en_marche() {
        QFile f(serveur->dossier() + QStringLiteral("/mysql/run/mysqld.pid"));
        return f.open(QIODevice::ReadOnly) &&
               ::kill(static_cast<pid_t>(f.readAll().trimmed().toLongLong()), 0) == 0;
    }
    // The addresses the server listens on, in its machine ("0100007F" is 127.0.0.1).
    QStringList ecoute() {
        QProcess p;
        const QStringList c =
            machines->commande(Serveur, {QStringLiteral("cat"), QStringLiteral("/proc/net/tcp")});
        p.start(c[0], c.mid(1));
        p.waitForFinished(10000);
        const QString voulu = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
        QStringList adresses;
        for (const QString& ligne : QString::fromLatin1(p.readAll()).split(QLatin1Char('\n'))) {
            const QStringList champs = ligne.simplified().split(QLatin1Char(' '));
            if (champs.size() > 3 && champs[3] == QLatin1String("0A") && champs[1].endsWith(voulu))
                adresses << champs[1].section(QLatin1Char(':'), 0, 0);
        }
        return adresses;
    }
};
} // namespace

namespace {
// A till turned away: it said one thing, starting with debut.
void verifier_refus(const Issue_Poste& r, const QString& debut) {
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.dits.size(), 1) << r.texte();
    EXPECT_TRUE(r.dits[0].startsWith(debut)) << r.dits[0].toStdString();
}
} // namespace

// Sharing on: the other till, paired, reaches the server across the link with its own account,
// starts no server of its own, and both tills selling the same article at once lose nothing.
// The server till's program has ended meanwhile: its server stays for the other till.
TEST_F(Deux_Postes, SharingOnTheOtherTillSellsThroughTheServerTillsServer) {
    ASSERT_NO_FATAL_FAILURE(ouvrir_et_appairer());
    EXPECT_TRUE(serveur_en_marche()) << "the server till's program closed, its shared server stays";
    EXPECT_EQ(ecoute(), QStringList{QStringLiteral("00000000")});

    qint64 id = 0;
    const auto [code, client] = article(QStringLiteral("CAFE MOULU"), 200, &id);
    Issue_Poste r = poste->executer(Poste::vente(code, 3, client));
    ASSERT_EQ(r.code, 0) << r.texte();
    EXPECT_EQ(r.serveur, QStringLiteral("aucun"));
    EXPECT_FALSE(QFileInfo::exists(poste->dossier() + QStringLiteral("/mysql/data")))
        << "a till pointed at another machine builds no database of its own";
    EXPECT_FALSE(QFileInfo::exists(poste->dossier() + QStringLiteral("/mysql/run")));
    EXPECT_EQ(stock(id), QStringLiteral("197"));
    EXPECT_EQ(ventes_de(client), QStringLiteral("3 3 3"));
    EXPECT_EQ(sql(QStringLiteral(
                  "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE User LIKE 'zv_poste%'")),
              QStringLiteral("0"))
        << "the other till closed its connections";

    // Both at once, the server till in its machine, the other one across the link.
    const int ventes = 40;
    serveur->lancer(Poste::vente(code, ventes, client));
    poste->lancer(Poste::vente(code, ventes, client));
    const Issue_Poste a = serveur->attendre();
    const Issue_Poste b = poste->attendre();
    ASSERT_EQ(a.code, 0) << a.texte();
    ASSERT_EQ(b.code, 0) << b.texte();
    EXPECT_EQ(a.serveur, QStringLiteral("demarre")) << "the server till reuses its running server";
    EXPECT_EQ(stock(id), QString::number(197 - 2 * ventes));
    EXPECT_EQ(ventes_de(client), QStringLiteral("%1 %1 %1").arg(3 + 2 * ventes));
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(DISTINCT Code_Vente) FROM Vente_Table WHERE Client_ID=%1")
                      .arg(client)),
              QString::number(3 + 2 * ventes));
    EXPECT_EQ(sql(QStringLiteral("SELECT SUM(Type_ID * Montant) FROM Credit_Table WHERE Type_Person_ID=1 AND "
                                 "Client_ID=%1")
                      .arg(client)),
              QString::number((3 + 2 * ventes) * 100));
    EXPECT_TRUE(serveur_en_marche());
}

// Sharing off: the server listens on its machine's loopback only; the other till is refused at
// connection with the address it tried, and the server till still works.
TEST_F(Deux_Postes, SharingOffTheOtherTillIsRefusedWithTheAddressItTried) {
    ASSERT_NO_FATAL_FAILURE(ouvrir_et_appairer());
    ASSERT_NO_FATAL_FAILURE(ouvrir_le_magasin(false));
    // Not shared, the server till's program stopped its server at exit.
    EXPECT_FALSE(serveur_en_marche());
    // Started again for the other till to try it.
    QString sortie;
    QProcess p;
    const QStringList c =
        machines->commande(Serveur, {serveur->dossier() + QStringLiteral("/mysql/bin/mysqld"),
                                     QStringLiteral("--port=%1").arg(port)});
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(c[0], c.mid(1));
    p.waitForFinished(300000);
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    EXPECT_EQ(ecoute(), QStringList{QStringLiteral("0100007F")});

    const Issue_Poste r = poste->executer(Poste::login());
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.serveur, QStringLiteral("aucun"));
    ASSERT_EQ(r.dits.size(), 1) << r.texte();
    EXPECT_TRUE(r.dits[0].startsWith(
        QStringLiteral("Impossible de joindre le serveur de base de données (%1, port %2).")
            .arg(Adresse_Serveur)
            .arg(port)))
        << r.dits[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(poste->dossier() + QStringLiteral("/mysql/data")));
}

// The other till's cable pulled out in the middle of a sale, then plugged in again: nothing of
// the sale shows meanwhile; then it is there whole, once, however often it is tried again. A
// till switched off while cut off leaves nothing, and its sale, tried again, is stored once.
TEST_F(Deux_Postes, ALinkCutInTheMiddleOfASaleStoresItWholeOnce) {
    ASSERT_NO_FATAL_FAILURE(ouvrir_et_appairer());
    qint64 id = 0;
    const auto [code, client] = article(QStringLiteral("HUILE 1L"), 50, &id);
    struct Cas {
        const char* nom;
        bool poste_eteint; // the till dies while the link is down
    } const cas[] = {{"the till waits for the link", false}, {"the till is switched off meanwhile", true}};
    int vendues = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString jeton = QStringLiteral("coupure-%1-%2").arg(::getpid()).arg(c.poste_eteint);
        poste->lancer(Poste::vente_une_fois(code, client, jeton));
        ASSERT_TRUE(poste->attendre_ligne("en_cours")) << poste->attendre().texte();
        ASSERT_TRUE(machines->debrancher(Autre)) << machines->erreur().toStdString();
        poste->ecrire("\n");
        // The till is sending the rest of its sale into a dead link: nothing of it is visible.
        QThread::msleep(1500);
        EXPECT_EQ(stock(id), QString::number(50 - vendues));
        EXPECT_EQ(ventes_de(client), QStringLiteral("%1 %1 %1").arg(vendues));
        if (c.poste_eteint)
            poste->tuer();
        ASSERT_TRUE(machines->rebrancher(Autre)) << machines->erreur().toStdString();
        Issue_Poste r = poste->attendre();
        if (c.poste_eteint) {
            EXPECT_NE(r.code, 0);
        } else {
            EXPECT_EQ(r.code, 0) << r.texte();
            EXPECT_EQ(r.issue, QStringLiteral("applique"));
        }
        // Tried again with the same save token, as the counter does with its pending sale.
        poste->lancer(Poste::vente_une_fois(code, client, jeton));
        poste->ecrire("\n");
        r = poste->attendre();
        ASSERT_EQ(r.code, 0) << r.texte();
        EXPECT_EQ(r.issue, c.poste_eteint ? QStringLiteral("applique") : QStringLiteral("deja_applique"));
        ++vendues;
        EXPECT_EQ(stock(id), QString::number(50 - vendues));
        EXPECT_EQ(ventes_de(client), QStringLiteral("%1 %1 %1").arg(vendues));
    }
}

// Only the shop's own tills get in. A stranger on the network with the fixed account every
// installation knows is refused; so is a till that was never paired, whether it says so itself or
// tries an account of its own invention. A code serves once and in its time only; a till unpaired
// from the server till is out at its next use.
TEST_F(Deux_Postes, OnlyPairedTillsGetInAndACodeServesOnceInItsTime) {
    ASSERT_NO_FATAL_FAILURE(ouvrir_le_magasin(true));
    QString sortie;
    const int code_intrus =
        machines->executer(Autre,
                           {QStringLiteral("mariadb"), QStringLiteral("--no-defaults"), QStringLiteral("-h"),
                            Adresse_Serveur, QStringLiteral("-P"), QString::number(port),
                            QStringLiteral("-ukadorune"), QStringLiteral("-pquilobar"), QStringLiteral("-e"),
                            QStringLiteral("SELECT COUNT(*) FROM zelvamor.user_table")},
                           &sortie);
    EXPECT_NE(code_intrus, 0) << sortie.toStdString();
    // "Not allowed to connect" while no till is paired, "access denied" once one is.
    EXPECT_TRUE(sortie.contains(QStringLiteral("Host '%1' is not allowed to connect").arg(Adresse_Poste)) ||
                sortie.contains(QStringLiteral("Access denied for user 'kadorune'@'%1'").arg(Adresse_Poste)))
        << sortie.toStdString();

    Poste nouveau(Adresse_Serveur, port, *machines, Autre);
    Issue_Poste r = nouveau.executer(Poste::login());
    verifier_refus(r, QStringLiteral("Ce poste n'est pas encore appairé au poste serveur (%1, port %2)")
                          .arg(Adresse_Serveur)
                          .arg(port));

    // Paired, then the code seen again: nothing more.
    QString code;
    Issue_Poste cote_serveur;
    r = appairer(nouveau, 300, &cote_serveur, &code);
    ASSERT_EQ(r.code, 0) << r.texte();
    EXPECT_EQ(cote_serveur.code, 0) << cote_serveur.texte();
    ASSERT_EQ(nouveau.executer(Poste::login()).code, 0);
    EXPECT_FALSE(QFileInfo(nouveau.dossier() + QStringLiteral("/Appairage.ini"))
                     .permissions()
                     .testAnyFlags(QFileDevice::ReadGroup | QFileDevice::ReadOther))
        << "the account's password is the till owner's to read (the shop's group's, installed by the "
           "package)";
    Poste autre(Adresse_Serveur, port, *machines, Autre);
    r = autre.executer({QStringLiteral("appairer"), Adresse_Serveur, code});
    verifier_refus(r, QStringLiteral("Le poste serveur (%1) n'attend pas d'appairage").arg(Adresse_Serveur));

    // A code whose time ran out before it was typed.
    serveur->lancer({QStringLiteral("appairage_serveur"), QStringLiteral("1")});
    ASSERT_TRUE(serveur->attendre_ligne("code", 60000));
    code = serveur->lu("code");
    ASSERT_TRUE(serveur->attendre_ligne("expire", 60000));
    serveur->attendre();
    r = autre.executer({QStringLiteral("appairer"), Adresse_Serveur, code});
    EXPECT_EQ(r.code, 1) << r.texte();
    EXPECT_FALSE(QFileInfo::exists(autre.dossier() + QStringLiteral("/Appairage.ini")));

    // An account the server never made.
    QFile inventee(autre.dossier() + QStringLiteral("/Appairage.ini"));
    QFile vraie(nouveau.dossier() + QStringLiteral("/Appairage.ini"));
    ASSERT_TRUE(vraie.open(QIODevice::ReadOnly) && inventee.open(QIODevice::WriteOnly));
    QByteArray contenu = vraie.readAll();
    contenu.replace(QByteArrayLiteral("Compte=zv_poste_"), QByteArrayLiteral("Compte=zv_poste_x"));
    inventee.write(contenu);
    inventee.close();
    r = autre.executer(Poste::login());
    verifier_refus(r, QStringLiteral("Le poste serveur (%1, port %2) a refusé le compte de ce poste")
                          .arg(Adresse_Serveur)
                          .arg(port));

    // Unpaired from the server till.
    const QString compte = QString::fromUtf8(contenu)
                               .section(QStringLiteral("Compte=zv_poste_x"), 1)
                               .section(QLatin1Char('\n'), 0, 0);
    sql(QStringLiteral("CALL zelvamor_postes.desappairer_poste('zv_poste_%1')").arg(compte));
    r = nouveau.executer(Poste::login());
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.dits.size(), 1) << r.texte();
    // Refused before the encrypted link when it was the last paired till, by its account otherwise.
    EXPECT_TRUE(r.dits[0].contains(QStringLiteral("ce poste a été désappairé"))) << r.dits[0].toStdString();
}

// Another machine answering at the server till's address, with a database server and a
// certificate of its own (the launcher of another installation made them): the paired till sends
// it nothing and says so, whether it turns the till away before the encrypted link (it knows no
// account from there) or lets it on to the link, as one set up to catch the shop's traffic would.
TEST_F(Deux_Postes, AnotherServerAtTheServerTillsAddressIsRefused) {
    ASSERT_NO_FATAL_FAILURE(ouvrir_et_appairer());
    const QString intrus = QStringLiteral("intrus");
    ASSERT_TRUE(machines->ajouter(intrus, Adresse_Serveur)) << machines->erreur().toStdString();
    Poste imposteur(QStringLiteral("127.0.0.1"), port, *machines, intrus);
    imposteur.reglage(QStringLiteral("Partage_Reseau_ZV"), QStringLiteral("1"));
    const Issue_Poste demarre = imposteur.executer(Poste::login());
    ASSERT_EQ(demarre.serveur, QStringLiteral("demarre")) << demarre.texte();
    ASSERT_TRUE(machines->debrancher(Serveur)) << machines->erreur().toStdString();
    machines->oublier_voisins();

    Issue_Poste r = poste->executer(Poste::login());
    verifier_refus(
        r, QStringLiteral("Le poste serveur (%1, port %2) refuse ce poste avant même la liaison chiffrée")
               .arg(Adresse_Serveur)
               .arg(port));

    QString sortie;
    ASSERT_EQ(Serveur_Test::administrer(imposteur.dossier(),
                                        QStringLiteral("CREATE USER 'quiconque'@'%' IDENTIFIED BY 'x';\n"),
                                        &sortie),
              0)
        << sortie.toStdString();
    r = poste->executer(Poste::login());
    verifier_refus(r, QStringLiteral("La machine qui répond à l'adresse %1 (port %2) n'est pas le poste "
                                     "serveur auquel ce poste a été appairé")
                          .arg(Adresse_Serveur)
                          .arg(port));

    Serveur_Test::lancer(imposteur.dossier(), {QStringLiteral("--arreter")});
    ASSERT_TRUE(machines->debrancher(intrus));
    ASSERT_TRUE(machines->rebrancher(Serveur));
    machines->oublier_voisins();
    EXPECT_EQ(poste->executer(Poste::login()).code, 0) << "the real server till again";
}

// What crosses the link between a paired till and the server till is encrypted: a capture on the
// till's card holds the server's greeting (sent before the encryption starts, so the capture saw
// the traffic), and neither the statements nor the names of what was sold.
TEST_F(Deux_Postes, TheLinkCarriesNeitherSqlNorArticleNames) {
    ASSERT_NO_FATAL_FAILURE(ouvrir_et_appairer());
    qint64 id = 0;
    const auto [code, client] = article(QStringLiteral("SAFRAN DE TALIOUINE"), 20, &id);
    Capture_Reseau capture(*machines, Autre, QStringLiteral("tcp port %1").arg(port));
    ASSERT_TRUE(capture.erreur().isEmpty()) << capture.erreur().toStdString();
    const Issue_Poste r = poste->executer(Poste::vente(code, 2, client));
    ASSERT_EQ(r.code, 0) << r.texte();
    const QString vu = capture.arreter();
    EXPECT_EQ(stock(id), QStringLiteral("18"));
    EXPECT_TRUE(vu.contains(QStringLiteral("MariaDB"))) << "the capture saw the link";
    for (const char* en_clair :
         {"SAFRAN", "TALIOUINE", "Vente_Table", "ventearticle_table", "Validation_Vente", "select", "SELECT",
          "UpDate", "INSERT", "Insert", "ADMIN", "password('"})
        EXPECT_FALSE(vu.contains(QLatin1String(en_clair))) << en_clair;
}

// The paired till's account: the rows and procedures of the two shop databases, from the private
// networks over TLS, nothing more. Through it, the record of sensitive actions takes a row and
// nothing else: no trigger dropped, no row changed or deleted, no table emptied, altered or swapped.
TEST_F(Deux_Postes, ThePairedTillsAccountOnlyAddsToTheRecord) {
    ASSERT_NO_FATAL_FAILURE(ouvrir_et_appairer());
    QFile f(poste->dossier() + QStringLiteral("/Appairage.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString contenu = QString::fromUtf8(f.readAll());
    const QString compte = contenu.section(QStringLiteral("Compte="), 1).section(QLatin1Char('\n'), 0, 0);
    ASSERT_TRUE(compte.startsWith(QStringLiteral("zv_poste_"))) << contenu.toStdString();
    const QString qui = QStringLiteral("`%1`@`10.0.0.0/255.0.0.0`").arg(compte);
    QString sortie;
    ASSERT_EQ(Serveur_Test::administrer(
                  serveur->dossier(),
                  QStringLiteral("SHOW GRANTS FOR '%1'@'10.0.0.0/255.0.0.0';\n").arg(compte), &sortie),
              0);
    QStringList droits = sortie.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1);
    droits.sort();
    ASSERT_EQ(droits.size(), 4) << sortie.toStdString();
    EXPECT_EQ(droits[0].toStdString(), ("GRANT SELECT ON `mysql`.`proc` TO " + qui).toStdString());
    EXPECT_EQ(
        droits[1].toStdString(),
        ("GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE ON `zelvamor\\\\_gros`.* TO " + qui).toStdString());
    EXPECT_EQ(droits[2].toStdString(),
              ("GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE ON `zelvamor`.* TO " + qui).toStdString());
    EXPECT_TRUE(droits[3].startsWith(QStringLiteral("GRANT USAGE ON *.* TO ") + qui) &&
                droits[3].endsWith(QStringLiteral(" REQUIRE SSL")))
        << droits[3].toStdString();

    const QString journal = QStringLiteral(
        "SELECT CONCAT_WS(' ', (SELECT COUNT(*) FROM zelvamor.journal_actions_table), (SELECT COUNT(*) FROM "
        "information_schema.TRIGGERS WHERE EVENT_OBJECT_TABLE='journal_actions_table'), (SELECT COUNT(*) "
        "FROM "
        "information_schema.TABLES WHERE TABLE_SCHEMA LIKE 'zelvamor%'))");
    const QString avant = sql(journal);
    poste->lancer({QStringLiteral("sql")});
    QByteArray lignes =
        "INSERT INTO zelvamor.journal_actions_table (Date_Action, Action, Document) VALUES (NOW(), "
        "'Essai', 'ajout seul')\n";
    for (const Attaque_Structure& a : Attaques_Structure)
        lignes += QByteArray(a.sql) + '\n';
    poste->ecrire(lignes);
    poste->fermer_entree();
    const Issue_Poste r = poste->attendre();
    ASSERT_EQ(r.resultats.size(), 1 + qsizetype(std::size(Attaques_Structure))) << r.texte();
    EXPECT_EQ(r.resultats[0], QStringLiteral("ok"));
    for (size_t i = 0; i < std::size(Attaques_Structure); ++i)
        EXPECT_TRUE(r.resultats[qsizetype(i) + 1].startsWith(QStringLiteral("refus=")))
            << Attaques_Structure[i].but << ": " << r.resultats[qsizetype(i) + 1].toStdString();
    const QString apres = sql(journal);
    EXPECT_EQ(apres.section(QLatin1Char(' '), 0, 0).toLongLong(),
              avant.section(QLatin1Char(' '), 0, 0).toLongLong() + 1);
    EXPECT_EQ(apres.section(QLatin1Char(' '), 1), avant.section(QLatin1Char(' '), 1))
        << "the four triggers and every table are still there";
}

namespace {
// A TCP socket of the test, opened inside a machine.
int prise_dans(Machines_Reseau& machines, const QString& machine) {
    int s = -1;
    machines.dans(machine, [&] { s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); });
    return s;
}

sockaddr_in adresse_ip(const QString& adresse, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, adresse.toLatin1().constData(), &a.sin_addr);
    return a;
}

// A machine that answers every connection on a port with its own name, until it goes.
class Repondeur {
public:
    Repondeur(Machines_Reseau& machines, const QString& machine, const QString& adresse, int port)
        : nom_(machine.toUtf8()) {
        ecoute_ = prise_dans(machines, machine);
        const int oui = 1;
        ::setsockopt(ecoute_, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
        const sockaddr_in a = adresse_ip(adresse, port);
        if (::bind(ecoute_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(ecoute_, 8) != 0)
            return;
        fil_ = std::thread([this] {
            for (;;) {
                const int c = ::accept(ecoute_, nullptr, nullptr);
                if (c < 0)
                    return;
                [[maybe_unused]] const auto n = ::write(c, nom_.constData(), size_t(nom_.size()));
                ::close(c);
            }
        });
    }
    ~Repondeur() {
        ::shutdown(ecoute_, SHUT_RDWR);
        if (fil_.joinable())
            fil_.join();
        ::close(ecoute_);
    }

private:
    QByteArray nom_;
    int ecoute_ = -1;
    std::thread fil_;
};

// From machine de, what answers at adresse:port: its name, "silence" when nothing came back
// within two seconds (no error either), else the error met.
std::string joindre(Machines_Reseau& machines, const QString& de, const QString& adresse, int port) {
    const int s = prise_dans(machines, de);
    const timeval delai{2, 0};
    ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
    const sockaddr_in a = adresse_ip(adresse, port);
    std::string r;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        r = errno == EINPROGRESS || errno == EAGAIN ? "silence" : std::strerror(errno);
    } else {
        char tampon[64];
        const ssize_t n = ::read(s, tampon, sizeof tampon);
        r = n > 0 ? std::string(tampon, size_t(n)) : n == 0 ? "closed" : "silence";
    }
    ::close(s);
    return r;
}
} // namespace

// The shop's network as the tests make it: a machine whose frames the switch drops meets
// silence, not an error; a cable pulled and plugged back; a stranger given the server's
// address answers for it once the server's cable is out; a capture reads back what crossed.
TEST(Machines_Reseau, BlockedCutImpostorAndCaptureBehaveAsOnAShopsNetwork) {
    const QString raison = Machines_Reseau::indisponibles();
    if (!raison.isEmpty())
        GTEST_SKIP() << raison.toStdString();
    Machines_Reseau machines;
    ASSERT_TRUE(machines.ajouter(Serveur, Adresse_Serveur) && machines.ajouter(Autre, Adresse_Poste))
        << machines.erreur().toStdString();
    const int port = 4242;
    Repondeur serveur(machines, Serveur, Adresse_Serveur, port);

    Capture_Reseau capture(machines, Autre, QStringLiteral("tcp port 4242"));
    ASSERT_TRUE(capture.erreur().isEmpty()) << capture.erreur().toStdString();
    EXPECT_EQ(joindre(machines, Autre, Adresse_Serveur, port), "serveur");
    const QString vu = capture.arreter();
    EXPECT_TRUE(vu.contains(QStringLiteral("10.77.0.10.4242 > 10.77.0.20"))) << vu.toStdString();
    EXPECT_TRUE(vu.contains(QStringLiteral("serveur"))) << "the payload is read back";

    struct Cas {
        const char* nom;
        bool (Machines_Reseau::*panne)(const QString&);
        bool (Machines_Reseau::*reparation)(const QString&);
    } const cas[] = {{"frames dropped at the switch", &Machines_Reseau::bloquer, &Machines_Reseau::debloquer},
                     {"cable pulled", &Machines_Reseau::debrancher, &Machines_Reseau::rebrancher}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE((machines.*c.panne)(Autre)) << machines.erreur().toStdString();
        EXPECT_EQ(joindre(machines, Autre, Adresse_Serveur, port), "silence");
        EXPECT_EQ(joindre(machines, Serveur, Adresse_Serveur, port), "serveur") << "the server works on";
        ASSERT_TRUE((machines.*c.reparation)(Autre)) << machines.erreur().toStdString();
        EXPECT_EQ(joindre(machines, Autre, Adresse_Serveur, port), "serveur");
    }

    ASSERT_TRUE(machines.ajouter(QStringLiteral("intrus"), Adresse_Serveur))
        << machines.erreur().toStdString();
    Repondeur intrus(machines, QStringLiteral("intrus"), Adresse_Serveur, port);
    ASSERT_TRUE(machines.debrancher(Serveur));
    machines.oublier_voisins();
    EXPECT_EQ(joindre(machines, Autre, Adresse_Serveur, port), "intrus");
    ASSERT_TRUE(machines.rebrancher(Serveur));
}
