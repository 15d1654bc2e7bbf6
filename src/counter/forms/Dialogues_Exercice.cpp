/*
 * Two modal dialogs for a cash period: one asks for the opening amount with a date and time, the
 * other for the closing amount. Each dialog builds its widgets once in its constructor and is then
 * reused. Demander resets the fields, runs exec(), and returns values only when the OK handler has
 * set valide_. Annuler, Esc or closing the window leave valide_ false, so Demander returns
 * nothing.
 */
#include "Dialogues_Exercice.h"

#include "Boutons_Dialogue.h"
#include "Champs_Saisie.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The amount field used by both dialogs: it starts at 0, is capped at 1e12, and has the same
// object name in each.
Champ_Montant* Champ_Caisse(QWidget* parent) {
    auto* m = new Champ_Montant(0, parent);
    m->setObjectName(QStringLiteral("Montant_Edit"));
    m->setMaximum(1e12);
    m->setMinimumWidth(180);
    return m;
}
} // namespace

Ouverture_Form::Ouverture_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Ouverture_Form"));
    setWindowTitle(QStringLiteral("Ouverture de la caisse"));
    // Closing this dialog must not end the application, even when it is the last visible window.
    setAttribute(Qt::WA_QuitOnClose, false);
    montant_ = Champ_Caisse(this);
    date_ = new QDateTimeEdit(this);
    date_->setObjectName(QStringLiteral("Date_Edit"));
    date_->setCalendarPopup(true);
    // The long date in the shop's words, whatever the desktop's language.
    date_->setLocale(QLocale(QLocale::French, QLocale::Algeria));
    date_->setDisplayFormat(QStringLiteral("dddd d MMMM yyyy  HH:mm"));
    // Room for the longest date ("mercredi 30 septembre 2026  23:59") beside the arrow.
    date_->setMinimumWidth(
        std::max(270, date_->fontMetrics().horizontalAdvance(date_->locale().toString(
                          QDateTime(QDate(2026, 9, 30), QTime(23, 59)), date_->displayFormat())) +
                          48));
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Montant de la caisse:"), this), 0, 0);
    g->addWidget(montant_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("DA"), this), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Date de l'exercice"), this), 1, 0);
    g->addWidget(date_, 1, 1, 1, 2);
    const Boutons_Dialogue b = Creer_Boutons_Dialogue(this, QStringLiteral("OK"), QStringLiteral("Annuler"));
    ok_ = b.valider;
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(b.rangee);
    // interpretText commits any typed text not yet parsed, so an amount typed just before OK is
    // kept. valide_ is set before accept so that Demander can tell OK from every other way out.
    connect(ok_, &QPushButton::clicked, this, [this] {
        montant_->interpretText();
        valide_ = true;
        accept();
    });
    connect(b.annuler, &QPushButton::clicked, this, &QDialog::reject);
}

// The same instance may be shown again, so each call resets it: the amount goes to 0, the date to
// now, and the amount gets the focus with its text selected so that typing replaces the 0.
std::optional<Ouverture_Form::Valeurs> Ouverture_Form::Demander() {
    valide_ = false;
    montant_->setValue(0);
    date_->setDateTime(QDateTime::currentDateTime());
    montant_->setFocus();
    montant_->Tout_Selectionner();
    exec();
    if (!valide_)
        return std::nullopt;
    return Valeurs{date_->dateTime(), montant_->value()};
}

Cloture_Form::Cloture_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Cloture_Form"));
    setWindowTitle(QStringLiteral("Clôture de la caisse"));
    setAttribute(Qt::WA_QuitOnClose, false);
    montant_ = Champ_Caisse(this);
    auto* g = new QHBoxLayout;
    g->addWidget(new QLabel(QStringLiteral("Montant de la caisse:"), this));
    g->addWidget(montant_, 1);
    g->addWidget(new QLabel(QStringLiteral("DA"), this));
    const Boutons_Dialogue b = Creer_Boutons_Dialogue(this, QStringLiteral("OK"), QStringLiteral("Annuler"));
    ok_ = b.valider;
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(b.rangee);
    connect(ok_, &QPushButton::clicked, this, [this] {
        montant_->interpretText();
        valide_ = true;
        accept();
    });
    connect(b.annuler, &QPushButton::clicked, this, &QDialog::reject);
}

// Same flow as Ouverture_Form::Demander, without the date.
std::optional<double> Cloture_Form::Demander() {
    valide_ = false;
    montant_->setValue(0);
    montant_->setFocus();
    montant_->Tout_Selectionner();
    exec();
    if (!valide_)
        return std::nullopt;
    return montant_->value();
}
