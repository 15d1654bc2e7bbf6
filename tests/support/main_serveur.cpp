// Entry point of the test programs that need a database server: one private server for
// the whole program, stopped gracefully at the end.
#include "Serveur_Test.h"

#ifdef ZV_TEST_FENETRES
#include "Garde_Scan.h"
#include "Interlocuteur_Fenetres.h"
#endif

#include <QApplication>
#include <gtest/gtest.h>

namespace {
class Environnement_Serveur : public ::testing::Environment {
public:
    void SetUp() override { Serveur_Test::instance().demarrer(); }
    void TearDown() override { Serveur_Test::instance().arreter(); }
};
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
#ifdef ZV_TEST_FENETRES
    Installer_Interlocuteur_Fenetres();
    Garde_Scan::Installer();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new Environnement_Serveur);
    return RUN_ALL_TESTS();
}
