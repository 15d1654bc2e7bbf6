// Two tills on one database: the shop's server started through its launcher with sharing on or
// off, and tills that are processes of their own, each with its settings folder. The second
// till reaches the server through 127.0.0.2: a server shared on the network listens there, a
// loopback-only one does not. Nothing here talks to any address outside 127.0.0.0/8.
#include "Connexion.h"
#include "Fichier_Ini.h"
#include "Serveur_Test.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#ifndef ZV_POSTE_CAISSE
#error "ZV_POSTE_CAISSE must name the till program"
#endif

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
struct Issue_Poste {
    int code = -1;
    QStringList dits;
    QString ventes;
    QString erreurs;
};

class Poste {
public:
    Poste(const QString& adresse, int port) {
        QFile f(dossier_.filePath(QStringLiteral("Parametres.ini")));
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("[Parametres]\r\nServer_Adress_ZV=%1\r\nPort_ZV=%2\r\n")
                    .arg(adresse)
                    .arg(port)
                    .toUtf8());
    }
    QString dossier() const { return dossier_.path(); }
    QString fichier(const char* nom) const {
        QFile f(dossier_.filePath(QLatin1String(nom)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString structure(const char* section, const char* cle) const {
        Definir_Dossier_Programme(dossier());
        const QString v = Fichier_Ini(QStringLiteral("Structure.ini"))
                              .lire_texte(QLatin1String(section), QLatin1String(cle));
        Definir_Dossier_Programme(QString());
        return v;
    }

    void lancer(const QStringList& arguments) {
        processus_ = std::make_unique<QProcess>();
        processus_->start(QStringLiteral(ZV_POSTE_CAISSE), QStringList{dossier()} + arguments);
    }
    Issue_Poste attendre() {
        Issue_Poste r;
        if (!processus_->waitForStarted(10000))
            return r;
        processus_->waitForFinished(300000);
        r.erreurs = QString::fromUtf8(processus_->readAllStandardError());
        for (const QString& ligne :
             QString::fromUtf8(processus_->readAllStandardOutput()).split(QLatin1Char('\n'))) {
            if (ligne.startsWith(QLatin1String("dit=")))
                r.dits << ligne.mid(4).replace(QLatin1String("\\n"), QLatin1String("\n"));
            else if (ligne.startsWith(QLatin1String("ventes=")))
                r.ventes = ligne.mid(7);
        }
        r.code = processus_->exitStatus() == QProcess::NormalExit ? processus_->exitCode() : -1;
        return r;
    }
    Issue_Poste executer(const QStringList& arguments) {
        lancer(arguments);
        return attendre();
    }
    Issue_Poste login() {
        return executer({QStringLiteral("login"), QStringLiteral("ADMIN"), QStringLiteral("admin")});
    }

private:
    QTemporaryDir dossier_;
    std::unique_ptr<QProcess> processus_;
};

// The shop's installation, its server started by its own launcher; shared by the tests of
// this file, each of them setting the sharing it needs and working on rows of its own.
class Reseau : public ::testing::Test {
protected:
    static inline std::unique_ptr<QTemporaryDir> installation;
    static inline int port = 0;

    static void SetUpTestSuite() {
        installation = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/zvrs-XXXXXX"));
        Preparer_Installation(installation->path());
        port = Serveur_Test::port_libre();
    }
    static void TearDownTestSuite() {
        Serveur_Test::lancer(installation->path(), {QStringLiteral("--arreter")});
        installation.reset();
    }

    // Sets the sharing as the settings dialog does, then runs the launcher as the program's
    // start does.
    void demarrer(bool partage) {
        // A restart drops it.
        admin_.deconnecter();
        QString sortie;
        ASSERT_EQ(Serveur_Test::demarrer_installation(installation->path(), port, partage, &sortie), 0)
            << sortie.toStdString();
    }

    // The shop's database, seen from the server's own machine.
    Connexion& admin() {
        Connexion::Parametres p;
        p.hote = QStringLiteral("127.0.0.1");
        p.port = port;
        p.base = QStringLiteral("Zelvamor");
        admin_.definir_parametres(p);
        return admin_;
    }
    QString valeur(const QString& sql) {
        const Donnees_Ptr d = admin().interroger(sql);
        return d->nb_lignes() && d->nb_champs() ? d->texte(0, 0) : QString();
    }
    // First column of the first row, read by the server's administrator (Unix socket).
    QString administrer(const QString& sql) {
        QString sortie;
        EXPECT_EQ(Serveur_Test::administrer(installation->path(), sql + QLatin1Char(';'), &sortie), 0)
            << sortie.toStdString();
        return sortie.section(QLatin1Char('\n'), 1, 1);
    }
    qint64 inserer(const QString& sql) {
        admin().executer(sql);
        return admin().dernier_id();
    }

    Connexion admin_;
};
} // namespace

TEST_F(Reseau, SharingOffRefusesTheSecondTillAndNamesTheAddressSharingOnLetsItIn) {
    ASSERT_NO_FATAL_FAILURE(demarrer(false));
    Poste caisse(QStringLiteral("127.0.0.1"), port);
    Poste seconde(QStringLiteral("127.0.0.2"), port);
    Issue_Poste r = seconde.login();
    EXPECT_EQ(r.code, 1);
    ASSERT_EQ(r.dits.size(), 1) << r.erreurs.toStdString();
    EXPECT_TRUE(r.dits[0].startsWith(
        QStringLiteral("Impossible de joindre le serveur de base de données (127.0.0.2, port %1).")
            .arg(port)))
        << r.dits[0].toStdString();
    EXPECT_EQ(caisse.login().code, 0) << "the server's own till works alone";

    // Turned on: the launcher restarts the running server to follow the setting.
    ASSERT_NO_FATAL_FAILURE(demarrer(true));
    r = seconde.login();
    EXPECT_EQ(r.code, 0) << r.dits.join(QLatin1Char('|')).toStdString() << r.erreurs.toStdString();

    // And off again.
    ASSERT_NO_FATAL_FAILURE(demarrer(false));
    EXPECT_EQ(seconde.login().code, 1);
    EXPECT_EQ(caisse.login().code, 0);
}

// A till has only what the launcher grants the program's account: the rows and procedures of the
// two shop databases, and reading the procedures' text (the same rights as a paired till's from
// the shop's network). It logs in and sells with them, and leaves the current procedures alone.
TEST_F(Reseau, ATillWithTheProgramsAccountRightsOnlyLogsInAndSells) {
    ASSERT_NO_FATAL_FAILURE(demarrer(true));
    // The server's own till first, as every morning: the database and its procedures are current.
    Poste caisse(QStringLiteral("127.0.0.1"), port);
    ASSERT_EQ(caisse.login().code, 0);
    const qint64 article =
        inserer(QStringLiteral("INSERT INTO Article_Table (Designation, Quantite, Prix_Vente, "
                               "Prix_Achat, Article_Parent_ID) VALUES ('THE VERT', 40, 90, 60, 0)"));
    const QString code = QStringLiteral("6130003%1").arg(article, 6, 10, QLatin1Char('0'));
    admin().executer(QStringLiteral("INSERT INTO Article_BC_Table (Article_ID, CodeBar) VALUES (%1, '%2')")
                         .arg(article)
                         .arg(code));
    const qint64 client =
        inserer(QStringLiteral("INSERT INTO Client_Table (Nom, Supprime) VALUES ('RACHID', 0)"));
    const QString definisseurs = QStringLiteral(
        "SELECT GROUP_CONCAT(DEFINER ORDER BY ROUTINE_NAME) FROM information_schema.ROUTINES WHERE "
        "ROUTINE_SCHEMA='zelvamor'");
    const QString avant = administrer(definisseurs);

    Poste seconde(QStringLiteral("127.0.0.2"), port);
    const Issue_Poste r =
        seconde.executer({QStringLiteral("vendre"), QStringLiteral("ADMIN"), QStringLiteral("admin"), code,
                          QStringLiteral("3"), QString::number(client)});
    EXPECT_EQ(r.code, 0) << r.erreurs.toStdString() << r.dits.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valeur(QStringLiteral("SELECT Quantite FROM Article_Table WHERE Article_ID=%1").arg(article)),
              QStringLiteral("37"));
    EXPECT_EQ(administrer(definisseurs), avant)
        << "the till read the procedures, found them current and left them alone";
}

