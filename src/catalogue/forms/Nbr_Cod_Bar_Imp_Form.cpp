/*
 * Asks how many barcode labels to print and whether to include the purchase price, as one shared
 * modal dialog. Instance creates it on first use and deletes it when the application is about to
 * quit. Each showing resets the count to 1, unchecks the price box and clears the validated flag.
 * Only the Valider button records the checkbox state and sets that flag, so callers read
 * Demander's result, then Nombre and Imprimer_Prix_Achat.
 */
#include "Nbr_Cod_Bar_Imp_Form.h"

#include "Boutons_Dialogue.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

Nbr_Cod_Bar_Imp_Form::Nbr_Cod_Bar_Imp_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Nbr_Cod_Bar_Imp_Form"));
    setWindowTitle(QStringLiteral("Impression des codes à barres"));
    // The dialog has no parent, so this keeps its closing from counting toward quitting the
    // application.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* libelle = new QLabel(QStringLiteral("Nombre de tickets"), this);
    nombre_ = new QSpinBox(this);
    nombre_->setObjectName(QStringLiteral("Nombre_Edit"));
    // No limit: a count of 0 or less still prints one label.
    nombre_->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    nombre_->setAlignment(Qt::AlignRight);
    nombre_->setMinimumWidth(120);
    // The program's style sheet draws the arrow buttons of a spin box blank: Up and Down, or
    // the digits typed, change the count.
    nombre_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    libelle->setBuddy(nombre_);
    prix_achat_ = new QCheckBox(QStringLiteral("Imprimer prix d'achat"), this);

    const Boutons_Dialogue boutons = Creer_Boutons_Dialogue(this);
    valider_ = boutons.valider;
    annuler_ = boutons.annuler;

    auto* haut = new QHBoxLayout;
    haut->setSpacing(12);
    haut->addWidget(libelle);
    haut->addWidget(nombre_, 1);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(18, 18, 18, 14);
    l->setSpacing(14);
    l->addLayout(haut);
    l->addWidget(prix_achat_);
    l->addLayout(boutons.rangee);

    connect(valider_, &QPushButton::clicked, this, [this] {
        // Digits typed but not yet committed to the spin box are parsed here, so Nombre returns
        // what is on screen.
        nombre_->interpretText();
        // The checkbox is copied only on Valider; Nombre, in contrast, reads the spin box live.
        prix_achat_valide_ = prix_achat_->isChecked();
        valide_ = true;
        accept();
    });
    connect(annuler_, &QPushButton::clicked, this, &QDialog::reject);
}

Nbr_Cod_Bar_Imp_Form& Nbr_Cod_Bar_Imp_Form::Instance() {
    // QPointer turns null once the dialog is deleted at quit, so a later call would build a fresh
    // one rather than return a dangling reference.
    static QPointer<Nbr_Cod_Bar_Imp_Form> f;
    if (!f) {
        f = new Nbr_Cod_Bar_Imp_Form;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete f.data(); });
    }
    return *f;
}

bool Nbr_Cod_Bar_Imp_Form::Demander() {
    exec();
    // showEvent set valide_ to false, so closing by Annuler, Esc or the window's close button
    // returns false.
    return valide_;
}

int Nbr_Cod_Bar_Imp_Form::Nombre() const {
    return nombre_->value();
}

bool Nbr_Cod_Bar_Imp_Form::Imprimer_Prix_Achat() const {
    return prix_achat_valide_;
}

void Nbr_Cod_Bar_Imp_Form::showEvent(QShowEvent* evenement) {
    // The reset happens before the base showEvent so the dialog never appears with the previous
    // choice.
    valide_ = false;
    prix_achat_->setChecked(false);
    nombre_->setValue(1);
    QDialog::showEvent(evenement);
    nombre_->setFocus();
    // Focus and selection come after showing, so typing replaces the "1" at once.
    nombre_->selectAll();
}
