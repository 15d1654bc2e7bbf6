/*
 * Edits the database server's IPv4 address and the network-sharing flag, and below them manages
 * how tills are paired. Preparer loads the saved address and sharing, then Afficher_Postes works
 * out from the saved address whether this machine is the server. If it is, the table lists the
 * paired tills read over a local maintenance connection and offers pair, unpair and copy; if not,
 * the label shows this till's own pairing. Each pairing action calls Afficher_Postes again at its
 * end, so the table and label show what the database now holds. Valider_Click saves only a
 * normalized address and the checkbox, sets valide_ and accepts; showEvent clears valide_ each
 * time the dialog is shown.
 */
#include "Parametrage_Form.h"

#include "Acces_Serveur.h"
#include "Adresse_Serveur.h"
#include "Appairage_Poste_Form.h"
#include "Appairage_Serveur_Form.h"
#include "Champs_Saisie.h"
#include "Configuration.h"
#include "Droits_Acces.h"
#include "Erreur_BDD.h"
#include "Etat_Copie.h"
#include "Formats.h"
#include "Habillage_Dialogue.h"
#include "Interlocuteur.h"
#include "Interlocuteur_Fenetres.h"
#include "Poste_Local.h"
#include "Postes_Appaires.h"
#include "Serveur_Local.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// An invalid date gives an empty string, so a missing or unparsable date leaves the table cell or
// the %1/%2 text blank. The time is cut to the first five characters of Format_Heure.
QString date_heure(const QDateTime& d) {
    return d.isValid() ? d.toString(Format_Date + QLatin1Char(' ') + Format_Heure.left(5)) : QString();
}
} // namespace

Parametrage_Form::Parametrage_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Parametrage_Form"));
    setWindowTitle(QStringLiteral("Paramétrage"));
    // With this attribute off, closing this dialog never counts as closing the last window that
    // would quit the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumWidth(420);

    adresse_ = Creer_Champ_IPv4(this);

    formulaire_ = Creer_Formulaire();
    // Fields keep their natural width instead of stretching across the dialog.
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

    postes_ = new QGroupBox(QStringLiteral("Postes appairés"), this);
    postes_->setObjectName(QStringLiteral("Postes_Groupe"));
    liste_ = new QTableWidget(0, 3, postes_);
    liste_->setObjectName(QStringLiteral("Postes_Liste"));
    liste_->setHorizontalHeaderLabels(
        {QStringLiteral("Poste"), QStringLiteral("Adresse"), QStringLiteral("Appairé le")});
    liste_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    liste_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    liste_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    liste_->verticalHeader()->hide();
    liste_->setSelectionBehavior(QAbstractItemView::SelectRows);
    liste_->setSelectionMode(QAbstractItemView::SingleSelection);
    liste_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // At least about seven text lines tall, so the header and a few rows stay visible even when
    // the list is empty.
    liste_->setMinimumHeight(liste_->fontMetrics().height() * 7);
    etat_postes_ = new QLabel(postes_);
    etat_postes_->setObjectName(QStringLiteral("Postes_Etat"));
    etat_postes_->setWordWrap(true);
    etat_postes_->setStyleSheet(QStringLiteral("color: #5b6776;"));
    appairer_ = new QPushButton(QStringLiteral("Appairer un poste…"), postes_);
    appairer_->setObjectName(QStringLiteral("Appairer_Button"));
    desappairer_ = new QPushButton(QStringLiteral("Désappairer"), postes_);
    desappairer_->setObjectName(QStringLiteral("Desappairer_Button"));
    copie_ = new QPushButton(QStringLiteral("Confier la copie"), postes_);
    copie_->setObjectName(QStringLiteral("Copie_Button"));
    copie_->setToolTip(QStringLiteral("Ce poste gardera une copie à jour de la base, prête à devenir le "
                                      "serveur si celui-ci tombe en panne."));
    // With auto-default off, pressing Enter while one of these buttons has focus does not press
    // it.
    for (QPushButton* b : {appairer_, desappairer_, copie_})
        b->setAutoDefault(false);
    auto* boutons_postes = new QHBoxLayout;
    boutons_postes->addWidget(appairer_);
    boutons_postes->addWidget(desappairer_);
    boutons_postes->addWidget(copie_);
    boutons_postes->addStretch();
    auto* l_postes = new QVBoxLayout(postes_);
    l_postes->addWidget(liste_);
    l_postes->addWidget(etat_postes_);
    l_postes->addLayout(boutons_postes);

    auto* contenu = new QVBoxLayout;
    contenu->setSpacing(12);
    contenu->addLayout(formulaire_);
    contenu->addWidget(aide);
    contenu->addWidget(postes_, 1);
    const Boutons_Dialogue boutons =
        Disposer_Dialogue(*this, QStringLiteral("Réseau"), contenu, QStringLiteral("Valider"));
    valider_ = boutons.valider;
    annuler_ = boutons.annuler;

    connect(valider_, &QPushButton::clicked, this, [this] { Executer_Protege([this] { Valider_Click(); }); });
    connect(appairer_, &QPushButton::clicked, this,
            [this] { Executer_Protege([this] { Appairer_Click(); }); });
    connect(desappairer_, &QPushButton::clicked, this,
            [this] { Executer_Protege([this] { Desappairer_Click(); }); });
    connect(copie_, &QPushButton::clicked, this, [this] { Executer_Protege([this] { Copie_Click(); }); });
    // Unpair and copy need a selected row, and only on the server till. On another till the list
    // is hidden and poste_serveur_ is false, so both buttons stay disabled.
    connect(liste_, &QTableWidget::itemSelectionChanged, this, [this] {
        const bool choisi = poste_serveur_ && !liste_->selectedItems().isEmpty();
        desappairer_->setEnabled(choisi);
        copie_->setEnabled(choisi);
    });
}

