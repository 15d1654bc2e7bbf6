/*
 * A modal picker over a Liste_Choix_Tiers of clients or suppliers: a name field above a one-column
 * grid bound to the list's model, with OK, Annuler and, for clients only, Effacer client. Choisir
 * loads the list, runs the dialog and returns resultat_ only when valide_ was set by OK_Click, by
 * Effacer_Click or by a scanned code. Text typed in the name field is forced to upper case and
 * passed to the list as its filter. An event filter on the field and the grid turns Up/Down into
 * moves in the result set and Enter into OK_Click. Instance keeps one picker per genre alive until
 * the application quits, so the list's position carries over from one caller to the next.
 */
#include "Choix_Tiers_Form.h"

#include "Erreur_BDD.h"
#include "Garde_Scan.h"
#include "Grille.h"
#include "Interlocuteur.h"
#include "Liaison_Grille.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

Choix_Tiers_Form::Choix_Tiers_Form(Genre_Tiers genre, QWidget* parent) : QDialog(parent), liste_(genre) {
    const bool client = genre == Genre_Tiers::Client;
    setObjectName(client ? QStringLiteral("Client_Dialog_Form") : QStringLiteral("Fournisseur_Dialog_Form"));
    titre_ = client ? QStringLiteral("Clients") : QStringLiteral("Fournisseurs");
    setWindowTitle(titre_);
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(440, 500);

    auto* libelle = new QLabel(QStringLiteral("Nom"), this);
    nom_ = new QLineEdit(this);
    nom_->setObjectName(QStringLiteral("Nom_Edit"));
    // The label serves as the name field's buddy.
    libelle->setBuddy(nom_);

    grille_ = new Grille(this);
    Colonne_Grille nom;
    nom.champ = QStringLiteral("Nom");
    nom.titre = QStringLiteral("Nom");
    nom.largeur = 380;
    grille_->Definir_Colonnes({nom});
    grille_->horizontalHeader()->setStretchLastSection(true);
    // The grid shows the list's model, so filtering or moving in the list shows up here.
    Lier_Grille(*grille_, liste_.Modele());
    // Tab leaves the grid for the next widget instead of stepping from cell to cell.
    grille_->setTabKeyNavigation(false);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    annuler_ = new QPushButton(QStringLiteral("Annuler"), this);
    // With no button auto-default, Enter would press OK whatever has the focus; the event filter
    // below takes Enter first in the field and the grid.
    ok_->setDefault(true);
    ok_->setAutoDefault(false);
    annuler_->setAutoDefault(false);

    auto* haut = new QHBoxLayout;
    haut->setSpacing(10);
    haut->addWidget(libelle);
    haut->addWidget(nom_, 1);
    auto* bas = new QHBoxLayout;
    if (client) {
        effacer_ = new QPushButton(QStringLiteral("Effacer client"), this);
        effacer_->setAutoDefault(false);
        effacer_->setToolTip(QStringLiteral("Le client de passage (PASSAGER)"));
        bas->addWidget(effacer_);
        connect(effacer_, &QPushButton::clicked, this, &Choix_Tiers_Form::Effacer_Click);
    }
    bas->addStretch();
    bas->addWidget(ok_);
    bas->addWidget(annuler_);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(14, 14, 14, 12);
    v->setSpacing(10);
    v->addLayout(haut);
    v->addWidget(grille_, 1);
    v->addLayout(bas);

    connect(ok_, &QPushButton::clicked, this, &Choix_Tiers_Form::OK_Click);
    connect(annuler_, &QPushButton::clicked, this, &QDialog::reject);
    connect(grille_, &QAbstractItemView::doubleClicked, this, &Choix_Tiers_Form::OK_Click);
    // textEdited fires only for typing, so the setText here does not trigger itself again. setText
    // puts the cursor at the end, so the cursor is put back. Example: in "BEN" with the cursor
    // after B, typing "a" gives "BaEN", rewritten "BAEN" with the cursor still at 2.
    connect(nom_, &QLineEdit::textEdited, this, [this](const QString& texte) {
        const QString majuscules = texte.toUpper();
        if (majuscules != texte) {
            const int position = nom_->cursorPosition();
            nom_->setText(majuscules);
            nom_->setCursorPosition(position);
        }
    });
    // textChanged also fires for setText and clear(), so the upper-case rewrite, Prendre_Scan and
    // done() all refilter through Nom_Change.
    connect(nom_, &QLineEdit::textChanged, this, &Choix_Tiers_Form::Nom_Change);
    nom_->installEventFilter(this);
    grille_->installEventFilter(this);
    // Prendre_Scan is registered with Garde_Scan as this dialog's handler for scanned codes.
    Garde_Scan::Declarer_Preneur(this, [this](const QString& code) { return Prendre_Scan(code); });
}

