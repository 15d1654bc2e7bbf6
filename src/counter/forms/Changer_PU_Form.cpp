/*
 * Edits one line's unit price in a dialog built once and reused through Instance. Demander loads
 * the sale and purchase prices, runs the dialog modally and returns the typed sale price unless it
 * was cancelled. A QFrame curtain sits over the read-only purchase price. Each showing puts the
 * curtain back and enables the F4 button only for users with the purchase-price right. The button
 * and the F4 key toggle the curtain after checking that right.
 */
#include "Changer_PU_Form.h"

#include "Champs_Saisie.h"
#include "Droits_Acces.h"
#include "Interlocuteur_Fenetres.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

Changer_PU_Form::Changer_PU_Form(QWidget* parent) : Dialogue_Prix(QStringLiteral("Changer_PU_Form"), parent) {
    vente_ = Ajouter_Montant(QStringLiteral("Prix Vente:"), QStringLiteral("Prix_Vente_Edit"), 2, true);
    vente_->setMaximum(1e12);
    achat_ =
        Ajouter_Montant(QStringLiteral("Prix Achat:"), QStringLiteral("Prix_Achat_Edit"), 2, false, false);
    achat_->setMaximum(1e12);
    achat_->setReadOnly(true);
    // No focus, so tabbing never lands on the read-only purchase price.
    achat_->setFocusPolicy(Qt::NoFocus);
    // The curtain covers the purchase price exactly; it is placed over it once laid out.
    rideau_ = new QFrame(this);
    rideau_->setObjectName(QStringLiteral("Rideau"));
    rideau_->setAutoFillBackground(true);
    rideau_->setStyleSheet(QStringLiteral("QFrame#Rideau { background: #8a94a6; }"));

    f4_ = new QPushButton(QStringLiteral("F4"), this);
    f4_->setAutoDefault(false);
    Rangee_Boutons()->insertWidget(0, f4_);
    connect(f4_, &QPushButton::clicked, this, &Changer_PU_Form::F4_Click);
}

Changer_PU_Form& Changer_PU_Form::Instance() {
    // The QPointer becomes null if the dialog is destroyed, for instance with its parent, and the
    // next call then builds a new one. Its parent is whichever window was active at the first
    // call.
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
    // The values are set before exec, so the dialog opens on them.
    exec();
    if (!Valide())
        return std::nullopt;
    return vente_->value();
}

void Changer_PU_Form::showEvent(QShowEvent* evenement) {
    Dialogue_Prix::showEvent(evenement);
    // The purchase field's geometry is only final once laid out. The curtain is therefore
    // re-placed here, on every resize and on every toggle. It is shown again on each opening, so
    // prices revealed earlier are hidden for the next line.
    rideau_->setGeometry(achat_->geometry());
    rideau_->raise();
    rideau_->show();
    bool droit = false;
    // This only decides whether the button is enabled; the button's own click checks the right
    // again.
    Executer_Protege([&droit] { droit = Verifier_Acces(Droit::Voir_Prix_Achat, false); });
    f4_->setEnabled(droit);
}

void Changer_PU_Form::resizeEvent(QResizeEvent* evenement) {
    Dialogue_Prix::resizeEvent(evenement);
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
        // The F4 key is consumed here and never reaches Dialogue_Prix.
        return;
    }
    Dialogue_Prix::keyPressEvent(evenement);
}