// poste_serveur_ comes from the saved address, not from the field. Editing the address therefore
// changes nothing here until it is validated.
void Parametrage_Form::Afficher_Postes() {
    poste_serveur_ = Adresse_De_Ce_Poste(Lire_Adresse_Serveur_Reglee());
    // Clearing the rows first keeps each reload from appending a second copy of the list. It also
    // drops the selection, which is why both row buttons start disabled.
    liste_->setRowCount(0);
    liste_->setVisible(poste_serveur_);
    desappairer_->setVisible(poste_serveur_);
    desappairer_->setEnabled(false);
    copie_->setVisible(poste_serveur_);
    copie_->setEnabled(false);
    if (!poste_serveur_) {
        postes_->setTitle(QStringLiteral("Appairage de ce poste"));
        appairer_->setText(QStringLiteral("Appairer ce poste…"));
        // The pairing date is parsed as "yyyy-MM-dd hh:mm:ss". If parsing fails, date_heure
        // returns an empty string and the sentence shows no date.
        const std::optional<Appairage> a = Lire_Appairage();
        etat_postes_->setText(
            a ? QStringLiteral(
                    "Ce poste est appairé au poste serveur %1 depuis le %2 : ses échanges avec lui "
                    "sont chiffrés.")
                    .arg(a->serveur,
                         date_heure(QDateTime::fromString(a->date, QStringLiteral("yyyy-MM-dd hh:mm:ss"))))
              : QStringLiteral(
                    "Ce poste n'est pas appairé : il ne peut pas utiliser la base du poste serveur."));
        return;
    }
    postes_->setTitle(QStringLiteral("Postes appairés à ce poste serveur"));
    appairer_->setText(QStringLiteral("Appairer un poste…"));
    try {
        // Connects to the local server on the port read at start-up, using maintenance parameters.
        // Any Erreur_BDD raised from here to the copy state lands in the catch below.
        Connexion c;
        c.definir_parametres(Parametres_Entretien(Lire_Parametres_Demarrage().port));
        const QList<Poste_Appaire> postes = Lister_Postes_Appaires(c);
        for (const Poste_Appaire& p : postes) {
            const int ligne = liste_->rowCount();
            liste_->insertRow(ligne);
            auto* nom = new QTableWidgetItem(p.nom);
            // The account is kept in UserRole of the name cell, because Desappairer_Click
            // identifies the till by account while the column shows its name.
            nom->setData(Qt::UserRole, p.compte);
            liste_->setItem(ligne, 0, nom);
            liste_->setItem(ligne, 1, new QTableWidgetItem(p.adresse));
            liste_->setItem(ligne, 2, new QTableWidgetItem(date_heure(p.date)));
        }
        // With sharing saved as off, the warning shows whatever the list holds. With sharing on
        // and no tills, the "no till" sentence shows. With sharing on and at least one till, the
        // text starts empty.
        QString etat =
            Lire_Partage_Reseau()
                ? (postes.isEmpty()
                       ? QStringLiteral("Aucun poste n'est appairé : les autres caisses n'ont pas "
                                        "accès à la base.")
                       : QString())
                : QStringLiteral(
                      "Le partage est décoché : aucun poste n'accède à la base tant qu'il ne l'est "
                      "pas (puis Zelvamor redémarré sur ce poste).");
        // A missing copy state falls back to a default-constructed Etat_Copie. A line is added
        // only when the level is not Aucune, with a newline only if some text comes before it.
        const Etat_Copie copie = Lire_Etat_Copie(c).value_or(Etat_Copie{});
        if (copie.niveau != Etat_Copie::Niveau::Aucune) {
            if (!etat.isEmpty())
                etat += QLatin1Char('\n');
            etat += (copie.niveau == Etat_Copie::Niveau::A_Jour
                         ? QStringLiteral("Copie à jour (%1)").arg(copie.adresse)
                         : copie.texte()) +
                    QLatin1Char('.');
        }
        etat_postes_->setText(etat);
    } catch (const Erreur_BDD& e) {
        etat_postes_->setText(
            e.code() == 0
                ? e.message()
                : QStringLiteral("La liste des postes appairés est illisible : %1").arg(e.message()));
    }
}

