/*
 * Builds the article picker as a Choix_Article_Form of genre Recherche, with an extra "Ajouter
 * article" button placed first in its button row, and hands out one shared instance.
 * Choisir_Article sets the options on that instance before each run, so the button's visibility
 * and the association setting passed on to Nouvel_Article always come from the latest call. The
 * starting search text goes to Executer.
 */
#include "Article_Dialog_Form.h"

#include "Champs_Texte.h"
#include "Fenetre_Unique.h"
#include "Grille.h"
#include "Interlocuteur_Fenetres.h"

#include <QHBoxLayout>
#include <QPushButton>

Article_Dialog_Form::Article_Dialog_Form(QWidget* parent)
    : Choix_Article_Form(Liste_Choix_Article::Genre::Recherche, parent) {
    setObjectName(QStringLiteral("Article_Dialog_Form"));
    setWindowTitle(QStringLiteral("Choisir un article"));
    // Three words at most, the same limit as the catalogue window's search field.
    Search_Edit()->Definir_Mots_Max(3);
    ajouter_ = new QPushButton(QStringLiteral("Ajouter article"), this);
    ajouter_->setObjectName(QStringLiteral("Ajouter_Article_Button"));
    // Not a default button, so Enter in the search field or list does not open the creation.
    ajouter_->setAutoDefault(false);
    Ligne_Boutons()->insertWidget(0, ajouter_);
    connect(ajouter_, &QPushButton::clicked, this,
            [this] { Executer_Protege([this] { Ajouter_Article_Click(); }); });
}

Article_Dialog_Form& Article_Dialog_Form::Instance() {
    return Fenetre_Unique<Article_Dialog_Form>();
}

void Article_Dialog_Form::Definir_Options(const Options_Choix_Article& options) {
    ajouter_->setVisible(options.ajouter_article);
    associer_ = options.associer;
}

void Article_Dialog_Form::Ajouter_Article_Click() {
    // The search words are cleared first, so they do not filter out the new article; the creation
    // then runs against the picker's own list, query and model.
    Search_Edit()->clear();
    Options_Nouvel_Article o;
    o.associer = associer_;
    // The quantity cannot be typed in a creation started from the picker.
    o.quantite_modifiable = false;
    o.liste = {&Liste().Article(), Liste_Choix_Article::Requete(), Modele()};
    Nouvel_Article(o);
    Grille_Articles()->setFocus();
}

// Options are applied before Executer, since the instance is shared and keeps the previous call's
// settings otherwise.
std::optional<Article_Choisi> Choisir_Article(const Options_Choix_Article& options) {
    Article_Dialog_Form& f = Article_Dialog_Form::Instance();
    f.Definir_Options(options);
    return f.Executer(options.recherche);
}
