/*
 * A modal quantity dialog built around one numeric field. Instance keeps a single dialog for the
 * run. Demander loads a value, runs the dialog and gives back the field's value only when Valider
 * was clicked, because only that handler sets valide_. showEvent clears valide_ on every show and
 * selects the text, and the event filter turns "+" and "-" into steps of one.
 */
#include "Quantite_Form.h"

#include "Champs_Saisie.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

Quantite_Form::Quantite_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Quantite_Form"));
    setWindowTitle(QStringLiteral("Quantité"));
    // Closing this dialog never counts as the last window closing, so it cannot end the
    // application.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* libelle = new QLabel(QStringLiteral("Quatité:"), this);
    valeur_ = new Champ_Montant(2, this);
    valeur_->setObjectName(QStringLiteral("Quantite_Edit"));
    valeur_->setMinimumWidth(180);
    QFont f = valeur_->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    valeur_->setFont(f);
    libelle->setBuddy(valeur_);
    // "+" and "-" step the value instead of being typed: the spin box would take "-" as a sign.
    valeur_->installEventFilter(this);
    // Typed keys reach the field's inner line edit first, so the filter must be on it as well as
    // on the spin box.
    valeur_->findChild<QLineEdit*>()->installEventFilter(this);

    valider_ = new QPushButton(QStringLiteral("Valider"), this);
    annuler_ = new QPushButton(QStringLiteral("Annuler"), this);
    // Valider is the only default button and auto-default is off on both, so Enter always
    // validates, whichever button has the focus.
    valider_->setDefault(true);
    valider_->setAutoDefault(false);
    annuler_->setAutoDefault(false);

    auto* haut = new QHBoxLayout;
    haut->setSpacing(12);
    haut->addWidget(libelle);
    haut->addWidget(valeur_, 1);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(valider_);
    bas->addWidget(annuler_);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(18, 18, 18, 14);
    l->setSpacing(16);
    l->addLayout(haut);
    l->addLayout(bas);

    connect(valider_, &QPushButton::clicked, this, [this] {
        // This commits text typed but not yet parsed; without it value() could still return the
        // old quantity.
        valeur_->interpretText();
        // Set before accept so that Demander, reading it after exec returns, sees the validation;
        // Esc and closing leave it false.
        valide_ = true;
        accept();
    });
    connect(annuler_, &QPushButton::clicked, this, &QDialog::reject);
}

Quantite_Form& Quantite_Form::Instance() {
    // QPointer turns null if the dialog is deleted, and the next call then builds a new one.
    static QPointer<Quantite_Form> f;
    if (!f) {
        f = new Quantite_Form;
        // The dialog has no parent, so it is deleted here when the application quits.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete f.data(); });
    }
    return *f;
}

std::optional<double> Quantite_Form::Demander(double valeur) {
    Definir_Valeur(valeur);
    exec();
    if (!valide_)
        return std::nullopt;
    return Valeur();
}

double Quantite_Form::Valeur() const {
    return valeur_->value();
}

void Quantite_Form::Definir_Valeur(double valeur) {
    valeur_->setValue(valeur);
}

void Quantite_Form::showEvent(QShowEvent* evenement) {
    // Reset on each show so that a validation from an earlier exec does not count for this one.
    valide_ = false;
    QDialog::showEvent(evenement);
    valeur_->setFocus();
    // With the whole value selected, the first digit typed replaces the old quantity.
    valeur_->Tout_Selectionner();
}

bool Quantite_Form::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() == QEvent::KeyPress) {
        const auto* touche = static_cast<QKeyEvent*>(evenement);
        if (touche->text() == QLatin1String("+") || touche->text() == QLatin1String("-")) {
            valeur_->interpretText();
            // Example: the field holds 2.5 and "+" is pressed: the value becomes 3.5.
            valeur_->setValue(valeur_->value() + (touche->text() == QLatin1String("+") ? 1 : -1));
            valeur_->Tout_Selectionner();
            // The key is consumed, so "-" never reaches the field as a sign.
            return true;
        }
    }
    return QDialog::eventFilter(objet, evenement);
}
