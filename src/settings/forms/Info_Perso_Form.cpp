/*
 * Edits the shop's identity record: a grid of text fields, a province combo box and a logo preview
 * with choose and remove buttons, all on one tab. Preparer loads the provinces and the stored
 * record into the widgets and clears modifie_; only user actions (typing, choosing a province,
 * changing the logo) set it again. Valider_Click saves through Enregistrer_Informations_Magasin
 * only when modifie_ is set, then sets enregistre_. The logo is kept as raw bytes in logo_, and
 * Afficher_Logo turns them into the preview after each change. Informations() rebuilds the record
 * from the widgets.
 */
#include "Info_Perso_Form.h"

#include "Champs_Saisie.h"
#include "Habillage_Dialogue.h"
#include "Interlocuteur.h"
#include "Interlocuteur_Fenetres.h"
#include "Session.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Builds a named field limited to the column's length; capitals are forced unless majuscules is
// false, as it is only for the e-mail field.
QLineEdit* champ(QWidget* parent, const char* nom, int longueur, bool majuscules = true) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(nom));
    e->setMaxLength(longueur);
    // What the shop typed elsewhere (an address in mixed case) is saved back as it was.
    if (majuscules)
        Taper_En_Majuscules(e);
    Selectionner_Au_Clic(e);
    return e;
}

// The label is tied to its field with setBuddy and right-aligned against it.
QLabel* libelle(const QString& texte, QWidget* pour, QWidget* parent) {
    auto* l = new QLabel(texte, parent);
    l->setBuddy(pour);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The preview has a fixed size; Afficher_Logo scales pictures into 172×132, leaving 4 px on each
// side inside the border.
const QSize Taille_Apercu(180, 140);

// Where a logo is most likely to be: the pictures folder when there is one.
QString Dossier_Images() {
    const QString images = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Falls back to the home folder when the pictures folder does not exist.
    return QDir(images).exists() ? images : QDir::homePath();
}
} // namespace

Info_Perso_Form::Info_Perso_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Info_Perso_Form"));
    setWindowTitle(QStringLiteral("Informations du magasin"));
    setAttribute(Qt::WA_QuitOnClose, false);

    onglets_ = new QTabWidget(this);
    onglets_->setObjectName(QStringLiteral("Info_PageControl"));
    auto* page = new QWidget(onglets_);
    auto* lp = new QHBoxLayout(page);
    lp->setContentsMargins(10, 10, 10, 10);
    lp->setSpacing(10);
    // The general group takes the spare width, while the logo group keeps its own size.
    lp->addWidget(Creer_General(), 1);
    lp->addWidget(Creer_Logo());
    onglets_->addTab(page, QStringLiteral("Informations personnelles"));

    auto* contenu = new QVBoxLayout;
    contenu->addWidget(onglets_);
    const Boutons_Dialogue boutons = Disposer_Dialogue(*this, QStringLiteral("Informations du magasin"),
                                                       contenu, QStringLiteral("Valider"));
    valider_ = boutons.valider;
    annuler_ = boutons.annuler;

    // Row by row, as the fields are laid out.
    QWidget* ordre[] = {raison_sociale_, rc_,           if_,           art_,     code_postal_,
                        adresse_,        wilaya_,       ville_,        tel_,     fax_,
                        email_,          choisir_logo_, retirer_logo_, valider_, annuler_};
    // Links each entry to the next: 15 widgets give 14 setTabOrder calls, from the company name
    // through to Annuler.
    for (size_t i = 1; i < std::size(ordre); ++i)
        setTabOrder(ordre[i - 1], ordre[i]);

    // Only what the user does counts as a change, not the fields being filled on opening.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textEdited, this, [this] { modifie_ = true; });
    // activated fires only on a user's choice, unlike currentIndexChanged, so Preparer's
    // setCurrentIndex does not mark the form as changed.
    connect(wilaya_, &QComboBox::activated, this, [this] { modifie_ = true; });
    connect(choisir_logo_, &QPushButton::clicked, this,
            [this] { Executer_Protege([this] { Choisir_Logo_Click(); }); });
    connect(retirer_logo_, &QPushButton::clicked, this, &Info_Perso_Form::Retirer_Logo_Click);
    connect(valider_, &QPushButton::clicked, this, [this] { Executer_Protege([this] { Valider_Click(); }); });
}

