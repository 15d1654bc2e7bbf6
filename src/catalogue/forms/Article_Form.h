#pragma once

#include "Choix_Article.h"
#include "Liste_Articles.h"

#include <QMap>
#include <QWidget>

class Cadre_Photo;
class Champ_Recherche;
class Grille;
class Modele_Jeu_Resultats;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The article window ("Articles"): the catalogue's list with its search field, the current
// article's details, its barcodes, packets, sales and receptions, and the value of the stock.
// Every key pressed in the window goes to the search field: typed words filter the list, a
// scanned code finds the article (or creates it), Up and Down move in the list. The buttons'
// keys: Alt+A add, Alt+M modify, Alt+S delete, Alt+C labels, F6 the article's movements; Ctrl+1
// to Ctrl+4 (and Ctrl+Tab) the tabs, whose buttons answer Alt+J (add), Alt+O (modify) and Alt+P
// (delete).
class Article_Form : public QWidget {
    Q_OBJECT
public:
    explicit Article_Form(QWidget* parent = nullptr);

    Liste_Articles& Logique() { return logique_; }

    // Opening from the main window, once the window is shown: first tab, lists read again,
    // focus in the search field.
    void Ouvrir();

    void Ajouter_ButtonClick();
    void Modifier_ButtonClick();
    void Supprimer_ButtonClick();
    void Imprimer_CodBar_ButtonClick();
    // The current article's movements (F6).
    void Mouvements_ButtonClick();
    void Ajouter_CodeBar_ButtonClick();
    void Supprimer_CodeBar_ButtonClick();
    void Ajouter_Paquet_ButtonClick();
    void Modifier_Paquet_ButtonClick();
    void Supprimer_Paquet_ButtonClick();
    // Enter in the search field.
    void Search_EditEntree();

    Champ_Recherche* Search_Edit() const { return recherche_; }
    Grille* Article_Grille() const { return grille_articles_; }
    Grille* CodeBar_Grille() const { return grille_codes_; }
    Grille* Paquet_Grille() const { return grille_paquets_; }
    Grille* Vente_Grille() const { return grille_ventes_; }
    Grille* Reception_Grille() const { return grille_receptions_; }
    QTabWidget* Onglets() const { return onglets_; }
    QPushButton* Bouton(const QString& nom) const;
    QLabel* Ligne_Label() const { return ligne_; }
    QLabel* Capital_Label() const { return capital_; }
    QLineEdit* Detail(const QString& champ) const;
    Cadre_Photo* Photo() const { return photo_; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void showEvent(QShowEvent* evenement) override;

private:
    QWidget* Creer_Barre_Recherche();
    QWidget* Creer_Detail();
    QWidget* Creer_Onglets();
    QWidget* Creer_Pied();
    void Rafraichir();
    void Afficher_Detail();
    void Onglet_Change(int index);
    void Trier_Par(int colonne);
    void Renumeroter();
    void Appliquer_Recherche();
    bool Touche_Fenetre(QKeyEvent* k);
    bool Touche_Recherche(QKeyEvent* k);
    void Remettre_Focus();
    // Makes the article the current row, clearing the search when it hides it.
    void Montrer_Article(qint64 article_id);

    Liste_Articles logique_;
    Modele_Jeu_Resultats* modele_articles_;
    Modele_Jeu_Resultats* modele_paquets_;
    Modele_Jeu_Resultats* modele_codes_;
    Modele_Jeu_Resultats* modele_ventes_;
    Modele_Jeu_Resultats* modele_receptions_;

    Champ_Recherche* recherche_ = nullptr;
    Grille* grille_articles_ = nullptr;
    Grille* grille_codes_ = nullptr;
    Grille* grille_paquets_ = nullptr;
    Grille* grille_ventes_ = nullptr;
    Grille* grille_receptions_ = nullptr;
    QTabWidget* onglets_ = nullptr;
    QLabel* ligne_ = nullptr;
    QLabel* capital_ = nullptr;
    QLabel* note_onglets_ = nullptr;
    Cadre_Photo* photo_ = nullptr;
    QMap<QString, QPushButton*> boutons_;
    QMap<QString, QLineEdit*> details_;
};
