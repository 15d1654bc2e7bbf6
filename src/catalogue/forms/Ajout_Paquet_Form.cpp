/*
 * A dialog for entering a package of an existing article. The parent article's designation, brand,
 * title, capacity and photo are shown read-only, and the user types the barcode, nomenclature,
 * count and prices. A preview label is rebuilt whenever the nomenclature or count changes. Callers
 * use the single instance: they fill it through Remplir_Ajout_Paquet_Zero (new) or
 * Remplir_Ajout_Paquet_Donnee (existing), run it through Executer_Jusqu_A_Enregistrement until
 * Valide() holds, then read Saisie(). Nouveau_Paquet and Modifier_Paquet_Dialogue wrap this and
 * return std::nullopt when the run fails. Enter moves through the fields by way of eventFilter.
 */
#include "Ajout_Paquet_Form.h"

#include "Aides_Formulaire.h"
#include "Cadre_Photo.h"
#include "Champs_Saisie.h"
#include "Champs_Texte.h"
#include "Enregistrement_Unique.h"
#include "Fenetre_Unique.h"
#include "Interlocuteur.h"
#include "Saisie_Recherche.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Builds a read-only line edit carrying the given object name, for a value the package takes from
// its parent article and cannot change.
QLineEdit* champ_parent(QWidget* parent, const char* nom) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(nom));
    e->setReadOnly(true);
    return e;
}
} // namespace

Ajout_Paquet_Form::Ajout_Paquet_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Ajout_Paquet_Form"));
    setWindowTitle(QStringLiteral("Paquet"));
    // With WA_QuitOnClose off, closing this dialog never ends the application, even when it is the
    // last window open.
    setAttribute(Qt::WA_QuitOnClose, false);

    code_barre_ = new Champ_Code_Barre(this);
    code_barre_->setObjectName(QStringLiteral("Code_Barre_Edit"));
    code_barre_->setMaxLength(20);
    code_interne_ = champ_parent(this, "Code_Interne_Edit");
    code_interne_->setAlignment(Qt::AlignCenter);
    designation_ = champ_parent(this, "Designation_Edit");
    marque_ = champ_parent(this, "Marque_Edit");
    intitule_ = new Champ_Majuscules(this);
    intitule_->setObjectName(QStringLiteral("Intitule_Edit"));
    intitule_->setReadOnly(true);
    contenance_ = new QLineEdit(this);
    contenance_->setObjectName(QStringLiteral("Contenance_Edit"));
    contenance_->setMaxLength(20);
    nomenclature_ = new QComboBox(this);
    nomenclature_->setObjectName(QStringLiteral("Nomenclature_Edit"));
    nomenclature_->setEditable(true);
    // NoInsert keeps a typed nomenclature as the current text without adding it to the list, so
    // the five entries stay the only choices offered.
    nomenclature_->setInsertPolicy(QComboBox::NoInsert);
    nomenclature_->addItems({QStringLiteral("FARDEAU"), QStringLiteral("PAQUET"), QStringLiteral("CARTOUCHE"),
                             QStringLiteral("CARTON"), QStringLiteral("UNITÉ")});
    nomenclature_->lineEdit()->setMaxLength(30);
    Saisir_En_Majuscules(nomenclature_->lineEdit());
    nombre_ = new Champ_Montant(0, this);
    nombre_->setObjectName(QStringLiteral("Nombre_Edit"));
    // The count is limited to 0 through 999999; showEvent treats 0 as a count still to be typed.
    nombre_->setRange(0, 999999);
    prix_vente_ = new Champ_Montant(1, this);
    prix_vente_->setObjectName(QStringLiteral("Prix_Vente_Edit"));
    prix_achat_ = new Champ_Montant(1, this);
    prix_achat_->setObjectName(QStringLiteral("Prix_Achat_Edit"));
    for (Champ_Montant* m : {nombre_, prix_vente_, prix_achat_})
        m->setMinimumWidth(120);
    photo_ = new Cadre_Photo(this);
    photo_->setObjectName(QStringLiteral("Photo_Edit"));
    photo_->setFixedSize(124, 124);
    // The photo is the parent's and is shown only; Remplir_Parent sets it.
    photo_->Definir_Lecture_Seule(true);
    apercu_ = new QLabel(this);
    apercu_->setObjectName(QStringLiteral("Apercu_Intitule"));
    apercu_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    Grille_Saisie g(this);
    g.Ajouter_Identite(code_barre_, code_interne_, designation_, marque_, contenance_, intitule_);
    g.Ajouter(4, 0, QStringLiteral("Nomenclature"), nomenclature_);
    g.Ajouter(4, 1, QStringLiteral("Nombre"), nombre_);
    g.Ajouter_Montant(5, 0, QStringLiteral("Prix Unitaire"), prix_vente_);
    g.Ajouter_Montant(5, 1, QStringLiteral("Prix d'achat"), prix_achat_);
    g.Ajouter_Ligne(6, QStringLiteral("Le paquet"), apercu_);
    QGroupBox* groupe = Groupe_Details(this, g.Disposition(), photo_);

    valider_ = new QPushButton(QStringLiteral("Valider"), this);
    annuler_ = new QPushButton(QStringLiteral("Annuler"), this);
    valider_->setObjectName(QStringLiteral("Valider_Button"));
    annuler_->setObjectName(QStringLiteral("Annuler_Button"));
    Disposer_Dialogue(this, groupe, nullptr, {valider_, annuler_});

    QWidget* ordre[] = {code_barre_, nomenclature_, nombre_,  prix_vente_, prix_achat_,
                        contenance_, photo_,        valider_, annuler_};
    // Chains each widget to the next, so Tab follows the array from barcode to Annuler.
    for (size_t i = 0; i + 1 < std::size(ordre); ++i)
        setTabOrder(ordre[i], ordre[i + 1]);
    // The parent's identity fields are never focused, so Tab and Enter skip them.
    for (QWidget* w : {designation_, marque_, code_interne_})
        w->setFocusPolicy(Qt::NoFocus);
    // The combo's own line edit is filtered as well, because key presses go to it rather than to
    // the combo; eventFilter maps it back to nomenclature_.
    for (QObject* o : std::initializer_list<QObject*>{code_barre_, intitule_, contenance_, nomenclature_,
                                                      nomenclature_->lineEdit(), nombre_, prix_vente_,
                                                      prix_achat_, photo_})
        o->installEventFilter(this);

    connect(valider_, &QPushButton::clicked, this, &Ajout_Paquet_Form::Valider_Click);
    connect(annuler_, &QPushButton::clicked, this, &QDialog::reject);
    // Both signals redraw the preview, so it follows every edit of the nomenclature or the count.
    connect(nomenclature_, &QComboBox::currentTextChanged, this, &Ajout_Paquet_Form::Montrer_Intitule);
    connect(nombre_, &QDoubleSpinBox::valueChanged, this, &Ajout_Paquet_Form::Montrer_Intitule);
    setMinimumWidth(720);
}