// On another till this opens that till's pairing dialog and refreshes whatever its outcome. On the
// server till it needs the Administration right, sharing saved as on, and the server certificate
// file on disk.
void Parametrage_Form::Appairer_Click() {
    if (!poste_serveur_) {
        Appairage_Poste_Form f(this);
        f.exec();
        Afficher_Postes();
        return;
    }
    // Pairing opens the shop's database to a machine: the owner's decision.
    if (!Verifier_Acces(Droit::Administration, true))
        return;
    // Both checks read saved state, not the checkbox. Ticking "Partager" without validating and
    // restarting is not enough.
    if (!Lire_Partage_Reseau() || !QFileInfo::exists(Fichier_Certificat_Serveur())) {
        Interlocuteur_Actif().information(QStringLiteral(
            "Cochez d'abord « Partager ce serveur sur le réseau local », cliquez « Valider », puis "
            "redémarrez Zelvamor sur ce poste : les postes appairés se connectent à la base "
            "partagée."));
        return;
    }
    Appairage_Serveur_Form f(Lire_Parametres_Demarrage().port, this);
    // The pairing dialog opens only if Nouveau_Code returns true; the list is refreshed either
    // way.
    if (f.Nouveau_Code())
        f.exec();
    Afficher_Postes();
}

void Parametrage_Form::Desappairer_Click() {
    const QList<QTableWidgetItem*> choix = liste_->selectedItems();
    if (!poste_serveur_ || choix.isEmpty())
        return;
    if (!Verifier_Acces(Droit::Administration, true))
        return;
    // The first selected item may be any cell of the row. Reading column 0 of its row gets the
    // name item that carries the account.
    const QTableWidgetItem* nom = liste_->item(choix.first()->row(), 0);
    if (!Interlocuteur_Actif().question(
            QStringLiteral(
                "Désappairer le poste « %1 » ? Il ne pourra plus utiliser la base : ses connexions "
                "ouvertes sont coupées dès maintenant.")
                .arg(nom->text())))
        return;
    Connexion c;
    c.definir_parametres(Parametres_Entretien(Lire_Parametres_Demarrage().port));
    // No result is checked here: the refresh that follows shows the list as the database now holds
    // it.
    Desappairer_Poste(c, nom->data(Qt::UserRole).toString());
    Afficher_Postes();
}

