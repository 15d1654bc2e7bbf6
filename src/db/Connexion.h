#pragma once

#include "Donnees.h"

#include <QString>
#include <functional>

struct st_mysql;

// One connection to the MariaDB server over Connector/C. It connects on first use and
// again after the server dropped it; it repeats no statement by itself, except a read sent
// outside a transaction that found the connection dead (Connexion::interroger). A connection
// whose session did not take NO_BACKSLASH_ESCAPES is refused.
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

// The code of the refusal of a till that was never paired with the server till.
inline constexpr unsigned Code_Poste_Non_Appaire = 9001;

// "LOCALHOST" and "localhost" mean this machine over TCP, never the Unix socket.
QString Hote_Reseau(const QString& hote);
