#include "Demarrage.h"

#include "Acces_Serveur.h"
#include "Apparence.h"
#include "Base_Donnees.h"
#include "Configuration.h"
#include "Emplacements.h"
#include "Erreur_BDD.h"
#include "Fin_De_Journee.h"
#include "Garde_Scan.h"
#include "Interlocuteur.h"
#include "Interlocuteur_Fenetres.h"
#include "Login_Form.h"
#include "Main_Form.h"
#include "Message_Alerte_Form.h"
#include "Modules.h"
#include "Poste_Local.h"
#include "Reglement_Form.h"
#include "Serveur_Local.h"
#include "Show_Message_Form.h"

#include <QDialog>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QSplashScreen>
#include <QTimer>
#include <QTranslator>
#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

Application_Zelvamor::Application_Zelvamor(int& argc, char** argv) : QApplication(argc, argv) {
    // Qt's own dialogs and menus (a file chooser, a field's context menu) in French too.
    auto* traduction = new QTranslator(this);
    if (traduction->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(traduction);
    Installer_Interlocuteur_Fenetres();
    Garde_Scan::Installer();
    // Installed by the package, the desktop ties the windows to the menu entry and its icon.
    setDesktopFileName(QStringLiteral("zelvamor"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("zelvamor")));
}

bool Application_Zelvamor::notify(QObject* destinataire, QEvent* evenement) {
    try {
        return QApplication::notify(destinataire, evenement);
    } catch (const Erreur_BDD& e) {
        Afficher_Erreur(e.message());
    } catch (const std::exception& e) {
        Afficher_Erreur(QString::fromUtf8(e.what()));
    }
    return false;
}

namespace {
QPointer<QWidget>& principale() {
    static QPointer<QWidget> p;
    return p;
}

QPixmap image_demarrage() {
    QPixmap p(420, 150);
    p.fill(QColor(0x1c, 0x2a, 0x3a));
    QPainter g(&p);
    g.fillRect(0, p.height() - 4, p.width(), 4, QColor(0x1d, 0x64, 0xd8));
    QFont f = g.font();
    f.setPointSize(22);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(0, 26, p.width(), 50), Qt::AlignHCenter, QStringLiteral("Zelvamor"));
    return p;
}
} // namespace

void Definir_Fenetre_Principale(QWidget* fenetre) {
    if (principale() && principale() != fenetre)
        principale()->setAttribute(Qt::WA_QuitOnClose, false);
    principale() = fenetre;
    if (fenetre)
        fenetre->setAttribute(Qt::WA_QuitOnClose, true);
}

QWidget* Fenetre_Principale() {
    return principale();
}

namespace {
int tube_signal[2] = {-1, -1};
volatile sig_atomic_t arret_demande = 0;

void sur_signal(int) {
    // Only what a signal handler may do: the event loop does the rest.
    arret_demande = 1;
    const char octet = 1;
    [[maybe_unused]] const auto n = ::write(tube_signal[1], &octet, 1);
}
} // namespace

