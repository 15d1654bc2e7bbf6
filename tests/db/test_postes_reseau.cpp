// Two tills on two machines, made on this one: two network namespaces joined by one veth pair,
// the server till at 10.77.0.10, the other till at 10.77.0.20, no default route. Each till is a
// process of its own with its own installation, started inside its machine; the server till's
// database server is started by the real launcher through the program's own start step, so it
// lives in the server's machine and listens on its addresses only. Nothing here sends traffic
// to any address but the loopback of those machines and the two addresses above. The test
// itself, outside both machines, reaches the server through its Unix socket only.
//
// Making namespaces needs root (as CI runs the suite); otherwise the tests are skipped, and say so.
#include "Fichier_Ini.h"
#include "Serveur_Test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

#ifndef ZV_POSTE_CAISSE
#error "ZV_POSTE_CAISSE must name the till program"
#endif

namespace {
const QString Adresse_Serveur = QStringLiteral("10.77.0.10");
const QString Adresse_Poste = QStringLiteral("10.77.0.20");

int ip(const QStringList& arguments, QString* sortie = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ip"), arguments);
    if (!p.waitForStarted(10000))
        return -1;
    p.waitForFinished(60000);
    if (sortie)
        *sortie = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The two machines and their link, named after this process so that two runs never meet;
// removed when this goes, whatever happened meanwhile.
class Deux_Machines {
public:
    // Why they cannot be made here ("" when they can).
    static QString indisponibles() {
        if (::geteuid() != 0)
            return QStringLiteral("network namespaces need root (CI runs the suite as root)");
        if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty() &&
            !QFileInfo::exists(QStringLiteral("/usr/sbin/ip")) &&
            !QFileInfo::exists(QStringLiteral("/sbin/ip")))
            return QStringLiteral("ip (iproute2) is missing: scripts/installer_paquets.sh installs it");
        return {};
    }

    Deux_Machines() {
        const QString n = QStringLiteral("zvt%1").arg(::getpid());
        serveur_ = n + QLatin1Char('s');
        poste_ = n + QLatin1Char('p');
        lien_serveur_ = n + QStringLiteral("ls");
        lien_poste_ = n + QStringLiteral("lp");
        nettoyer_restes();
        const QList<QStringList> etapes = {
            {QStringLiteral("netns"), QStringLiteral("add"), serveur_},
            {QStringLiteral("netns"), QStringLiteral("add"), poste_},
            {QStringLiteral("link"), QStringLiteral("add"), lien_serveur_, QStringLiteral("netns"), serveur_,
             QStringLiteral("type"), QStringLiteral("veth"), QStringLiteral("peer"), QStringLiteral("name"),
             lien_poste_, QStringLiteral("netns"), poste_},
            {QStringLiteral("-n"), serveur_, QStringLiteral("addr"), QStringLiteral("add"),
             Adresse_Serveur + QStringLiteral("/24"), QStringLiteral("dev"), lien_serveur_},
            {QStringLiteral("-n"), poste_, QStringLiteral("addr"), QStringLiteral("add"),
             Adresse_Poste + QStringLiteral("/24"), QStringLiteral("dev"), lien_poste_},
            {QStringLiteral("-n"), serveur_, QStringLiteral("link"), QStringLiteral("set"),
             QStringLiteral("lo"), QStringLiteral("up")},
            {QStringLiteral("-n"), poste_, QStringLiteral("link"), QStringLiteral("set"),
             QStringLiteral("lo"), QStringLiteral("up")},
            {QStringLiteral("-n"), serveur_, QStringLiteral("link"), QStringLiteral("set"), lien_serveur_,
             QStringLiteral("up")},
            {QStringLiteral("-n"), poste_, QStringLiteral("link"), QStringLiteral("set"), lien_poste_,
             QStringLiteral("up")},
        };
        for (const QStringList& e : etapes) {
            QString sortie;
            if (ip(e, &sortie) != 0) {
                erreur_ = QStringLiteral("ip %1: %2").arg(e.join(QLatin1Char(' ')), sortie);
                return;
            }
        }
    }
    ~Deux_Machines() {
        // Deleting a namespace deletes the veth pair with it.
        ip({QStringLiteral("netns"), QStringLiteral("delete"), serveur_});
        ip({QStringLiteral("netns"), QStringLiteral("delete"), poste_});
    }
    Deux_Machines(const Deux_Machines&) = delete;
    Deux_Machines& operator=(const Deux_Machines&) = delete;

    const QString& erreur() const { return erreur_; }
    // A command run inside the server's or the other till's machine.
    QStringList chez_serveur(const QStringList& commande) const { return dans(serveur_, commande); }
    QStringList chez_poste(const QStringList& commande) const { return dans(poste_, commande); }
    // The other till's cable, pulled out and plugged in again.
    int couper() const {
        return ip({QStringLiteral("-n"), poste_, QStringLiteral("link"), QStringLiteral("set"), lien_poste_,
                   QStringLiteral("down")});
    }
    int retablir() const {
        return ip({QStringLiteral("-n"), poste_, QStringLiteral("link"), QStringLiteral("set"), lien_poste_,
                   QStringLiteral("up")});
    }

private:
    static QStringList dans(const QString& espace, const QStringList& commande) {
        return QStringList{QStringLiteral("ip"), QStringLiteral("netns"), QStringLiteral("exec"), espace} +
               commande;
    }
    // Namespaces of an earlier run of this test that was killed before it could remove them.
    static void nettoyer_restes() {
        QString liste;
        ip({QStringLiteral("netns"), QStringLiteral("list")}, &liste);
        static const QRegularExpression nom(QStringLiteral("^zvt(\\d+)[sp]\\b"));
        for (const QString& ligne : liste.split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = nom.match(ligne);
            if (m.hasMatch() && !QFileInfo::exists(QStringLiteral("/proc/") + m.captured(1)))
                ip({QStringLiteral("netns"), QStringLiteral("delete"),
                    ligne.section(QLatin1Char(' '), 0, 0)});
        }
    }

    QString serveur_, poste_, lien_serveur_, lien_poste_, erreur_;
};

struct Issue_Poste {
    int code = -1;
    QString serveur;
    QStringList dits;
    QString ventes;
    QString issue;
    QString erreurs;
};

// One till: its own installation folder (launcher included, as every till is installed) and
// its settings, run inside its machine.
class Poste {
public:
    Poste(const QString& adresse, int port, std::function<QStringList(const QStringList&)> machine)
        : machine_(std::move(machine)) {
        Preparer_Installation(dossier_.path());
        reglage(QStringLiteral("Server_Adress_ZV"), adresse);
        reglage(QStringLiteral("Port_ZV"), QString::number(port));
    }
    QString dossier() const { return dossier_.path(); }
    void reglage(const QString& cle, const QString& valeur) {
        Definir_Dossier_Programme(dossier());
        Fichier_Ini(QStringLiteral("Parametres.ini")).ecrire_texte(QStringLiteral("Parametres"), cle, valeur);
        Definir_Dossier_Programme(QString());
    }

