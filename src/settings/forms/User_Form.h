#pragma once

#include "Liste_Utilisateurs.h"

#include <QMap>
#include <QWidget>

class Ajout_User_Form;
class Grille;
class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;

// The users of the program, their details and their rights. A right's box writes the right
// at once when it is clicked or toggled with the space bar. On the list, Insert adds a
// user, Enter changes the current one's password and Delete deletes it.
class User_Form : public QWidget {
    Q_OBJECT
public:
    explicit User_Form(Interlocuteur& interlocuteur, QWidget* parent = nullptr);

    // What the menu entry does before showing the window: reloads the list, same row.
    void Ouvrir();

    void Nouveau_Click();
    void Modifier_Click();
    void Supprimer_Click();
    void Activation_Click();

    Liste_Utilisateurs& Liste() { return liste_; }
    Grille* Grille_Utilisateurs() const { return grille_; }
    QLineEdit* Nom_Edit() const { return nom_; }
    QLineEdit* User_Name_Edit() const { return user_name_; }
    QCheckBox* Compte_Actif() const { return compte_actif_; }
    QCheckBox* Case_Droit(int n) const { return cases_.value(n); }
    QPushButton* Bouton_Activation() const { return activation_; }
    QPushButton* Bouton_Modifier() const { return modifier_; }
    QPushButton* Bouton_Nouveau() const { return nouveau_; }
    QPushButton* Bouton_Supprimer() const { return supprimer_; }
    QMenu* Menu_Contextuel() const { return menu_; }
    QAction* Action_Activation() const { return action_activation_; }
    Ajout_User_Form* Dialogue_Ajout() const { return dialogue_; }

protected:
    void showEvent(QShowEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QWidget* Creer_Details();
    QWidget* Creer_Droits();
    void Afficher_Courant();
    void Droit_Click(int n, bool accorde);

    Liste_Utilisateurs liste_;
    Grille* grille_;
    QLineEdit* nom_;
    QLineEdit* user_name_;
    QCheckBox* compte_actif_;
    QMap<int, QCheckBox*> cases_;
    QPushButton* activation_;
    QPushButton* modifier_;
    QPushButton* nouveau_;
    QPushButton* supprimer_;
    QMenu* menu_;
    QAction* action_nouveau_;
    QAction* action_modifier_;
    QAction* action_activation_;
    Ajout_User_Form* dialogue_;
};