void Arreter_Sur_Signal() {
    if (tube_signal[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, tube_signal) != 0)
        return;
    auto* veille = new QSocketNotifier(tube_signal[0], QSocketNotifier::Read, qApp);
    QObject::connect(veille, &QSocketNotifier::activated, qApp, [] {
        char octet;
        [[maybe_unused]] const auto n = ::read(tube_signal[0], &octet, 1);
        // The same exit as the window's own close: modules released, the local server
        // stopped; then every event loop ends, a modal dialog's too.
        // A dialog still open would block the main window's close: dismissed first, as if
        // cancelled.
        // Nobody is there to read what a backup at exit would say, and its message would hold
        // the exit up.
        Permettre_Sauvegarde_A_La_Sortie(false);
        while (QWidget* modale = QApplication::activeModalWidget()) {
            if (auto* dialogue = qobject_cast<QDialog*>(modale))
                dialogue->reject();
            else
                modale->hide();
            if (QApplication::activeModalWidget() == modale)
                break;
        }
        if (auto* principale = qobject_cast<Main_Form*>(Fenetre_Principale()))
            principale->Quitter_Sans_Demander();
        else if (QWidget* fenetre = Fenetre_Principale())
            fenetre->close();
        QCoreApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = sur_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

bool Arret_Demande() {
    return arret_demande != 0;
}

namespace {
bool redemarrage_demande = false;
}

bool Redemarrage_Demande() {
    return redemarrage_demande;
}

void Redemarrer_Programme() {
    if (redemarrage_demande)
        return;
    redemarrage_demande = true;
    if (auto* principale = qobject_cast<Main_Form*>(Fenetre_Principale()))
        principale->Quitter_Sans_Demander();
    else if (QWidget* w = Fenetre_Principale())
        w->close();
}

int Demarrer_Zelvamor(QApplication& application) {
    // Before anything is written: the shop's folder is shared by the group's cashiers.
    Appliquer_Masque_Installation();
    Appliquer_Apparence(application);
    const Parametres_Demarrage parametres = Lire_Parametres_Demarrage();
    // Refused before anything starts: any port would be the wrong one.
    if (!parametres.port_refuse.isEmpty()) {
        Afficher_Erreur(
            QStringLiteral("Zelvamor ne peut pas démarrer : %1. Corrigez-le, puis relancez Zelvamor.")
                .arg(Message_Port_Refuse(parametres.port_refuse,
                                         QStringLiteral("Port_ZV de %1")
                                             .arg(QDir(Dossier_Reglages()).filePath(Config::Parametres)))));
        return 1;
    }
    Definir_Mode_Developpement(parametres.en_developpement);
    const Role_Serveur_Local serveur = Role_Du_Serveur_Local(parametres);
    const bool arreter_a_la_sortie = serveur.arreter_a_la_sortie;
    // Before the server is started: a stop asked for meanwhile must not leave it behind.
    Arreter_Sur_Signal();
    bool serveur_demarre = true;
    if (serveur.demarrer) {
        // The first start creates the databases, which takes a while: say what is going on.
        QSplashScreen attente(image_demarrage());
        attente.showMessage(QStringLiteral("Démarrage du serveur de base de données…"),
                            Qt::AlignHCenter | Qt::AlignBottom, QColor(0xd6, 0xe4, 0xf5));
        attente.show();
        application.processEvents();
        serveur_demarre = Demarrer_Serveur_Local(parametres.port);
    }
    if (Arret_Demande()) {
        if (arreter_a_la_sortie)
            Arreter_Serveur_Local();
        return 0;
    }
    // A server that does not answer is not fatal here: its cause is said now, rather than as a
    // connection error after the login, which can be retried once it is mended.
    if (!serveur_demarre)
        Signaler_Echec_Serveur_Local();
    Definir_Titre_Application(QStringLiteral("28 Août 2025"));

    const Choix_Login choix = Lire_Choix_Login();
    Base_Donnees::Choisir(parametres.adresse_serveur, parametres.port, choix.base);
    // A restore cut short (the program killed midway) left the tills' accounts closed.
    if (serveur_demarre && Base_Donnees::Serveur_Sur_Ce_Poste() && Compte_Entretien()) {
        try {
            Sauvegardes::Reprendre_Restauration_Interrompue(Acces_Boutique());
        } catch (const Erreur_BDD&) {
            // The login says what is wrong with the server.
        }
    }

    // Every window once, in this order; the others come with the modules that own them.
    auto login = std::make_unique<Login_Form>();
    auto fenetre_principale = std::make_unique<Main_Form>();
    fenetre_principale->Definir_Arret([arreter_a_la_sortie] {
        Sauvegarder_A_La_Sortie();
        if (arreter_a_la_sortie)
            Arreter_Serveur_Local();
    });
    login->Definir_Principale(fenetre_principale.get());
    // A restore on the server till: this till's numbers and pending documents belong to the
    // data replaced. Told once, outside the statement that found it, then the program restarts.
    Base_Donnees::Sur_Restauration([principale = fenetre_principale.get()] {
        QTimer::singleShot(0, principale, [principale] {
            if (Redemarrage_Demande())
                return;
            const QStringList pertes = principale->Documents_Non_Enregistres();
            Afficher_Message(
                pertes.isEmpty()
                    ? QStringLiteral("Une sauvegarde a été restaurée sur le poste serveur. Le programme "
                                     "redémarre pour repartir des données restaurées.")
                    : QStringLiteral("Une sauvegarde a été restaurée sur le poste serveur. Le programme "
                                     "redémarre pour repartir des données restaurées ; ces documents non "
                                     "enregistrés appartiennent aux données d'avant et sont abandonnés :\n%1")
                          .arg(pertes.join(QLatin1Char('\n'))));
            Redemarrer_Programme();
        });
    });
    Brancher_Modules(*fenetre_principale);
    Message_Alerte_Form::Instance();
    Reglement_Form::Instance();
    Show_Message_Form::Instance();

    Definir_Fenetre_Principale(login.get());
    login->show();
    const int code = application.exec();

    fenetre_principale.reset();
    login.reset();
    // As when the login window goes: after a normal exit the server is already stopped.
    if (arreter_a_la_sortie)
        Arreter_Serveur_Local();
    if (Redemarrage_Demande())
        QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                QCoreApplication::arguments().mid(1));
    return code;
}