void Parametrage_Form::Copie_Click() {
    const QList<QTableWidgetItem*> choix = liste_->selectedItems();
    if (!poste_serveur_ || choix.isEmpty())
        return;
    if (!Verifier_Acces(Droit::Administration, true))
        return;
    // The name and address come from columns 0 and 1 of the selected row. The address is what
    // Confier_Copie receives, together with the start-up port.
    const int ligne = choix.first()->row();
    const QString nom = liste_->item(ligne, 0)->text();
    const QString adresse = liste_->item(ligne, 1)->text();
    if (!Interlocuteur_Actif().question(
            QStringLiteral("Confier la copie de la base au poste « %1 » (%2) ? Chaque vente attendra "
                           "que ce poste l'ait reçue (3 secondes au plus). Le serveur redémarre une "
                           "fois : les caisses se reconnectent d'elles-mêmes.")
                .arg(nom, adresse)))
        return;
    QString message;
    // Confier_Copie fills message on success and on failure, so either way the user sees its text.
    if (Confier_Copie(adresse, Lire_Parametres_Demarrage().port, &message))
        Interlocuteur_Actif().information(message);
    else
        Interlocuteur_Actif().information(QStringLiteral("La copie n'a pas été confiée : %1").arg(message));
    Afficher_Postes();
}

// Must run before the dialog is shown, because the constructor leaves the field, checkbox and list
// empty.
void Parametrage_Form::Preparer() {
    QString adresse = Lire_Adresse_Serveur_Reglee();
    // The start-up's own default names this machine; the field only takes numbers.
    if (adresse.trimmed().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        adresse = QStringLiteral("127.0.0.1");
    adresse_->setText(adresse);
    partage_->setChecked(Lire_Partage_Reseau());
    Afficher_Postes();
}

void Parametrage_Form::showEvent(QShowEvent* evenement) {
    // Cleared on every show, so an acceptance from an earlier showing does not count for this one.
    // The address is then selected so typing replaces it.
    valide_ = false;
    QDialog::showEvent(evenement);
    adresse_->setFocus();
    adresse_->selectAll();
}

void Parametrage_Form::Valider_Click() {
    // Normaliser_IPv4 returns no value when the text is not four numbers from 0 to 255. What it
    // does return is the form that gets saved.
    const std::optional<QString> adresse = Normaliser_IPv4(adresse_->text());
    if (!adresse) {
        Interlocuteur_Actif().information(
            QStringLiteral(
                "L'adresse du serveur «%1» n'est pas une adresse IPv4 : il faut quatre nombres de 0 à "
                "255 séparés par des points (par exemple 192.168.1.10).")
                .arg(adresse_->text()));
        // Most often an address left unfinished: the cursor waits at its end.
        adresse_->setFocus();
        // showEvent selected the whole address. Deselecting before end(false) leaves a plain
        // cursor, so the next key extends the text instead of replacing it.
        adresse_->deselect();
        adresse_->end(false);
        return;
    }
    Ecrire_Adresse_Serveur(*adresse);
    Ecrire_Partage_Reseau(partage_->isChecked());
    // Set before accept(), so a caller reading Valide() right after exec() sees true.
    valide_ = true;
    accept();
}
