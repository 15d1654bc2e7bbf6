/*
 * Lists user accounts in a grid bound to liste_'s model and shows the current account's details
 * and rights beside it. Afficher_Courant copies the current row's name, login, active state and
 * rights into the read-only fields and checkboxes, and enables the buttons. It runs whenever the
 * model's current row changes, the row's data changes, and on open, show and close. Buttons, the
 * context menu and the grid's Insert, Enter and Delete keys all lead to the same handlers, each
 * run inside Executer_Protege. A right's checkbox writes to liste_ as soon as it is clicked, and
 * shows the stored value again if the write is not made. A single Ajout_User_Form is reused for
 * new and changed accounts.
 */
#include "User_Form.h"

#include "Ajout_User_Form.h"
#include "Boutons_Dialogue.h"
#include "Grille.h"
#include "Interlocuteur_Fenetres.h"
#include "Liaison_Grille.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The title is decoded from UTF-8 so accented column titles show correctly; the field name is
// taken as Latin-1.
Colonne_Grille colonne(const char* champ, const char* titre, int largeur) {
    Colonne_Grille c;
    c.champ = QLatin1String(champ);
    c.titre = QString::fromUtf8(titre);
    c.largeur = largeur;
    return c;
}
} // namespace

User_Form::User_Form(Interlocuteur& interlocuteur, QWidget* parent) : QWidget(parent), liste_(interlocuteur) {
    setObjectName(QStringLiteral("User_Form"));
    setWindowTitle(QStringLiteral("Utilisateurs"));

    grille_ = new Grille(this);
    const QList<Colonne_Grille> colonnes = {colonne("Nom", "Nom", 240), colonne("UserName", "UserName", 150),
                                            colonne("Actif_text", "Etat", 100)};
    grille_->Definir_Colonnes(colonnes);
    grille_->Definir_Nom(QStringLiteral("User_DBGrid"));
    Lier_Grille(*grille_, liste_.Modele());
    // Tab leaves the list for the buttons and the rights instead of walking its cells.
    grille_->setTabKeyNavigation(false);
    grille_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter turns Insert, Enter and Delete on the grid into button clicks; see eventFilter.
    grille_->installEventFilter(this);

    activation_ = new QPushButton(QStringLiteral("Désactiver"), this);
    activation_->setObjectName(QStringLiteral("Activation_Button"));
    modifier_ = new QPushButton(QStringLiteral("Modifier"), this);
    nouveau_ = new QPushButton(QStringLiteral("Nouveau"), this);
    supprimer_ = new QPushButton(QStringLiteral("Supprimer"), this);
    for (QPushButton* b : {activation_, modifier_, nouveau_, supprimer_})
        b->setAutoDefault(false);
    // The letters underlined; the list's own keys in the tooltips.
    Donner_Touche(modifier_, QKeySequence(QStringLiteral("Alt+M")));
    Donner_Touche(nouveau_, QKeySequence(QStringLiteral("Alt+N")));
    Donner_Touche(supprimer_, QKeySequence(QStringLiteral("Alt+S")));
    modifier_->setToolTip(
        QStringLiteral("Changer le mot de passe de l'utilisateur choisi (Entrée ou Alt+M)"));
    nouveau_->setToolTip(QStringLiteral("Ajouter un utilisateur (Inser ou Alt+N)"));
    supprimer_->setToolTip(QStringLiteral("Supprimer l'utilisateur choisi (Suppr ou Alt+S)"));

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("User_PopupMenu"));
    action_nouveau_ = menu_->addAction(QStringLiteral("Nouveau"));
    action_modifier_ = menu_->addAction(QStringLiteral("Modifier"));
    action_activation_ = menu_->addAction(QStringLiteral("Désactiver"));

    auto* gauche = new QVBoxLayout;
    gauche->setSpacing(8);
    gauche->addWidget(grille_, 1);
    auto* boutons = new QHBoxLayout;
    boutons->setSpacing(8);
    boutons->addWidget(activation_);
    boutons->addWidget(modifier_);
    boutons->addWidget(nouveau_);
    boutons->addWidget(supprimer_);
    boutons->addStretch();
    gauche->addLayout(boutons);

    auto* droite = new QVBoxLayout;
    droite->setSpacing(10);
    droite->addWidget(Creer_Details());
    droite->addWidget(Creer_Droits(), 1);

    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(12, 12, 12, 12);
    l->setSpacing(12);
    l->addLayout(gauche, 1);
    l->addLayout(droite);

    setTabOrder(grille_, activation_);
    setTabOrder(activation_, modifier_);
    setTabOrder(modifier_, nouveau_);
    setTabOrder(nouveau_, supprimer_);

    // Turns a member function into a slot that runs it inside Executer_Protege. Each button and
    // its menu action therefore share one handler.
    auto protege = [this](void (User_Form::*faire)()) {
        return [this, faire] { Executer_Protege([this, faire] { (this->*faire)(); }); };
    };
    connect(nouveau_, &QPushButton::clicked, this, protege(&User_Form::Nouveau_Click));
    connect(modifier_, &QPushButton::clicked, this, protege(&User_Form::Modifier_Click));
    connect(supprimer_, &QPushButton::clicked, this, protege(&User_Form::Supprimer_Click));
    connect(activation_, &QPushButton::clicked, this, protege(&User_Form::Activation_Click));
    connect(action_nouveau_, &QAction::triggered, this, protege(&User_Form::Nouveau_Click));
    connect(action_modifier_, &QAction::triggered, this, protege(&User_Form::Modifier_Click));
    connect(action_activation_, &QAction::triggered, this, protege(&User_Form::Activation_Click));
    connect(grille_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { menu_->popup(grille_->viewport()->mapToGlobal(p)); });

    connect(&liste_.Modele(), &Modele_Jeu_Resultats::ligne_courante_changee, this,
            [this] { Afficher_Courant(); });
    connect(&liste_.Jeu(), &Jeu_Resultats::ligne_modifiee, this, [this] { Afficher_Courant(); });

    // Created once and kept. Preparer_Nouveau or Preparer_Modification sets it up again before
    // each exec.
    dialogue_ = new Ajout_User_Form(this);
    // Runs before Ouvrir. With no current row the rights are disabled and modify, activation and
    // delete are off.
    Afficher_Courant();
}

