/*
 * Works on User_Table: the list of rights, the user card's checks, creation, password changes,
 * soft deletion, activation and rights. All SQL is built as text, with the user's strings passed
 * through Echapper_Quotes. Refus_Gestion holds the rules the users window asks before each change.
 * The writes that can take out the last manager (deletion, deactivation, clearing "Paramètres" or
 * "Administration") go through Retirer_Si_Permis, which locks the managers' rows, checks and
 * writes in one transaction, and only tells the refusal afterwards. Changer_Mot_De_Passe is the
 * logged user's own change and also updates the Session.
 */
#include "Utilisateurs.h"

#include "Configuration.h"
#include "Droits_Acces.h"
#include "Interlocuteur.h"
#include "Journal_Actions.h"
#include "Literaux.h"
#include "Session.h"
#include "Sql.h"
#include "Transaction.h"

#include <functional>

// Refus_Gestion finds right n at position n-1 of the columns it builds from this list, so the
// entries must stay sorted by numero, from 1, with no gap. The vector is built once, on first
// call.
const std::vector<Libelle_Droit>& Libelles_Droits() {
    static const std::vector<Libelle_Droit> droits = {
        {Droit::Voir_Articles, QStringLiteral("Voir les articles"), true},
        {Droit::Comptoir, QStringLiteral("Comptoir"), true},
        {Droit::Retour, QStringLiteral("Retour"), true},
        {Droit::Perte, QStringLiteral("Rebut / Perte"), true},
        {Droit::Arrivage, QStringLiteral("Arrivage"), true},
        {Droit::Historique, QStringLiteral("Historique"), true},
        {Droit::Historique_Arrivages, QStringLiteral("Historique arrivages"), false},
        {Droit::Besoins, QStringLiteral("Besoins"), true},
        {Droit::Inventaire, QStringLiteral("Inventaire"), true},
        {Droit::Caisse, QStringLiteral("Retrait / versement caisse"), true},
        {Droit::Parametres, QStringLiteral("Paramètres"), true},
        {Droit::Clients, QStringLiteral("Clients"), true},
        {Droit::Fournisseurs, QStringLiteral("Fournisseurs"), true},
        {Droit::Voir_Prix_Achat, QStringLiteral("Voir le prix d'achat"), true},
        {Droit::Changer_PU_Comptoir, QStringLiteral("Changer le PU au comptoir"), true},
        {Droit::Modifier_Articles, QStringLiteral("Modifier les articles"), true},
        {Droit::Administration, QStringLiteral("Administration"), true},
    };
    return droits;
}

