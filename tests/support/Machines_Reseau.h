#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

// Machines of a shop, made on this one for a test or a benchmark: each machine is a network
// namespace with one card ("eth0") cabled to a port of one switch (a bridge in a namespace of
// its own), its address given by the caller in 10.77.0.0/24, its loopback up, no default
// route. Nothing made here reaches any other network: traffic stays between the machines.
//
// Contract:
// - Needs root and ip, nft and tcpdump (scripts/installer_paquets.sh installs them);
//   indisponibles() says why they cannot be made, and the caller skips with that reason.
// - Names come from this process's id and the prefix ("zvt" unless told): namespaces
//   "<prefix><pid>-<machine>" and "<prefix><pid>-switch", so two runs never meet. Leftovers of
//   a run killed before its cleanup (its pid gone) are removed by the next run with the same
//   prefix, what still ran inside them first (SIGTERM, then SIGKILL).
// - Destroying this stops what still runs inside the machines (same way) and removes them all;
//   stop a database server gracefully yourself before, as a shop would.
// - An address may be given to two machines: the second is a stranger on the shop's network
//   (an impostor server). Both answer for it; pull the owner's cable and call
//   oublier_voisins() to leave the stranger alone with it.
// - debrancher() pulls the machine's cable at the switch (both ends lose their carrier; the
//   machine keeps its address and routes, as with a real cable); bloquer() makes the switch
//   drop every frame from and to the machine, silently (nobody is told anything, as with a
//   dead Wi-Fi link or a hung switch). Both are undone by their pair and may be combined; the
//   pair also makes every machine forget the addresses it failed to resolve meanwhile, so the
//   link works again at once.
// - Every call returns false (or -1) on failure, with the reason in erreur().
class Machines_Reseau {
public:
    static QString indisponibles();

    explicit Machines_Reseau(const QString& prefixe = QStringLiteral("zvt"));
    ~Machines_Reseau();
    Machines_Reseau(const Machines_Reseau&) = delete;
    Machines_Reseau& operator=(const Machines_Reseau&) = delete;

    // A new machine named nom (letters and digits) at adresse ("10.77.0.10"), cabled and up.
    bool ajouter(const QString& nom, const QString& adresse);
    const QString& erreur() const { return erreur_; }

    // The command line that runs commande inside the machine (for a QProcess of the caller's).
    QStringList commande(const QString& machine, const QStringList& commande) const;
    // Runs commande inside the machine and waits; its exit code (-1 when it could not run),
    // its output and errors merged in sortie.
    int executer(const QString& machine, const QStringList& commande, QString* sortie = nullptr) const;
    // Runs travail on a thread of this process that lives inside the machine: the sockets it
    // opens (a listening relay, a connection of the test) belong to that machine.
    bool dans(const QString& machine, const std::function<void()>& travail);

    bool debrancher(const QString& machine);
    bool rebrancher(const QString& machine);
    bool bloquer(const QString& machine);
    bool debloquer(const QString& machine);
    // Every machine forgets the cards it knew for each address (ARP).
    void oublier_voisins() const;

    QString espace(const QString& machine) const { return prefixe_ + QLatin1Char('-') + machine; }
    QString adresse(const QString& machine) const { return machines_.value(machine).adresse; }
    // The card of the machine, as named inside it.
    static QString carte() { return QStringLiteral("eth0"); }

    // Removes what killed runs with this prefix left behind.
    static void nettoyer_restes(const QString& prefixe);

private:
    struct Machine {
        QString adresse;
        int port = 0;
        bool bloquee = false;
    };
    bool faire(const QStringList& arguments);
    bool regles_switch();
    static void supprimer_espace(const QString& espace);

    QString prefixe_;
    QString switch_;
    QMap<QString, Machine> machines_;
    int ports_ = 0;
    QString erreur_;
};

// What a machine's card sends and receives, recorded by tcpdump inside the machine from the
// moment the constructor returns; arreter() stops it and returns the packets as text (headers
// and payload as ASCII, "-nn -A"), the raw file stays at fichier() until this goes.
class Capture_Reseau {
public:
    // filtre: a tcpdump expression ("tcp port 3306"), all traffic when empty.
    Capture_Reseau(const Machines_Reseau& machines, const QString& machine, const QString& filtre = {});
    ~Capture_Reseau();
    Capture_Reseau(const Capture_Reseau&) = delete;
    Capture_Reseau& operator=(const Capture_Reseau&) = delete;

    const QString& erreur() const { return erreur_; }
    QString fichier() const;
    QString arreter();

private:
    QTemporaryDir dossier_;
    QProcess tcpdump_;
    QString erreur_;
};

// What one till process said: exit code (-1 when killed), "serveur=" and "issue=" lines, what
// the program told the user ("dit=" lines), "ventes=", and its error output.
struct Issue_Poste {
    int code = -1;
    QString serveur;
    QStringList dits;
    QString ventes;
    QString issue;
    // The "resultat=" lines, in order (one per statement of a "sql" run).
    QStringList resultats;
    QString erreurs;
    // Everything it printed, for a failure's message.
    std::string texte() const;
};

// One till of the shop as a process of its own (tests/support/Poste_Caisse.cpp, whose head
// lists its commands): its own installation folder (launcher included, as every till is
// installed) and settings, started inside a machine when given one.
class Poste {
public:
    using Machine = std::function<QStringList(const QStringList&)>;
    Poste(const QString& adresse, int port, Machine machine = {});
    // A till inside a machine of machines.
    Poste(const QString& adresse, int port, const Machines_Reseau& machines, const QString& machine);
    ~Poste();

    QString dossier() const { return dossier_.path(); }
    // A key of its Parametres.ini.
    void reglage(const QString& cle, const QString& valeur);

    void lancer(const QStringList& arguments);
    // Waits for the line "<cle>=..." of the running till (false when it ended first or
    // delai_ms passed; a negative delay waits as long as it runs).
    bool attendre_ligne(const char* cle, int delai_ms = -1);
    // The value of the last "<cle>=" line attendre_ligne read ("" when none).
    QString lu(const char* cle) const;
    void ecrire(const QByteArray& texte);
    // Closes the till's input: a command reading it to its end ("sql") then ends.
    void fermer_entree();
    qint64 pid() const;
    void tuer();
    // Frozen (SIGSTOP) or thawed (SIGCONT), as a till that hangs.
    void geler(bool gele);
    // For a till run with "comptoir": sends one command line and returns what the till said
    // about it, up to its "ms=" line (empty when it ended or delai_ms passed first).
    QStringList commander(const QByteArray& commande, int delai_ms = 120000);
    Issue_Poste attendre();
    Issue_Poste executer(const QStringList& arguments);

    // A sale of nombre units, one sale each, left on the client's credit.
    static QStringList vente(const QString& code, int nombre, qint64 client);
    // One sale under a save token, paused before its end for a line on the till's input.
    static QStringList vente_une_fois(const QString& code, qint64 client, const QString& jeton);
    static QStringList login();

private:
    QTemporaryDir dossier_{QStringLiteral("/tmp/zvpr-XXXXXX")};
    Machine machine_;
    std::unique_ptr<QProcess> processus_;
    QByteArray lu_;
};
