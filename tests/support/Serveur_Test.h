#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A private MariaDB server for one test program: a fresh installation folder in a
// temporary directory, its own port, started through the same launcher the shop gets,
// and stopped gracefully at the end. A server that cannot start fails the whole run.
class Serveur_Test {
public:
    static Serveur_Test& instance();

    // Durable: the server's default durability settings (what a benchmark measures),
    // rather than the faster ones of the tests.
    void demarrer(bool durable = false);
    void arreter();
    // Stops the server and starts it again on the same port and data, leaving the program's
    // connections as they are: they find out by themselves, as after a restart in the shop.
    void redemarrer();
    bool en_marche() const { return port_ != 0; }

    int port() const { return port_; }
    // The installation folder holding mysql/bin/mysqld.
    QString dossier_installation() const;

    // Runs the launcher of an installation folder; returns its exit code, output in sortie.
    static int lancer(const QString& dossier_installation, const QStringList& arguments,
                      QString* sortie = nullptr);
    // Runs SQL as the server's administrator (through the launcher, over the Unix socket);
    // returns the client's exit code, its output in sortie.
    static int administrer(const QString& dossier_installation, const QString& sql,
                           QString* sortie = nullptr);
    // Starts the server of an installation folder as the shop's start does, sharing it on the
    // network or not (written first to its Parametres.ini, as the settings dialog does), with the
    // tests' faster options and its temporary tables in <dossier>/tmp. A first start's bootstrap
    // server, in the shared /tmp, may lose its temporary tables to a server of another process
    // namespace carrying the same pid: it is tried three times. The launcher's exit code.
    static int demarrer_installation(const QString& dossier, int port, bool partage,
                                     QString* sortie = nullptr);
    static int port_libre();
    static QStringList options_rapides();

private:
    void ouvrir_toutes_les_bases();
    std::unique_ptr<QTemporaryDir> dossier_;
    int port_ = 0;
    QStringList arguments_;
};

// A fresh database of the current structure for one test, on the test server; both
// program connections point at it. Its settings folder is a fresh temporary folder too.
class Base_Test {
public:
    explicit Base_Test(bool donnees_initiales = false);
    ~Base_Test();

    const QString& nom() const { return nom_; }
    QString dossier_programme() const { return dossier_->path(); }

    // Runs statements as they are, on a connection of its own.
    void executer(const QString& sql);
    // First column of the first row, as text ("" when no row or NULL).
    QString valeur(const QString& sql);
    qint64 entier(const QString& sql);
    double reel(const QString& sql);

    // An empty database (no table) on the test server; used for older structures.
    static QString creer_base_vide(const QString& prefixe);
    static void installer_schema(const QString& base, bool donnees_initiales);
    static void supprimer_base(const QString& base);

private:
    QString nom_;
    std::unique_ptr<QTemporaryDir> dossier_;
};

// Builds an installation folder around the staged launcher, without starting anything.
QString Preparer_Installation(const QString& dossier);
