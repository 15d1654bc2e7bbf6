/*
 * Builds the needs window around a Besoin logic object: a title band, an export button, a grid
 * bound to a result-set model, and a four-button record navigator with a row label. The
 * constructor gives the model to the logic and binds the grid to that same model. Header clicks go
 * to the logic's sort, and wheel steps move the list's current row. The row label is refreshed
 * whenever the list replaces its rows or changes its current row, and again after Ouvrir. The
 * export reads the same column table as the grid, so both show the same fields under the same
 * titles.
 */
#include "Besoin_Form.h"

#include "Export_Tableur.h"
#include "Grille.h"
#include "Interlocuteur.h"
#include "Interlocuteur_Fenetres.h"
#include "Liaison_Grille.h"
#include "Modele_Jeu_Resultats.h"
#include "Molette_Liste.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// The columns shown and exported, the supplier to order from last.
struct Colonne_Besoin {
    // The field name in the list's rows. The title is UTF-16 so accented titles go through
    // QString::fromUtf16 whatever the source encoding. The width and the number flag are passed as
    // they stand to Colonne_Champ.
    const char* champ;
    const char16_t* titre;
    int largeur;
    bool nombre;
};
// One table feeds both the grid's columns and the export's columns, so adding, removing or
// reordering an entry changes both together.
const Colonne_Besoin Colonnes[] = {
    {"Code_Article", u"Code interne", 115, false},
    {"Designation", u"Désignation", 200, false},
    {"Intitule", u"Intitulé", 150, false},
    {"Marque", u"Marque", 100, false},
    {"Contenance", u"Contenance", 85, false},
    {"Quantite", u"Quantité", 75, true},
    {"Stock_Min", u"Stock min", 75, true},
    {"Dernier_Fournisseur", u"Fournisseur (dernier arrivage)", 200, false},
};
} // namespace

