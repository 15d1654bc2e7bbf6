#pragma once

#include "Donnees.h"

#include <QString>
#include <functional>

struct st_mysql;

// One connection to the MariaDB server over Connector/C. It connects on first use and
// again after the server dropped it; it never repeats a statement by itself.
class Connexion {
public:
    struct Parametres {
        QString hote = QStringLiteral("LOCALHOST");
        int port = 3306;
        QString utilisateur = QStringLiteral("kadorune");
        QString mot_de_passe = QStringLiteral("quilobar");
        QString base;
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

private:
    [[noreturn]] void lever_erreur();
    void envoyer(const QString& sql);

    st_mysql* mysql_ = nullptr;
    Parametres parametres_;
    std::function<void()> rappel_connexion_;
};

// "LOCALHOST" and "localhost" mean this machine over TCP, never the Unix socket.
QString Hote_Reseau(const QString& hote);
