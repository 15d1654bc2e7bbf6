/*
 * Builds a dialog of labelled fields over a button row and drives it from the keyboard. Every
 * field added goes into champs_, and those in the chain also go into suite_. An event filter on
 * each field turns Enter into Suivre, which moves to the next field of suite_ or validates.
 * Valider_Click takes in the typed amounts, asks Accepter, and sets valide_ only when it accepts.
 * showEvent clears valide_, so Valide tells whether the latest opening ended with Valider.
 */
#include "Dialogue_Prix.h"

#include "Boutons_Dialogue.h"
#include "Champs_Saisie.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Dialogue_Prix::Dialogue_Prix(const QString& nom, QWidget* parent) : QDialog(parent) {
    setObjectName(nom);
    setWindowTitle(QStringLiteral("Prix unitaire"));
    // Closing this dialog never ends the application, even when it is the last window shown.
    setAttribute(Qt::WA_QuitOnClose, false);

    formulaire_ = new QFormLayout;
    formulaire_->setHorizontalSpacing(14);
    formulaire_->setVerticalSpacing(10);
    const Boutons_Dialogue b = Creer_Boutons_Dialogue(this);
    valider_ = b.valider;
    annuler_ = b.annuler;
    rangee_ = b.rangee;
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(18, 18, 18, 14);
    l->setSpacing(16);
    l->addLayout(formulaire_);
    l->addLayout(b.rangee);

    connect(valider_, &QPushButton::clicked, this, &Dialogue_Prix::Valider_Click);
    connect(annuler_, &QPushButton::clicked, this, &QDialog::reject);
}

Champ_Montant* Dialogue_Prix::Ajouter_Montant(const QString& libelle, const QString& nom, int decimales,
                                              bool en_valeur, bool dans_la_suite) {
    auto* champ = new Champ_Montant(decimales, this);
    champ->setObjectName(nom);
    champ->setMinimumWidth(180);
    QFont f = champ->font();
    // Amounts are shown at 1.4 times the dialog's font size.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    champ->setFont(f);
    if (en_valeur)
        champ->setStyleSheet(QStringLiteral("QAbstractSpinBox { background: #fff6cc; }"));
    Ajouter_Champ(libelle, champ, dans_la_suite);
    // The inner line edit, which receives the keys, is filtered too; eventFilter walks up from it
    // to its field.
    champ->findChild<QLineEdit*>()->installEventFilter(this);
    return champ;
}

void Dialogue_Prix::Ajouter_Champ(const QString& libelle, QWidget* champ, bool dans_la_suite) {
    auto* l = new QLabel(libelle, this);
    l->setBuddy(champ);
    formulaire_->addRow(l, champ);
    champ->installEventFilter(this);
    champs_ << champ;
    if (dans_la_suite)
        suite_ << champ;
}

void Dialogue_Prix::Valider_Click() {
    // interpretText takes in a value still being typed, so validating right after typing uses what
    // is shown.
    for (QWidget* c : champs_)
        if (auto* m = qobject_cast<Champ_Montant*>(c))
            m->interpretText();
    if (!Accepter())
        return;
    valide_ = true;
    accept();
}

void Dialogue_Prix::showEvent(QShowEvent* evenement) {
    // Cleared at each opening, so a result from an earlier opening is never reported again.
    valide_ = false;
    QDialog::showEvent(evenement);
    if (champs_.isEmpty())
        return;
    champs_.first()->setFocus();
    if (auto* m = qobject_cast<Champ_Montant*>(champs_.first()))
        m->Tout_Selectionner();
}

void Dialogue_Prix::Suivre(QWidget* champ) {
    const int i = suite_.indexOf(champ);
    // A field outside the chain (i < 0), or the last one, validates: with three fields in suite_,
    // Enter in the third (i = 2, 2 + 1 >= 3) presses Valider.
    if (i < 0 || i + 1 >= suite_.size()) {
        Valider_Click();
        return;
    }
    QWidget* suivant = suite_[i + 1];
    suivant->setFocus();
    if (auto* m = qobject_cast<Champ_Montant*>(suivant))
        m->Tout_Selectionner();
    else if (auto* e = qobject_cast<QLineEdit*>(suivant))
        e->selectAll();
}

bool Dialogue_Prix::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent*>(evenement)->key();
        if (touche == Qt::Key_Return || touche == Qt::Key_Enter) {
            auto* w = qobject_cast<QWidget*>(objet);
            // The line edit inside an amount field stands for its field.
            while (w && !champs_.contains(w))
                w = w->parentWidget();
            if (w) {
                Suivre(w);
                // Consumed, so the key does not also reach the field or the dialog.
                return true;
            }
        }
    }
    return QDialog::eventFilter(objet, evenement);
}
