// The shop information and server settings dialogs, reached from the main window's settings
// menu: what they store, and what the main window shows afterwards.
#include "Adresse_Serveur.h"
#include "Aide_Gui.h"
#include "Bandeau_Defilant.h"
#include "Configuration.h"
#include "Fichier_Ini.h"
#include "Info_Perso_Form.h"
#include "Main_Form.h"
#include "Modules.h"
#include "Parametrage_Form.h"
#include "Serveur_Test.h"
#include "Session.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Each test gets its own test database, a scripted interlocutor that records what the program says
// and answers its questions, and a main window. Members are built in declaration order, so the
// database and the script exist before the window, and the window is destroyed first.
class Reglages_Magasin : public ::testing::Test {
protected:
    void SetUp() override {
        // The user is cleared and then given a known shop name, so every test starts with "MON
        // MAGASIN" on the main window. The tests compare against that name after a dialog is
        // cancelled or left untouched.
        Session_Courante().utilisateur = {};
        Session_Courante().utilisateur.raison_sociale = QStringLiteral("MON MAGASIN");
        // The stop callback only counts calls, so validating the server dialog ends nothing in the
        // test process. arrets tells whether the program would have quit.
        principale.Definir_Arret([this] { ++arrets; });
        Brancher_Modules(principale);
        principale.Entrer();
    }
    void TearDown() override {
        // Some tests show the window, so it is hidden here. The session user is cleared again so
        // that no shop name leaks into the next test.
        principale.hide();
        Session_Courante().utilisateur = {};
    }

    // Opens the dialog of a menu entry and runs the steps on it once it is up.
    template <typename Dialogue> void par_le_menu(const char* entree, std::function<void(Dialogue&)> etapes) {
        // The flag is set only inside the modal handler. If the menu entry opens no dialog, the
        // handler never runs and the check after the trigger fails.
        bool vu = false;
        // The handler is registered before the action is triggered, so it is already in place when
        // the dialog comes up.
        Repondre_Modal([&](QWidget* w) {
            // A dialog of another type casts to null. An ASSERT inside the lambda leaves only the
            // lambda, so the steps are skipped.
            auto* d = qobject_cast<Dialogue*>(w);
            ASSERT_TRUE(d);
            // Key clicks and the hasFocus checks in the steps need the dialog to be the active
            // window.
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            vu = true;
            etapes(*d);
            // Steps that close the dialog themselves (Return, Escape, Valider) leave nothing to
            // do. Otherwise the dialog is rejected so its modal loop ends and the trigger returns.
            if (d->isVisible())
                d->reject();
        });
        principale.Action(QLatin1String(entree))->trigger();
        EXPECT_TRUE(vu);
    }
    // The column name is pasted into the SQL text, so only the literal column names of these tests
    // are passed. The shop table is expected to hold a single row.
    QString magasin(const char* colonne) {
        return base.valeur(
            QStringLiteral("SELECT %1 FROM informations_personnelles_table").arg(QLatin1String(colonne)));
    }

    Base_Test base{true};
    Interlocuteur_Script script;
    Main_Form principale;
    int arrets = 0;
};
} // namespace

