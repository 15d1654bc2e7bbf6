// The program's message windows, the number row in an amount field, and the access-right
// check.
#include "Aide_Gui.h"
#include "Champs_Saisie.h"
#include "Droits_Acces.h"
#include "Garde_Scan.h"
#include "Interlocuteur_Fenetres.h"
#include "Message_Alerte_Form.h"
#include "Quantite_Form.h"
#include "Serveur_Test.h"
#include "Session.h"
#include "Show_Message_Form.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

TEST(Show_Message, HeightFollowsTheLinesShownAndOKIsCentred) {
    Show_Message_Form f;
    f.Preparer(QStringLiteral("Première ligne\nDeuxième ligne\nTroisième ligne"), false);
    EXPECT_EQ(f.height(), 136);
    f.Preparer(QStringLiteral("Une ligne"), false);
    EXPECT_EQ(f.height(), 92);
    // A line too long for the window wraps, and each line shown counts.
    f.Preparer(QString(40, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("mot ")), false);
    EXPECT_GT(f.Lignes_Affichees(), 1);
    EXPECT_EQ(f.height(), 22 * f.Lignes_Affichees() + 70);

    f.Preparer(QStringLiteral("x"), false);
    f.show();
    const int panneau = f.Panneau_OK()->width();
    const QRect ok = f.Bouton_OK()->geometry();
    EXPECT_EQ(ok.width(), 77);
    EXPECT_EQ(ok.left(), (panneau - 77) / 2);
    f.hide();
}

TEST(Show_Message, QuestionIsTrueOnlyForYes) {
    Show_Message_Form& f = Show_Message_Form::Instance();

    Repondre_Modal([](QWidget* w) {
        auto* m = qobject_cast<Show_Message_Form*>(w);
        ASSERT_TRUE(m);
        EXPECT_FALSE(m->Panneau_OK()->isVisible());
        EXPECT_TRUE(m->Panneau_Question()->isVisible());
        EXPECT_EQ(m->windowTitle(), QStringLiteral("Message dialogue"));
        EXPECT_EQ(m->Texte()->toPlainText(), QStringLiteral("Supprimer ?"));
        m->close(); // the window's close box
    });
    EXPECT_FALSE(Confirmer_Message(QStringLiteral("Supprimer ?")));

    Repondre_Modal([](QWidget* w) { qobject_cast<Show_Message_Form*>(w)->Bouton_Oui()->click(); });
    EXPECT_TRUE(f.Afficher(QStringLiteral("Supprimer ?"), true));

    Repondre_Modal([](QWidget* w) { qobject_cast<Show_Message_Form*>(w)->Bouton_Non()->click(); });
    EXPECT_FALSE(f.Afficher(QStringLiteral("Supprimer ?"), true));

    // A "Yes" earlier does not leak into a later plain message.
    Repondre_Modal([](QWidget* w) {
        auto* m = qobject_cast<Show_Message_Form*>(w);
        EXPECT_TRUE(m->Panneau_OK()->isVisible());
        EXPECT_FALSE(m->Panneau_Question()->isVisible());
        EXPECT_TRUE(m->Bouton_OK()->hasFocus());
        m->Bouton_OK()->click();
    });
    Afficher_Message(QStringLiteral("Enregistré."));
    EXPECT_FALSE(f.Resultat());
}

// Errors and information come in the program's own message window, each in a window of its
// own, so that one may come while another message is still up.
TEST(Show_Message, ErrorsAndInformationHaveTheSameLookAsMessages) {
    Interlocuteur_Fenetres& i = Interlocuteur_Fenetres::Instance();
    for (const bool erreur : {false, true}) {
        bool vue = false;
        Repondre_Modal([&vue](QWidget* w) {
            auto* m = qobject_cast<Show_Message_Form*>(w);
            ASSERT_TRUE(m);
            vue = true;
            EXPECT_NE(m, &Show_Message_Form::Instance());
            EXPECT_TRUE(m->Panneau_OK()->isVisible());
            EXPECT_EQ(m->Texte()->toPlainText(), QStringLiteral("Le serveur ne répond pas."));
            m->Bouton_OK()->click();
        });
        if (erreur)
            i.erreur(QStringLiteral("Le serveur ne répond pas."));
        else
            i.information(QStringLiteral("Le serveur ne répond pas."));
        EXPECT_TRUE(vue);
    }
}

TEST(Message_Alerte, OuiIsTrueNonAndEscapeAreFalse) {
    Message_Alerte_Form& f = Message_Alerte_Form::Instance();
    Repondre_Modal([](QWidget* w) { qobject_cast<Message_Alerte_Form*>(w)->Bouton_Oui()->click(); });
    EXPECT_TRUE(f.Demander(QStringLiteral("Voulez-vous supprimer ce client ?")));
    Repondre_Modal([](QWidget* w) { qobject_cast<Message_Alerte_Form*>(w)->Bouton_Non()->click(); });
    EXPECT_FALSE(Demander_Alerte(QStringLiteral("Voulez-vous supprimer ce client ?")));
    Repondre_Modal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(f.Demander(QStringLiteral("Voulez-vous supprimer ce client ?")));
}

