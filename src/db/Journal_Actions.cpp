#include "Journal_Actions.h"

#include "Exercice_En_Cours.h"
#include "Formats.h"
#include "Literaux.h"
#include "Sql.h"

void Journaliser_Action(const QString& action, const QString& document, const QString& avant,
                        const QString& apres, const Session& session, std::optional<qint64> exercice_id) {
    const qint64 exercice = exercice_id ? *exercice_id : Exercice_En_Cours();
    const QDateTime maintenant = QDateTime::currentDateTime();
    // The texts are cut to their columns: a long designation must not fail the action itself.
    Executer_SQL(QStringLiteral("INSERT INTO journal_actions_table (Exercice_ID, User_ID, Date_Action, "
                                "Operation_Date, Action, Document, Avant, Apres) VALUES "
                                "(%1, %2, %3, %4, '%5', '%6', '%7', '%8')")
                     .arg(QString::number(exercice), QString::number(session.utilisateur.id),
                          Date_Heure_Vers_SQL(maintenant.date().toString(Format_Date),
                                              maintenant.time().toString(Format_Heure)),
                          Date_Valeur_Vers_SQL(maintenant.date()), Echapper_Quotes(action.left(60)),
                          Echapper_Quotes(document.left(100)), Echapper_Quotes(avant.left(255)),
                          Echapper_Quotes(apres.left(255))));
}
