// Backups and restores against the real server: a shop with activity saved, changed and
// restored comes back table for table (CHECKSUM TABLE); a backup of an older version is
// upgraded at the next login; the refusals and failures say why in French; the command line
// through the launcher; the restore dialog; the closing that keeps its report and backs up.
#include "../support/Activite_Exemple.h"
#include "../support/Documents_Lus.h"
#include "Aide_Gui.h"
#include "Base_Donnees.h"
#include "Comptoir_Form.h"
#include "Connexion.h"
#include "Erreur_BDD.h"
#include "Fichier_Ini.h"
#include "Fin_De_Journee.h"
#include "Impression.h"
#include "Impression_Rapport_Cloture.h"
#include "Rapport_Cloture.h"
#include "Rapport_Cloture_Form.h"
#include "Restaurer_Sauvegarde_Form.h"
#include "Sauvegarde.h"
#include "Serveur_Test.h"
#include "Session.h"
#include "Verification_Login.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <map>

// GoogleTest calls a PrintTo overload to show a value in a failure message. With this overload,
// QString values, including those inside the compared maps, print as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
// The maintenance account of the test server, as the server till's program takes it: a
// restore closes the program's own account.
Sauvegardes::Acces acces() {
    // The maintenance account is the test server's port, the fixed user zv_entretien, and the
    // lower-case hex password read from the installed entretien.ini.
    Sauvegardes::Acces a;
    a.port = Serveur_Test::instance().port();
    QFile ini(QDir(Serveur_Test::instance().dossier_installation())
                  .filePath(QStringLiteral("mysql/partage/entretien.ini")));
    EXPECT_TRUE(ini.open(QIODevice::ReadOnly));
    a.utilisateur = QStringLiteral("zv_entretien");
    a.mot_de_passe = QRegularExpression(QStringLiteral("Mot_De_Passe=([0-9a-f]+)"))
                         .match(QString::fromUtf8(ini.readAll()))
                         .captured(1);
    return a;
}

// A connection of the test's own to the test server, with the program's fixed account unless told.
void diriger(Connexion& c, const Sauvegardes::Acces* compte = nullptr) {
    // Host and port always point at the test server. Without an account, the Connexion keeps its
    // own credentials, which are the program's fixed account.
    Connexion::Parametres p;
    p.hote = QStringLiteral("127.0.0.1");
    p.port = Serveur_Test::instance().port();
    if (compte) {
        p.utilisateur = compte->utilisateur;
        p.mot_de_passe = compte->mot_de_passe;
    }
    c.definir_parametres(p);
}

// The result maps each table of the test database to its CHECKSUM TABLE value and its CREATE
// statement, plus one digest for the routines and one for the triggers. Two maps are equal only
// when rows, structure, routines and triggers all match.
std::map<QString, QString> sommes(Base_Test& base) {
    std::map<QString, QString> r;
    Connexion c;
    diriger(c);
    const Donnees_Ptr t = c.interroger(
        QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA='%1'")
            .arg(base.nom()));
    // CHECKSUM TABLE returns the table name in column 0 and the checksum in column 1.
    for (int l = 0; l < t->nb_lignes(); ++l) {
        const Donnees_Ptr s =
            c.interroger(QStringLiteral("CHECKSUM TABLE `%1`.`%2`").arg(base.nom(), t->texte(l, 0)));
        r[t->texte(l, 0)] = s->texte(0, 1);
        // Its columns and indexes, with their names and order: the restore adds the indexes
        // after the rows.
        const Donnees_Ptr d =
            c.interroger(QStringLiteral("SHOW CREATE TABLE `%1`.`%2`").arg(base.nom(), t->texte(l, 0)));
        // The " (structure)" suffix keeps the structure key apart from the checksum key of the
        // same table.
        r[t->texte(l, 0) + QStringLiteral(" (structure)")] = d->texte(0, 1);
    }
    // Procedures and triggers, with their text: a restore replaces them too.
    r[QStringLiteral("(procédures)")] =
        c.interroger(
             QStringLiteral("SELECT GROUP_CONCAT(ROUTINE_NAME, ':', MD5(ROUTINE_DEFINITION) ORDER BY "
                            "ROUTINE_NAME) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA='%1'")
                 .arg(base.nom()))
            ->texte(0, 0);
    // Triggers are concatenated in name order, with their table and the MD5 of their statement, so
    // the digest does not depend on the server's listing order.
    r[QStringLiteral("(déclencheurs)")] =
        c.interroger(
             QStringLiteral("SELECT GROUP_CONCAT(TRIGGER_NAME, ':', EVENT_OBJECT_TABLE, ':', "
                            "MD5(ACTION_STATEMENT) ORDER BY TRIGGER_NAME) FROM information_schema.TRIGGERS "
                            "WHERE TRIGGER_SCHEMA='%1'")
                 .arg(base.nom()))
            ->texte(0, 0);
    return r;
}

// The tables (or objects) that differ, with both states: a whole shop printed says nothing.
QStringList ecarts(const std::map<QString, QString>& a, const std::map<QString, QString>& b) {
    // The first loop reports keys of a that are missing from b or differ from b. The second
    // reports keys found only in b. An empty list means the two states are identical.
    QStringList r;
    for (const auto& [cle, valeur] : a)
        if (!b.count(cle) || b.at(cle) != valeur)
            r << QStringLiteral("%1: %2 / %3")
                     .arg(cle, valeur, b.count(cle) ? b.at(cle) : QStringLiteral("absent"));
    for (const auto& [cle, valeur] : b)
        if (!a.count(cle))
            r << QStringLiteral("%1: absent / %2").arg(cle, valeur);
    return r;
}

// Whether the program's fixed account may connect (a restore closes it for its duration).
bool compte_ouvert() {
    // A refused connection or query raises Erreur_BDD and gives false. Any other exception goes
    // through to the test.
    Connexion c;
    diriger(c);
    try {
        c.interroger(QStringLiteral("SELECT 1"));
        return true;
    } catch (const Erreur_BDD&) {
        return false;
    }
}

