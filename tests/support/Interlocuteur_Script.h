#pragma once

// Scripted answers to the program's questions, for the tests of logic and of windows alike.

#include "Interlocuteur.h"

#include <QStringList>
#include <deque>
#include <optional>

// Records what the program tells the user and answers its questions from lists (then "no",
// and a cancelled quantity). Installed as the run's interlocutor for the lifetime of the
// object; logic classes may also be given it directly.
class Interlocuteur_Script : public Interlocuteur {
public:
    Interlocuteur_Script() { Definir_Interlocuteur(this); }
    ~Interlocuteur_Script() override { Definir_Interlocuteur(nullptr); }

    void message(const QString& t) override { dits << t; }
    bool question(const QString& t) override { return repondre(t); }
    bool alerte(const QString& t) override { return repondre(t); }
    void information(const QString& t) override { dits << t; }
    void erreur(const QString& t) override { erreurs << t; }
    std::optional<double> quantite(double) override { return prendre(quantites); }

    QStringList dits;    // messages and questions, in order
    QStringList erreurs; // error boxes
    std::deque<bool> reponses;
    std::deque<std::optional<double>> quantites;

protected:
    template <typename T> static std::optional<T> prendre(std::deque<std::optional<T>>& file) {
        if (file.empty())
            return std::nullopt;
        std::optional<T> r = file.front();
        file.pop_front();
        return r;
    }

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