    void lancer(const QStringList& arguments) {
        processus_ = std::make_unique<QProcess>();
        const QStringList c = machine_(QStringList{QStringLiteral(ZV_POSTE_CAISSE), dossier()} + arguments);
        processus_->start(c[0], c.mid(1));
        processus_->waitForStarted(10000);
    }
    // Waits for the line "<cle>=..." of the running till (false when it ended first).
    bool attendre_ligne(const char* cle) {
        const QByteArray debut = QByteArray(cle) + '=';
        for (;;) {
            while (processus_->canReadLine()) {
                const QByteArray ligne = processus_->readLine();
                lu_ += ligne;
                if (ligne.startsWith(debut))
                    return true;
            }
            if (processus_->state() == QProcess::NotRunning)
                return false;
            processus_->waitForReadyRead(1000);
        }
    }
    void ecrire(const QByteArray& texte) { processus_->write(texte); }
    void tuer() { ::kill(static_cast<pid_t>(processus_->processId()), SIGKILL); }
    Issue_Poste attendre() {
        Issue_Poste r;
        processus_->waitForFinished(300000);
        r.erreurs = QString::fromUtf8(processus_->readAllStandardError());
        for (const QString& ligne :
             QString::fromUtf8(lu_ + processus_->readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QString valeur = ligne.section(QLatin1Char('='), 1);
            if (ligne.startsWith(QLatin1String("dit=")))
                r.dits << QString(valeur).replace(QLatin1String("\\n"), QLatin1String("\n"));
            else if (ligne.startsWith(QLatin1String("ventes=")))
                r.ventes = valeur;
            else if (ligne.startsWith(QLatin1String("serveur=")))
                r.serveur = valeur;
            else if (ligne.startsWith(QLatin1String("issue=")))
                r.issue = valeur;
        }
        lu_.clear();
        r.code = processus_->exitStatus() == QProcess::NormalExit ? processus_->exitCode() : -1;
        return r;
    }
    Issue_Poste executer(const QStringList& arguments) {
        lancer(arguments);
        return attendre();
    }

private:
    QTemporaryDir dossier_{QStringLiteral("/tmp/zvpr-XXXXXX")};
    std::function<QStringList(const QStringList&)> machine_;
    std::unique_ptr<QProcess> processus_;
    QByteArray lu_;
};

std::string texte(const Issue_Poste& r) {
    return (QStringLiteral("code %1, serveur %2\n").arg(r.code).arg(r.serveur) +
            r.dits.join(QLatin1Char('\n')) + QLatin1Char('\n') + r.erreurs)
        .toStdString();
}

QStringList vente(const QString& code, int nombre, qint64 client) {
    return {QStringLiteral("vendre"), QStringLiteral("ADMIN"), QStringLiteral("admin"), code,
            QString::number(nombre),  QString::number(client)};
}
QStringList vente_une_fois(const QString& code, qint64 client, const QString& jeton) {
    return {QStringLiteral("vendre_une_fois"), QStringLiteral("ADMIN"),
            QStringLiteral("admin"),           code,
            QString::number(client),           jeton};
}

// The shop: the server till's installation in its machine, the other till in the other one.
// Made once for the tests of this file, each of them working on rows of its own.
class Deux_Postes : public ::testing::Test {
protected:
    static inline std::unique_ptr<Deux_Machines> machines;
    static inline std::unique_ptr<Poste> serveur;
    static inline std::unique_ptr<Poste> poste;
    static inline int port = 0;

