#pragma once

#include "Donnees.h"

#include <QString>
#include <QStringList>
#include <functional>

struct st_mysql;

// The bounds of every wait on the server, chosen for a shop: a save takes milliseconds and no
// transaction ever waits on a person, so nothing here waits long for anything.
namespace Delais_Connexion {
inline constexpr int Connexion_s = 5; // to reach the server and be greeted
// A statement whose answer does not come while the server's machine is there (a frozen
// server; a long report on a large shop takes a few seconds).
inline constexpr int Lecture_s = 30;
inline constexpr int Ecriture_s = 30;
// A dead link or machine: probes after 2 s of silence, every second; anything left
// unacknowledged for 5 s ends the connection. A lost server is reported within about 7 s.
inline constexpr int Keepalive_Repos_s = 2;
inline constexpr int Keepalive_Intervalle_s = 1;
inline constexpr int Keepalive_Essais = 3;
inline constexpr unsigned Silence_Reseau_ms = 5000;
// idle_transaction_timeout of the program's sessions (its launcher sets it for every session
// too): a transaction left idle that long (its till frozen, switched off or cut off in the
// middle of a save) is ended by the server, its locks with it.
inline constexpr int Transaction_Inactive_s = 6;
// innodb_lock_wait_timeout of the program's sessions: a row another till holds is waited for
// that long, then the user is told which till holds it. Longer than the above, so that rows
// held by a dead till are freed while the other till still waits, and its save goes through.
inline constexpr int Attente_Verrou_s = 8;
} // namespace Delais_Connexion

// One connection to the MariaDB server over Connector/C. It connects on first use and
// again after the server dropped it; it repeats no statement by itself, except a read sent
// outside a transaction that found the connection dead (Connexion::interroger). A connection
// whose session did not take NO_BACKSLASH_ESCAPES is refused. Every wait is bounded
// (Delais_Connexion). Its errors carry a French message; the server's own text goes to the
// program's log (Journal_Programme.h) and stays in Erreur_BDD::detail().
class Connexion {
public:
    struct Parametres {
        QString hote = QStringLiteral("LOCALHOST");
        int port = 3306;
        QString utilisateur = QStringLiteral("kadorune");
        QString mot_de_passe = QStringLiteral("quilobar");
        QString base;
        // Set, the connection is TLS or nothing, and only to the server whose certificate has
        // this SHA-1 fingerprint (hex): a paired till's link to the server till.
        QString empreinte;
        // A till pointed at another machine that was never paired: nothing is tried, the
        // connection says so (Code_Poste_Non_Appaire).
        bool non_appaire = false;
        bool operator==(const Parametres&) const = default;
    };

    Connexion();
    ~Connexion();
    Connexion(const Connexion&) = delete;
    Connexion& operator=(const Connexion&) = delete;

    // Changing the parameters closes the connection; the next use opens it again.
    void definir_parametres(const Parametres& p);
    const Parametres& parametres() const { return parametres_; }

    void connecter();
    void deconnecter();
    bool est_connectee() const { return mysql_ != nullptr; }

    // Sends one statement and drains every result it produces (a CALL sends several).
    void executer(const QString& sql);
    // The rows of the first result; an empty block when the statement returns none.
    Donnees_Ptr interroger(const QString& sql);
    // The id the server gave to the last insert on this connection.
    quint64 dernier_id() const;

    // Called after each successful connection.
    void sur_connexion(std::function<void()> rappel) { rappel_connexion_ = std::move(rappel); }

    // Transactions, for the guard (Transaction.h) only: depth of the guards open on this
    // connection. While it is above 0 a lost connection is never opened again by itself: the
    // server has rolled the transaction back, and what follows must not run outside it.
    int profondeur_transaction() const { return profondeur_; }
    void entrer_transaction();
    void sortir_transaction();
    bool transaction_perdue() const { return perdue_; }
    // An inner guard gave up: the transaction was rolled back and nothing more may be sent
    // until the outermost guard ends.
    void gacher_transaction() { gachee_ = true; }
    bool transaction_gachee() const { return gachee_; }

    // The Connector/C handle, for tests that must put the connection in a given state; null
    // while not connected.
    st_mysql* poignee() { return mysql_; }

private:
    [[noreturn]] void lever_erreur();
    QStringList postes_bloquants();
    bool fermee_par_le_serveur() const;
    Donnees_Ptr interroger_une_fois(const QString& sql);
    static bool mode_sql_sur(st_mysql* m);
    void envoyer(const QString& sql);

    st_mysql* mysql_ = nullptr;
    Parametres parametres_;
    std::function<void()> rappel_connexion_;
    int profondeur_ = 0;
    bool perdue_ = false;
    bool gachee_ = false;
};

// Whether an error left the outcome of what was sent unknown: the connection died (or lost
// track of its answers) after it was sent. Any other error is the server's own answer, after
// which nothing of the transaction stays.
bool Issue_Inconnue(unsigned code);

// The code of the refusal of a till that was never paired with the server till.
inline constexpr unsigned Code_Poste_Non_Appaire = 9001;

// "LOCALHOST" and "localhost" mean this machine over TCP, never the Unix socket.
QString Hote_Reseau(const QString& hote);
