#pragma once

#include <QString>

class QDialog;
class QFormLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// The dark band at the top of the settings dialogs, holding the dialog's heading.
QWidget* Creer_Entete_Dialogue(const QString& titre, QWidget* parent);

// A settings dialog's form: labels on the right of their column, the program's spacing.
QFormLayout* Creer_Formulaire();

// The field of a server's IPv4 address ("Adresse_Edit"): what is typed can only ever become
// four numbers from 0 to 255; as wide as the longest address.
QLineEdit* Creer_Champ_IPv4(QWidget* parent);

// Lays a settings dialog out: the heading band, the content, then at the bottom right the
// default button with its caption (Enter presses it) and "Annuler", which closes the dialog
// as Esc does. The caller connects the default button.
struct Boutons_Dialogue {
    QPushButton* valider;
    QPushButton* annuler;
};
Boutons_Dialogue Disposer_Dialogue(QDialog& dialogue, const QString& entete, QLayout* contenu,
                                   const QString& libelle_valider);