TEST_F(Reseau, TwoTillsSellingTheSameArticleKeepTheStockThePeriodAndTheLedgerExact) {
    ASSERT_NO_FATAL_FAILURE(demarrer(true));
    const qint64 article =
        inserer(QStringLiteral("INSERT INTO Article_Table (Designation, Quantite, Prix_Vente, "
                               "Prix_Achat, Article_Parent_ID) VALUES ('EAU 1.5L', 500, 120, 80, 0)"));
    admin().executer(
        QStringLiteral("INSERT INTO Article_BC_Table (Article_ID, CodeBar) VALUES (%1, '6130000%2')")
            .arg(article)
            .arg(article, 6, 10, QLatin1Char('0')));
    const QString code = QStringLiteral("6130000%1").arg(article, 6, 10, QLatin1Char('0'));
    const qint64 client =
        inserer(QStringLiteral("INSERT INTO Client_Table (Nom, Supprime) VALUES ('BOUALEM', 0)"));
    const qint64 periode =
        inserer(QStringLiteral("INSERT INTO Exercice_Table (Ouverture_Date, Ouverture_Montant) "
                               "VALUES (NOW(), 0)"));

    Poste caisse(QStringLiteral("127.0.0.1"), port);
    Poste seconde(QStringLiteral("127.0.0.2"), port);
    const int ventes = 150;
    const QStringList vendre = {QStringLiteral("vendre"), QStringLiteral("ADMIN"),
                                QStringLiteral("admin"),  code,
                                QString::number(ventes),  QString::number(client)};
    caisse.lancer(vendre);
    seconde.lancer(vendre);
    const Issue_Poste a = caisse.attendre();
    const Issue_Poste b = seconde.attendre();
    ASSERT_EQ(a.code, 0) << a.erreurs.toStdString() << a.dits.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(b.code, 0) << b.erreurs.toStdString() << b.dits.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(a.ventes, QString::number(ventes));
    EXPECT_EQ(b.ventes, QString::number(ventes));

    const QString de_ce_client = QStringLiteral(" FROM Vente_Table WHERE Client_ID=%1").arg(client);
    EXPECT_EQ(valeur(QStringLiteral("SELECT Quantite FROM Article_Table WHERE Article_ID=%1").arg(article)),
              QString::number(500 - 2 * ventes));
    EXPECT_EQ(valeur(QStringLiteral(
                         "SELECT CONCAT_WS(' ', COUNT(*), COUNT(DISTINCT Vente_ID), COUNT(DISTINCT "
                         "Code_Vente), COUNT(DISTINCT Credit_ID), SUM(Exercice_ID=%1), SUM(Montant_Total))")
                         .arg(periode) +
                     de_ce_client),
              QStringLiteral("%1 %1 %1 %1 %1 %2").arg(2 * ventes).arg(2 * ventes * 120))
        << "sales, ids, codes, ledger rows, in the open period, amounts";
    EXPECT_EQ(
        valeur(QStringLiteral("SELECT CONCAT_WS(' ', COUNT(*), SUM(Quantite)) FROM ventearticle_table WHERE "
                              "Article_ID=%1")
                   .arg(article)),
        QStringLiteral("%1 %1").arg(2 * ventes));
    EXPECT_EQ(valeur(QStringLiteral("SELECT CONCAT_WS(' ', SUM(Type_ID * Montant), SUM(Exercice_ID=%1)) FROM "
                                    "Credit_Table WHERE Type_Person_ID=1 AND Client_ID=%2")
                         .arg(periode)
                         .arg(client)),
              QStringLiteral("%1 %2").arg(2 * ventes * 120).arg(2 * ventes))
        << "the client's balance and the period of each ledger row";

    // A price changed on one till is the price the other one's next look-up finds.
    admin().executer(
        QStringLiteral("UPDATE Article_Table SET Prix_Vente=135 WHERE Article_ID=%1").arg(article));
    ASSERT_EQ(seconde
                  .executer({QStringLiteral("vendre"), QStringLiteral("ADMIN"), QStringLiteral("admin"), code,
                             QStringLiteral("1"), QString::number(client)})
                  .code,
              0);
    EXPECT_EQ(valeur(QStringLiteral("SELECT Montant_Total") + de_ce_client +
                     QStringLiteral(" ORDER BY Vente_ID DESC LIMIT 1")),
              QStringLiteral("135"));

    // Each till keeps its own settings: where it connected, who logged in there.
    EXPECT_EQ(caisse.structure("Parametres", "Server_Adress"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(seconde.structure("Parametres", "Server_Adress"), QStringLiteral("127.0.0.2"));
    EXPECT_EQ(seconde.structure("Login", "UserName_ZV"), QStringLiteral("ADMIN"));
}

TEST_F(Reseau, ASecondTillsFirstLoginReplaysNoUpgradeTheDatabaseRecords) {
    ASSERT_NO_FATAL_FAILURE(demarrer(true));
    Poste caisse(QStringLiteral("127.0.0.1"), port);
    ASSERT_EQ(caisse.login().code, 0);

    // What the owner did since, which the old scripts would undo if they ran again: a user
    // deleted (its Supprime column set back to 0), a barcode added (the barcode table rebuilt
    // from the articles' external codes).
    const qint64 parti =
        inserer(QStringLiteral("INSERT INTO User_Table (Nom, UserName, PassWord, Actif, Type_ID, Supprime) "
                               "VALUES ('Parti', 'PARTI', PASSWORD('x'), 1, 1, 1)"));
    const qint64 article =
        inserer(QStringLiteral("INSERT INTO Article_Table (Designation, Quantite, Code_Externe, "
                               "Article_Parent_ID) VALUES ('SUCRE', 10, '6130001111111', 0)"));
    admin().executer(
        QStringLiteral(
            "INSERT INTO Article_BC_Table (Article_ID, CodeBar) VALUES (%1, '6130001111111'), (%1, "
            "'6130002222222')")
            .arg(article));
    const QString journal = valeur(QStringLiteral("SELECT COUNT(*) FROM maj_appliquee_table"));
    const QString fichiers_caisse =
        caisse.fichier("Parametres.ini") + caisse.fichier("Parametre.ini") + caisse.fichier("Structure.ini");

    Poste seconde(QStringLiteral("127.0.0.2"), port);
    ASSERT_EQ(seconde.login().code, 0);

    EXPECT_EQ(valeur(QStringLiteral("SELECT Supprime FROM User_Table WHERE User_ID=%1").arg(parti)),
              QStringLiteral("1"));
    EXPECT_EQ(
        valeur(QStringLiteral("SELECT GROUP_CONCAT(CodeBar ORDER BY CodeBar) FROM Article_BC_Table WHERE "
                              "Article_ID=%1")
                   .arg(article)),
        QStringLiteral("6130001111111,6130002222222"));
    EXPECT_EQ(valeur(QStringLiteral("SELECT COUNT(*) FROM maj_appliquee_table")), journal);
    // The new till records, in its own files, that the database is up to date.
    Definir_Dossier_Programme(seconde.dossier());
    EXPECT_TRUE(Fichier_Ini(QStringLiteral("Parametre.ini"))
                    .lire_booleen(QStringLiteral("Parametres"), QStringLiteral("Add_Suprime_Memo")));
    EXPECT_TRUE(Fichier_Ini(QStringLiteral("Parametres.ini"))
                    .lire_booleen(QStringLiteral("MAJ"), QStringLiteral("MAJ_2891")));
    Definir_Dossier_Programme(QString());
    EXPECT_EQ(caisse.fichier("Parametres.ini") + caisse.fichier("Parametre.ini") +
                  caisse.fichier("Structure.ini"),
              fichiers_caisse)
        << "the first till's files are its own";
}

// The launcher reads the sharing from the same file as the program, with a parser of its own:
// both must read every way the file may be written the same, and right.
TEST(Lanceur, ReadsTheSharingAsTheProgramDoes) {
    QTemporaryDir installation(QStringLiteral("/tmp/zvlp-XXXXXX"));
    Preparer_Installation(installation.path());
    const struct {
        const char* contenu; // nullptr: no file
        bool partage;
    } cas[] = {
        {nullptr, false},
        {"[Parametres]\nServer_Adress_ZV=127.0.0.1\n", false},
        {"[Parametres]\nPartage_Reseau_ZV=1\n", true},
        {"[Parametres]\nPartage_Reseau_ZV=0\n", false},
        {"\xEF\xBB\xBF[PARAMETRES]\r\n  partage_reseau_zv = -1 \r\n", true},
        {"[Parametres]\nPartage_Reseau_ZV=+2\n", true},
        {"[Parametres]\nPartage_Reseau_ZV=oui\n", false},
        {"[Parametres]\nPartage_Reseau_ZV=\n", false},
        {"[Parametres]\nPartage_Reseau_ZV=1 0\n", false},
        {"[MAJ]\nPartage_Reseau_ZV=1\n", false},
        {"Partage_Reseau_ZV=1\n[Parametres]\n", false},
        {"[Parametres]\n;Partage_Reseau_ZV=1\n#Partage_Reseau_ZV=1\n", false},
        {"[Parametres]\nPartage_Reseau_ZV=1\n[Imrimantes]\nX=0\n[ parametres ]\nPartage_Reseau_ZV=0\n",
         false},
        {"[Parametres]\nPartage_Reseau_ZV=0\nPartage_Reseau_ZV=1\n", true},
        {"[MAJ]\nMAJ_2891=1\n[Parametres]\nPort_ZV=3307\nPartage_Reseau_ZV=1\n", true},
    };
    const QString fichier = QDir(installation.path()).filePath(QStringLiteral("Parametres.ini"));
    Definir_Dossier_Programme(installation.path());
    for (const auto& c : cas) {
        SCOPED_TRACE(c.contenu ? c.contenu : "(no file)");
        QFile::remove(fichier);
        if (c.contenu) {
            QFile f(fichier);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.contenu);
        }
        QString sortie;
        ASSERT_EQ(Serveur_Test::lancer(installation.path(), {QStringLiteral("--partage")}, &sortie), 0);
        EXPECT_EQ(sortie.trimmed(), c.partage ? QStringLiteral("1") : QStringLiteral("0")) << "the launcher";
        EXPECT_EQ(Fichier_Ini(QStringLiteral("Parametres.ini"))
                      .lire_booleen(QStringLiteral("Parametres"), QStringLiteral("Partage_Reseau_ZV")),
                  c.partage)
            << "the program";
    }
    Definir_Dossier_Programme(QString());
}
