// The period rules of the history windows and the texts their statements are built from.
#include "Filtre_Historique.h"
#include "Literaux.h"

#include <gtest/gtest.h>

// Each row gives a from-date and a period kind with the to-date Changer_Periode must return. The
// expected dates read as one period forward, clamped to the month's end, then one day back:
// 31/01/2023 plus a month is 28/02/2023, less a day 27/02; 29/02/2024 plus a year is 28/02/2025,
// less a day 27/02.
TEST(Filtre_Historique, ChangerPeriodeFollowsTheCalendar) {
    struct Cas {
        QDate du;
        Genre_Periode genre;
        std::optional<QDate> au;
    };
    // The last three rows expect no to-date: Periode has no fixed length, and neither an invalid
    // date nor Date_Zero() gets one.
    const Cas cas[] = {
        {QDate(2023, 1, 31), Genre_Periode::Mois, QDate(2023, 2, 27)},
        {QDate(2024, 1, 31), Genre_Periode::Mois, QDate(2024, 2, 28)}, // leap year
        {QDate(2024, 3, 15), Genre_Periode::Mois, QDate(2024, 4, 14)},
        {QDate(2024, 12, 1), Genre_Periode::Mois, QDate(2024, 12, 31)},
        {QDate(2024, 2, 29), Genre_Periode::Annee, QDate(2025, 2, 27)},
        {QDate(2023, 3, 1), Genre_Periode::Annee, QDate(2024, 2, 29)},
        {QDate(2024, 12, 28), Genre_Periode::Semaine, QDate(2025, 1, 3)},
        {QDate(2024, 3, 5), Genre_Periode::Jour, QDate(2024, 3, 5)},
        {QDate(2024, 3, 5), Genre_Periode::Periode, std::nullopt},
        {QDate(), Genre_Periode::Mois, std::nullopt},
        {Date_Zero(), Genre_Periode::Jour, std::nullopt},
    };
    // The message prints the from-date and the kind as a number, so a failing row can be told from
    // the others.
    for (const Cas& c : cas)
        EXPECT_EQ(Changer_Periode(c.du, c.genre), c.au)
            << c.du.toString(Qt::ISODate).toStdString() << " " << int(c.genre);
    // The labels are compared as one whole list, order and accents included: the five kind names
    // first, then the three periods so far.
    EXPECT_EQ(Libelles_Periodes(), (QStringList{"JOUR", "SEMAINE", "MOIS", "ANNÉE", "PÉRIODE",
                                                "7 derniers jours", "semaine en cours", "mois en cours"}));
}

// The periods "so far" end on the to-date and never reach past it; the week is the shop's,
// from Saturday.
TEST(Filtre_Historique, PeriodsSoFarStartBackFromTheirLastDay) {
    struct Cas {
        QDate au;
        Genre_Periode genre;
        std::optional<QDate> du;
    };
    // Debut_Periode works back from a to-date. Seven days means the to-date and the six before it,
    // so 05/03/2024 gives 28/02. The current week starts on the latest Saturday on or before it,
    // so Friday 08/03/2024 gives 02/03. The current month starts on its first day.
    const Cas cas[] = {
        {QDate(2024, 3, 5), Genre_Periode::Sept_Derniers_Jours, QDate(2024, 2, 28)},
        {QDate(2024, 3, 2), Genre_Periode::Sept_Derniers_Jours, QDate(2024, 2, 25)}, // leap February
        {QDate(2024, 3, 8), Genre_Periode::Semaine_En_Cours, QDate(2024, 3, 2)},     // a Friday
        {QDate(2024, 3, 9), Genre_Periode::Semaine_En_Cours, QDate(2024, 3, 9)},     // Saturday itself
        {QDate(2024, 3, 4), Genre_Periode::Semaine_En_Cours, QDate(2024, 3, 2)},     // a Monday
        {QDate(2025, 1, 2), Genre_Periode::Semaine_En_Cours, QDate(2024, 12, 28)},   // across the year
        {QDate(2024, 3, 31), Genre_Periode::Mois_En_Cours, QDate(2024, 3, 1)},
        {QDate(2024, 3, 1), Genre_Periode::Mois_En_Cours, QDate(2024, 3, 1)},
        {QDate(2024, 3, 5), Genre_Periode::Semaine, std::nullopt}, // runs forward from its from-date
        {QDate(2024, 3, 5), Genre_Periode::Periode, std::nullopt},
        {QDate(), Genre_Periode::Mois_En_Cours, std::nullopt},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(Debut_Periode(c.au, c.genre), c.du)
            << c.au.toString(Qt::ISODate).toStdString() << " " << int(c.genre);
        // The check leans on the declaration order of Genre_Periode: kinds before Periode must
        // have a forward rule, and Periode and the kinds after it have none. So the so-far kinds
        // here expect no value, while Semaine expects one.
        EXPECT_EQ(Changer_Periode(c.au, c.genre).has_value(), int(c.genre) < int(Genre_Periode::Periode))
            << "a period so far leaves its to-date to its own rule";
    }
}

TEST(Filtre_Historique, ExpressionsReplaceTheTokensWhateverTheirCase) {
    // The three parts are the from-date, the to-date and the user number, each turned into its own
    // condition on Operation_Date or User_ID.
    const Expressions_Filtre e = Formuler_Expressions({QDate(2024, 3, 5), QDate(2024, 3, 31), 7});
    EXPECT_EQ(e.du, QStringLiteral("Operation_Date>='2024-03-05'"));
    EXPECT_EQ(e.au, QStringLiteral("Operation_Date<='2024-03-31'"));
    EXPECT_EQ(e.utilisateur, QStringLiteral("User_ID=7"));
    // Tokens are matched whatever their letter case, and a token that occurs twice is replaced
    // both times, as the final DateDU_Exp shows.
    EXPECT_EQ(Formuler_La_Requette(
                  QStringLiteral("WHERE ((DateDu_Exp) and (dateau_exp) and (USERID_EXP)) OR DateDU_Exp"), e),
              QStringLiteral("WHERE ((Operation_Date>='2024-03-05') and (Operation_Date<='2024-03-31') and "
                             "(User_ID=7)) OR Operation_Date>='2024-03-05'"));

    // An open side, the zero date and "TOUS" match everything.
    const Expressions_Filtre ouvert = Formuler_Expressions({QDate(), Date_Zero(), 0});
    // Each open part becomes the literal True, so a statement built from the tokens still reads as
    // a valid condition.
    EXPECT_EQ(ouvert.du, QStringLiteral("True"));
    EXPECT_EQ(ouvert.au, QStringLiteral("True"));
    EXPECT_EQ(ouvert.utilisateur, QStringLiteral("True"));
}
