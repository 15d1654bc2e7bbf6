// Keys typed elsewhere in a window reaching its search field, as a scanner types wherever the
// focus happens to be.
#include "Champs_Texte.h"
#include "Renvoi_Recherche.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
struct Fenetre {
    explicit Fenetre(Reglages_Renvoi reglages = {}) {
        champ = new Champ_Recherche(&w);
        bouton = new QPushButton(QStringLiteral("Valider"), &w);
        liste = new QListWidget(&w);
        auto* l = new QVBoxLayout(&w);
        l->addWidget(champ);
        l->addWidget(bouton);
        l->addWidget(liste);
        // A dialog of the window, a window of its own: its keys stay there.
        dialogue = new QDialog(&w);
        saisie_dialogue = new QLineEdit(dialogue);
        renvoi = new Renvoi_Recherche(
            champ,
            [this](QKeyEvent* k) {
                touches << k->key();
                return k->key() == Qt::Key_Return;
            },
            std::move(reglages));
        renvoi->Surveiller(&w);
        renvoi->Relayer_Touches(liste);
        w.show();
    }
    QWidget w;
    Champ_Recherche* champ;
    QPushButton* bouton;
    QListWidget* liste;
    QDialog* dialogue;
    QLineEdit* saisie_dialogue;
    Renvoi_Recherche* renvoi;
    QList<int> touches;
};
} // namespace

TEST(Renvoi_Recherche, TextTypedOnAnotherControlGoesOnAtTheEndOfTheField) {
    Fenetre f;
    f.champ->setText(QStringLiteral("61"));
    f.champ->setCursorPosition(0);
    f.bouton->setFocus();
    QTest::keyClicks(f.bouton, QStringLiteral("3 a"));
    EXPECT_EQ(f.champ->text(), QStringLiteral("613 A")) << "typed through the field's own rules";
    EXPECT_TRUE(f.touches.isEmpty()) << "typing is not a key of the field";

    // Chords stay with their control, a dialog of the window keeps its keys, and a disabled
    // field takes nothing.
    QTest::keyClick(f.bouton, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(f.bouton, Qt::Key_X, Qt::AltModifier);
    QTest::keyClicks(f.saisie_dialogue, QStringLiteral("9"));
    EXPECT_EQ(f.saisie_dialogue->text(), QStringLiteral("9"));
    f.champ->setEnabled(false);
    QTest::keyClicks(f.bouton, QStringLiteral("7"));
    EXPECT_EQ(f.champ->text(), QStringLiteral("613 A"));
}

TEST(Renvoi_Recherche, TheFieldsKeysAndTheRelayedListsKeysGoToTheWindow) {
    int fenetre = 0;
    Fenetre f(Reglages_Renvoi{[&fenetre](QKeyEvent* k) {
                                  if (k->key() != Qt::Key_F9)
                                      return false;
                                  ++fenetre;
                                  return true;
                              },
                              true});
    QTest::keyClick(f.champ, Qt::Key_Return);
    QTest::keyClick(f.champ, Qt::Key_F9);
    QTest::keyClick(f.bouton, Qt::Key_F9);
    EXPECT_EQ(f.touches, QList<int>{Qt::Key_Return});
    EXPECT_EQ(fenetre, 2) << "the window's keys come first, wherever they are pressed";

    // The list's own keys act as in the field, which takes the focus back; the button's do not.
    f.touches.clear();
    f.liste->setFocus();
    QTest::keyClick(f.liste, Qt::Key_Down);
    EXPECT_EQ(f.touches, QList<int>{Qt::Key_Down});
    EXPECT_EQ(f.w.focusWidget(), f.champ);
    QTest::keyClick(f.bouton, Qt::Key_Down);
    EXPECT_EQ(f.touches, QList<int>{Qt::Key_Down});

    // Here a space presses the focused button rather than going to the field.
    QSignalSpy clics(f.bouton, &QPushButton::clicked);
    f.bouton->setFocus();
    QTest::keyClick(f.bouton, Qt::Key_Space, Qt::NoModifier);
    EXPECT_EQ(clics.count(), 1);
    EXPECT_EQ(f.champ->text(), QString());
}
