#pragma once

#include "Choix_Article.h"

#include <QDialog>
#include <optional>

class Champ_Recherche;
class Grille;
class Modele_Jeu_Resultats;
class QPushButton;
class QHBoxLayout;

// What both article pickers share: a search field, a one-column list of the articles' full
// titles, "OK" and "Annuler". Enter anywhere is "OK", Esc closes, a double-click is "OK", Up
// and Down in the search field move in the list, a click on the column's title orders the
// list by it. Closing, by any means, empties the search field.
class Choix_Article_Form : public QDialog {
    Q_OBJECT
public:
    Choix_Article_Form(Liste_Choix_Article::Genre genre, QWidget* parent = nullptr);

    Liste_Choix_Article& Liste() { return liste_; }
    Modele_Jeu_Resultats* Modele() const { return modele_; }

    // Reads the list again, puts the text in the search field, shows the dialog modally and
    // lets the rows go afterwards; the chosen article, or nothing.
    std::optional<Article_Choisi> Executer(const QString& recherche);

    bool Valide() const { return valide_; }
    const std::optional<Article_Choisi>& Choix() const { return choix_; }
    void OK_Click();
    // A scanned code: its article chosen, or the message of an unknown code with the picker
    // left open.
    void Prendre_Scan(const QString& code);

    Champ_Recherche* Search_Edit() const { return recherche_; }
    Grille* Grille_Articles() const { return grille_; }
    QPushButton* Bouton_OK() const { return ok_; }
    QPushButton* Bouton_Annuler() const { return annuler_; }

    void done(int resultat) override;

protected:
    void showEvent(QShowEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    QHBoxLayout* Ligne_Boutons() const { return boutons_; }

private:
    Liste_Choix_Article liste_;
    Modele_Jeu_Resultats* modele_;
    Champ_Recherche* recherche_;
    Grille* grille_;
    QPushButton* ok_;
    QPushButton* annuler_;
    QHBoxLayout* boutons_;
    bool valide_ = false;
    std::optional<Article_Choisi> choix_;
};