// The same typing is checked twice: once on an empty shop table, where validating inserts the row,
// and once on a filled one, where it updates it.
TEST_F(Reglages_Magasin, TheShopInformationIsStoredAndTheMainWindowShowsItAtOnce) {
    for (const bool vide : {true, false}) {
        SCOPED_TRACE(vide ? "empty table" : "filled table");
        // The table is emptied each round, so the filled round starts from exactly the inserted
        // row. That row holds Wilaya_ID 16 and a mixed-case address, and the doubled quote is
        // SQL's escape for one quote.
        base.executer(QStringLiteral("DELETE FROM informations_personnelles_table"));
        if (!vide)
            base.executer(QStringLiteral("INSERT INTO informations_personnelles_table (Raison_Sociale, "
                                         "Wilaya_ID, Ville, Email, Adresse) VALUES "
                                         "('MON MAGASIN', 16, 'ALGER', 'Moi@Exemple.dz', "
                                         "'3 rue Larbi Ben M''hidi')"));
        par_le_menu<Info_Perso_Form>("Informations du magasin", [&](Info_Perso_Form& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Informations du magasin"));
            EXPECT_EQ(d.Onglets()->tabText(0), QStringLiteral("Informations personnelles"));
            // An empty table shows blank fields. A filled one shows the stored name, and Wilaya_ID
            // 16 shown as the combo's text "Alger".
            EXPECT_EQ(d.Raison_Sociale_Edit()->text(), vide ? QString() : QStringLiteral("MON MAGASIN"));
            EXPECT_EQ(d.Wilaya_Box()->currentText(), vide ? QString() : QStringLiteral("Alger"));
            EXPECT_TRUE(d.Raison_Sociale_Edit()->hasFocus());
            // Nothing typed yet, so the dialog does not count as modified.
            EXPECT_FALSE(d.Modifie());
            // Typed as a shop owner would: upper case everywhere but the e-mail.
            d.Raison_Sociale_Edit()->selectAll();
            // selectAll makes the typing replace the stored name instead of adding to it.
            QTest::keyClicks(d.Raison_Sociale_Edit(), QStringLiteral("l'epicerie d'el harrach"));
            // Tab moves the focus to the next field, and the text typed there is what is later
            // read back as the RC column.
            QTest::keyClick(d.Raison_Sociale_Edit(), Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("16/00-1234567 b 19"));
            d.Wilaya_Box()->setFocus();
            // Typing "Or" into the combo selects the entry it matches. That entry is stored as
            // Wilaya_ID 31.
            QTest::keyClicks(d.Wilaya_Box(), QStringLiteral("Or"));
            d.Email_Edit()->selectAll();
            QTest::keyClicks(d.Email_Edit(), QStringLiteral("Contact@Epicerie.dz"));
            // Return in the e-mail field validates the dialog and closes it.
            QTest::keyClick(d.Email_Edit(), Qt::Key_Return);
        });
        // Validating must not show any message. If one appears, the join prints every message in
        // the failure.
        EXPECT_TRUE(script.dits.isEmpty()) << script.dits.join(QLatin1Char('|')).toStdString();
        // Exactly one row is expected in both rounds: the empty table gets one inserted, and the
        // filled one is updated rather than added to.
        EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM informations_personnelles_table")), 1);
        // The lower-case name is stored in upper case: "l'epicerie d'el harrach" becomes
        // "L'EPICERIE D'EL HARRACH", and the "b" of the RC becomes "B".
        EXPECT_EQ(magasin("Raison_Sociale"), QStringLiteral("L'EPICERIE D'EL HARRACH"));
        EXPECT_EQ(magasin("RC"), QStringLiteral("16/00-1234567 B 19"));
        EXPECT_EQ(magasin("Wilaya_ID"), QStringLiteral("31"));
        // Ville was not typed: it keeps the stored "ALGER" in the filled round and stays empty in
        // the empty one.
        EXPECT_EQ(magasin("Ville"), vide ? QString() : QStringLiteral("ALGER"));
        // Only what is typed turns to upper case: an address stored in mixed case stays so.
        EXPECT_EQ(magasin("Adresse"), vide ? QString() : QStringLiteral("3 rue Larbi Ben M'hidi"));
        // The e-mail is stored exactly as typed, mixed case included.
        EXPECT_EQ(magasin("Email"), QStringLiteral("Contact@Epicerie.dz"));
        // Both the session and the main window's banner take the new name at once, without a
        // restart.
        EXPECT_EQ(Session_Courante().utilisateur.raison_sociale, QStringLiteral("L'EPICERIE D'EL HARRACH"));
        EXPECT_EQ(principale.Magasin()->Texte(), QStringLiteral("L'EPICERIE D'EL HARRACH"));
        // The name is put back and the banner refreshed, so the second round starts from the same
        // state as the first.
        Session_Courante().utilisateur.raison_sociale = QStringLiteral("MON MAGASIN");
        principale.Actualiser_Magasin();
    }
}

