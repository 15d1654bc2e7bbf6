/*
 * Routes a window's key presses around its search field, as one event filter on the field and on
 * the controls it is given. Each press is tried in order: the window's keys, then the field's own
 * keys (handed to touches_champ_), then printable text from another control, which is appended to
 * the field, then relayed controls. Any other key stays with its control, and the focus may be
 * sent back to the field afterwards.
 */
#include "Renvoi_Recherche.h"

#include "Champs_Texte.h"

#include <QKeyEvent>
#include <QTimer>

// Parented to the field, so the filter is deleted with it.
Renvoi_Recherche::Renvoi_Recherche(Champ_Recherche* champ, std::function<bool(QKeyEvent*)> touches_champ,
                                   Reglages_Renvoi reglages)
    : QObject(champ), champ_(champ), touches_champ_(std::move(touches_champ)),
      reglages_(std::move(reglages)) {
    champ_->installEventFilter(this);
}

void Renvoi_Recherche::Surveiller(QWidget* racine) {
    // findChildren searches all descendants, but only those that exist now; later controls need
    // Surveiller_Controle.
    for (QWidget* w : racine->findChildren<QWidget*>())
        if (w != champ_)
            w->installEventFilter(this);
}

void Renvoi_Recherche::Surveiller_Controle(QWidget* controle) {
    controle->installEventFilter(this);
}

void Renvoi_Recherche::Relayer_Touches(QWidget* controle) {
    controle->installEventFilter(this);
    relais_.insert(controle);
}

bool Renvoi_Recherche::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() != QEvent::KeyPress)
        return false;
    // While the window is inactive, every key passes on untouched.
    if (reglages_.actif && !reglages_.actif())
        return false;
    auto* k = static_cast<QKeyEvent*>(evenement);
    // A window key consumed here never reaches the control.
    if (reglages_.touches_fenetre && reglages_.touches_fenetre(k))
        return true;
    if (objet == champ_)
        return touches_champ_(k);
    auto* w = qobject_cast<QWidget*>(objet);
    const QString texte = k->text();
    // A popup or dialog belonging to the window keeps its keys.
    if (w && w->window() == champ_->window() && champ_->isEnabled() && !texte.isEmpty() &&
        texte.at(0).isPrint() && !(reglages_.espace_au_controle && texte == QLatin1String(" ")) &&
        !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Example: "a" typed while a grid has the focus is appended to the field and consumed.
        // Ctrl+C, or a space when espace_au_controle is set, falls through instead.
        champ_->setFocus();
        if (!champ_->isReadOnly()) {
            champ_->Saisir_A_La_Fin(texte);
            if (reglages_.apres_saisie)
                reglages_.apres_saisie();
        }
        return true;
    }
    // Checked after the text case, so printable text from a relayed control still goes on at the
    // end of the field.
    if (relais_.contains(objet)) {
        champ_->setFocus();
        return touches_champ_(k);
    }
    if (reglages_.focus_au_champ_apres)
        // Not into a window that the key itself sent behind its tab.
        QTimer::singleShot(0, champ_, [this] {
            if (champ_->isVisible() && champ_->isEnabled() && (!reglages_.actif || reglages_.actif()))
                champ_->setFocus();
        });
    // False lets the control handle the key itself.
    return false;
}
