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
#include "Acces_Serveur.h"
#include "Attaques_Journal.h"
#include "Connexion.h"
#include "Emplacements.h"
#include "Machines_Reseau.h"
#include "Mandataire_Coupure.h"
#include "Sauvegarde.h"
#include "Serveur_Test.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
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

// The other till behind a relay in the server's machine (its pairing goes with it, as the
// same till's), to lose or hold what crosses the link, then killed and started again.
struct Derriere_Relais {
    std::unique_ptr<Mandataire_Coupure> relais;
    std::unique_ptr<Poste> poste;
};
const QStringList Comptoir_Admin = {QStringLiteral("comptoir"), QStringLiteral("ADMIN"),
                                    QStringLiteral("admin")};

// The cases of a till killed mid-save: whether the save had reached the server, and what the
// cashier is told at the next start.
struct Arret_En_Doute {
    const char* nom;
    bool abouti;
    const char* dit;
};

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

    Derriere_Relais derriere_un_relais();
    // The till, killed mid-save, started again: its sale is back, shown as stored, or back on
    // screen and then validated; the cashier told so; the article sold once per sale.
    void reprendre(Poste& p, const Arret_En_Doute& c, qint64 article, int& vendus);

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
// The faults of a shop's network, on the other till's side.
struct Panne {
    const char* nom;
    bool (Machines_Reseau::*couper)(const QString&);
    bool (Machines_Reseau::*retablir)(const QString&);
};
const Panne Pannes[] = {
    {"cable pulled", &Machines_Reseau::debrancher, &Machines_Reseau::rebrancher},
    {"frames dropped", &Machines_Reseau::bloquer, &Machines_Reseau::debloquer},
};

// What a till running its counter said about one command, and how long it took.
struct Reponse {
    QStringList lignes;
    double secondes = 0;
    QString valeur(const char* cle) const {
        const QString debut = QLatin1String(cle) + QLatin1Char('=');
        for (const QString& l : lignes)
            if (l.startsWith(debut))
                return l.mid(debut.size()).replace(QLatin1String("\\n"), QLatin1String("\n"));
        return {};
    }
    bool fait() const { return !valeur("fait").isEmpty(); }
    std::string texte() const { return lignes.join(QLatin1Char('\n')).toStdString(); }
};

Reponse commande(Poste& p, const QString& c) {
    QElapsedTimer t;
    t.start();
    Reponse r;
    r.lignes = p.commander(c.toUtf8());
    r.secondes = double(t.elapsed()) / 1000;
    return r;
}

// The message a till shows when its server is gone, whether its connection was open (it stops
// answering) or has to be made again (it cannot be reached).
bool serveur_perdu(const QString& message) {
    return message.startsWith(QStringLiteral("Le serveur ne répond plus (%1, port ").arg(Adresse_Serveur)) ||
           message.startsWith(QStringLiteral("Impossible de joindre le serveur de base de données (%1, port ")
                                  .arg(Adresse_Serveur));
}

// The measured times, for the README's table (never checked against a clock: the tests only
// check that the message comes while the fault lasts).
void mesure(const QString& cas, const Panne& panne, double message, double reprise) {
    std::printf("MESURE\t%s\t%s\t%.1f\t%.1f\n", qPrintable(cas), panne.nom, message, reprise);
    std::fflush(stdout);
}
} // namespace

