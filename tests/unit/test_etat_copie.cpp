// What a till shows of the live copy, from the three things the server tells: the copy's
// address, whether commits wait for it, how many copies are connected.
#include "Etat_Copie.h"

#include <gtest/gtest.h>

TEST(Etat_Copie, TheServersAnswerGivesWhatTheTillShows) {
    const struct {
        const char* adresse;
        const char* synchrone;
        int reliees;
        const char* texte;
        bool alerte;
    } cas[] = {
        {"", "OFF", 0, "", false},
        // No copy connected, though nothing has waited in vain yet.
        {"10.0.0.20", "ON", 0, "Copie injoignable (10.0.0.20)", true},
        {"10.0.0.20", "OFF", 0, "Copie injoignable (10.0.0.20)", true},
        {"10.0.0.20", "ON", 1, "Copie à jour", false},
        {"10.0.0.20", "on", 1, "Copie à jour", false},
        {"10.0.0.20", "OFF", 1, "Copie en retard (10.0.0.20)", true},
        {"10.0.0.20", "", 1, "Copie en retard (10.0.0.20)", true},
    };
    for (const auto& c : cas) {
        const Etat_Copie e =
            Etat_Copie_Selon(QString::fromLatin1(c.adresse), QString::fromLatin1(c.synchrone), c.reliees);
        EXPECT_EQ(e.texte(), QString::fromUtf8(c.texte))
            << c.adresse << ' ' << c.synchrone << ' ' << c.reliees;
        EXPECT_EQ(e.alerte(), c.alerte) << c.adresse << ' ' << c.synchrone << ' ' << c.reliees;
    }
}
