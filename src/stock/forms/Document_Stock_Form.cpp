/*
 * Lays out a stock document window: a search bar, a header with New and Cancel buttons and a red
 * total, an optional banner, the line grid, and a right column with Save and one checkable button
 * per document. The Document_Stock logic arrives later through Installer, which must run before
 * any action because the handlers call it directly. Every action goes through Agir: the action
 * runs protected, then Actualiser re-reads the total, banner, document buttons and column
 * visibility from the logic, and focus goes back to the search field. Keys in the search field,
 * and those relayed from the grid, reach Touche_Recherche through Renvoi_Recherche.
 */
#include "Document_Stock_Form.h"

#include "Boutons_Dialogue.h"
#include "Champs_Texte.h"
#include "Delegue_Photo.h"
#include "Formats.h"
#include "Garde_Scan.h"
#include "Grille.h"
#include "Interlocuteur.h"
#include "Interlocuteur_Fenetres.h"
#include "Liaison_Grille.h"
#include "Modele_Jeu_Resultats.h"
#include "Renvoi_Recherche.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
// Used for both the line's price field and its amount, with one decimal.
const QString Format_Prix = QStringLiteral("# ### ##0.0 DA");
// The grid's row height; the designation delegate splits each cell's height into two stacked
// lines.
constexpr int Hauteur_Ligne = 39;

// The cells of a line drawn by hand: the name over its wording, and the button that removes
// the line.
class Delegue_Ligne : public QStyledItemDelegate {
public:
    // Designation draws the name over the sibling wording; Bouton draws a push button that only
    // looks like one.
    enum class Genre { Designation, Bouton };
    Delegue_Ligne(Genre genre, QString texte, int colonne_intitule, QObject* parent)
        : QStyledItemDelegate(parent), genre_(genre), texte_(std::move(texte)), intitule_(colonne_intitule) {}

    // The item's background and selection are drawn first with the text cleared, so the delegate's
    // own text replaces the default one. The content uses a rectangle inset by 3 px on each side
    // and 2 px at top and bottom.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        o.text.clear();
        QStyle* style = o.widget ? o.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        const QRect r = option.rect.adjusted(3, 2, -3, -2);
        switch (genre_) {
        case Genre::Designation: {
            p->save();
            p->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                            : option.palette.text().color());
            QFont gras = option.font;
            gras.setBold(true);
            p->setFont(gras);
            // The top half holds the cell's own text in bold; the bottom half holds the wording
            // from column intitule_ of the same row. Example: a 39 px row leaves 35 px, so the top
            // gets 17 and the bottom 18.
            const QRect haut(r.x(), r.y(), r.width(), r.height() / 2);
            p->drawText(haut, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
            p->setFont(option.font);
            const QRect bas(r.x(), r.y() + r.height() / 2, r.width(), r.height() - r.height() / 2);
            p->drawText(bas, Qt::AlignLeft | Qt::AlignVCenter,
                        index.sibling(index.row(), intitule_).data(Qt::DisplayRole).toString());
            p->restore();
            break;
        }
        // The button is painted always enabled and raised, never pressed. Clicks are caught by the
        // grid's clicked signal in Installer, not here.
        case Genre::Bouton: {
            QStyleOptionButton b;
            b.rect = r.adjusted(4, 3, -4, -3);
            b.text = texte_;
            b.state = QStyle::State_Enabled | QStyle::State_Raised;
            style->drawControl(QStyle::CE_PushButton, &b, p, o.widget);
            break;
        }
        }
    }

private:
    Genre genre_;
    QString texte_;
    // The column of the wording drawn under the name; the button genre passes -1 and never reads
    // it.
    int intitule_;
};
} // namespace