// The other till's link cut or silenced before a save, during a save, after a save and during
// a read: each time the cashier is told within seconds, while the fault lasts, that the server
// no longer answers; the sale stays on screen; once the link is back the next try goes
// through, and every sale is stored once, whole.
TEST_F(Deux_Postes, ALinkCutOrSilencedIsReportedInSecondsAndNothingIsLostOrDoubled) {
    ASSERT_NO_FATAL_FAILURE(ouvrir_et_appairer());
    qint64 id = 0;
    const auto [code, client] = article(QStringLiteral("RIZ 5KG"), 100, &id);
    const QString scan = QStringLiteral("scan ") + code;
    int vendus = 0;
    const auto verifier = [&] {
        EXPECT_EQ(stock(id), QString::number(100 - vendus));
        EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM ventearticle_table WHERE Article_ID=%1").arg(id)),
                  QString::number(vendus));
    };
    for (const Panne& panne : Pannes) {
        SCOPED_TRACE(panne.nom);
        const auto couper = [&] {
            ASSERT_TRUE((machines.get()->*panne.couper)(Autre)) << machines->erreur().toStdString();
        };
        const auto retablir = [&] {
            ASSERT_TRUE((machines.get()->*panne.retablir)(Autre)) << machines->erreur().toStdString();
        };
        poste->lancer({QStringLiteral("comptoir"), QStringLiteral("ADMIN"), QStringLiteral("admin")});
        ASSERT_TRUE(poste->attendre_ligne("pret", 120000)) << poste->attendre().texte();

        // Before a save: the sale on screen, the link gone, then "Valider".
        ASSERT_TRUE(commande(*poste, scan).fait());
        couper();
        Reponse r = commande(*poste, QStringLiteral("valider"));
        EXPECT_TRUE(serveur_perdu(r.valeur("erreur"))) << r.texte();
        EXPECT_EQ(commande(*poste, QStringLiteral("etat")).valeur("etat"), QStringLiteral("1 100.00 0 0"))
            << "the sale stays on screen";
        retablir();
        Reponse reprise = commande(*poste, QStringLiteral("valider"));
        EXPECT_TRUE(reprise.fait()) << reprise.texte();
        ++vendus;
        verifier();
        mesure(QStringLiteral("before a save"), panne, r.secondes, reprise.secondes);

        // During a read.
        couper();
        r = commande(*poste, QStringLiteral("lire"));
        EXPECT_TRUE(serveur_perdu(r.valeur("erreur"))) << r.texte();
        retablir();
        reprise = commande(*poste, QStringLiteral("lire"));
        EXPECT_TRUE(reprise.fait()) << reprise.texte();
        mesure(QStringLiteral("during a read"), panne, r.secondes, reprise.secondes);

        // After a save: stored, then the link gone at the next sale's first scan.
        ASSERT_TRUE(commande(*poste, scan).fait());
        ASSERT_TRUE(commande(*poste, QStringLiteral("valider")).fait());
        ++vendus;
        couper();
        r = commande(*poste, scan);
        EXPECT_TRUE(serveur_perdu(r.valeur("erreur"))) << r.texte();
        retablir();
        reprise = commande(*poste, scan);
        EXPECT_TRUE(reprise.fait()) << reprise.texte();
        EXPECT_TRUE(commande(*poste, QStringLiteral("valider")).fait());
        ++vendus;
        verifier();
        mesure(QStringLiteral("after a save"), panne, r.secondes, reprise.secondes);
        poste->ecrire("quitter\n");
        EXPECT_EQ(poste->attendre().code, 0);

        // During a save, its rows locked, the link gone just before its commit.
        const QString jeton = QStringLiteral("pendant-%1-%2").arg(::getpid()).arg(QLatin1String(panne.nom));
        poste->lancer(Poste::vente_une_fois(code, client, jeton) << QStringLiteral("fin"));
        ASSERT_TRUE(poste->attendre_ligne("en_cours")) << poste->attendre().texte();
        couper();
        QElapsedTimer t;
        t.start();
        poste->ecrire("\n");
        Issue_Poste fin = poste->attendre();
        const double message = double(t.elapsed()) / 1000;
        EXPECT_NE(fin.code, 0);
        EXPECT_TRUE(serveur_perdu(fin.erreurs)) << fin.texte();
        retablir();
        t.restart();
        poste->lancer(Poste::vente_une_fois(code, client, jeton));
        poste->ecrire("\n");
        fin = poste->attendre();
        EXPECT_EQ(fin.code, 0) << fin.texte();
        ++vendus;
        verifier();
        mesure(QStringLiteral("during a save"), panne, message, double(t.elapsed()) / 1000);
    }
}

