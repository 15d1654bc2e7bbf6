#include "Main_Form.h"

#include "Bandeau_Defilant.h"
#include "Base_Donnees.h"
#include "Boutons_Dialogue.h"
#include "Droits_Acces.h"
#include "Erreur_BDD.h"
#include "Etat_Copie.h"
#include "Formats.h"
#include "Garde_Scan.h"
#include "Interlocuteur.h"
#include "Interlocuteur_Fenetres.h"
#include "Reglement_Form.h"
#include "Session.h"
#include "Sql.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
struct Bouton_Module {
    const char16_t* libelle;
    int droit;
    const char* touche;
};

// Top to bottom, with the right each one checks and its key. Ctrl with a function key, as
// plain function keys and Alt with a letter belong to the module windows' own buttons.
const Bouton_Module Boutons[] = {
    {u"Article", Droit::Voir_Articles, "Ctrl+F1"},
    {u"Comptoir", Droit::Comptoir, "Ctrl+F2"},
    {u"Retour", Droit::Retour, "Ctrl+F3"},
    {u"Rebut / Perte", Droit::Perte, "Ctrl+F4"},
    {u"Arrivage", Droit::Arrivage, "Ctrl+F5"},
    {u"Administration", Droit::Administration, "Ctrl+F6"},
    {u"Historique", Droit::Historique, "Ctrl+F7"},
    {u"Besoins", Droit::Besoins, "Ctrl+F8"},
    {u"Inventaire", Droit::Inventaire, "Ctrl+F9"},
    {u"Caisse", Droit::Caisse, "Ctrl+F10"},
    {u"Paramètres", Droit::Parametres, "Ctrl+F11"},
    {u"Clients", Droit::Clients, "Ctrl+F12"},
    {u"Fournisseurs", Droit::Fournisseurs, "Ctrl+Shift+F12"},
};

// Module windows live for the whole run. Closing one (by its tab or by the window itself) takes
// its frame out of the area, so no empty tab stays behind; the window goes back to the main
// window, hidden, for its next opening.
class Cadre_Module : public QMdiSubWindow {
public:
    Cadre_Module(QWidget* fenetre, QWidget* gardien) : gardien_(gardien) {
        setAttribute(Qt::WA_DeleteOnClose, false);
        setWidget(fenetre);
        fenetre->installEventFilter(this);
    }

    void Retirer() {
        if (retire_)
            return;
        retire_ = true;
        QMdiArea* zone = mdiArea();
        // The tab beside it (the next one, else the one before) is shown in its place when it
        // was the one in front.
        QMdiSubWindow* suivante = nullptr;
        if (zone && zone->currentSubWindow() == this) {
            const QList<QMdiSubWindow*> onglets = zone->subWindowList(QMdiArea::CreationOrder);
            const qsizetype i = onglets.indexOf(this);
            if (i >= 0 && i + 1 < onglets.size())
                suivante = onglets[i + 1];
            else if (i > 0)
                suivante = onglets[i - 1];
        }
        if (QWidget* fenetre = widget()) {
            fenetre->removeEventFilter(this);
            setWidget(nullptr);
            fenetre->setParent(gardien_);
            fenetre->hide();
            fenetre->setEnabled(true);
        }
        if (zone) {
            zone->removeSubWindow(this);
            // The area lets its other windows go back to their own size and leaves none
            // active: drawn as loose grey frames, the tab bar and the sidebar stale, the
            // next scan lost until a tab was clicked.
            for (QMdiSubWindow* s : zone->subWindowList())
                s->showMaximized();
            if (suivante) {
                zone->setActiveSubWindow(suivante);
                if (QWidget* w = suivante->widget())
                    if (QWidget* f = w->focusWidget(); f && f->isEnabled())
                        f->setFocus();
            }
        }
        deleteLater();
    }

protected:
    void closeEvent(QCloseEvent* evenement) override {
        QMdiSubWindow::closeEvent(evenement);
        if (evenement->isAccepted())
            Retirer();
    }
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        // The window closed or hid itself (its own "Fermer"): the frame goes with it.
        if (objet == widget() && !retire_ && evenement->type() == QEvent::HideToParent) {
            const bool r = QMdiSubWindow::eventFilter(objet, evenement);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (QWidget* w = widget(); w && w->isHidden())
                        Retirer();
                },
                Qt::QueuedConnection);
            return r;
        }
        return QMdiSubWindow::eventFilter(objet, evenement);
    }

