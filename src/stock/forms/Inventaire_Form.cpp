/*
 * Inventory-counting window: a search field filters the logic's article list as typed, Enter hands
 * the text to the logic, which may ask for a new article, and F2, F3 and Ctrl+E press the header
 * buttons. The logic object fills modele_, which feeds the grid, and its signals redraw the
 * current-article label, the status line and the capital panel. A locked state (search read-only,
 * Quantité disabled) follows Inventaire_Est_Ouvert and is read again on activation, after closing
 * and after each count. Keys reach the search field through Renvoi_Recherche only while the window
 * is in front, and event filters installed while shown send grid focus back to the field.
 */
#include "Inventaire_Form.h"

#include "Ajout_Article_Form.h"
#include "Boutons_Dialogue.h"
#include "Champs_Texte.h"
#include "Export_Tableur.h"
#include "Formats.h"
#include "Garde_Scan.h"
#include "Grille.h"
#include "Interlocuteur.h"
#include "Interlocuteur_Fenetres.h"
#include "Liaison_Grille.h"
#include "Modele_Jeu_Resultats.h"
#include "Molette_Liste.h"
#include "Premier_Plan.h"
#include "Renvoi_Recherche.h"
#include "Saisie_Recherche.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Builds one grid column; with nombre set, both the cells and the header are right-aligned,
// otherwise the alignment stays as Colonne_Grille leaves it.
Colonne_Grille colonne(const char* champ, const QString& titre, int largeur, bool nombre = false) {
    Colonne_Grille c;
    c.champ = QLatin1String(champ);
    c.titre = titre;
    c.largeur = largeur;
    if (nombre) {
        c.alignement = Qt::AlignRight;
        c.alignement_titre = Qt::AlignRight;
    }
    return c;
}

// The main Enter key and the keypad Enter are treated alike.
bool est_entree(int touche) {
    return touche == Qt::Key_Return || touche == Qt::Key_Enter;
}

} // namespace

// Built once, on the first call (a function-local static), and shared by every export; unlike the
// grid it has no barcode or internal-code column, and its order differs from the grid's.
const QList<Colonne_Export>& Inventaire_Form::Colonnes_Export() {
    static const QList<Colonne_Export> colonnes{
        {QStringLiteral("Designation"), QStringLiteral("Désignation")},
        {QStringLiteral("Intitule"), QStringLiteral("Intitule")},
        {QStringLiteral("Marque"), QStringLiteral("Marque")},
        {QStringLiteral("Quantite_Reelle"), QStringLiteral("Quantite réelle")},
        {QStringLiteral("Quantite_Theorique"), QStringLiteral("Quantité Théorique")},
        {QStringLiteral("Ecart"), QStringLiteral("écart")},
        {QStringLiteral("Contenance"), QStringLiteral("Contenance")},
        {QStringLiteral("Pays_Origine"), QStringLiteral("Pays d'origine")},
    };
    return colonnes;
}

