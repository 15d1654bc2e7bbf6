#include "Parametrage_Form.h"

#include "Adresse_Serveur.h"
#include "Champs_Saisie.h"
#include "Configuration.h"
#include "Habillage_Dialogue.h"
#include "Interlocuteur.h"
#include "Interlocuteur_Fenetres.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

Parametrage_Form::Parametrage_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Parametrage_Form"));
    setWindowTitle(QStringLiteral("Paramétrage"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumWidth(420);

    adresse_ = new QLineEdit(this);
    adresse_->setObjectName(QStringLiteral("Adresse_Edit"));
    // What is typed can only ever become four numbers from 0 to 255.
    adresse_->setValidator(new QRegularExpressionValidator(QRegularExpression(Motif_IPv4()), adresse_));
    adresse_->setPlaceholderText(QStringLiteral("192.168.1.10"));
    adresse_->setFixedWidth(adresse_->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255")) +
                            24);

    formulaire_ = Creer_Formulaire();
    formulaire_->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    formulaire_->addRow(QStringLiteral("Serveur"), adresse_);
    partage_ = new QCheckBox(QStringLiteral("Partager ce serveur sur le réseau local"), this);
    partage_->setObjectName(QStringLiteral("Partage_Check"));
    formulaire_->addRow(QString(), partage_);
    auto* aide = new QLabel(
        QStringLiteral("Serveur : l'adresse IPv4 du poste qui garde la base de données (127.0.0.1 pour ce "
                       "poste). Le partage ouvre la base de ce poste aux autres caisses du magasin, sur "
                       "les réseaux privés seulement. Après « Valider », le programme se ferme : les "
                       "réglages servent dès le prochain démarrage."),
        this);
    aide->setObjectName(QStringLiteral("Aide_Label"));
    aide->setWordWrap(true);
    aide->setStyleSheet(QStringLiteral("color: #5b6776;"));

    auto* contenu = new QVBoxLayout;
    contenu->setSpacing(12);
    contenu->addLayout(formulaire_);
    contenu->addWidget(aide);
    contenu->addStretch();
    const Boutons_Dialogue boutons =
        Disposer_Dialogue(*this, QStringLiteral("Réseau"), contenu, QStringLiteral("Valider"));
    valider_ = boutons.valider;
    annuler_ = boutons.annuler;

    connect(valider_, &QPushButton::clicked, this, [this] { Executer_Protege([this] { Valider_Click(); }); });
}

void Parametrage_Form::Preparer() {
    QString adresse = Lire_Adresse_Serveur_Reglee();
    // The start-up's own default names this machine; the field only takes numbers.
    if (adresse.trimmed().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        adresse = QStringLiteral("127.0.0.1");
    adresse_->setText(adresse);
    partage_->setChecked(Lire_Partage_Reseau());
}

void Parametrage_Form::showEvent(QShowEvent* evenement) {
    valide_ = false;
    QDialog::showEvent(evenement);
    adresse_->setFocus();
    adresse_->selectAll();
}

void Parametrage_Form::Valider_Click() {
    const std::optional<QString> adresse = Normaliser_IPv4(adresse_->text());
    if (!adresse) {
        Interlocuteur_Actif().information(
            QStringLiteral(
                "L'adresse du serveur «%1» n'est pas une adresse IPv4 : il faut quatre nombres de 0 à "
                "255 séparés par des points (par exemple 192.168.1.10).")
                .arg(adresse_->text()));
        // Most often an address left unfinished: the cursor waits at its end.
        adresse_->setFocus();
        adresse_->deselect();
        adresse_->end(false);
        return;
    }
    Ecrire_Adresse_Serveur(*adresse);
    Ecrire_Partage_Reseau(partage_->isChecked());
    valide_ = true;
    accept();
}
