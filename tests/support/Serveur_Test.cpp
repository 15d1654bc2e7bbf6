/*
 * Runs one private MariaDB server for a test program and gives each test a database of its own on
 * it. Serveur_Test::demarrer builds an installation folder with Preparer_Installation, starts it
 * through the launcher, then grants the program's and maintenance accounts full rights. arreter
 * disconnects both Base_Donnees connections before stopping the server. Base_Test makes a uniquely
 * named database, loads the structure through one shared Connexion, points Base_Donnees at it, and
 * drops it afterwards. The launcher at mysql/bin/mysqld serves for starting (--port), stopping
 * (--arreter) and SQL (--sql, read from standard input).
 */
#include "Serveur_Test.h"

#include "Base_Donnees.h"
#include "Connexion.h"
#include "Fichier_Ini.h"
#include "Outils_Processus.h"
#include "Scripts_SQL.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>

#ifndef ZV_STAGE_MYSQL
#error "ZV_STAGE_MYSQL must point at the staged mysql folder"
#endif

Serveur_Test& Serveur_Test::instance() {
    // Built on first use; C++11 makes that initialisation thread-safe.
    static Serveur_Test s;
    return s;
}

int Serveur_Test::port_libre() {
    return Port_Libre();
}

// demarrer uses these unless asked for durability, in which case the list after "--" keeps only
// the performance-schema switch.
QStringList Serveur_Test::options_rapides() {
    // Test data need not survive a power cut.
    return {QStringLiteral("--"), QStringLiteral("--innodb-flush-log-at-trx-commit=0"),
            QStringLiteral("--innodb-doublewrite=0"), QStringLiteral("--innodb-buffer-pool-size=64M"),
            QStringLiteral("--performance-schema=0")};
}

