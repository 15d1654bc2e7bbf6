/*
 * Runs the article dialog in three modes: creating an article, modifying one, or adding a barcode
 * to an existing article. The one shared instance is prepared by a Preparer_ method, which sets
 * the mode and fills the fields; showEvent then locks fields, loads the brand and designation
 * suggestions and places the cursor. Enter in a field is caught by eventFilter and moves along a
 * chain of fields until Valider_Click checks the date and barcode and accepts. The caller then
 * reads Saisie, Valide and Associe. Nouvel_Article does this for a creation inside the shared save
 * loop, so every retry after a database error reuses one Enregistrement_En_Cours.
 */
#include "Ajout_Article_Form.h"

#include "Aides_Formulaire.h"
#include "Article_Dialog2_Form.h"
#include "Cadre_Photo.h"
#include "Champs_Saisie.h"
#include "Champs_Texte.h"
#include "Droits_Acces.h"
#include "Enregistrement_Unique.h"
#include "Fenetre_Unique.h"
#include "Interlocuteur.h"
#include "Modele_Jeu_Resultats.h"
#include "Operations_Jeu_Resultats.h"
#include "Saisie_Recherche.h"

#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Widths of the columns they are written to: a longer text would be refused by the server.
constexpr int Largeur_Designation = 250;
constexpr int Largeur_Marque = 30;
constexpr int Largeur_Intitule = 250;
constexpr int Largeur_Contenance = 20;
constexpr int Largeur_Code_Externe = 20;
// Passed to Cadre_Photo::Charger_Fichier as both of its size arguments; the frame itself is fixed
// at 124 by 124.
constexpr int Taille_Photo = 94;

// An editable combo box over a shared model. NoInsert keeps typed text out of the model, so the
// list holds only what Lister_Marques or Lister_Designations returned, and completion ignores
// case.
QComboBox* liste_modifiable(QWidget* parent, QStringListModel* modele, int longueur, const char* nom) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(nom));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setModel(modele);
    c->setMaxVisibleItems(15);
    // The length limit and the upper case apply to the line edit, which is where the text is
    // typed.
    c->lineEdit()->setMaxLength(longueur);
    Saisir_En_Majuscules(c->lineEdit());
    c->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(12);
    return c;
}

// Decides whether the date field was touched: a text without any digit counts as no date.
bool a_des_chiffres(const QString& t) {
    for (const QChar c : t)
        if (c.isDigit())
            return true;
    return false;
}

// The edit text of a combo box survives a new list of items.
void remplir_liste(QComboBox* c, QStringListModel* modele, const QStringList& valeurs) {
    const QString texte = c->currentText();
    // Replacing the list would change the combo's current item. Index -1 selects no item, and the
    // saved text is then put back, so a brand half typed as "DAN" is still there after the
    // refresh.
    modele->setStringList(valeurs);
    c->setCurrentIndex(-1);
    c->setEditText(texte);
}
} // namespace

