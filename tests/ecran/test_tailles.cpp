// Every window of the program on a real screen of a small shop's size (1024×768 or 1366×768,
// given as the program's argument): Xvfb on a display it picks itself, openbox maximising the
// main window as it does at the shop, the program's own style. In each module window and the
// article's movements nothing may be cut: every button, label, field and tab lies whole inside
// what the screen shows, or inside an area that scrolls to it, and has room for its text. A
// screenshot of each window is kept in the build (captures_ecran/<size>/) for the reader.
#include "Aide_Gui.h"
#include "Apparence.h"
#include "Article_Form.h"
#include "Catalogue_Test.h"
#include "Interlocuteur_Fenetres.h"
#include "Main_Form.h"
#include "Modules.h"
#include "Mouvements_Article_Form.h"
#include "Serveur_Test.h"
#include "Session.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
QSize Taille_Ecran(1024, 768);

// Xvfb on the first free display, told back on its output (-displayfd), then openbox, which
// says it is ready by running its start-up command. Stopped when the object goes.
class Ecran_Xvfb {
public:
    explicit Ecran_Xvfb(const QSize& taille) {
        serveur_.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(taille.width()).arg(taille.height()),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!serveur_.waitForStarted(10000))
            return;
        QByteArray numero;
        while (!numero.contains('\n') && serveur_.waitForReadyRead(30000))
            numero += serveur_.readAllStandardOutput();
        if (!numero.contains('\n'))
            return;
        affichage_ = QStringLiteral(":") + QString::fromLatin1(numero.trimmed());
        const QString pret = dossier_.filePath(QStringLiteral("openbox_pret"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), affichage_);
        gestionnaire_.setProcessEnvironment(env);
        gestionnaire_.start(
            QStringLiteral("openbox"),
            {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + pret});
        for (int i = 0; i < 600 && !QFile::exists(pret); ++i)
            QThread::msleep(50);
        pret_ = QFile::exists(pret);
    }
    ~Ecran_Xvfb() {
        for (QProcess* p : {&gestionnaire_, &serveur_}) {
            p->terminate();
            if (!p->waitForFinished(10000))
                p->kill();
        }
    }
    bool pret() const { return pret_; }
    const QString& affichage() const { return affichage_; }

private:
    QTemporaryDir dossier_;
    QProcess serveur_;
    QProcess gestionnaire_;
    QString affichage_;
    bool pret_ = false;
};

QString Nom(const QWidget* w) {
    QString n = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        n += QLatin1Char('#') + w->objectName();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        n += QStringLiteral(" « ") + b->text() + QStringLiteral(" »");
    else if (auto* l = qobject_cast<const QLabel*>(w))
        n += QStringLiteral(" « ") + l->text().left(40) + QStringLiteral(" »");
    return n;
}

bool Dans_Zone_Defilante(const QWidget* w, const QWidget* racine) {
    for (const QWidget* a = w->parentWidget(); a && a != racine; a = a->parentWidget())
        if (auto* zone = qobject_cast<const QAbstractScrollArea*>(a->parentWidget());
            zone && zone->viewport() == a)
            return true;
    return false;
}

// What of the window a user cannot see whole without a way to scroll to it: a control out of
// the screen or of one of its holders, a button or label narrower than its text, a tab out of
// its bar.
QStringList Coupes(QWidget* racine) {
    QStringList r;
    const QRect ecran = racine->screen()->geometry();
    for (QWidget* c : racine->findChildren<QWidget*>()) {
        if (!c->isVisible() || c->size().isEmpty() || Dans_Zone_Defilante(c, racine))
            continue;
        auto* etiquette = qobject_cast<QLabel*>(c);
        const bool controle = qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) ||
                              qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractSpinBox*>(c) ||
                              qobject_cast<QTabBar*>(c) || (etiquette && !etiquette->text().isEmpty());
        // A view's own scroll bars and corner, a tab bar's arrows, a field's own button.
        if (!controle || qobject_cast<QAbstractScrollArea*>(c->parentWidget()) ||
            qobject_cast<QTabBar*>(c->parentWidget()) || qobject_cast<QLineEdit*>(c->parentWidget()))
            continue;
        // Inside the screen and every holder up to the window (the area of the main window
        // cuts what its frame does not show).
        QRect vu(c->mapToGlobal(QPoint(0, 0)), c->size());
        const QRect entier = vu;
        vu &= ecran;
        for (QWidget* a = c->parentWidget(); a; a = a->isWindow() ? nullptr : a->parentWidget())
            vu &= QRect(a->mapToGlobal(QPoint(0, 0)), a->size());
        if (vu != entier) {
            r << Nom(c) + QStringLiteral(" hors de vue");
            continue;
        }
        const bool texte_entier = !(etiquette && (etiquette->wordWrap() || !etiquette->pixmap().isNull())) &&
                                  !qobject_cast<QLineEdit*>(c) && !qobject_cast<QComboBox*>(c) &&
                                  !qobject_cast<QAbstractSpinBox*>(c) && !qobject_cast<QTabBar*>(c);
        if (texte_entier && c->width() < c->minimumSizeHint().width())
            r << Nom(c) + QStringLiteral(" trop étroit (%1 < %2)")
                              .arg(c->width())
                              .arg(c->minimumSizeHint().width());
        // Tabs beyond the bar are within reach when its arrows show (and by their keys).
        if (auto* barre = qobject_cast<QTabBar*>(c)) {
            bool fleches = false;
            for (QWidget* f : barre->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                fleches |= f->isVisible() && qobject_cast<QAbstractButton*>(f);
            for (int i = 0; i < barre->count() && !fleches; ++i)
                if (!barre->rect().contains(barre->tabRect(i)))
                    r << Nom(c) + QStringLiteral(" : onglet « %1 » hors de la barre").arg(barre->tabText(i));
        }
    }
    return r;
}

