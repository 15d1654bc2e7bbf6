// The shop's identity as the sale documents print it.
#include "Serveur_Test.h"
#include "Vente_Imprimable.h"

#include <gtest/gtest.h>

// Lets googletest print a QString in a failure message as quoted text instead of as raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

TEST(Magasin_Imprimable, ReadsTheShopRowWithItsProvince) {
    Base_Test base(true);
    // The doubled quote in 'L''OLIVIER' is SQL's escape for one apostrophe, so the field should
    // read back as L'OLIVIER.
    base.executer(QStringLiteral(
        "UPDATE informations_personnelles_table SET Raison_Sociale='L''OLIVIER', Adresse='3 rue des Frères', "
        "Postal_Code='09000', Ville='BLIDA', Wilaya_ID=9, Tel='025 41 22 33', Fax=NULL, Email='x@y.dz', "
        "RC='09/00-01 B 21', IDentFisc='0012', ART='0901'"));
    const Magasin_Imprimable m = Lire_Magasin_Imprimable();
    EXPECT_EQ(m.raison_sociale, QStringLiteral("L'OLIVIER"));
    EXPECT_EQ(m.adresse, QStringLiteral("3 rue des Frères"));
    EXPECT_EQ(m.code_postal, QStringLiteral("09000"));
    EXPECT_EQ(m.ville, QStringLiteral("BLIDA"));
    // The province comes from Wilaya_ID 9 and is written "Blida", not as the capitals of the Ville
    // column.
    EXPECT_EQ(m.wilaya, QStringLiteral("Blida"));
    EXPECT_EQ(m.tel, QStringLiteral("025 41 22 33"));
    // A NULL column comes back as a null QString.
    EXPECT_EQ(m.fax, QString());
    EXPECT_EQ(m.email, QStringLiteral("x@y.dz"));
    EXPECT_EQ(m.rc, QStringLiteral("09/00-01 B 21"));
    EXPECT_EQ(m.identifiant_fiscal, QStringLiteral("0012"));
    EXPECT_EQ(m.art, QStringLiteral("0901"));

    // With the shop row deleted, reading still succeeds and yields empty fields instead of
    // failing.
    base.executer(QStringLiteral("DELETE FROM informations_personnelles_table"));
    EXPECT_EQ(Lire_Magasin_Imprimable().raison_sociale, QString());
}
