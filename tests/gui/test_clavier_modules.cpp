// The keyboard across the main window's modules, as a new user with a scanner goes through
// them: keys and scans reach only the window on screen, a module shown again is up to date,
// a scan made while a message or a price dialog is up is not lost or taken as an amount, and
// nothing pending is dropped by one key without a question.
#include "Aide_Gui.h"
#include "Article_Form.h"
#include "Boutons_Dialogue.h"
#include "Catalogue_Test.h"
#include "Champs_Saisie.h"
#include "Champs_Texte.h"
#include "Dialogues_Prix_Stock.h"
#include "Grille.h"
#include "Interlocuteur_Fenetres.h"
#include "Inventaire_Form.h"
#include "Main_Form.h"
#include "Modules.h"
#include "Serveur_Test.h"
#include "Session.h"
#include "Show_Message_Form.h"
#include "Stock_Forms.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
// The reception's price dialog validated with a quantity of one.
void valider_prix(PU_Form* d) {
    d->Quantite_Edit()->setValue(1);
    d->Bouton_Valider()->click();
}

class Clavier_Modules : public ::testing::Test {
protected:
    void SetUp() override {
        Session_Courante() = Session();
        Session_Courante().utilisateur.id =
            base.entier(QStringLiteral("SELECT User_ID FROM User_Table WHERE UserName='ADMIN'"));
        Remplir_Catalogue_Test(base, true);
        Brancher_Modules(m);
        m.show();
        QApplication::setActiveWindow(&m);
    }
    void TearDown() override {
        m.hide();
        Session_Courante() = Session();
    }

    // Each character to whatever has the focus when it comes, as the keyboard or a scanner
    // delivers it; "\r" is Enter. The window system's part is played here: the modal dialog
    // on top, else the main window, is the active window.
    void taper(const QString& texte) {
        for (const QChar c : texte) {
            QWidget* haut = QApplication::activeModalWidget();
            if (!haut)
                haut = &m;
            if (QApplication::activeWindow() != haut)
                QApplication::setActiveWindow(haut);
            QWidget* cible = QApplication::focusWidget();
            ASSERT_TRUE(cible) << "no focus for '" << QString(c).toStdString() << "'";
            if (c == QLatin1Char('\r'))
                QTest::keyClick(cible, Qt::Key_Return);
            else
                QTest::sendKeyEvent(QTest::Click, cible,
                                    c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue()) : Qt::Key_unknown,
                                    QString(c), Qt::NoModifier);
        }
    }

    QWidget* devant() const {
        QMdiSubWindow* s = m.Zone()->currentSubWindow();
        return s ? s->widget() : nullptr;
    }
    double compte(int article) {
        return base.reel(
            QStringLiteral("SELECT IFNULL(Quantite_Reelle, -1) FROM Article_Table WHERE Article_ID=%1")
                .arg(article));
    }
    // The main window activated again, as when a dialog over it closes.
    void reactiver() {
        QDialog d(&m);
        Repondre_Modal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        d.exec();
        QApplication::setActiveWindow(&m);
        QCoreApplication::processEvents();
    }

    Base_Test base{true};
    Interlocuteur_Script script;
    Main_Form m;
};
} // namespace

