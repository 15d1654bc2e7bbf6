#pragma once

#include "Inventaire.h"

#include <QList>
#include <QMap>
#include <QWidget>

struct Colonne_Export;

class Champ_Recherche;
class Grille;
class Modele_Jeu_Resultats;
class Molette_Liste;
class QKeyEvent;
class QLabel;
class QPushButton;

// The inventory window ("Inventaire"): every article with its frozen stock, its count and the
// gap, the value of both at purchase and sale price, and the buttons that open and close the
// inventory. While it is open, counts are recorded with "Quantité" (F2), by typing a number
// and Enter, or by scanning an article's code; typed words and Enter walk through the
// matching articles. While it is closed the window only shows.
class Inventaire_Form : public QWidget {
    Q_OBJECT
public:
    explicit Inventaire_Form(QWidget* parent = nullptr);

    Inventaire& Logique() { return logique_; }
    // The columns "Export" writes, in their order.
    static const QList<Colonne_Export>& Colonnes_Export();

    // Opening from the main window, once the window is shown.
    void Ouvrir();
    // The state of the inventory read again from the database, and the window set to it.
    void FormActivate();

    void Cloture_ButtonClick();
    void Modifier_ButtonClick();
    void Export_ButtonClick();
    void Search_EditEntree();

    bool Est_Verrouillee() const { return verrouillee_; }
    Champ_Recherche* Search_Edit() const { return recherche_; }
    Grille* Inventaire_Grille() const { return grille_; }
    QPushButton* Bouton(const QString& nom) const { return boutons_.value(nom); }
    QLabel* Ligne_Label() const { return ligne_; }
    // The current article with its count and difference, above the list: whatever part of the
    // list's width the screen shows.
    QLabel* Article_Label() const { return article_; }
    QLabel* Capital_Label(const QString& champ) const { return capitaux_.value(champ); }

protected:
    bool event(QEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void showEvent(QShowEvent* evenement) override;
    void hideEvent(QHideEvent* evenement) override;

private:
    void Filtrer_Touches(bool actif);
    bool Touche_Fenetre(QKeyEvent* k);
    bool Touche_Recherche(QKeyEvent* k);
    QWidget* Creer_Bandeau();
    QWidget* Creer_Capitaux();
    void Verouiller();
    void Deverouiller();
    void Rafraichir_Ligne();
    void Rafraichir_Article();
    void Rafraichir_Capitaux();

    Inventaire logique_;
    Modele_Jeu_Resultats* modele_;
    Champ_Recherche* recherche_ = nullptr;
    Grille* grille_ = nullptr;
    Molette_Liste* molette_ = nullptr;
    QLabel* ligne_ = nullptr;
    QLabel* article_ = nullptr;
    QMap<QString, QPushButton*> boutons_;
    QMap<QString, QLabel*> capitaux_;
    bool verrouillee_ = true;
};
