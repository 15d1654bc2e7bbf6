#pragma once

#include <QString>
#include <functional>

// A save that the server applied but whose answer was lost (the connection dropped after the
// commit) must not be applied a second time when the user tries again. Each save carries a
// token, kept by whoever retries (the pending document) until the save is known to be done.
// The save's transaction first records the token: a retry whose token is already recorded
// finds the work done and sends nothing more.

// A new token, unique across workstations.
QString Nouveau_Jeton();

enum class Issue_Enregistrement {
    Applique,      // this call wrote and committed
    Deja_Applique, // an earlier attempt with this token had committed; nothing was sent again
};

// Records the token, then runs ecrire, in one transaction (joined when one is open).
// Erreur_BDD from ecrire or the commit goes to the caller with nothing stored; the caller
// keeps the token for its next attempt.
Issue_Enregistrement Enregistrer_Une_Fois(const QString& jeton, const std::function<void()>& ecrire);

// Whether a save with this token was committed (read on the statement connection).
bool Jeton_Enregistre(const QString& jeton);
