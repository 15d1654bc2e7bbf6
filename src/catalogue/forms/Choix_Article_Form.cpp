/*
 * A modal picker that returns one article from a searchable, one-column list. Executer reloads the
 * list into the model, puts the given text in the search field, runs the dialog, then unbinds the
 * model and closes the list. Typing filters the list through liste_.Filtrer, and Up/Down move its
 * current row. OK_Click reads liste_.Choix, stores it in choix_ and sets valide_, and only then
 * accepts. A scan goes through Prendre_Scan, which locates the code's article in the list and
 * chooses it as OK would. Every close ends in done, which empties the search field.
 */
#include "Choix_Article_Form.h"

#include "Champs_Texte.h"
#include "Fiche_Article.h"
#include "Garde_Scan.h"
#include "Grille.h"
#include "Interlocuteur.h"
#include "Interlocuteur_Fenetres.h"
#include "Liaison_Grille.h"
#include "Modele_Jeu_Resultats.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Choix_Article_Form::Choix_Article_Form(Liste_Choix_Article::Genre genre, QWidget* parent)
    : QDialog(parent), liste_(genre) {
    // With this off, closing the picker never counts toward Qt quitting the application when its
    // last window closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Articles"));
    resize(640, 480);

    modele_ = new Modele_Jeu_Resultats(this);
    recherche_ = new Champ_Recherche(this);
    recherche_->setObjectName(QStringLiteral("Search_Edit"));
    recherche_->setPlaceholderText(QStringLiteral("Désignation, marque, intitulé..."));
    grille_ = new Grille(this);
    Colonne_Grille titre;
    titre.champ = QStringLiteral("Titre");
    titre.titre = QStringLiteral("Désignation");
    titre.largeur = 560;
    grille_->Definir_Colonnes({titre});
    grille_->horizontalHeader()->setStretchLastSection(true);
    grille_->horizontalHeader()->setSectionsMovable(false);
    Lier_Grille(*grille_, *modele_);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    annuler_ = new QPushButton(QStringLiteral("Annuler"), this);
    ok_->setObjectName(QStringLiteral("OK_Button"));
    annuler_->setObjectName(QStringLiteral("Annuler_Button"));
    // OK is the default button, so Enter anywhere in the dialog clicks it. Annuler loses
    // auto-default so that giving it the focus never moves Enter onto it.
    ok_->setDefault(true);
    annuler_->setAutoDefault(false);

    boutons_ = new QHBoxLayout;
    boutons_->addStretch();
    boutons_->addWidget(ok_);
    boutons_->addWidget(annuler_);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(12, 12, 12, 12);
    l->setSpacing(8);
    l->addWidget(recherche_);
    l->addWidget(grille_, 1);
    l->addLayout(boutons_);

    recherche_->installEventFilter(this);
    // A failing filter is shown to the user instead of letting the exception leave the Qt slot.
    connect(recherche_, &QLineEdit::textChanged, this, [this](const QString& t) {
        try {
            liste_.Filtrer(t);
        } catch (const std::exception& e) {
            Afficher_Erreur(QString::fromUtf8(e.what()));
        }
    });
    connect(ok_, &QPushButton::clicked, this, &Choix_Article_Form::OK_Click);
    connect(annuler_, &QPushButton::clicked, this, &QDialog::reject);
    connect(grille_, &QAbstractItemView::doubleClicked, this, &Choix_Article_Form::OK_Click);
    // The list has a single column, so any header click sorts by title.
    connect(grille_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this] { liste_.Trier_Par_Titre(); });
    // A scan is this picker's search: the article of that code, chosen as Enter would.
    Garde_Scan::Declarer_Preneur(this, [this](const QString& code) {
        // The handler returns true whether or not the code matched, and the picker stays open on a
        // miss.
        Executer_Protege([&] { Prendre_Scan(code); });
        return true;
    });
}

void Choix_Article_Form::Prendre_Scan(const QString& code) {
    const std::optional<Fiche_Article> fiche = Chercher_Article_Par_Code(code);
    // Clearing the field fires textChanged, which filters with an empty text, so the whole list is
    // visible before localiser searches it. On a miss the code is put back and filters the list
    // again.
    recherche_->clear();
    if (!fiche || !liste_.Article().localiser(QStringLiteral("Article_ID"), fiche->article_id)) {
        recherche_->setText(code);
        Afficher_Message(QStringLiteral("Ce code a barre n'existe pas!"));
        activateWindow();
        recherche_->setFocus();
        return;
    }
    OK_Click();
}

std::optional<Article_Choisi> Choix_Article_Form::Executer(const QString& recherche) {
    // Both are reset so that a choice from an earlier run is never returned.
    choix_.reset();
    valide_ = false;
    liste_.Recharger(modele_);
    recherche_->setText(recherche);
    exec();
    // The rows are read again at the next use: no need to keep a catalogue in memory.
    modele_->delier();
    liste_.Fermer();
    return valide_ ? choix_ : std::nullopt;
}

void Choix_Article_Form::OK_Click() {
    const std::optional<Article_Choisi> choix = liste_.Choix();
    if (!choix) {
        // Where the keyboard was (the search field or the list) is left without the focus
        // once the message closes, and the picker itself may not be the active window again.
        QWidget* avant = focusWidget() == grille_ ? static_cast<QWidget*>(grille_) : recherche_;
        Afficher_Erreur(QStringLiteral("Aucun article n'est sélectionné."));
        activateWindow();
        avant->setFocus();
        return;
    }
    choix_ = choix;
    valide_ = true;
    accept();
}

void Choix_Article_Form::done(int resultat) {
    // Accept, reject and Esc all pass through done, so the search field is emptied on every exit.
    recherche_->clear();
    QDialog::done(resultat);
}

void Choix_Article_Form::showEvent(QShowEvent* evenement) {
    // valide_ is reset on each showing as well, so only an OK given during this showing counts.
    valide_ = false;
    QDialog::showEvent(evenement);
    recherche_->setFocus();
    recherche_->deselect();
    // The cursor goes to the end with no selection, so typing extends the prefilled text instead
    // of replacing it.
    recherche_->setCursorPosition(int(recherche_->text().size()));
}

bool Choix_Article_Form::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == recherche_ && evenement->type() == QEvent::KeyPress) {
        const int touche = static_cast<QKeyEvent*>(evenement)->key();
        // Up and Down are consumed so that the line edit does not act on them. Every other key
        // reaches the field unchanged.
        if (touche == Qt::Key_Up || touche == Qt::Key_Down) {
            Jeu_Resultats& a = liste_.Article();
            if (touche == Qt::Key_Up)
                a.precedent();
            else
                a.suivant();
            return true;
        }
    }
    return QDialog::eventFilter(objet, evenement);
}
