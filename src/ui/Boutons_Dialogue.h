#pragma once

#include <QMap>
#include <QString>
#include <functional>
#include <vector>

class QBoxLayout;
class QKeySequence;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The confirm and cancel buttons of a dialog, at the right of their own row: Enter presses
// the first wherever the focus is, and neither takes the default role from the other when
// it gets the focus.
struct Boutons_Dialogue {
    QPushButton* valider;
    QPushButton* annuler;
    QHBoxLayout* rangee;
};
Boutons_Dialogue Creer_Boutons_Dialogue(QWidget* parent, const QString& valider = QStringLiteral("Valider"),
                                        const QString& annuler = QStringLiteral("Annuler"));

// A window's action buttons, appended to its row: each is named "<nom>_Button", never takes
// Enter from the window, and runs its action protected (a failure is shown in a box, the
// window stays as it was). Each button is also kept in `boutons` under its name.
struct Bouton_Action {
    const char* nom;
    QString libelle;
    QString bulle;
    std::function<void()> action;
};
void Ajouter_Boutons_Action(QBoxLayout* rangee, QWidget* parent, const std::vector<Bouton_Action>& actions,
                            QMap<QString, QPushButton*>& boutons);

// A button's key, shown where the user looks and not only in its tooltip: Alt with a letter of
// the button's text underlines that letter (the first one, accents aside); any other key is
// written after the text in brackets. The tooltip gives the caption and the key. The button's
// own key presses it a moment later, the focus on it, as a click would look.
void Donner_Touche(QPushButton* b, const QKeySequence& touche);
// The same shown, but the key left to the window, which acts on it at once itself (the
// underlined letter gives the button no key).
void Montrer_Touche(QPushButton* b, const QKeySequence& touche);
// A key as written on a French keyboard ("Alt+←", "Ctrl+Maj+Tab", "Suppr"), whatever the
// language of the libraries' own translations.
QString Nom_Touche(const QKeySequence& touche);
