#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// The period and user the history and administration windows read, and the texts that put
// them into their statements.

// The five first kinds run forward from the from-date; the last three end on the to-date,
// as an owner counts "so far": the last seven days, the week so far, the month so far.
enum class Genre_Periode {
    Jour,
    Semaine,
    Mois,
    Annee,
    Periode,
    Sept_Derniers_Jours,
    Semaine_En_Cours,
    Mois_En_Cours
};

// The items of the "Période" drop-down, in the order of Genre_Periode.
const QStringList& Libelles_Periodes();

// The from-date of a period that ends on the to-date: six days before it, the first day of
// its week (a Saturday, as the shop's calendar shows weeks) or of its month. Nothing for the
// kinds that run forward, or without a to-date.
std::optional<QDate> Debut_Periode(const QDate& au, Genre_Periode genre);

// The to-date that follows from the from-date and the period kind: the same day, a week, a
// calendar month or a calendar year later less one day (a month from 31 January ends on 27
// or 28 February). Nothing when the to-date is left as it stands: no from-date, a "PÉRIODE"
// whose end the user picks, or a period that ends on its to-date.
std::optional<QDate> Changer_Periode(const QDate& du, Genre_Periode genre);

// Either date may be missing (invalid or the zero date): that side of the period is open. A
// cash period, when one is chosen, stands in place of the dates: its own rows, whatever their
// day, with its own opening amount.
struct Filtre_Historique {
    QDate du;
    QDate au;
    qint64 utilisateur = 0; // 0: every user ("TOUS")
    qint64 exercice = 0;    // 0: by the dates
    bool operator==(const Filtre_Historique&) const = default;
};

struct Expressions_Filtre {
    QString du;          // "Operation_Date>='YYYY-MM-DD'", "Exercice_ID=<id>" or "True"
    QString au;          // "Operation_Date<='YYYY-MM-DD'" or "True"
    QString utilisateur; // "User_ID=<id>" or "True"
};

Expressions_Filtre Formuler_Expressions(const Filtre_Historique& filtre);

// The template with every DateDU_Exp, DateAU_Exp and UserID_Exp, in any letter case,
// replaced by its expression.
QString Formuler_La_Requette(const QString& modele, const Expressions_Filtre& expressions);