private:
    QWidget* gardien_;
    bool retire_ = false;
};

// The key of a module's button, at its right, where the eye goes along the column: in a
// tooltip alone nobody found it.
void Afficher_Touche(QPushButton* bouton, const QKeySequence& touche) {
    auto* l = new QHBoxLayout(bouton);
    l->setContentsMargins(0, 0, 10, 0);
    l->addStretch();
    auto* texte = new QLabel(Nom_Touche(touche), bouton);
    texte->setObjectName(QStringLiteral("Touche_Module"));
    texte->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(texte);
}

QString maintenant() {
    return QDateTime::currentDateTime().toString(Format_Date + QLatin1Char(' ') + Format_Heure);
}
} // namespace

const QStringList& Main_Form::Libelles_Modules() {
    static const QStringList l = [] {
        QStringList r;
        for (const Bouton_Module& b : Boutons)
            r << QString::fromUtf16(b.libelle);
        return r;
    }();
    return l;
}

Main_Form::Main_Form(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Main_Form"));
    setWindowTitle(QStringLiteral("Zelvamor Ver 1.3.5"));
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(1200, 760);

    zone_ = new QMdiArea(this);
    zone_->setObjectName(QStringLiteral("Zone_Modules"));
    zone_->setViewMode(QMdiArea::TabbedView);
    zone_->setDocumentMode(true);
    zone_->setTabsClosable(true);
    zone_->setTabsMovable(true);
    zone_->setBackground(QColor(0xdf, 0xe5, 0xec));

    auto* centre = new QWidget(this);
    auto* corps = new QHBoxLayout;
    corps->setContentsMargins(0, 0, 0, 0);
    corps->setSpacing(0);
    corps->addWidget(Creer_Barre_Modules());
    corps->addWidget(zone_, 1);
    auto* l = new QVBoxLayout(centre);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(Creer_Entete());
    l->addLayout(corps, 1);
    setCentralWidget(centre);

    Creer_Menus();

    for (const Bouton_Module& b : Boutons) {
        Module m;
        m.libelle = QString::fromUtf16(b.libelle);
        m.droit = b.droit;
        modules_.insert(m.libelle, m);
    }
    modules_[QStringLiteral("Caisse")].ouvrir = [this] {
        Ouvrir_Menu(menu_caisse_, QStringLiteral("Caisse"));
    };
    modules_[QStringLiteral("Paramètres")].ouvrir = [this] {
        Ouvrir_Menu(menu_parametres_, QStringLiteral("Paramètres"));
    };

    horloge_pas_.setInterval(1000);
    connect(&horloge_pas_, &QTimer::timeout, this, &Main_Form::Tic_Horloge);
    copie_pas_.setInterval(15000);
    connect(&copie_pas_, &QTimer::timeout, this, &Main_Form::Actualiser_Copie);
    connect(zone_, &QMdiArea::subWindowActivated, this, &Main_Form::Enfant_Active);
}

Main_Form::~Main_Form() {
    // The area reports its children's last activations while the base class destroys them,
    // after the modules they would be looked up in.
    disconnect(zone_, nullptr, this, nullptr);
}

QWidget* Main_Form::Creer_Entete() {
    auto* entete = new QWidget(this);
    entete->setObjectName(QStringLiteral("Entete"));
    entete->setAttribute(Qt::WA_StyledBackground, true);
    magasin_ = new Bandeau_Defilant(entete);
    utilisateur_ = new QLabel(QStringLiteral("Utilisateur:"), entete);
    utilisateur_->setObjectName(QStringLiteral("Utilisateur_Label"));
    base_ = new QLabel(entete);
    base_->setObjectName(QStringLiteral("Base_Label"));
    horloge_ = new QLabel(entete);
    horloge_->setObjectName(QStringLiteral("Horloge_Label"));
    horloge_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    copie_ = new QLabel(entete);
    copie_->setObjectName(QStringLiteral("Copie_Label"));
    copie_->hide();

    auto* infos = new QHBoxLayout;
    infos->setSpacing(24);
    infos->addWidget(utilisateur_, 1);
    infos->addWidget(base_);
    infos->addWidget(copie_);
    infos->addWidget(horloge_);
    auto* l = new QVBoxLayout(entete);
    l->setContentsMargins(18, 6, 18, 8);
    l->setSpacing(2);
    l->addWidget(magasin_);
    l->addLayout(infos);
    return entete;
}

