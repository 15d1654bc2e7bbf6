#include "Etat_Exercice.h"

#include "Sql.h"

const Etat_Exercice& Charger_Etat_Exercice(Session& session) {
    const Donnees_Ptr d = Interroger_SQL(QStringLiteral(
        "SELECT * from Exercice_Table where Exercice_ID=(SELECT MAX(Exercice_ID) FROM Exercice_Table) "
        "AND Ouverture_Date is not null"));
    Etat_Exercice& e = session.exercice;
    if (d->nb_lignes() == 0) {
        // No period yet, or the latest has no opening date: the counter stays usable.
        e = Etat_Exercice{};
        return e;
    }
    const int id = d->indice_champ(u"Exercice_ID");
    const int cloture = d->indice_champ(u"Cloture_Date");
    e.exercice_id = id >= 0 ? d->entier(0, id) : 0;
    e.ouvert = cloture < 0 || d->est_nul(0, cloture);
    return e;
}
