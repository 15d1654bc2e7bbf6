#pragma once

#include <QWidget>

// Whether a module window is the one on screen. The main window disables the windows whose
// tabs are behind: they stay visible to Qt, and a focus given to one of them (by a timer or an
// activation handler) would bring it to the front and hand it the next keys.
inline bool Au_Premier_Plan(const QWidget* fenetre) {
    return fenetre && fenetre->isVisible() && fenetre->isEnabled();
}

// The focus to a control of a window, only when that window is the one on screen.
inline void Focaliser_Si_Devant(const QWidget* fenetre, QWidget* controle) {
    if (Au_Premier_Plan(fenetre) && controle)
        controle->setFocus();
}
