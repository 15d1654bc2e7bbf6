#pragma once

#include "Jeu_Resultats.h"
#include "Modele_Jeu_Resultats.h"
#include "Tiers.h"

#include <optional>

// The list of a picker (client or supplier): every party not deleted with its balance
// "Montant_Credit", by name, and the id chosen last, on which the next opening starts.
class Liste_Choix_Tiers {
public:
    explicit Liste_Choix_Tiers(Genre_Tiers genre);
    Liste_Choix_Tiers(const Liste_Choix_Tiers&) = delete;
    Liste_Choix_Tiers& operator=(const Liste_Choix_Tiers&) = delete;

    Genre_Tiers Genre() const { return genre_; }
    Jeu_Resultats& Jeu() { return jeu_; }
    Modele_Jeu_Resultats& Modele() { return modele_; }

    // Reloads, on the party chosen last (the first row when it is gone). Database errors are
    // raised, the list then empty.
    void Charger();

    // The typed name: clients whose name starts with it, suppliers whose name contains it,
    // without regard to letter case. Empty text: every party. Returns the filter expression.
    QString Filtrer(const QString& texte);

    // The current row as a choice; nothing when the list is empty.
    std::optional<Choix_Tiers> Courant() const;
    // Takes the current row as the choice, remembered for the next opening.
    std::optional<Choix_Tiers> Choisir();
    // The walk-in party, remembered too.
    Choix_Tiers Choisir_Passager();

    qint64 Dernier_Id() const { return dernier_id_; }
    void Definir_Dernier_Id(qint64 id) { dernier_id_ = id; }

private:
    Genre_Tiers genre_;
    Registre_Requetes registre_;
    Jeu_Resultats jeu_;
    Modele_Jeu_Resultats modele_;
    qint64 dernier_id_ = 0;
};