// The side databases a restore left on the server.
QStringList bases_restes() {
    Connexion c;
    diriger(c);
    // The "!" escape makes each underscore literal, so only names starting with "zv_rst_" match,
    // not any character in those places.
    const Donnees_Ptr d = c.interroger(QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA "
                                                      "WHERE SCHEMA_NAME LIKE 'zv!_rst!_%' ESCAPE '!'"));
    QStringList r;
    for (int l = 0; l < d->nb_lignes(); ++l)
        r << d->texte(l, 0);
    return r;
}

void deconnecter_programme() {
    // Both of the program's connections are closed, so it holds no session on the server.
    Base_Donnees::Lecture().deconnecter();
    Base_Donnees::Instructions().deconnecter();
}

class Sauvegarde_Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture needs a writable folder for the backup files and a database filled with
        // sample activity before each test.
        ASSERT_TRUE(dossier.isValid());
        Activite_Exemple::Remplir(base);
        // The server's id of the test's own connection.
        admin = base.entier(QStringLiteral("SELECT CONNECTION_ID()"));
    }
    Base_Test base{true};
    QTemporaryDir dossier;
    qint64 admin = 0; // the test's own connection, which sits on the database
    Interlocuteur_Script script;
};
} // namespace

TEST_F(Sauvegarde_Test, ARestoredShopHasEveryTableAsItWasSaved) {
    const auto avant = sommes(base);
    // More than 15 keys means the sample shop was actually loaded: two keys per table plus the
    // routines and triggers.
    ASSERT_GT(avant.size(), 15u);
    // Sauvegarder returns the path of the file it wrote. That file declares exactly the test
    // database, and Lister reports its size on disk.
    const QString fichier = Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, acces());
    ASSERT_TRUE(QFile::exists(fichier));
    EXPECT_EQ(Sauvegardes::Bases_Du_Fichier(fichier), QStringList{base.nom()});
    ASSERT_EQ(Sauvegardes::Lister(dossier.path()).size(), 1u);
    EXPECT_EQ(Sauvegardes::Lister(dossier.path())[0].taille, QFileInfo(fichier).size());

    // Several tables are changed so the state to restore differs from the saved one.
    base.executer(QStringLiteral("UPDATE Article_Table SET Quantite=0, Designation='CHANGE'"));
    base.executer(QStringLiteral("DELETE FROM Credit_Table"));
    base.executer(QStringLiteral("DELETE FROM VenteArticle_Table WHERE Vente_ID=1"));
    base.executer(QStringLiteral("INSERT INTO Client_Table (Nom) VALUES ('NOUVEAU')"));
    base.executer(QStringLiteral("INSERT INTO journal_actions_table (Action) VALUES ('après')"));
    EXPECT_NE(sommes(base), avant);

    // The program's own connection is one of the sessions the restore ends, and names.
    Base_Donnees::Lecture().interroger(QStringLiteral("SELECT 1"));
    // The program's connection opened just before is among the sessions the restore closes. It is
    // named with the host and the database.
    const Sauvegardes::Restauration r = Sauvegardes::Restaurer(fichier, acces(), dossier.path());
    EXPECT_TRUE(r.postes_fermes.contains(
        QStringLiteral("programme du poste serveur (127.0.0.1, %1)").arg(base.nom())))
        << r.postes_fermes.join(QLatin1Char('|')).toStdString();
    // Every table, its structure, the routines and the triggers come back as saved, the program's
    // account is open again, and no zv_rst_ database is left.
    EXPECT_EQ(ecarts(sommes(base), avant), QStringList());
    EXPECT_TRUE(compte_ouvert());
    EXPECT_TRUE(bases_restes().isEmpty());
    // What this run kept in memory belongs to the data replaced: its connections are refused
    // until it starts again.
    try {
        // The program's connection is refused with Code_Restauration and a message saying a backup
        // was restored.
        Base_Donnees::Lecture().interroger(QStringLiteral("SELECT 1"));
        ADD_FAILURE() << "the program went on after a restore";
    } catch (const Erreur_BDD& e) {
        EXPECT_EQ(e.code(), Base_Donnees::Code_Restauration);
        EXPECT_TRUE(
            e.message().startsWith(QStringLiteral("Une sauvegarde a été restaurée sur le poste serveur")));
    }

    // The state it replaced was kept first, and restores in turn, without a copy of its own.
    ASSERT_TRUE(QFile::exists(r.securite));
    // The safety backup of the replaced state is listed first and marked avant_restauration.
    // Restoring it makes no safety copy of its own, so two files remain and the changed state,
    // such as the client NOUVEAU, is back.
    const auto fichiers = Sauvegardes::Lister(dossier.path());
    ASSERT_EQ(fichiers.size(), 2u);
    EXPECT_EQ(fichiers[0].chemin, r.securite);
    EXPECT_TRUE(fichiers[0].avant_restauration);
    EXPECT_TRUE(r.securite.endsWith(QStringLiteral("_avant_restauration.sql.gz")));
    EXPECT_EQ(Sauvegardes::Restaurer(r.securite, acces(), dossier.path()).securite, QString());
    EXPECT_EQ(Sauvegardes::Lister(dossier.path()).size(), 2u);
    EXPECT_EQ(base.valeur(QStringLiteral("SELECT Nom FROM Client_Table WHERE Nom='NOUVEAU'")), "NOUVEAU");

    // A shop restored before is backed up and restored again: what the swaps put back (triggers
    // named with their database) loads like the rest, and still guards the record.
    const QString apres = Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, acces());
    // After a second backup and restore, the journal still takes inserts but refuses updates, so
    // its guard trigger came back too.
    EXPECT_NO_THROW(Sauvegardes::Restaurer(apres, acces(), dossier.path()));
    EXPECT_EQ(base.valeur(QStringLiteral("SELECT Nom FROM Client_Table WHERE Nom='NOUVEAU'")), "NOUVEAU");
    base.executer(QStringLiteral("INSERT INTO journal_actions_table (Action) VALUES ('gardé')"));
    EXPECT_ANY_THROW(base.executer(QStringLiteral("UPDATE journal_actions_table SET Action='effacé'")));
    EXPECT_TRUE(bases_restes().isEmpty());
}