// Failures of mkpath, copy and link are not checked, and the folder path comes back unchanged. The
// share folder is a symbolic link, not a copy.
QString Preparer_Installation(const QString& dossier) {
    QDir d(dossier);
    d.mkpath(QStringLiteral("mysql/bin"));
    d.mkpath(QStringLiteral("mysql/share"));
    const QString lanceur = d.filePath(QStringLiteral("mysql/bin/mysqld"));
    // QFile::copy will not overwrite an existing file, so removing it first lets a folder be
    // prepared again.
    QFile::remove(lanceur);
    QFile::copy(QStringLiteral(ZV_STAGE_MYSQL "/bin/mysqld"), lanceur);
    // Only the owner may read, write and run the copied launcher.
    QFile::setPermissions(lanceur, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The backups' program beside it, copied: it finds its installation from its own path.
    const QString sauvegarde = d.filePath(QStringLiteral("mysql/bin/zv_sauvegarde"));
    QFile::remove(sauvegarde);
    QFile::copy(QStringLiteral(ZV_STAGE_MYSQL "/bin/zv_sauvegarde"), sauvegarde);
    QFile::link(QStringLiteral(ZV_STAGE_MYSQL "/share/zelvamor"),
                d.filePath(QStringLiteral("mysql/share/zelvamor")));
    return dossier;
}

// Returns -1 when the launcher does not start within 10 s or does not exit normally; otherwise its
// exit code, after waiting up to 3 min.
int Serveur_Test::lancer(const QString& dossier_installation, const QStringList& arguments, QString* sortie) {
    QProcess p;
    p.setWorkingDirectory(dossier_installation);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QDir(dossier_installation).filePath(QStringLiteral("mysql/bin/mysqld")), arguments);
    if (!p.waitForStarted(10000))
        return -1;
    p.waitForFinished(180000);
    if (sortie)
        *sortie = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

int Serveur_Test::demarrer_installation(const QString& dossier, int port, bool partage, QString* sortie) {
    // Points the settings lookup at this folder only while Parametres.ini is written, then clears
    // it again.
    Definir_Dossier_Programme(dossier);
    Fichier_Ini(QStringLiteral("Parametres.ini"))
        .ecrire_booleen(QStringLiteral("Parametres"), QStringLiteral("Partage_Reseau_ZV"), partage);
    Definir_Dossier_Programme(QString());
    const QString temporaires = QDir(dossier).filePath(QStringLiteral("tmp"));
    QDir().mkpath(temporaires);
    int code = -1;
    // Stops at the first exit code 0. Unlike demarrer, every try reuses the same port.
    for (int essai = 0; essai < 3 && code != 0; ++essai)
        code = lancer(dossier,
                      QStringList{QStringLiteral("--port=%1").arg(port)} + options_rapides() +
                          QStringList{QStringLiteral("--tmpdir=") + temporaires},
                      sortie);
    return code;
}

int Serveur_Test::administrer(const QString& dossier_installation, const QString& sql, QString* sortie) {
    QProcess p;
    p.setWorkingDirectory(dossier_installation);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QDir(dossier_installation).filePath(QStringLiteral("mysql/bin/mysqld")),
            {QStringLiteral("--sql")});
    if (!p.waitForStarted(10000))
        return -1;
    p.write(sql.toUtf8());
    // Closing standard input ends the SQL text, so the client can finish instead of waiting out
    // the 3 min.
    p.closeWriteChannel();
    p.waitForFinished(180000);
    if (sortie)
        *sortie = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString Serveur_Test::dossier_installation() const {
    return dossier_ ? dossier_->path() : QString();
}

void Serveur_Test::demarrer(bool durable) {
    // Already running: each Base_Test calls this and reuses the one server.
    if (port_)
        return;
    // A short path: the server's socket lives inside it.
    dossier_ = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/zvtest-XXXXXX"));
    // An ASSERT in a void function only returns from it, so on failure port_ stays 0.
    ASSERT_TRUE(dossier_->isValid());
    Preparer_Installation(dossier_->path());
    // The server's temporary tables in a folder of its own: in the shared /tmp a server of
    // another process namespace may carry the same pid, hence the same file names, and
    // delete them under this one ("Error on delete of '/tmp/#sql-temptable-...'").
    const QString temporaires = QDir(dossier_->path()).filePath(QStringLiteral("tmp"));
    QDir().mkpath(temporaires);
    QString sortie;
    int code = -1;
    for (int essai = 0; essai < 3 && code != 0; ++essai) {
        // A new port on each try, so a port taken between choosing and starting cannot fail all
        // three tries.
        const int port = port_libre();
        const QStringList arguments =
            QStringList{QStringLiteral("--port=%1").arg(port)} +
            (durable ? QStringList{QStringLiteral("--"), QStringLiteral("--performance-schema=0")}
                     : options_rapides()) +
            QStringList{QStringLiteral("--tmpdir=") + temporaires};
        code = lancer(dossier_->path(), arguments, &sortie);
        if (code == 0) {
            // Kept only on success; redemarrer restarts with exactly these arguments, hence on the
            // same port.
            port_ = port;
            arguments_ = arguments;
        }
    }
    ASSERT_EQ(code, 0) << "Le serveur de test ne démarre pas:\n" << sortie.toStdString();
    ouvrir_toutes_les_bases();
}

// The shop's server gives the program's accounts the two shop databases only, and says so again
// at every start; the tests make a database each, under names of their own, through the fixed
// account, and back them up and restore them through the maintenance account.
void Serveur_Test::ouvrir_toutes_les_bases() {
    QString sortie;
    ASSERT_EQ(administrer(dossier_->path(),
                          QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO 'kadorune'@'127.0.0.1';\n"
                                         "GRANT ALL PRIVILEGES ON *.* TO 'kadorune'@'localhost';\n"
                                         "GRANT ALL PRIVILEGES ON *.* TO 'zv_entretien'@'127.0.0.1';\n"
                                         "GRANT ALL PRIVILEGES ON *.* TO 'zv_entretien'@'localhost';\n"),
                          &sortie),
              0)
        << sortie.toStdString();
}

void Serveur_Test::arreter() {
    if (!port_)
        return;
    // The program's connections are closed before their server goes away.
    Base_Donnees::Lecture().deconnecter();
    Base_Donnees::Instructions().deconnecter();
    QString sortie;
    const int code = lancer(dossier_->path(), {QStringLiteral("--arreter")}, &sortie);
    EXPECT_EQ(code, 0) << sortie.toStdString();
    port_ = 0;
    // Deletes the installation folder and its data; with port_ at 0, a later demarrer starts
    // afresh.
    dossier_.reset();
}