TEST_F(Reglages_Magasin, NothingChangedSendsNothingAndTheLogoIsAPictureFile) {
    // Changed elsewhere after the dialog read the row: validating untouched fields keeps it.
    par_le_menu<Info_Perso_Form>("Informations du magasin", [&](Info_Perso_Form& d) {
        // The row is changed behind the open dialog.
        base.executer(
            QStringLiteral("UPDATE informations_personnelles_table SET Raison_Sociale='AUTRE POSTE'"));
        // Validating with no field touched must not overwrite that outside change.
        d.Bouton_Valider()->click();
        EXPECT_FALSE(d.isVisible());
    });
    // The outside value survives, so an unmodified dialog writes nothing. The banner still shows
    // the session's name.
    EXPECT_EQ(magasin("Raison_Sociale"), QStringLiteral("AUTRE POSTE"));
    EXPECT_EQ(principale.Magasin()->Texte(), QStringLiteral("MON MAGASIN"));

    QTemporaryDir dossier;
    const QString png = QDir(dossier.path()).filePath(QStringLiteral("logo.png"));
    // An 80×40 image in one colour is saved as PNG, a format QImage can write and read back. The
    // text file next to it is the picture the dialog must refuse.
    QImage image(80, 40, QImage::Format_RGB32);
    image.fill(QColor(20, 90, 200));
    ASSERT_TRUE(image.save(png));
    const QString texte = QDir(dossier.path()).filePath(QStringLiteral("logo.txt"));
    {
        QFile f(texte);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ceci n'est pas une image");
    }
    par_le_menu<Info_Perso_Form>("Informations du magasin", [&](Info_Perso_Form& d) {
        // No logo is stored yet, so the label shows its placeholder text and there is nothing to
        // remove.
        EXPECT_EQ(d.Logo_Label()->text(), QStringLiteral("Aucun logo"));
        EXPECT_FALSE(d.Bouton_Retirer_Logo()->isEnabled());
        // A file that is not an image is refused with exactly one message. The dialog stays
        // unmodified, so validating would send nothing.
        EXPECT_FALSE(d.Definir_Logo_Fichier(texte));
        ASSERT_EQ(script.dits.size(), 1);
        EXPECT_TRUE(script.dits[0].contains(QStringLiteral("n'est pas une image reconnue")));
        EXPECT_FALSE(d.Modifie());
        // A real picture is accepted, shown in the label, and makes the remove button available.
        EXPECT_TRUE(d.Definir_Logo_Fichier(png));
        EXPECT_FALSE(d.Logo_Label()->pixmap().isNull());
        EXPECT_TRUE(d.Bouton_Retirer_Logo()->isEnabled());
        d.Bouton_Valider()->click();
    });
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The stored blob must be the file's bytes unchanged. Both sides are compared as upper-case
    // hex: SQL HEX() on the column, and toHex().toUpper() on the file.
    EXPECT_EQ(base.valeur(QStringLiteral("SELECT HEX(Logo) FROM informations_personnelles_table")),
              QString::fromLatin1(f.readAll().toHex().toUpper()));

    // A third opening reads the stored logo back into the label. Removing it counts as a change,
    // so validating writes a NULL logo.
    par_le_menu<Info_Perso_Form>("Informations du magasin", [&](Info_Perso_Form& d) {
        EXPECT_FALSE(d.Logo_Label()->pixmap().isNull()) << "the stored logo is shown";
        d.Bouton_Retirer_Logo()->click();
        EXPECT_TRUE(d.Modifie());
        d.Bouton_Valider()->click();
    });
    EXPECT_EQ(base.entier(QStringLiteral("SELECT Logo IS NULL FROM informations_personnelles_table")), 1);
}