TEST_F(Clavier_Modules, AnInventoryOpenedThenLeftTakesNoKeyMeantForTheReception) {
    m.Bouton(QStringLiteral("Inventaire"))->click();
    auto* inventaire = m.findChild<Inventaire_Form*>();
    ASSERT_EQ(devant(), inventaire);
    script.reponses = {true};
    inventaire->Bouton(QStringLiteral("Cloture"))->click();
    ASSERT_EQ(inventaire->Bouton(QStringLiteral("Cloture"))->text(), QStringLiteral("Clôturer (F3)"));
    const double compte_avant = compte(1);

    m.Bouton(QStringLiteral("Arrivage"))->click();
    auto* reception = m.findChild<Reception_Form*>();
    ASSERT_EQ(devant(), reception);
    EXPECT_TRUE(m.Bouton(QStringLiteral("Arrivage"))->isChecked());
    EXPECT_FALSE(m.Bouton(QStringLiteral("Inventaire"))->isChecked());

    // What brought the inventory to the front: the main window activated again, the
    // inventory's own activation handler, a mouse over its list.
    for (int i = 0; i < 3; ++i) {
        reactiver();
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(inventaire, &activation);
        QMouseEvent survol(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
        QApplication::sendEvent(inventaire->Inventaire_Grille()->viewport(), &survol);
        ASSERT_EQ(devant(), reception) << i;
        ASSERT_EQ(QApplication::focusWidget(), reception->Search_Edit()) << i;
    }

    // A scan, then "24" and Enter: the reception's line, never a count.
    Repondre_Modal_De<PU_Form>(valider_prix);
    taper(QStringLiteral("6131234567890\r"));
    ASSERT_EQ(reception->Logique().Documents().nb_lignes(), 1);
    taper(QStringLiteral("24\r"));
    EXPECT_EQ(reception->Logique().Lignes().reel(QStringLiteral("Quantite")), 24);
    EXPECT_EQ(devant(), reception);
    EXPECT_EQ(compte(1), compte_avant);
    EXPECT_TRUE(inventaire->Search_Edit()->text().isEmpty());

    // In the article window too: Alt+C and a number are its own.
    m.Bouton(QStringLiteral("Article"))->click();
    auto* articles = m.findChild<Article_Form*>();
    ASSERT_EQ(devant(), articles);
    taper(QStringLiteral("ifri"));
    EXPECT_EQ(articles->Search_Edit()->text(), QStringLiteral("IFRI"));
    EXPECT_TRUE(inventaire->Search_Edit()->text().isEmpty());
    EXPECT_EQ(compte(1), compte_avant);
    EXPECT_EQ(script.dits.size(), 1) << "only the inventory's opening was asked";
}

TEST_F(Clavier_Modules, AModuleShownAgainReadsWhatOthersChangedAndKeepsItsRow) {
    m.Bouton(QStringLiteral("Article"))->click();
    auto* articles = m.findChild<Article_Form*>();
    ASSERT_EQ(devant(), articles);
    articles->Logique().Article().localiser(QStringLiteral("Article_ID"), 2);
    const QString avant = articles->Detail(QStringLiteral("Quantite"))->text();

    // Another module (or workstation) changes the stock.
    base.executer(QStringLiteral("UPDATE Article_Table SET Quantite=Quantite+7 WHERE Article_ID=2"));
    m.Bouton(QStringLiteral("Article"))->click();
    EXPECT_EQ(articles->Logique().Article().entier(QStringLiteral("Article_ID")), 2) << "the row is kept";
    EXPECT_NE(articles->Detail(QStringLiteral("Quantite"))->text(), avant) << "the button reads it again";
    const QString apres_bouton = articles->Detail(QStringLiteral("Quantite"))->text();

    // Back through its tab: read again too.
    m.Bouton(QStringLiteral("Inventaire"))->click();
    base.executer(QStringLiteral("UPDATE Article_Table SET Quantite=Quantite+1 WHERE Article_ID=2"));
    auto* onglets = m.Zone()->findChild<QTabBar*>();
    ASSERT_TRUE(onglets);
    onglets->setCurrentIndex(0);
    ASSERT_EQ(devant(), articles);
    EXPECT_TRUE(m.Bouton(QStringLiteral("Article"))->isChecked());
    EXPECT_NE(articles->Detail(QStringLiteral("Quantite"))->text(), apres_bouton);
    EXPECT_EQ(articles->Logique().Article().entier(QStringLiteral("Article_ID")), 2);

    // The history and the administration view have tabs of their own names.
    m.Bouton(QStringLiteral("Historique"))->click();
    m.Bouton(QStringLiteral("Administration"))->click();
    QStringList titres;
    for (int i = 0; i < onglets->count(); ++i)
        titres << onglets->tabText(i);
    EXPECT_EQ(titres.count(QStringLiteral("Historique")), 1) << titres.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(titres.count(QStringLiteral("Administration")), 1)
        << titres.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m.Bouton(QStringLiteral("Administration"))->isChecked());
    EXPECT_FALSE(m.Bouton(QStringLiteral("Historique"))->isChecked());

    // Each module has its key, shown in its tooltip; the menus' buttons are never left lit.
    QApplication::setActiveWindow(&m);
    // A button's key presses it as a click shown on screen, a moment later.
    QTest::keyClick(&m, Qt::Key_F5, Qt::ControlModifier);
    for (int i = 0; i < 200 && devant() != m.findChild<Reception_Form*>(); ++i)
        QTest::qWait(5);
    EXPECT_EQ(devant(), m.findChild<Reception_Form*>());
    EXPECT_TRUE(m.Bouton(QStringLiteral("Arrivage"))->toolTip().contains(QStringLiteral("F5")));
    m.Bouton(QStringLiteral("Caisse"))->click();
    EXPECT_FALSE(m.Bouton(QStringLiteral("Caisse"))->isChecked());
    EXPECT_TRUE(m.Bouton(QStringLiteral("Arrivage"))->isChecked());
    m.Menu_Caisse()->hide();
}