// A backup of a shop restored before holds triggers that name their database: a file whose
// trigger or statement names a database it does not declare is refused before anything reaches
// that database.
TEST_F(Sauvegarde_Test, AFileNamingAnotherDatabaseReachesNothing) {
    // One restore first, so the next backup holds triggers that name their database.
    Sauvegardes::Restaurer(Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, acces()), acces(),
                           dossier.path());
    const QString apres = Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, acces());
    const QString declencheur = QStringLiteral("TRIGGER `%1`.`").arg(base.nom().toLower());
    // grep -F looks for the literal trigger text in the decompressed backup and exits 0 only if it
    // is found.
    ASSERT_EQ(QProcess::execute(QStringLiteral("bash"),
                                {QStringLiteral("-c"),
                                 QStringLiteral("gzip -dc '%1' | grep -qF '%2'").arg(apres, declencheur)}),
              0)
        << "the triggers no longer name their database: this test shows nothing";
    const auto avant = sommes(base);
    // The scope guard drops the other database on every way out of the test, failed ASSERTs
    // included.
    const QString autre = base.nom().toLower() + QStringLiteral("_autre");
    base.executer(QStringLiteral("CREATE DATABASE %1").arg(autre));
    const auto supprimer = qScopeGuard([&] { base.executer(QStringLiteral("DROP DATABASE %1").arg(autre)); });
    // The table the file's triggers are on, there too: a trigger sent there would be made.
    base.executer(
        QStringLiteral("CREATE TABLE %1.journal_actions_table LIKE journal_actions_table").arg(autre));
    // The first forgery points every `base`. qualifier at the other database. The second uses GNU
    // sed's 0,/re/ range to change only the first USE statement; the empty pattern reuses that
    // same regex.
    const struct {
        QString nom, sed;
    } cas[] = {
        {QStringLiteral("declencheur.sql.gz"),
         QStringLiteral("s/`%1`\\./`%2`./g").arg(base.nom().toLower(), autre)},
        {QStringLiteral("use.sql.gz"),
         QStringLiteral("0,/^USE `%1`/s//USE `%2`/").arg(base.nom().toLower(), autre)},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom.toStdString());
        const QString faux = dossier.filePath(c.nom);
        // Each forged file is decompressed, edited and compressed again, so it is still valid
        // gzip.
        ASSERT_EQ(QProcess::execute(
                      QStringLiteral("bash"),
                      {QStringLiteral("-c"),
                       QStringLiteral("gzip -dc '%1' | sed '%2' | gzip -c > '%3'").arg(apres, c.sed, faux)}),
                  0);
        try {
            Sauvegardes::Restaurer(faux, acces(), dossier.path());
            ADD_FAILURE() << "a file naming another database was loaded";
        } catch (const Erreur_Sauvegarde& e) {
            EXPECT_TRUE(
                e.texte().contains(QStringLiteral("le fichier contient une base qu'il ne déclare pas")))
                << e.texte().toStdString();
        }
        // After each refusal, the shop is unchanged. The other database still has its single table
        // and no trigger, so nothing reached it.
        EXPECT_EQ(ecarts(sommes(base), avant), QStringList());
        EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                                             "TABLE_SCHEMA='%1'")
                                  .arg(autre)),
                  1);
        EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE "
                                             "TRIGGER_SCHEMA='%1'")
                                  .arg(autre)),
                  0);
        EXPECT_TRUE(compte_ouvert());
        EXPECT_TRUE(bases_restes().isEmpty());
    }
}

// Whatever step fails, and however the swap itself fails on the server, the shop is left as it
// was, its accounts open again and nothing of the restore left behind; the error names the step.
TEST_F(Sauvegarde_Test, ARestoreThatFailsAtAnyStepLeavesTheShopAsItWas) {
    // The shop is changed after the backup, and a procedure the file contains is dropped, so a
    // successful swap would have to create that procedure.
    const QString fichier = Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, acces());
    base.executer(QStringLiteral("DELETE FROM Credit_Table"));
    base.executer(QStringLiteral("INSERT INTO Client_Table (Nom) VALUES ('APRÈS')"));
    // A procedure the file has and the shop no longer has: the swap creates it.
    base.executer(QStringLiteral("DROP PROCEDURE Annulation_Vente"));
    const auto avant = sommes(base);

    // Each call opens a fresh connection with the maintenance account, used to change the server
    // in the middle of a restore.
    auto maintenance = [] {
        auto c = std::make_unique<Connexion>();
        const Sauvegardes::Acces a = acces();
        diriger(*c, &a);
        return c;
    };
    enum class Panne { Exception, Table_Deja_La, Procedure_Deja_La };
    using E = Sauvegardes::Etape;
    const struct {
        E etape;
        Panne panne;
        QString message; // for the failures of the restore itself
    } cas[] = {
        {E::Verification, Panne::Exception, {}},
        {E::Espace, Panne::Exception, {}},
        {E::Fermeture, Panne::Exception, {}},
        {E::Securite, Panne::Exception, {}},
        {E::Chargement, Panne::Exception, {}},
        {E::Controle, Panne::Exception, {}},
        {E::Echange, Panne::Exception, {}},
        // The server refuses the renaming of every table (one is already where it would go).
        {E::Echange, Panne::Table_Deja_La, QStringLiteral("« mise en place des données restaurées »")},
        // The server refuses to make a procedure once the tables are swapped.
        {E::Echange, Panne::Procedure_Deja_La, QStringLiteral("« mise en place des données restaurées »")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(Sauvegardes::Nom_Etape(c.etape).toStdString() + " " + std::to_string(int(c.panne)));
        QString texte;
        bool echec = false;
        try {
            // Restaurer calls the callback at each step. It acts only at the step chosen by the
            // case: it throws, or it puts a table or procedure in the restore's way.
            Sauvegardes::Restaurer(fichier, acces(), dossier.path(), [&](E e) {
                if (e != c.etape)
                    return;
                if (c.panne == Panne::Exception)
                    throw std::runtime_error("panne");
                auto m = maintenance();
                if (c.panne == Panne::Table_Deja_La)
                    m->executer(
                        QStringLiteral("CREATE TABLE zv_rst_a_%1.credit_table (x INT)").arg(base.nom()));
                else
                    m->executer(
                        QStringLiteral("CREATE PROCEDURE %1.Annulation_Vente() SELECT 1").arg(base.nom()));
            });
        } catch (const Erreur_Sauvegarde& e) {
            echec = true;
            texte = e.texte();
        } catch (const std::runtime_error&) {
            echec = true;
        }
        EXPECT_TRUE(echec);
        // Only the server-side failures are checked for a message: it must name the step and end
        // by saying nothing was changed.
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(texte.contains(c.message)) << texte.toStdString();
            EXPECT_TRUE(texte.endsWith(QStringLiteral("Rien n'a été changé dans la boutique.")))
                << texte.toStdString();
        }
        // Each case must leave the shop as before, the account open and no side database.
        EXPECT_EQ(ecarts(sommes(base), avant), QStringList());
        EXPECT_TRUE(compte_ouvert());
        EXPECT_TRUE(bases_restes().isEmpty()) << bases_restes().join(QLatin1Char(' ')).toStdString();
    }
    // And once nothing fails, it is restored.
    Sauvegardes::Restaurer(fichier, acces(), dossier.path());
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM Credit_Table")), 7);
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM information_schema.ROUTINES WHERE "
                                         "ROUTINE_SCHEMA='%1' AND ROUTINE_NAME='Annulation_Vente'")
                              .arg(base.nom())),
              1);
}

