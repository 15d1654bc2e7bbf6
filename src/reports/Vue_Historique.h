#pragma once

#include "Filtre_Historique.h"
#include "Jeu_Resultats.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

// What the history and administration windows share: the filter (period and user), the list
// of users to choose from, and lists filled from statement templates with the refresh rule:
// a list is loaded again only when the statement its filter gives differs from the one its
// rows came from, so that coming back to a tab or choosing the same filter again costs
// nothing.
class Vue_Historique {
public:
    struct Definition_Liste {
        QString nom;    // the result set's name ("Vente", "M_Client"...)
        QString modele; // its statement template
    };

    explicit Vue_Historique(const std::vector<Definition_Liste>& listes);
    virtual ~Vue_Historique();
    Vue_Historique(const Vue_Historique&) = delete;
    Vue_Historique& operator=(const Vue_Historique&) = delete;

    int Nb_Listes() const { return int(listes_.size()); }
    Jeu_Resultats& Liste(int i) { return *listes_.at(size_t(i)).jeu; }
    const Jeu_Resultats& Liste(int i) const { return *listes_.at(size_t(i)).jeu; }
    const QString& Modele(int i) const { return listes_.at(size_t(i)).modele; }

    const Filtre_Historique& Filtre() const { return filtre_; }
    void Definir_Filtre(const Filtre_Historique& filtre) { filtre_ = filtre; }
    void Definir_Du(const QDate& du) { filtre_.du = du; }
    void Definir_Au(const QDate& au) { filtre_.au = au; }
    void Definir_Utilisateur(qint64 user_id) { filtre_.utilisateur = user_id; }
    void Definir_Exercice(qint64 exercice_id) { filtre_.exercice = exercice_id; }

    // The cash periods opened within the filter's dates, oldest first, each with its label
    // ("N° 12 du 04/03/2024 08:00", "(en cours)" while open), to choose one instead of the dates.
    std::vector<std::pair<qint64, QString>> Lister_Exercices() const;

    // The active users ("SELECT User_ID, Nom FROM User_Table WHERE Actif=1") with "TOUS"
    // (id 0) in front; the drop-down offers every name that is not NULL.
    Jeu_Resultats& Utilisateurs() { return utilisateurs_; }
    void Remplir_Les_Utilisateurs();
    std::vector<std::pair<qint64, QString>> Choix_Utilisateurs() const;

    // The statement list i would be loaded from with the current filter.
    QString Requete(int i) const;
    // The statement list i was last loaded from (or tried to be); empty once forgotten.
    const QString& Requete_Chargee(int i) const { return listes_.at(size_t(i)).requete; }

    // Reloads list i when its statement changed; true when it was sent. The statement is
    // remembered before it is sent, so a load that failed (its error goes to the caller, the
    // list is left empty) is not tried again until the filter changes or Actualiser.
    bool Filtrer_DataSet(int i);
    // The lists a tab shows: its own (here), and for the history the totals as well.
    virtual void Filterer_Historique(int onglet);
    // Forgets every remembered statement, then refreshes the tab: what the window shows
    // comes from the database again.
    void Actualiser(int onglet);
    // Forgets every remembered statement: each list reloads at its next refresh.
    void Oublier_Requetes();

    // Statements sent to the database by the lists since the view was made.
    int Requetes_Envoyees() const { return envoyees_; }

private:
    struct Liste_Chargee {
        QString nom;
        QString modele;
        std::unique_ptr<Jeu_Resultats> jeu;
        QString requete;
    };

    Registre_Requetes registre_;
    std::vector<Liste_Chargee> listes_;
    Jeu_Resultats utilisateurs_;
    Filtre_Historique filtre_;
    int envoyees_ = 0;
};

// Display patterns by column type: integers "# ### ##0", reals "# ### ##0.00".
void Mise_En_Forme_Champs(Jeu_Resultats& jeu);
