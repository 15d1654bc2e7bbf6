/*
 * Builds the association picker as a Choix_Article_Form of genre Association with its own name and
 * title, hands out one shared instance, and runs it with an empty starting search.
 */
#include "Article_Dialog2_Form.h"

#include "Fenetre_Unique.h"

Article_Dialog2_Form::Article_Dialog2_Form(QWidget* parent)
    : Choix_Article_Form(Liste_Choix_Article::Genre::Association, parent) {
    setObjectName(QStringLiteral("Article_Dialog2_Form"));
    setWindowTitle(QStringLiteral("Associer à un article"));
}

Article_Dialog2_Form& Article_Dialog2_Form::Instance() {
    return Fenetre_Unique<Article_Dialog2_Form>();
}

std::optional<Article_Choisi> Choisir_Article_A_Associer() {
    return Article_Dialog2_Form::Instance().Executer(QString());
}
