#include "Sql.h"

#include "Base_Donnees.h"
#include "Erreur_BDD.h"
#include "Literaux.h"

#include <QDateTime>
#include <QRegularExpression>

void Executer_SQL(const QString& sql) {
    QString texte = sql.trimmed();
    if (texte.endsWith(QLatin1Char(';')))
        texte.chop(1);
    if (texte.trimmed().isEmpty())
        return;
    Base_Donnees::Instructions().executer(texte);
}

Donnees_Ptr Interroger_SQL(const QString& sql) {
    return Base_Donnees::Lecture().interroger(sql);
}

Donnees_Ptr Interroger_Transaction(const QString& sql) {
    return Base_Donnees::Instructions().interroger(sql);
}

qint64 Inserer_Et_Lire_ID(const QString& insertion) {
    Executer_SQL(insertion);
    return qint64(Base_Donnees::Instructions().dernier_id());
}

QString Horodatage_DateHeure() {
    const QDateTime maintenant = QDateTime::currentDateTime();
    return maintenant.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QLatin1Char(':') +
           QString::number(maintenant.time().msec());
}

std::optional<QDateTime> Lire_Horodatage(const QString& t) {
    static const QRegularExpression motif(
        QStringLiteral("^(\\d\\d)/(\\d\\d)/(\\d{4}) (\\d\\d):(\\d\\d):(\\d\\d)(?::(\\d{1,3}))?$"));
    const QRegularExpressionMatch m = motif.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    const QTime h(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                  m.captured(7).isEmpty() ? 0 : m.captured(7).toInt());
    if (!d.isValid() || !h.isValid())
        return std::nullopt;
    return QDateTime(d, h);
}

qint64 Nouvel_ID(const QString& table) {
    const QString insertion = QStringLiteral("Insert INTO %1 (DateHeure) VALUES ('%2')")
                                  .arg(table, Echapper_Quotes(Horodatage_DateHeure()));
    try {
        return Inserer_Et_Lire_ID(insertion);
    } catch (const Erreur_BDD& e) {
        if (e.code() != Code_Cle_En_Double)
            throw;
        // The refused insert has moved the counter past the taken key. No ALTER TABLE here: it
        // would commit a transaction the caller has open.
        return Inserer_Et_Lire_ID(insertion);
    }
}
