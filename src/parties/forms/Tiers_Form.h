#pragma once

#include "Liste_Tiers.h"

#include <QWidget>
#include <functional>

class Ajout_Tiers_Form;
class Grille;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;

// The client window and the supplier window: the parties with their balances; for the
// current one its "Crédits" and "Versements" and, beside them, its purchases (sales and their
// lines) or deliveries (receptions and their lines). Created once, opened from the main
// window with Ouvrir.
//
// Keyboard: Enter in the search field goes to the next match, Down goes into the list;
// in the list Enter is "Modifier", Insert "Nouveau", Delete "Supprimer"; Alt+N, Alt+M,
// Alt+S, Alt+C, Alt+V press the buttons, Ctrl+F returns to the search field.
class Tiers_Form : public QWidget {
    Q_OBJECT
public:
    explicit Tiers_Form(Genre_Tiers genre, QWidget* parent = nullptr);

    Liste_Tiers& Liste() { return liste_; }

    // What the main window does at each opening: every list reloaded, ordered by name, back
    // to the same row; the "Crédits" tab shown and the search field focused.
    void Ouvrir();
    // At exit: the grids' layouts saved.
    void Liberer();

    void Nouveau_Click();
    void Modifier_Click();
    void Supprimer_Click();
    void Credit_Click();
    void Versement_Click();

    QLineEdit* Recherche_Edit() const { return recherche_; }
    Grille* Grille_Tiers() const { return grille_tiers_; }
    Grille* Grille_Credits() const { return grille_credits_; }
    Grille* Grille_Versements() const { return grille_versements_; }
    Grille* Grille_Documents() const { return grille_documents_; }
    Grille* Grille_Lignes() const { return grille_lignes_; }
    QTabWidget* Onglets() const { return onglets_; }
    QWidget* Onglet_Credits() const { return onglet_credits_; }
    QWidget* Onglet_Versements() const { return onglet_versements_; }
    QWidget* Panneau_Onglets() const;
    QWidget* Panneau_Documents() const { return panneau_documents_; }
    QPushButton* Bouton_Nouveau() const { return nouveau_; }
    QPushButton* Bouton_Modifier() const { return modifier_; }
    QPushButton* Bouton_Supprimer() const { return supprimer_; }
    QPushButton* Bouton_Credit() const { return credit_; }
    QPushButton* Bouton_Versement() const { return versement_; }
    Ajout_Tiers_Form* Fiche_Form() const { return fiche_; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void Etat_Boutons();
    // The entry dialog until its fiche is saved or it is cancelled; a failed save shows its
    // error and brings the dialog back with what was typed.
    void Saisir_Fiche(const Fiche_Tiers& depart, const std::function<void(const Fiche_Tiers&)>& enregistrer);
    void Saisir_Mouvement(int type_id);
    // Tells the user when a save had in fact gone through at an earlier attempt, or, when the
    // dialog was left with its save in doubt, what became of it.
    void Avertir_Enregistrement(Issue_Enregistrement issue, Enregistrement_En_Cours& enregistrement,
                                const QString& deja);
    void Titre_Clique(int section);

    Liste_Tiers liste_;
    Ajout_Tiers_Form* fiche_;
    QLineEdit* recherche_;
    QLabel* compte_;
    Grille* grille_tiers_;
    Grille* grille_credits_;
    Grille* grille_versements_;
    Grille* grille_documents_;
    Grille* grille_lignes_;
    QTabWidget* onglets_;
    QWidget* onglet_credits_;
    QWidget* onglet_versements_;
    QWidget* panneau_documents_;
    QPushButton* nouveau_;
    QPushButton* modifier_;
    QPushButton* supprimer_;
    QPushButton* credit_;
    QPushButton* versement_;
};

// The clients window, caption "Clients".
class Client_Form : public Tiers_Form {
    Q_OBJECT
public:
    explicit Client_Form(QWidget* parent = nullptr) : Tiers_Form(Genre_Tiers::Client, parent) {}
};

// The suppliers window, caption "Fournisseurs".
class Fournisseur_Form : public Tiers_Form {
    Q_OBJECT
public:
    explicit Fournisseur_Form(QWidget* parent = nullptr) : Tiers_Form(Genre_Tiers::Fournisseur, parent) {}
};