// The program running the restore killed in the middle: the shop has not changed, the tills
// are told a restore runs, and the next start (or restore) opens them again.
TEST_F(Sauvegarde_Test, ARestoreKilledMidwayIsTakenBackAtTheNextStart) {
    const QString fichier = Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, acces());
    base.executer(QStringLiteral("DELETE FROM Credit_Table"));
    const auto avant = sommes(base);
    deconnecter_programme();
    QProcess p;
    // The installed mysqld is run with --restaurer, the file and the test server's port.
    p.setProgram(
        QDir(Serveur_Test::instance().dossier_installation()).filePath(QStringLiteral("mysql/bin/mysqld")));
    p.setArguments({QStringLiteral("--restaurer"), fichier,
                    QStringLiteral("--port=%1").arg(Serveur_Test::instance().port())});
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    QByteArray sortie;
    // Standard output is read until it announces the loading step. The loop also stops if 60
    // seconds pass with no new output.
    while (!sortie.contains("Étape: chargement") && p.waitForReadyRead(60000))
        sortie += p.readAllStandardOutput();
    ASSERT_TRUE(sortie.contains("Étape: chargement")) << sortie.toStdString();
    p.kill();
    p.waitForFinished();

    // A till uses the default account. While the killed restore holds its lock, the till is
    // refused with a message saying a restore is running.
    Connexion caisse;
    Connexion::Parametres pc;
    pc.hote = QStringLiteral("127.0.0.1");
    pc.port = Serveur_Test::instance().port();
    caisse.definir_parametres(pc);
    try {
        caisse.interroger(QStringLiteral("SELECT 1"));
        ADD_FAILURE() << "a till got in during a restore";
    } catch (const Erreur_BDD& e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Une sauvegarde est en cours de restauration sur le poste serveur")))
            << e.message().toStdString();
    }
    // The lock goes with the dead program's connection, once the server has seen it.
    bool repris = false;
    // Up to 50 tries, 100 ms apart (about 5 s), because the lock is released only after the server
    // notices the dead connection.
    for (int i = 0; i < 50 && !repris; ++i) {
        repris = Sauvegardes::Reprendre_Restauration_Interrompue(acces());
        if (!repris)
            QThread::msleep(100);
    }
    EXPECT_TRUE(repris);
    EXPECT_TRUE(compte_ouvert());
    EXPECT_TRUE(bases_restes().isEmpty());
    EXPECT_EQ(ecarts(sommes(base), avant), QStringList());
}

