/*
 * Lets the logged-in user change their user name and password through four fields, a checkbox that
 * shows or masks the three password fields, and Valider and Annuler. Preparer fills the name from
 * the current session and empties and masks the passwords; the constructor calls it once, and a
 * caller may call it again before reuse. Valider_Click hands the four texts, the session and the
 * active messenger to Changer_Mot_De_Passe, so the form itself shows no message and on failure
 * only moves focus. valide_ is cleared at each showing and set just before accept().
 */
#include "Changer_Password_Form.h"

#include "Champs_Saisie.h"
#include "Habillage_Dialogue.h"
#include "Interlocuteur.h"
#include "Interlocuteur_Fenetres.h"
#include "Session.h"
#include "Utilisateurs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Changer_Password_Form::Changer_Password_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Changer_Password_Form"));
    setWindowTitle(QStringLiteral("Changer le mot de passe"));
    setAttribute(Qt::WA_QuitOnClose, false);

    user_name_ = new QLineEdit(this);
    user_name_->setObjectName(QStringLiteral("UserName_Edit"));
    Saisir_En_Majuscules(user_name_);
    user_name_->setMaxLength(50);
    actuel_ = new QLineEdit(this);
    actuel_->setObjectName(QStringLiteral("Actuel_Edit"));
    nouveau_ = new QLineEdit(this);
    nouveau_->setObjectName(QStringLiteral("Nouveau_Edit"));
    confirmation_ = new QLineEdit(this);
    confirmation_->setObjectName(QStringLiteral("Confirmation_Edit"));
    // All four fields get the same minimum width and select their whole text on click.
    for (QLineEdit* e : {user_name_, actuel_, nouveau_, confirmation_}) {
        e->setMinimumWidth(240);
        Selectionner_Au_Clic(e);
    }
    voir_ = new QCheckBox(QStringLiteral("Voir les mots de passe"), this);
    voir_->setObjectName(QStringLiteral("Voir_Box"));

    auto* formulaire = Creer_Formulaire();
    formulaire->addRow(QStringLiteral("UserName"), user_name_);
    formulaire->addRow(QStringLiteral("Mot de passe en cours"), actuel_);
    formulaire->addRow(QStringLiteral("Nouveau mot de passe"), nouveau_);
    formulaire->addRow(QStringLiteral("Confirmation de mot de passe"), confirmation_);
    formulaire->addRow(QString(), voir_);
    const Boutons_Dialogue boutons = Disposer_Dialogue(*this, QStringLiteral("Changement du mot de passe"),
                                                       formulaire, QStringLiteral("Valider"));
    valider_ = boutons.valider;
    annuler_ = boutons.annuler;

    // The tab order runs name, the three passwords, the checkbox, then Valider and Annuler.
    setTabOrder(user_name_, actuel_);
    setTabOrder(actuel_, nouveau_);
    setTabOrder(nouveau_, confirmation_);
    setTabOrder(confirmation_, voir_);
    setTabOrder(voir_, valider_);
    setTabOrder(valider_, annuler_);

    // toggled passes the checked state straight to Voir_Click as its argument.
    connect(voir_, &QCheckBox::toggled, this, &Changer_Password_Form::Voir_Click);
    connect(valider_, &QPushButton::clicked, this, [this] { Executer_Protege([this] { Valider_Click(); }); });
    // Filling the form here means it is ready even if the caller never calls Preparer.
    Preparer();
}

void Changer_Password_Form::Preparer() {
    user_name_->setText(Session_Courante().utilisateur.nom_utilisateur);
    voir_->setChecked(false);
    // Called directly because setChecked(false) emits toggled only when the state changes; on an
    // already unchecked box the passwords would otherwise keep their current echo mode.
    Voir_Click(false);
    for (QLineEdit* e : {actuel_, nouveau_, confirmation_})
        e->clear();
}

void Changer_Password_Form::Voir_Click(bool voir) {
    for (QLineEdit* e : {actuel_, nouveau_, confirmation_})
        e->setEchoMode(voir ? QLineEdit::Normal : QLineEdit::Password);
}

void Changer_Password_Form::showEvent(QShowEvent* evenement) {
    // Cleared at each showing, so a reused dialog does not report an earlier change.
    valide_ = false;
    QDialog::showEvent(evenement);
    // The name is already filled, so the cursor starts on the current password.
    actuel_->setFocus();
}

void Changer_Password_Form::Valider_Click() {
    if (!Changer_Mot_De_Passe(Session_Courante(), user_name_->text(), actuel_->text(), nouveau_->text(),
                              confirmation_->text(), Interlocuteur_Actif())) {
        // Back to the field the message is about.
        QLineEdit* champ = user_name_->text().isEmpty()                                     ? user_name_
                           : actuel_->text() != Session_Courante().utilisateur.mot_de_passe ? actuel_
                           : nouveau_->text() != confirmation_->text()                      ? confirmation_
                                                                                            : user_name_;
        // The tests run in order: empty name, then a current password differing from the
        // session's, then new and confirmation differing. For example, a correct current password
        // with new "abc" and confirmation "abd" selects the confirmation field. Any other refusal
        // returns to the name; selectAll lets the retyped text replace the old.
        champ->setFocus();
        champ->selectAll();
        return;
    }
    // Set before accept(), so Valide() is true when the caller's exec() returns.
    valide_ = true;
    accept();
}