Inventaire_Form::Inventaire_Form(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Inventaire_Form"));
    setWindowTitle(QStringLiteral("Inventaire"));

    modele_ = new Modele_Jeu_Resultats(this);
    grille_ = new Grille(this);
    grille_->setObjectName(QStringLiteral("Inventaire_DBGrid"));
    // Up to the difference, the columns fit beside the totals on a 1366-pixel screen.
    grille_->Definir_Colonnes({colonne("Designation", QStringLiteral("Désignation"), 210),
                               colonne("Marque", QStringLiteral("Marque"), 100),
                               colonne("Intitule", QStringLiteral("Intitule"), 160),
                               colonne("Contenance", QStringLiteral("Contenance"), 80),
                               colonne("Quantite_Theorique", QStringLiteral("Quantité Théorique"), 125, true),
                               colonne("Quantite_Reelle", QStringLiteral("Quantite réelle"), 100, true),
                               colonne("Ecart", QStringLiteral("écart"), 60, true),
                               colonne("Pays_Origine", QStringLiteral("Pays d'origine"), 110),
                               colonne("Code_Externe", QStringLiteral("Code a barres"), 125),
                               colonne("Code_Article", QStringLiteral("Code interne"), 125)});
    Lier_Grille(*grille_, *modele_);
    grille_->Definir_Nom(QStringLiteral("Inventaire_DBGrid"));
    grille_->setMouseTracking(true);
    grille_->viewport()->setMouseTracking(true);
    // The wheel over the grid moves the logic's current row rather than scrolling the view: a
    // positive sens goes to the next row, anything else to the previous one.
    molette_ = new Molette_Liste(grille_, [this](int sens) {
        if (sens > 0)
            logique_.Liste().suivant();
        else
            logique_.Liste().precedent();
    });

    article_ = new QLabel(this);
    article_->setObjectName(QStringLiteral("Article_Label"));
    article_->setTextFormat(Qt::PlainText);
    article_->setWordWrap(true);
    article_->setStyleSheet(QStringLiteral("font-size: 11pt; font-weight: bold; padding: 2px 4px;"));

    // The article label sits over the grid; the capital panel is added with stretch 0, so all
    // extra width goes to the grid.
    auto* liste = new QVBoxLayout;
    liste->setSpacing(6);
    liste->addWidget(article_);
    liste->addWidget(grille_, 1);
    auto* milieu = new QHBoxLayout;
    milieu->setSpacing(10);
    milieu->addLayout(liste, 1);
    milieu->addWidget(Creer_Capitaux(), 0);

    ligne_ = new QLabel(this);
    ligne_->setObjectName(QStringLiteral("Ligne_Label"));

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(10, 8, 10, 6);
    l->setSpacing(8);
    // Creer_Bandeau creates recherche_ and the header buttons, so it must run before the search
    // connections below and before Verouiller.
    l->addWidget(Creer_Bandeau());
    l->addLayout(milieu, 1);
    l->addWidget(ligne_);

    // The logic gets the model it fills and a callback that clears the search field.
    logique_.Definir_Sources({modele_, [this] { recherche_->clear(); }});

    // Replacing the rows, moving the current row, a model reset or a layout change redraw the
    // status line and the article label; an edit to a row only redraws the label.
    Jeu_Resultats& lignes = logique_.Liste();
    connect(&lignes, &Jeu_Resultats::lignes_remplacees, this, &Inventaire_Form::Rafraichir_Ligne);
    connect(&lignes, &Jeu_Resultats::ligne_courante_changee, this, &Inventaire_Form::Rafraichir_Ligne);
    connect(&lignes, &Jeu_Resultats::ligne_modifiee, this, &Inventaire_Form::Rafraichir_Article);
    connect(modele_, &QAbstractItemModel::modelReset, this, &Inventaire_Form::Rafraichir_Ligne);
    connect(modele_, &QAbstractItemModel::layoutChanged, this, &Inventaire_Form::Rafraichir_Ligne);
    connect(&logique_.Capital(), &Jeu_Resultats::lignes_remplacees, this,
            &Inventaire_Form::Rafraichir_Capitaux);
    // Each change of text runs a new search; a failure goes through Executer_Protege instead of
    // leaving the slot.
    connect(recherche_, &QLineEdit::textChanged, this,
            [this](const QString& texte) { Executer_Protege([&] { logique_.Rechercher(texte); }); });
    // A header click sorts by the field the model maps that column index to.
    connect(grille_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int colonne) {
        Executer_Protege([&] { logique_.Trier_Par(modele_->nom_champ(colonne)); });
    });

    // A count must never come from keys meant for another window: the field's rules act only
    // while this window is the one on screen.
    auto* renvoi =
        new Renvoi_Recherche(recherche_, [this](QKeyEvent* k) { return Touche_Recherche(k); },
                             {.touches_fenetre = [this](QKeyEvent* k) { return Touche_Fenetre(k); },
                              .actif = [this] { return Au_Premier_Plan(this); }});
    // Every focusable child other than the search field is watched, so keys typed there reach the
    // search field; this runs after all widgets exist, so a widget added later would not be
    // watched.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus && w != recherche_)
            renvoi->Surveiller_Controle(w);

    // The window starts locked until Ouvrir or an activation finds the inventory open.
    Verouiller();
    Rafraichir_Ligne();
}