namespace {
// Who can still manage the shop: logs in (the login refuses only Actif=0 and deleted users),
// reaches the users window and opens "Administration".
const QString Condition_Gestionnaire =
    QStringLiteral("(Actif IS NULL OR Actif<>0) AND (Supprime IS NULL OR Supprime<>1) AND D%1<>0 AND D%2<>0")
        .arg(Droit::Parametres)
        .arg(Droit::Administration);

// sauf_id leaves the edited user out of the count; a new user passes 0. An empty result counts as
// free.
bool User_Name_Pris(const QString& user_name, qint64 sauf_id) {
    const Donnees_Ptr d = Interroger_SQL(
        QStringLiteral("SELECT COUNT(*) FROM User_Table WHERE UserName='%1' AND (Supprime IS NULL OR "
                       "Supprime<>1) AND User_ID<>%2")
            .arg(Echapper_Quotes(user_name), QString::number(sauf_id)));
    return d->nb_lignes() > 0 && d->entier(0, 0) > 0;
}

const QString User_Name_Deja_Pris = QStringLiteral("Ce UserName est déjà utilisé par un autre utilisateur!");

// Inside the caller's transaction: the refusal to show when the user is the last one who can
// manage the shop, else empty. The rows read are locked until the transaction ends, so that
// another workstation's removal waits for this one's and then sees it.
QString Refus_Dernier_Gestionnaire(qint64 id) {
    const Donnees_Ptr d =
        Interroger_Transaction(QStringLiteral("SELECT User_ID, Nom FROM User_Table WHERE %1 FOR UPDATE")
                                   .arg(Condition_Gestionnaire));
    // Only refuses when exactly one manager remains and it is this user. With managers {3, 8},
    // removing 3 sees two rows and goes on; then, with {8}, removing 8 is refused. With no manager
    // left at all, nothing is refused.
    if (d->nb_lignes() != 1 || d->entier(0, 0) != id)
        return QString();
    // A NULL name leaves the guillemets empty.
    return QStringLiteral(
               "Impossible : «%1» est le dernier utilisateur actif qui a les droits «Paramètres» et "
               "«Administration».\nDonnez d'abord ces deux droits à un autre utilisateur actif.")
        .arg(d->est_nul(0, 1) ? QString() : d->texte(0, 1));
}

// A change that may take the user out of the managers: checked and written together, with
// what goes with it (its record) in the same transaction.
bool Retirer_Si_Permis(qint64 id, const QString& sql, Interlocuteur& interlocuteur,
                       const std::function<void()>& avec = {}) {
    QString refus;
    // The refusal is carried out of the lambda; returning early ends the transaction without
    // executing the change.
    Executer_Transaction([&] {
        refus = Refus_Dernier_Gestionnaire(id);
        if (!refus.isEmpty())
            return;
        Executer_SQL(sql);
        // The accompanying work runs in the same transaction, so a record exists only when the
        // change itself was written.
        if (avec)
            avec();
    });
    // Told once the transaction is over: a message waiting for the user would otherwise keep
    // every manager's row locked, and the other workstations waiting, for as long as it is on
    // screen.
    if (!refus.isEmpty()) {
        interlocuteur.information(refus);
        return false;
    }
    return true;
}
} // namespace

// The order of checks is the order Ajout_User_Form uses to pick the field to focus; the name check
// needs a query, so it runs last.
QString Controler_Fiche_Utilisateur(const Fiche_Utilisateur& fiche, qint64 id_modifie) {
    if (fiche.nom.isEmpty())
        return QStringLiteral("Le nom ne doit pas être vide!");
    if (fiche.user_name.isEmpty())
        return QStringLiteral("Le UserName ne doit pas être vide!");
    if (fiche.mot_de_passe != fiche.confirmation)
        return QStringLiteral("Les deux mots de passe ne sont pas identiques!");
    if (User_Name_Pris(fiche.user_name, id_modifie))
        return User_Name_Deja_Pris;
    return {};
}

qint64 Creer_Utilisateur(const Fiche_Utilisateur& fiche) {
    QString colonnes, valeurs;
    for (const Libelle_Droit& d : Libelles_Droits()) {
        colonnes += QStringLiteral(", D%1").arg(d.numero);
        // Only "Comptoir" is granted (-1); Actif is 1 and Supprime 0. QString::arg fills %1 to %6
        // in argument order, so %5 receives the column names and %6 their values.
        valeurs += d.numero == Droit::Comptoir ? QStringLiteral(", -1") : QStringLiteral(", 0");
    }
    return Inserer_Et_Lire_ID(
        QStringLiteral("Insert INTO User_table (Nom, UserName, PassWord, Type_ID, Actif, Supprime%5) "
                       "VALUES('%1','%2',PassWord('%3'),'%4' , 1 , 0%6)")
            .arg(Echapper_Quotes(fiche.nom), Echapper_Quotes(fiche.user_name),
                 Echapper_Quotes(fiche.mot_de_passe), QString::number(Type_Utilisateur_Par_Defaut), colonnes,
                 valeurs));
}