Document_Stock_Form::Document_Stock_Form(const Apparence& apparence, QWidget* parent)
    : QWidget(parent), apparence_(apparence) {
    setObjectName(apparence.nom);
    setWindowTitle(apparence.titre);
    resize(1000, 620);

    // Search bar.
    recherche_ = new Champ_Recherche(this);
    recherche_->setObjectName(QStringLiteral("Search_Edit"));
    Garde_Scan::Declarer_Champ(recherche_);
    QFont grande = recherche_->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.4);
    recherche_->setFont(grande);
    // Keys typed in the search field go first to Touche_Recherche, which returns true for the keys
    // it has handled.
    renvoi_ = new Renvoi_Recherche(recherche_, [this](QKeyEvent* t) { return Touche_Recherche(t); },
                                   {.espace_au_controle = true});
    rechercher_ = new QPushButton(QStringLiteral("Rechercher"), this);
    auto* barre = new QHBoxLayout;
    barre->addWidget(recherche_, 1);
    barre->addWidget(rechercher_);

    // Header.
    nouveau_ = new QPushButton(QStringLiteral("Nouveau"), this);
    annuler_ = new QPushButton(QStringLiteral("Annuler"), this);
    // The starting total, the same text Actualiser shows for a document without lines.
    total_ = new QLabel(QStringLiteral("0.00"), this);
    total_->setObjectName(QStringLiteral("Total_Label"));
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont chiffres = total_->font();
    chiffres.setPointSizeF(chiffres.pointSizeF() * 2.6);
    chiffres.setBold(true);
    total_->setFont(chiffres);
    total_->setStyleSheet(QStringLiteral("color: #d01010;"));
    auto* da = new QLabel(QStringLiteral("DA"), this);
    da->setFont(chiffres);
    da->setStyleSheet(QStringLiteral("color: #d01010;"));
    entete_ = new QHBoxLayout;
    entete_->addWidget(nouveau_);
    entete_->addWidget(annuler_);
    entete_->addStretch();
    entete_->addWidget(total_);
    entete_->addWidget(da);

    bandeau_ = new QLabel(this);
    bandeau_->setObjectName(QStringLiteral("Bandeau_Label"));
    QFont fb = bandeau_->font();
    fb.setBold(true);
    fb.setPointSizeF(fb.pointSizeF() * 1.2);
    bandeau_->setFont(fb);
    // The banner shows only when the appearance asks for it, yet its text is still set at each
    // refresh.
    bandeau_->setVisible(apparence.bandeau);

    grille_ = new Grille(this);
    grille_->setObjectName(QStringLiteral("Lignes_Grille"));
    grille_->verticalHeader()->setDefaultSectionSize(Hauteur_Ligne);
    // The grid takes focus only on a click, so tabbing never lands in it.
    grille_->setFocusPolicy(Qt::ClickFocus);

    // Right-hand column.
    enregistrer_ = new QPushButton(QStringLiteral("Enregistrer"), this);
    enregistrer_->setMinimumHeight(56);
    QFont fe = enregistrer_->font();
    fe.setBold(true);
    fe.setPointSizeF(fe.pointSizeF() * 1.3);
    enregistrer_->setFont(fe);
    auto* defilement = new QScrollArea(this);
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    auto* contenu = new QWidget(defilement);
    barres_ = new QVBoxLayout(contenu);
    barres_->setContentsMargins(0, 0, 0, 0);
    barres_->setSpacing(3);
    // The stretch stays last: Actualiser inserts each document button before it, so the buttons
    // stack at the top of the scrolling column.
    barres_->addStretch();
    defilement->setWidget(contenu);
    auto* droite = new QVBoxLayout;
    droite->addWidget(enregistrer_);
    droite->addWidget(defilement, 1);
    // The pending documents' keys, under their buttons.
    auto* note_documents = new QLabel(QStringLiteral("%1, %2 : document précédent, suivant")
                                          .arg(Nom_Touche(QKeySequence(QStringLiteral("Alt+Left"))),
                                               Nom_Touche(QKeySequence(QStringLiteral("Alt+Right")))),
                                      this);
    note_documents->setObjectName(QStringLiteral("Note_Documents"));
    note_documents->setWordWrap(true);
    note_documents->setFixedWidth(190);
    note_documents->setStyleSheet(QStringLiteral("color: #6b7785; font-size: 8.5pt;"));
    droite->addWidget(note_documents);

    auto* gauche = new QVBoxLayout;
    gauche->addLayout(barre);
    gauche->addLayout(entete_);
    gauche->addWidget(bandeau_);
    gauche->addWidget(grille_, 1);
    auto* l = new QHBoxLayout(this);
    l->addLayout(gauche, 1);
    l->addLayout(droite);
    droite->setContentsMargins(0, 0, 0, 0);
    defilement->setFixedWidth(190);
    enregistrer_->setFixedWidth(190);

    // The search field keeps its own keys (Enter, F2, Esc, arrows, Ctrl+Suppr, "*", "/").
    Donner_Touche(rechercher_, QKeySequence(QStringLiteral("Alt+R")));
    Donner_Touche(nouveau_, QKeySequence(QStringLiteral("Alt+N")));
    Donner_Touche(annuler_, QKeySequence(QStringLiteral("Alt+A")));
    Donner_Touche(enregistrer_, QKeySequence(QStringLiteral("Alt+E")));

    // The pending documents' buttons, as the counter's "Précédent" and "Suivant".
    for (const auto& [touche, sens] : {std::pair{"Alt+Left", -1}, std::pair{"Alt+Right", 1}}) {
        auto* raccourci = new QShortcut(QKeySequence(QString::fromLatin1(touche)), this);
        raccourci->setContext(Qt::WidgetWithChildrenShortcut);
        connect(raccourci, &QShortcut::activated, this, [this, sens] { Passer_Document(sens); });
    }

    connect(rechercher_, &QPushButton::clicked, this, &Document_Stock_Form::Rechercher_Click);
    connect(nouveau_, &QPushButton::clicked, this, &Document_Stock_Form::Nouveau_Click);
    connect(annuler_, &QPushButton::clicked, this, &Document_Stock_Form::Annuler_Click);
    connect(enregistrer_, &QPushButton::clicked, this, &Document_Stock_Form::Enregistrer_Click);
}

