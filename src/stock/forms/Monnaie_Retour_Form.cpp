#include "Monnaie_Retour_Form.h"

#include "Champs_Saisie.h"
#include "Choix_Tiers_Form.h"
#include "Fenetre_Unique.h"
#include "Formats.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Monnaie_Retour_Form::Monnaie_Retour_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Monnaie_Retour_Form"));
    setWindowTitle(QStringLiteral("Monnaie"));
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(363, 280);

    QFont grand = font();
    grand.setPointSizeF(grand.pointSizeF() * 1.5);
    grand.setBold(true);

    auto* libelle_total = new QLabel(QStringLiteral("Total"), this);
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("Total_Label"));
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total_->setMinimumWidth(180);
    auto* libelle_rembourse = new QLabel(QStringLiteral("Remboursé"), this);
    rembourse_ = new Champ_Montant(0, this);
    rembourse_->setObjectName(QStringLiteral("Rembourse_Edit"));
    rembourse_->setMinimumWidth(180);
    rembourse_->setStyleSheet(QStringLiteral("QAbstractSpinBox { background: #fff6cc; }"));
    libelle_rembourse->setBuddy(rembourse_);
    for (QWidget* w : {static_cast<QWidget*>(libelle_total), static_cast<QWidget*>(total_),
                       static_cast<QWidget*>(libelle_rembourse), static_cast<QWidget*>(rembourse_)})
        w->setFont(grand);

    auto* groupe = new QGroupBox(QStringLiteral("Client"), this);
    ligne_nom_ = new QLabel(groupe);
    ligne_ancien_ = new QLabel(groupe);
    ligne_nouveau_ = new QLabel(groupe);
    auto* lg = new QVBoxLayout(groupe);
    lg->setSpacing(2);
    lg->addWidget(ligne_nom_);
    lg->addWidget(ligne_ancien_);
    lg->addWidget(ligne_nouveau_);

    client_ = new QPushButton(QStringLiteral("Client"), this);
    annuler_ = new QPushButton(QStringLiteral("Annuler"), this);
    ok_ = new QPushButton(QStringLiteral("Ok"), this);
    ok_->setDefault(true);
    for (QPushButton* b : {client_, annuler_, ok_})
        b->setAutoDefault(false);

    auto* montants = new QGridLayout;
    montants->setHorizontalSpacing(14);
    montants->setVerticalSpacing(8);
    montants->addWidget(libelle_total, 0, 0);
    montants->addWidget(total_, 0, 1);
    montants->addWidget(libelle_rembourse, 1, 0);
    montants->addWidget(rembourse_, 1, 1);
    montants->setColumnStretch(1, 1);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(client_);
    boutons->addStretch();
    boutons->addWidget(annuler_);
    boutons->addWidget(ok_);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 12);
    v->setSpacing(10);
    v->addLayout(montants);
    v->addWidget(groupe);
    v->addStretch();
    v->addLayout(boutons);
    setTabOrder(rembourse_, ok_);
    setTabOrder(ok_, annuler_);
    setTabOrder(annuler_, client_);

    connect(rembourse_, &QDoubleSpinBox::valueChanged, this, [this](double) { Recalculer(); });
    connect(ok_, &QPushButton::clicked, this, &Monnaie_Retour_Form::OK_Click);
    connect(annuler_, &QPushButton::clicked, this, &QDialog::reject);
    connect(client_, &QPushButton::clicked, this, &Monnaie_Retour_Form::Client_Click);
    rembourse_->installEventFilter(this);
    rembourse_->findChild<QLineEdit*>()->installEventFilter(this);
}

Monnaie_Retour_Form::~Monnaie_Retour_Form() = default;

Monnaie_Retour_Form& Monnaie_Retour_Form::Instance() {
    return Fenetre_Unique<Monnaie_Retour_Form>();
}

Reglement_Retour Monnaie_Retour_Form::Rembourser(const Retour_A_Rembourser& retour) {
    remboursement_ = std::make_unique<Remboursement_Retour>(retour);
    total_->setText(Formater_Nombre(remboursement_->Montant_Total(), QStringLiteral("# ### ### ##0")));
    exec();
    return remboursement_->Resultat();
}

void Monnaie_Retour_Form::showEvent(QShowEvent* evenement) {
    QDialog::showEvent(evenement);
    if (remboursement_) {
        const QSignalBlocker b(rembourse_);
        rembourse_->setValue(remboursement_->Montant_Rembourse());
    }
    Recalculer();
    rembourse_->setFocus();
    rembourse_->Tout_Selectionner();
}

void Monnaie_Retour_Form::Recalculer() {
    if (!remboursement_)
        return;
    remboursement_->Definir_Montant_Rembourse(rembourse_->value());
    ligne_nom_->setText(remboursement_->Ligne_Nom());
    ligne_ancien_->setText(remboursement_->Ligne_Ancien_Credit());
    ligne_nouveau_->setText(remboursement_->Ligne_Nouveau_Credit());
}

void Monnaie_Retour_Form::OK_Click() {
    if (!remboursement_)
        return;
    rembourse_->interpretText();
    Recalculer();
    remboursement_->Valider();
    accept();
}

void Monnaie_Retour_Form::Client_Click() {
    if (!remboursement_)
        return;
    if (const std::optional<Choix_Client> c = Choisir_Client()) {
        remboursement_->Choisir_Client(*c);
        Recalculer();
    }
    rembourse_->setFocus();
    rembourse_->Tout_Selectionner();
}

bool Monnaie_Retour_Form::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() == QEvent::KeyPress) {
        const auto* t = static_cast<QKeyEvent*>(evenement);
        if (t->key() == Qt::Key_Right && t->modifiers() == Qt::NoModifier) {
            ok_->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(objet, evenement);
}
