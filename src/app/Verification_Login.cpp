/*
 * Checks a login in two steps that share this object's members. Valider points the connections at
 * the chosen database, upgrades it, reads the user's row and compares the server's PASSWORD() of
 * the typed text with the stored hash, keeping that row. Entrer is meant to run after Valider
 * returned Accepte; it copies the kept row into the session with the shop name, saves the typed
 * name and loads the accounting period. Each refusal is shown through the interlocutor before
 * Valider returns.
 */
#include "Verification_Login.h"

#include "Base_Donnees.h"
#include "Configuration.h"
#include "Connexion.h"
#include "Erreur_BDD.h"
#include "Etat_Exercice.h"
#include "Interlocuteur.h"
#include "Literaux.h"
#include "Mise_A_Jour.h"
#include "Session.h"
#include "Sql.h"

// With no function given, the database name comes from Base_Donnees::Nom_Base_Selon_Choix.
Verification_Login::Verification_Login(Interlocuteur& interlocuteur, Nom_Base_Fn nom_base)
    : interlocuteur_(interlocuteur),
      nom_base_(nom_base ? std::move(nom_base) : Nom_Base_Fn(&Base_Donnees::Nom_Base_Selon_Choix)) {}

Resultat_Login Verification_Login::Valider(const QString& nom_utilisateur, const QString& mot_de_passe,
                                           int choix) {
    // A blank or whitespace-only name is refused before the database is touched, with the same
    // result as an unknown user.
    if (nom_utilisateur.trimmed().isEmpty()) {
        interlocuteur_.information(QStringLiteral("Il faut saisir le nom d'utilisateur!"));
        return Resultat_Login::Utilisateur_Inconnu;
    }
    // Any choice other than 1 falls back to 0, so a choix of 2 or -1 selects the same database as
    // 0.
    choix_ = choix == 1 ? 1 : 0;
    Base_Donnees::Definir(Base_Donnees::Hote(), Base_Donnees::Port(), nom_base_(choix_), choix_);

    Donnees_Ptr d;
    // Both the upgrade and the query throw Erreur_BDD; either one ends as Erreur_Serveur with the
    // server's message shown. The typed texts have their apostrophes escaped before they go into
    // the query.
    try {
        // An upgrade that failed, or a server the upgrade cannot reach, is reported here.
        Creer_La_BDD();
        // A deleted user no longer logs in: the owner removed the account on purpose.
        d = Interroger_SQL(
            QStringLiteral("select password('%1') as password_Login, password as password_BDD, "
                           "User_ID, Nom, UserName, Actif, Type_ID from User_Table WHERE "
                           "UserName='%2' AND (Supprime IS NULL OR Supprime<>1)")
                .arg(Echapper_Quotes(mot_de_passe), Echapper_Quotes(nom_utilisateur)));
    } catch (const Erreur_BDD& e) {
        interlocuteur_.information(e.message());
        return Resultat_Login::Erreur_Serveur;
    }

    // No row means the name is unknown or the account is marked deleted; both get the same
    // message.
    if (d->nb_lignes() == 0) {
        interlocuteur_.information(QStringLiteral("L'utilisateur que vous avez introduit n'existe pas!"));
        return Resultat_Login::Utilisateur_Inconnu;
    }
    // A missing column or a NULL value reads as empty text.
    auto texte = [&](const char16_t* champ) {
        const int c = d->indice_champ(champ);
        return c >= 0 && !d->est_nul(0, c) ? d->texte(0, c) : QString();
    };
    // Both hashes come from the same row, the typed one computed by the server in the query
    // itself.
    if (texte(u"password_Login") != texte(u"password_BDD")) {
        interlocuteur_.information(
            QStringLiteral("Le mot de passe que vous avez introduit n'est pas valide!"));
        return Resultat_Login::Mot_De_Passe_Invalide;
    }
    const int actif = d->indice_champ(u"Actif");
    // Only an Actif of exactly 0 refuses; a NULL or absent Actif lets the user in.
    if (actif >= 0 && !d->est_nul(0, actif) && d->entier(0, actif) == 0) {
        interlocuteur_.information(QStringLiteral("Cet utilisateur est désactivé!"));
        return Resultat_Login::Utilisateur_Desactive;
    }
    // Kept for Entrer; the password is kept as typed, not its hash.
    user_id_ = texte(u"User_ID").toLongLong();
    user_name_ = texte(u"UserName");
    nom_ = texte(u"Nom");
    mot_de_passe_ = mot_de_passe;
    return Resultat_Login::Accepte;
}

void Verification_Login::Entrer(const QString& nom_utilisateur_saisi) {
    Utilisateur_Connecte& u = Session_Courante().utilisateur;
    const Donnees_Ptr info =
        Interroger_SQL(QStringLiteral("SELECT Raison_Sociale FROM informations_personnelles_table LIMIT 1"));
    // The shop name is the first row's Raison_Sociale, or empty when the table has no row or the
    // value is NULL.
    u.raison_sociale = info->nb_lignes() > 0 && !info->est_nul(0, 0) ? info->texte(0, 0) : QString();
    u.id = user_id_;
    u.nom_utilisateur = user_name_;
    u.nom_complet = nom_;
    u.mot_de_passe = mot_de_passe_;
    // Written as typed: the field shows it back at the next start, where a doubled apostrophe
    // would name another user.
    Ecrire_Nom_Utilisateur_Structure(nom_utilisateur_saisi);
    u.premiere_fois = Lire_Et_Effacer_Premiere_Fois();
    // Until the counter window exists to keep it, the ledger writers need the period now.
    Charger_Etat_Exercice();
}