// A restore on the server till while the other till sells: the other till, named among the
// sessions ended, is refused and told while it runs; afterwards the sale it still had on
// screen belongs to the data replaced and is refused too, said as such; started again, it sells.
TEST_F(Deux_Postes, DuringARestoreNoTillWritesAndAfterItNothingOfBeforeIsWritten) {
    ASSERT_NO_FATAL_FAILURE(ouvrir_et_appairer());
    qint64 id = 0;
    const auto [code, client] = article(QStringLiteral("HUILE 1L"), 50, &id);
    const QString scan = QStringLiteral("scan ") + code;
    const auto lignes = [&, id = id] {
        return sql(QStringLiteral("SELECT COUNT(*) FROM ventearticle_table WHERE Article_ID=%1").arg(id));
    };
    poste->lancer({QStringLiteral("comptoir"), QStringLiteral("ADMIN"), QStringLiteral("admin")});
    ASSERT_TRUE(poste->attendre_ligne("pret", 120000)) << poste->attendre().texte();
    ASSERT_TRUE(commande(*poste, scan).fait());
    ASSERT_TRUE(commande(*poste, QStringLiteral("valider")).fait());

    // The server till's maintenance account, as its program takes it; backup and restore run in
    // its machine.
    Sauvegardes::Acces acces;
    acces.port = port;
    QFile ini(serveur->dossier() + QStringLiteral("/mysql/partage/entretien.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    acces.utilisateur = QStringLiteral("zv_entretien");
    acces.mot_de_passe =
        QString::fromUtf8(ini.readAll()).section(QStringLiteral("Mot_De_Passe="), 1).trimmed();
    QTemporaryDir dossier;
    QString fichier, echec;
    ASSERT_TRUE(machines->dans(Serveur, [&] {
        try {
            fichier = Sauvegardes::Sauvegarder(dossier.path(), {QStringLiteral("Zelvamor")}, acces);
        } catch (const Erreur_Sauvegarde& e) {
            echec = e.texte();
        }
    }));
    ASSERT_TRUE(echec.isEmpty()) << echec.toStdString();
    // Sold after the backup: the restore takes it back.
    ASSERT_TRUE(commande(*poste, scan).fait());
    ASSERT_TRUE(commande(*poste, QStringLiteral("valider")).fait());
    EXPECT_EQ(stock(id), QStringLiteral("48"));

    ASSERT_TRUE(commande(*poste, scan).fait());
    Reponse pendant;
    Sauvegardes::Restauration r;
    ASSERT_TRUE(machines->dans(Serveur, [&] {
        try {
            r = Sauvegardes::Restaurer(fichier, acces, dossier.path(), [&](Sauvegardes::Etape e) {
                if (e == Sauvegardes::Etape::Chargement)
                    pendant = commande(*poste, QStringLiteral("valider"));
            });
        } catch (const Erreur_Sauvegarde& e) {
            echec = e.texte();
        }
    }));
    ASSERT_TRUE(echec.isEmpty()) << echec.toStdString();
    // Named as the owner paired it, at its address.
    const QString fermes = r.postes_fermes.join(QLatin1Char('|'));
    EXPECT_TRUE(fermes.contains(QStringLiteral("poste « ")) &&
                fermes.contains(QStringLiteral("(%1, zelvamor)").arg(Adresse_Poste)))
        << fermes.toStdString();
    EXPECT_TRUE(pendant.valeur("erreur").startsWith(
        QStringLiteral("Une sauvegarde est en cours de restauration sur le poste serveur")))
        << pendant.texte();
    EXPECT_EQ(stock(id), QStringLiteral("49"));
    EXPECT_EQ(lignes(), QStringLiteral("1"));

    const Reponse apres = commande(*poste, QStringLiteral("valider"));
    EXPECT_TRUE(apres.valeur("erreur").startsWith(
        QStringLiteral("Une sauvegarde a été restaurée sur le poste serveur")))
        << apres.texte();
    EXPECT_EQ(stock(id), QStringLiteral("49"));
    EXPECT_EQ(lignes(), QStringLiteral("1"));
    commande(*poste, QStringLiteral("quitter"));
    poste->attendre();

    const Issue_Poste v = poste->executer(Poste::vente(code, 1, client));
    ASSERT_EQ(v.code, 0) << v.texte();
    EXPECT_EQ(stock(id), QStringLiteral("48"));
}

// A till in the middle of a save, its rows locked, whose link dies or which hangs: the other
// till selling the same article waits for those rows only until the server has ended the dead
// till's transaction, and its sale goes through; the dead till's sale, tried again once it is
// back, is stored once.
TEST_F(Deux_Postes, ATillHoldingRowsThatDiesOrHangsDoesNotStopTheOtherTill) {
    ASSERT_NO_FATAL_FAILURE(ouvrir_et_appairer());
    qint64 id = 0;
    const auto [code, client] = article(QStringLiteral("SEMOULE"), 100, &id);
    qint64 autre_article = 0;
    const qint64 client_serveur = article(QStringLiteral("SEMOULE CLIENT"), 1, &autre_article).second;
    const struct {
        const char* nom;
        std::function<void(bool)> panne;
    } cas[] = {
        {"cable pulled", [&](bool p) { p ? machines->debrancher(Autre) : machines->rebrancher(Autre); }},
        {"frames dropped", [&](bool p) { p ? machines->bloquer(Autre) : machines->debloquer(Autre); }},
        {"till frozen", [&](bool p) { poste->geler(p); }},
    };
    int vendus = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString jeton = QStringLiteral("verrous-%1-%2").arg(::getpid()).arg(QLatin1String(c.nom));
        poste->lancer(Poste::vente_une_fois(code, client, jeton) << QStringLiteral("fin"));
        ASSERT_TRUE(poste->attendre_ligne("en_cours")) << poste->attendre().texte();
        c.panne(true);
        QElapsedTimer t;
        t.start();
        const Issue_Poste a = serveur->executer(Poste::vente(code, 1, client_serveur));
        const double attente = double(t.elapsed()) / 1000;
        EXPECT_EQ(a.code, 0) << a.texte();
        ++vendus;
        EXPECT_EQ(stock(id), QString::number(100 - vendus))
            << "the dead till's sale went with its transaction";
        c.panne(false);
        poste->ecrire("\n");
        Issue_Poste b = poste->attendre();
        EXPECT_NE(b.code, 0) << "its transaction was ended by the server";
        t.restart();
        poste->lancer(Poste::vente_une_fois(code, client, jeton));
        poste->ecrire("\n");
        b = poste->attendre();
        ASSERT_EQ(b.code, 0) << b.texte();
        EXPECT_EQ(b.issue, QStringLiteral("applique"));
        ++vendus;
        EXPECT_EQ(stock(id), QString::number(100 - vendus));
        std::printf("MESURE\tthe other till's save while this one holds its rows\t%s\t%.1f\t%.1f\n", c.nom,
                    attente, double(t.elapsed()) / 1000);
        std::fflush(stdout);
    }
}

// Rows held by a till that is alive and busy past the other till's wait (a long save): the
// other till is told which till holds them, by its address, in French, with nothing stored.
TEST_F(Deux_Postes, RowsHeldPastTheWaitByABusyTillNameThatTill) {
    ASSERT_NO_FATAL_FAILURE(ouvrir_et_appairer());
    qint64 id = 0;
    const auto [code, client] = article(QStringLiteral("LENTILLES"), 100, &id);
    // The other till's connection, made inside its machine.
    Connexion autre;
    Connexion::Parametres p;
    p.hote = Adresse_Serveur;
    p.port = port;
    p.base = QStringLiteral("Zelvamor");
    // With the account and the server's fingerprint that pairing gave that till.
    Definir_Dossier_Programme(poste->dossier());
    const std::optional<Appairage> a = Lire_Appairage();
    Definir_Dossier_Programme(QString());
    ASSERT_TRUE(a);
    p.utilisateur = a->compte;
    p.mot_de_passe = a->mot_de_passe;
    p.empreinte = a->empreinte;
    autre.definir_parametres(p);
    ASSERT_TRUE(machines->dans(Autre, [&] { autre.connecter(); }));
    autre.executer(QStringLiteral("START TRANSACTION"));
    autre.executer(
        QStringLiteral("UPDATE Article_Table SET Quantite = Quantite - 1 WHERE Article_ID=%1").arg(id));
    std::thread occupe(
        [&] { autre.executer(QStringLiteral("DO SLEEP(%1)").arg(Delais_Connexion::Attente_Verrou_s + 4)); });

    const Issue_Poste r = serveur->executer(Poste::vente(code, 1, client));
    occupe.join();
    autre.executer(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(r.code, 1) << r.texte();
    EXPECT_TRUE(r.erreurs.startsWith(
        QStringLiteral("Les mêmes articles sont en cours d'enregistrement sur le poste %1 ")
            .arg(Adresse_Poste)))
        << r.texte();
    EXPECT_FALSE(r.erreurs.contains(QStringLiteral("Lock wait"))) << r.texte();
    EXPECT_EQ(stock(id), QStringLiteral("100"));
    EXPECT_EQ(ventes_de(client), QStringLiteral("0 0 0"));
}

namespace {
Derriere_Relais Deux_Postes::derriere_un_relais() {
    Derriere_Relais r;
    EXPECT_TRUE(machines->dans(Serveur, [&] {
        r.relais = std::make_unique<Mandataire_Coupure>(port, Adresse_Serveur.toLatin1().constData());
    }));
    if (!r.relais)
        return r;
    r.poste = std::make_unique<Poste>(Adresse_Serveur, r.relais->port(), *machines, Autre);
    EXPECT_TRUE(QFile::copy(poste->dossier() + QStringLiteral("/Appairage.ini"),
                            r.poste->dossier() + QStringLiteral("/Appairage.ini")));
    return r;
}

void Deux_Postes::reprendre(Poste& p, const Arret_En_Doute& c, qint64 article, int& vendus) {
    if (c.abouti)
        ++vendus;
    p.lancer(Comptoir_Admin);
    ASSERT_TRUE(p.attendre_ligne("pret", 120000)) << p.attendre().texte();
    EXPECT_EQ(commande(p, QStringLiteral("etat")).valeur("etat"),
              QStringLiteral("1 100.00 %1 %2").arg(int(c.abouti)).arg(int(!c.abouti)));
    if (!c.abouti) {
        EXPECT_TRUE(commande(p, QStringLiteral("valider")).fait());
        ++vendus;
    }
    p.ecrire("quitter\n");
    const Issue_Poste fin = p.attendre();
    ASSERT_EQ(fin.code, 0) << fin.texte();
    ASSERT_FALSE(fin.dits.isEmpty()) << fin.texte();
    EXPECT_TRUE(fin.dits[0].contains(QString::fromUtf8(c.dit))) << fin.texte();
    EXPECT_EQ(stock(article), QString::number(100 - vendus));
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM ventearticle_table WHERE Article_ID=%1").arg(article)),
              QString::number(vendus));
}
} // namespace

// A till killed while its save is in doubt (the answer to its commit lost on the way back, or
// the link gone just before the commit), started again: the sale comes back on its counter,
// settled with the server, and the cashier is told; it is stored once.
TEST_F(Deux_Postes, ATillKilledWhileItsSaveIsInDoubtSettlesItWhenStartedAgain) {
    ASSERT_NO_FATAL_FAILURE(ouvrir_et_appairer());
    qint64 id = 0;
    const auto [code, client] = article(QStringLiteral("THE VERT"), 100, &id);
    Derriere_Relais d = derriere_un_relais();
    ASSERT_TRUE(d.poste);
    const Arret_En_Doute cas[] = {{"the answer lost", true, "avait bien été enregistrée"},
                                  {"the commit lost", false, "n'avait pas été enregistrée"}};
    int vendus = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        d.poste->lancer(Comptoir_Admin);
        ASSERT_TRUE(d.poste->attendre_ligne("pret", 120000)) << d.poste->attendre().texte();
        ASSERT_TRUE(commande(*d.poste, QStringLiteral("scan ") + code).fait());
        if (c.abouti)
            d.relais->perdre_reponse_au_prochain_commit();
        else
            d.relais->couper_avant_le_prochain_commit();
        const Reponse r = commande(*d.poste, QStringLiteral("valider"));
        EXPECT_TRUE(serveur_perdu(r.valeur("erreur"))) << r.texte();
        EXPECT_EQ(commande(*d.poste, QStringLiteral("etat")).valeur("etat"), QStringLiteral("1 100.00 0 1"));
        d.poste->tuer();
        d.poste->attendre();
        ASSERT_NO_FATAL_FAILURE(reprendre(*d.poste, c, id, vendus));
    }
}