TEST_F(Clavier_Modules, PendingDocumentsAreNotDroppedByEscOrQuitWithoutAQuestion) {
    m.Bouton(QStringLiteral("Arrivage"))->click();
    auto* reception = m.findChild<Reception_Form*>();
    Repondre_Modal_De<PU_Form>(valider_prix);
    taper(QStringLiteral("6131234567890\r"));
    ASSERT_EQ(reception->Logique().Documents().nb_lignes(), 1);

    // Esc by reflex: asked, and the default answer keeps the lines.
    QTest::keyClick(reception->Search_Edit(), Qt::Key_Escape);
    ASSERT_EQ(script.dits.size(), 1);
    EXPECT_TRUE(script.dits[0].contains(QStringLiteral("Reception N° 1"))) << script.dits[0].toStdString();
    EXPECT_EQ(reception->Logique().Documents().nb_lignes(), 1);

    // Quitting: asked once with what would be lost; the default answer stays.
    script.dits.clear();
    m.Bouton_Quitter()->click();
    ASSERT_EQ(script.dits.size(), 1);
    EXPECT_TRUE(script.dits[0].contains(QStringLiteral("Reception N° 1"))) << script.dits[0].toStdString();
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(reception->Logique().Documents().nb_lignes(), 1);

    // Confirmed, the document goes; an empty one is dropped without a word.
    script.dits.clear();
    script.reponses = {true};
    QTest::keyClick(reception->Search_Edit(), Qt::Key_Escape);
    EXPECT_EQ(reception->Logique().Documents().nb_lignes(), 0);
    QTest::keyClick(reception->Search_Edit(), Qt::Key_Escape);
    EXPECT_EQ(script.dits.size(), 1);
}

TEST_F(Clavier_Modules, AScanWhileAMessageIsUpReachesItsFieldAndAPriceFieldRefusesIt) {
    m.Bouton(QStringLiteral("Arrivage"))->click();
    auto* reception = m.findChild<Reception_Form*>();
    QApplication::setActiveWindow(&m);
    ASSERT_EQ(QApplication::focusWidget(), reception->Search_Edit());

    // The real message window: the scanner's Enter does not close it, the person's does, and
    // the scan then reaches the reception.
    bool encore_ouvert = false;
    Repondre_Modal_De<Show_Message_Form>([&](Show_Message_Form* d) {
        taper(QStringLiteral("6131234567890\r"));
        encore_ouvert = d->isVisible();
        Repondre_Modal_De<PU_Form>(valider_prix);
        taper(QStringLiteral("\r"));
    });
    Interlocuteur_Fenetres::Instance().message(QStringLiteral("La recherche n'a donné aucun résultat!"));
    EXPECT_TRUE(encore_ouvert);
    for (int i = 0; i < 200 && reception->Logique().Documents().nb_lignes() == 0; ++i)
        QTest::qWait(5);
    EXPECT_EQ(reception->Logique().Documents().nb_lignes(), 1);

    // The price dialog: a scan is no purchase price; the field keeps its value, no message
    // comes to swallow the scanner's Enter, and the dialog waits. Once it is closed, the scan
    // reaches the reception as its next line.
    double prix = -1;
    bool ouvert = false;
    Repondre_Modal_De<PU_Form>([&](PU_Form* d) {
        QApplication::setActiveWindow(d);
        ASSERT_EQ(QApplication::focusWidget(), d->Prix_Achat_Edit());
        const double avant = d->Prix_Achat_Edit()->value();
        taper(QStringLiteral("6139876543210\r"));
        QCoreApplication::processEvents();
        prix = d->Prix_Achat_Edit()->value() - avant;
        ouvert = d->isVisible() && QApplication::activeModalWidget() == d;
        d->Bouton_Annuler()->click();
        Repondre_Modal_De<PU_Form>(valider_prix);
    });
    QTest::keyClick(reception->Search_Edit(), Qt::Key_F2);
    EXPECT_TRUE(ouvert);
    EXPECT_EQ(prix, 0);
    for (int i = 0; i < 200 && reception->Logique().Documents().nb_lignes() < 2; ++i)
        QTest::qWait(5);
    EXPECT_EQ(reception->Logique().Documents().nb_lignes(), 2);
    EXPECT_TRUE(script.dits.isEmpty()) << script.dits.join(QLatin1Char('|')).toStdString();
}

