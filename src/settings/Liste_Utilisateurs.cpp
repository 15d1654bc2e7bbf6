/*
 * Backs the users window with a result set of the users not deleted, read through a named query
 * kept in its own registry and shown through modele_, with Actif_text computed from Actif. The
 * current-row accessors answer 0, empty or false while the set is closed or no row is current, so
 * Ouvrir or Rouvrir must run first. Each change first asks Permis, which runs Refus_Gestion and
 * tells any refusal through the Interlocuteur, then calls the matching write of Utilisateurs and
 * reloads the set; Definir_Droit instead updates the current row in memory.
 */
#include "Liste_Utilisateurs.h"

#include "Interlocuteur.h"
#include "Operations_Jeu_Resultats.h"

namespace {
const QString Requete = QStringLiteral("UserProvider");

// Builds one ", D<numero>" per entry of Libelles_Droits, in its order, so the select reads exactly
// the rights the window has boxes for.
QString colonnes_droits() {
    QString r;
    for (const Libelle_Droit& d : Libelles_Droits())
        r += QStringLiteral(", D%1").arg(d.numero);
    return r;
}
} // namespace

Liste_Utilisateurs::Liste_Utilisateurs(Interlocuteur& interlocuteur)
    : interlocuteur_(interlocuteur), jeu_(QStringLiteral("User_ClientDataSet"), &requetes_) {
    // Not the password hashes: the window never shows them. NULL in Supprime is a user the
    // login lets in, so the list shows it too.
    requetes_.definir_sql(Requete, QStringLiteral("select User_Id, Nom, UserName, Actif, Type_ID%1 from "
                                                  "User_table WHERE (Supprime IS NULL OR Supprime<>1) "
                                                  "ORDER BY User_ID")
                                       .arg(colonnes_droits()));
    jeu_.attacher_requete(Requete);
    // A missing column, a NULL or any value other than 0 or 1 gives an empty text rather than a
    // guess.
    jeu_.ajouter_champ_calcule(Champ{QStringLiteral("Actif_text"), Type_Champ::Texte},
                               [](const Donnees& d, int ligne) -> QVariant {
                                   const int c = d.indice_champ(u"Actif");
                                   if (c < 0 || d.est_nul(ligne, c))
                                       return QString();
                                   switch (d.entier(ligne, c)) {
                                   case 0:
                                       return QStringLiteral("Désactivé");
                                   case 1:
                                       return QStringLiteral("Activé");
                                   default:
                                       return QString();
                                   }
                               });
}

void Liste_Utilisateurs::Ouvrir() {
    // The row number is read before Fermer_Jeu_Resultats resets the set; a closed set, or one with
    // no current row, starts again at row 1.
    const int numero = jeu_.est_ouvert() && jeu_.numero() > 0 ? jeu_.numero() : 1;
    Fermer_Jeu_Resultats(jeu_, Requete);
    Ouvrir_Jeu_Resultats(jeu_, &modele_);
    jeu_.aller_a(numero);
}

void Liste_Utilisateurs::Rouvrir() {
    // When Fermer has closed the set, the query is attached again before reopening.
    modele_.delier();
    if (!jeu_.est_ouvert())
        jeu_.attacher_requete(Requete);
    Rouvrir_Jeu_Resultats(jeu_, &modele_);
}

void Liste_Utilisateurs::Actualiser() {
    // The reload is keyed on User_ID, so the same user is current again afterwards even if rows
    // moved.
    Actualiser_Jeu_Resultats(jeu_, &modele_, Requete, nullptr, nullptr, nullptr, QStringLiteral("User_ID"));
}

void Liste_Utilisateurs::Fermer() {
    Reinitialiser_Jeu_Resultats(jeu_, Requete);
}

// 0 means no current user; every other accessor tests this first, so none reads a field of a
// closed set.
qint64 Liste_Utilisateurs::Id_Courant() const {
    return jeu_.est_ouvert() && jeu_.numero() > 0 ? jeu_.entier(QStringLiteral("User_ID")) : 0;
}

QString Liste_Utilisateurs::Nom_Courant() const {
    return Id_Courant() ? jeu_.texte(QStringLiteral("Nom")) : QString();
}

QString Liste_Utilisateurs::User_Name_Courant() const {
    return Id_Courant() ? jeu_.texte(QStringLiteral("UserName")) : QString();
}

bool Liste_Utilisateurs::Actif_Courant() const {
    // A NULL Actif counts as not active here.
    return Id_Courant() && !jeu_.est_nul(QStringLiteral("Actif")) &&
           jeu_.entier(QStringLiteral("Actif")) == 1;
}

bool Liste_Utilisateurs::Droit_Courant(int n) const {
    const QString champ = QStringLiteral("D%1").arg(n);
    // Ecrire_Droit writes -1 for a grant, but any nonzero value ticks the box, matching how
    // Refus_Gestion reads rights.
    return Id_Courant() && !jeu_.est_nul(champ) && jeu_.entier(champ) != 0;
}

bool Liste_Utilisateurs::Permis(qint64 cible, int droit, bool accorde) {
    // An empty refusal is the permission.
    const QString refus = Refus_Gestion(cible, droit, accorde);
    if (refus.isEmpty())
        return true;
    interlocuteur_.information(refus);
    return false;
}

bool Liste_Utilisateurs::Creer(const Fiche_Utilisateur& fiche) {
    // Target 0 stands for the user not yet created, so only the logged user's own rights are
    // checked.
    if (!Permis(0))
        return false;
    const qint64 id = Creer_Utilisateur(fiche);
    Actualiser();
    // After the reload, the new row becomes current.
    jeu_.localiser(QStringLiteral("User_ID"), id);
    return true;
}

bool Liste_Utilisateurs::Modifier(const Fiche_Utilisateur& fiche) {
    // Modifier_Utilisateur returns false when the password was left unchanged; the list is then
    // not reloaded.
    if (!Id_Courant() || !Permis(Id_Courant()) || !Modifier_Utilisateur(Id_Courant(), fiche))
        return false;
    Actualiser();
    return true;
}

bool Liste_Utilisateurs::Supprimer() {
    // False also when the confirmation is declined or the last-manager check refuses.
    if (!Id_Courant() || !Permis(Id_Courant()) || !Supprimer_Utilisateur(Id_Courant(), interlocuteur_))
        return false;
    Actualiser();
    return true;
}

bool Liste_Utilisateurs::Basculer_Activation() {
    // The :: reaches the free function of Utilisateurs, which the member of the same name would
    // otherwise hide.
    if (!Id_Courant() || !Permis(Id_Courant()) ||
        !::Basculer_Activation(Id_Courant(), Nom_Courant(), Actif_Courant(), interlocuteur_))
        return false;
    Actualiser();
    return true;
}

bool Liste_Utilisateurs::Definir_Droit(int n, bool accorde) {
    if (!Id_Courant() || !Permis(Id_Courant(), n, accorde) ||
        !Ecrire_Droit(Id_Courant(), n, accorde, interlocuteur_))
        return false;
    // The row in memory follows, without reloading the whole list at each click.
    jeu_.definir_valeur(QStringLiteral("D%1").arg(n), accorde ? -1 : 0);
    return true;
}