QWidget* Main_Form::Creer_Barre_Modules() {
    auto* barre = new QWidget(this);
    barre->setObjectName(QStringLiteral("Barre_Modules"));
    barre->setAttribute(Qt::WA_StyledBackground, true);
    barre->setFixedWidth(190);
    auto* l = new QVBoxLayout(barre);
    l->setContentsMargins(0, 10, 0, 10);
    l->setSpacing(1);
    for (const Bouton_Module& b : Boutons) {
        const QString libelle = QString::fromUtf16(b.libelle);
        auto* bouton = new QPushButton(libelle, barre);
        bouton->setObjectName(QStringLiteral("Bouton_") + libelle);
        bouton->setAutoDefault(false);
        bouton->setCursor(Qt::PointingHandCursor);
        // Checked while its module is the one shown; a click leaves the keys with that module.
        bouton->setCheckable(true);
        bouton->setFocusPolicy(Qt::NoFocus);
        const QKeySequence touche(QLatin1String(b.touche));
        bouton->setShortcut(touche);
        bouton->setToolTip(QStringLiteral("%1 (%2)").arg(libelle, Nom_Touche(touche)));
        Afficher_Touche(bouton, touche);
        connect(bouton, &QPushButton::clicked, this, [this, libelle] {
            Executer_Protege([&] { Ouvrir_Module(libelle); });
            Enfant_Active(zone_->currentSubWindow());
        });
        boutons_.insert(libelle, bouton);
        l->addWidget(bouton);
        if (libelle == QLatin1String("Administration") || libelle == QLatin1String("Inventaire") ||
            libelle == QLatin1String("Paramètres"))
            l->addSpacing(10);
    }
    l->addStretch();
    // The way out, at the bottom, apart from the modules: the same exit as closing the window.
    quitter_ = new QPushButton(QStringLiteral("Quitter"), barre);
    quitter_->setObjectName(QStringLiteral("Bouton_Quitter"));
    quitter_->setAutoDefault(false);
    quitter_->setCursor(Qt::PointingHandCursor);
    quitter_->setFocusPolicy(Qt::NoFocus);
    quitter_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    quitter_->setToolTip(QStringLiteral("Quitter le programme (%1)").arg(Nom_Touche(quitter_->shortcut())));
    Afficher_Touche(quitter_, quitter_->shortcut());
    connect(quitter_, &QPushButton::clicked, this, &QWidget::close);
    l->addWidget(quitter_);
    return barre;
}

