/*
 * Lays out a settling dialog whose figures come from a derived class through pure virtual hooks.
 * En_Cours gates every action; Montant_Depart seeds the amount on opening; Definir_Montant and
 * Soldes turn each typed amount into the party's balance lines; Valider and Choisir_Tiers decide
 * Ok and the party button. Opening, each change of the amount, Ok and a chosen party all go
 * through Recalculer, which does nothing while no document is being settled. After opening, after
 * a refused Ok and after the party button, the focus returns to the amount with its text selected.
 */
#include "Dialogue_Reglement.h"

#include "Champs_Saisie.h"
#include "Formats.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Dialogue_Reglement::Dialogue_Reglement(const QString& nom, const QString& titre,
                                       const QString& libelle_montant, const QString& nom_montant,
                                       const QString& tiers, double echelle, QWidget* parent)
    : QDialog(parent) {
    setObjectName(nom);
    setWindowTitle(titre);
    setAttribute(Qt::WA_QuitOnClose, false);

    grand_ = font();
    // echelle scales the dialog's own point size: 1.5 on a 10-point font gives 15-point bold for
    // the total and the amount.
    grand_.setPointSizeF(grand_.pointSizeF() * echelle);
    grand_.setBold(true);

    auto* libelle_total = new QLabel(QStringLiteral("Total"), this);
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("Total_Label"));
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* libelle = new QLabel(libelle_montant, this);
    // Zero decimals: the amount is typed in whole units.
    montant_ = new Champ_Montant(0, this);
    montant_->setObjectName(nom_montant);
    // The one field to fill: it stands out.
    montant_->setStyleSheet(QStringLiteral("QAbstractSpinBox { background: #fff6cc; }"));
    libelle->setBuddy(montant_);
    for (QWidget* w : std::initializer_list<QWidget*>{libelle_total, total_, libelle, montant_})
        w->setFont(grand_);

    groupe_ = new QGroupBox(tiers, this);
    ligne_nom_ = new QLabel(groupe_);
    ligne_ancien_ = new QLabel(groupe_);
    ligne_nouveau_ = new QLabel(groupe_);
    auto* lg = new QVBoxLayout(groupe_);
    lg->setSpacing(2);
    lg->addWidget(ligne_nom_);
    lg->addWidget(ligne_ancien_);
    lg->addWidget(ligne_nouveau_);

    tiers_ = new QPushButton(tiers, this);
    annuler_ = new QPushButton(QStringLiteral("Annuler"), this);
    ok_ = new QPushButton(QStringLiteral("Ok"), this);
    ok_->setDefault(true);
    // Only Ok is the default button, and with autoDefault off on all three, Enter presses Ok
    // whichever button has the focus.
    for (QPushButton* b : {tiers_, annuler_, ok_})
        b->setAutoDefault(false);

    montants_ = new QGridLayout;
    montants_->setHorizontalSpacing(14);
    montants_->setVerticalSpacing(8);
    montants_->addWidget(libelle_total, 0, 0);
    montants_->addWidget(total_, 0, 1);
    montants_->addWidget(libelle, 1, 0);
    montants_->addWidget(montant_, 1, 1);
    montants_->setColumnStretch(1, 1);

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(tiers_);
    boutons->addStretch();
    boutons->addWidget(annuler_);
    boutons->addWidget(ok_);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 14, 16, 12);
    v->setSpacing(10);
    v->addLayout(montants_);
    v->addWidget(groupe_);
    v->addStretch();
    v->addLayout(boutons);

    // Tab goes from the amount to Ok, Annuler, then the party button.
    setTabOrder(montant_, ok_);
    setTabOrder(ok_, annuler_);
    setTabOrder(annuler_, tiers_);

    // Every step of the spin box redraws the balances at once.
    connect(montant_, &QDoubleSpinBox::valueChanged, this, [this](double) { Recalculer(); });
    connect(ok_, &QPushButton::clicked, this, &Dialogue_Reglement::OK_Click);
    connect(annuler_, &QPushButton::clicked, this, &QDialog::reject);
    connect(tiers_, &QPushButton::clicked, this, &Dialogue_Reglement::Tiers_Click);
    montant_->installEventFilter(this);
    // Both the field and its inner line edit are filtered, so the bare Right arrow in the amount
    // always goes to Ok and never moves the caret.
    montant_->findChild<QLineEdit*>()->installEventFilter(this);
}

void Dialogue_Reglement::Afficher_Total(double total) {
    total_->setText(Formater_Nombre(total, QStringLiteral("# ### ### ##0")));
}

void Dialogue_Reglement::Selectionner_Montant() {
    montant_->setFocus();
    montant_->Tout_Selectionner();
}

void Dialogue_Reglement::showEvent(QShowEvent* evenement) {
    QDialog::showEvent(evenement);
    // With no document being settled, the field keeps whatever value it last held.
    if (En_Cours()) {
        // The blocker keeps setValue from firing valueChanged, so Recalculer runs once, just
        // below, in either case.
        const QSignalBlocker b(montant_);
        montant_->setValue(Montant_Depart());
    }
    Recalculer();
    Selectionner_Montant();
}

void Dialogue_Reglement::Recalculer() {
    if (!En_Cours())
        return;
    // The derived dialog takes the amount before Soldes is asked, so the new balance reflects it.
    Definir_Montant(montant_->value());
    const Soldes_Tiers s = Soldes();
    ligne_nom_->setText(s.nom);
    ligne_ancien_->setText(s.ancien);
    ligne_nouveau_->setText(s.nouveau);
}

void Dialogue_Reglement::OK_Click() {
    if (!En_Cours())
        return;
    // A value still being typed is taken in first, so Valider judges what the field shows.
    montant_->interpretText();
    Recalculer();
    if (!Valider()) {
        Selectionner_Montant();
        return;
    }
    accept();
}

void Dialogue_Reglement::Tiers_Click() {
    if (!En_Cours())
        return;
    // A cancelled choice leaves the balances as they were; the amount gets the focus back either
    // way.
    if (Choisir_Tiers())
        Recalculer();
    Selectionner_Montant();
}

bool Dialogue_Reglement::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evenement);
        // Only the bare arrow: Shift+Right still extends a selection in the amount.
        if (k->key() == Qt::Key_Right && k->modifiers() == Qt::NoModifier) {
            ok_->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(objet, evenement);
}
