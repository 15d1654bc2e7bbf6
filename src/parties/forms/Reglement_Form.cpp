/*
 * A single shared modal dialog for entering one ledger movement: an amount, a date and an optional
 * reason, below a read-only person field. A caller calls Preparer, shows the dialog, reads Valide,
 * Montant, Date and Motif, and after a failed save calls Reprendre to show it again unchanged.
 * OK_Click accepts only a person, a positive amount and a real date, and sets valide_.
 * Saisir_Mouvement_Proprietaire drives the dialog for the owner's cash movements. It retries the
 * save with the same Enregistrement_En_Cours until the save goes through or the user cancels.
 */
#include "Reglement_Form.h"

#include "Champs_Saisie.h"
#include "Erreur_BDD.h"
#include "Interlocuteur.h"
#include "Literaux.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

Reglement_Form::Reglement_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Reglement_Form"));
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(490, 200);

    libelle_personne_ = new QLabel(QStringLiteral("Client"), this);
    personne_ = new QLineEdit(this);
    personne_->setObjectName(QStringLiteral("Personne_Edit"));
    personne_->setReadOnly(true);
    // The person is set by the caller only; Tab skips this field.
    personne_->setFocusPolicy(Qt::NoFocus);

    auto* libelle_montant = new QLabel(QStringLiteral("Montant"), this);
    montant_ = new Champ_Montant(1, this);
    montant_->setObjectName(QStringLiteral("Montant_Edit"));
    montant_->setMinimumWidth(190);
    auto* da = new QLabel(QStringLiteral("DA"), this);

    auto* libelle_date = new QLabel(QStringLiteral("Date"), this);
    date_ = new Champ_Date(this);
    date_->setObjectName(QStringLiteral("Date_Edit"));
    date_->setMinimumWidth(190);

    libelle_motif_ = new QLabel(QStringLiteral("Motif"), this);
    motif_ = new QLineEdit(this);
    motif_->setObjectName(QStringLiteral("Motif_Edit"));
    motif_->setMaxLength(100); // the column's size: a longer text would be refused by the server

    // A common minimum width lines up the amount and date fields in the second column.
    for (QLabel* l : {libelle_montant, libelle_date})
        l->setMinimumWidth(90);
    libelle_montant->setBuddy(montant_);
    libelle_date->setBuddy(date_);
    libelle_motif_->setBuddy(motif_);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    annuler_ = new QPushButton(QStringLiteral("Annuler"), this);
    ok_->setDefault(true);
    ok_->setAutoDefault(false);
    annuler_->setAutoDefault(false);

    auto* grille = new QGridLayout;
    grille->setHorizontalSpacing(12);
    grille->setVerticalSpacing(6);
    grille->addWidget(libelle_personne_, 0, 0);
    // The person and reason fields span columns 1 and 2; column 2 takes all extra width, so the
    // date field keeps its own width.
    grille->addWidget(personne_, 0, 1, 1, 2);
    grille->addWidget(libelle_montant, 1, 0);
    auto* ligne_montant = new QHBoxLayout;
    ligne_montant->setSpacing(8);
    ligne_montant->addWidget(montant_);
    ligne_montant->addWidget(da);
    ligne_montant->addStretch();
    grille->addLayout(ligne_montant, 1, 1, 1, 2);
    grille->addWidget(libelle_date, 2, 0);
    grille->addWidget(date_, 2, 1);
    grille->addWidget(libelle_motif_, 3, 0);
    grille->addWidget(motif_, 3, 1, 1, 2);
    grille->setColumnStretch(2, 1);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(ok_);
    boutons->addWidget(annuler_);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(16, 12, 16, 12);
    l->setSpacing(8);
    l->addLayout(grille);
    l->addStretch();
    l->addLayout(boutons);

    // Tab runs amount, date, reason, OK, Annuler; the person field never takes the focus.
    setTabOrder(montant_, date_);
    setTabOrder(date_, motif_);
    setTabOrder(motif_, ok_);
    setTabOrder(ok_, annuler_);

    connect(ok_, &QPushButton::clicked, this, &Reglement_Form::OK_Click);
    connect(annuler_, &QPushButton::clicked, this, &QDialog::reject);
}

Reglement_Form& Reglement_Form::Instance() {
    static QPointer<Reglement_Form> f;
    if (!f) {
        f = new Reglement_Form;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete f.data(); });
    }
    return *f;
}