// Both rows come from one query; when cible is 0 or the logged user, at most one row returns.
QString Refus_Gestion(qint64 cible, int droit, bool accorde) {
    const qint64 moi = Session_Courante().utilisateur.id;
    QString colonnes;
    for (const Libelle_Droit& d : Libelles_Droits())
        colonnes += QStringLiteral(", D%1").arg(d.numero);
    const Donnees_Ptr d =
        Interroger_SQL(QStringLiteral("SELECT User_ID%1 FROM User_Table WHERE User_ID IN (%2, %3)")
                           .arg(colonnes, QString::number(moi), QString::number(cible)));
    // A right is held when its column holds a number other than 0.
    const auto droits_de = [&](qint64 id) {
        QList<bool> r;
        for (int l = 0; l < d->nb_lignes(); ++l)
            if (d->entier(l, 0) == id)
                for (int c = 1; c < d->nb_champs(); ++c)
                    r << (!d->est_nul(l, c) && d->entier(l, c) != 0);
        return r;
    };
    const QList<bool> miens = droits_de(moi);
    const auto tient = [&](const QList<bool>& droits, int n) {
        // A number outside 1..size counts as not held.
        return n >= 1 && n <= droits.size() && droits[n - 1];
    };
    if (!tient(miens, Droit::Parametres) || !tient(miens, Droit::Administration))
        return QStringLiteral(
            "Vous ne pouvez pas gérer les utilisateurs : il faut les droits «Paramètres» et "
            "«Administration».");
    // Only a change of rights is refused on oneself; a password change on oneself passes this
    // check.
    if (droit != 0 && cible == moi)
        return QStringLiteral("Vous ne pouvez pas changer vos propres droits : un autre utilisateur qui a le "
                              "droit «Administration» peut le faire.");
    const auto libelle = [](int n) {
        for (const Libelle_Droit& l : Libelles_Droits())
            if (l.numero == n)
                return l.libelle;
        return QString();
    };
    // Only a grant is compared with the logged user's own rights here.
    if (droit != 0 && accorde && !tient(miens, droit))
        return QStringLiteral("Vous ne pouvez pas accorder le droit «%1» : vous ne l'avez pas vous-même.")
            .arg(libelle(droit));
    // Hidden rights are not compared; the first visible right the target holds that the logged
    // user lacks is named in the message.
    if (cible != 0 && cible != moi) {
        const QList<bool> siens = droits_de(cible);
        for (const Libelle_Droit& l : Libelles_Droits())
            if (l.visible && tient(siens, l.numero) && !tient(miens, l.numero))
                return QStringLiteral("Vous ne pouvez pas modifier cet utilisateur : il a le droit «%1», que "
                                      "vous n'avez pas.")
                    .arg(l.libelle);
    }
    return {};
}

bool Modifier_Utilisateur(qint64 id, const Fiche_Utilisateur& fiche) {
    // Only when both fields still hold the preset is nothing written. If one field was changed,
    // Controler_Fiche_Utilisateur has already refused the mismatch.
    if (fiche.mot_de_passe == Mot_De_Passe_Inchange && fiche.confirmation == Mot_De_Passe_Inchange)
        return false;
    Executer_SQL(QStringLiteral("Update User_table set PassWord= PassWord('%1') WHERE User_ID=%2")
                     .arg(Echapper_Quotes(fiche.mot_de_passe), QString::number(id)));
    return true;
}

bool Supprimer_Utilisateur(qint64 id, Interlocuteur& interlocuteur) {
    if (!interlocuteur.alerte(QStringLiteral("Voulez vous vraiment supprimer cet utilisateur?")))
        return false;
    // The row stays with Supprime=1; User_Name_Pris ignores such rows, so the name is free again.
    return Retirer_Si_Permis(id, QStringLiteral("UPDATE User_table SET Supprime=1 WHERE User_ID=%1").arg(id),
                             interlocuteur);
}

bool Basculer_Activation(qint64 id, const QString& nom, bool actif_actuel, Interlocuteur& interlocuteur) {
    // Activating cannot take out a manager, so it is written without the locked check;
    // deactivating goes through Retirer_Si_Permis.
    if (!actif_actuel) {
        if (!interlocuteur.question(
                QStringLiteral("Voulez vous vraiment Activer l'utilisateur «%1»?").arg(nom)))
            return false;
        Executer_SQL(QStringLiteral("Update User_Table set actif=1 WHERE User_ID=%1").arg(id));
        return true;
    }
    if (!interlocuteur.question(
            QStringLiteral("Voulez vous vraiment désactiver l'utilisateur «%1»?").arg(nom)))
        return false;
    return Retirer_Si_Permis(id, QStringLiteral("Update User_Table set actif=0 WHERE User_ID=%1").arg(id),
                             interlocuteur);
}