QWidget* Inventaire_Form::Creer_Bandeau() {
    auto* bande = new QWidget(this);
    bande->setObjectName(QStringLiteral("Bande_Titre"));
    bande->setAttribute(Qt::WA_StyledBackground);
    bande->setStyleSheet(
        QStringLiteral("#Bande_Titre { background: #1c2a3a; border-bottom: 3px solid #1d64d8; }"
                       "#Titre_Label { color: white; font-size: 15pt; font-weight: bold; }"));
    auto* titre = new QLabel(QStringLiteral("Inventaires"), bande);
    titre->setObjectName(QStringLiteral("Titre_Label"));

    recherche_ = new Champ_Recherche(bande);
    recherche_->setObjectName(QStringLiteral("Search_Edit"));
    Garde_Scan::Declarer_Champ(recherche_);
    recherche_->setPlaceholderText(
        QStringLiteral("Désignation, marque ou code ; un nombre et Entrée pour compter l'article"));
    recherche_->setMinimumWidth(180);

    auto* l = new QHBoxLayout(bande);
    l->setContentsMargins(12, 8, 12, 8);
    l->setSpacing(8);
    l->addWidget(titre);
    l->addSpacing(20);
    l->addWidget(recherche_, 1);
    // The keys "Quantite", "Cloture" and "Export" given here are the names Verouiller,
    // Deverouiller and Touche_Fenetre look the buttons up by in boutons_.
    Ajouter_Boutons_Action(
        l, bande,
        {
            {"Quantite", QStringLiteral("Quantité (F2)"), QStringLiteral("Compter l'article choisi (F2)"),
             [this] { Modifier_ButtonClick(); }},
            {"Cloture", QStringLiteral("Ouvrir (F3)"), QStringLiteral("Ouvrir ou clôturer l'inventaire (F3)"),
             [this] { Cloture_ButtonClick(); }},
            {"Export", QStringLiteral("Export (Ctrl+E)"),
             QStringLiteral("Exporter la liste vers un tableur (Ctrl+E)"), [this] { Export_ButtonClick(); }},
        },
        boutons_);
    return bande;
}

QWidget* Inventaire_Form::Creer_Capitaux() {
    auto* panneau = new QWidget(this);
    panneau->setObjectName(QStringLiteral("Capital_Panneau"));
    auto* l = new QVBoxLayout(panneau);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    using Lignes = std::vector<std::pair<QString, const char*>>;
    // Two groups of three rows; each value label is stored in capitaux_ under its field name,
    // which Rafraichir_Capitaux hands to Texte_Capital, and shows "----" until the first refresh.
    const std::pair<QString, Lignes> groupes[] = {
        {QStringLiteral("Capital prix d'achat"),
         {{QStringLiteral("Prix d'achats théorique: "), "Capital_Theorique"},
          {QStringLiteral("Prix d'achats réel: "), "Capital_Reel"},
          {QStringLiteral("Différence: "), "Ecart_Achat"}}},
        {QStringLiteral("Capital prix de vente"),
         {{QStringLiteral("Prix de vente théorique:"), "PU_Theorique"},
          {QStringLiteral("Prix de vente réel: "), "PU_Reel"},
          {QStringLiteral("Différence: "), "Ecart_Vente"}}},
    };
    for (const auto& [titre, lignes] : groupes) {
        auto* g = new QGroupBox(titre, panneau);
        auto* grille = new QGridLayout(g);
        grille->setVerticalSpacing(6);
        int i = 0;
        for (const auto& [libelle, champ] : lignes) {
            auto* valeur = new QLabel(QStringLiteral("----"), g);
            valeur->setObjectName(QLatin1String(champ) + QStringLiteral("_Label"));
            valeur->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QFont gras = valeur->font();
            gras.setBold(true);
            valeur->setFont(gras);
            grille->addWidget(new QLabel(libelle, g), i, 0);
            grille->addWidget(valeur, i, 1);
            capitaux_.insert(QLatin1String(champ), valeur);
            ++i;
        }
        l->addWidget(g);
    }
    l->addStretch();
    panneau->setMinimumWidth(300);
    return panneau;
}

// The logic is opened first, so that the lock state and both refreshes read what it has just
// loaded.
void Inventaire_Form::Ouvrir() {
    logique_.Ouvrir();
    FormActivate();
    Rafraichir_Ligne();
    Rafraichir_Capitaux();
}

// Removing before any install leaves no filter when actif is false and exactly one when true,
// however many times the window is shown or hidden.
void Inventaire_Form::Filtrer_Touches(bool actif) {
    // The grid gives the focus back to the search field, while the window is shown.
    for (QObject* o : {static_cast<QObject*>(grille_), static_cast<QObject*>(grille_->viewport())}) {
        o->removeEventFilter(this);
        if (actif)
            o->installEventFilter(this);
    }
}

// The filters exist only while the window is shown; hideEvent removes them before the base
// handling.
void Inventaire_Form::showEvent(QShowEvent* evenement) {
    QWidget::showEvent(evenement);
    Filtrer_Touches(true);
    Focaliser_Si_Devant(this, recherche_);
}

