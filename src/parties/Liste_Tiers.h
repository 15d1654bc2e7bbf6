#pragma once

#include "Enregistrement_Unique.h"
#include "Jeu_Resultats.h"
#include "Modele_Jeu_Resultats.h"
#include "Operations_Jeu_Resultats.h"
#include "Tiers.h"

#include <QObject>
#include <QPointer>
#include <optional>

class Interlocuteur;

// The lists of the client window or of the supplier window, and what their buttons do to the
// database; the window only shows them and asks the questions.
//
// The parties are loaded once per opening with their balances. What belongs to the current
// party (its ledger rows, its sales or receptions and their lines) is read when it becomes
// current, through the indexes on the party's id: a shop with years of sales never loads
// them all to show one client.
class Liste_Tiers : public QObject {
    Q_OBJECT
public:
    explicit Liste_Tiers(Genre_Tiers genre, QObject* parent = nullptr);

    Genre_Tiers Genre() const { return genre_; }
    const Definition_Tiers& Definition() const { return Definition_De(genre_); }

    // Parties with their balance "Credit" (deleted ones are never loaded).
    Jeu_Resultats& Tiers() { return tiers_; }
    // The copy the search field filters.
    Jeu_Resultats& Copie() { return copie_; }
    // Ledger rows of the current party: "Crédit" (Type_ID 1) and "Versement" (Type_ID -1).
    Jeu_Resultats& Credits() { return credits_; }
    Jeu_Resultats& Versements() { return versements_; }
    // Its sales (client) or receptions (supplier), and the lines of the current one.
    Jeu_Resultats& Documents() { return documents_; }
    Jeu_Resultats& Lignes() { return lignes_; }

    Modele_Jeu_Resultats& Modele_Tiers() { return modele_tiers_; }
    Modele_Jeu_Resultats& Modele_Credits() { return modele_credits_; }
    Modele_Jeu_Resultats& Modele_Versements() { return modele_versements_; }
    Modele_Jeu_Resultats& Modele_Documents() { return modele_documents_; }
    Modele_Jeu_Resultats& Modele_Lignes() { return modele_lignes_; }

    // The search field (its "text" property), emptied whenever the list is reloaded.
    void Definir_Vider_Recherche(Vider_Recherche vider) { vider_recherche_ = std::move(vider); }

    // Each opening from the main window: every list reloaded, the parties ordered by name,
    // back to the same row number.
    void Ouvrir();
    // After a change: reloaded, on the same party or on the one given.
    void Actualiser(std::optional<qint64> aller_a = std::nullopt);
    // The current party's rows, read again.
    void Charger_Details();

    bool Est_Vide() const { return tiers_.est_vide(); }
    qint64 Id_Courant() const;
    QString Nom_Courant() const;
    Fiche_Tiers Fiche_Courante() const;
    // "Modifier" and "Supprimer" need a party; the client window's "Crédit" and "Versement"
    // too, while the supplier window leaves them to the entry dialog's own check.
    bool Peut_Modifier() const { return !Est_Vide(); }
    bool Peut_Saisir_Mouvement() const { return genre_ == Genre_Tiers::Fournisseur || !Est_Vide(); }

    // Every change of the search field: the copy keeps the names containing the text.
    void Rechercher(const QString& texte);
    // Enter in the search field: the list goes to the copy's current party and the copy
    // moves on (back to the first after the last). False, with a message when nothing
    // matches, or nothing done for an empty text.
    bool Aller_Au_Suivant(Interlocuteur& interlocuteur);

    // A click on a column title: that field ascending, or descending when it already was.
    void Trier_Par(const QString& champ);

    // The writes, each followed by the reload that shows it. The dialog keeps one
    // Enregistrement_En_Cours for its attempts: a retry after a lost answer finds the work done
    // instead of doing it twice, and a retry of corrected values after a save that had gone
    // through is refused (Autre_Contenu_Deja_Applique), never dropped in silence.
    // A new party, which becomes current (the one stored when an earlier attempt had).
    Issue_Enregistrement Creer(const Fiche_Tiers& fiche, Enregistrement_En_Cours& enregistrement);
    // avant: what the dialog showed; only the fields changed from it are written.
    void Modifier(const Fiche_Tiers& avant, const Fiche_Tiers& fiche);
    // Asks first; true when the party was deleted.
    bool Supprimer(Interlocuteur& interlocuteur);
    // "Crédit" (type_id 1) or "Versement" (type_id -1) for the current party; the new row
    // becomes current in its list.
    Issue_Enregistrement Enregistrer_Mouvement(int type_id, double montant, const QDate& date,
                                               Enregistrement_En_Cours& enregistrement,
                                               const Session& session = Session_Courante());

    static QString Question_Suppression(Genre_Tiers genre);

private:
    void Courant_Change();
    QString Requete_Documents(qint64 id) const;
    QString Requete_Lignes(qint64 id) const;

    Genre_Tiers genre_;
    Registre_Requetes registre_;
    Jeu_Resultats tiers_;
    Jeu_Resultats copie_;
    Jeu_Resultats credits_;
    Jeu_Resultats versements_;
    Jeu_Resultats documents_;
    Jeu_Resultats lignes_;
    Modele_Jeu_Resultats modele_tiers_;
    Modele_Jeu_Resultats modele_credits_;
    Modele_Jeu_Resultats modele_versements_;
    Modele_Jeu_Resultats modele_documents_;
    Modele_Jeu_Resultats modele_lignes_;
    Vider_Recherche vider_recherche_;
    QString texte_recherche_;
    int suspendu_ = 0;
    std::optional<qint64> id_details_; // the party whose rows are loaded
};
