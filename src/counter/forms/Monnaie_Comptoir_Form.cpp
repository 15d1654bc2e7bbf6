/*
 * The payment dialog of a counter sale. It shows the amount due, takes the amount received, and
 * shows the change and, when the difference is not handed back, where it went. One instance is
 * kept and reused. Payer creates a fresh Paiement_Vente for each sale, runs the dialog modally and
 * returns that payment's result. The other methods all read or update paiement_, so they can only
 * be used once Payer has set it.
 */
#include "Monnaie_Comptoir_Form.h"

#include "Champs_Saisie.h"
#include "Choix_Tiers_Form.h"
#include "Formats.h"
#include "Interlocuteur.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>

Monnaie_Comptoir_Form::Monnaie_Comptoir_Form(QWidget* parent)
    : Dialogue_Reglement(QStringLiteral("Monnaie_Comptoir_Form"), QStringLiteral("Monnaie"),
                         QStringLiteral("Payement"), QStringLiteral("Payement_Edit"),
                         QStringLiteral("Client"), 1.6, parent) {
    resize(399, 329);
    QGridLayout* montants = Grille_Montants();
    montants->setVerticalSpacing(6);
    auto* libelle_rendu = new QLabel(QStringLiteral("Somme à rendre"), this);
    rendu_ = new QLabel(this);
    rendu_->setObjectName(QStringLiteral("Rendu_Label"));
    rendu_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rendu_->setStyleSheet(QStringLiteral("color: #b00000;"));
    for (QLabel* l : {libelle_rendu, rendu_})
        l->setFont(Police_Montants());
    montants->addWidget(libelle_rendu, 2, 0);
    montants->addWidget(rendu_, 2, 1);
    for (QLabel* l : {Total_Label(), rendu_})
        l->setFrameShape(QFrame::StyledPanel);
    // Gives every cell in the first two columns the same height. Each cell in these rows must hold
    // a widget, and the loop runs before the ecart_ row exists.
    for (int ligne = 0; ligne < montants->rowCount(); ++ligne)
        for (int colonne = 0; colonne < 2; ++colonne)
            montants->itemAtPosition(ligne, colonne)->widget()->setMinimumHeight(40);
    // Where the difference went when it is not handed back (credited, left owing), so that the
    // cashier neither hands back the excess nor reads a shortfall as change.
    ecart_ = new QLabel(this);
    ecart_->setObjectName(QStringLiteral("Ecart_Label"));
    ecart_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Added as a new last row spanning both columns, after the height loop, so it keeps its own
    // height.
    montants->addWidget(ecart_, montants->rowCount(), 0, 1, 2);
}

Monnaie_Comptoir_Form::~Monnaie_Comptoir_Form() = default;

Monnaie_Comptoir_Form& Monnaie_Comptoir_Form::Instance() {
    // QPointer becomes null once the dialog is deleted, so a later call builds a new one. The
    // dialog has no parent, so it is deleted explicitly when the application is about to quit.
    static QPointer<Monnaie_Comptoir_Form> f;
    if (!f) {
        f = new Monnaie_Comptoir_Form;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete f.data(); });
    }
    return *f;
}

Reglement_Vente Monnaie_Comptoir_Form::Payer(const Vente_A_Payer& vente) {
    // A new payment per call drops the previous sale's state. The total is shown before exec() so
    // the dialog opens on the amount due.
    paiement_ = std::make_unique<Paiement_Vente>(vente);
    Afficher_Total(paiement_->Montant_Du());
    exec();
    // The result is read from paiement_ however the dialog was closed.
    return paiement_->Resultat();
}

double Monnaie_Comptoir_Form::Montant_Depart() const {
    return paiement_->Montant_Du();
}

void Monnaie_Comptoir_Form::Definir_Montant(double montant) {
    // The payment is updated first; the change and the difference line are then read back from it.
    paiement_->Definir_Montant_Recu(montant);
    rendu_->setText(Formater_Nombre(paiement_->Montant_Rendu(), QStringLiteral("# ### ### ##0")));
    ecart_->setText(paiement_->Ligne_Ecart());
}

Soldes_Tiers Monnaie_Comptoir_Form::Soldes() const {
    return {paiement_->Ligne_Nom(), paiement_->Ligne_Ancien_Credit(), paiement_->Ligne_Nouveau_Credit()};
}

bool Monnaie_Comptoir_Form::Valider() {
    return paiement_->Valider(Interlocuteur_Actif());
}

// Returns whether a client was chosen; cancelling the choice leaves the payment's client as it
// was.
bool Monnaie_Comptoir_Form::Choisir_Tiers() {
    const std::optional<Choix_Client> c = Choisir_Client();
    if (c)
        paiement_->Choisir_Client(*c);
    return c.has_value();
}