void Main_Form::Creer_Menus() {
    auto ajouter = [this](QMenu* menu, const QString& libelle) {
        QAction* a = menu->addAction(libelle);
        a->setEnabled(false); // until the dialog behind it is plugged in
        actions_.insert(libelle, a);
        return a;
    };

    menu_caisse_ = new QMenu(this);
    menu_caisse_->setObjectName(QStringLiteral("Menu_Caisse"));
    QAction* retrait = menu_caisse_->addAction(QStringLiteral("Retrait"));
    QAction* versement = menu_caisse_->addAction(QStringLiteral("Versement"));
    actions_.insert(retrait->text(), retrait);
    actions_.insert(versement->text(), versement);
    connect(retrait, &QAction::triggered, this,
            [] { Executer_Protege([] { Saisir_Mouvement_Proprietaire(Mouvement_Caisse::Retrait); }); });
    connect(versement, &QAction::triggered, this,
            [] { Executer_Protege([] { Saisir_Mouvement_Proprietaire(Mouvement_Caisse::Versement); }); });

    menu_parametres_ = new QMenu(this);
    menu_parametres_->setObjectName(QStringLiteral("Menu_Parametres"));
    QMenu* imprimantes = menu_parametres_->addMenu(QStringLiteral("Imprimantes"));
    ajouter(imprimantes, QStringLiteral("Code a barre"));
    ajouter(imprimantes, QStringLiteral("Tickets"));
    ajouter(imprimantes, QStringLiteral("A4"));

    QMenu* impression = menu_parametres_->addMenu(QStringLiteral("Impression"));
    const std::pair<Interrupteur_Impression, QString> interrupteurs[] = {
        {Interrupteur_Impression::Ticket, QStringLiteral("Imprimer tickets de caisse")},
        {Interrupteur_Impression::Bon_Livraison, QStringLiteral("Imprimer Bon de livraison")},
        {Interrupteur_Impression::Facture, QStringLiteral("Imprimer Facture")},
    };
    for (const auto& [quoi, libelle] : interrupteurs) {
        QAction* a = impression->addAction(libelle);
        a->setCheckable(true);
        const bool actif = Lire_Interrupteur_Impression(quoi);
        a->setChecked(actif);
        actions_.insert(libelle, a);
        impression_.insert(int(quoi), a);
        connect(a, &QAction::triggered, this, [quoi](bool coche) {
            Drapeaux_Impression& d = Session_Courante().impression;
            (quoi == Interrupteur_Impression::Ticket          ? d.ticket
             : quoi == Interrupteur_Impression::Bon_Livraison ? d.bon_livraison
                                                              : d.facture) = coche;
            Ecrire_Interrupteur_Impression(quoi, coche);
        });
    }
    Drapeaux_Impression& d = Session_Courante().impression;
    d.ticket = impression_.value(int(Interrupteur_Impression::Ticket))->isChecked();
    d.bon_livraison = impression_.value(int(Interrupteur_Impression::Bon_Livraison))->isChecked();
    d.facture = impression_.value(int(Interrupteur_Impression::Facture))->isChecked();

    ajouter(menu_parametres_, QStringLiteral("Serveur"));
    ajouter(menu_parametres_, QStringLiteral("Sauvegarder maintenant"));
    ajouter(menu_parametres_, QStringLiteral("Dossier des sauvegardes"));
    ajouter(menu_parametres_, QStringLiteral("Dossier de copie des sauvegardes"));
    ajouter(menu_parametres_, QStringLiteral("Restaurer une sauvegarde"));
    menu_parametres_->addSeparator();
    ajouter(menu_parametres_, QStringLiteral("Informations du magasin"));
    menu_parametres_->addSeparator();
    ajouter(menu_parametres_, QStringLiteral("Utilisateurs"));
    ajouter(menu_parametres_, QStringLiteral("Changer mot de passe"));
}

QAction* Main_Form::Action(const QString& libelle) const {
    return actions_.value(libelle);
}

void Main_Form::Brancher_Action(const QString& libelle, std::function<void()> faire) {
    QAction* a = actions_.value(libelle);
    if (!a)
        return;
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [faire = std::move(faire)] { Executer_Protege(faire); });
}

QAction* Main_Form::Action_Impression(Interrupteur_Impression quoi) const {
    return impression_.value(int(quoi));
}

void Main_Form::Ouvrir_Menu(QMenu* menu, const QString& libelle) {
    // At the mouse, as asked; from the keyboard, beside the button instead of wherever the mouse is.
    QPushButton* b = boutons_.value(libelle);
    QPoint position = QCursor::pos();
    if (b && !b->rect().contains(b->mapFromGlobal(position)))
        position = b->mapToGlobal(QPoint(b->width(), 0));
    menu->popup(position);
}

void Main_Form::Brancher_Module(const QString& libelle, std::function<QWidget*()> fenetre,
                                std::function<void()> ouvrir, std::function<void()> liberer) {
    Module& m = modules_[libelle];
    m.libelle = libelle;
    m.fenetre = std::move(fenetre);
    m.ouvrir = std::move(ouvrir);
    m.liberer = std::move(liberer);
}

