/*
 * Runs the close, open, reopen and refresh steps that windows share for a result set, its master
 * link, its search copy and the grid model that shows it. Load errors are held until the grid
 * model is linked again, then rethrown. The search copy's reload swallows its own failures.
 */
#include "Operations_Jeu_Resultats.h"

#include "Erreur_BDD.h"
#include "Jeu_Resultats.h"
#include "Modele_Jeu_Resultats.h"

#include <exception>

namespace {
// A null copy means the window has no search.
void recharger_copie_sans_erreur(Jeu_Resultats* copie, const Vider_Recherche& vider_recherche) {
    if (!copie)
        return;
    try {
        Recharger_Copie_Recherche(*copie, QStringLiteral("SearchProvider"), vider_recherche);
    } catch (...) {
        // A search copy that cannot be filled only leaves the search without result.
    }
}
} // namespace

void Fermer_Jeu_Resultats(Jeu_Resultats& jeu, const QString& requete) {
    if (jeu.est_ouvert())
        Reinitialiser_Jeu_Resultats(jeu, requete);
}

void Reinitialiser_Jeu_Resultats(Jeu_Resultats& jeu, const QString& requete) {
    jeu.fermer();
    jeu.definir_tag(0);
    jeu.attacher_requete(requete);
    jeu.definir_maitre(nullptr);
}

void Ouvrir_Jeu_Resultats(Jeu_Resultats& jeu, Modele_Jeu_Resultats* source, Jeu_Resultats* maitre,
                          const Vider_Recherche& vider_recherche, Jeu_Resultats* copie) {
    jeu.definir_maitre(nullptr);
    // A filter that does not fit leaves the rows loaded (none visible): the set is linked
    // as usual and the caller told. Only a failed load is worth trying again.
    std::exception_ptr filtre_refuse;
    try {
        // Only a database error gets a second try. A second Erreur_BDD leaves the function before
        // the master, the copy or the model are touched, while an Erreur_Filtre is held.
        try {
            jeu.ouvrir();
        } catch (const Erreur_BDD&) {
            jeu.ouvrir();
        }
    } catch (const Erreur_Filtre&) {
        filtre_refuse = std::current_exception();
    }
    jeu.definir_maitre(maitre);
    jeu.detacher_requete();
    recharger_copie_sans_erreur(copie, vider_recherche);
    if (source)
        source->lier(&jeu);
    if (filtre_refuse)
        std::rethrow_exception(filtre_refuse);
}

void Rouvrir_Jeu_Resultats(Jeu_Resultats& jeu, Modele_Jeu_Resultats* source, Jeu_Resultats* maitre,
                           const Vider_Recherche& vider_recherche, Jeu_Resultats* copie) {
    std::exception_ptr erreur;
    // An Erreur_Filtre still lets detaching and the master link run, but any other load error
    // skips them. Either way, the copy and the model are reloaded before the error is rethrown.
    try {
        try {
            jeu.ouvrir();
        } catch (const Erreur_Filtre&) {
            erreur = std::current_exception(); // the rows are loaded all the same
        }
        jeu.detacher_requete();
        jeu.definir_maitre(maitre);
    } catch (...) {
        erreur = std::current_exception();
    }
    recharger_copie_sans_erreur(copie, vider_recherche);
    if (source)
        source->lier(&jeu);
    if (erreur)
        std::rethrow_exception(erreur);
}

void Actualiser_Jeu_Resultats(Jeu_Resultats& jeu, Modele_Jeu_Resultats* source, const QString& requete,
                              const Vider_Recherche& vider_recherche, Jeu_Resultats* copie,
                              Jeu_Resultats* maitre, const QString& champ_cle) {
    // Once unlinked, the grid keeps its old snapshot through the close and reload, and Rouvrir
    // links it again.
    if (source)
        source->delier();
    // A closed set has no current row to come back to; an open one must know the key.
    const QVariant cle = jeu.est_ouvert() ? jeu.valeur(champ_cle) : QVariant();
    Reinitialiser_Jeu_Resultats(jeu, requete);
    Rouvrir_Jeu_Resultats(jeu, source, maitre, vider_recherche, copie);
    // A null key leaves the row the load chose. A rethrow from Rouvrir skips localiser.
    if (!cle.isNull())
        jeu.localiser(champ_cle, cle);
}

void Recharger_Copie_Recherche(Jeu_Resultats& copie, const QString& requete,
                               const Vider_Recherche& vider_recherche) {
    if (vider_recherche)
        vider_recherche();
    copie.fermer();
    // The filter is off during the load, so if ouvrir throws, the copy stays with its filter off
    // and still attached to the query.
    copie.activer_filtre(false);
    copie.attacher_requete(requete);
    copie.ouvrir();
    copie.activer_filtre(true);
    copie.detacher_requete();
}

void Ajouter_Index_Tri(Jeu_Resultats& jeu) {
    for (int c = 0; c < jeu.nb_champs(); ++c) {
        // Binary fields get no order. For example, a field Prix gives PRIX_DESC and then PRIX_ASC.
        if (jeu.type_champ(c) == Type_Champ::Binaire)
            continue;
        const QString nom = jeu.nom_champ(c);
        const QString majuscules = nom.toUpper();
        Jeu_Resultats::Index_Tri index;
        index.champs = QStringList{nom};
        index.nom = majuscules + QStringLiteral("_DESC");
        index.descendant = true;
        jeu.ajouter_index(index);
        index.nom = majuscules + QStringLiteral("_ASC");
        index.descendant = false;
        jeu.ajouter_index(index);
    }
}