Ajout_Paquet_Form& Ajout_Paquet_Form::Instance() {
    return Fenetre_Unique<Ajout_Paquet_Form>();
}

void Ajout_Paquet_Form::Remplir_Parent(const Saisie_Paquet& parent) {
    designation_->setText(parent.designation);
    intitule_->setText(parent.intitule_parent);
    marque_->setText(parent.marque);
    contenance_->setText(parent.contenance);
    photo_->Definir_Photo(parent.photo);
}

// Creation mode, so Valider_Click checks the barcode. The combo is set to its first entry and the
// edit text to FARDEAU, and the count starts at 1.
void Ajout_Paquet_Form::Remplir_Ajout_Paquet_Zero(const Saisie_Paquet& parent) {
    creation_ = true;
    setWindowTitle(QStringLiteral("Nouveau paquet"));
    nomenclature_->setCurrentIndex(0);
    nomenclature_->setEditText(QStringLiteral("FARDEAU"));
    Remplir_Parent(parent);
    code_barre_->clear();
    code_interne_->clear();
    prix_vente_->setValue(0);
    nombre_->setValue(1);
    Montrer_Intitule();
}

void Ajout_Paquet_Form::Remplir_Ajout_Paquet_Donnee(const Saisie_Paquet& paquet,
                                                    const QString& code_article) {
    // Modification mode: Valider_Click accepts the barcode without checking it. The parent fields
    // come last, from the package's own copy of them.
    creation_ = false;
    setWindowTitle(QStringLiteral("Modifier le paquet"));
    nomenclature_->setEditText(paquet.nomenclature);
    code_barre_->setText(paquet.code_barre);
    code_interne_->setText(code_article);
    prix_vente_->setValue(paquet.prix_vente);
    prix_achat_->setValue(paquet.prix_achat);
    nombre_->setValue(paquet.nombre);
    Remplir_Parent(paquet);
    Montrer_Intitule();
}

// Must be called after Remplir_Ajout_Paquet_Zero, which clears the barcode.
void Ajout_Paquet_Form::Definir_Code_Barre(const QString& code_barre) {
    code_barre_->setText(code_barre);
}

void Ajout_Paquet_Form::Montrer_Intitule() {
    // Built from the parent's title, the current nomenclature text and the count, so a
    // nomenclature still being typed is already shown.
    apercu_->setText(Intitule_Paquet(intitule_->text(), nomenclature_->currentText(), nombre_->value()));
}

Saisie_Paquet Ajout_Paquet_Form::Saisie() const {
    Saisie_Paquet s;
    s.code_barre = code_barre_->text();
    s.designation = designation_->text();
    s.marque = marque_->text();
    s.intitule_parent = intitule_->text();
    s.contenance = contenance_->text();
    s.nomenclature = nomenclature_->currentText();
    s.nombre = nombre_->value();
    s.prix_vente = prix_vente_->value();
    s.prix_achat = prix_achat_->value();
    s.photo = photo_->Photo();
    return s;
}

