/*
 * Writes entries of the sensitive-action record into journal_actions_table and builds the fixed
 * texts that name an article or a stock in them. Journaliser_Action wraps its one entry for
 * Journaliser_Actions, which builds one shared prefix (period, user, moment, action) and sends the
 * entries as multi-row INSERTs through Executer_SQL. The text helpers give forms that
 * Lire_Texte_Stock and an article's movements read back.
 */
#include "Journal_Actions.h"

#include "Exercice_En_Cours.h"
#include "Formats.h"
#include "Literaux.h"
#include "Sql.h"

#include <QStringList>
#include <algorithm>

void Journaliser_Action(const QString& action, const QString& document, const QString& avant,
                        const QString& apres, const Session& session, std::optional<qint64> exercice_id) {
    Journaliser_Actions(action, {{document, avant, apres}}, session, exercice_id);
}

void Journaliser_Actions(const QString& action, const std::vector<Entree_Journal>& entrees,
                         const Session& session, std::optional<qint64> exercice_id) {
    if (entrees.empty())
        return;
    const qint64 exercice = exercice_id ? *exercice_id : Exercice_En_Cours();
    const QDateTime maintenant = QDateTime::currentDateTime();
    // The moment is read once, so every chunk of a large call carries the same date and time even
    // when it goes out in several statements; the action is cut to 60 characters.
    const QString debut = QStringLiteral("(%1, %2, %3, %4, '%5', ")
                              .arg(QString::number(exercice), QString::number(session.utilisateur.id),
                                   Date_Heure_Vers_SQL(maintenant.date().toString(Format_Date),
                                                       maintenant.time().toString(Format_Heure)),
                                   Date_Valeur_Vers_SQL(maintenant.date()), Echapper_Quotes(action.left(60)));
    // A few hundred rows per statement: an inventory of the whole shop stays well under the
    // server's packet size.
    constexpr size_t Par_Envoi = 500;
    // With 1200 entries this sends three INSERTs, of 500, 500 and 200 rows, in the entries' order.
    for (size_t premier = 0; premier < entrees.size(); premier += Par_Envoi) {
        QStringList valeurs;
        for (size_t i = premier; i < std::min(entrees.size(), premier + Par_Envoi); ++i) {
            const Entree_Journal& e = entrees[i];
            // The texts are cut to their columns: a long designation must not fail the action itself.
            valeurs << debut + QStringLiteral("'%1', '%2', '%3')")
                                   .arg(Echapper_Quotes(e.document.left(100)),
                                        Echapper_Quotes(e.avant.left(255)),
                                        Echapper_Quotes(e.apres.left(255)));
        }
        Executer_SQL(QStringLiteral("INSERT INTO journal_actions_table (Exercice_ID, User_ID, Date_Action, "
                                    "Operation_Date, Action, Document, Avant, Apres) VALUES ") +
                     valeurs.join(QStringLiteral(", ")));
    }
}

QString Document_Article(qint64 article_id, const QString& titre) {
    // simplified() trims and collapses inner runs of whitespace, so "  EAU   MINERALE " gives
    // "Article N° 12, EAU MINERALE".
    return Debut_Document_Article(article_id) + QLatin1Char(' ') + titre.simplified();
}

QString Debut_Document_Article(qint64 article_id) {
    return QStringLiteral("Article N° %1,").arg(article_id);
}

QString Texte_Stock(double quantite) {
    return QStringLiteral("stock ") + Texte_Reel_Simple(quantite);
}

std::optional<double> Lire_Texte_Stock(const QString& texte) {
    static const QString debut = QStringLiteral("stock ");
    if (!texte.startsWith(debut))
        return std::nullopt;
    QString nombre = texte.mid(debut.size()).trimmed();
    nombre.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double q = nombre.toDouble(&ok);
    return ok ? std::optional<double>(q) : std::nullopt;
}
