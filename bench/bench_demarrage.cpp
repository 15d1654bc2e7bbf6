// Speed of a till's morning, at a shop's scale (100 000 articles), on the private test server
// already running:
//
//   - the program's start, from its process being launched to its login window drawn;
//   - the login, from "Valider" to the counter drawn with its search field ready for a scan.
//
//   cmake --build build --target bench && build/bench/bench_demarrage
//
// Each run is a process of its own: this program again, started as the server till's program
// (the same start-up code and windows as Zelvamor, over the same libraries), in the test
// server's installation folder with its settings, so that it calls the launcher, which finds
// the server running. The child says its two times on its output, then checks that a scan in
// the counter makes a sale line (a counter that cannot take one is no counter ready), and
// ends at once: its exit would stop the shared server. ZV_BENCH_ARTICLES=<n> changes the
// catalogue's size.
#include "Base_Donnees.h"
#include "Champs_Texte.h"
#include "Comptoir_Form.h"
#include "Demarrage.h"
#include "Emplacements.h"
#include "Fichier_Ini.h"
#include "Generateur_Catalogue.h"
#include "Grille.h"
#include "Mesures.h"
#include "Serveur_Test.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
constexpr int Passes = 7;

qint64 maintenant_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

QWidget* fenetre_nommee(const char* nom) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nom))
            return w;
    return nullptr;
}

// In the child: watches the first drawing of the login window, then logs in, then watches the
// counter's first drawing. Each time is taken once the drawing is over (the next turn of the
// event loop), as the user would see it.
class Sonde : public QObject {
public:
    Sonde(qint64 lancement, QString code) : lancement_(lancement), code_(std::move(code)) {}

    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() != QEvent::Paint || !objet->isWidgetType())
            return false;
        QWidget* fenetre = static_cast<QWidget*>(objet)->window();
        if (etape_ == 0 && fenetre->objectName() == QLatin1String("Login_Form")) {
            etape_ = 1;
            QTimer::singleShot(0, this, [this] { login_dessine(); });
        } else if (etape_ == 2 && comptoir_ && comptoir_->isAncestorOf(static_cast<QWidget*>(objet))) {
            etape_ = 3;
            QTimer::singleShot(0, this, [this] { comptoir_dessine(); });
        }
        return false;
    }

