/*
 * Reads the latest period row once per call, under a shared lock, and gives its id or refuses a
 * save that needs an open period.
 */
#include "Exercice_En_Cours.h"

#include "Erreur_BDD.h"
#include "Sql.h"

namespace {
struct Dernier_Exercice {
    qint64 id = 0;
    bool ouvert = true;
};

Dernier_Exercice lire() {
    const Donnees_Ptr d = Interroger_Transaction(
        QStringLiteral("SELECT Exercice_ID, Ouverture_Date IS NOT NULL, Cloture_Date IS NULL FROM "
                       "Exercice_Table ORDER BY Exercice_ID DESC LIMIT 1 LOCK IN SHARE MODE"));
    // A latest row with no opening date counts as no period: the defaults give id 0 and open, so
    // such a save goes to period 0.
    if (d->nb_lignes() == 0 || d->entier(0, 1) == 0)
        return {};
    return {d->entier(0, 0), d->entier(0, 2) != 0};
}
} // namespace

qint64 Exercice_En_Cours() {
    return lire().id;
}

qint64 Exercice_Ouvert_En_Cours() {
    const Dernier_Exercice e = lire();
    if (!e.ouvert)
        throw Erreur_BDD(Code_Exercice_Clos, Message_Exercice_Clos());
    return e.id;
}

QString Message_Exercice_Clos() {
    return QStringLiteral("La période de caisse est clôturée : rien n'a été enregistré.\n"
                          "Ouvrez la période suivante (« Commencer » au comptoir), puis enregistrez de "
                          "nouveau.");
}
