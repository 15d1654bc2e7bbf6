#include "Changer_PU_Form.h"

#include "Boutons_Dialogue.h"
#include "Champs_Saisie.h"
#include "Droits_Acces.h"
#include "Interlocuteur_Fenetres.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

Changer_PU_Form::Changer_PU_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Changer_PU_Form"));
    setWindowTitle(QStringLiteral("Prix unitaire"));
    setAttribute(Qt::WA_QuitOnClose, false);
    vente_ = new Champ_Montant(2, this);
    vente_->setObjectName(QStringLiteral("Prix_Vente_Edit"));
    vente_->setMaximum(1e12);
    achat_ = new Champ_Montant(2, this);
    achat_->setObjectName(QStringLiteral("Prix_Achat_Edit"));
    achat_->setMaximum(1e12);
    achat_->setReadOnly(true);
    achat_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    achat_->setFocusPolicy(Qt::NoFocus);
    auto* formulaire = new QFormLayout;
    formulaire->addRow(QStringLiteral("Prix Vente:"), vente_);
    formulaire->addRow(QStringLiteral("Prix Achat:"), achat_);
    // The curtain covers the purchase price exactly; it is placed over it once laid out.
    rideau_ = new QFrame(this);
    rideau_->setObjectName(QStringLiteral("Rideau"));
    rideau_->setAutoFillBackground(true);
    rideau_->setStyleSheet(QStringLiteral("QFrame#Rideau { background: #8a94a6; }"));

    const Boutons_Dialogue b = Creer_Boutons_Dialogue(this);
    valider_ = b.valider;
    annuler_ = b.annuler;
    f4_ = new QPushButton(QStringLiteral("F4"), this);
    f4_->setAutoDefault(false);
    b.rangee->insertWidget(0, f4_);
    auto* v = new QVBoxLayout(this);
    v->addLayout(formulaire);
    v->addLayout(b.rangee);
    connect(valider_, &QPushButton::clicked, this, [this] {
        vente_->interpretText();
        valide_ = true;
        accept();
    });
    connect(annuler_, &QPushButton::clicked, this, &QDialog::reject);
    connect(f4_, &QPushButton::clicked, this, &Changer_PU_Form::F4_Click);
}

Changer_PU_Form& Changer_PU_Form::Instance() {
    static QPointer<Changer_PU_Form> f;
    if (!f) {
        f = new Changer_PU_Form(Fenetre_Active());
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete f.data(); });
    }
    return *f;
}

std::optional<double> Changer_PU_Form::Demander(double prix_vente, double prix_achat) {
    vente_->setValue(prix_vente);
    achat_->setValue(prix_achat);
    exec();
    if (!valide_)
        return std::nullopt;
    return vente_->value();
}

void Changer_PU_Form::showEvent(QShowEvent* evenement) {
    QDialog::showEvent(evenement);
    valide_ = false;
    rideau_->setGeometry(achat_->geometry());
    rideau_->raise();
    rideau_->show();
    bool droit = false;
    Executer_Protege([&droit] { droit = Verifier_Acces(Droit::Voir_Prix_Achat, false); });
    f4_->setEnabled(droit);
    vente_->setFocus();
    vente_->Tout_Selectionner();
}

void Changer_PU_Form::resizeEvent(QResizeEvent* evenement) {
    QDialog::resizeEvent(evenement);
    rideau_->setGeometry(achat_->geometry());
}

void Changer_PU_Form::Basculer_Rideau() {
    rideau_->setGeometry(achat_->geometry());
    rideau_->setVisible(!rideau_->isVisible());
}

void Changer_PU_Form::F4_Click() {
    Executer_Protege([this] {
        if (Verifier_Acces(Droit::Voir_Prix_Achat, true))
            Basculer_Rideau();
    });
}

void Changer_PU_Form::keyPressEvent(QKeyEvent* evenement) {
    if (evenement->key() == Qt::Key_F4) {
        Executer_Protege([this] {
            if (Verifier_Acces(Droit::Voir_Prix_Achat, false))
                Basculer_Rideau();
        });
        return;
    }
    QDialog::keyPressEvent(evenement);
}