Ajout_Article_Form::Ajout_Article_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Ajout_Article_Form"));
    setWindowTitle(QStringLiteral("Article"));
    // Closing this dialog never counts toward quitting the application, even when it is the last
    // window shown.
    setAttribute(Qt::WA_QuitOnClose, false);

    designations_ = new QStringListModel(this);
    marques_ = new QStringListModel(this);

    code_barre_ = new Champ_Code_Barre(this);
    code_barre_->setObjectName(QStringLiteral("Code_Barre_Edit"));
    code_barre_->setMaxLength(Largeur_Code_Externe);
    code_interne_ = new QLineEdit(this);
    code_interne_->setObjectName(QStringLiteral("Code_Interne_Edit"));
    code_interne_->setReadOnly(true);
    code_interne_->setAlignment(Qt::AlignCenter);
    designation_ = liste_modifiable(this, designations_, Largeur_Designation, "Designation_Edit");
    marque_ = liste_modifiable(this, marques_, Largeur_Marque, "Marque_Edit");
    intitule_ = new Champ_Majuscules(this);
    intitule_->setObjectName(QStringLiteral("Intitule_Edit"));
    intitule_->setMaxLength(Largeur_Intitule);
    contenance_ = new QLineEdit(this);
    contenance_->setObjectName(QStringLiteral("Contenance_Edit"));
    contenance_->setMaxLength(Largeur_Contenance);
    prix_vente_ = new Champ_Montant(1, this);
    prix_vente_->setObjectName(QStringLiteral("Prix_Vente_Edit"));
    prix_achat_ = new Champ_Montant(1, this);
    prix_achat_->setObjectName(QStringLiteral("Prix_Achat_Edit"));
    // A weighed article's stock keeps its decimals (7,15 kg).
    quantite_ = new Champ_Montant(2, this);
    quantite_->setObjectName(QStringLiteral("Quantite_Edit"));
    stock_min_ = new Champ_Montant(0, this);
    stock_min_->setObjectName(QStringLiteral("Stock_Min_Edit"));
    stock_min_->setRange(0, 999999999); // an integer column
    for (Champ_Montant* m : {prix_vente_, prix_achat_, quantite_, stock_min_})
        m->setMinimumWidth(120);
    peremption_ = new Champ_Date(this);
    peremption_->setObjectName(QStringLiteral("Peremption_Edit"));
    photo_ = new Cadre_Photo(this);
    photo_->setObjectName(QStringLiteral("Photo_Edit"));
    photo_->setFixedSize(124, 124);
    photo_->setToolTip(QStringLiteral("Double-clic : choisir une photo (JPEG)"));

    Grille_Saisie g(this);
    g.Ajouter_Identite(code_barre_, code_interne_, designation_, marque_, contenance_, intitule_);
    g.Ajouter_Montant(4, 0, QStringLiteral("Prix Unitaire"), prix_vente_);
    g.Ajouter_Montant(4, 1, QStringLiteral("Prix d'achat"), prix_achat_);
    g.Ajouter(5, 0, QStringLiteral("Quantité"), quantite_);
    g.Ajouter(5, 1, QStringLiteral("Stock Min"), stock_min_);
    g.Ajouter(6, 0, QStringLiteral("Péremption"), peremption_);
    QGroupBox* groupe = Groupe_Details(this, g.Disposition(), photo_, QStringLiteral("Photo"));

    valider_ = new QPushButton(QStringLiteral("Valider"), this);
    annuler_ = new QPushButton(QStringLiteral("Annuler"), this);
    associer_ = new QPushButton(QStringLiteral("&Associer à un article"), this);
    associer_->setToolTip(QStringLiteral("Ajouter ce code à barres à un article existant (Alt+A)"));
    valider_->setObjectName(QStringLiteral("Valider_Button"));
    annuler_->setObjectName(QStringLiteral("Annuler_Button"));
    associer_->setObjectName(QStringLiteral("Associer_Button"));
    Disposer_Dialogue(this, groupe, associer_, {valider_, annuler_});

    // The tab order follows the order of typing, not of the grid: the minimum stock comes before
    // the purchase price, which sits beside the sale price.
    QWidget* ordre[] = {code_barre_, designation_, marque_,    intitule_,   contenance_,
                        prix_vente_, quantite_,    stock_min_, prix_achat_, peremption_,
                        photo_,      valider_,     annuler_,   associer_};
    for (size_t i = 0; i + 1 < std::size(ordre); ++i)
        setTabOrder(ordre[i], ordre[i + 1]);
    // The line edits of the combos get the filter too, since they hold the focus and receive the
    // key presses; Champ_De maps them back to their combo.
    for (QObject* o : std::initializer_list<QObject*>{
             code_barre_, code_interne_, designation_, designation_->lineEdit(), marque_, marque_->lineEdit(),
             intitule_, contenance_, prix_vente_, prix_achat_, quantite_, stock_min_, peremption_, photo_})
        o->installEventFilter(this);

    connect(valider_, &QPushButton::clicked, this, &Ajout_Article_Form::Valider_Click);
    connect(annuler_, &QPushButton::clicked, this, &QDialog::reject);
    connect(associer_, &QPushButton::clicked, this, &Ajout_Article_Form::Associer_Click);
    connect(photo_, &Cadre_Photo::Double_Clic, this, &Ajout_Article_Form::Choisir_Photo);
    setMinimumWidth(720);
}

Ajout_Article_Form& Ajout_Article_Form::Instance() {
    return Fenetre_Unique<Ajout_Article_Form>();
}

