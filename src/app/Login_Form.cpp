/*
 * Runs the login dialog. The constructor lays out a banner, the name and password fields, the
 * retail/wholesale choice and the buttons, and fills in the name and choice from the last login on
 * this workstation. Valider_Click checks the entry through Verification_Login. When it is
 * accepted, the main window set by Definir_Principale becomes the program's main window, is shown,
 * this dialog hides, and the main window starts its modules. Escape and "Annuler" both go through
 * Annuler_Click. On each show and activation, the focus goes to the name field if it is empty,
 * otherwise to the password.
 */
#include "Login_Form.h"

#include "Appairage_Poste_Form.h"
#include "Base_Donnees.h"
#include "Champs_Saisie.h"
#include "Configuration.h"
#include "Demarrage.h"
#include "Interlocuteur_Fenetres.h"
#include "Main_Form.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Login_Form::Login_Form(QWidget* parent, Verification_Login::Nom_Base_Fn nom_base)
    : QDialog(parent), nom_base_(std::move(nom_base)) {
    setObjectName(QStringLiteral("Login_Form"));
    setWindowTitle(QStringLiteral("Login"));
    setFixedSize(470, 236);

    auto* bandeau = new QWidget(this);
    bandeau->setObjectName(QStringLiteral("Login_Bandeau"));
    bandeau->setAttribute(Qt::WA_StyledBackground, true);
    auto* titre = new QLabel(QStringLiteral("Zelvamor"), bandeau);
    titre->setObjectName(QStringLiteral("Login_Titre"));
    auto* sous_titre = new QLabel(QStringLiteral("Gestion commerciale et point de vente"), bandeau);
    sous_titre->setObjectName(QStringLiteral("Login_Sous_Titre"));
    auto* lb = new QHBoxLayout(bandeau);
    lb->setContentsMargins(18, 8, 18, 8);
    lb->addWidget(titre);
    lb->addStretch();
    lb->addWidget(sous_titre, 0, Qt::AlignBottom);

    nom_ = new QLineEdit(this);
    nom_->setObjectName(QStringLiteral("UserName_Edit"));
    // User names are stored in upper case; what is typed is shown and checked that way.
    Saisir_En_Majuscules(nom_);
    nom_->setMaxLength(50);
    mot_de_passe_ = new QLineEdit(this);
    mot_de_passe_->setObjectName(QStringLiteral("Password_Edit"));
    mot_de_passe_->setEchoMode(QLineEdit::Password);
    Selectionner_Au_Clic(nom_);
    Selectionner_Au_Clic(mot_de_passe_);

    detail_ = new QRadioButton(QStringLiteral("Détail"), this);
    gros_ = new QRadioButton(QStringLiteral("Gros"), this);
    choix_ = new QButtonGroup(this);
    // Ids 0 and 1 are what Choix returns and Definir_Choix takes: 0 for retail (Détail), 1 for
    // wholesale (Gros).
    choix_->addButton(detail_, 0);
    choix_->addButton(gros_, 1);
    // Beside the database choice: the window's size is fixed, and its bottom row is full.
    appairer_ = new QPushButton(QStringLiteral("Appairer ce poste…"), this);
    appairer_->setObjectName(QStringLiteral("Appairer_Button"));
    // Not auto-default, so Enter in a field still triggers Valider and not pairing.
    appairer_->setAutoDefault(false);
    // Hidden until the Show event decides, from where the server is, whether this till needs
    // pairing.
    appairer_->setVisible(false);
    auto* ligne_choix = new QHBoxLayout;
    ligne_choix->setSpacing(22);
    ligne_choix->addWidget(detail_);
    ligne_choix->addWidget(gros_);
    ligne_choix->addStretch();
    ligne_choix->addWidget(appairer_);

    auto* formulaire = new QFormLayout;
    formulaire->setHorizontalSpacing(14);
    formulaire->setVerticalSpacing(8);
    formulaire->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    formulaire->addRow(QStringLiteral("Nom d'utilisateur"), nom_);
    formulaire->addRow(QStringLiteral("Mot de passe"), mot_de_passe_);
    formulaire->addRow(QString(), ligne_choix);

    version_ = new QLabel(QStringLiteral("Zelvamor  2024-11-13"), this);
    version_->setObjectName(QStringLiteral("Version_Label"));
    valider_ = new QPushButton(QStringLiteral("Valider"), this);
    annuler_ = new QPushButton(QStringLiteral("Annuler"), this);
    // Enter anywhere in the dialog validates; Annuler never becomes the default when it gets
    // focus.
    valider_->setDefault(true);
    annuler_->setAutoDefault(false);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(version_, 0, Qt::AlignBottom);
    boutons->addStretch();
    boutons->addWidget(valider_);
    boutons->addWidget(annuler_);

    auto* corps = new QVBoxLayout;
    corps->setContentsMargins(22, 12, 18, 12);
    corps->setSpacing(10);
    corps->addLayout(formulaire);
    corps->addStretch();
    corps->addLayout(boutons);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(bandeau);
    l->addLayout(corps, 1);

    setTabOrder(nom_, mot_de_passe_);
    setTabOrder(mot_de_passe_, detail_);
    setTabOrder(detail_, valider_);
    setTabOrder(valider_, annuler_);
    // Pairing comes last in the tab chain, after Annuler, although it sits on the choice row.
    setTabOrder(annuler_, appairer_);

    connect(valider_, &QPushButton::clicked, this, &Login_Form::Valider_Click);
    connect(annuler_, &QPushButton::clicked, this, &Login_Form::Annuler_Click);
    // Pairing may change what this till points to; afterwards the focus returns to the field to
    // type in.
    connect(appairer_, &QPushButton::clicked, this, [this] {
        Appairage_Poste_Form f(this);
        f.exec();
        Placer_Focus();
    });

    // What the last login on this workstation chose.
    const Choix_Login choix = Lire_Choix_Login();
    // A remembered name makes Placer_Focus start on the password.
    nom_->setText(choix.nom_utilisateur);
    Definir_Choix(choix.base);
}

