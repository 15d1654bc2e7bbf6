#pragma once

#include "Ajout_Article_Form.h"
#include "Choix_Article_Form.h"

// ------------------------------------------------------------------ calling interface
//
// Choisir_Article: the article picker, for a text typed at the counter, in a reception, a
// return or a loss that does not designate exactly one article. The list is read again at
// each call; the words given are typed in its search field (one to three words, each found
// anywhere in the designation, brand or wording, whatever the letter case).
//
//   Options_Choix_Article o;
//   o.recherche = texte;                          // starting text of the search field
//   o.ajouter_article = false;                    // the counter hides "Ajouter article"
//   o.associer = Bouton_Associer::Actif;          // "Associer à un article" in the creation
//                                                 // that "Ajouter article" opens
//   if (const std::optional<Article_Choisi> a = Choisir_Article(o)) { a->article_id ... }
//
// Nothing when the user closes it without "OK". "Ajouter article" runs Nouvel_Article with
// the quantity read-only, then leaves the picker open on the new article.

struct Options_Choix_Article {
    QString recherche;
    bool ajouter_article = true;
    Bouton_Associer associer = Bouton_Associer::Actif;
};

std::optional<Article_Choisi> Choisir_Article(const Options_Choix_Article& options = {});

class Article_Dialog_Form : public Choix_Article_Form {
    Q_OBJECT
public:
    explicit Article_Dialog_Form(QWidget* parent = nullptr);
    static Article_Dialog_Form& Instance();

    void Definir_Options(const Options_Choix_Article& options);
    void Ajouter_Article_Click();

    QPushButton* Bouton_Ajouter_Article() const { return ajouter_; }

private:
    QPushButton* ajouter_;
    Bouton_Associer associer_ = Bouton_Associer::Actif;
};