// Shared by all modes: any earlier association is dropped, and the expiry date and photo, which
// belong to the article, are locked when only a barcode is being added.
void Ajout_Article_Form::Preparer(Mode mode, Bouton_Associer associer, bool quantite_modifiable) {
    mode_ = mode;
    quantite_modifiable_ = quantite_modifiable;
    associe_ = false;
    article_associe_ = 0;
    // Cache hides the button, Inactif shows it greyed out, and only Actif makes it usable.
    associer_->setVisible(associer != Bouton_Associer::Cache);
    associer_->setEnabled(associer == Bouton_Associer::Actif);
    peremption_->setEnabled(mode != Mode::Code_Barre);
    photo_->setEnabled(mode != Mode::Code_Barre);
    setWindowTitle(mode == Mode::Creation       ? QStringLiteral("Nouvel article")
                   : mode == Mode::Modification ? QStringLiteral("Modifier l'article")
                                                : QStringLiteral("Ajouter un code à barres"));
}

void Ajout_Article_Form::Preparer_Creation(const QString& code_barre, Bouton_Associer associer,
                                           bool quantite_modifiable) {
    Preparer(Mode::Creation, associer, quantite_modifiable);
    Remplir_Ajout_Article_Zero();
    // Set after the reset, because the reset clears the barcode field.
    code_barre_->setText(code_barre);
}

void Ajout_Article_Form::Preparer_Modification(const Saisie_Article& valeurs, const QString& code_article) {
    Preparer(Mode::Modification, Bouton_Associer::Inactif, true);
    Remplir_Ajout_Article_Donnee(valeurs, code_article);
}

void Ajout_Article_Form::Preparer_Ajout_Code_Barre(const Saisie_Article& v, const QString& code_article,
                                                   qint64 article_id) {
    Preparer(Mode::Code_Barre, Bouton_Associer::Inactif, true);
    // The barcode field stays empty for the new code while the article's values are shown; the
    // expiry date and photo stay cleared.
    Remplir_Ajout_Article_Zero();
    designation_->setEditText(v.designation);
    marque_->setEditText(v.marque);
    intitule_->setText(v.intitule);
    contenance_->setText(v.contenance);
    prix_vente_->setValue(v.prix_vente);
    Definir_Quantite(v.quantite);
    stock_min_->setValue(v.stock_min);
    prix_achat_->setValue(v.prix_achat);
    code_interne_->setText(code_article);
    // associe_ makes showEvent lock the article's fields and makes Valider_Click check the typed
    // barcode, as after Associer_Click.
    article_associe_ = article_id;
    associe_ = true;
}

// Every field goes back to its empty value; the suggestion lists are not touched.
void Ajout_Article_Form::Remplir_Ajout_Article_Zero() {
    designation_->setEditText(QString());
    peremption_->clear();
    intitule_->clear();
    code_barre_->clear();
    code_interne_->clear();
    marque_->setEditText(QString());
    contenance_->clear();
    Definir_Quantite(0);
    stock_min_->setValue(0);
    prix_vente_->setValue(0);
    prix_achat_->setValue(0);
    photo_->Effacer();
}

void Ajout_Article_Form::Remplir_Ajout_Article_Donnee(const Saisie_Article& v, const QString& code_article) {
    code_barre_->setText(v.code_barre);
    code_interne_->setText(code_article);
    designation_->setEditText(v.designation);
    intitule_->setText(v.intitule);
    marque_->setEditText(v.marque);
    contenance_->setText(v.contenance);
    Definir_Quantite(v.quantite);
    stock_min_->setValue(v.stock_min);
    prix_achat_->setValue(v.prix_achat);
    prix_vente_->setValue(v.prix_vente);
    peremption_->Definir_Date(v.peremption);
    photo_->Definir_Photo(v.photo);
}

void Ajout_Article_Form::Definir_Quantite(double quantite) {
    // The field holds whole numbers: it shows what a modification will save, not a rounding.
    quantite_->setValue(std::trunc(quantite));
}

void Ajout_Article_Form::Configurer_Verouillage() {
    // Once the dialog is tied to an existing article, only the barcode stays editable here; the
    // date and photo follow Preparer instead.
    for (QWidget* w : std::initializer_list<QWidget*>{designation_, marque_, intitule_, contenance_,
                                                      prix_vente_, stock_min_, prix_achat_, code_interne_})
        w->setEnabled(!associe_);
    // The quantity also stays locked when the caller made it read-only.
    quantite_->setEnabled(!associe_ && quantite_modifiable_);
}

void Ajout_Article_Form::Remplir_Les_Marques() {
    remplir_liste(marque_, marques_, Lister_Marques());
}

void Ajout_Article_Form::Remplir_Les_Designations() {
    remplir_liste(designation_, designations_, Lister_Designations());
}