int Login_Form::Choix() const {
    // Any id other than 1, including -1 when no button is checked, counts as retail (0).
    return choix_->checkedId() == 1 ? 1 : 0;
}

void Login_Form::Definir_Choix(int choix) {
    (choix == 1 ? gros_ : detail_)->setChecked(true);
}

bool Login_Form::event(QEvent* evenement) {
    if (evenement->type() == QEvent::Show)
        appairer_->setVisible(!Base_Donnees::Serveur_Sur_Ce_Poste());
    // Qt handles the event first; the focus is set afterwards so that Qt's own focus handling does
    // not override it.
    const bool r = QDialog::event(evenement);
    // A click that activates the window has already put the focus in the field the user wants.
    if (evenement->type() == QEvent::Show || (evenement->type() == QEvent::WindowActivate &&
                                              focusWidget() != nom_ && focusWidget() != mot_de_passe_))
        Placer_Focus();
    return r;
}

void Login_Form::Placer_Focus() {
    // For example, with "DUPONT" filled in, the password field gets the focus with its text
    // selected, so typing replaces it.
    QLineEdit* champ = nom_->text().isEmpty() ? nom_ : mot_de_passe_;
    champ->setFocus();
    champ->selectAll();
}

void Login_Form::Valider_Click() {
    Executer_Protege([this] {
        Verification_Login verification(Interlocuteur_Actif(), nom_base_);
        // Any result other than Accepte leaves the dialog open, with the focus back in a field for
        // another try.
        if (verification.Valider(nom_->text(), mot_de_passe_->text(), Choix()) != Resultat_Login::Accepte) {
            Placer_Focus();
            return;
        }
        // Records the login under the name typed, before the main window reads the session in
        // Entrer.
        verification.Entrer(nom_->text());
        Entrer_Et_Commencer();
    });
}

void Login_Form::Entrer_Et_Commencer() {
    // With no main window set, or one already destroyed (the QPointer is then null), a successful
    // login only hides this dialog.
    if (!principale_) {
        hide();
        return;
    }
    // The main window is shown before this one is hidden, so the program never has no window.
    Definir_Fenetre_Principale(principale_);
    principale_->Entrer();
    hide();
    // Commencer runs the actions added with Sur_Entree and then opens the counter, after this
    // dialog is already hidden.
    principale_->Commencer();
}

void Login_Form::Annuler_Click() {
    // The action set with Definir_Annulation replaces ending the program.
    if (annuler_action_)
        annuler_action_();
    else
        QCoreApplication::exit(0);
}

void Login_Form::reject() {
    // Escape and the window's close button go through the same path as "Annuler", so the dialog is
    // never simply rejected.
    Annuler_Click();
}