Besoin_Form::Besoin_Form(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Besoin_Form"));
    setWindowTitle(QStringLiteral("Besoin"));

    // The logic gets the model as its source, and Lier_Grille below binds the grid to this same
    // model, so the logic and the grid share one model.
    modele_ = new Modele_Jeu_Resultats(this);
    logique_.Definir_Source(modele_);
    grille_ = new Grille(this);
    grille_->setObjectName(QStringLiteral("Besoin_DBGrid"));
    QList<Colonne_Grille> colonnes;
    for (const Colonne_Besoin& b : Colonnes)
        colonnes << Colonne_Champ(QLatin1String(b.champ), QString::fromUtf16(b.titre), b.largeur, b.nombre);
    grille_->Definir_Colonnes(colonnes);
    Lier_Grille(*grille_, *modele_);
    grille_->Definir_Nom(QStringLiteral("Besoin_DBGrid"));
    // Wheel steps move the list's current row instead of scrolling the view: a positive sens goes
    // to the next row, zero or negative to the previous one.
    new Molette_Liste(grille_, [this](int sens) {
        if (sens > 0)
            logique_.Liste().suivant();
        else
            logique_.Liste().precedent();
    });
    // The clicked section index is turned into its field name through the model before it is
    // handed to the logic's sort.
    connect(grille_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int colonne) {
        Executer_Protege([&] { logique_.Trier_Par(modele_->nom_champ(colonne)); });
    });

    auto* bande = new QWidget(this);
    bande->setObjectName(QStringLiteral("Bande_Titre"));
    // A plain QWidget paints a style-sheet background only with WA_StyledBackground. The selectors
    // use object names, so only the band and its title take these colours.
    bande->setAttribute(Qt::WA_StyledBackground);
    bande->setStyleSheet(
        QStringLiteral("#Bande_Titre { background: #1c2a3a; border-bottom: 3px solid #1d64d8; }"
                       "#Titre_Label { color: white; font-size: 15pt; font-weight: bold; }"));
    auto* titre = new QLabel(QStringLiteral("Besoins"), bande);
    titre->setObjectName(QStringLiteral("Titre_Label"));
    auto* lb = new QHBoxLayout(bande);
    lb->setContentsMargins(12, 8, 12, 8);
    lb->addWidget(titre);
    lb->addStretch();

    auto* barre = new QHBoxLayout;
    auto* exporter = new QPushButton(QStringLiteral("Export (Ctrl+E)"), this);
    exporter->setObjectName(QStringLiteral("Export_Button"));
    exporter->setToolTip(QStringLiteral("Exporter la liste vers un tableur"));
    exporter->setAutoDefault(false);
    connect(exporter, &QPushButton::clicked, this,
            [this] { Executer_Protege([this] { Export_ButtonClick(); }); });
    // The shortcut fires while focus is anywhere inside this window and clicks the button, so
    // Ctrl+E takes the same protected path as a mouse click.
    auto* raccourci = new QShortcut(QKeySequence(QStringLiteral("Ctrl+E")), this);
    raccourci->setContext(Qt::WidgetWithChildrenShortcut);
    connect(raccourci, &QShortcut::activated, exporter, &QPushButton::click);
    barre->addWidget(exporter);
    barre->addStretch();

    auto* pied = new QHBoxLayout;
    pied->setSpacing(4);
    // Each entry holds the object-name stem, the glyph, the tooltip and the Jeu_Resultats member
    // to call. The stem gives names such as "Suivant_Button", which Bouton("Suivant") finds.
    const std::tuple<const char*, const char*, QString, bool (Jeu_Resultats::*)()> nav[] = {
        {"Premier", "|◀", QStringLiteral("Premier"), &Jeu_Resultats::premier},
        {"Precedent", "◀", QStringLiteral("Précédent"), &Jeu_Resultats::precedent},
        {"Suivant", "▶", QStringLiteral("Suivant"), &Jeu_Resultats::suivant},
        {"Dernier", "▶|", QStringLiteral("Dernier"), &Jeu_Resultats::dernier},
    };
    for (const auto& [nom, texte, bulle, aller] : nav) {
        auto* b = new QPushButton(QString::fromUtf8(texte), this);
        b->setObjectName(QLatin1String(nom) + QStringLiteral("_Button"));
        b->setToolTip(bulle);
        b->setAutoDefault(false);
        // The navigator never takes focus, so clicking it leaves focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QStringLiteral("min-width: 34px; padding: 3px 6px;"));
        // A structured binding is captured through an init-capture. The move is skipped while the
        // list is not open.
        connect(b, &QPushButton::clicked, this, [this, aller = aller] {
            if (logique_.Liste().est_ouvert())
                (logique_.Liste().*aller)();
        });
        pied->addWidget(b);
    }
    ligne_ = new QLabel(this);
    ligne_->setObjectName(QStringLiteral("Ligne_Label"));
    pied->addSpacing(12);
    pied->addWidget(ligne_);
    pied->addStretch();

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(10, 8, 10, 6);
    l->setSpacing(8);
    l->addWidget(bande);
    l->addLayout(barre);
    l->addWidget(grille_, 1);
    l->addLayout(pied);

    Jeu_Resultats& liste = logique_.Liste();
    connect(&liste, &Jeu_Resultats::lignes_remplacees, this, &Besoin_Form::Rafraichir_Ligne);
    connect(&liste, &Jeu_Resultats::ligne_courante_changee, this, &Besoin_Form::Rafraichir_Ligne);
    // Sets the label once before any data is loaded.
    Rafraichir_Ligne();
}

// Finds a child by its name plus "_Button": Bouton("Premier") returns the navigator's first
// button, and Bouton("Export") the export button. Null when no child has that name.
QPushButton* Besoin_Form::Bouton(const QString& nom) const {
    return findChild<QPushButton*>(nom + QStringLiteral("_Button"));
}

void Besoin_Form::Ouvrir() {
    // The label is set again after the load, as well as through the list's signals.
    logique_.Ouvrir();
    Rafraichir_Ligne();
}

// Each time the form is shown, the MDI sub-window holding it is maximized. Without such a parent
// the cast gives null and nothing changes.
void Besoin_Form::showEvent(QShowEvent* evenement) {
    QWidget::showEvent(evenement);
    if (auto* sous = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sous->showMaximized();
}

void Besoin_Form::Rafraichir_Ligne() {
    ligne_->setText(logique_.Texte_Ligne());
}

void Besoin_Form::Export_ButtonClick() {
    // The export columns come from the same table as the grid's columns, each as field name and
    // title. The list is exported as it stands.
    QList<Colonne_Export> colonnes;
    for (const Colonne_Besoin& b : Colonnes)
        colonnes.push_back({QLatin1String(b.champ), QString::fromUtf16(b.titre)});
    Options_Export options;
    options.quoi = QStringLiteral("Besoins");
    options.feuille = QStringLiteral("Besoins");
    Exporter_Tableur(logique_.Liste(), colonnes, Interlocuteur_Actif(), options, this);
}