Document_Stock_Form::~Document_Stock_Form() {
    // The grid and its model go before the lines they show.
    delete grille_;
    // modele_ is still null when Installer never ran, and deleting null does nothing.
    delete modele_;
}

// Takes ownership of the logic, sets the number formats of the lines, adds the button column,
// builds the model and grid columns, installs the delegates and connects the clicks.
void Document_Stock_Form::Installer(std::unique_ptr<Document_Stock> logique) {
    logique_ = std::move(logique);
    Jeu_Resultats& lignes = logique_->Lignes();
    lignes.definir_format(QStringLiteral("Quantite"), Format_Quantite_Ligne);
    lignes.definir_format(apparence_.champ_prix, Format_Prix);
    lignes.definir_format(QStringLiteral("Montant"), Format_Prix);
    // The per-line button's column: a field of its own, so that the grid lays it out.
    const QString bouton = apparence_.bouton_ligne;
    // A computed field that gives every row the same text, the appearance's per-line button label,
    // which the button delegate draws.
    lignes.ajouter_champ_calcule({QStringLiteral("Action"), Type_Champ::Texte},
                                 [bouton](const Donnees&, int) { return bouton; });

    modele_ = new Modele_Jeu_Resultats(&lignes, this);
    // Some widths follow the screen width, with 1280 when no screen is known. Example at 1920: Qte
    // gets 1920/21 = 91, and the price and amount columns get 1920*2/17 = 225 each.
    const int largeur = screen() ? screen()->geometry().width() : 1280;
    grille_->Definir_Colonnes({
        Colonne_Champ(QStringLiteral("Photo"), QStringLiteral("Photo"), 58, false),
        Colonne_Champ(QStringLiteral("Quantite"), QStringLiteral("Qte"), largeur / 21, true),
        Colonne_Champ(QStringLiteral("Designation"), QStringLiteral("Désignation"), 380, false),
        Colonne_Champ(apparence_.champ_prix, apparence_.titre_prix, largeur * 2 / 17, true),
        Colonne_Champ(QStringLiteral("Montant"), QStringLiteral("Montant   "), largeur * 2 / 17, true),
        Colonne_Champ(QStringLiteral("Action"), QStringLiteral("-----"), 96, false),
    });
    grille_->Definir_Nom(apparence_.nom + QStringLiteral("_Lignes"));
    Lier_Grille(*grille_, *modele_);
    // Each delegate is placed by field name through the model, so the columns can be reordered
    // without touching this code.
    grille_->setItemDelegateForColumn(modele_->colonne(u"Photo"),
                                      new Delegue_Photo(QMargins(3, 2, 3, 2), grille_));
    grille_->setItemDelegateForColumn(
        modele_->colonne(u"Designation"),
        new Delegue_Ligne(Delegue_Ligne::Genre::Designation, {}, modele_->colonne(u"Intitule"), grille_));
    grille_->setItemDelegateForColumn(modele_->colonne(u"Action"),
                                      new Delegue_Ligne(Delegue_Ligne::Genre::Bouton, bouton, -1, grille_));

    // The model's rows are 0-based and the list's positions 1-based, hence row + 1 below. Every
    // click, whatever its column, gives focus back to the search field.
    connect(grille_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == modele_->colonne(u"Action"))
            Supprimer_Ligne(i.row());
        recherche_->setFocus();
    });
    connect(grille_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        // Only a double click on the quantity column does anything: it makes that line current,
        // then asks for its quantity.
        if (i.column() != modele_->colonne(u"Quantite"))
            return;
        logique_->Lignes().aller_a(i.row() + 1);
        Agir([this] { logique_->Modifier_Quantite(); });
    });
    // The logic calls back after adding a line so that the screen follows.
    logique_->Definir_Suivi_Ajout([this] { Actualiser(); });
    renvoi_->Surveiller(this);
    // The list's own keys (Enter, arrows) act as in the search field.
    renvoi_->Relayer_Touches(grille_);
    renvoi_->Relayer_Touches(grille_->viewport());
    Actualiser();
}

