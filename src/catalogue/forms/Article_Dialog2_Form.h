#pragma once

#include "Choix_Article_Form.h"

// The association picker of the article dialog's "Associer à un article": the designation
// starts with the first word typed, the brand holds the second, the wording the third.
class Article_Dialog2_Form : public Choix_Article_Form {
    Q_OBJECT
public:
    explicit Article_Dialog2_Form(QWidget* parent = nullptr);
    static Article_Dialog2_Form& Instance();
};

// Shows the association picker on a freshly read list; the chosen article, or nothing.
std::optional<Article_Choisi> Choisir_Article_A_Associer();