    static void SetUpTestSuite() {
        const QString raison = Deux_Machines::indisponibles();
        if (!raison.isEmpty())
            GTEST_SKIP() << raison.toStdString();
        machines = std::make_unique<Deux_Machines>();
        ASSERT_TRUE(machines->erreur().isEmpty()) << machines->erreur().toStdString();
        port = Serveur_Test::port_libre();
        const auto chez_serveur = [](const QStringList& c) { return machines->chez_serveur(c); };
        const auto chez_poste = [](const QStringList& c) { return machines->chez_poste(c); };
        serveur = std::make_unique<Poste>(QStringLiteral("127.0.0.1"), port, chez_serveur);
        poste = std::make_unique<Poste>(Adresse_Serveur, port, chez_poste);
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
            GTEST_SKIP() << Deux_Machines::indisponibles().toStdString();
    }

    // The server till's program starts (and so its server, with the sharing asked for), logs
    // in and ends, as a cashier opening the shop's day.
    void ouvrir_le_magasin(bool partage) {
        serveur->reglage(QStringLiteral("Partage_Reseau_ZV"),
                         partage ? QStringLiteral("1") : QStringLiteral("0"));
        const Issue_Poste r =
            serveur->executer({QStringLiteral("login"), QStringLiteral("ADMIN"), QStringLiteral("admin")});
        ASSERT_EQ(r.code, 0) << texte(r);
        ASSERT_EQ(r.serveur, QStringLiteral("demarre")) << texte(r);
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
            machines->chez_serveur({QStringLiteral("cat"), QStringLiteral("/proc/net/tcp")});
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

// Sharing on: the other till reaches the server across the link with the program's account,
// starts no server of its own, and both tills selling the same article at once lose nothing.
// The server till's program has ended meanwhile: its server stays for the other till.
TEST_F(Deux_Postes, SharingOnTheOtherTillSellsThroughTheServerTillsServer) {
    ASSERT_NO_FATAL_FAILURE(ouvrir_le_magasin(true));
    EXPECT_TRUE(serveur_en_marche()) << "the server till's program closed, its shared server stays";
    EXPECT_EQ(ecoute(), QStringList{QStringLiteral("00000000")});

    qint64 id = 0;
    const auto [code, client] = article(QStringLiteral("CAFE MOULU"), 200, &id);
    Issue_Poste r = poste->executer(vente(code, 3, client));
    ASSERT_EQ(r.code, 0) << texte(r);
    EXPECT_EQ(r.serveur, QStringLiteral("aucun"));
    EXPECT_FALSE(QFileInfo::exists(poste->dossier() + QStringLiteral("/mysql/data")))
        << "a till pointed at another machine builds no database of its own";
    EXPECT_FALSE(QFileInfo::exists(poste->dossier() + QStringLiteral("/mysql/run")));
    EXPECT_EQ(stock(id), QStringLiteral("197"));
    EXPECT_EQ(ventes_de(client), QStringLiteral("3 3 3"));
    EXPECT_EQ(
        sql(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE User='kadorune'")),
        QStringLiteral("0"))
        << "the other till closed its connections";

    // Both at once, the server till in its machine, the other one across the link.
    const int ventes = 40;
    serveur->lancer(vente(code, ventes, client));
    poste->lancer(vente(code, ventes, client));
    const Issue_Poste a = serveur->attendre();
    const Issue_Poste b = poste->attendre();
    ASSERT_EQ(a.code, 0) << texte(a);
    ASSERT_EQ(b.code, 0) << texte(b);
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
    ASSERT_NO_FATAL_FAILURE(ouvrir_le_magasin(false));
    // Not shared, the server till's program stopped its server at exit.
    EXPECT_FALSE(serveur_en_marche());
    // Started again for the other till to try it.
    QString sortie;
    QProcess p;
    const QStringList c = machines->chez_serveur(
        {serveur->dossier() + QStringLiteral("/mysql/bin/mysqld"), QStringLiteral("--port=%1").arg(port)});
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(c[0], c.mid(1));
    p.waitForFinished(300000);
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    EXPECT_EQ(ecoute(), QStringList{QStringLiteral("0100007F")});

    const Issue_Poste r =
        poste->executer({QStringLiteral("login"), QStringLiteral("ADMIN"), QStringLiteral("admin")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.serveur, QStringLiteral("aucun"));
    ASSERT_EQ(r.dits.size(), 1) << texte(r);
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
    ASSERT_NO_FATAL_FAILURE(ouvrir_le_magasin(true));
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
        poste->lancer(vente_une_fois(code, client, jeton));
        ASSERT_TRUE(poste->attendre_ligne("en_cours")) << texte(poste->attendre());
        ASSERT_EQ(machines->couper(), 0);
        poste->ecrire("\n");
        // The till is sending the rest of its sale into a dead link: nothing of it is visible.
        QThread::msleep(1500);
        EXPECT_EQ(stock(id), QString::number(50 - vendues));
        EXPECT_EQ(ventes_de(client), QStringLiteral("%1 %1 %1").arg(vendues));
        if (c.poste_eteint)
            poste->tuer();
        ASSERT_EQ(machines->retablir(), 0);
        Issue_Poste r = poste->attendre();
        if (c.poste_eteint) {
            EXPECT_NE(r.code, 0);
        } else {
            EXPECT_EQ(r.code, 0) << texte(r);
            EXPECT_EQ(r.issue, QStringLiteral("applique"));
        }
        // Tried again with the same save token, as the counter does with its pending sale.
        poste->lancer(vente_une_fois(code, client, jeton));
        poste->ecrire("\n");
        r = poste->attendre();
        ASSERT_EQ(r.code, 0) << texte(r);
        EXPECT_EQ(r.issue, c.poste_eteint ? QStringLiteral("applique") : QStringLiteral("deja_applique"));
        ++vendues;
        EXPECT_EQ(stock(id), QString::number(50 - vendues));
        EXPECT_EQ(ventes_de(client), QStringLiteral("%1 %1 %1").arg(vendues));
    }
}