QWidget* User_Form::Creer_Details() {
    auto* groupe = new QGroupBox(QStringLiteral("Utilisateur"), this);
    nom_ = new QLineEdit(groupe);
    nom_->setObjectName(QStringLiteral("Nom_Edit"));
    user_name_ = new QLineEdit(groupe);
    user_name_->setObjectName(QStringLiteral("UserName_Edit"));
    for (QLineEdit* e : {nom_, user_name_}) {
        // Read-only and without focus, so Tab skips them and they only show the current row.
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    compte_actif_ = new QCheckBox(QStringLiteral("Compte actif"), groupe);
    compte_actif_->setObjectName(QStringLiteral("Actif_Box"));
    // Shown, never changed here: "Désactiver"/"Activer" asks first.
    compte_actif_->setAttribute(Qt::WA_TransparentForMouseEvents);
    compte_actif_->setFocusPolicy(Qt::NoFocus);

    auto* f = new QFormLayout(groupe);
    f->setContentsMargins(12, 14, 12, 12);
    f->setHorizontalSpacing(12);
    f->setVerticalSpacing(8);
    f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->addRow(QStringLiteral("Nom et prénom"), nom_);
    f->addRow(QStringLiteral("UserName"), user_name_);
    f->addRow(QString(), compte_actif_);
    return groupe;
}

QWidget* User_Form::Creer_Droits() {
    auto* groupe = new QGroupBox(QStringLiteral("Accès"), this);
    groupe->setObjectName(QStringLiteral("Acces_Groupe"));
    auto* titre = new QLabel(QStringLiteral("Modules"), groupe);
    titre->setObjectName(QStringLiteral("Modules_Label"));
    titre->setStyleSheet(QStringLiteral("font-weight: bold; color: #1c2a3a;"));

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(24);
    g->setVerticalSpacing(7);
    int visibles = 0;
    for (const Libelle_Droit& d : Libelles_Droits())
        visibles += d.visible ? 1 : 0;
    // Rounds up so the first column is never the shorter one. For example, 7 visible rights give 4
    // per column: ranks 0–3 go in column 0 and ranks 4–6 in column 1.
    const int par_colonne = (visibles + 1) / 2;
    int rang = 0;
    // Continues the tab order from supprimer_, which is why the buttons are created before
    // Creer_Droits is called.
    QWidget* precedente = supprimer_;
    for (const Libelle_Droit& d : Libelles_Droits()) {
        auto* c = new QCheckBox(d.libelle, groupe);
        c->setObjectName(QStringLiteral("D%1_Box").arg(d.numero));
        // Hidden rights are kept in cases_ and connected too, so Afficher_Courant checks and
        // enables them like the visible ones.
        cases_.insert(d.numero, c);
        const int n = d.numero;
        // clicked fires on user action only, not on the setChecked calls in Afficher_Courant, so
        // displaying a row never writes a right.
        connect(c, &QCheckBox::clicked, this, [this, n](bool coche) { Droit_Click(n, coche); });
        if (!d.visible) {
            c->hide();
            continue;
        }
        // Row is rang modulo par_colonne and column is rang divided by it. Only visible rights
        // reach this line, so zero visible rights never divide by zero.
        g->addWidget(c, rang % par_colonne, rang / par_colonne);
        ++rang;
        setTabOrder(precedente, c);
        precedente = c;
    }
    auto* l = new QVBoxLayout(groupe);
    l->setContentsMargins(14, 14, 14, 14);
    l->setSpacing(10);
    l->addWidget(titre);
    l->addLayout(g);
    l->addStretch();
    return groupe;
}

void User_Form::Ouvrir() {
    liste_.Ouvrir();
    Afficher_Courant();
}

void User_Form::showEvent(QShowEvent* evenement) {
    QWidget::showEvent(evenement);
    // Afficher_Courant runs even if Rouvrir fails inside Executer_Protege, so the form still
    // matches the list's state.
    Executer_Protege([this] { liste_.Rouvrir(); });
    Afficher_Courant();
    grille_->setFocus();
}

void User_Form::closeEvent(QCloseEvent* evenement) {
    // Closes the list and saves the grid layout. Refreshing afterwards shows the closed set, so
    // the buttons and rights end up disabled.
    liste_.Fermer();
    grille_->Enregistrer_Disposition();
    Afficher_Courant();
    QWidget::closeEvent(evenement);
}

void User_Form::keyPressEvent(QKeyEvent* evenement) {
    if (evenement->key() == Qt::Key_Escape) {
        // Inside an MDI area the subwindow is closed rather than only this widget, which would
        // leave an empty frame.
        if (auto* sous = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sous->close();
        else
            close();
        return;
    }
    QWidget::keyPressEvent(evenement);
}

bool User_Form::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == grille_ && evenement->type() == QEvent::KeyPress) {
        const auto* touche = static_cast<QKeyEvent*>(evenement);
        // Any modifier other than the keypad one passes the key on. Alt shortcuts and Shift+Delete
        // are not taken, while the keypad Enter still is.
        if (touche->modifiers() & ~Qt::KeypadModifier)
            return false;
        switch (touche->key()) {
        case Qt::Key_Insert:
            nouveau_->click();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter and Delete are consumed even when the button is disabled, so the grid never
            // acts on them itself.
            if (modifier_->isEnabled())
                modifier_->click();
            return true;
        case Qt::Key_Delete:
            if (supprimer_->isEnabled())
                supprimer_->click();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(objet, evenement);
}

void User_Form::Afficher_Courant() {
    // An id of 0 stands for no current row.
    const bool ligne = liste_.Id_Courant() != 0;
    nom_->setText(liste_.Nom_Courant());
    user_name_->setText(liste_.User_Name_Courant());
    compte_actif_->setChecked(liste_.Actif_Courant());
    for (auto it = cases_.cbegin(); it != cases_.cend(); ++it) {
        it.value()->setChecked(liste_.Droit_Courant(it.key()));
        it.value()->setEnabled(ligne);
    }
    // "Activer" only when a row is current and its account is inactive; otherwise "Désactiver".
    const QString activation =
        ligne && !liste_.Actif_Courant() ? QStringLiteral("Activer") : QStringLiteral("Désactiver");
    activation_->setText(activation);
    // Alt+T in both its captions.
    Donner_Touche(activation_, QKeySequence(QStringLiteral("Alt+T")));
    activation_->setToolTip(QStringLiteral("Désactiver ou activer le compte choisi (Alt+T)"));
    action_activation_->setText(activation);
    // The row buttons and menu actions also need an open, non-empty set, so after closeEvent they
    // are all disabled.
    const bool non_vide = liste_.Jeu().est_ouvert() && !liste_.Est_Vide();
    for (QPushButton* b : {modifier_, activation_, supprimer_})
        b->setEnabled(non_vide && ligne);
    action_modifier_->setEnabled(non_vide && ligne);
    action_activation_->setEnabled(non_vide && ligne);
}

void User_Form::Droit_Click(int n, bool accorde) {
    // Starts false, so if Definir_Droit does not complete inside Executer_Protege the box is reset
    // as well.
    bool ecrit = false;
    Executer_Protege([&] { ecrit = liste_.Definir_Droit(n, accorde); });
    // Refused or failed: the box shows again what the database holds.
    if (!ecrit)
        cases_.value(n)->setChecked(liste_.Droit_Courant(n));
}

void User_Form::Nouveau_Click() {
    // Permis is asked with 0 for a new account and with the current id for a change.
    if (!liste_.Permis(0))
        return;
    dialogue_->Preparer_Nouveau();
    dialogue_->exec();
    // The account is created only when the dialog reports it was saved; focus goes back to the
    // grid either way.
    if (dialogue_->Enregistre())
        liste_.Creer(dialogue_->Fiche());
    grille_->setFocus();
}

void User_Form::Modifier_Click() {
    if (!liste_.Id_Courant() || !liste_.Permis(liste_.Id_Courant()))
        return;
    dialogue_->Preparer_Modification(liste_.Id_Courant(), liste_.Nom_Courant(), liste_.User_Name_Courant());
    dialogue_->exec();
    if (dialogue_->Enregistre())
        liste_.Modifier(dialogue_->Fiche());
    grille_->setFocus();
}

void User_Form::Supprimer_Click() {
    // This handler does no check of its own. Its button is enabled only with a current row in an
    // open, non-empty list.
    liste_.Supprimer();
    grille_->setFocus();
}

void User_Form::Activation_Click() {
    liste_.Basculer_Activation();
}