// Adds a header button that runs its action through Agir and is watched by the search relay. The
// header holds New, Cancel, stretch, total and "DA", so count() - 3 is 2, the place just before
// the stretch. With one button added, count() is 6 and the next one goes at 3, after it.
QPushButton* Document_Stock_Form::Ajouter_Bouton_Entete(const QString& libelle, std::function<void()> action,
                                                        const char* touche) {
    auto* b = new QPushButton(libelle, this);
    Donner_Touche(b, QKeySequence(QString::fromLatin1(touche)));
    entete_->insertWidget(entete_->count() - 3, b); // before the stretch and the total
    connect(b, &QPushButton::clicked, this, [this, action] { Agir(action); });
    renvoi_->Surveiller_Controle(b);
    return b;
}

// Whatever the action changed, the screen is read again from the logic and the typing returns to
// the search field.
void Document_Stock_Form::Agir(const std::function<void()>& action) {
    Executer_Protege(action);
    Actualiser();
    recherche_->setFocus();
}

void Document_Stock_Form::Ouvrir() {
    Actualiser();
    recherche_->setFocus();
}

// Does nothing before Installer; afterwards it shows the logic's total, banner, documents and
// column visibility.
void Document_Stock_Form::Actualiser() {
    if (!logique_)
        return;
    // As the counter's total: a point as decimal mark, like the "0.00" of an empty document,
    // whatever the session's locale.
    total_->setText(
        logique_->A_Des_Lignes()
            ? Formater_Nombre(logique_->Total(), QStringLiteral("# ### ### ##0.00"), QLatin1Char('.'))
            : QStringLiteral("0.00"));
    bandeau_->setText(Bandeau());

    // Buttons whose document number is gone are deleted, buttons are created for new numbers, and
    // only the current document's button stays checked. Example: with buttons for 2, 5 and 7 and
    // numbers now 2 and 7, the button for 5 is deleted and the others are reused.
    const QList<qint64> numeros = logique_->Numeros();
    for (auto it = boutons_.begin(); it != boutons_.end();) {
        if (!numeros.contains(it.key())) {
            delete it.value();
            it = boutons_.erase(it);
        } else {
            ++it;
        }
    }
    for (const qint64 n : numeros) {
        QPushButton* b = boutons_.value(n);
        if (!b) {
            b = new QPushButton(apparence_.bouton + QString::number(n));
            b->setObjectName(QStringLiteral("Document_%1").arg(n));
            b->setCheckable(true);
            QFont f = b->font();
            f.setBold(true);
            f.setPointSize(10);
            b->setFont(f);
            b->setStyleSheet(QStringLiteral("text-align: left; padding: 6px;"));
            b->setFocusPolicy(Qt::NoFocus);
            b->setToolTip(b->text().trimmed() +
                          QStringLiteral(" (%1, %2 : document précédent, suivant)")
                              .arg(Nom_Touche(QKeySequence(QStringLiteral("Alt+Left"))),
                                   Nom_Touche(QKeySequence(QStringLiteral("Alt+Right")))));
            connect(b, &QPushButton::clicked, this, [this, n] { Choisir_Document(n); });
            // Inserted before the trailing stretch so the buttons stay in the order the logic
            // lists them.
            barres_->insertWidget(barres_->count() - 1, b);
            boutons_.insert(n, b);
        }
        b->setChecked(n == logique_->Numero_Courant());
    }
    // The photo and the delete button only while there are lines.
    grille_->setColumnHidden(modele_->colonne(u"Photo"), !logique_->A_Des_Lignes());
    grille_->setColumnHidden(modele_->colonne(u"Action"), !logique_->A_Des_Lignes());
}

void Document_Stock_Form::Nouveau_Click() {
    Agir([this] { logique_->Nouveau(); });
}