void Ajout_Article_Form::Positionner_Le_Curceur() {
    // A field counts only when it is enabled and can take the focus; the internal code field is
    // never tried.
    const auto libre = [](QWidget* w) { return w->isEnabled() && w->focusPolicy() != Qt::NoFocus; };
    const std::pair<QWidget*, QString> textes[] = {{code_barre_, code_barre_->text()},
                                                   {designation_, designation_->currentText()},
                                                   {marque_, marque_->currentText()},
                                                   {intitule_, intitule_->text()},
                                                   {contenance_, contenance_->text()}};
    // The first empty text field wins: for a creation with a scanned barcode, that is Désignation.
    for (const auto& [champ, texte] : textes)
        if (libre(champ) && texte.isEmpty()) {
            champ->setFocus();
            return;
        }
    // Next comes the first amount still at zero, among the sale price, quantity and minimum stock;
    // the purchase price is never chosen here.
    for (Champ_Montant* m : {prix_vente_, quantite_, stock_min_})
        if (libre(m) && m->value() == 0) {
            m->setFocus();
            return;
        }
    // With everything filled, the focus goes to the sale price, or to the barcode field when the
    // article's fields are locked.
    if (libre(prix_vente_))
        prix_vente_->setFocus();
    else
        code_barre_->setFocus();
}

Saisie_Article Ajout_Article_Form::Saisie() const {
    Saisie_Article s;
    s.code_barre = code_barre_->text();
    s.designation = designation_->currentText();
    s.marque = marque_->currentText();
    s.intitule = intitule_->text();
    s.contenance = contenance_->text();
    s.prix_vente = prix_vente_->value();
    s.prix_achat = prix_achat_->value();
    // The value as it stands: a decimal typed in the quantity is kept, even though
    // Definir_Quantite fills the field with a whole number.
    s.quantite = quantite_->value();
    s.stock_min = stock_min_->value();
    s.peremption = peremption_->Date();
    s.photo = photo_->Photo();
    return s;
}

void Ajout_Article_Form::Valider_Click() {
    for (Champ_Montant* m : {prix_vente_, prix_achat_, quantite_, stock_min_})
        m->interpretText();
    // A half-typed date would be stored as no date at all.
    if (a_des_chiffres(peremption_->text()) && !peremption_->Date().isValid()) {
        Afficher_Message(QStringLiteral("La date de péremption n'est pas valide!"));
        peremption_->setFocus();
        return;
    }
    // A modification of the article's own fields leaves its barcode list alone, so its code is not
    // checked here; a new article's code, or a code added to an existing article, is.
    if (mode_ != Mode::Modification || associe_) {
        const QString refus = Refus_Code_Barre(code_barre_->text());
        if (!refus.isEmpty()) {
            Afficher_Message(refus);
            code_barre_->setFocus();
            return;
        }
    }
    // Set just before accept. showEvent clears it at each showing, so a dialog closed in any other
    // way reads as not validated.
    valide_ = true;
    accept();
}

void Ajout_Article_Form::Associer_Click() {
    // Choisir_Article_A_Associer returns nothing when no article is picked; the fields and any
    // earlier association then stay as they were.
    if (const std::optional<Article_Choisi> a = Choisir_Article_A_Associer()) {
        article_associe_ = a->article_id;
        designation_->setEditText(a->designation);
        marque_->setEditText(a->marque);
        intitule_->setText(a->intitule);
        contenance_->setText(a->contenance);
        prix_vente_->setValue(a->prix_vente);
        Definir_Quantite(a->quantite);
        stock_min_->setValue(a->stock_min);
        prix_achat_->setValue(a->prix_achat);
        code_interne_->setText(a->code_article);
        associe_ = true;
    }
    // Locking runs in both cases, so the fields always match associe_ after the choice.
    Configurer_Verouillage();
    code_barre_->setFocus();
}

void Ajout_Article_Form::Choisir_Photo() {
    const QString chemin = QFileDialog::getOpenFileName(this, QStringLiteral("Photo de l'article"), QString(),
                                                        QStringLiteral("Image jpg (*.jpg *.jpeg)"));
    // An empty path means the file dialog was cancelled.
    if (!chemin.isEmpty())
        Charger_Photo(chemin);
}

void Ajout_Article_Form::Charger_Photo(const QString& chemin) {
    const QByteArray octets = Cadre_Photo::Charger_Fichier(chemin, Taille_Photo, Taille_Photo);
    // Empty bytes mean the file could not be read as an image; the current photo is kept.
    if (octets.isEmpty()) {
        Afficher_Message(QStringLiteral("Ce fichier n'est pas une image lisible."));
        return;
    }
    photo_->Definir_Photo(octets);
}

