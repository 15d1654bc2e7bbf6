/*
 * A dialog that fills a Fiche_Utilisateur: the caller prepares it for a new user or for a password
 * change, shows it, then reads Enregistre() and Fiche(). "Enregistrer" runs
 * Controler_Fiche_Utilisateur with the edited id. On a fault it shows the message and moves focus
 * to the faulty field; otherwise it sets enregistre_ and accepts. Nothing here writes to the
 * database.
 */
#include "Ajout_User_Form.h"

#include "Champs_Saisie.h"
#include "Habillage_Dialogue.h"
#include "Interlocuteur.h"
#include "Interlocuteur_Fenetres.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Ajout_User_Form::Ajout_User_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Ajout_User_Form"));
    setWindowTitle(QStringLiteral("Ajout/Modification Utilisateur"));
    // Closing this dialog does not end the application.
    setAttribute(Qt::WA_QuitOnClose, false);

    nom_ = new QLineEdit(this);
    nom_->setObjectName(QStringLiteral("Nom_Edit"));
    user_name_ = new QLineEdit(this);
    user_name_->setObjectName(QStringLiteral("UserName_Edit"));
    for (QLineEdit* e : {nom_, user_name_}) {
        // Names are upper case and limited to 50 characters.
        Saisir_En_Majuscules(e);
        e->setMaxLength(50); // the columns' size
    }
    mot_de_passe_ = new QLineEdit(this);
    mot_de_passe_->setObjectName(QStringLiteral("Password_Edit"));
    confirmation_ = new QLineEdit(this);
    confirmation_->setObjectName(QStringLiteral("Confirmation_Edit"));
    for (QLineEdit* e : {nom_, user_name_, mot_de_passe_, confirmation_}) {
        e->setMinimumWidth(260);
        Selectionner_Au_Clic(e);
    }
    mot_de_passe_->setEchoMode(QLineEdit::Password);
    confirmation_->setEchoMode(QLineEdit::Password);

    auto* formulaire = Creer_Formulaire();
    formulaire->addRow(QStringLiteral(" Nom et prénom"), nom_);
    formulaire->addRow(QStringLiteral(" UserName"), user_name_);
    formulaire->addRow(QStringLiteral(" Mot de passe"), mot_de_passe_);
    formulaire->addRow(QStringLiteral(" Confirmation"), confirmation_);
    const Boutons_Dialogue boutons = Disposer_Dialogue(
        *this, QStringLiteral("Ajout/Modification Utilisateur"), formulaire, QStringLiteral("Enregistrer"));
    enregistrer_ = boutons.valider;
    annuler_ = boutons.annuler;

    setTabOrder(nom_, user_name_);
    setTabOrder(user_name_, mot_de_passe_);
    setTabOrder(mot_de_passe_, confirmation_);
    setTabOrder(confirmation_, enregistrer_);
    setTabOrder(enregistrer_, annuler_);

    connect(enregistrer_, &QPushButton::clicked, this,
            [this] { Executer_Protege([this] { Enregistrer_Click(); }); });
}

void Ajout_User_Form::Preparer_Nouveau() {
    // 0 is the id Controler_Fiche_Utilisateur receives for a new user.
    id_ = 0;
    for (QLineEdit* e : {nom_, user_name_, mot_de_passe_, confirmation_}) {
        e->clear();
        // Undoes the read-only state and NoFocus that Preparer_Modification may have left from an
        // earlier use.
        e->setReadOnly(false);
        e->setFocusPolicy(Qt::StrongFocus);
    }
}

void Ajout_User_Form::Preparer_Modification(qint64 id, const QString& nom, const QString& user_name) {
    id_ = id;
    nom_->setText(nom);
    user_name_->setText(user_name);
    for (QLineEdit* e : {nom_, user_name_}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus); // Tab goes straight to what can be changed
    }
    // Both fields are preset, so leaving them untouched makes Modifier_Utilisateur write nothing.
    mot_de_passe_->setText(Mot_De_Passe_Inchange);
    confirmation_->setText(Mot_De_Passe_Inchange);
}

Fiche_Utilisateur Ajout_User_Form::Fiche() const {
    return Fiche_Utilisateur{nom_->text(), user_name_->text(), mot_de_passe_->text(), confirmation_->text()};
}

void Ajout_User_Form::showEvent(QShowEvent* evenement) {
    // Reset at each showing, so a reused dialog closed by "Annuler" does not report the previous
    // save.
    enregistre_ = false;
    QDialog::showEvent(evenement);
    // A changed user's names cannot be edited: the password is what there is to type.
    QLineEdit* premier = nom_->isReadOnly() ? mot_de_passe_ : nom_;
    premier->setFocus();
    premier->selectAll();
}

void Ajout_User_Form::Enregistrer_Click() {
    const Fiche_Utilisateur f = Fiche();
    const QString faute = Controler_Fiche_Utilisateur(f, id_);
    if (!faute.isEmpty()) {
        Interlocuteur_Actif().information(faute);
        // Follows the order of Controler_Fiche_Utilisateur; the remaining fault is a taken user
        // name.
        QLineEdit* champ = f.nom.isEmpty()                    ? nom_
                           : f.user_name.isEmpty()            ? user_name_
                           : f.mot_de_passe != f.confirmation ? confirmation_
                                                              : user_name_;
        // While a password change is being prepared, the names are read-only, so a taken-name
        // fault leaves the focus where it was.
        if (!champ->isReadOnly()) {
            champ->setFocus();
            champ->selectAll();
        }
        return;
    }
    enregistre_ = true;
    accept();
}
