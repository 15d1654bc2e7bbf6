/*
 * Chooses the object every user message or question goes through: a forced one, for tests, wins
 * over the default one, which wins over a console fallback. The free functions below only forward
 * to whichever is active at the moment of the call. Both pointers are stored, not owned, and read
 * at each call, so a change takes effect on the next message.
 */
#include "Interlocuteur.h"

#include <QDebug>

namespace {
// Before the windows exist (or in a program without them) nothing may be lost silently.
class Interlocuteur_Console : public Interlocuteur {
public:
    void message(const QString& t) override { qWarning().noquote() << t; }
    bool question(const QString& t) override {
        qWarning().noquote() << t;
        // The console cannot ask anything, so every question is answered no and every quantity is
        // cancelled.
        return false;
    }
    bool alerte(const QString& t) override { return question(t); }
    void information(const QString& t) override { qWarning().noquote() << t; }
    void erreur(const QString& t) override { qCritical().noquote() << t; }
    std::optional<double> quantite(double) override { return std::nullopt; }
};

Interlocuteur* force = nullptr;
Interlocuteur* par_defaut = nullptr;
} // namespace

Interlocuteur& Interlocuteur_Actif() {
    // Made on first use, so a message sent before any interlocutor is installed still has
    // somewhere to go.
    static Interlocuteur_Console console;
    if (force)
        return *force;
    return par_defaut ? *par_defaut : console;
}

void Definir_Interlocuteur(Interlocuteur* interlocuteur) {
    force = interlocuteur;
}

void Definir_Interlocuteur_Par_Defaut(Interlocuteur* interlocuteur) {
    par_defaut = interlocuteur;
}

void Afficher_Message(const QString& texte) {
    Interlocuteur_Actif().message(texte);
}
bool Confirmer_Message(const QString& texte) {
    return Interlocuteur_Actif().question(texte);
}
bool Demander_Alerte(const QString& texte) {
    return Interlocuteur_Actif().alerte(texte);
}
void Message_Simple(const QString& texte) {
    Interlocuteur_Actif().information(texte);
}
void Afficher_Erreur(const QString& texte) {
    Interlocuteur_Actif().erreur(texte);
}