// A till killed during its COMMIT, before it could know the outcome (the relay holds the COMMIT,
// or the server's answer to it): only what the till wrote before sending it tells the next start
// about the save. Started again, the till brings the sale back settled, and a run after that
// finds nothing left to settle.
TEST_F(Deux_Postes, ATillKilledDuringItsCommitSettlesTheSaleWhenStartedAgain) {
    ASSERT_NO_FATAL_FAILURE(ouvrir_et_appairer());
    qint64 id = 0;
    const auto [code, client] = article(QStringLiteral("SUCRE ROUX"), 100, &id);
    Derriere_Relais d = derriere_un_relais();
    ASSERT_TRUE(d.poste);
    const Arret_En_Doute cas[] = {{"the answer held", true, "avait bien été enregistrée"},
                                  {"the commit held", false, "n'avait pas été enregistrée"},
                                  {"the answer held again", true, "avait bien été enregistrée"}};
    int vendus = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        d.poste->lancer(Comptoir_Admin);
        ASSERT_TRUE(d.poste->attendre_ligne("pret", 120000)) << d.poste->attendre().texte();
        ASSERT_TRUE(commande(*d.poste, QStringLiteral("scan ") + code).fait());
        if (c.abouti)
            d.relais->retenir_reponse_au_prochain_commit();
        else
            d.relais->retenir_prochain_commit();
        d.poste->ecrire("valider\n");
        QElapsedTimer attente;
        attente.start();
        while (!d.relais->commit_retenu() && attente.elapsed() < 60000)
            QThread::msleep(10);
        ASSERT_TRUE(d.relais->commit_retenu());
        d.poste->tuer();
        d.poste->attendre();
        ASSERT_NO_FATAL_FAILURE(reprendre(*d.poste, c, id, vendus));
    }
    d.poste->lancer(Comptoir_Admin);
    ASSERT_TRUE(d.poste->attendre_ligne("pret", 120000)) << d.poste->attendre().texte();
    d.poste->ecrire("quitter\n");
    const Issue_Poste fin = d.poste->attendre();
    EXPECT_EQ(fin.code, 0) << fin.texte();
    EXPECT_TRUE(fin.dits.isEmpty()) << fin.texte();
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
