#pragma once

#include "Enregistrement_Unique.h"

#include <QString>
#include <functional>
#include <initializer_list>

class Cadre_Photo;
class QDialog;
class QGridLayout;
class QGroupBox;
class QKeyEvent;
class QPushButton;
class QWidget;

// What the catalogue's dialogs share: their "Détails" group laid out the same way, Enter
// recognised the same way, and the retry of a refused save.

// Enter or the keypad's Enter, without a modifier.
bool Est_Entree(const QKeyEvent* evenement);

// The grid of a dialog: a label and its field, two pairs a row, a field of a price followed by
// "DA". The rows every article dialog starts with come first.
class Grille_Saisie {
public:
    explicit Grille_Saisie(QWidget* parent);

    QGridLayout* Disposition() const { return grille_; }
    // A field in pair 0 (left) or 1 (right) of a row, or over the whole row.
    void Ajouter(int ligne, int paire, const QString& libelle, QWidget* champ);
    void Ajouter_Ligne(int ligne, const QString& libelle, QWidget* champ);
    void Ajouter_Montant(int ligne, int paire, const QString& libelle, QWidget* champ);
    // Rows 0 to 3: "Code à barre", "Code interne", "Désignation", "Marque", "Contenance",
    // "Intitulé".
    void Ajouter_Identite(QWidget* code_barre, QWidget* code_interne, QWidget* designation, QWidget* marque,
                          QWidget* contenance, QWidget* intitule);

private:
    QWidget* parent_;
    QGridLayout* grille_;
};

// The group "Détails": the grid on the left, the photo (and its caption, if any) on the right.
QGroupBox* Groupe_Details(QWidget* parent, QGridLayout* grille, Cadre_Photo* photo,
                          const QString& legende = {});

// The dialog's layout: the group, then a row of buttons, one apart on the left (or none) and
// the others on the right. Every button takes Enter when it has the focus; the fields route
// Enter themselves.
void Disposer_Dialogue(QDialog* dialogue, QWidget* groupe, QPushButton* a_gauche,
                       std::initializer_list<QPushButton*> a_droite);

// Shows the dialog until enregistrer succeeds or the dialog closes without being validated. A
// database error shows the server's message and the dialog again, with what was typed: the
// save can be tried again. True when saved.
//
// With the save its attempts share (enregistrement), the user is told when a save had in fact
// gone through at an earlier attempt, or what became of one left in doubt when the dialog is
// closed; deja begins those messages ("Cet article avait déjà été enregistré").
bool Executer_Jusqu_A_Enregistrement(QDialog& dialogue, const std::function<bool()>& valide,
                                     const std::function<void()>& enregistrer,
                                     Enregistrement_En_Cours* enregistrement = nullptr,
                                     const QString& deja = {});
