// The display text of a list's values.
#include "Formats.h"
#include "Formats_Colonnes.h"
#include "Table_Test.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

TEST(Formats_Colonnes, EachTypeShowsItsTextAndNumbersTheirPattern) {
    // One row holds a value of each type and the second is all NULL, so every column is checked
    // both filled and empty.
    const Donnees_Ptr d = Table_Test({{"Quantite", Type_Champ::Entier},
                                      {"Credit", Type_Champ::Reel},
                                      {"Jour", Type_Champ::Date},
                                      {"Moment", Type_Champ::Date_Heure},
                                      {"Photo", Type_Champ::Binaire},
                                      {"Nom", Type_Champ::Texte}},
                                     {{12, 2500.5, QDate(2024, 5, 2), QDateTime(QDate(2024, 5, 2), QTime(9, 5, 7)),
                                       QByteArray("\xff\xd8", 2), "Zoé"},
                                      {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}});
    Formats_Colonnes formats;
    const QString motif = QStringLiteral("# ### ##0.00 DA");
    // The pattern is stored under a lower-case name and also for a field the table lacks; both are
    // found later, the name matched in any case.
    formats.definir(QStringLiteral("credit"), motif);
    formats.definir(QStringLiteral("Absent"), motif);
    EXPECT_EQ(formats.motif(QStringLiteral("CREDIT")), motif) << "names in any letter case";
    EXPECT_EQ(formats.motif(QStringLiteral("absent")), motif) << "a pattern waits for its field";
    EXPECT_EQ(formats.motif(QStringLiteral("Quantite")), QString());

    // The plain real is expected with whatever mark Separateur_Decimal gives, so the check holds
    // under either mark.
    QString reel = QStringLiteral("2500.5");
    reel.replace(QLatin1Char('.'), Separateur_Decimal());
    // Expected texts per column: the integer as is, the real through the pattern, the date as
    // dd/MM/yyyy and the stamp with hh:mm:ss, the picture bytes as nothing, and the text
    // unchanged.
    const QString attendus[] = {"12", Formater_Nombre(2500.5, motif), "02/05/2024", "02/05/2024 09:05:07", "", "Zoé"};
    for (int c = 0; c < d->nb_champs(); ++c) {
        EXPECT_EQ(formats.texte(*d, 0, c), attendus[c]) << d->champ(c).nom.toStdString();
        EXPECT_EQ(formats.texte(*d, 1, c), QString()) << "NULL shows empty";
    }
    // Texte_Affiche takes the pattern directly: an empty one falls back to the plain number, and a
    // given one applies even to an integer field.
    EXPECT_EQ(Texte_Affiche(*d, 0, 1, QString()), reel) << "no pattern: the plain number";
    EXPECT_EQ(Texte_Affiche(*d, 0, 0, motif), Formater_Nombre(12, motif));
}