// The stock documents' buttons answer the counter's keys, shown in their tooltips; with the
// three windows open, a key acts on the one shown only.
TEST_F(Clavier_Modules, TheStockDocumentsButtonsAnswerTheirKeysInTheWindowShown) {
    const std::pair<const char*, const char*> modules[] = {
        {"Retour", "Retour_Form"}, {"Rebut / Perte", "Perte_Form"}, {"Arrivage", "Reception_Form"}};
    for (const auto& [libelle, nom] : modules) {
        m.Bouton(QString::fromUtf8(libelle))->click();
        auto* f = qobject_cast<Document_Stock_Form*>(devant());
        ASSERT_TRUE(f && f->objectName() == QLatin1String(nom)) << libelle;
        EXPECT_EQ(f->Bouton_Nouveau()->toolTip(), QStringLiteral("Nouveau (Alt+N)")) << libelle;
        EXPECT_EQ(f->Bouton_Annuler()->toolTip(), QStringLiteral("Annuler (Alt+A)")) << libelle;
        EXPECT_EQ(f->Bouton_Enregistrer()->toolTip(), QStringLiteral("Enregistrer (Alt+E)")) << libelle;
    }
    auto* reception = m.findChild<Reception_Form*>();
    auto* retour = m.findChild<Retour_Form*>();
    auto* perte = m.findChild<Perte_Form*>();
    EXPECT_EQ(reception->Bouton_Fournisseur()->toolTip(), QStringLiteral("Fournisseur (Alt+F)"));
    EXPECT_EQ(retour->Bouton_Client()->toolTip(), QStringLiteral("Client (Alt+C)"));

    // A button's key presses it as a click shown on screen, a moment later: until fait.
    const auto alt = [this](Qt::Key touche, const std::function<bool()>& fait) {
        QApplication::setActiveWindow(&m);
        QTest::keyClick(QApplication::focusWidget(), touche, Qt::AltModifier);
        for (int i = 0; i < 400 && !fait(); ++i)
            QTest::qWait(5);
    };
    // The modal dialog a key opens, closed unanswered.
    const auto dialogue = [&alt](Qt::Key touche) {
        auto vu = std::make_shared<QString>();
        Repondre_Modal([vu](QWidget* w) {
            *vu = QString::fromLatin1(w->metaObject()->className());
            static_cast<QDialog*>(w)->reject();
        });
        alt(touche, [vu] { return !vu->isEmpty(); });
        return *vu;
    };

    Repondre_Modal_De<PU_Form>(valider_prix);
    taper(QStringLiteral("6131234567890\r"));
    ASSERT_EQ(reception->Logique().Documents().nb_lignes(), 1);
    EXPECT_EQ(dialogue(Qt::Key_F), QStringLiteral("Fournisseur_Dialog_Form"));
    EXPECT_EQ(dialogue(Qt::Key_R), QStringLiteral("Article_Dialog_Form"));
    EXPECT_EQ(dialogue(Qt::Key_E), QStringLiteral("Monnaie_Reception_Form"));

    // Alt+N: a second reception, nothing in the windows behind; Alt+A on the first, with its
    // line, asks before dropping it.
    alt(Qt::Key_N, [reception] { return reception->Logique().Numeros().size() > 1; });
    EXPECT_EQ(reception->Logique().Numeros(), (QList<qint64>{1, 2}));
    EXPECT_EQ(retour->Logique().Numeros().size(), 1);
    EXPECT_EQ(perte->Logique().Numeros().size(), 1);
    EXPECT_EQ(reception->Bouton_Document(1)->toolTip(),
              QString::fromUtf8("Reception N° 1 (Alt+←, Alt+→ : document précédent, suivant)"));
    alt(Qt::Key_Left, [reception] { return reception->Logique().Numero_Courant() == 1; });
    EXPECT_EQ(reception->Logique().Numero_Courant(), 1);
    EXPECT_TRUE(reception->Bouton_Document(1)->isChecked());
    alt(Qt::Key_A, [this] { return !script.dits.isEmpty(); });
    EXPECT_EQ(script.dits, QStringList{QString::fromUtf8("Abandonner « Reception N° 1 » et ses lignes ?")});
    EXPECT_EQ(reception->Logique().Lignes().nb_lignes(), 1);
    alt(Qt::Key_Right, [reception] { return reception->Logique().Numero_Courant() == 2; });
    EXPECT_EQ(reception->Logique().Numero_Courant(), 2);
    alt(Qt::Key_Right, [] { return true; }); // a shortcut of its own acts at once
    EXPECT_EQ(reception->Logique().Numero_Courant(), 2) << "the last stays shown";

    // The return shown: Alt+C is its client's button.
    m.Bouton(QStringLiteral("Retour"))->click();
    ASSERT_EQ(devant(), retour);
    EXPECT_EQ(dialogue(Qt::Key_C), QStringLiteral("Client_Dialog_Form"));
    EXPECT_EQ(reception->Logique().Numeros(), (QList<qint64>{1, 2}));
}