// Lets the window manager and the layouts settle.
void Attendre_Ecran() {
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(30);
    }
}

QString Capturer(const QString& nom) {
    const QString dossier =
        QStringLiteral(ZV_CAPTURES "/%1x%2").arg(Taille_Ecran.width()).arg(Taille_Ecran.height());
    QDir().mkpath(dossier);
    const QString chemin = dossier + QLatin1Char('/') + nom + QStringLiteral(".png");
    QGuiApplication::primaryScreen()->grabWindow(0).save(chemin);
    return chemin;
}

class Tailles_Ecran : public ::testing::Test {
protected:
    void SetUp() override {
        Session_Courante() = Session();
        Session_Courante().utilisateur.id =
            base.entier(QStringLiteral("SELECT User_ID FROM User_Table WHERE UserName='ADMIN'"));
        Session_Courante().utilisateur.nom_complet = QStringLiteral("ADMINISTRATEUR");
        Session_Courante().utilisateur.raison_sociale = QStringLiteral("ÉPICERIE DU PORT");
        Remplir_Catalogue_Test(base, true);
        base.executer(QStringLiteral("UPDATE Article_Table SET Stock_Min=500"));
        base.executer(
            QStringLiteral("INSERT INTO Client_Table (Client_ID, Nom, Supprime) VALUES (1, 'BENALI', 0)"));
        base.executer(QStringLiteral(
            "INSERT INTO Fournisseur_Table (Fournisseur_ID, Nom, Supprime) VALUES (1, 'SARL NOUR', 0)"));
    }
    void TearDown() override { Session_Courante() = Session(); }

    Base_Test base{true};
    Interlocuteur_Script script;
};
} // namespace

TEST_F(Tailles_Ecran, EveryWindowFitsTheScreen) {
    Main_Form m;
    Brancher_Modules(m);
    m.Entrer();
    m.Commencer();
    QApplication::setActiveWindow(&m);
    Attendre_Ecran();
    ASSERT_TRUE(m.isMaximized());
    EXPECT_TRUE(script.erreurs.isEmpty()) << script.erreurs.join(QLatin1Char('\n')).toStdString();

    // The module column, each key beside its module, and the way out.
    const QStringList modules = Main_Form::Libelles_Modules();
    EXPECT_EQ(Coupes(&m).filter(QStringLiteral("Bouton_")), QStringList());
    int numero = 0;
    for (const QString& module : modules) {
        if (module == QStringLiteral("Caisse") || module == QStringLiteral("Paramètres"))
            continue; // menus
        SCOPED_TRACE(module.toStdString());
        m.Bouton(module)->click();
        Attendre_Ecran();
        QMdiSubWindow* sous = m.Zone()->currentSubWindow();
        ASSERT_TRUE(sous && sous->widget());
        const QString capture = Capturer(QStringLiteral("%1_%2")
                                             .arg(++numero, 2, 10, QLatin1Char('0'))
                                             .arg(module)
                                             .remove(QLatin1Char(' ')));
        EXPECT_EQ(Coupes(sous->widget()), QStringList()) << capture.toStdString();
    }

    // The users window, from the settings menu.
    m.Action(QStringLiteral("Utilisateurs"))->trigger();
    Attendre_Ecran();
    const QString capture_utilisateurs =
        Capturer(QStringLiteral("%1_Utilisateurs").arg(++numero, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(Coupes(m.Zone()->currentSubWindow()->widget()), QStringList())
        << capture_utilisateurs.toStdString();

    // An article's movements, from the article window.
    m.Bouton(QStringLiteral("Article"))->click();
    Attendre_Ecran();
    bool vu = false;
    Repondre_Modal_De<Mouvements_Article_Form>([&](Mouvements_Article_Form* f) {
        Attendre_Ecran();
        const QString capture = Capturer(QStringLiteral("%1_Mouvements").arg(++numero));
        EXPECT_EQ(Coupes(f), QStringList()) << capture.toStdString();
        vu = true;
        f->reject();
    });
    m.findChild<Article_Form*>()->Mouvements_ButtonClick();
    EXPECT_TRUE(vu);
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1) {
        const QStringList t = QString::fromLatin1(argv[1]).split(QLatin1Char('x'));
        if (t.size() == 2)
            Taille_Ecran = QSize(t[0].toInt(), t[1].toInt());
    }
    Ecran_Xvfb ecran(Taille_Ecran);
    if (!ecran.pret()) {
        fprintf(stderr, "Xvfb ou openbox n'a pas démarré\n");
        return 1;
    }
    qputenv("DISPLAY", ecran.affichage().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    Appliquer_Apparence(app);
    Installer_Interlocuteur_Fenetres();
    Serveur_Test::instance().demarrer();
    const int r = RUN_ALL_TESTS();
    Serveur_Test::instance().arreter();
    return r;
}