bool Choix_Tiers_Form::Prendre_Scan(const QString& code) {
    // The name typed is kept, and the field is cleared, which drops the filter so that localiser
    // searches the whole list.
    const QString nom = nom_->text();
    nom_->clear();
    if (!liste_.Jeu().est_ouvert() ||
        !liste_.Jeu().localiser(Definition_De(liste_.Genre()).colonne_code, code)) {
        // Putting the name back restores the filter the user had before the scan.
        nom_->setText(nom);
        return false;
    }
    // localiser has made the found party the current row, so OK_Click chooses it.
    OK_Click();
    return true;
}

std::optional<Choix_Tiers> Choix_Tiers_Form::Choisir() {
    // Both are reset before loading, so a load error or a cancel returns nothing from an earlier
    // choice.
    valide_ = false;
    resultat_.reset();
    try {
        liste_.Charger();
    } catch (const Erreur_BDD& e) {
        // An empty list shown without a word would look like a shop without clients.
        Afficher_Erreur(e.message());
        return std::nullopt;
    }
    exec();
    // exec()'s own result is ignored; only the flag set by a choice counts.
    return valide_ ? resultat_ : std::nullopt;
}

void Choix_Tiers_Form::showEvent(QShowEvent* evenement) {
    valide_ = false;
    QDialog::showEvent(evenement);
    nom_->setFocus();
}

void Choix_Tiers_Form::done(int resultat) {
    // Closing, however it happens, empties the name and so removes the filter.
    nom_->clear();
    QDialog::done(resultat);
}

void Choix_Tiers_Form::Nom_Change(const QString& texte) {
    // Filtrer returns the filter expression, empty when no filter applies.
    const QString expression = liste_.Filtrer(texte);
    // The client picker shows what it filters on, as its caption, in words: the filter's own
    // text ("Nom LIKE 'BEN%'") meant nothing to a cashier.
    if (liste_.Genre() == Genre_Tiers::Client)
        setWindowTitle(expression.isEmpty()
                           ? titre_
                           : QStringLiteral("%1 : nom commençant par « %2 »").arg(titre_, texte.toUpper()));
}

void Choix_Tiers_Form::OK_Click() {
    // An empty list gives nothing to choose: the picker stays open, to type another name
    // or to cancel.
    const std::optional<Choix_Tiers> c = liste_.Choisir();
    // A choice from OK or a double click is only accepted when the list returns a party.
    if (!c)
        return;
    resultat_ = c;
    valide_ = true;
    accept();
}

void Choix_Tiers_Form::Effacer_Click() {
    // The walk-in client is taken without looking at the list or its filter.
    resultat_ = liste_.Choisir_Passager();
    valide_ = true;
    accept();
}

bool Choix_Tiers_Form::eventFilter(QObject* objet, QEvent* evenement) {
    // Only key presses in the name field and the grid are handled; every other event goes to
    // QDialog.
    if (evenement->type() == QEvent::KeyPress && (objet == nom_ || objet == grille_)) {
        const auto* touche = static_cast<QKeyEvent*>(evenement);
        Jeu_Resultats& jeu = liste_.Jeu();
        switch (touche->key()) {
        case Qt::Key_Up:
            // Up and Down are taken over only in the name field; in the grid they fall through to
            // the grid's own row moves.
            if (objet == nom_) {
                jeu.precedent();
                return true;
            }
            break;
        case Qt::Key_Down:
            if (objet == nom_) {
                jeu.suivant();
                return true;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter in either widget is consumed here, so the default button does not also run
            // OK_Click.
            OK_Click();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(objet, evenement);
}

namespace {
// The dialog is created without a parent and deleted when the application is about to quit. The
// QPointer turns null if it is deleted, so a later call builds a fresh one. The lambda captures by
// reference the caller's function-local static, which lives until the program ends.
template <typename F> F& instance(QPointer<F>& f) {
    if (!f) {
        f = new F;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&f] { delete f.data(); });
    }
    return *f;
}
} // namespace

Client_Dialog_Form& Client_Dialog_Form::Instance() {
    static QPointer<Client_Dialog_Form> f;
    return instance(f);
}

Fournisseur_Dialog_Form& Fournisseur_Dialog_Form::Instance() {
    static QPointer<Fournisseur_Dialog_Form> f;
    return instance(f);
}

std::optional<Choix_Client> Choisir_Client() {
    // Choix_Client is built from the Choix_Tiers that Choisir returns.
    return Client_Dialog_Form::Instance().Choisir();
}

std::optional<Choix_Fournisseur> Choisir_Fournisseur() {
    return Fournisseur_Dialog_Form::Instance().Choisir();
}