TEST_F(Sauvegarde_Test, FailuresSayWhyInFrenchAndLeaveNoFile) {
    // A missing destination folder is reported by path and is not created.
    const QString absent = dossier.filePath(QStringLiteral("cle_usb"));
    try {
        Sauvegardes::Sauvegarder(absent, {base.nom()}, acces());
        ADD_FAILURE();
    } catch (const Erreur_Sauvegarde& e) {
        EXPECT_TRUE(e.texte().startsWith(
            QStringLiteral("La sauvegarde a échoué: le dossier « %1 » est introuvable").arg(absent)))
            << e.texte().toStdString();
    }
    EXPECT_FALSE(QDir(absent).exists()) << "a missing stick is not replaced by a folder";

    // A free port means no server, so the dump cannot be read and no partial file stays in the
    // folder.
    Sauvegardes::Acces mort = acces();
    mort.port = Serveur_Test::port_libre();
    try {
        Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, mort);
        ADD_FAILURE();
    } catch (const Erreur_Sauvegarde& e) {
        EXPECT_TRUE(
            e.texte().startsWith(QStringLiteral("La sauvegarde a échoué: le serveur n'a pas pu être lu")))
            << e.texte().toStdString();
    }
    EXPECT_TRUE(QDir(dossier.path()).entryList(QDir::Files).isEmpty()) << "no partial file left";

    // A file that is not one of ours is never sent to the server.
    const QString faux = dossier.filePath(QStringLiteral("Zelvamor_2024-01-01_00-00-00.sql.gz"));
    QFile f(faux);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("DROP DATABASE mysql;\n");
    f.close();
    EXPECT_THROW(Sauvegardes::Restaurer(faux, acces(), dossier.path()), Erreur_Sauvegarde);
    EXPECT_THROW(
        Sauvegardes::Restaurer(dossier.filePath(QStringLiteral("absent.sql.gz")), acces(), dossier.path()),
        Erreur_Sauvegarde);

    // A backup cut short is refused before anything is dropped or saved: cut in the middle of
    // its compressed data (a stick pulled out during a copy), or after a whole statement and
    // compressed again, which gzip alone finds whole.
    QFile::remove(faux);
    const QString fichier = Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, acces());
    const QString abime = dossier.filePath(QStringLiteral("abime.sql.gz"));
    ASSERT_TRUE(QFile::copy(fichier, abime));
    QFile coupe(abime);
    ASSERT_TRUE(coupe.open(QIODevice::ReadWrite));
    // Halving the file cuts the gzip stream, which decompression detects.
    ASSERT_TRUE(coupe.resize(coupe.size() / 2));
    coupe.close();
    const QString incomplet = dossier.filePath(QStringLiteral("incomplet.sql.gz"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("bash"),
                                {QStringLiteral("-c"),
                                 QStringLiteral("gzip -dc '%1' | awk '{ print } /;$/ && NR > 300 { exit }' | "
                                                "gzip -c > '%2'")
                                     .arg(fichier, incomplet)}),
              0);
    const auto avant = sommes(base);
    const struct {
        QString fichier, raison;
    } cas[] = {{abime, QStringLiteral("est abîmé")}, {incomplet, QStringLiteral("est incomplet")}};
    for (const auto& c : cas) {
        try {
            Sauvegardes::Restaurer(c.fichier, acces(), dossier.path());
            ADD_FAILURE() << "a cut file was restored";
        } catch (const Erreur_Sauvegarde& e) {
            // The message names the checking step, the file in native separators and the reason.
            EXPECT_TRUE(e.texte().startsWith(
                QStringLiteral(
                    "La restauration a échoué à l'étape « vérification du fichier »: le fichier « %1 » %2")
                    .arg(QDir::toNativeSeparators(c.fichier), c.raison)))
                << e.texte().toStdString();
            EXPECT_TRUE(e.texte().endsWith(QStringLiteral("Rien n'a été changé dans la boutique.")));
        }
    }
    EXPECT_EQ(ecarts(sommes(base), avant), QStringList());
    // The refusal comes before the safety backup, so the folder still holds only the original
    // backup.
    EXPECT_EQ(Sauvegardes::Lister(dossier.path()).size(), 1u) << "no backup of the current state";
}

// A tool that does not start is named with its own reason: missing from the system, or there
// but not runnable. A folder the account may not write into is said as such (the package's
// test shows it with two cashiers' accounts).
TEST_F(Sauvegarde_Test, AToolThatDoesNotStartIsNamedWithItsReason) {
    const QString fichier = Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, acces());
    const QString sauvegardes = dossier.filePath(QStringLiteral("neuves"));
    ASSERT_TRUE(QDir().mkpath(sauvegardes));
    enum class Outils { Aucun, Gzip_Inexecutable, Gzip_Seul };
    const struct {
        const char* cas;
        Outils outils;
        bool restaurer;
        QString debut;
    } cas[] = {
        {"rien", Outils::Aucun, false, QStringLiteral("La sauvegarde a échoué: gzip est introuvable.")},
        {"un gzip qui ne se lance pas", Outils::Gzip_Inexecutable, false,
         QStringLiteral("La sauvegarde a échoué: gzip n'a pas pu être lancé (")},
        {"gzip sans le client", Outils::Gzip_Seul, false,
         QStringLiteral("La sauvegarde a échoué: mariadb-dump est introuvable (paquet mariadb-client).")},
        // A tool missing is not a damaged file.
        {"restauration sans gzip", Outils::Aucun, true,
         QStringLiteral(
             "La restauration a échoué à l'étape « vérification du fichier »: gzip est introuvable.")},
    };
    // The real PATH is kept to put back after each case, and the real gzip is found before PATH
    // changes.
    const QByteArray chemin = qgetenv("PATH");
    const QString gzip = QStandardPaths::findExecutable(QStringLiteral("gzip"));
    ASSERT_FALSE(gzip.isEmpty());
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        QTemporaryDir outils;
        ASSERT_TRUE(outils.isValid());
        const QString g = outils.filePath(QStringLiteral("gzip"));
        // Gzip_Seul links only gzip, so the dump tool is missing. Gzip_Inexecutable writes an
        // owner-executable script whose interpreter does not exist, so starting it fails. Aucun
        // leaves the folder empty.
        if (c.outils == Outils::Gzip_Seul) {
            ASSERT_TRUE(QFile::link(gzip, g));
        }
        if (c.outils == Outils::Gzip_Inexecutable) {
            QFile script(g);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/nulle/part/sh\n");
            script.close();
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        // PATH holds only the case's temporary folder, so only the tools placed there can be
        // found.
        qputenv("PATH", outils.path().toLocal8Bit());
        QString texte;
        try {
            if (c.restaurer)
                Sauvegardes::Restaurer(fichier, acces(), sauvegardes);
            else
                Sauvegardes::Sauvegarder(sauvegardes, {base.nom()}, acces());
        } catch (const Erreur_Sauvegarde& e) {
            texte = e.texte();
        }
        // PATH is put back before the checks, so a failed EXPECT does not leave it changed for the
        // next case.
        qputenv("PATH", chemin);
        EXPECT_TRUE(texte.startsWith(c.debut)) << texte.toStdString();
        EXPECT_TRUE(QDir(sauvegardes).entryList(QDir::Files).isEmpty()) << "no partial file left";
    }
}

