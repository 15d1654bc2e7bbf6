/*
 * Answers each of the stock windows' questions by opening the matching dialog or chooser and
 * handing its answer back unchanged, except for article creation. The price dialogs are shared
 * single instances that Demander refills with the values given at each call.
 */
#include "Demandes_Stock_Fenetres.h"

#include "Ajout_Article_Form.h"
#include "Article_Dialog_Form.h"
#include "Choix_Tiers_Form.h"
#include "Dialogues_Prix_Stock.h"
#include "Monnaie_Reception_Form.h"
#include "Monnaie_Retour_Form.h"

// The search text opens the chooser already filtered. The creation flag decides whether adding an
// article is offered, and the associate button is always active.
std::optional<Article_Choisi> Demandes_Stock_Fenetres::choisir_article(const QString& recherche,
                                                                       bool creation) {
    Options_Choix_Article o;
    o.recherche = recherche;
    o.ajouter_article = creation;
    o.associer = Bouton_Associer::Actif;
    return Choisir_Article(o);
}

std::optional<qint64> Demandes_Stock_Fenetres::creer_article(const QString& code_barre) {
    Options_Nouvel_Article o;
    o.code_barre = code_barre;
    o.associer = Bouton_Associer::Actif;
    // The quantity comes with the reception line, not with the article.
    o.quantite_modifiable = false;
    // Only the new article's id is kept. The result is empty when Nouvel_Article returns no
    // article.
    if (const std::optional<Article_Cree> a = Nouvel_Article(o))
        return a->article_id;
    return std::nullopt;
}

// The reused PU_Form gets the starting prices, quantity and date at each call. An empty result
// means the dialog was not validated.
std::optional<Prix_Reception> Demandes_Stock_Fenetres::prix_reception(const Prix_Reception& depart) {
    return PU_Form::Instance().Demander(depart);
}

std::optional<double> Demandes_Stock_Fenetres::prix_retour(double prix) {
    return Changer_PU_Retour_Form::Instance().Demander(prix);
}

std::optional<Choix_Fournisseur> Demandes_Stock_Fenetres::choisir_fournisseur() {
    return Choisir_Fournisseur();
}

std::optional<Choix_Client> Demandes_Stock_Fenetres::choisir_client() {
    return Choisir_Client();
}

Reglement_Reception Demandes_Stock_Fenetres::payer_reception(const Reception_A_Payer& reception) {
    return Payer_Reception(reception);
}

Reglement_Retour Demandes_Stock_Fenetres::rembourser_retour(const Retour_A_Rembourser& retour) {
    return Monnaie_Retour_Form::Instance().Rembourser(retour);
}