private:
    void login_dessine() {
        demarrage_ms_ = double(maintenant_ns() - lancement_) / 1e6;
        demarrage_cpu_ = cpu_processus_ms();
        QWidget* login = fenetre_nommee("Login_Form");
        login->findChild<QLineEdit*>(QStringLiteral("UserName_Edit"))->setText(QStringLiteral("ADMIN"));
        login->findChild<QLineEdit*>(QStringLiteral("Password_Edit"))->setText(QStringLiteral("admin"));
        QPushButton* valider = nullptr;
        for (QPushButton* b : login->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Valider"))
                valider = b;
        if (QWidget* principale = fenetre_nommee("Main_Form"))
            comptoir_ = principale->findChild<Comptoir_Form*>();
        if (!valider || !comptoir_)
            finir("la fenêtre de connexion ou le comptoir est introuvable");
        etape_ = 2;
        debut_login_ = maintenant_ns();
        debut_login_cpu_ = cpu_processus_ms();
        valider->click();
        if (etape_ == 2 && !comptoir_->isVisible())
            finir("le login n'a pas ouvert le comptoir");
    }

    void comptoir_dessine() {
        const double login_ms = double(maintenant_ns() - debut_login_) / 1e6;
        const double login_cpu = cpu_processus_ms() - debut_login_cpu_;
        if (QApplication::focusWidget() != static_cast<QWidget*>(comptoir_->Search_Edit()))
            finir("le champ de recherche du comptoir n'a pas le curseur");
        // A scanner's burst: the code's digits, then Enter.
        QWidget* champ = static_cast<QWidget*>(comptoir_->Search_Edit());
        for (const QChar c : code_) {
            QKeyEvent appui(QEvent::KeyPress, Qt::Key(c.unicode()), Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(champ, &appui);
            QKeyEvent relache(QEvent::KeyRelease, Qt::Key(c.unicode()), Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(champ, &relache);
        }
        QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(champ, &entree);
        QCoreApplication::processEvents();
        const int lignes = comptoir_->Lignes_Grille()->model()->rowCount();
        if (lignes < 1)
            finir("le scan n'a pas fait de ligne de vente");
        std::printf("%.3f %.3f %.3f %.3f\n", demarrage_ms_, demarrage_cpu_, login_ms, login_cpu);
        std::fflush(stdout);
        // Not the window's own close: that would stop the server, which is the benchmark's.
        std::_Exit(0);
    }

    [[noreturn]] void finir(const char* pourquoi) {
        std::fprintf(stderr, "%s\n", pourquoi);
        std::fflush(stderr);
        std::_Exit(2);
    }

    qint64 lancement_;
    QString code_;
    int etape_ = 0;
    double demarrage_ms_ = 0, demarrage_cpu_ = 0, debut_login_cpu_ = 0;
    qint64 debut_login_ = 0;
    Comptoir_Form* comptoir_ = nullptr;
};

int poste(int argc, char** argv) {
    const qint64 lancement = QByteArray(argv[2]).toLongLong();
    Definir_Dossier_Programme(QString::fromLocal8Bit(argv[3]));
    Application_Zelvamor application(argc, argv);
    Sonde sonde(lancement, QString::fromLatin1(argv[4]));
    application.installEventFilter(&sonde);
    QTimer::singleShot(qEnvironmentVariableIntValue("ZV_BENCH_ATTENTE_MS") > 0
                           ? qEnvironmentVariableIntValue("ZV_BENCH_ATTENTE_MS")
                           : 120000,
                       [] {
                           // What holds it: usually a message box waiting for a click.
                           for (QWidget* w : QApplication::topLevelWidgets()) {
                               if (!w->isVisible())
                                   continue;
                               QStringList textes;
                               for (const QLabel* l : w->findChildren<QLabel*>())
                                   textes << l->text();
                               for (const QTextEdit* t : w->findChildren<QTextEdit*>())
                                   textes << t->toPlainText();
                               std::fprintf(stderr, "fenêtre ouverte : %s « %s » %s\n",
                                            w->metaObject()->className(), qPrintable(w->windowTitle()),
                                            qPrintable(textes.join(QLatin1Char('|'))));
                           }
                           std::fprintf(stderr, "le comptoir n'est pas venu en deux minutes\n");
                           std::_Exit(3);
                       });
    Demarrer_Zelvamor(application);
    std::fprintf(stderr, "le programme s'est arrêté avant le comptoir\n");
    return 4;
}
} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && QByteArray(argv[1]) == "--poste")
        return poste(argc, argv);

    QCoreApplication app(argc, argv);
    Resume resume;
    const int port = demarrer_serveur_banc();
    if (port == 0)
        return 1;
    const QString installation = Serveur_Test::instance().dossier_installation();
    // The shop's own database, as the launcher made it, filled with the catalogue.
    Definir_Dossier_Programme(installation);
    Base_Donnees::Definir(QStringLiteral("127.0.0.1"), port, QStringLiteral("Zelvamor"));
    Parametres_Catalogue c;
    if (qEnvironmentVariableIntValue("ZV_BENCH_ARTICLES") > 0)
        c.nb_articles = qEnvironmentVariableIntValue("ZV_BENCH_ARTICLES");
    Generer_Catalogue(c);
    const QString code =
        Base_Donnees::Lecture()
            .interroger(QStringLiteral("SELECT b.CodeBar FROM Article_BC_Table b JOIN "
                                       "Article_Table a USING (Article_ID) WHERE "
                                       "a.Quantite > 10 AND (a.Peremption_Date IS NULL OR a.Peremption_Date "
                                       "> CURDATE() + INTERVAL 1 YEAR) ORDER BY b.Article_ID DESC LIMIT 1"))
            ->texte(0, 0);
    const qint64 articles = Base_Donnees::Lecture()
                                .interroger(QStringLiteral("SELECT COUNT(*) FROM Article_Table"))
                                ->entier(0, 0);
    Base_Donnees::Lecture().deconnecter();
    Base_Donnees::Instructions().deconnecter();
    Fichier_Ini(QStringLiteral("Parametres.ini"))
        .ecrire_texte(QStringLiteral("Parametres"), QStringLiteral("Port_ZV"), QString::number(port));
    std::printf("Boutique : %lld articles, code scanné %s\n", articles, qPrintable(code));

    Serie demarrages, logins;
    for (int i = 0; i < Passes; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(installation);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const qint64 lancement = maintenant_ns();
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--poste"), QString::number(lancement), installation, code});
        p.waitForFinished(180000);
        const QList<QByteArray> mots = p.readAllStandardOutput().trimmed().split(' ');
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || mots.size() != 4) {
            std::fprintf(stderr, "Le programme n'est pas allé jusqu'au comptoir (code %d).\n", p.exitCode());
            Serveur_Test::instance().arreter();
            return 1;
        }
        // The first run loads the libraries and files from the disk; a till's morning start
        // mostly finds them in memory from the day before.
        if (i == 0)
            continue;
        demarrages.ajouter({mots[0].toDouble(), mots[1].toDouble()});
        logins.ajouter({mots[2].toDouble(), mots[3].toDouble()});
    }
    resume.temps("Démarrage jusqu'à la fenêtre de connexion dessinée", demarrages.mediane(), 500);
    resume.temps("Login jusqu'au comptoir dessiné, prêt à scanner", logins.mediane(), 1500);
    Serveur_Test::instance().arreter();
    resume.imprimer("Démarrage et login (serveur déjà en marche ; CPU : le programme)");
    return 0;
}
