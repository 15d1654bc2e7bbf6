// Pairing a till with the server till, on this machine's loopback: the server till's listener
// and a till in a thread of its own, over real TLS, with the shop's server started by its
// launcher (sharing on, so that it has made its certificate and the procedures that make the
// tills' accounts). The tills then using their account from the network is tested between
// network namespaces (test_postes_reseau.cpp).
#include "Appairage.h"
#include "Fichier_Ini.h"
#include "Postes_Appaires.h"
#include "Serveur_Test.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>

inline void PrintTo(const QString& t, std::ostream* os) {
    *os << '"' << t.toStdString() << '"';
}

namespace {
// A machine in the middle: it shows the till a certificate of its own and passes every byte on
// to the real server till, both ways, reading nothing it could not read anyway.
class Relais : public QTcpServer {
public:
    Relais(const QSslCertificate& certificat, const QSslKey& cle, quint16 cible)
        : certificat_(certificat), cle_(cle), cible_(cible) {}

protected:
    void incomingConnection(qintptr descripteur) override {
        auto* entree = new QSslSocket(this);
        entree->setSocketDescriptor(descripteur);
        entree->setLocalCertificate(certificat_);
        entree->setPrivateKey(cle_);
        auto* sortie = new QSslSocket(this);
        sortie->setPeerVerifyMode(QSslSocket::VerifyNone);
        connect(entree, &QSslSocket::readyRead, sortie, [=] { sortie->write(entree->readAll()); });
        connect(sortie, &QSslSocket::readyRead, entree, [=] { entree->write(sortie->readAll()); });
        connect(sortie, &QSslSocket::disconnected, entree, &QSslSocket::disconnectFromHost);
        connect(entree, &QSslSocket::disconnected, sortie, &QSslSocket::disconnectFromHost);
        entree->startServerEncryption();
        sortie->connectToHostEncrypted(QStringLiteral("127.0.0.1"), cible_);
    }

private:
    QSslCertificate certificat_;
    QSslKey cle_;
    quint16 cible_;
};

class Appairage_Test : public ::testing::Test {
protected:
    static inline std::unique_ptr<QTemporaryDir> installation;
    static inline int port = 0;

    static void SetUpTestSuite() {
        installation = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/zvap-XXXXXX"));
        Preparer_Installation(installation->path());
        port = Serveur_Test::port_libre();
        QString sortie;
        ASSERT_EQ(Serveur_Test::demarrer_installation(installation->path(), port, true, &sortie), 0)
            << sortie.toStdString();
    }
    static void TearDownTestSuite() {
        Serveur_Test::lancer(installation->path(), {QStringLiteral("--arreter")});
        installation.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(installation);
        Definir_Dossier_Programme(installation->path());
    }
    void TearDown() override { Definir_Dossier_Programme(QString()); }

    // The server till's listener, making real accounts through the maintenance account.
    std::unique_ptr<Serveur_Appairage> serveur() {
        return std::make_unique<Serveur_Appairage>([](const QString& nom, const QString& adresse) {
            Connexion c;
            c.definir_parametres(Parametres_Entretien(port));
            return Creer_Compte_Poste(c, nom, adresse);
        });
    }
    // A port for the pairing; the till is told the database port before it.
    static quint16 port_appairage() { return quint16(Serveur_Test::port_libre()); }

    // The till, blocking in its thread while this one serves the listener.
    static Issue_Appairage appairer(quint16 port_ecoute, const QString& code) {
        auto f = std::async(std::launch::async, [=] {
            return Appairer_Ce_Poste(QStringLiteral("127.0.0.1"), port_ecoute - 1, code,
                                     QStringLiteral("CAISSE 2"));
        });
        while (f.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return f.get();
    }

    QStringList administrer(const QString& sql) {
        QString sortie;
        EXPECT_EQ(Serveur_Test::administrer(installation->path(), sql, &sortie), 0) << sortie.toStdString();
        return sortie.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1);
    }
    QString empreinte_du_certificat() {
        QFile f(installation->filePath(QStringLiteral("mysql/partage/serveur.crt")));
        f.open(QIODevice::ReadOnly);
        return QString::fromLatin1(QSslCertificate(f.readAll()).digest(QCryptographicHash::Sha1).toHex())
            .toUpper();
    }
};
} // namespace