namespace {
// One shared connection whose host and port are set again on every call to the server's current
// port.
Connexion& connexion_admin() {
    static Connexion c;
    Connexion::Parametres p;
    p.hote = QStringLiteral("127.0.0.1");
    p.port = Serveur_Test::instance().port();
    c.definir_parametres(p);
    return c;
}

// Unique within the process; the pid in the name separates processes running together.
std::atomic<int> compteur{0};
} // namespace

QString Base_Test::creer_base_vide(const QString& prefixe) {
    // For example, prefix "zt", pid 4321 and a third call give "zt_4321_3". The DROP clears a
    // leftover of that name from an earlier run with the same pid.
    const QString nom = QStringLiteral("%1_%2_%3").arg(prefixe).arg(::getpid()).arg(++compteur);
    connexion_admin().executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(nom));
    connexion_admin().executer(
        QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci").arg(nom));
    return nom;
}

// USE comes first because the scripts name their tables without a database. Tables come before
// indexes, then procedures, then the optional initial rows.
void Base_Test::installer_schema(const QString& base, bool donnees_initiales) {
    Connexion& c = connexion_admin();
    c.executer(QStringLiteral("USE %1").arg(base));
    for (const QString& fichier : {QStringLiteral("schema.sql"), QStringLiteral("index.sql")})
        for (const QString& i : Instructions_Script(fichier))
            c.executer(i);
    for (const QString& p : Noms_Procedures())
        c.executer(Texte_Procedure(p));
    if (donnees_initiales)
        for (const QString& i : Instructions_Script(QStringLiteral("donnees_initiales.sql")))
            c.executer(i);
}

void Base_Test::supprimer_base(const QString& base) {
    connexion_admin().executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(base));
}

// The server runs before the database is made, and Base_Donnees is pointed at the database only
// once its structure is complete.
Base_Test::Base_Test(bool donnees_initiales) {
    Serveur_Test::instance().demarrer();
    dossier_ = std::make_unique<QTemporaryDir>();
    Definir_Dossier_Programme(dossier_->path());
    nom_ = creer_base_vide(QStringLiteral("zt"));
    installer_schema(nom_, donnees_initiales);
    Base_Donnees::Definir(QStringLiteral("127.0.0.1"), Serveur_Test::instance().port(), nom_);
}

Base_Test::~Base_Test() {
    // Connections are closed before the drop. Errors from the drop are swallowed because a
    // destructor must not throw.
    Base_Donnees::Lecture().deconnecter();
    Base_Donnees::Instructions().deconnecter();
    try {
        supprimer_base(nom_);
    } catch (...) {
    }
    Definir_Dossier_Programme(QString());
}

void Base_Test::executer(const QString& sql) {
    // USE is repeated because the connection is shared with every other caller of connexion_admin.
    connexion_admin().executer(QStringLiteral("USE %1").arg(nom_));
    connexion_admin().executer(sql);
}

QString Base_Test::valeur(const QString& sql) {
    connexion_admin().executer(QStringLiteral("USE %1").arg(nom_));
    const Donnees_Ptr d = connexion_admin().interroger(sql);
    // An empty result or one without columns gives "".
    if (d->nb_lignes() == 0 || d->nb_champs() == 0)
        return {};
    return d->texte(0, 0);
}

qint64 Base_Test::entier(const QString& sql) {
    // toLongLong gives 0 for "" or non-numeric text, so "no row" and zero look the same.
    return valeur(sql).toLongLong();
}
double Base_Test::reel(const QString& sql) {
    return valeur(sql).toDouble();
}

void Serveur_Test::redemarrer() {
    ASSERT_TRUE(port_);
    QString sortie;
    // Stopped and started with the saved arguments; the grants are applied again because the
    // server resets them at each start.
    ASSERT_EQ(lancer(dossier_->path(), {QStringLiteral("--arreter")}, &sortie), 0) << sortie.toStdString();
    ASSERT_EQ(lancer(dossier_->path(), arguments_, &sortie), 0) << sortie.toStdString();
    ouvrir_toutes_les_bases();
    // The tests' own connection, not the program's: it must simply work afterwards.
    connexion_admin().deconnecter();
}
