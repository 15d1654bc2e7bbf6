#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

// A save that the server applied but whose answer was lost (the connection dropped after the
// commit) must not be applied a second time when the user tries again. Each save carries a
// token, kept by whoever retries (the pending document) until the save is known to be done.
// The save's transaction first records the token: a retry whose token is already recorded
// finds the work done and sends nothing more.
//
// A token stands for one content. A retry of different content under the same token would be
// dropped as "already done" while its changes were never stored: Enregistrement_En_Cours
// keeps the content beside the token and never lets that happen.

// A new token, unique across workstations.
QString Nouveau_Jeton();

enum class Issue_Enregistrement {
    Applique,      // this call wrote and committed
    Deja_Applique, // an earlier attempt with this token had committed; nothing was sent again
    // An earlier attempt had committed other content (what was typed before the change);
    // this content was not stored. The caller says so to the user.
    Autre_Contenu_Deja_Applique,
};

// Records the token, then runs ecrire, in one transaction (joined when one is open), run again
// from the start after a deadlock or a lock wait timeout (Executer_Transaction): ecrire must
// be safe to run more than once. Erreur_BDD from ecrire or the commit goes to the caller with
// nothing stored; the caller keeps the token for its next attempt.
Issue_Enregistrement Enregistrer_Une_Fois(const QString& jeton, const std::function<void()>& ecrire);

// Whether a save with this token was committed (read on the statement connection). It waits
// for an attempt still being committed by the server rather than miss it.
bool Jeton_Enregistre(const QString& jeton);

// One save as a dialog or a pending document retries it: the token of the attempt whose
// outcome is unknown, and the content it stood for.
class Enregistrement_En_Cours {
public:
    // Stores contenu (any bytes that change whenever what would be written changes) through
    // ecrire, once. A retry of the same content reuses the token of the failed attempt. A
    // retry of changed content first asks the server about that attempt: when it had not
    // committed, the new content is saved under a new token; when it had, nothing is written
    // and Autre_Contenu_Deja_Applique says so. Erreur_BDD leaves the save in doubt when the
    // connection died after sending (Issue_Inconnue); the server's own refusal does not.
    Issue_Enregistrement enregistrer(const QByteArray& contenu, const std::function<void()>& ecrire);
    // Same, ecrire returning what the caller needs back (ids it created): kept from the last
    // attempt whose ecrire ran to its end, which is the committed one when the issue is not
    // Applique.
    Issue_Enregistrement enregistrer_avec_resultat(const QByteArray& contenu,
                                                   const std::function<QVariant()>& ecrire);
    const QVariant& resultat() const { return resultat_; }
    // The issue of the last call that did not raise.
    Issue_Enregistrement derniere_issue() const { return issue_; }

    // An attempt failed and whether it committed is not known yet.
    bool en_doute() const { return !jeton_.isEmpty(); }
    // Asks the server about the attempt in doubt: true when it had committed. Either way the
    // doubt is over (the token is forgotten): the next save is a new one. Erreur_BDD when the
    // server cannot be reached; the doubt stays.
    bool lever_doute();
    // Asks the same without settling: a save that had not committed keeps its token, so that a
    // retry of the same content reuses it.
    bool a_abouti() const;
    // Forgets the attempt in doubt (the caller knows its outcome), on the disk too;
    // jeton_stocke when the server holds its token (the removal then needs no sync).
    void oublier(bool jeton_stocke = false);

    // Keeps each attempt's token on this till's disk until its outcome is known (Doutes_Gardes.h),
    // with donnees, what the caller needs to show the document again after a restart.
    void garder_sur_disque(const QString& genre, const QByteArray& donnees);
    // An attempt in doubt found on the disk at start, for content contenu: the next save of the
    // same content reuses its token, and lever_doute() asks the server about it.
    void reprendre(const QString& jeton, const QByteArray& contenu, const QString& genre,
                   const QByteArray& donnees);

private:
    QString jeton_;
    QByteArray contenu_;
    QString genre_; // kept on the disk under this kind, when not empty
    QByteArray donnees_;
    QVariant resultat_;
    Issue_Enregistrement issue_ = Issue_Enregistrement::Applique;
};

// What the user is told when a save had in fact gone through; deja is its first words, agreed
// with what was saved: "Ce document avait déjà été enregistré". Empty for Applique.
QString Message_Deja_Enregistre(Issue_Enregistrement issue, const QString& deja);

// What to tell a user who leaves a dialog (cancels it) while its save is in doubt: that it had
// gone through after all, or that it could not be confirmed and may have; empty when there is
// nothing to say. The doubt is settled when the server answers.
QString Avis_Abandon(Enregistrement_En_Cours& enregistrement, const QString& deja);