// Every button of every module shows its key where the user looks: its letter underlined, the
// key after its caption, or a note beside it; only the lists' arrows, which the list's own
// arrows move, show none.
TEST_F(Clavier_Modules, EveryModuleButtonShowsItsKey) {
    const QStringList fleches{QStringLiteral("|◀"), QStringLiteral("◀"), QStringLiteral("▶"),
                              QStringLiteral("▶|")};
    const auto sans_touche = [&fleches](QWidget* f) {
        QStringList notes;
        for (QLabel* l : f->findChildren<QLabel*>())
            if (l->objectName().startsWith(QStringLiteral("Note_")) && l->isVisible())
                notes << l->text();
        QStringList r;
        for (QPushButton* b : f->findChildren<QPushButton*>()) {
            if (!b->isVisible() || fleches.contains(b->text()))
                continue;
            const QString t = b->text();
            const bool souligne = t.count(QLatin1Char('&')) == 1 && !t.endsWith(QLatin1Char('&'));
            const bool apres = t.endsWith(QLatin1Char(')')) && t.contains(QStringLiteral(" ("));
            const QString touche = Nom_Touche(b->shortcut());
            const bool en_note = std::any_of(notes.cbegin(), notes.cend(), [&](const QString& n) {
                return (!touche.isEmpty() && n.contains(touche)) || b->toolTip().contains(n);
            });
            if (!souligne && !apres && !en_note)
                r << t;
        }
        return r;
    };
    for (const QString& module : Main_Form::Libelles_Modules()) {
        if (module == QStringLiteral("Caisse") || module == QStringLiteral("Paramètres"))
            continue; // menus
        m.Bouton(module)->click();
        ASSERT_TRUE(devant()) << module.toStdString();
        EXPECT_EQ(sans_touche(devant()), QStringList()) << module.toStdString();
        // And those of every tab.
        for (QTabWidget* onglets : devant()->findChildren<QTabWidget*>())
            for (int i = 0; i < onglets->count(); ++i) {
                onglets->setCurrentIndex(i);
                EXPECT_EQ(sans_touche(devant()), QStringList())
                    << module.toStdString() << ", " << onglets->tabText(i).toStdString();
            }
    }
    m.Action(QStringLiteral("Utilisateurs"))->trigger();
    ASSERT_TRUE(devant());
    EXPECT_EQ(sans_touche(devant()), QStringList()) << "the users window";
}
