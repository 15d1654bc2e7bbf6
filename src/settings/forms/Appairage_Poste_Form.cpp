/*
 * Pairs this till with a server till: the user types the server's IPv4 address and the code that
 * server shows. Appairer_Click sends them with this machine's host name and the configured port
 * through Appairer_Ce_Poste, then stores the result with Enregistrer_Appairage. showEvent resets
 * the outcome flag and refills the address from the saved server setting each time the dialog
 * opens, so Appaire() reflects only the latest showing. On success the dialog accepts; on any
 * refusal it stays open with the reason and an emptied code.
 */
#include "Appairage_Poste_Form.h"

#include "Adresse_Serveur.h"
#include "Appairage.h"
#include "Champs_Saisie.h"
#include "Configuration.h"
#include "Habillage_Dialogue.h"
#include "Interlocuteur.h"
#include "Interlocuteur_Fenetres.h"
#include "Poste_Local.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

Appairage_Poste_Form::Appairage_Poste_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Appairage_Poste_Form"));
    setWindowTitle(QStringLiteral("Appairage"));
    // Closing this dialog does not quit the application, even when it is the last window shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumWidth(440);

    adresse_ = Creer_Champ_IPv4(this);
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("Code_Edit"));
    code_->setPlaceholderText(QStringLiteral("ABCD-EFGH"));
    code_->setMaxLength(20);
    Saisir_En_Majuscules(code_);
    // Creer_Champ_IPv4 gives the address field a fixed width, so its minimum width is that width;
    // the code field copies it so both fields line up, and FieldsStayAtSizeHint keeps them from
    // stretching.
    code_->setFixedWidth(adresse_->minimumWidth());

    auto* formulaire = Creer_Formulaire();
    formulaire->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    formulaire->addRow(QStringLiteral("Poste serveur"), adresse_);
    formulaire->addRow(QStringLiteral("Code d'appairage"), code_);
    auto* aide = new QLabel(
        QStringLiteral("Sur le poste serveur : Paramètres > Serveur, « Appairer un poste… ». Tapez ici "
                       "l'adresse et le code qu'il affiche. Ce poste reçoit alors son propre accès à la "
                       "base, par une liaison chiffrée."),
        this);
    aide->setObjectName(QStringLiteral("Aide_Label"));
    aide->setWordWrap(true);
    aide->setStyleSheet(QStringLiteral("color: #5b6776;"));

    auto* contenu = new QVBoxLayout;
    contenu->setSpacing(12);
    contenu->addLayout(formulaire);
    contenu->addWidget(aide);
    contenu->addStretch();
    const Boutons_Dialogue boutons =
        Disposer_Dialogue(*this, QStringLiteral("Appairer ce poste"), contenu, QStringLiteral("Appairer"));
    appairer_ = boutons.valider;
    connect(appairer_, &QPushButton::clicked, this,
            [this] { Executer_Protege([this] { Appairer_Click(); }); });
}

void Appairage_Poste_Form::showEvent(QShowEvent* evenement) {
    QDialog::showEvent(evenement);
    // Reset at each showing, so a dialog reused after a success does not report the earlier
    // pairing.
    appaire_ = false;
    const QString reglee = Lire_Adresse_Serveur_Reglee();
    // A saved address that belongs to this machine is not offered, since a till cannot pair with
    // itself; Appairer_Click refuses the same case.
    adresse_->setText(Adresse_De_Ce_Poste(reglee) ? QString() : reglee);
    code_->clear();
    (adresse_->text().isEmpty() ? adresse_ : code_)->setFocus();
}

void Appairage_Poste_Form::Appairer_Click() {
    // Normaliser_IPv4 yields no value when the text is not a usable IPv4 address, which gives the
    // same message as an address of this machine.
    const std::optional<QString> adresse = Normaliser_IPv4(adresse_->text());
    if (!adresse || Adresse_De_Ce_Poste(*adresse)) {
        Interlocuteur_Actif().information(
            QStringLiteral("Tapez l'adresse IPv4 du poste serveur sur le réseau du magasin (par exemple "
                           "192.168.1.10), telle que sa fenêtre d'appairage l'affiche."));
        adresse_->setFocus();
        return;
    }
    // Appairer_Ce_Poste returns its outcome directly, so the wait cursor covers the whole exchange
    // and is restored before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Issue_Appairage issue = Appairer_Ce_Poste(*adresse, Lire_Parametres_Demarrage().port, code_->text(),
                                                    QSysInfo::machineHostName());
    QApplication::restoreOverrideCursor();
    QString erreur;
    // Both failures share one path: the server's refusal shows issue.message, while a successful
    // exchange that could not be stored shows the error from Enregistrer_Appairage. The address
    // stays and only the code is emptied for a new attempt.
    if (!issue.reussi || !Enregistrer_Appairage(issue.appairage, &erreur)) {
        Interlocuteur_Actif().information(issue.reussi ? erreur : issue.message);
        code_->clear();
        code_->setFocus();
        return;
    }
    // Set before accept(), so a caller reading Appaire() after the dialog closes sees true.
    appaire_ = true;
    Interlocuteur_Actif().information(
        QStringLiteral("Ce poste est appairé au poste serveur %1. Ses échanges avec lui sont chiffrés, et il "
                       "refusera toute autre machine qui prendrait cette adresse.")
            .arg(*adresse));
    accept();
}
