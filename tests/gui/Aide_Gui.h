#pragma once

// Shared by the window tests: scripted answers to the program's questions, and a helper
// that answers a modal dialog once it is up.

#include "Interlocuteur.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

// Records what the program tells the user and answers its questions from a list (then "no").
// Installed for the lifetime of the object.
class Interlocuteur_Script : public Interlocuteur {
public:
    Interlocuteur_Script() { Definir_Interlocuteur(this); }
    ~Interlocuteur_Script() override { Definir_Interlocuteur(nullptr); }

    void message(const QString& t) override { dits << t; }
    bool question(const QString& t) override { return repondre(t); }
    bool alerte(const QString& t) override { return repondre(t); }
    void information(const QString& t) override { dits << t; }
    void erreur(const QString& t) override { erreurs << t; }

    QStringList dits;    // messages, in order
    QStringList erreurs; // error boxes
    std::deque<bool> reponses;

private:
    bool repondre(const QString& t) {
        dits << t;
        if (reponses.empty())
            return false;
        const bool r = reponses.front();
        reponses.pop_front();
        return r;
    }
};

// Calls reponse with the modal dialog as soon as one is shown (from within its exec()).
inline void Repondre_Modal(std::function<void(QWidget*)> reponse) {
    auto* attente = new QTimer;
    attente->setInterval(5);
    auto essais = std::make_shared<int>(0);
    QObject::connect(attente, &QTimer::timeout, [attente, reponse, essais] {
        if (QWidget* w = QApplication::activeModalWidget()) {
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