TEST_F(Sauvegarde_Test, TheLastThirtyAreKeptAndTheAgeDecidesTheWarnings) {
    const QDateTime maintenant = QDateTime::currentDateTime();
    // With no backup at all, the shop counts as late.
    EXPECT_TRUE(Sauvegardes::En_Retard(dossier.path(), maintenant)) << "no backup at all";
    // 31 empty files are named for 2024-01-01 to 2024-01-31 at 20:00, and the dates are read from
    // the names.
    for (int i = 0; i < 31; ++i) {
        QFile f(dossier.filePath(QStringLiteral("Zelvamor_%1.sql.gz")
                                     .arg(QDateTime(QDate(2024, 1, 1).addDays(i), QTime(20, 0))
                                              .toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QDateTime derniere(QDate(2024, 1, 31), QTime(20, 0));
    EXPECT_EQ(Sauvegardes::Derniere(dossier.path()), derniere);
    // The shop is late only past 7 days: exactly 7 days after the last backup is not late, but one
    // second more is.
    EXPECT_FALSE(Sauvegardes::En_Retard(dossier.path(), derniere.addDays(7)));
    EXPECT_TRUE(Sauvegardes::En_Retard(dossier.path(), derniere.addDays(7).addSecs(1)));
    // A backup is due at exit only past one day: 23 hours is too soon, one day and one second is
    // not.
    EXPECT_FALSE(Sauvegardes::Due_A_La_Sortie(dossier.path(), derniere.addSecs(23 * 3600)));
    EXPECT_TRUE(Sauvegardes::Due_A_La_Sortie(dossier.path(), derniere.addDays(1).addSecs(1)));
    EXPECT_TRUE(Avertissement_Sauvegarde(dossier.path()).contains(QStringLiteral("31/01/2024")));

    Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, acces());
    const auto restantes = Sauvegardes::Lister(dossier.path());
    // One more backup makes 32 files, and only 30 are kept. The newest are listed first, so the
    // last one listed is January 3.
    ASSERT_EQ(restantes.size(), 30u);
    EXPECT_EQ(restantes.back().date, QDateTime(QDate(2024, 1, 3), QTime(20, 0))) << "the two oldest went";
    // A fresh backup clears the warning.
    EXPECT_TRUE(Avertissement_Sauvegarde(dossier.path()).isEmpty());
}

// The clock set back (a dead board battery): the backups taken from then on are dated before
// the others, yet they are the newest and the oldest go. Each also goes to the second folder,
// and one that is missing is said without failing the backup.
TEST_F(Sauvegarde_Test, TheClockSetBackDeletesTheOldestNotTheNewest) {
    // The files are dated 2031 with a six-digit number, 1 to Nombre_Garde, in their names.
    for (int i = 1; i <= Sauvegardes::Nombre_Garde; ++i) {
        QFile f(dossier.filePath(QStringLiteral("Zelvamor_2031-01-%1_20-00-00_%2.sql.gz")
                                     .arg(i, 2, 10, QLatin1Char('0'))
                                     .arg(i, 6, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString copie = dossier.filePath(QStringLiteral("cle"));
    ASSERT_TRUE(QDir().mkpath(copie));
    QString avertissement;
    Sauvegardes::Options o;
    o.dossier_copie = copie;
    o.avertissement = &avertissement;
    // Both backups get an earlier date than the 2031 files, yet Lister puts them first. The files
    // numbered 1 and 2 go, so the last one listed is number 3.
    const QString premiere = Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, acces(), o);
    const QString seconde = Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, acces(), o);
    EXPECT_TRUE(avertissement.isEmpty()) << avertissement.toStdString();
    const auto restantes = Sauvegardes::Lister(dossier.path());
    ASSERT_EQ(restantes.size(), size_t(Sauvegardes::Nombre_Garde));
    EXPECT_EQ(restantes[0].chemin, seconde);
    EXPECT_EQ(restantes[1].chemin, premiere);
    EXPECT_EQ(restantes.back().numero, 3) << "the two oldest went";
    // The newest backup by that order is the last one, even though its date is earlier than the
    // others.
    EXPECT_EQ(Sauvegardes::Derniere(dossier.path()), restantes[0].date);
    EXPECT_LT(restantes[0].date, restantes[2].date) << "dated before the others";

    // Each backup also lands in the copy folder under the same name and with the same bytes.
    const auto copies = Sauvegardes::Lister(copie);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(QFileInfo(copies[0].chemin).fileName(), QFileInfo(seconde).fileName());
    QFile a(seconde), b(copies[0].chemin);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    // With a missing copy folder the backup is still made. The warning names the folder, and the
    // folder is not created.
    o.dossier_copie = dossier.filePath(QStringLiteral("cle_absente"));
    EXPECT_TRUE(QFile::exists(Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, acces(), o)));
    EXPECT_TRUE(
        avertissement.startsWith(QStringLiteral("La sauvegarde est faite, mais pas sa copie: le dossier "
                                                "de copie « %1 » est introuvable")
                                     .arg(o.dossier_copie)))
        << avertissement.toStdString();
    EXPECT_FALSE(QDir(o.dossier_copie).exists());
}

TEST_F(Sauvegarde_Test, ABackupOfAnOlderVersionIsUpgradedAtTheNextLogin) {
    const QString ancienne = Base_Test::creer_base_vide(QStringLiteral("Ancienne"));
    {
        Connexion c;
        Connexion::Parametres p;
        p.hote = QStringLiteral("127.0.0.1");
        p.port = Serveur_Test::instance().port();
        p.base = ancienne;
        c.definir_parametres(p);
        QFile f(QStringLiteral(ZV_SOURCES_TESTS "/db/fixtures/ancienne_structure.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString courante;
        // The fixture is run one statement at a time. Comment lines are skipped, and lines build
        // up until one ends in ";", which is removed before executing.
        for (const QString& ligne : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            if (ligne.trimmed().startsWith(QLatin1String("--")))
                continue;
            courante += ligne + QLatin1Char('\n');
            if (ligne.trimmed().endsWith(QLatin1Char(';'))) {
                c.executer(courante.trimmed().chopped(1));
                courante.clear();
            }
        }
    }
    const QString fichier = Sauvegardes::Sauvegarder(dossier.path(), {ancienne}, acces());
    Base_Test::supprimer_base(ancienne);
    // Onto a server without the database: nothing to keep first.
    EXPECT_EQ(Sauvegardes::Restaurer(fichier, acces(), dossier.path()).securite, QString());

    // The login reaches the restored old database through the function given here. Being accepted
    // means the structure was brought up to date.
    Verification_Login v(script, [ancienne](int) { return ancienne; });
    EXPECT_EQ(v.Valider(QStringLiteral("ADMIN"), QString(), 0), Resultat_Login::Accepte)
        << script.dits.join(QLatin1Char('\n')).toStdString();
    Connexion c;
    Connexion::Parametres p;
    p.hote = QStringLiteral("127.0.0.1");
    p.port = Serveur_Test::instance().port();
    p.base = ancienne;
    c.definir_parametres(p);
    // 27 upgrades are recorded, and the journal is still empty.
    EXPECT_EQ(c.interroger(QStringLiteral("SELECT COUNT(*) FROM maj_appliquee_table"))->texte(0, 0), "27");
    EXPECT_EQ(c.interroger(QStringLiteral("SELECT COUNT(*) FROM journal_actions_table"))->texte(0, 0), "0");
    c.deconnecter();
    deconnecter_programme();
    Base_Test::supprimer_base(ancienne);
}

TEST_F(Sauvegarde_Test, TheCommandLineWritesAndRestoresThroughTheLauncher) {
    const QString installation = Serveur_Test::instance().dossier_installation();
    const QString port = QStringLiteral("--port=%1").arg(Serveur_Test::instance().port());
    const QString bases = QStringLiteral("--bases=") + base.nom();
    QString sortie;
    // The launcher prints the path of the file it wrote.
    ASSERT_EQ(Serveur_Test::lancer(installation,
                                   {QStringLiteral("--sauvegarder"), dossier.path(), port, bases}, &sortie),
              0)
        << sortie.toStdString();
    const QString fichier = sortie.trimmed();
    EXPECT_TRUE(QFile::exists(fichier)) << sortie.toStdString();

    struct Cas {
        QStringList arguments;
        int code;
        QString raison;
    };
    // Usage errors (no file, a bad port) exit with 2. Failures on a missing file or folder exit
    // with 1.
    const Cas cas[] = {
        {{QStringLiteral("--restaurer"), port}, 2, QStringLiteral("indiquez le fichier de sauvegarde")},
        {{QStringLiteral("--restaurer"), dossier.filePath(QStringLiteral("absent.sql.gz")), port},
         1,
         QStringLiteral("est introuvable")},
        {{QStringLiteral("--sauvegarder"), dossier.filePath(QStringLiteral("absent")), port, bases},
         1,
         QStringLiteral("est introuvable")},
        {{QStringLiteral("--sauvegarder"), QStringLiteral("--port=abc")}, 2, QStringLiteral("port invalide")},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(Serveur_Test::lancer(installation, c.arguments, &sortie), c.code) << sortie.toStdString();
        EXPECT_TRUE(sortie.contains(c.raison)) << sortie.toStdString();
    }

    // The test's own connection sits on the database: it is ended, and named with each step.
    base.executer(QStringLiteral("DELETE FROM Credit_Table"));
    // The restore prints each step and names the sessions it closed, the test's own among them.
    EXPECT_EQ(Serveur_Test::lancer(installation, {QStringLiteral("--restaurer"), fichier, port}, &sortie), 0)
        << sortie.toStdString();
    EXPECT_TRUE(sortie.contains(QStringLiteral("Étape: mise en place des données restaurées")))
        << sortie.toStdString();
    EXPECT_TRUE(sortie.contains(
        QStringLiteral("Sessions fermées: programme du poste serveur (127.0.0.1, %1)").arg(base.nom())))
        << sortie.toStdString();
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM Credit_Table")), 7);
}

TEST_F(Sauvegarde_Test, TheRestoreDialogListsAsksAndRestores) {
    const QString fichier = Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, acces());
    base.executer(QStringLiteral("DELETE FROM Credit_Table"));
    bool fini = false;
    // The callback records that the dialog finished its restore.
    Restaurer_Sauvegarde_Form f(acces(), [&] { fini = true; });
    f.Charger(dossier.path());
    ASSERT_EQ(f.Liste()->rowCount(), 1);
    EXPECT_EQ(f.Liste()->item(0, 0)->text(),
              Sauvegardes::Lister(dossier.path())[0].date.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    EXPECT_TRUE(f.Liste()->item(0, 1)->text().endsWith(QStringLiteral(" Ko")));

    // "Non" changes nothing.
    script.reponses = {false};
    EXPECT_FALSE(f.Restaurer_Selection());
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM Credit_Table")), 0);

    // The test connection moves off the shop database before the restore.
    base.executer(QStringLiteral("USE mysql")); // the test's connection leaves the database
    script.reponses = {true};
    EXPECT_TRUE(f.Restaurer_Selection()) << script.erreurs.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(fini);
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM Credit_Table")), 7);
    EXPECT_TRUE(script.dits.last().startsWith(QStringLiteral("La sauvegarde est restaurée")));
    // The folder now holds the chosen backup, still there, and the safety backup taken before
    // restoring.
    EXPECT_EQ(Sauvegardes::Lister(dossier.path()).size(), 2u);
    EXPECT_TRUE(QFile::exists(fichier));
}

TEST_F(Sauvegarde_Test, ClosingAPeriodKeepsItsReportShowsItAndBacksUp) {
    // Dossier reads the backup folder from Parametres.ini.
    Fichier_Ini(QStringLiteral("Parametres.ini"))
        .ecrire_texte(QStringLiteral("Sauvegarde"), QStringLiteral("Dossier_Sauvegarde"), dossier.path());
    EXPECT_EQ(Sauvegardes::Dossier(), dossier.path());
    Session_Courante().utilisateur.raison_sociale = QStringLiteral("ÉPICERIE DU PARC");
    QString ecart;
    bool rouge = false;
    // The handler reads the label named Ecart and whether its style is red, then accepts the
    // report.
    Repondre_Modal_De<Rapport_Cloture_Form>([&](Rapport_Cloture_Form* r) {
        if (auto* e = r->findChild<QLabel*>(QStringLiteral("Ecart"))) {
            ecart = e->text();
            rouge = e->styleSheet().contains(QStringLiteral("red"));
        }
        r->accept();
    });
    // Closed today: the report carries the moment of the close, not only its day.
    const QDate aujourd_hui = QDate::currentDate();
    // The declared amount is 4200 against the expected -5294: 4200 - (-5294) = 9494, a surplus.
    base.executer(QStringLiteral("UPDATE Exercice_Table SET Cloture_Date='%1', Cloture_Montant=4200 "
                                 "WHERE Exercice_ID=2")
                      .arg(aujourd_hui.toString(Qt::ISODate)));
    // Taken one second early, so a close stored to the second still compares as later.
    const QDateTime avant = QDateTime::currentDateTime().addSecs(-1);
    Terminer_Cloture(2, nullptr);
    EXPECT_TRUE(script.erreurs.isEmpty()) << script.erreurs.join(QLatin1Char('\n')).toStdString();
    // The period's rows: opening 5000, movement -795 (the history's two days) plus the 9999
    // withdrawn on the third day and the sale of 500 made then: 5000 - 795 + 500 - 9999 = -5294.
    EXPECT_EQ(ecart, QStringLiteral("9 494,00 DA (excédent)"));
    EXPECT_TRUE(rouge);
    ASSERT_TRUE(Lire_Rapport_Cloture(2).has_value());
    EXPECT_DOUBLE_EQ(Lire_Rapport_Cloture(2)->montant_declare.value_or(0), 4200);
    // The time is checked only if the date did not change during the test.
    if (QDate::currentDate() == aujourd_hui) { // not across midnight
        EXPECT_TRUE(Lire_Rapport_Cloture(2)->heure_cloture);
        EXPECT_GE(Lire_Rapport_Cloture(2)->cloture, avant);
    }
    // The close made exactly one backup.
    EXPECT_EQ(Sauvegardes::Lister(dossier.path()).size(), 1u);
}

// "Sauvegarder maintenant": the backup asked for now, with its progress shown, clears the warning
// of a shop that had none.
TEST_F(Sauvegarde_Test, BackingUpNowClearsTheWarning) {
    Fichier_Ini(QStringLiteral("Parametres.ini"))
        .ecrire_texte(QStringLiteral("Sauvegarde"), QStringLiteral("Dossier_Sauvegarde"), dossier.path());
    // The warning starts by saying there is no backup at all.
    EXPECT_TRUE(
        Avertissement_Sauvegarde(dossier.path()).startsWith(QStringLiteral("Attention: aucune sauvegarde")));
    QWidget fenetre;
    const QString chemin = Sauvegarder_Boutique(&fenetre);
    EXPECT_TRUE(script.erreurs.isEmpty()) << script.erreurs.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(QFile::exists(chemin));
    EXPECT_EQ(Sauvegardes::Bases_Du_Fichier(chemin).first(), base.nom());
    EXPECT_TRUE(Avertissement_Sauvegarde(dossier.path()).isEmpty());
}

TEST_F(Sauvegarde_Test, TheReportTicketPrintsEveryFigure) {
    Definir_Dossier_Programme(dossier.path());
    Ecrire_Nom_Imprimante(Genre_Imprimante::Ticket, Imprimante_PDF);
    // The declared amount is -1294 against the expected -5294, a surplus of 4000.
    base.executer(QStringLiteral("UPDATE Exercice_Table SET Cloture_Date='2024-03-05', Cloture_Montant=-1294 "
                                 "WHERE Exercice_ID=2"));
    const Rapport_Cloture r = Calculer_Rapport_Cloture(2, QDateTime(QDate(2024, 3, 5), QTime(18, 30, 0)));
    const Issue_Impression issue = Imprimer_Rapport_Cloture(r, QStringLiteral("ÉPICERIE DU PARC"), script);
    ASSERT_TRUE(issue.reussie);
    const QString texte = Texte_PDF(issue.fichier_pdf);
    const QStringList attendus = {
        QStringLiteral("Magasin: ÉPICERIE DU PARC"),
        QStringLiteral("Rapport de clôture N° 2"),
        QStringLiteral("Clôture:"),
        QStringLiteral("05/03/2024 18:30:00"),
        QStringLiteral("Montant d'ouverture:"),
        QStringLiteral("5 000,00 DA"),
        QStringLiteral("Total ventes:"),
        QStringLiteral("1 230,00 DA"),
        QStringLiteral("Retraits caisse:"),
        QStringLiteral("10 999,00 DA"),
        QStringLiteral("Attendu en caisse:"),
        QStringLiteral("-5 294,00 DA"),
        QStringLiteral("Montant déclaré:"),
        QStringLiteral("-1 294,00 DA"),
        QStringLiteral("Écart:"),
        QStringLiteral("4 000,00 DA (excédent)"),
        QStringLiteral("Caissier: SAMIR"),
        QStringLiteral("Caissier: ADMINISTRATEUR"),
    };
    for (const QString& a : attendus)
        EXPECT_TRUE(texte.contains(a)) << a.toStdString() << "\n" << texte.toStdString();
    // The difference is printed in red, and only when there is one.
    auto points_rouges = [&](const Issue_Impression& i) {
        const QImage page(Image_Page(i.fichier_pdf, 1, dossier.path()));
        int n = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                n += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        return n;
    };
    EXPECT_GT(points_rouges(issue), 100);
    // Declaring exactly the expected amount leaves an "Écart:" line but no red pixel.
    Rapport_Cloture juste = r;
    juste.montant_declare = juste.Attendu();
    const Issue_Impression sans_ecart =
        Imprimer_Rapport_Cloture(juste, QStringLiteral("ÉPICERIE DU PARC"), script);
    ASSERT_TRUE(sans_ecart.reussie);
    EXPECT_TRUE(Texte_PDF(sans_ecart.fichier_pdf).contains(QStringLiteral("Écart:")));
    EXPECT_EQ(points_rouges(sans_ecart), 0);
}
