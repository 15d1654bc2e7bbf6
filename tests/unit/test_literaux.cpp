// The literal builders: every value that reaches a statement goes through them, so a
// wrong or unsafe literal here is a wrong or unsafe statement everywhere.
#include "Literaux.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

// Failures show the texts themselves.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

TEST(Literaux, EchapperQuotesDoublesEveryApostropheOnly) {
    const std::pair<QString, QString> cas[] = {
        {"l'eau", "l''eau"},
        {"", ""},
        {"''", "''''"},
        {"x' OR '1'='1", "x'' OR ''1''=''1"},
        {"Café \"Été\" \\", "Café \"Été\" \\"},
    };
    for (const auto& [entree, attendu] : cas)
        EXPECT_EQ(Echapper_Quotes(entree), attendu) << entree.toStdString();
}

TEST(Literaux, ReelVersSqlUsesAPointAndScientificNotationOnlyAtTheBounds) {
    const std::pair<double, const char*> cas[] = {
        {1234.5, "1234.5"},
        {10, "10"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {0, "0"},
        {-0.0, "0"},
        {-1234.5, "-1234.5"},
        {-0.25, "-0.25"},
        {1.0 / 3.0, "0.333333333333333"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {-1e15, "-1E15"},
        {1.5e20, "1.5E20"},
        {0.00001, "0.00001"},
        {0.000015, "0.000015"},
        {1e-6, "1E-6"},
        {-1.5e-6, "-1.5E-6"},
    };
    for (const auto& [valeur, attendu] : cas)
        EXPECT_EQ(Reel_Vers_SQL(valeur), QLatin1String(attendu)) << valeur;
}

TEST(Literaux, ReelVersSqlWritesNullForValuesSqlCannotHold) {
    EXPECT_EQ(Reel_Vers_SQL(std::numeric_limits<double>::quiet_NaN()), "NULL");
    EXPECT_EQ(Reel_Vers_SQL(std::numeric_limits<double>::infinity()), "NULL");
    EXPECT_EQ(Reel_Vers_SQL(-std::numeric_limits<double>::infinity()), "NULL");
    // Rounded to 15 digits, the largest doubles would be written beyond the largest double.
    EXPECT_EQ(Reel_Vers_SQL(std::numeric_limits<double>::max()), "NULL");
    EXPECT_EQ(Reel_Vers_SQL(-std::numeric_limits<double>::max()), "NULL");
    EXPECT_EQ(Reel_Vers_SQL(1.5e308), "1.5E308");
}

// The application object sets the C locale from the desktop's; on a French desktop the
// C library then writes reals with a comma. Build that locale when the system lacks it.
TEST(Literaux, ReelVersSqlIgnoresAFrenchCLocale) {
    QTemporaryDir dossier;
    if (!std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        const QByteArray commande =
            "localedef -i fr_FR -f UTF-8 '" + dossier.path().toLocal8Bit() + "/fr_FR.UTF-8' >/dev/null 2>&1";
        ASSERT_EQ(std::system(commande.constData()), 0) << "cannot build the fr_FR.UTF-8 locale";
        qputenv("LOCPATH", dossier.path().toLocal8Bit());
        ASSERT_TRUE(std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"));
    }
    char virgule[8];
    std::snprintf(virgule, sizeof virgule, "%.1f", 1.5);
    const QString vus[] = {Reel_Vers_SQL(1234.5), Reel_Vers_SQL(-0.25), Reel_Vers_SQL(1.5e-6),
                           Reel_Vers_SQL(1e20)};
    std::setlocale(LC_NUMERIC, "C");
    qunsetenv("LOCPATH");
    ASSERT_STREQ(virgule, "1,5") << "the French locale is not in effect";
    EXPECT_EQ(vus[0], "1234.5");
    EXPECT_EQ(vus[1], "-0.25");
    EXPECT_EQ(vus[2], "1.5E-6");
    EXPECT_EQ(vus[3], "1E20");
}

TEST(Literaux, DateVersSqlReadsTheDisplayFormatAndRefusesEverythingElse) {
    const std::pair<QString, QString> cas[] = {
        {"05/03/2024", "'2024-03-05'"},
        {"31-12-1999", "'1999-12-31'"},
        {"05/03/24", "'2024-03-05'"}, // two-digit year: this century
        {"30/12/1899", "NULL"},
        {"30-12-1899", "NULL"},
        {"1899-12-30", "NULL"},
        {"", "NULL"},
        {"5/3/2024", "NULL"},
        {"2024-03-05", "NULL"}, // ISO text: digits are not where the display format has them
        {"05/03/2024 ", "NULL"},
        // Attempts to leave the literal: the text is never pasted as it is.
        {"05/03/20'4", "NULL"},
        {"'); DROP T", "NULL"},
        {"0'/03/2024", "NULL"},
        {"05/03/2'", "NULL"},
        {QString::fromUtf8("٠٥/٠٣/٢٠٢٤"), "NULL"}, // Arabic-Indic digits
        // Digits in place, but no such day: never a zero date nor a refused statement.
        {"31/02/2024", "NULL"},
        {"29/02/2023", "NULL"},
        {"29/02/2024", "'2024-02-29'"},
        {"99/99/9999", "NULL"},
        {"00/00/0000", "NULL"},
        {"31/12/9999", "'9999-12-31'"},
        {"01/01/0999", "NULL"}, // before the years a DATE column holds
        {"01/01/1000", "'1000-01-01'"},
        {"31/04/24", "NULL"},
        {"01/01/99", "'2099-01-01'"}, // never 1999
    };
    for (const auto& [entree, attendu] : cas)
        EXPECT_EQ(Date_Vers_SQL(entree), attendu) << entree.toStdString();
}

TEST(Literaux, DateHeureVersSqlNeedsADateAndATime) {
    struct Cas {
        QString date, heure, attendu;
    };
    const Cas cas[] = {
        {"05/03/2024", "08:30:15", "'2024-03-05 08:30:15'"},
        {"05/03/2024", "8:30", "'2024-03-05 8:30'"},
        {"05/03/2024", "08:30", "'2024-03-05 08:30'"},
        {"05/03/24", "23:59:59", "'2024-03-05 23:59:59'"},
        // The zero date is not compared here: a period opened on it is still a time.
        {"30/12/1899", "00:00:00", "'1899-12-30 00:00:00'"},
        {"", "08:30:00", "NULL"},
        {"05/03/2024", "", "NULL"},
        {"05/03/2024", "8h30", "NULL"},
        {"05/03/2024", "08:30:00' OR '1'='1", "NULL"},
        {"05/03/2024", "08:30'); --", "NULL"},
        {"05/0'/2024", "08:30:00", "NULL"},
        {"05/03/2024", "25:99", "NULL"},
        {"05/03/2024", "24:00", "NULL"},
        {"05/03/2024", "23:60", "NULL"},
        {"05/03/2024", "23:59:60", "NULL"},
        {"05/03/2024", "23:59:59.5", "'2024-03-05 23:59:59.5'"},
        {"31/02/2024", "08:30:00", "NULL"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Date_Heure_Vers_SQL(c.date, c.heure), c.attendu)
            << c.date.toStdString() << " " << c.heure.toStdString();
}

TEST(Literaux, DateValeurVersSql) {
    EXPECT_EQ(Date_Valeur_Vers_SQL(QDate(2024, 3, 5)), "'2024-03-05'");
    EXPECT_EQ(Date_Valeur_Vers_SQL(QDate(1975, 1, 1)), "'1975-01-01'");
    EXPECT_EQ(Date_Valeur_Vers_SQL(QDate(2099, 12, 31)), "'2099-12-31'");
    EXPECT_EQ(Date_Valeur_Vers_SQL(Date_Zero()), "NULL");
    EXPECT_EQ(Date_Valeur_Vers_SQL(QDate()), "NULL");
    EXPECT_EQ(Date_Valeur_Vers_SQL(QDate(999, 1, 1)), "NULL");
    EXPECT_EQ(Date_Valeur_Vers_SQL(QDate(10000, 1, 1)), "NULL");
    EXPECT_EQ(Date_Valeur_Vers_SQL(QDate(-44, 3, 15)), "NULL");
}

TEST(Literaux, DateTexteValideLooksAtTheDigitPositionsOnly) {
    const std::pair<QString, bool> cas[] = {
        {"05/03/2024", true},  {"99-99-9999", true}, // the range is not checked
        {"05/03/24", false},   {"5/3/2024", false},   {"", false},
        {"a5/03/2024", false}, {"05/03/202x", false}, {QString::fromUtf8("05/03/٢٠٢٤"), false},
    };
    for (const auto& [entree, attendu] : cas)
        EXPECT_EQ(Date_Texte_Valide(entree), attendu) << entree.toStdString();
}

TEST(Literaux, DateRenseigneeRejectsOnlyTheZeroDateAndInvalidValues) {
    EXPECT_TRUE(Date_Renseignee(QDate(2024, 3, 5)));
    EXPECT_FALSE(Date_Renseignee(Date_Zero()));
    EXPECT_FALSE(Date_Renseignee(QDate()));
    EXPECT_TRUE(Date_Renseignee(QDateTime(QDate(2024, 3, 5), QTime(0, 0))));
    EXPECT_FALSE(Date_Renseignee(QDateTime(Date_Zero(), QTime(0, 0))));
    EXPECT_TRUE(Date_Renseignee(QDateTime(Date_Zero(), QTime(10, 0)))) << "the time part counts";
    EXPECT_FALSE(Date_Renseignee(QDateTime()));
}

TEST(Literaux, ImageVersSqlWritesBytesAsUpperCaseHex) {
    EXPECT_EQ(Image_Vers_SQL(QByteArray::fromHex("0102abcdef")), "0x0102ABCDEF");
    EXPECT_EQ(Image_Vers_SQL(QByteArray()), "null");
    EXPECT_EQ(Image_Vers_SQL(QByteArray("")), "null");
    // 17 bytes: the last, short block must not be lost.
    const QByteArray dix_sept = QByteArray::fromHex("00112233445566778899aabbccddeeff10");
    EXPECT_EQ(Image_Vers_SQL(dix_sept), "0x00112233445566778899AABBCCDDEEFF10");
    // Starts like a bitmap but is none: kept as it is rather than lost.
    EXPECT_EQ(Image_Vers_SQL(QByteArray("BMxyz")), "0x424D78797A");
}

TEST(Literaux, ImageVersSqlStoresABitmapAsJpeg) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bmp;
    QBuffer tampon(&bmp);
    tampon.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&tampon, "BMP"));
    ASSERT_TRUE(bmp.startsWith("BM"));

    const QString literal = Image_Vers_SQL(bmp);
    ASSERT_TRUE(literal.startsWith("0x"));
    const QByteArray donnees = QByteArray::fromHex(literal.mid(2).toLatin1());
    EXPECT_TRUE(donnees.startsWith("\xFF\xD8\xFF")) << "JPEG start-of-image marker";
    QImage relue;
    ASSERT_TRUE(relue.loadFromData(donnees, "JPEG"));
    EXPECT_EQ(relue.size(), image.size());
    EXPECT_GT(qRed(relue.pixel(4, 3)), 200);
}
