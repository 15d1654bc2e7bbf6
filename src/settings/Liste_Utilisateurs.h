#pragma once

#include "Jeu_Resultats.h"
#include "Modele_Jeu_Resultats.h"
#include "Utilisateurs.h"

class Interlocuteur;

// The users window without its widgets: the list of users not deleted (with the computed
// field Actif_text), its display source, and the changes the window makes on its current
// row. Each change reloads the list and stays on the changed row.
class Liste_Utilisateurs {
public:
    explicit Liste_Utilisateurs(Interlocuteur& interlocuteur);

    Jeu_Resultats& Jeu() { return jeu_; }
    const Jeu_Resultats& Jeu() const { return jeu_; }
    Modele_Jeu_Resultats& Modele() { return modele_; }

    // What the menu entry does: closes and reopens the list, back to the same row number.
    void Ouvrir();
    // Loads the list when it is closed (the window's activation).
    void Rouvrir();
    // Reloads from the database and comes back to the current user.
    void Actualiser();
    // Closes the list (the window's closing).
    void Fermer();

    bool Est_Vide() const { return jeu_.est_vide(); }
    qint64 Id_Courant() const;
    QString Nom_Courant() const;
    QString User_Name_Courant() const;
    // Actif of the current row is 1.
    bool Actif_Courant() const;
    // The box of D<n> is ticked: the column holds a grant (any number but 0).
    bool Droit_Courant(int n) const;

    // The changes; each returns true when something was written. Each is first checked against
    // the logged user's rights as the database holds them now (Refus_Gestion), and refused with
    // its message.
    bool Creer(const Fiche_Utilisateur& fiche);
    bool Modifier(const Fiche_Utilisateur& fiche);
    bool Supprimer();
    bool Basculer_Activation();
    bool Definir_Droit(int n, bool accorde);

    // The check alone (the window asks it before its dialogs too); tells the refusal.
    bool Permis(qint64 cible, int droit = 0, bool accorde = false);

private:
    Interlocuteur& interlocuteur_;
    Registre_Requetes requetes_;
    Jeu_Resultats jeu_;
    Modele_Jeu_Resultats modele_;
};
