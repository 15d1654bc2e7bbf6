/*
 * Builds the history filter: labels for the period kinds, the start of a rolling period from its
 * last day, the last day of a fixed period from its first, and the SQL conditions put into a query
 * model. Formuler_Expressions turns a Filtre_Historique into three conditions and
 * Formuler_La_Requette writes them over the model's placeholders. A condition with nothing to
 * filter is "True", so the model's WHERE clause stays valid.
 */
#include "Filtre_Historique.h"

#include "Formats.h"
#include "Literaux.h"

const QStringList& Libelles_Periodes() {
    // Built once, at the first call; every call returns the same list.
    static const QStringList l{QStringLiteral("JOUR"),
                               QStringLiteral("SEMAINE"),
                               QStringLiteral("MOIS"),
                               QStringLiteral("ANNÉE"),
                               QStringLiteral("PÉRIODE"),
                               QStringLiteral("7 derniers jours"),
                               QStringLiteral("semaine en cours"),
                               QStringLiteral("mois en cours")};
    return l;
}

std::optional<QDate> Debut_Periode(const QDate& au, Genre_Periode genre) {
    if (!Date_Renseignee(au))
        return std::nullopt;
    switch (genre) {
    case Genre_Periode::Sept_Derniers_Jours:
        return au.addDays(-6);
    case Genre_Periode::Semaine_En_Cours:
        // Steps back to the week's first day; the +7 keeps the remainder non-negative. A date that
        // is itself Premier_Jour_Semaine goes back 0 days, and the day after it goes back 1.
        return au.addDays(-((au.dayOfWeek() - Premier_Jour_Semaine + 7) % 7));
    case Genre_Periode::Mois_En_Cours:
        return QDate(au.year(), au.month(), 1);
    default:
        return std::nullopt;
    }
}

std::optional<QDate> Changer_Periode(const QDate& du, Genre_Periode genre) {
    if (!Date_Renseignee(du))
        return std::nullopt;
    // QDate clamps a day that the target month lacks to its last day, as the calendar rule wants.
    switch (genre) {
    case Genre_Periode::Jour:
        return du;
    case Genre_Periode::Semaine:
        return du.addDays(6);
    case Genre_Periode::Mois:
        // From the 15th, one month on is the 15th of the next month, so the period ends on its
        // 14th.
        return du.addMonths(1).addDays(-1);
    case Genre_Periode::Annee:
        return du.addYears(1).addDays(-1);
    case Genre_Periode::Periode:
    case Genre_Periode::Sept_Derniers_Jours:
    case Genre_Periode::Semaine_En_Cours:
    case Genre_Periode::Mois_En_Cours:
        break;
    }
    return std::nullopt;
}

Expressions_Filtre Formuler_Expressions(const Filtre_Historique& filtre) {
    const QString vrai = QStringLiteral("True");
    Expressions_Filtre e;
    // A chosen financial year overrides both dates, and the "au" condition then filters nothing.
    if (filtre.exercice != 0) {
        e.du = QStringLiteral("Exercice_ID=") + QString::number(filtre.exercice);
        e.au = vrai;
    } else {
        e.du = Date_Renseignee(filtre.du)
                   ? QStringLiteral("Operation_Date>=") + Date_Valeur_Vers_SQL(filtre.du)
                   : vrai;
        e.au = Date_Renseignee(filtre.au)
                   ? QStringLiteral("Operation_Date<=") + Date_Valeur_Vers_SQL(filtre.au)
                   : vrai;
    }
    e.utilisateur =
        filtre.utilisateur != 0 ? QStringLiteral("User_ID=") + QString::number(filtre.utilisateur) : vrai;
    return e;
}

QString Formuler_La_Requette(const QString& modele, const Expressions_Filtre& expressions) {
    QString r = modele;
    // Every occurrence of each placeholder is replaced, whatever its case.
    r.replace(QStringLiteral("DateDU_Exp"), expressions.du, Qt::CaseInsensitive);
    r.replace(QStringLiteral("DateAU_Exp"), expressions.au, Qt::CaseInsensitive);
    r.replace(QStringLiteral("UserID_Exp"), expressions.utilisateur, Qt::CaseInsensitive);
    return r;
}