void Ajout_Paquet_Form::Valider_Click() {
    // interpretText commits text typed in the spin boxes but not yet parsed, so the values read by
    // Saisie() match the screen even when Enter arrives before focus leaves a field.
    for (Champ_Montant* m : {nombre_, prix_vente_, prix_achat_})
        m->interpretText();
    // A non-empty refusal from Refus_Code_Barre keeps the dialog open with valide_ still false and
    // the cursor back on the barcode.
    if (creation_) {
        const QString refus = Refus_Code_Barre(code_barre_->text());
        if (!refus.isEmpty()) {
            Afficher_Message(refus);
            code_barre_->setFocus();
            return;
        }
    }
    valide_ = true;
    accept();
}

void Ajout_Paquet_Form::showEvent(QShowEvent* evenement) {
    // valide_ is reset at each showing so that an earlier acceptance cannot count for this run.
    // Focus goes to the barcode if it is empty, else to a zero count, else to the sale price.
    valide_ = false;
    QDialog::showEvent(evenement);
    if (code_barre_->text().isEmpty())
        code_barre_->setFocus();
    else if (nombre_->value() == 0)
        nombre_->setFocus();
    else
        prix_vente_->setFocus();
}

bool Ajout_Paquet_Form::eventFilter(QObject* objet, QEvent* evenement) {
    // Only Enter presses are redirected; every other event takes the default path.
    if (evenement->type() != QEvent::KeyPress || !Est_Entree(static_cast<QKeyEvent*>(evenement)))
        return QDialog::eventFilter(objet, evenement);
    if (objet == nomenclature_->lineEdit())
        objet = nomenclature_;
    if (objet == code_barre_) {
        // The typed barcode is passed through Convertir_Clavier_AZERTY before focus moves on.
        code_barre_->setText(Convertir_Clavier_AZERTY(code_barre_->text()));
        nomenclature_->setFocus();
    } else if (objet == nomenclature_) {
        nombre_->setFocus();
    } else if (objet == contenance_) {
        nomenclature_->setFocus();
    } else if (objet == nombre_) {
        prix_vente_->setFocus();
    } else if (objet == intitule_) {
        contenance_->setFocus();
    } else if (objet == prix_vente_ || objet == prix_achat_) {
        valider_->setFocus();
    } else if (objet == photo_) {
        // Enter on the photo, the last field in the order, validates directly.
        Valider_Click();
    } else {
        return QDialog::eventFilter(objet, evenement);
    }
    // Consuming the Enter keeps QDialog from also acting on it, for instance through a default
    // button.
    return true;
}

std::optional<Paquet_Cree> Nouveau_Paquet(const Saisie_Paquet& parent, qint64 parent_id,
                                          const QString& code_barre) {
    Ajout_Paquet_Form& f = Ajout_Paquet_Form::Instance();
    // Fills the dialog first, then sets the barcode, since filling clears it.
    f.Remplir_Ajout_Paquet_Zero(parent);
    f.Definir_Code_Barre(code_barre);
    // The same Enregistrement_En_Cours is handed to Creer_Paquet and to the runner, together with
    // the message used when the package was already saved.
    Enregistrement_En_Cours enregistrement;
    Paquet_Cree p;
    if (!Executer_Jusqu_A_Enregistrement(
            f, [&f] { return f.Valide(); },
            [&] {
                p.saisie = f.Saisie();
                p.paquet_id = Creer_Paquet(parent_id, p.saisie, &enregistrement);
            },
            &enregistrement, QStringLiteral("Ce paquet avait déjà été enregistré")))
        return std::nullopt;
    // paquet_id is whatever Creer_Paquet returned on the last save the runner ran.
    return p;
}

std::optional<Saisie_Paquet> Modifier_Paquet_Dialogue(qint64 paquet_id, const Saisie_Paquet& paquet,
                                                      const QString& code_article) {
    Ajout_Paquet_Form& f = Ajout_Paquet_Form::Instance();
    f.Remplir_Ajout_Paquet_Donnee(paquet, code_article);
    // What the dialog shows, as it reads its own fields back: only what differs from it is
    // the user's doing.
    const Saisie_Paquet montree = f.Saisie();
    // Modifier_Paquet receives the shown values and the new ones, so only the fields that differ
    // count as changes.
    Saisie_Paquet s;
    if (!Executer_Jusqu_A_Enregistrement(
            f, [&f] { return f.Valide(); },
            [&] {
                s = f.Saisie();
                Modifier_Paquet(paquet_id, montree, s);
            }))
        return std::nullopt;
    // s holds the values from the last save the runner ran.
    return s;
}