void Main_Form::Ouvrir_Module(const QString& libelle) {
    const auto it = modules_.constFind(libelle);
    if (it == modules_.constEnd())
        return;
    const Module m = *it;
    if (!Verifier_Acces(m.droit, true))
        return;
    if (!m.ouvrir)
        return;
    // Opened again even when in front: the button is how a user asks to see it up to date.
    const bool avant = ouverture_en_cours_;
    ouverture_en_cours_ = true;
    {
        // Put back even when the opening fails: the error goes on to the handler that shows it.
        const auto retablir = qScopeGuard([this, avant] { ouverture_en_cours_ = avant; });
        m.ouvrir();
    }
    if (m.fenetre)
        if (const QWidget* w = m.fenetre(); w && Est_Enfant_Actif(w))
            devant_ = w;
}

void Main_Form::Definir_Attente(const QString& libelle, std::function<QString()> en_attente) {
    modules_[libelle].en_attente = std::move(en_attente);
}

QString Main_Form::Module_De(const QWidget* fenetre) const {
    if (!fenetre)
        return {};
    for (const Module& m : modules_)
        if (m.fenetre && m.fenetre() == fenetre)
            return m.libelle;
    return {};
}

void Main_Form::Enfant_Active(QMdiSubWindow* sous) {
    // The area reports no active child while a dialog or another window is in front: the
    // module shown stays the same.
    if (!sous)
        sous = zone_->currentSubWindow();
    QWidget* devant = sous ? sous->widget() : nullptr;
    // Only the window in front takes keys and the focus: the windows behind it in their tabs
    // are visible to Qt, and a focus given by their own timers or activation handlers would
    // bring them to the front and send them the next scan.
    for (QMdiSubWindow* s : zone_->subWindowList())
        if (QWidget* w = s->widget())
            w->setEnabled(s == sous);
    const QString libelle = Module_De(devant);
    for (auto it = boutons_.cbegin(); it != boutons_.cend(); ++it)
        it.value()->setChecked(!libelle.isEmpty() && it.key() == libelle);
    if (!devant || devant == devant_)
        return;
    devant_ = devant;
    // The keys go to its scan field: the control the window remembers may be one the focus
    // fell on while it was behind and disabled (the counter's "Rechercher"). Given again once
    // the area is done, which gives a window shown by a tab (or after a tab closed) back that
    // control.
    if (QPointer<QWidget> champ = Garde_Scan::Champ_De_Fenetre(devant)) {
        const auto donner = [champ] {
            if (champ && champ->isEnabled() && champ->isVisible())
                champ->setFocus();
        };
        donner();
        QMetaObject::invokeMethod(this, donner, Qt::QueuedConnection);
    }
    // Brought back by its tab: what other modules changed meanwhile (stock, capital, balances)
    // is read again, the window keeping its row.
    if (ouverture_en_cours_ || libelle.isEmpty())
        return;
    ouverture_en_cours_ = true;
    Executer_Protege([&] { modules_.value(libelle).ouvrir(); });
    ouverture_en_cours_ = false;
}

QMdiSubWindow* Main_Form::Afficher_Enfant(QWidget* fenetre) {
    auto* sous = qobject_cast<QMdiSubWindow*>(fenetre->parentWidget());
    if (!sous || sous->mdiArea() != zone_) {
        sous = new Cadre_Module(fenetre, this);
        zone_->addSubWindow(sous);
    }
    fenetre->show();
    sous->showMaximized();
    zone_->setActiveSubWindow(sous);
    return sous;
}

bool Main_Form::Est_Enfant_Actif(const QWidget* fenetre) const {
    const QMdiSubWindow* sous = zone_->currentSubWindow();
    return sous && sous->widget() == fenetre && sous->isVisible();
}

void Main_Form::Sur_Entree(std::function<void()> faire) {
    sur_entree_.push_back(std::move(faire));
}

void Main_Form::Definir_Arret(std::function<void()> arret) {
    arret_ = std::move(arret);
}

