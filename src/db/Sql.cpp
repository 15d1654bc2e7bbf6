/*
 * Routes SQL text to the database's two connections: statements, inserts and reads that must see
 * an open transaction go to Base_Donnees::Instructions(), other reads to Base_Donnees::Lecture().
 * It also writes and parses the DateHeure creation stamp. Nouvel_ID allocates a row by inserting
 * only that stamp, then reads the server's id back on the same connection, so nothing may be sent
 * on it between the insert and dernier_id().
 */
#include "Sql.h"

#include "Base_Donnees.h"
#include "Erreur_BDD.h"
#include "Literaux.h"

#include <QDateTime>

void Executer_SQL(const QString& sql) {
    QString texte = sql.trimmed();
    if (texte.endsWith(QLatin1Char(';')))
        texte.chop(1);
    // The second trim catches a text that was only a semicolon: ";" or " ; " becomes empty after
    // the chop and sends nothing.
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
    // The milliseconds are not zero-padded: 5 ms gives ":5" and 123 ms gives ":123". This is why
    // the parser accepts one to three digits.
    return maintenant.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QLatin1Char(':') +
           QString::number(maintenant.time().msec());
}

std::optional<Horodatage> Decomposer_Horodatage(const QString& t) {
    // "dd/MM/yyyy hh:mm:ss" then ":z" with one to three digits. Read by hand: an export tries
    // every text cell of a long list, most of them no stamp at all.
    const qsizetype n = t.size();
    // 19 characters is a stamp without milliseconds. 21 to 23 characters adds ":" and one to three
    // digits. A length of 20 (a lone trailing ":") is refused.
    if (n != 19 && (n < 21 || n > 23))
        return std::nullopt;
    const QChar* p = t.constData();
    const auto nombre = [p](qsizetype debut, qsizetype fin, int& v) {
        v = 0;
        for (qsizetype i = debut; i < fin; ++i) {
            const char16_t c = p[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c - u'0');
        }
        return true;
    };
    int jour, mois, annee, heure, minute, seconde, ms = 0;
    // The fixed offsets follow from the checked length. For n = 21, the milliseconds are the
    // single digit at index 20.
    if (p[2] != u'/' || p[5] != u'/' || p[10] != u' ' || p[13] != u':' || p[16] != u':' ||
        (n > 19 && p[19] != u':') || !nombre(0, 2, jour) || !nombre(3, 5, mois) || !nombre(6, 10, annee) ||
        !nombre(11, 13, heure) || !nombre(14, 16, minute) || !nombre(17, 19, seconde) ||
        (n > 19 && !nombre(20, n, ms)))
        return std::nullopt;
    const QDate d(annee, mois, jour);
    const QTime h(heure, minute, seconde, ms);
    // The digits alone do not make a real moment: "31/02/2026 10:00:00" passes the format checks
    // but gives an invalid QDate, and an hour of 24 gives an invalid QTime.
    if (!d.isValid() || !h.isValid())
        return std::nullopt;
    return Horodatage{d, h};
}

std::optional<QDateTime> Lire_Horodatage(const QString& t) {
    const std::optional<Horodatage> h = Decomposer_Horodatage(t);
    if (!h)
        return std::nullopt;
    return QDateTime(h->jour, h->heure);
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
