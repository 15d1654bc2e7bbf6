// The display patterns of amounts, quantities and numbers; the stamps of "DateHeure" read back.
#include "Formats.h"
#include "Sql.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// Failures show the texts themselves.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
struct Cas {
    const char* motif;
    double valeur;
    const char* attendu; // with '.' as the decimal mark
};

const Cas cas[] = {
    {"# ### ##0.00 DA", 1234567.891, "1 234 567.89 DA"},
    {"# ### ##0.00 DA", 0, "0.00 DA"},
    {"# ### ##0.00 DA", 0.5, "0.50 DA"},
    {"# ### ##0.00 DA", 999.995, "1 000.00 DA"},
    {"# ### ##0.00 DA", 2.675, "2.68 DA"}, // stored as 2.67499999...: a till still says 2.68
    {"# ### ##0.00 DA", 1.005, "1.01 DA"},
    {"# ### ##0.00 DA", -1234.5, "-1 234.50 DA"},
    {"# ### ##0.00 DA", -0.004, "0.00 DA"},
    {"# ### ##0.00 DA", 123456789012.0, "123 456 789 012.00 DA"}, // more digits than the pattern
    {"# ### ### ##0.00", 1234567890.5, "1 234 567 890.50"},
    {"# ### ### ##0.00", 12, "12.00"},
    {"# ### ### ##0.00", 0.1 + 0.2, "0.30"},
    {"# ### ##0.0 DA", 12.25, "12.3 DA"},
    {"# ### ##0.0 DA", -12.25, "-12.3 DA"},
    {"# ### ##0.0 DA", -0.04, "0.0 DA"},
    {"# ### ##0.0 DA", 1500, "1 500.0 DA"},
    {"# ### ### ##0.00 DA", 1e9, "1 000 000 000.00 DA"},
    {"# ### ### ##0.00 DA", -50, "-50.00 DA"},
    {"# ### #00", 5, "05"},
    {"# ### #00", 0, "00"},
    {"# ### #00", -5, "-05"},
    {"# ### #00", 99.5, "100"},
    {"# ### #00", 1234, "1 234"},
    {"# ### ##0.00", 100, "100.00"},
    {"# ### ##0.00", 1000, "1 000.00"},
    {"# ### ##0", 1234567, "1 234 567"},
    {"# ### ##0", 2.5, "3"},
    {"# ### ##0", -2.5, "-3"},
    {"# ### ##0", -0.4, "0"},
    {"# ### ### #### ##0.00", 12345678901234.5, "12 345 678 901 234.50"},
    {"# ### ### #### ##0.00", 3, "3.00"},
    {"0.00", 1234567.891, "1234567.89"}, // no blank in the pattern, no grouping
    {"0.00", -0.001, "0.00"},
    {"0.00", 0.125, "0.13"},
    {"0", 1234.5, "1235"},
    {"0", 0.4, "0"},
    {"N° # ### ### ##0", 7, "N° 7"},
    {"N° # ### ### ##0", 1234, "N° 1 234"},
};
} // namespace

TEST(Formats, PatternsWithEitherDecimalMark) {
    for (const Cas& c : cas) {
        const QString motif = QString::fromUtf8(c.motif);
        const QString point = QString::fromUtf8(c.attendu);
        EXPECT_EQ(Formater_Nombre(c.valeur, motif, QLatin1Char('.')), point) << c.motif << " " << c.valeur;
        EXPECT_EQ(Formater_Nombre(c.valeur, motif, QLatin1Char(',')), QString(point).replace('.', ','))
            << c.motif << " " << c.valeur;
    }
}

// A shop's machine may run under any locale: the session's must never reach what is shown.
// Qt reads the desktop's locale once, on first use: nothing before this test asks for it.
TEST(Formats, TheSessionLocaleNeverChangesTheFormats) {
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(Separateur_Decimal(), QLatin1Char(','));
    EXPECT_EQ(Formater_Nombre(1234.5, "# ### ##0.00 DA"), "1 234,50 DA");
    EXPECT_EQ(Formater_Nombre(2220, "# ### ##0.0 DA"), "2 220,0 DA");
    EXPECT_EQ(Texte_Reel_Simple(1.5), "1,5");
    EXPECT_EQ(QDate(2026, 12, 3).toString(Format_Date), "03/12/2026");
    EXPECT_EQ(QTime(9, 5, 7).toString(Format_Heure), "09:05:07");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(Formater_Nombre(1234.5, "# ### ##0.00 DA"), "1 234,50 DA");
    QLocale::setDefault(QLocale::c());
}

TEST(Formats, ValuesThatAreNoNumberShowNoDigits) {
    EXPECT_EQ(Formater_Nombre(std::numeric_limits<double>::quiet_NaN(), "# ### ##0.00 DA", '.'), " DA");
    EXPECT_EQ(Formater_Nombre(std::numeric_limits<double>::infinity(), "# ### ##0.00", '.'), "");
}

// The stamps the program writes into "DateHeure" ("dd/MM/yyyy hh:mm:ss:z", milliseconds without
// leading zeros), read back by the exports and the movements; any other text is no stamp.
TEST(Formats, StampsAreReadBackAndOtherTextsAreNot) {
    struct Cas_Horodatage {
        const char* texte;
        const char* attendu; // "yyyy-MM-dd hh:mm:ss.zzz", or empty for no stamp
    };
    const Cas_Horodatage cas[] = {
        {"13/12/2026 13:08:50:5", "2026-12-13 13:08:50.005"},
        {"13/12/2026 13:08:50:57", "2026-12-13 13:08:50.057"},
        {"01/02/2024 00:00:00:999", "2024-02-01 00:00:00.999"},
        {"29/02/2024 23:59:59", "2024-02-29 23:59:59.000"},
        {"29/02/2023 10:00:00", ""}, // no such day
        {"31/04/2024 10:00:00", ""},
        {"13/12/2026 24:00:00", ""},
        {"13/12/2026 13:60:00", ""},
        {"13/12/2026 13:08:50:", ""},
        {"13/12/2026 13:08:50:1000", ""},
        {"13/12/2026 13:08:50.5", ""},
        {"13-12-2026 13:08:50", ""},
        {"13/12/2026T13:08:50", ""},
        {"3/12/2026 13:08:50:5", ""},
        {" 13/12/2026 13:08:50", ""},
        {"13/12/2026 13:08:5a", ""},
        {"+3/12/2026 13:08:50", ""},
        {"EAU MINERALE IFRI 1L", ""},
        {"", ""},
    };
    for (const Cas_Horodatage& c : cas) {
        const QString texte = QString::fromUtf8(c.texte);
        const std::optional<QDateTime> lu = Lire_Horodatage(texte);
        const std::optional<Horodatage> champs = Decomposer_Horodatage(texte);
        const QString attendu = QString::fromUtf8(c.attendu);
        EXPECT_EQ(lu ? lu->toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) : QString(), attendu)
            << c.texte;
        EXPECT_EQ(
            champs
                ? QDateTime(champs->jour, champs->heure).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
                : QString(),
            attendu)
            << c.texte;
    }
}