void Inventaire_Form::hideEvent(QHideEvent* evenement) {
    Filtrer_Touches(false);
    QWidget::hideEvent(evenement);
}

bool Inventaire_Form::event(QEvent* evenement) {
    // Another workstation may have opened or closed the inventory since this window was last
    // in front. A failure to read it is not shown here: the error box, once closed, would
    // activate the window again, and again.
    if (evenement->type() == QEvent::WindowActivate && Au_Premier_Plan(this)) {
        try {
            FormActivate();
        } catch (...) {
        }
    }
    // The event always continues to QWidget::event, whether the state was read or the read failed.
    return QWidget::event(evenement);
}

// A failure reading the state leaves the lock as it was and propagates to the caller; both
// branches end by focusing the search field if the window is in front.
void Inventaire_Form::FormActivate() {
    if (Inventaire_Est_Ouvert())
        Deverouiller();
    else
        Verouiller();
}

// verrouillee_ records the state; the F3 button then offers to open the inventory, and counting is
// disabled.
void Inventaire_Form::Verouiller() {
    verrouillee_ = true;
    recherche_->setReadOnly(true);
    QPushButton* b = boutons_.value(QStringLiteral("Cloture"));
    b->setText(QStringLiteral("Ouvrir (F3)"));
    b->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    boutons_.value(QStringLiteral("Quantite"))->setEnabled(false);
    Focaliser_Si_Devant(this, recherche_);
}

// The mirror of Verouiller: the field accepts typing, F3 offers to close, and counting is enabled.
void Inventaire_Form::Deverouiller() {
    verrouillee_ = false;
    recherche_->setReadOnly(false);
    QPushButton* b = boutons_.value(QStringLiteral("Cloture"));
    b->setText(QStringLiteral("Clôturer (F3)"));
    b->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    boutons_.value(QStringLiteral("Quantite"))->setEnabled(true);
    Focaliser_Si_Devant(this, recherche_);
}

void Inventaire_Form::Rafraichir_Ligne() {
    ligne_->setText(logique_.Texte_Ligne());
    Rafraichir_Article();
}

// No current row (list closed, empty, or numero at or below zero) shows "Aucun article".
void Inventaire_Form::Rafraichir_Article() {
    const Jeu_Resultats& l = logique_.Liste();
    if (!l.est_ouvert() || l.est_vide() || l.numero() <= 0) {
        article_->setText(QStringLiteral("Aucun article"));
        return;
    }
    // Joining then simplifying drops the gaps left by empty fields: "Lait", "", "Entier", "1L"
    // gives "Lait  Entier 1L", then "Lait Entier 1L".
    const QString titre =
        QStringList{l.texte(QStringLiteral("Designation")), l.texte(QStringLiteral("Marque")),
                    l.texte(QStringLiteral("Intitule")), l.texte(QStringLiteral("Contenance"))}
            .join(QLatin1Char(' '))
            .simplified();
    const QString theorique = Texte_Reel_Simple(l.reel(QStringLiteral("Quantite_Theorique")));
    // Only a row whose Quantite_Modified is 1 counts as counted; any other value shows the
    // theoretical quantity alone, without real quantity or gap.
    if (l.entier(QStringLiteral("Quantite_Modified")) != 1)
        article_->setText(QStringLiteral("%1 — théorique %2 · pas encore compté").arg(titre, theorique));
    else
        article_->setText(QStringLiteral("%1 — théorique %2 · compté %3 · écart %4")
                              .arg(titre, theorique,
                                   Texte_Reel_Simple(l.reel(QStringLiteral("Quantite_Reelle"))),
                                   l.texte_affiche(QStringLiteral("Ecart"))));
}

void Inventaire_Form::Rafraichir_Capitaux() {
    for (auto it = capitaux_.cbegin(); it != capitaux_.cend(); ++it)
        it.value()->setText(logique_.Texte_Capital(it.key()));
}

// The original failure is rethrown to the caller after the window has been brought back to the
// database state.
void Inventaire_Form::Cloture_ButtonClick() {
    try {
        logique_.Cloture_ButtonClick(Interlocuteur_Actif());
    } catch (...) {
        // After a failure too, the window shows the state the database holds.
        try {
            FormActivate();
        } catch (...) {
            // The first failure is the one the user is shown; a second one reading the state
            // back adds nothing to it.
        }
        throw;
    }
    FormActivate();
}