TEST_F(Reglages_Magasin, TheServerAddressIsWrittenThenTheProgramEnds) {
    // The window is shown because the test later checks that validating hides it as the program
    // ends.
    principale.show();
    // Cancelled: nothing written, nothing ended.
    par_le_menu<Parametrage_Form>("Serveur", [&](Parametrage_Form& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Paramétrage"));
        EXPECT_EQ(d.Adresse_Edit()->text(), QStringLiteral("127.0.0.1"));
        EXPECT_TRUE(d.Adresse_Edit()->hasFocus());
        QTest::keyClicks(d.Adresse_Edit(), QStringLiteral("10.0.0.9"));
        // Escape cancels the dialog, so the stored address is still LOCALHOST and the stop
        // callback was not called.
        QTest::keyClick(d.Adresse_Edit(), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(Lire_Parametres_Demarrage().adresse_serveur, QStringLiteral("LOCALHOST"));
    EXPECT_EQ(arrets, 0);

    par_le_menu<Parametrage_Form>("Serveur", [&](Parametrage_Form& d) {
        // Only what can become an address is taken as it is typed.
        QTest::keyClicks(d.Adresse_Edit(), QStringLiteral("1a92.168.300.1"));
        EXPECT_EQ(d.Adresse_Edit()->text(), QStringLiteral("192.168.30.1"));
        d.Adresse_Edit()->selectAll();
        QTest::keyClicks(d.Adresse_Edit(), QStringLiteral("192.168.1"));
        // Return on three groups is refused with a message quoting the text, and the dialog stays
        // open for correction.
        QTest::keyClick(d.Adresse_Edit(), Qt::Key_Return);
        ASSERT_EQ(script.dits.size(), 1);
        EXPECT_TRUE(script.dits[0].startsWith(
            QStringLiteral("L'adresse du serveur «192.168.1» n'est pas une adresse IPv4")));
        EXPECT_TRUE(d.isVisible());
        // "010" is accepted while typing and normalised to "10" when written, as the checks after
        // the dialog show.
        QTest::keyClicks(d.Adresse_Edit(), QStringLiteral(".010"));
        EXPECT_EQ(d.Adresse_Edit()->text(), QStringLiteral("192.168.1.010"));
        QTest::keyClick(d.Adresse_Edit(), Qt::Key_Return);
    });
    EXPECT_EQ(Lire_Adresse_Serveur_Reglee(), QStringLiteral("192.168.1.10"));
    EXPECT_EQ(Lire_Parametres_Demarrage().adresse_serveur, QStringLiteral("192.168.1.10"))
        << "the next start connects there";
    // Besides the refusal, exactly one more message follows the successful write.
    EXPECT_EQ(script.dits.size(), 2) << script.dits.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(principale.isVisible()) << "the program ends at once";
    // The callback counted one call, so ending the program went through the stop sequence.
    EXPECT_EQ(arrets, 1) << "through the exit sequence, which stops the local server";
}

TEST_F(Reglages_Magasin, SharingOnTheNetworkIsOffUntilTickedAndKeptForTheNextStart) {
    principale.show();
    par_le_menu<Parametrage_Form>("Serveur", [&](Parametrage_Form& d) {
        EXPECT_EQ(d.Partage_Check()->text(), QStringLiteral("Partager ce serveur sur le réseau local"));
        // Sharing starts unticked when nothing has been stored.
        EXPECT_FALSE(d.Partage_Check()->isChecked());
        d.Partage_Check()->setFocus();
        QTest::keyClick(d.Partage_Check(), Qt::Key_Space);
        EXPECT_TRUE(d.Partage_Check()->isChecked());
        // Escape after ticking discards the tick: the startup settings still have sharing off.
        QTest::keyClick(d.Partage_Check(), Qt::Key_Escape);
    });
    EXPECT_FALSE(Lire_Parametres_Demarrage().partage_reseau) << "cancelled: nothing written";

    par_le_menu<Parametrage_Form>("Serveur", [&](Parametrage_Form& d) {
        // On the second opening, Space ticks the box and Return validates the dialog.
        QTest::keyClick(d.Partage_Check(), Qt::Key_Space);
        QTest::keyClick(d.Partage_Check(), Qt::Key_Return);
    });
    EXPECT_TRUE(Lire_Parametres_Demarrage().partage_reseau);
    // The setting is written to the parameters INI file, in section PARAMETRES under key
    // Partage_Reseau_ZV, as the text "1".
    EXPECT_EQ(Fichier_Ini(Config::Parametres)
                  .lire_texte(QStringLiteral("PARAMETRES"), QStringLiteral("Partage_Reseau_ZV")),
              QStringLiteral("1"))
        << "the key the server's launcher reads";
    EXPECT_EQ(Lire_Parametres_Demarrage().adresse_serveur, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(arrets, 1);

    // Shown as stored, and turned off again the same way.
    par_le_menu<Parametrage_Form>("Serveur", [&](Parametrage_Form& d) {
        // The stored tick is read back; a click unticks it and Valider writes sharing off again.
        EXPECT_TRUE(d.Partage_Check()->isChecked());
        d.Partage_Check()->click();
        d.Bouton_Valider()->click();
    });
    EXPECT_FALSE(Lire_Parametres_Demarrage().partage_reseau);
}

TEST(Adresse_Serveur, OnlyFourNumbersFrom0To255AreAnAddress) {
    // Each case pairs an input with the normalised address, or with nullptr when it is refused.
    const struct {
        const char* texte;
        const char* adresse; // nullptr: refused
    } cas[] = {
        {"192.168.1.10", "192.168.1.10"},
        {" 10.0.0.1 ", "10.0.0.1"},
        {"192.168.001.010", "192.168.1.10"},
        {"255.255.255.255", "255.255.255.255"},
        {"0.0.0.0", "0.0.0.0"},
        {"256.1.1.1", nullptr},
        {"192.168.1", nullptr},
        {"192.168.1.", nullptr},
        {"1.2.3.4.5", nullptr},
        {"LOCALHOST", nullptr},
        {"1.2.3.-4", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cas) {
        const std::optional<QString> r = Normaliser_IPv4(QLatin1String(c.texte));
        if (c.adresse)
            EXPECT_EQ(r, QString::fromLatin1(c.adresse)) << c.texte;
        else
            EXPECT_FALSE(r) << c.texte;
    }
}