bool Ecrire_Droit(qint64 id, int n, bool accorde, Interlocuteur& interlocuteur) {
    const QString sql =
        QStringLiteral("Update User_Table set D%1=%2 WHERE User_ID=%3").arg(n).arg(accorde ? -1 : 0).arg(id);
    // The right and its record in one transaction; a refusal is told once it is over.
    // The owner reads the entry: the user by name, the right by its caption in the users window.
    const auto journaliser = [&] {
        // Runs inside the transaction. The name used falls back from Nom to UserName, then to "N°
        // <id>" when both are empty or the row is missing.
        const QString oui = QStringLiteral("accordé"), non = QStringLiteral("refusé");
        const Donnees_Ptr u = Interroger_Transaction(
            QStringLiteral("SELECT Nom, UserName FROM User_Table WHERE User_ID=%1").arg(id));
        QString qui = u->nb_lignes() > 0 ? u->texte(0, 0).trimmed() : QString();
        if (qui.isEmpty() && u->nb_lignes() > 0)
            qui = u->texte(0, 1).trimmed();
        if (qui.isEmpty())
            qui = QStringLiteral("N° %1").arg(id);
        QString droit = QStringLiteral("D%1").arg(n);
        for (const Libelle_Droit& d : Libelles_Droits())
            if (d.numero == n)
                droit = d.libelle;
        // A grant passes "refusé" then "accordé", and a withdrawal passes them in reverse order.
        Journaliser_Action(Actions_Sensibles::Droit_Change,
                           QStringLiteral("Utilisateur %1, droit « %2 »").arg(qui, droit),
                           accorde ? non : oui, accorde ? oui : non);
    };
    // Only clearing "Paramètres" or "Administration" can take out the last manager; any other
    // write skips the locked check.
    if (!accorde && (n == Droit::Parametres || n == Droit::Administration))
        return Retirer_Si_Permis(id, sql, interlocuteur, journaliser);
    Executer_Transaction([&] {
        Executer_SQL(sql);
        journaliser();
    });
    return true;
}

bool Changer_Mot_De_Passe(Session& session, const QString& user_name, const QString& actuel,
                          const QString& nouveau, const QString& confirmation, Interlocuteur& interlocuteur) {
    Utilisateur_Connecte& u = session.utilisateur;
    if (user_name.isEmpty()) {
        interlocuteur.message(QStringLiteral("Le UserName ne doit pas être vide!"));
        return false;
    }
    // The comparison is with the password kept in the session at login, not with the database.
    if (actuel != u.mot_de_passe) {
        interlocuteur.message(QStringLiteral("Le mot de passe en cours n'est pas valide!"));
        return false;
    }
    if (nouveau != confirmation) {
        interlocuteur.message(
            QStringLiteral("Le nouveau mot de passe et la confirmation ne sont pas identique!"));
        return false;
    }
    if (User_Name_Pris(user_name, u.id)) {
        interlocuteur.message(User_Name_Deja_Pris);
        return false;
    }
    // The user name and the password are both written, even when the name is unchanged.
    Executer_SQL(
        QStringLiteral("update User_Table set UserName='%1', password=password('%2') WHERE User_ID=%3")
            .arg(Echapper_Quotes(user_name), Echapper_Quotes(nouveau), QString::number(u.id)));
    // The session keeps the new password, so the next change's check compares with it.
    u.mot_de_passe = nouveau;
    if (user_name != u.nom_utilisateur) {
        u.nom_utilisateur = user_name;
        // The next start on this workstation offers the name that now logs in.
        Ecrire_Nom_Utilisateur_Structure(user_name);
    }
    return true;
}
