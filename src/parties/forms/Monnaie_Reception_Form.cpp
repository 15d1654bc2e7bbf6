#include "Monnaie_Reception_Form.h"

#include "Champs_Saisie.h"
#include "Choix_Tiers_Form.h"
#include "Formats.h"
#include "Interlocuteur.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

Monnaie_Reception_Form::Monnaie_Reception_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Monnaie_Reception_Form"));
    setWindowTitle(QStringLiteral("Versement fournisseur"));
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(399, 270);

    QFont grand = font();
    grand.setPointSizeF(grand.pointSizeF() * 1.5);
    grand.setBold(true);

    auto* libelle_total = new QLabel(QStringLiteral("Total"), this);
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("Total_Label"));
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total_->setFont(grand);
    total_->setMinimumWidth(190);

    auto* libelle_versement = new QLabel(QStringLiteral("Versement"), this);
    versement_ = new Champ_Montant(0, this);
    versement_->setObjectName(QStringLiteral("Versement_Edit"));
    versement_->setFont(grand);
    versement_->setMinimumWidth(190);
    // The one field to fill: it stands out.
    versement_->setStyleSheet(QStringLiteral("QAbstractSpinBox { background: #fff6cc; }"));
    libelle_versement->setBuddy(versement_);
    for (QLabel* l : {libelle_total, libelle_versement})
        l->setFont(grand);

    groupe_ = new QGroupBox(QStringLiteral("Fournisseur"), this);
    ligne_nom_ = new QLabel(groupe_);
    ligne_ancien_ = new QLabel(groupe_);
    ligne_nouveau_ = new QLabel(groupe_);
    auto* lg = new QVBoxLayout(groupe_);
    lg->setSpacing(2);
    lg->addWidget(ligne_nom_);
    lg->addWidget(ligne_ancien_);
    lg->addWidget(ligne_nouveau_);

    fournisseur_ = new QPushButton(QStringLiteral("Fournisseur"), this);
    annuler_ = new QPushButton(QStringLiteral("Annuler"), this);
    ok_ = new QPushButton(QStringLiteral("Ok"), this);
    ok_->setDefault(true);
    for (QPushButton* b : {fournisseur_, annuler_, ok_})
        b->setAutoDefault(false);

    auto* montants = new QGridLayout;
    montants->setHorizontalSpacing(14);
    montants->setVerticalSpacing(8);
    montants->addWidget(libelle_total, 0, 0);
    montants->addWidget(total_, 0, 1);
    montants->addWidget(libelle_versement, 1, 0);
    montants->addWidget(versement_, 1, 1);
    montants->setColumnStretch(1, 1);

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(fournisseur_);
    boutons->addStretch();
    boutons->addWidget(annuler_);
    boutons->addWidget(ok_);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 12);
    v->setSpacing(10);
    v->addLayout(montants);
    v->addWidget(groupe_);
    v->addStretch();
    v->addLayout(boutons);

    setTabOrder(versement_, ok_);
    setTabOrder(ok_, annuler_);
    setTabOrder(annuler_, fournisseur_);

    connect(versement_, &QDoubleSpinBox::valueChanged, this, [this](double) { Recalculer(); });
    connect(ok_, &QPushButton::clicked, this, &Monnaie_Reception_Form::OK_Click);
    connect(annuler_, &QPushButton::clicked, this, &QDialog::reject);
    connect(fournisseur_, &QPushButton::clicked, this, &Monnaie_Reception_Form::Fournisseur_Click);
    versement_->installEventFilter(this);
    versement_->findChild<QLineEdit*>()->installEventFilter(this);
}

Monnaie_Reception_Form::~Monnaie_Reception_Form() = default;

Monnaie_Reception_Form& Monnaie_Reception_Form::Instance() {
    static QPointer<Monnaie_Reception_Form> f;
    if (!f) {
        f = new Monnaie_Reception_Form;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete f.data(); });
    }
    return *f;
}

Reglement_Reception Monnaie_Reception_Form::Payer(const Reception_A_Payer& reception) {
    paiement_ = std::make_unique<Paiement_Reception>(reception);
    total_->setText(Formater_Nombre(paiement_->Montant_Du(), QStringLiteral("# ### ### ##0")));
    exec();
    Reglement_Reception r = paiement_->Resultat();
    return r;
}

void Monnaie_Reception_Form::showEvent(QShowEvent* evenement) {
    QDialog::showEvent(evenement);
    {
        const QSignalBlocker b(versement_);
        versement_->setValue(0);
    }
    Recalculer();
    versement_->setFocus();
    versement_->Tout_Selectionner();
}

void Monnaie_Reception_Form::Recalculer() {
    if (!paiement_)
        return;
    paiement_->Definir_Montant_Verse(versement_->value());
    ligne_nom_->setText(paiement_->Ligne_Nom());
    ligne_ancien_->setText(paiement_->Ligne_Ancien_Credit());
    ligne_nouveau_->setText(paiement_->Ligne_Nouveau_Credit());
}

void Monnaie_Reception_Form::OK_Click() {
    if (!paiement_)
        return;
    versement_->interpretText();
    Recalculer();
    if (!paiement_->Valider(Interlocuteur_Actif())) {
        versement_->setFocus();
        versement_->Tout_Selectionner();
        return;
    }
    accept();
}

void Monnaie_Reception_Form::Fournisseur_Click() {
    if (!paiement_)
        return;
    if (const std::optional<Choix_Fournisseur> c = Choisir_Fournisseur()) {
        paiement_->Choisir_Fournisseur(*c);
        Recalculer();
    }
    versement_->setFocus();
    versement_->Tout_Selectionner();
}

bool Monnaie_Reception_Form::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evenement)->key() == Qt::Key_Right &&
        static_cast<QKeyEvent*>(evenement)->modifiers() == Qt::NoModifier) {
        ok_->setFocus();
        return true;
    }
    return QDialog::eventFilter(objet, evenement);
}

Reglement_Reception Payer_Reception(const Reception_A_Payer& reception) {
    return Monnaie_Reception_Form::Instance().Payer(reception);
}