TEST(Code_Appairage, IsTypedInAnyCaseWithOrWithoutSeparatorsAndNothingElse) {
    const struct {
        const char* saisi;
        const char* normalise;
    } cas[] = {
        {"K7QM-3TXA", "K7QM3TXA"}, {"k7qm3txa", "K7QM3TXA"}, {" K7QM 3TXA ", "K7QM3TXA"},
        {"K7QM-3TX", ""},          {"K7QM-3TXAB", ""},       {"K7QM-3TX0", ""}, // 0 is never drawn
        {"K7QM-3TXI", ""},         {"K7QM-3TXÉ", ""},        {"", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Normaliser_Code_Appairage(QString::fromUtf8(c.saisi)), QString::fromUtf8(c.normalise))
            << c.saisi;
    for (int i = 0; i < 50; ++i) {
        const QString code = Nouveau_Code_Appairage();
        EXPECT_EQ(Normaliser_Code_Appairage(code).size(), 8) << code.toStdString();
    }
}

// The code shown gets one till its own account, allowed from the private networks only and over
// TLS only, with rows and procedures; and the fingerprint of the very certificate the server's
// database uses. Then the code is spent.
TEST_F(Appairage_Test, TheCodeGivesOneTillItsOwnAccountAndTheServersFingerprintOnce) {
    auto s = serveur();
    QSignalSpy appaires(s.get(), &Serveur_Appairage::Poste_Appaire);
    const quint16 p = port_appairage();
    QString erreur;
    ASSERT_TRUE(s->Demarrer(p, &erreur)) << erreur.toStdString();
    const QString code = s->Code();

    const Issue_Appairage r = appairer(p, code.toLower());
    ASSERT_TRUE(r.reussi) << r.message.toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^zv_poste_[0-9a-f]{8}$")).match(r.appairage.compte).hasMatch())
        << r.appairage.compte.toStdString();
    EXPECT_EQ(r.appairage.mot_de_passe.size(), 48);
    EXPECT_EQ(r.appairage.empreinte, empreinte_du_certificat());
    ASSERT_EQ(appaires.size(), 1);
    EXPECT_EQ(appaires[0][0].toString(), QStringLiteral("CAISSE 2"));
    EXPECT_EQ(appaires[0][1].toString(), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(s->En_Attente()) << "one till per code";

    for (const char* reseau : {"10.0.0.0/255.0.0.0", "172.16.0.0/255.240.0.0", "192.168.0.0/255.255.0.0"}) {
        SCOPED_TRACE(reseau);
        const QString qui = QStringLiteral("`%1`@`%2`").arg(r.appairage.compte, QLatin1String(reseau));
        QStringList droits = administrer(
            QStringLiteral("SHOW GRANTS FOR '%1'@'%2';").arg(r.appairage.compte, QLatin1String(reseau)));
        droits.sort();
        // The batch output doubles the backslash of the grant's "\_".
        QStringList attendus = {
            QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE ON `zelvamor\\\\_gros`.* TO ") +
                qui,
            QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE ON `zelvamor`.* TO ") + qui,
            QStringLiteral("GRANT SELECT ON `mysql`.`proc` TO ") + qui,
            QStringLiteral("GRANT USAGE ON *.* TO %1 IDENTIFIED BY PASSWORD '%2' REQUIRE SSL")
                .arg(qui, Empreinte_Mot_De_Passe(r.appairage.mot_de_passe))};
        attendus.sort();
        EXPECT_EQ(droits, attendus);
    }
    Connexion entretien;
    entretien.definir_parametres(Parametres_Entretien(port));
    const QList<Poste_Appaire> postes = Lister_Postes_Appaires(entretien);
    ASSERT_FALSE(postes.isEmpty());
    EXPECT_EQ(postes.last().compte, r.appairage.compte);
    EXPECT_EQ(postes.last().nom, QStringLiteral("CAISSE 2"));

    // Seen over a shoulder afterwards, the code opens nothing.
    const Issue_Appairage encore = appairer(p, code);
    EXPECT_FALSE(encore.reussi);
    EXPECT_TRUE(
        encore.message.startsWith(QStringLiteral("Le poste serveur (127.0.0.1) n'attend pas d'appairage")))
        << encore.message.toStdString();

    // Unpaired from the server till, its accounts are gone.
    Desappairer_Poste(entretien, r.appairage.compte);
    EXPECT_EQ(administrer(
                  QStringLiteral("SELECT COUNT(*) FROM mysql.user WHERE User='%1';").arg(r.appairage.compte)),
              QStringList{QStringLiteral("0")});
}

// A wrong code spends the code shown: the right one, typed after it, is refused too. A code that
// has run out is refused. A machine in the middle, with a certificate of its own, relaying to the
// real server till with the right code, gets nothing: the proofs are bound to the certificate.
TEST_F(Appairage_Test, AWrongExpiredOrRelayedCodeGivesNothing) {
    const QString refus = QStringLiteral("Le code d'appairage est faux, expiré ou déjà utilisé.");
    const QString comptes =
        QStringLiteral("SELECT COUNT(DISTINCT User) FROM mysql.user WHERE User LIKE 'zv\\\\_poste\\\\_%';");
    const QStringList avant = administrer(comptes);

    auto s = serveur();
    QSignalSpy perdus(s.get(), &Serveur_Appairage::Code_Perdu);
    const quint16 p = port_appairage();
    QString erreur;
    ASSERT_TRUE(s->Demarrer(p, &erreur)) << erreur.toStdString();
    const QString code = s->Code();
    const QString faux = Normaliser_Code_Appairage(code) == QStringLiteral("ABCDEFGH")
                             ? QStringLiteral("HGFE-DCBA")
                             : QStringLiteral("ABCD-EFGH");
    Issue_Appairage r = appairer(p, faux);
    EXPECT_FALSE(r.reussi);
    EXPECT_TRUE(r.message.startsWith(refus)) << r.message.toStdString();
    EXPECT_EQ(perdus.size(), 1);
    r = appairer(p, code);
    EXPECT_FALSE(r.reussi) << "the code was spent by the wrong one";

    // Its time run out.
    QSignalSpy expires(s.get(), &Serveur_Appairage::Expire);
    ASSERT_TRUE(s->Demarrer(p, &erreur, 1)) << erreur.toStdString();
    const QString court = s->Code();
    ASSERT_TRUE(expires.wait(5000));
    r = appairer(p, court);
    EXPECT_FALSE(r.reussi);

    // In the middle: another certificate, the right code relayed to the real listener.
    QTemporaryDir autre;
    QProcess openssl;
    openssl.start(
        QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
         QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=Intrus"),
         QStringLiteral("-keyout"), autre.filePath(QStringLiteral("k.pem")), QStringLiteral("-out"),
         autre.filePath(QStringLiteral("c.pem"))});
    ASSERT_TRUE(openssl.waitForFinished(60000) && openssl.exitCode() == 0)
        << openssl.readAllStandardError().toStdString();
    QFile c(autre.filePath(QStringLiteral("c.pem"))), k(autre.filePath(QStringLiteral("k.pem")));
    ASSERT_TRUE(c.open(QIODevice::ReadOnly) && k.open(QIODevice::ReadOnly));
    ASSERT_TRUE(s->Demarrer(p, &erreur)) << erreur.toStdString();
    Relais relais(QSslCertificate(c.readAll()), QSslKey(k.readAll(), QSsl::Ec), p);
    const quint16 p_relais = port_appairage();
    ASSERT_TRUE(relais.listen(QHostAddress::LocalHost, p_relais));
    r = appairer(p_relais, s->Code());
    EXPECT_FALSE(r.reussi);
    EXPECT_TRUE(r.message.startsWith(refus)) << r.message.toStdString();
    EXPECT_FALSE(s->En_Attente()) << "the relayed proof spent the code";

    EXPECT_EQ(administrer(comptes), avant) << "no account was made";
}