QWidget* Info_Perso_Form::Creer_General() {
    auto* groupe = new QGroupBox(QStringLiteral("Général"), this);
    raison_sociale_ = champ(groupe, "Raison_Sociale_Edit", Longueur_Magasin::Raison_Sociale);
    rc_ = champ(groupe, "RC_Edit", Longueur_Magasin::RC);
    if_ = champ(groupe, "IF_Edit", Longueur_Magasin::IDentFisc);
    art_ = champ(groupe, "ART_Edit", Longueur_Magasin::ART);
    adresse_ = champ(groupe, "Adresse_Edit", Longueur_Magasin::Adresse);
    wilaya_ = new QComboBox(groupe);
    wilaya_->setObjectName(QStringLiteral("Wilaya_Box"));
    wilaya_->setMaxVisibleItems(16);
    ville_ = champ(groupe, "Ville_Edit", Longueur_Magasin::Ville);
    tel_ = champ(groupe, "Tel_Edit", Longueur_Magasin::Tel);
    fax_ = champ(groupe, "Fax_Edit", Longueur_Magasin::Fax);
    email_ = champ(groupe, "Email_Edit", Longueur_Magasin::Email, false);
    code_postal_ = champ(groupe, "Code_Postal_Edit", Longueur_Magasin::Postal_Code);
    // Capped so the postal code stays narrow instead of stretching with column 3.
    code_postal_->setMaximumWidth(110);

    auto* g = new QGridLayout(groupe);
    g->setContentsMargins(12, 14, 12, 12);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(8);
    int ligne = 0;
    // pleine spans the field over columns 1 to 3; paire puts two label and field pairs on one row;
    // both advance ligne.
    auto pleine = [&](const QString& texte, QWidget* w) {
        g->addWidget(libelle(texte, w, groupe), ligne, 0);
        g->addWidget(w, ligne, 1, 1, 3);
        ++ligne;
    };
    auto paire = [&](const QString& t1, QWidget* w1, const QString& t2, QWidget* w2) {
        g->addWidget(libelle(t1, w1, groupe), ligne, 0);
        g->addWidget(w1, ligne, 1);
        g->addWidget(libelle(t2, w2, groupe), ligne, 2);
        g->addWidget(w2, ligne, 3);
        ++ligne;
    };
    pleine(QStringLiteral("Raison sociale"), raison_sociale_);
    paire(QStringLiteral("RC"), rc_, QStringLiteral("IF"), if_);
    paire(QStringLiteral("ART"), art_, QStringLiteral("Code postal"), code_postal_);
    pleine(QStringLiteral("Adresse"), adresse_);
    paire(QStringLiteral("Wilaya"), wilaya_, QStringLiteral("Ville"), ville_);
    paire(QStringLiteral("Tel"), tel_, QStringLiteral("Fax"), fax_);
    pleine(QStringLiteral("E-Mail"), email_);
    // The two field columns share the extra width equally; the label columns keep their natural
    // size.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    // After the seven rows ligne is 7, so the empty row 7 takes the extra height and keeps the
    // fields at the top.
    g->setRowStretch(ligne, 1);
    return groupe;
}

QWidget* Info_Perso_Form::Creer_Logo() {
    auto* groupe = new QGroupBox(QStringLiteral("Logo"), this);
    logo_image_ = new QLabel(groupe);
    logo_image_->setObjectName(QStringLiteral("Logo_Image"));
    logo_image_->setFixedSize(Taille_Apercu);
    logo_image_->setAlignment(Qt::AlignCenter);
    logo_image_->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid #b9c3cf; color: "
                                              "#8a95a3; }"));
    choisir_logo_ = new QPushButton(QStringLiteral("Choisir…"), groupe);
    choisir_logo_->setObjectName(QStringLiteral("Choisir_Logo"));
    retirer_logo_ = new QPushButton(QStringLiteral("Retirer"), groupe);
    retirer_logo_->setObjectName(QStringLiteral("Retirer_Logo"));
    // Neither logo button becomes the default when focused, so Enter still presses Valider.
    for (QPushButton* b : {choisir_logo_, retirer_logo_})
        b->setAutoDefault(false);

    auto* boutons = new QHBoxLayout;
    boutons->setSpacing(6);
    boutons->addWidget(choisir_logo_);
    boutons->addWidget(retirer_logo_);
    auto* l = new QVBoxLayout(groupe);
    l->setContentsMargins(12, 14, 12, 12);
    l->setSpacing(8);
    l->addWidget(logo_image_, 0, Qt::AlignHCenter);
    l->addLayout(boutons);
    l->addStretch();
    return groupe;
}