// The digit a key of the top row stands for, whatever the layout and its modifiers made of
// it, as the window system numbers the keys (X keycodes 10 to 19); without a keycode, the
// AZERTY characters of the row, but not "-", which most layouts have on a key of its own.
TEST(Garde_Scan, TheTopRowsKeysAreTheirDigitsWhateverTheLayoutTypes) {
    const struct {
        quint32 code_x;
        Qt::KeyboardModifiers modificateurs;
        const char* texte;
        const char* chiffre; // "" when the key is no digit
    } cas[] = {
        {10, Qt::NoModifier, "&", "1"},     {10, Qt::ShiftModifier, "1", "1"},
        {10, Qt::ShiftModifier, "!", "1"},  {11, Qt::NoModifier, "é", "2"},
        {12, Qt::NoModifier, "\"", "3"},    {15, Qt::NoModifier, "-", "6"},
        {19, Qt::NoModifier, "à", "0"},     {19, Qt::ShiftModifier, ")", "0"},
        {0, Qt::NoModifier, "ç", "9"},      {0, Qt::NoModifier, "-", ""},
        {20, Qt::NoModifier, "-", ""},      {82, Qt::KeypadModifier, "-", ""},
        {87, Qt::KeypadModifier, "1", "1"}, {10, Qt::ControlModifier, "&", ""},
        {38, Qt::NoModifier, "a", ""},
    };
    for (const auto& c : cas) {
        const QKeyEvent k(QEvent::KeyPress, Qt::Key_unknown, c.modificateurs, c.code_x, 0, 0,
                          QString::fromUtf8(c.texte));
        const std::optional<QChar> chiffre = Chiffre_De_Touche(&k);
        EXPECT_EQ(chiffre ? QString(*chiffre) : QString(), QString::fromUtf8(c.chiffre))
            << c.code_x << " " << c.texte;
    }
}

// In the quantity dialog, the AZERTY "6" key typed without Shift ("-") is a 6, and only the
// keypad's minus steps the quantity down.
TEST(Garde_Scan, AQuantityTypedOnTheAzertyTopRowIsItsDigits) {
    Quantite_Form d;
    d.show();
    Champ_Montant* champ = d.Valeur_Edit();
    champ->setFocus();
    const auto touche = [&](quint32 code_x, Qt::KeyboardModifiers m, const QString& texte) {
        QKeyEvent appui(QEvent::KeyPress, Qt::Key_unknown, m, code_x, 0, 0, texte);
        QApplication::sendEvent(champ, &appui);
        QKeyEvent relache(QEvent::KeyRelease, Qt::Key_unknown, m, code_x, 0, 0, texte);
        QApplication::sendEvent(champ, &relache);
    };
    d.Definir_Valeur(0);
    champ->Tout_Selectionner();
    touche(11, Qt::NoModifier, QStringLiteral("é"));
    touche(15, Qt::NoModifier, QStringLiteral("-"));
    champ->interpretText();
    EXPECT_EQ(d.Valeur(), 26);
    touche(82, Qt::KeypadModifier, QStringLiteral("-"));
    EXPECT_EQ(d.Valeur(), 25);
    d.hide();
}

TEST(Verifier_Acces, RightsAreReadAtEachCheck) {
    Base_Test base(true);
    Interlocuteur_Script script;
    const QString refus = QStringLiteral("Vous ne pouvez pas acceder à ce module!");
    base.executer(
        QStringLiteral("INSERT INTO User_Table (User_ID, Nom, UserName) VALUES (7, 'CAISSIER', 'CAISSE1')"));
    Session_Courante().utilisateur.id = 7;

    struct Cas {
        const char* valeur;
        bool accorde;
    };
    for (const Cas& c : {Cas{"1", true}, Cas{"-1", true}, Cas{"0", false}}) {
        base.executer(
            QStringLiteral("UPDATE User_Table SET D5=%1 WHERE User_ID=7").arg(QLatin1String(c.valeur)));
        script.dits.clear();
        EXPECT_EQ(Verifier_Acces(5, true), c.accorde) << c.valeur;
        EXPECT_EQ(script.dits, c.accorde ? QStringList{} : QStringList{refus}) << c.valeur;
        script.dits.clear();
        EXPECT_EQ(Verifier_Acces(5, false), c.accorde) << c.valeur;
        EXPECT_TRUE(script.dits.isEmpty()) << "a silent check says nothing";
    }

    // A right that cannot be read is refused, never granted, and the user is told why.
    base.executer(QStringLiteral("UPDATE User_Table SET D5=NULL WHERE User_ID=7"));
    script.dits.clear();
    EXPECT_FALSE(Verifier_Acces(5, false));
    ASSERT_EQ(script.dits.size(), 1);
    EXPECT_TRUE(script.dits[0].contains(QStringLiteral("D5")));

    Session_Courante().utilisateur.id = 999;
    script.dits.clear();
    EXPECT_FALSE(Verifier_Acces(2, true));
    EXPECT_EQ(script.dits.size(), 1);
    Session_Courante().utilisateur = {};
}
