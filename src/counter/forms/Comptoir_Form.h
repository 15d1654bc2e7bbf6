#pragma once

#include "Comptoir.h"

#include <QWidget>
#include <functional>
#include <memory>

class Champ_Recherche;
class Grille;
class Modele_Jeu_Resultats;
class QLabel;
class QMenu;
class QPushButton;
class Renvoi_Recherche;

// The counter window ("Vente"): a view over the counter's logic. The cashier works from the
// search field: a scan adds the article, a short number sets the quantity, words open the
// article picker, Enter on an empty field validates. Keys typed on any other control of the
// window go to the search field.
//
// Search field keys: F2 changes the price (or "Modifier" on a validated sale), Esc empties
// the sale, Up/Down move between lines, Left/Right between sales, Ctrl+Delete removes the
// line; "*" and "/" typed in the empty field open the quantity and price dialogs. Anywhere
// in the window: Ctrl+P and Ctrl+O turn ticket printing on and off.
class Comptoir_Form : public QWidget {
    Q_OBJECT
public:
    explicit Comptoir_Form(QWidget* parent = nullptr);
    ~Comptoir_Form() override;

    Comptoir& Logique() { return *comptoir_; }

    // The module's opening: the period read again, the state and display refreshed.
    void Ouvrir();
    // The open sales that hold goods, named as on screen ("Vente N° 4"), or an empty text:
    // what closing the period or quitting would lose.
    QString En_Attente();
    // What Ctrl+P / Ctrl+O do with the main window's ticket switch.
    void Definir_Interrupteur_Ticket(std::function<void(bool)> interrupteur) {
        interrupteur_ticket_ = std::move(interrupteur);
    }

    void Set_Comptoir_State();
    void Afficher_Donnees_Vente_Comptoir();
    void Verifier_Search_Edit_ET_Lancer_Traitement();
    void Enregistrer_ButtonClick();
    void Imprimer_ButtonClick();

    Champ_Recherche* Search_Edit() const { return recherche_; }
    QPushButton* Bouton(const QString& libelle) const;
    QLabel* Total_Label() const { return total_; }
    QLabel* Entete_Label() const { return entete_; }
    QLabel* Client_Label() const { return client_; }
    Grille* Lignes_Grille() const { return grille_lignes_; }
    Grille* Ventes_Grille() const { return grille_ventes_; }
    QMenu* Menu_Imprimer() const { return menu_imprimer_; }

protected:
    bool event(QEvent* evenement) override;

private:
    class Dialogues;
    class Relais_Interlocuteur;

    QPushButton* Creer_Bouton(const QString& libelle, std::function<void()> action);
    bool Touche_Recherche(QKeyEvent* touche);
    // Ctrl+P and Ctrl+O turn the printing of tickets on and off, whatever has the focus.
    bool Touche_Ticket(QKeyEvent* touche);
    void Proteger(const std::function<void()>& action);

    std::unique_ptr<Relais_Interlocuteur> interlocuteur_;
    std::unique_ptr<Dialogues> dialogues_;
    std::unique_ptr<Comptoir> comptoir_;
    std::function<void(bool)> interrupteur_ticket_;

    Champ_Recherche* recherche_;
    Renvoi_Recherche* renvoi_;
    QLabel* total_;
    QLabel* da_;
    QLabel* entete_;
    QLabel* client_;
    QLabel* note_ventes_;
    Modele_Jeu_Resultats* modele_lignes_;
    Modele_Jeu_Resultats* modele_ventes_;
    Grille* grille_lignes_;
    Grille* grille_ventes_;
    QWidget* zone_lignes_;
    QMenu* menu_imprimer_;
    QMap<QString, QPushButton*> boutons_;
};