void Info_Perso_Form::Preparer() {
    const Informations_Magasin i = Charger_Informations_Magasin();
    wilaya_->clear();
    // This item has no data, so choosing it leaves currentData invalid and Informations() leaves
    // wilaya_id unset.
    wilaya_->addItem(QString()); // no province chosen
    for (const Wilaya& w : Charger_Wilayas())
        wilaya_->addItem(w.nom, w.id);
    // Index 0, the empty item, stands when no province is stored. A stored id of 99 that is
    // missing from the list is appended as item "99" with data 99 and selected, so the next save
    // writes 99 back.
    int indice = 0;
    if (i.wilaya_id) {
        indice = wilaya_->findData(*i.wilaya_id);
        if (indice < 0) {
            // A province the list lacks is kept as it is rather than lost at the next save.
            wilaya_->addItem(QString::number(*i.wilaya_id), *i.wilaya_id);
            indice = wilaya_->count() - 1;
        }
    }
    wilaya_->setCurrentIndex(indice);
    raison_sociale_->setText(i.raison_sociale);
    adresse_->setText(i.adresse);
    rc_->setText(i.rc);
    if_->setText(i.ident_fisc);
    art_->setText(i.art);
    ville_->setText(i.ville);
    tel_->setText(i.tel);
    fax_->setText(i.fax);
    email_->setText(i.email);
    code_postal_->setText(i.code_postal);
    // The bytes are kept as stored; Afficher_Logo decides whether they can be previewed.
    logo_ = i.logo;
    Afficher_Logo();
    onglets_->setCurrentIndex(0);
    // Cleared last, after every field is filled; setText does not emit textEdited, so the filling
    // itself never sets it.
    modifie_ = false;
}

Informations_Magasin Info_Perso_Form::Informations() const {
    Informations_Magasin i;
    i.raison_sociale = raison_sociale_->text();
    i.adresse = adresse_->text();
    i.rc = rc_->text();
    i.ident_fisc = if_->text();
    i.art = art_->text();
    const QVariant w = wilaya_->currentData();
    // The empty item gives an invalid value, which leaves wilaya_id unset.
    if (w.isValid())
        i.wilaya_id = w.toInt();
    i.ville = ville_->text();
    i.tel = tel_->text();
    i.fax = fax_->text();
    i.email = email_->text();
    i.code_postal = code_postal_->text();
    i.logo = logo_;
    return i;
}

void Info_Perso_Form::showEvent(QShowEvent* evenement) {
    // Cleared at each showing, so Enregistre() speaks only of the current one.
    enregistre_ = false;
    QDialog::showEvent(evenement);
    raison_sociale_->setFocus();
}

void Info_Perso_Form::Afficher_Logo() {
    QPixmap p;
    // Empty bytes show "Aucun logo"; bytes that QPixmap cannot decode show "Image illisible" but
    // are kept and saved unchanged. The pixmap is cleared first so the text is what shows.
    if (!logo_.isEmpty() && p.loadFromData(logo_)) {
        logo_image_->setPixmap(
            p.scaled(Taille_Apercu - QSize(8, 8), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        logo_image_->setPixmap(QPixmap());
        logo_image_->setText(logo_.isEmpty() ? QStringLiteral("Aucun logo")
                                             : QStringLiteral("Image illisible"));
    }
    // Enabled whenever there are bytes, even unreadable ones, so they can still be removed.
    retirer_logo_->setEnabled(!logo_.isEmpty());
}

void Info_Perso_Form::Choisir_Logo_Click() {
    const QString chemin = QFileDialog::getOpenFileName(
        this, QStringLiteral("Choisir le logo du magasin"), Dossier_Images(),
        QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.gif);;Tous les fichiers (*)"));
    // A cancelled file dialog returns an empty path and nothing changes.
    if (!chemin.isEmpty())
        Definir_Logo_Fichier(chemin);
}

bool Info_Perso_Form::Definir_Logo_Fichier(const QString& chemin) {
    QString erreur;
    const std::optional<QByteArray> octets = Lire_Logo(chemin, &erreur);
    // On failure Lire_Logo's error is shown, and logo_ and modifie_ stay as they were.
    if (!octets) {
        Interlocuteur_Actif().information(erreur);
        return false;
    }
    logo_ = *octets;
    modifie_ = true;
    Afficher_Logo();
    return true;
}

void Info_Perso_Form::Retirer_Logo_Click() {
    // Nothing to remove, so the form is not marked as changed.
    if (logo_.isEmpty())
        return;
    logo_.clear();
    modifie_ = true;
    Afficher_Logo();
    // Afficher_Logo has just disabled the remove button, so focus moves to the choose button.
    choisir_logo_->setFocus();
}

void Info_Perso_Form::Valider_Click() {
    // With no change, the dialog closes without writing and enregistre_ stays false.
    if (modifie_) {
        Enregistrer_Informations_Magasin(Informations(), Session_Courante());
        enregistre_ = true;
        modifie_ = false;
    }
    accept();
}