void Ajout_Article_Form::showEvent(QShowEvent* evenement) {
    // Once per showing: a message box closing over the dialog must not move the cursor.
    valide_ = false;
    Configurer_Verouillage();
    // Lister_Marques and Lister_Designations query the database; if either one fails, its combo
    // keeps its previous list.
    try {
        Remplir_Les_Marques();
        Remplir_Les_Designations();
    } catch (...) {
        // Only the suggestions are missing; saving will tell if the server is gone.
    }
    QDialog::showEvent(evenement);
    // Called after the base showEvent, so the focus is set on the visible dialog.
    Positionner_Le_Curceur();
}

// Key presses on a combo arrive at its line edit; this maps them back to the combo, which is what
// the field chains compare.
QWidget* Ajout_Article_Form::Champ_De(QObject* objet) const {
    if (objet == designation_->lineEdit())
        return designation_;
    if (objet == marque_->lineEdit())
        return marque_;
    return qobject_cast<QWidget*>(objet);
}

void Ajout_Article_Form::Suivant_Apres(QWidget* champ) {
    QWidget* chaine[] = {designation_, marque_, intitule_, contenance_, prix_vente_, quantite_, stock_min_};
    // Fields up to and including champ are skipped; after it, the first enabled field takes the
    // focus. Enter in a field that is not in the chain, or in the last enabled one, validates the
    // dialog.
    bool apres = false;
    for (QWidget* w : chaine) {
        if (apres && w->isEnabled()) {
            w->setFocus();
            return;
        }
        apres = apres || w == champ;
    }
    Valider_Click();
}

bool Ajout_Article_Form::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() != QEvent::KeyPress || !Est_Entree(static_cast<QKeyEvent*>(evenement)))
        return QDialog::eventFilter(objet, evenement);
    QWidget* champ = Champ_De(objet);
    if (champ == code_barre_ || champ == code_interne_) {
        // The scanned code is passed through Convertir_Clavier_AZERTY before the focus leaves the
        // field. When the article's fields are locked, Enter validates at once.
        code_barre_->setText(Convertir_Clavier_AZERTY(code_barre_->text()));
        if (designation_->isEnabled())
            designation_->setFocus();
        else
            Valider_Click();
    } else if (champ == stock_min_ || champ == prix_achat_ || champ == photo_ || champ == peremption_) {
        // The last fields of the form validate directly.
        Valider_Click();
    } else {
        Suivant_Apres(champ);
    }
    // Enter is consumed here, so the dialog's default button never receives it from a field.
    return true;
}

std::optional<Article_Cree> Nouvel_Article(const Options_Nouvel_Article& o) {
    // Returns nothing when Verifier_Acces refuses the right to modify articles.
    if (!Verifier_Acces(Droit::Modifier_Articles, true))
        return std::nullopt;
    Ajout_Article_Form& f = Ajout_Article_Form::Instance();
    f.Preparer_Creation(o.code_barre, o.associer, o.quantite_modifiable);
    // One save for every attempt: a retry after a lost answer finds the article made.
    Enregistrement_En_Cours enregistrement;
    Article_Cree cree;
    const bool enregistre = Executer_Jusqu_A_Enregistrement(
        f, [&f] { return f.Valide(); },
        [&] {
            const Saisie_Article s = f.Saisie();
            // When associated, the typed code is added to the chosen article; that article is the
            // one returned, with associe set.
            if (f.Associe()) {
                cree.article_id = f.Article_Associe();
                cree.associe = true;
                Ajouter_Code_Barre(cree.article_id, s.code_barre, &enregistrement);
            } else {
                // cree is filled inside the loop, so after a database error the next attempt
                // overwrites it.
                cree.article_id = Creer_Article(s, &enregistrement);
            }
        },
        &enregistrement, QStringLiteral("Cet article avait déjà été enregistré"));
    if (!enregistre)
        return std::nullopt;
    // When a list is given, it is reloaded and moved to the row of the new or associated article
    // by its Article_ID.
    if (o.liste.jeu) {
        Actualiser_Jeu_Resultats(*o.liste.jeu, o.liste.source, o.liste.requete, nullptr, nullptr, nullptr,
                                 QStringLiteral("Article_ID"));
        o.liste.jeu->localiser(QStringLiteral("Article_ID"), cree.article_id);
    }
    return cree;
}
