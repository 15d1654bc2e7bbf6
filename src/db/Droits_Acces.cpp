/*
 * Checks one right of the logged user by reading column D<n> of User_Table for the session's user
 * id, and shows any refusal through an Interlocuteur (the active one unless given).
 */
#include "Droits_Acces.h"

#include "Interlocuteur.h"
#include "Session.h"
#include "Sql.h"

bool Verifier_Acces(int n, bool afficher_message) {
    return Verifier_Acces(n, afficher_message, Interlocuteur_Actif());
}

bool Verifier_Acces(int n, bool afficher_message, Interlocuteur& interlocuteur) {
    const Donnees_Ptr d = Interroger_SQL(QStringLiteral("Select D%1 FROM User_Table WHERE User_ID=%2")
                                             .arg(n)
                                             .arg(Session_Courante().utilisateur.id));
    bool lisible = false;
    qint64 valeur = 0;
    // Only a non-null first cell that parses whole as an integer is readable: " 1 " trims to 1,
    // while "oui" leaves lisible false.
    if (d->nb_lignes() > 0 && d->nb_champs() > 0 && !d->est_nul(0, 0))
        valeur = d->texte(0, 0).trimmed().toLongLong(&lisible);
    if (!lisible) {
        interlocuteur.information(
            QStringLiteral(
                "Le droit d'accès D%1 de l'utilisateur est introuvable ou illisible dans la base de "
                "données : l'accès est refusé.")
                .arg(n));
        return false;
    }
    // Any non-zero value grants, so 2 or -1 grant as 1 does.
    const bool accorde = valeur != 0;
    if (!accorde && afficher_message)
        interlocuteur.information(QStringLiteral("Vous ne pouvez pas acceder à ce module!"));
    return accorde;
}