// If Modifier_Quantite throws, the FormActivate below is skipped.
void Inventaire_Form::Modifier_ButtonClick() {
    logique_.Modifier_Quantite(Interlocuteur_Actif());
    // A count refused because another workstation closed the inventory shows it closed here.
    FormActivate();
}

void Inventaire_Form::Export_ButtonClick() {
    Options_Export options;
    options.quoi = QStringLiteral("Inventaire");
    options.feuille = QStringLiteral("Inventaire");
    Exporter_Tableur(logique_.Liste(), Colonnes_Export(), Interlocuteur_Actif(), options, this);
    // After the export the focus goes back to the search field, where scans and counts are typed.
    recherche_->setFocus();
}

void Inventaire_Form::Search_EditEntree() {
    const QString texte = recherche_->text();
    // An empty field does nothing here.
    if (texte.isEmpty())
        return;
    // Only text classed as a barcode after the AZERTY conversion is written back; that setText
    // fires textChanged, so the list is searched with the converted text.
    const QString converti = Convertir_Clavier_AZERTY(texte);
    const bool code = Classer_Saisie(converti) == Saisie_Code_Barre;
    if (code)
        recherche_->setText(converti);
    const Inventaire::Resultat_Entree r = logique_.Search_EditEntree(texte, Interlocuteur_Actif());
    // For a Creer result the new-article dialog opens with the code; the list is reloaded whatever
    // the dialog returns, and the new article becomes the current row only if one was created.
    if (r.genre == Inventaire::Resultat_Entree::Creer) {
        Options_Nouvel_Article o;
        o.code_barre = r.code;
        // An internal code belongs to the article it numbers: never attached to another one.
        o.associer = Bouton_Associer::Cache;
        const std::optional<Article_Cree> cree = Nouvel_Article(o);
        logique_.Recharger();
        if (cree)
            logique_.Liste().localiser(QStringLiteral("Article_ID"), cree->article_id);
    }
    // Clearing a scanned code fires textChanged again, so the search runs on an empty text.
    if (code)
        recherche_->clear();
    // A Rien result reads the lock state again.
    if (r.genre == Inventaire::Resultat_Entree::Rien)
        FormActivate();
    recherche_->setFocus();
}

bool Inventaire_Form::eventFilter(QObject* objet, QEvent* evenement) {
    const QEvent::Type type = evenement->type();
    // Nothing is done while another window is in front.
    if (!Au_Premier_Plan(this))
        return QWidget::eventFilter(objet, evenement);
    // Moving the mouse over the grid pulls the focus to the search field; returning false lets the
    // grid still receive the move.
    if (objet == grille_->viewport() && type == QEvent::MouseMove) {
        if (!recherche_->hasFocus())
            recherche_->setFocus();
        return false;
    }
    // The focus moves on the next event-loop turn, after the grid has finished with the key.
    if (objet == grille_ && type == QEvent::KeyRelease)
        QTimer::singleShot(0, this, [this] { Focaliser_Si_Devant(this, recherche_); });
    return QWidget::eventFilter(objet, evenement);
}

bool Inventaire_Form::Touche_Fenetre(QKeyEvent* k) {
    // The keypad flag is masked out, so keys from the numeric pad count as unmodified.
    const bool seule = (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Returns true even for a disabled button, so F2 while locked is consumed and does nothing.
    const auto presser = [this](const char* nom) {
        QPushButton* b = boutons_.value(QLatin1String(nom));
        if (b->isEnabled())
            b->click();
        return true;
    };
    if (k->key() == Qt::Key_F2 && seule)
        return presser("Quantite");
    if (k->key() == Qt::Key_F3 && seule)
        return presser("Cloture");
    if (k->key() == Qt::Key_E && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier)
        return presser("Export");
    return false;
}

// Up and Down move the logic's current row; Enter without modifiers runs the entry protected; any
// other key is not consumed here.
bool Inventaire_Form::Touche_Recherche(QKeyEvent* k) {
    const int touche = k->key();
    if (touche == Qt::Key_Up || touche == Qt::Key_Down) {
        if (touche == Qt::Key_Up)
            logique_.Liste().precedent();
        else
            logique_.Liste().suivant();
        return true;
    }
    if (est_entree(touche) && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Executer_Protege([this] { Search_EditEntree(); });
        return true;
    }
    return false;
}
