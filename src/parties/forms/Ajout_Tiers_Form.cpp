/*
 * A modal dialog for entering one party's card (name, address, town, wilaya, phone, fax and
 * email), built for a client or a supplier according to the genre the constructor receives. A
 * caller fills the fields with Definir_Fiche and then calls Demander. Demander runs the dialog and
 * returns the typed card, read through Fiche, only when Enregistrer was clicked. The flag valide_
 * is the only state shared between the save button and Demander. showEvent clears it at each
 * showing and the save button sets it just before accepting, so Esc, Annuler or closing the window
 * leave it false.
 */
#include "Ajout_Tiers_Form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Ajout_Tiers_Form::Ajout_Tiers_Form(Genre_Tiers genre, QWidget* parent) : QDialog(parent) {
    const bool client = genre == Genre_Tiers::Client;
    // Only the object name and the caption depend on the genre; the fields and buttons are the
    // same for both.
    setObjectName(client ? QStringLiteral("Ajout_Client_Form") : QStringLiteral("Ajout_Fournisseur_Form"));
    const QString titre = client ? QStringLiteral("Ajout/Modification Client")
                                 : QStringLiteral("Ajout/Modification Fournisseur");
    setWindowTitle(titre);
    // Closing this dialog never counts as closing the application's last window, so it cannot end
    // the event loop.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* entete = new QLabel(titre, this);
    entete->setObjectName(QStringLiteral("Titre_Fiche"));
    QFont f = entete->font();
    f.setBold(true);
    // The heading is a quarter larger than the dialog's font: a 9-point font becomes 11.25 points.
    f.setPointSizeF(f.pointSizeF() * 1.25);
    entete->setFont(f);

    // Each field is owned by the dialog and named for lookup. Its length is capped at the width
    // Largeurs_Tiers gives for it, so typing stops at that many characters.
    auto champ = [this](const char* nom, int largeur) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nom));
        e->setMaxLength(largeur);
        return e;
    };
    const Largeurs_Fiche& l = Largeurs_Tiers;
    nom_ = champ("Nom_Edit", l.nom);
    adresse_ = champ("Adresse_Edit", l.adresse);
    ville_ = champ("Ville_Edit", l.ville);
    wilaya_ = champ("Wilaya_Edit", l.wilaya);
    telephone_ = champ("Telephone_Edit", l.telephone);
    fax_ = champ("Fax_Edit", l.fax);
    email_ = champ("EMail_Edit", l.email);
    nom_->setMinimumWidth(340);

    auto* formulaire = new QFormLayout;
    formulaire->setHorizontalSpacing(14);
    formulaire->setVerticalSpacing(8);
    formulaire->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    formulaire->addRow(QStringLiteral("Nom"), nom_);
    formulaire->addRow(QStringLiteral("Adresse"), adresse_);
    formulaire->addRow(QStringLiteral("Ville"), ville_);
    formulaire->addRow(QStringLiteral("Wilaya"), wilaya_);
    formulaire->addRow(QStringLiteral("Tel."), telephone_);
    formulaire->addRow(QStringLiteral("Fax"), fax_);
    formulaire->addRow(QStringLiteral("EMail"), email_);

    enregistrer_ = new QPushButton(QStringLiteral("Enregistrer"), this);
    annuler_ = new QPushButton(QStringLiteral("Annuler"), this);
    // Enregistrer is the default button and neither button is auto-default. Enter therefore
    // presses Enregistrer even while Annuler has the focus.
    enregistrer_->setDefault(true);
    // The default button is drawn in bold, wider than its text measured in the plain font; the
    // style sheet's minimum would override setMinimumWidth.
    enregistrer_->setStyleSheet(QStringLiteral("QPushButton { min-width: 96px; }"));
    enregistrer_->setAutoDefault(false);
    annuler_->setAutoDefault(false);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(enregistrer_);
    boutons->addWidget(annuler_);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 16, 20, 14);
    v->setSpacing(14);
    v->addWidget(entete);
    v->addLayout(formulaire);
    v->addLayout(boutons);

    // valide_ is set before accept() because Demander reads it as soon as exec() returns.
    connect(enregistrer_, &QPushButton::clicked, this, [this] {
        valide_ = true;
        accept();
    });
    connect(annuler_, &QPushButton::clicked, this, &QDialog::reject);
}

void Ajout_Tiers_Form::Definir_Fiche(const Fiche_Tiers& f) {
    nom_->setText(f.nom);
    adresse_->setText(f.adresse);
    ville_->setText(f.ville);
    wilaya_->setText(f.wilaya);
    telephone_->setText(f.telephone);
    fax_->setText(f.fax);
    email_->setText(f.email);
}

Fiche_Tiers Ajout_Tiers_Form::Fiche() const {
    return Fiche_Tiers{nom_->text(),       adresse_->text(), ville_->text(), wilaya_->text(),
                       telephone_->text(), fax_->text(),     email_->text()};
}

std::optional<Fiche_Tiers> Ajout_Tiers_Form::Demander() {
    // The result of exec() is not used; valide_ alone tells a save from a cancel.
    exec();
    if (!valide_)
        return std::nullopt;
    return Fiche();
}

void Ajout_Tiers_Form::showEvent(QShowEvent* evenement) {
    // Reset at each showing, so a save from an earlier showing is not counted for this one.
    valide_ = false;
    QDialog::showEvent(evenement);
    // The name is selected, so typing replaces the card's old name when editing.
    nom_->setFocus();
    nom_->selectAll();
}
