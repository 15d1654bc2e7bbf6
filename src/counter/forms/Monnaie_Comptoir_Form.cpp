#include "Monnaie_Comptoir_Form.h"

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

namespace {
const QString Format_Entier = QStringLiteral("# ### ### ##0");
}

Monnaie_Comptoir_Form::Monnaie_Comptoir_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Monnaie_Comptoir_Form"));
    setWindowTitle(QStringLiteral("Monnaie"));
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(399, 329);

    QFont grand = font();
    grand.setPointSizeF(grand.pointSizeF() * 1.6);
    grand.setBold(true);

    auto* libelle_total = new QLabel(QStringLiteral("Total"), this);
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("Total_Label"));
    auto* libelle_payement = new QLabel(QStringLiteral("Payement"), this);
    payement_ = new Champ_Montant(0, this);
    payement_->setObjectName(QStringLiteral("Payement_Edit"));
    payement_->setStyleSheet(QStringLiteral("QAbstractSpinBox { background: #fff6cc; }"));
    libelle_payement->setBuddy(payement_);
    auto* libelle_rendu = new QLabel(QStringLiteral("Somme à rendre"), this);
    rendu_ = new QLabel(this);
    rendu_->setObjectName(QStringLiteral("Rendu_Label"));
    for (QLabel* l : {total_, rendu_}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::StyledPanel);
    }
    rendu_->setStyleSheet(QStringLiteral("color: #b00000;"));
    for (QWidget* w : std::initializer_list<QWidget*>{libelle_total, total_, libelle_payement, payement_,
                                                      libelle_rendu, rendu_}) {
        w->setFont(grand);
        w->setMinimumHeight(40);
    }

    groupe_ = new QGroupBox(QStringLiteral("Client"), this);
    ligne_nom_ = new QLabel(groupe_);
    ligne_ancien_ = new QLabel(groupe_);
    ligne_nouveau_ = new QLabel(groupe_);
    auto* lg = new QVBoxLayout(groupe_);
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
    montants->setVerticalSpacing(6);
    montants->addWidget(libelle_total, 0, 0);
    montants->addWidget(total_, 0, 1);
    montants->addWidget(libelle_payement, 1, 0);
    montants->addWidget(payement_, 1, 1);
    montants->addWidget(libelle_rendu, 2, 0);
    montants->addWidget(rendu_, 2, 1);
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
    v->addWidget(groupe_);
    v->addStretch();
    v->addLayout(boutons);

    setTabOrder(payement_, ok_);
    setTabOrder(ok_, annuler_);
    setTabOrder(annuler_, client_);

    connect(payement_, &QDoubleSpinBox::valueChanged, this, [this](double) { Recalculer(); });
    connect(ok_, &QPushButton::clicked, this, &Monnaie_Comptoir_Form::OK_Click);
    connect(annuler_, &QPushButton::clicked, this, &QDialog::reject);
    connect(client_, &QPushButton::clicked, this, &Monnaie_Comptoir_Form::Client_Click);
    payement_->installEventFilter(this);
    payement_->findChild<QLineEdit*>()->installEventFilter(this);
}

Monnaie_Comptoir_Form::~Monnaie_Comptoir_Form() = default;

Monnaie_Comptoir_Form& Monnaie_Comptoir_Form::Instance() {
    static QPointer<Monnaie_Comptoir_Form> f;
    if (!f) {
        f = new Monnaie_Comptoir_Form;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete f.data(); });
    }
    return *f;
}

Reglement_Vente Monnaie_Comptoir_Form::Payer(const Vente_A_Payer& vente) {
    paiement_ = std::make_unique<Paiement_Vente>(vente);
    total_->setText(Formater_Nombre(paiement_->Montant_Du(), Format_Entier));
    exec();
    return paiement_->Resultat();
}

void Monnaie_Comptoir_Form::showEvent(QShowEvent* evenement) {
    QDialog::showEvent(evenement);
    if (paiement_) {
        const QSignalBlocker b(payement_);
        payement_->setValue(paiement_->Montant_Du());
    }
    Recalculer();
    payement_->setFocus();
    payement_->Tout_Selectionner();
}

void Monnaie_Comptoir_Form::Recalculer() {
    if (!paiement_)
        return;
    paiement_->Definir_Montant_Recu(payement_->value());
    rendu_->setText(Formater_Nombre(paiement_->Montant_Rendu(), Format_Entier));
    ligne_nom_->setText(paiement_->Ligne_Nom());
    ligne_ancien_->setText(paiement_->Ligne_Ancien_Credit());
    ligne_nouveau_->setText(paiement_->Ligne_Nouveau_Credit());
}

void Monnaie_Comptoir_Form::OK_Click() {
    if (!paiement_)
        return;
    payement_->interpretText();
    Recalculer();
    if (!paiement_->Valider(Interlocuteur_Actif())) {
        payement_->setFocus();
        payement_->Tout_Selectionner();
        return;
    }
    accept();
}

void Monnaie_Comptoir_Form::Client_Click() {
    if (!paiement_)
        return;
    if (const std::optional<Choix_Client> c = Choisir_Client()) {
        paiement_->Choisir_Client(*c);
        Recalculer();
    }
    payement_->setFocus();
    payement_->Tout_Selectionner();
}

bool Monnaie_Comptoir_Form::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evenement);
        if (k->key() == Qt::Key_Right && k->modifiers() == Qt::NoModifier) {
            ok_->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(objet, evenement);
}