void Document_Stock_Form::Annuler_Click() {
    // Esc comes by reflex, a second time after closing a dialog: lines are not dropped
    // without a question, whose default answer keeps them.
    if (logique_->A_Des_Lignes() &&
        !Interlocuteur_Actif().question_prudente(QStringLiteral("Abandonner « %1 » et ses lignes ?")
                                                     .arg(apparence_.bouton.trimmed() + QLatin1Char(' ') +
                                                          QString::number(logique_->Numero_Courant()))))
        return;
    Agir([this] { logique_->Annuler(); });
}

// The names of the documents that hold lines, each as the trimmed button label plus its number,
// joined by ", ". Empty before Installer or when no document has lines.
QString Document_Stock_Form::En_Attente() {
    if (!logique_)
        return {};
    QStringList noms;
    for (const qint64 n : logique_->Documents_Avec_Lignes())
        noms << apparence_.bouton.trimmed() + QLatin1Char(' ') + QString::number(n);
    return noms.join(QStringLiteral(", "));
}

void Document_Stock_Form::Enregistrer_Click() {
    // Valider_Saisie calls this directly, bypassing the button, so the button's disabled state is
    // checked here.
    if (!enregistrer_->isEnabled())
        return;
    Agir([this] { logique_->Enregistrer(); });
}

void Document_Stock_Form::Rechercher_Click() {
    // An empty text is handed to the logic for the search button.
    Agir([this] { logique_->Traitement_Text_Simple(QString()); });
}

void Document_Stock_Form::Valider_Saisie() {
    // The field is read and emptied before the text is processed, so it is already clear while any
    // dialog the processing opens is shown.
    const QString texte = recherche_->text();
    recherche_->clear();
    bool enregistrer = false;
    Agir([&] { enregistrer = logique_->Traiter_Saisie(texte) == Document_Stock::Suite::Enregistrer; });
    // The save runs after Agir has refreshed the screen, and through its own Agir, only when the
    // logic answered Suite::Enregistrer.
    if (enregistrer)
        Enregistrer_Click();
}

void Document_Stock_Form::Choisir_Document(qint64 numero) {
    Agir([this, numero] { logique_->Aller_A(numero); });
}

// Moves by position among the listed numbers. Example: with numbers 2, 5 and 7, current 5 and sens
// +1, index 2 gives 7; from 7, index 3 is out of range and nothing happens. When the current
// number is not listed, indexOf gives -1: +1 lands on the first document, and -1 does nothing.
void Document_Stock_Form::Passer_Document(int sens) {
    const QList<qint64> numeros = logique_->Numeros();
    const qsizetype i = numeros.indexOf(logique_->Numero_Courant()) + sens;
    if (i >= 0 && i < numeros.size())
        Choisir_Document(numeros.at(i));
}

// The grid row is 0-based, and the line is removed only when the list could move to that position.
void Document_Stock_Form::Supprimer_Ligne(int ligne) {
    Agir([this, ligne] {
        if (logique_->Lignes().aller_a(ligne + 1))
            logique_->Supprimer_Ligne();
    });
}

void Document_Stock_Form::showEvent(QShowEvent* evenement) {
    QWidget::showEvent(evenement);
    // Each time the window is shown, typing goes to the search field.
    recherche_->setFocus();
}

// The arrows move the current line without touching the typed text, and Ctrl+Suppr removes the
// current line. "*" edits the quantity only when the field is empty; otherwise it is typed as
// text.
bool Document_Stock_Form::Touche_Recherche(QKeyEvent* t) {
    const bool vide = recherche_->text().isEmpty();
    switch (t->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Valider_Saisie();
        return true;
    case Qt::Key_F2:
        Agir([this] { logique_->F2(); });
        return true;
    case Qt::Key_Escape:
        Annuler_Click();
        return true;
    case Qt::Key_Up:
        logique_->Ligne_Precedente();
        return true;
    case Qt::Key_Down:
        logique_->Ligne_Suivante();
        return true;
    case Qt::Key_Delete:
        if (t->modifiers() & Qt::ControlModifier) {
            Agir([this] { logique_->Supprimer_Ligne(); });
            return true;
        }
        return false;
    default:
        break;
    }
    if (vide && t->text() == QLatin1String("*")) {
        Agir([this] { logique_->Modifier_Quantite(); });
        return true;
    }
    // With an empty field "/" is swallowed without any action. Every other key returns false and
    // reaches the field as usual.
    return vide && t->text() == QLatin1String("/");
}