// Everything typed for the previous movement is discarded here; showEvent sets the date to today
// again unless Reprendre is showing the dialog.
void Reglement_Form::Preparer(const QString& titre, const QString& libelle_personne,
                              const QString& nom_personne, bool avec_motif) {
    setWindowTitle(titre);
    libelle_personne_->setText(libelle_personne);
    personne_->setText(nom_personne);
    montant_->setValue(0);
    date_->Definir_Date(QDate::currentDate());
    motif_->clear();
    // With the reason hidden, Motif() returns an empty string whatever the field still holds.
    motif_->setVisible(avec_motif);
    libelle_motif_->setVisible(avec_motif);
}

double Reglement_Form::Montant() const {
    return montant_->value();
}
QDate Reglement_Form::Date() const {
    return date_->Date();
}
QString Reglement_Form::Motif() const {
    return motif_->isHidden() ? QString() : motif_->text();
}

bool Reglement_Form::Reprendre() {
    // The flag lasts for a single showing: showEvent reads it and then clears it.
    reprise_ = true;
    exec();
    return valide_;
}

void Reglement_Form::showEvent(QShowEvent* evenement) {
    // Once per showing, not at each activation: a message closing must not reset the date typed.
    valide_ = false;
    // A plain showing starts on today's date; a showing through Reprendre keeps the date the user
    // typed.
    if (!reprise_)
        date_->Definir_Date(QDate::currentDate());
    reprise_ = false;
    QDialog::showEvent(evenement);
    montant_->setFocus();
    // The whole amount is selected, so the first digit typed replaces the 0 or the previous
    // amount.
    montant_->Tout_Selectionner();
}

void Reglement_Form::OK_Click() {
    // The text typed but not yet interpreted is committed, so the checks below read the number the
    // user sees.
    montant_->interpretText();
    // The owner's movements always fill this field; it can only be empty when a caller passes no
    // name.
    if (personne_->text().isEmpty()) {
        Afficher_Message(QStringLiteral("Il faut selectionner un client!"));
        return;
    }
    // Each failed check shows its message, keeps the dialog open and leaves valide_ false.
    if (montant_->value() == 0) {
        Afficher_Message(QStringLiteral("Le montant est nul!"));
        montant_->setFocus();
        return;
    }
    // The direction of a ledger row is its type; a negative amount would turn a withdrawal
    // into a deposit behind the user's back.
    if (montant_->value() < 0) {
        Afficher_Message(QStringLiteral("Le montant ne peut pas être négatif!"));
        montant_->setFocus();
        return;
    }
    // A text with digits in place that is no real date (31/02) would be stored as no date at all.
    if (!Date_Texte_Valide(date_->text()) || !date_->Date().isValid()) {
        Afficher_Message(QStringLiteral("Il faut selectionner une date!"));
        date_->setFocus();
        return;
    }
    valide_ = true;
    accept();
}

bool Saisir_Mouvement_Proprietaire(Mouvement_Caisse sens) {
    Reglement_Form& f = Reglement_Form::Instance();
    // Any value other than Retrait is treated as a deposit.
    const bool retrait = sens == Mouvement_Caisse::Retrait;
    f.Preparer(retrait ? QStringLiteral("Retrait de la caisse") : QStringLiteral("Versement dans la caisse"),
               QStringLiteral("Propriétaire"), QStringLiteral("Propriétaire"), true);
    // The first showing happens here; after a database error, Reprendre shows the dialog again
    // inside the loop.
    f.exec();
    // One save for every attempt: a movement whose answer was lost is not written twice.
    Enregistrement_En_Cours enregistrement;
    const QString deja = QStringLiteral("Ce mouvement de caisse avait déjà été enregistré");
    for (;;) {
        // A cancel, at the first showing or after an error, ends the loop. Avis_Abandon may have
        // something to say if an earlier attempt was in fact written.
        if (!f.Valide()) {
            if (const QString avis = Avis_Abandon(enregistrement, deja); !avis.isEmpty())
                Afficher_Message(avis);
            return false;
        }
        try {
            const Issue_Enregistrement issue =
                Enregistrer_Mouvement_Proprietaire(enregistrement, sens, f.Montant(), f.Date(), f.Motif());
            // A save that finds the movement already written still counts as written: the user is
            // told, and true is returned.
            if (issue != Issue_Enregistrement::Applique)
                Afficher_Message(Message_Deja_Enregistre(issue, deja));
            return true;
        } catch (const Erreur_BDD& e) {
            // What was typed comes back, to be saved again.
            Afficher_Erreur(e.message());
            // Reprendre sets the flag that the next round of the loop checks.
            f.Reprendre();
        }
    }
}
