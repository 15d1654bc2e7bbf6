#pragma once

// Shared by the window tests: scripted answers to the program's questions, and a helper
// that answers a modal dialog once it is up.

#include "Interlocuteur_Script.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

// Calls reponse with the modal dialog of type T as soon as it is the one shown (from within
// its exec()); another modal dialog may be open beneath it.
template <typename T> void Repondre_Modal_De(std::function<void(T*)> reponse) {
    auto* attente = new QTimer;
    attente->setInterval(5);
    auto essais = std::make_shared<int>(0);
    QObject::connect(attente, &QTimer::timeout, [attente, reponse, essais] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            attente->stop();
            attente->deleteLater();
            reponse(w);
        } else if (++*essais > 4000) {
            // Never shown: stop polling so the test reports the fault instead of hanging.
            attente->stop();
            attente->deleteLater();
            ADD_FAILURE() << "aucune fenêtre modale n'est apparue";
        }
    });
    attente->start();
}

// Calls reponse with the modal dialog as soon as one is shown.
inline void Repondre_Modal(std::function<void(QWidget*)> reponse) {
    Repondre_Modal_De<QWidget>(std::move(reponse));
}