void Main_Form::Entrer() {
    const Utilisateur_Connecte& u = Session_Courante().utilisateur;
    Actualiser_Magasin();
    utilisateur_->setText(QStringLiteral("Utilisateur:") + u.nom_complet);
    // Retail and wholesale look alike: which one is open must show at all times.
    base_->setText(QStringLiteral("Base : ") +
                   (Session_Courante().base.choix == 1 ? QStringLiteral("Gros") : QStringLiteral("Détail")));
    horloge_->setText(maintenant());
    // Activation starts it too; shown is enough for the time to run.
    horloge_pas_.start();
    Actualiser_Copie();
    copie_pas_.start();
    if (const QScreen* ecran = screen())
        setGeometry(ecran->availableGeometry());
    showMaximized();
}

void Main_Form::Actualiser_Magasin() {
    magasin_->Definir_Texte(Session_Courante().utilisateur.raison_sociale);
}

void Main_Form::Commencer() {
    for (const auto& faire : sur_entree_)
        faire();
    Ouvrir_Module(QStringLiteral("Comptoir"));
}

void Main_Form::Activation() {
    if (!horloge_pas_.isActive())
        horloge_pas_.start();
    try {
        Executer_SQL(QStringLiteral(
            "UPDATE Article_Table SET Peremption_Date=null WHERE Peremption_Date='0000-00-00'"));
        activation_en_echec_ = false;
    } catch (const Erreur_BDD& e) {
        // Closing the error box activates this window again: report a failure once, not in a loop.
        if (activation_en_echec_)
            return;
        activation_en_echec_ = true;
        Afficher_Erreur(e.message());
    } catch (const std::exception& e) {
        // Run from the window's event handler: nothing may leave it.
        if (activation_en_echec_)
            return;
        activation_en_echec_ = true;
        Afficher_Erreur(QString::fromUtf8(e.what()));
    }
}

void Main_Form::Tic_Horloge() {
    horloge_->setText(maintenant());
}

void Main_Form::Actualiser_Copie() {
    // Never opens a connection for this: a server that went away is the counter's to report,
    // and a connection attempt would hold the window for its whole wait.
    Connexion& lecture = Base_Donnees::Lecture();
    if (!lecture.est_connectee() || lecture.profondeur_transaction() > 0)
        return;
    const std::optional<Etat_Copie> lu = Lire_Etat_Copie(lecture);
    // A server that did not answer is asked again only every two minutes: each try may hold
    // the window for the connection's whole wait.
    copie_pas_.setInterval(lu ? 15000 : 120000);
    const Etat_Copie e = lu.value_or(Etat_Copie{});
    copie_->setVisible(e.niveau != Etat_Copie::Niveau::Aucune);
    copie_->setText(e.texte());
    copie_->setStyleSheet(e.alerte() ? QStringLiteral("color: #d01010; font-weight: bold;") : QString());
}

bool Main_Form::event(QEvent* evenement) {
    if (evenement->type() == QEvent::WindowActivate && isVisible())
        Activation();
    return QMainWindow::event(evenement);
}

void Main_Form::Quitter_Sans_Demander() {
    sans_question_ = true;
    close();
}

bool Main_Form::Quitter_Permis() {
    const QStringList pertes = Documents_Non_Enregistres();
    if (pertes.isEmpty())
        return true;
    return Interlocuteur_Actif().question_prudente(
        QStringLiteral("Des documents ne sont pas enregistrés et seront perdus :\n%1\n\nQuitter quand même ?")
            .arg(pertes.join(QLatin1Char('\n'))));
}

QStringList Main_Form::Documents_Non_Enregistres() {
    QStringList pertes;
    for (const Module& m : std::as_const(modules_)) {
        if (!m.en_attente)
            continue;
        QString attente;
        Executer_Protege([&] { attente = m.en_attente(); });
        if (!attente.isEmpty())
            pertes << attente;
    }
    return pertes;
}

void Main_Form::closeEvent(QCloseEvent* evenement) {
    // Asked once; the default answer keeps the program open.
    if (!sans_question_ && !Quitter_Permis()) {
        evenement->ignore();
        return;
    }
    horloge_pas_.stop();
    for (const Module& m : std::as_const(modules_)) {
        if (!m.liberer)
            continue;
        try {
            m.liberer();
        } catch (...) {
            // A window that fails to release must not keep the program (and its server) running.
        }
    }
    if (arret_)
        arret_();
    evenement->accept();
}
