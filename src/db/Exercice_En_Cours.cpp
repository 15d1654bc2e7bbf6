#include "Exercice_En_Cours.h"

#include "Sql.h"

qint64 Exercice_En_Cours() {
    const Donnees_Ptr d = Interroger_Transaction(QStringLiteral(
        "SELECT Exercice_ID, Ouverture_Date IS NOT NULL FROM Exercice_Table ORDER BY Exercice_ID "
        "DESC LIMIT 1 LOCK IN SHARE MODE"));
    return d->nb_lignes() > 0 && d->entier(0, 1) != 0 ? d->entier(0, 0) : 0;
}
