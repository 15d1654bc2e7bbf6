#pragma once

#include <QObject>
#include <QSet>
#include <functional>

class Champ_Recherche;
class QKeyEvent;
class QWidget;

struct Reglages_Renvoi {
    // Keys of the whole window, tried first on every control watched, the field included.
    std::function<bool(QKeyEvent*)> touches_fenetre;
    // A space stays with its control, where it presses a focused button.
    bool espace_au_controle = false;
    // After a key that a control kept (an arrow in a grid, a chord), the focus goes back to the
    // field, where the scanner's next code must land.
    bool focus_au_champ_apres = false;
    // Whether the window takes keys now: a window behind its tab must take none, even while a
    // focus given by a timer still sits in it.
    std::function<bool()> actif;
    // Text typed from another control has reached the field (the field's own typing is the
    // field's business).
    std::function<void()> apres_saisie;
};

// The keyboard of a window built around its search field, where a scanner may type whatever
// has the focus: the field's own keys go to the window (touches_champ), and text typed while
// another control of the window has the focus goes on at the end of the field, the focus
// with it. Ctrl and Alt chords stay with their control, and nothing is typed into a disabled
// field; a read-only field takes the focus and drops the text, so that a character never acts
// on the control it was typed on.
class Renvoi_Recherche : public QObject {
public:
    Renvoi_Recherche(Champ_Recherche* champ, std::function<bool(QKeyEvent*)> touches_champ,
                     Reglages_Renvoi reglages = {});

    // The field and every control under racine, as they are now.
    void Surveiller(QWidget* racine);
    // A control added later.
    void Surveiller_Controle(QWidget* controle);
    // A control whose other keys (Enter, arrows) act as in the field, the focus going back to it.
    void Relayer_Touches(QWidget* controle);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    Champ_Recherche* champ_;
    std::function<bool(QKeyEvent*)> touches_champ_;
    Reglages_Renvoi reglages_;
    QSet<QObject*> relais_;
};
