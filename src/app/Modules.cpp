#include "Modules.h"

#include "Article_Form.h"
#include "Main_Form.h"

void Brancher_Modules(Main_Form& fenetre) {
    // Catalogue: the article window, created once, read again at each opening.
    auto* articles = new Article_Form(&fenetre);
    articles->hide();
    fenetre.Brancher_Module(
        QStringLiteral("Article"), [articles] { return articles; },
        [&fenetre, articles] {
            fenetre.Afficher_Enfant(articles);
            articles->Ouvrir();
        });
}
