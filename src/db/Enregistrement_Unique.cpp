#include "Enregistrement_Unique.h"

#include "Connexion.h"
#include "Doutes_Gardes.h"
#include "Erreur_BDD.h"
#include "Literaux.h"
#include "Sql.h"
#include "Transaction.h"

#include <QUuid>
#include <future>

QString Nouveau_Jeton() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

Issue_Enregistrement Enregistrer_Une_Fois(const QString& jeton, const std::function<void()>& ecrire) {
    Issue_Enregistrement issue = Issue_Enregistrement::Applique;
    Executer_Transaction([&] {
        issue = Issue_Enregistrement::Applique;
        try {
            Executer_SQL(QStringLiteral("INSERT INTO jeton_table (Jeton, Operation_Date) VALUES ('") +
                         Echapper_Quotes(jeton) + QStringLiteral("', NOW())"));
        } catch (const Erreur_BDD& e) {
            if (e.code() != Code_Cle_En_Double)
                throw;
            issue = Issue_Enregistrement::Deja_Applique;
            return;
        }
        ecrire();
    });
    return issue;
}

bool Jeton_Enregistre(const QString& jeton) {
    // A locking read: an attempt whose COMMIT the server is still carrying out holds the
    // token's row, and a plain read would not see it yet.
    return Interroger_Transaction(QStringLiteral("SELECT 1 FROM jeton_table WHERE Jeton='") +
                                  Echapper_Quotes(jeton) + QStringLiteral("' LOCK IN SHARE MODE"))
               ->nb_lignes() > 0;
}

Issue_Enregistrement Enregistrement_En_Cours::enregistrer(const QByteArray& contenu,
                                                          const std::function<void()>& ecrire) {
    return enregistrer_avec_resultat(contenu, [&] {
        ecrire();
        return QVariant();
    });
}

Issue_Enregistrement
Enregistrement_En_Cours::enregistrer_avec_resultat(const QByteArray& contenu,
                                                   const std::function<QVariant()>& ecrire) {
    if (en_doute() && contenu != contenu_) {
        if (lever_doute())
            return issue_ = Issue_Enregistrement::Autre_Contenu_Deja_Applique;
    }
    if (!en_doute()) {
        jeton_ = Nouveau_Jeton();
        contenu_ = contenu;
    }
    // On the disk before the COMMIT is sent: the program may die before it hears the outcome.
    // Until then a death rolls the transaction back and leaves nothing in doubt, so the file
    // is written (and synced) on another thread while the statements go out, and waited for
    // before the commit and before it may be removed.
    const Doute_Garde doute{jeton_, genre_, genre_.isEmpty() ? QString() : Base_Garde(), donnees_};
    std::future<void> garde;
    if (!genre_.isEmpty())
        garde = std::async(std::launch::async, [&doute] { Garder_Doute(doute); });
    // Before the COMMIT the write's own failure is taken (get), so that it rolls the save back
    // rather than vanish with the thread; once an error is on its way, only waited for.
    const auto sur_le_disque = [&garde](bool avant_commit = false) {
        if (!garde.valid())
            return;
        if (avant_commit)
            garde.get();
        else
            garde.wait();
    };
    // The outcome stays unknown past this attempt: the doubt needs a file of its own.
    const auto prolonger = [&] {
        if (!genre_.isEmpty())
            Prolonger_Doute(doute);
    };
    Issue_Enregistrement issue;
    try {
        issue = Enregistrer_Une_Fois(jeton_, [&] {
            QVariant r = ecrire();
            resultat_ = std::move(r);
            sur_le_disque(true);
        });
    } catch (const Erreur_BDD& e) {
        sur_le_disque();
        // Refused by the server itself: rolled back, nothing in doubt.
        if (!Issue_Inconnue(e.code()))
            oublier();
        else
            prolonger();
        throw;
    } catch (...) {
        // Not the server's refusal (the link, the till's disk, memory): whether the COMMIT went
        // through is unknown, so the doubt is kept on disk; the error goes on to the caller to
        // be shown, and the next start settles the save.
        sur_le_disque();
        prolonger();
        throw;
    }
    sur_le_disque();
    oublier(true);
    return issue_ = issue;
}

void Enregistrement_En_Cours::oublier(bool jeton_stocke) {
    if (!genre_.isEmpty() && !jeton_.isEmpty())
        Effacer_Doute(jeton_, jeton_stocke);
    jeton_.clear();
    contenu_.clear();
}

void Enregistrement_En_Cours::garder_sur_disque(const QString& genre, const QByteArray& donnees) {
    genre_ = genre;
    donnees_ = donnees;
}

void Enregistrement_En_Cours::reprendre(const QString& jeton, const QByteArray& contenu, const QString& genre,
                                        const QByteArray& donnees) {
    jeton_ = jeton;
    contenu_ = contenu;
    genre_ = genre;
    donnees_ = donnees;
}

bool Enregistrement_En_Cours::a_abouti() const {
    return en_doute() && Jeton_Enregistre(jeton_);
}

bool Enregistrement_En_Cours::lever_doute() {
    if (!en_doute())
        return false;
    const bool abouti = Jeton_Enregistre(jeton_);
    oublier();
    return abouti;
}

QString Message_Deja_Enregistre(Issue_Enregistrement issue, const QString& deja) {
    switch (issue) {
    case Issue_Enregistrement::Applique:
        return QString();
    case Issue_Enregistrement::Deja_Applique:
        return deja + QStringLiteral(" : la connexion s'était coupée juste après. Rien n'a été "
                                     "enregistré une seconde fois.");
    case Issue_Enregistrement::Autre_Contenu_Deja_Applique:
        return deja + QStringLiteral(" avec ce qui était saisi avant la coupure de la connexion. Vos "
                                     "dernières modifications n'ont pas été enregistrées : vérifiez et "
                                     "refaites-les.");
    }
    return QString();
}

QString Avis_Abandon(Enregistrement_En_Cours& enregistrement, const QString& deja) {
    if (!enregistrement.en_doute())
        return QString();
    try {
        return enregistrement.lever_doute()
                   ? Message_Deja_Enregistre(Issue_Enregistrement::Deja_Applique, deja)
                   : QString();
    } catch (const Erreur_BDD&) {
        return QStringLiteral("L'enregistrement n'a pas pu être confirmé : la connexion au serveur a été "
                              "perdue. Il a peut-être abouti : vérifiez avant de le saisir à nouveau.");
    }
}
