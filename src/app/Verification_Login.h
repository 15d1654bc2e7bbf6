#pragma once

#include <QString>
#include <functional>

class Interlocuteur;

enum class Resultat_Login {
    Accepte,
    Utilisateur_Inconnu,
    Mot_De_Passe_Invalide,
    Utilisateur_Desactive,
    Erreur_Serveur
};

// What "Valider" of the login does, without the window: points both connections at the
// chosen database, brings it up to date, checks the password with the server's PASSWORD()
// and, on success, records who entered. Refusals and an unreachable server are told through
// the interlocutor; the caller keeps its window open for another try.
class Verification_Login {
public:
    // Database name for a choice (0 retail, 1 wholesale); tests give their own database.
    using Nom_Base_Fn = std::function<QString(int choix)>;

    explicit Verification_Login(Interlocuteur& interlocuteur, Nom_Base_Fn nom_base = {});

    Resultat_Login Valider(const QString& nom_utilisateur, const QString& mot_de_passe, int choix);

    // After an accepted login: keeps the shop name, the user and the typed password, records
    // the user name for the next start and reads (then clears) the first-run flag.
    void Entrer(const QString& nom_utilisateur_saisi);

private:
    Interlocuteur& interlocuteur_;
    Nom_Base_Fn nom_base_;
    // The row of the accepted login, kept until Entrer.
    qint64 user_id_ = 0;
    QString user_name_;
    QString nom_;
    QString mot_de_passe_;
    int choix_ = 0;
};
