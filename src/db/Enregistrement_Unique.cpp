#include "Enregistrement_Unique.h"

#include "Erreur_BDD.h"
#include "Literaux.h"
#include "Sql.h"
#include "Transaction.h"

#include <QUuid>

QString Nouveau_Jeton() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

Issue_Enregistrement Enregistrer_Une_Fois(const QString& jeton, const std::function<void()>& ecrire) {
    Transaction t;
    try {
        Executer_SQL(QStringLiteral("INSERT INTO jeton_table (Jeton, Operation_Date) VALUES ('%1', NOW())")
                         .arg(Echapper_Quotes(jeton)));
    } catch (const Erreur_BDD& e) {
        if (e.code() != Code_Cle_En_Double)
            throw;
        t.valider();
        return Issue_Enregistrement::Deja_Applique;
    }
    ecrire();
    t.valider();
    return Issue_Enregistrement::Applique;
}

bool Jeton_Enregistre(const QString& jeton) {
    return Interroger_Transaction(
               QStringLiteral("SELECT 1 FROM jeton_table WHERE Jeton='%1'").arg(Echapper_Quotes(jeton)))
               ->nb_lignes() > 0;
}
