#include "Grille.h"

#include "Barre_Defilement.h"
#include "Delegue_Cellules.h"
#include "Disposition_Grilles.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QPainter>
#include <QVarLengthArray>
#include <algorithm>

Style_Police Style_Depuis_Texte(const QString& texte) {
    auto allume = [&](int i) { return i < texte.size() && texte[i] == QLatin1Char('1'); };
    return Style_Police{allume(0), allume(1), allume(2), allume(3)};
}

QString Texte_Depuis_Style(const Style_Police& s) {
    QString t;
    for (bool b : {s.gras, s.italique, s.souligne, s.barre})
        t += b ? QLatin1Char('1') : QLatin1Char('0');
    return t;
}

void Appliquer_Style(QFont& police, const Style_Police& s) {
    police.setBold(s.gras);
    police.setItalic(s.italique);
    police.setUnderline(s.souligne);
    police.setStrikeOut(s.barre);
}

Qt::Alignment Alignement_Depuis_Lettre(const QString& lettre) {
    if (lettre == QLatin1String("C"))
        return Qt::AlignHCenter;
    if (lettre == QLatin1String("D"))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

QString Lettre_Depuis_Alignement(Qt::Alignment a) {
    if (a & Qt::AlignHCenter)
        return QStringLiteral("C");
    if (a & Qt::AlignRight)
        return QStringLiteral("D");
    return QStringLiteral("G");
}

Modele_Grille::Modele_Grille(Grille* grille) : QIdentityProxyModel(grille), grille_(grille) {}

QVariant Modele_Grille::data(const QModelIndex& index, int role) const {
    if (role == Qt::FontRole || role == Qt::TextAlignmentRole) {
        if (const Colonne_Grille* c = grille_->Colonne_Pour_Source(index.column())) {
            if (role == Qt::TextAlignmentRole)
                return QVariant::fromValue(c->alignement | Qt::AlignVCenter);
            if (c->style == Style_Police{})
                return QIdentityProxyModel::data(index, role);
            QFont f = grille_->font();
            Appliquer_Style(f, c->style);
            return f;
        }
    }
    return QIdentityProxyModel::data(index, role);
}

QVariant Modele_Grille::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (const Colonne_Grille* c = grille_->Colonne_Pour_Source(section)) {
            switch (role) {
            case Qt::DisplayRole:
                return c->titre;
            case Qt::TextAlignmentRole:
                return QVariant::fromValue(c->alignement_titre | Qt::AlignVCenter);
            case Qt::FontRole: {
                QFont f = grille_->horizontalHeader()->font();
                Appliquer_Style(f, c->style_titre);
                return f;
            }
            default:
                break;
            }
        }
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

void Modele_Grille::Colonnes_Changees() {
    const int n = columnCount();
    if (n == 0)
        return;
    emit headerDataChanged(Qt::Horizontal, 0, n - 1);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, n - 1), {Qt::FontRole, Qt::TextAlignmentRole});
}

Grille::Grille(QWidget* parent) : QTableView(parent), modele_(new Modele_Grille(this)) {
    setModel(modele_);
    setItemDelegate(new Delegue_Cellules(this));
    setHorizontalScrollBar(new Barre_Defilement(Qt::Horizontal, this));
    setVerticalScrollBar(new Barre_Defilement(Qt::Vertical, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
    QHeaderView* h = horizontalHeader();
    h->setSectionsMovable(true);
    h->setHighlightSections(false);
    h->setStretchLastSection(false);
    h->setMinimumSectionSize(16);
    h->viewport()->installEventFilter(this);
    connect(h, &QHeaderView::sectionMoved, this, [this] { Section_Deplacee(); });
    connect(h, &QHeaderView::sectionResized, this, &Grille::Section_Redimensionnee);
    // After the view's own handlers, which put every section back in place.
    connect(modele_, &QAbstractItemModel::modelReset, this, &Grille::Afficher_Colonnes);
    connect(modele_, &QAbstractItemModel::columnsInserted, this, &Grille::Afficher_Colonnes);
    connect(modele_, &QAbstractItemModel::columnsRemoved, this, &Grille::Afficher_Colonnes);
    connect(modele_, &QAbstractItemModel::layoutChanged, this,
            [this](const QList<QPersistentModelIndex>&, QAbstractItemModel::LayoutChangeHint indice) {
                if (indice != QAbstractItemModel::VerticalSortHint) // rows only: the columns stay
                    Afficher_Colonnes();
            });
    // The header is an item view of the same model: every change of the rows' layout would lay
    // it out and draw it again, though only its handler of section changes (which leaves it
    // alone when only rows move) concerns it. A search typed changes the rows at each key.
    // Where Qt connects it otherwise, the disconnection does nothing and the header redraws.
    QObject::disconnect(modele_, SIGNAL(layoutChanged()), h, SLOT(_q_layoutChanged()));
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& courant) {
                emit Ligne_Courante_Changee(courant.isValid() ? courant.row() : -1);
            });
}

void Grille::Definir_Colonnes(const QList<Colonne_Grille>& colonnes) {
    colonnes_ = colonnes;
    Afficher_Colonnes();
}

void Grille::Definir_Nom(const QString& nom) {
    setObjectName(nom);
    if (source_ && !chargee_)
        Charger_Disposition();
}

void Grille::Definir_Modele(QAbstractItemModel* modele) {
    source_ = modele;
    if (source_ && colonnes_.isEmpty()) {
        for (int c = 0; c < source_->columnCount(); ++c) {
            Colonne_Grille col;
            col.champ = source_->headerData(c, Qt::Horizontal, Role_Nom_Champ).toString();
            col.titre = col.champ;
            colonnes_.append(col);
        }
    }
    modele_->setSourceModel(modele);
    Afficher_Colonnes();
    if (source_ && !chargee_ && !objectName().isEmpty())
        Charger_Disposition();
}

int Grille::Source_Du_Champ(const QString& champ) const {
    if (!source_ || champ.isEmpty())
        return -1;
    for (int c = 0; c < source_->columnCount(); ++c)
        if (source_->headerData(c, Qt::Horizontal, Role_Nom_Champ)
                .toString()
                .compare(champ, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

const Colonne_Grille* Grille::Colonne_Pour_Source(int colonne_source) const {
    if (colonne_source < 0 || colonne_source >= int(par_source_.size()))
        return nullptr;
    const int i = par_source_[size_t(colonne_source)];
    return i >= 0 ? &colonnes_[i] : nullptr;
}

void Grille::Indexer() {
    // Cells ask for their column at every paint: the field look-up is done once here.
    const int n = source_ ? source_->columnCount() : 0;
    par_source_.assign(size_t(n), -1);
    for (int i = int(colonnes_.size()) - 1; i >= 0; --i) {
        const int s = Source_Du_Champ(colonnes_[i].champ);
        if (s >= 0)
            par_source_[size_t(s)] = i;
    }
}

void Grille::Afficher_Colonnes() {
    Indexer();
    if (!source_)
        return;
    const bool avant = application_;
    application_ = true;
    QHeaderView* h = horizontalHeader();
    const int n = modele_->columnCount();
    std::vector<bool> montree(size_t(n), false);
    int visuel = 0;
    for (const Colonne_Grille& c : colonnes_) {
        const int s = Source_Du_Champ(c.champ);
        if (s < 0 || montree[size_t(s)])
            continue;
        montree[size_t(s)] = true;
        h->showSection(s);
        const int depuis = h->visualIndex(s);
        if (depuis != visuel)
            h->moveSection(depuis, visuel);
        h->resizeSection(s, c.largeur);
        ++visuel;
    }
    for (int s = 0; s < n; ++s)
        if (!montree[size_t(s)])
            h->hideSection(s);
    modele_->Colonnes_Changees();
    application_ = avant;
}

QList<Colonne_Grille> Grille::Colonnes() const {
    return colonnes_;
}

void Grille::Appliquer_Colonnes(const QList<Colonne_Grille>& colonnes) {
    colonnes_ = colonnes;
    Afficher_Colonnes();
}

void Grille::Section_Deplacee() {
    if (application_ || !source_)
        return;
    // The shown columns take the header's order; a column whose field the model lacks keeps its place.
    QHeaderView* h = horizontalHeader();
    std::vector<int> places;
    QList<Colonne_Grille> montrees;
    for (int i = 0; i < colonnes_.size(); ++i) {
        const int s = Source_Du_Champ(colonnes_[i].champ);
        if (s >= 0 && !h->isSectionHidden(s)) {
            places.push_back(i);
            montrees.append(colonnes_[i]);
        }
    }
    std::stable_sort(montrees.begin(), montrees.end(), [&](const Colonne_Grille& a, const Colonne_Grille& b) {
        return h->visualIndex(Source_Du_Champ(a.champ)) < h->visualIndex(Source_Du_Champ(b.champ));
    });
    for (size_t k = 0; k < places.size(); ++k)
        colonnes_[places[k]] = montrees[qsizetype(k)];
    Indexer();
    Enregistrer_Disposition();
}

void Grille::Section_Redimensionnee(int section, int, int nouvelle) {
    if (application_ || !source_ || nouvelle <= 0)
        return;
    const QString champ = source_->headerData(section, Qt::Horizontal, Role_Nom_Champ).toString();
    for (Colonne_Grille& c : colonnes_)
        if (c.champ.compare(champ, Qt::CaseInsensitive) == 0) {
            c.largeur = nouvelle;
            redimensionnee_ = true;
            break;
        }
}

bool Grille::eventFilter(QObject* objet, QEvent* evenement) {
    // A drag of a column border sends a resize per mouse move: the layout is saved once, at the end.
    if (objet == horizontalHeader()->viewport() && evenement->type() == QEvent::MouseButtonRelease &&
        redimensionnee_) {
        redimensionnee_ = false;
        Enregistrer_Disposition();
    }
    return QTableView::eventFilter(objet, evenement);
}

void Grille::paintEvent(QPaintEvent* evenement) {
    // A keystroke in a search redraws every visible cell, and the table view spends most of
    // that time around each cell rather than on it: two copies of its option, the style sheet
    // looked up for its row's background, the delegate looked up, a painter state saved and
    // restored. The cells the delegate would draw as one line of text are drawn here with the
    // same background and the same shaped text; every other cell (a picture, a check box, the
    // focused cell, a column's own delegate) still goes to its delegate as the view sends it.
    // Layouts this does not cover (spans of rows moved or hidden, right to left, a style sheet
    // of the grid's own, a drag under way) are left to the view.
    auto* delegue = dynamic_cast<Delegue_Cellules*>(itemDelegate());
    const QHeaderView* hh = horizontalHeader();
    const QHeaderView* vh = verticalHeader();
    const QRegion& region = evenement->region();
    if (!delegue || region.rectCount() != 1 || isRightToLeft() || wordWrap() || gridStyle() != Qt::SolidLine ||
        !styleSheet().isEmpty() || state() == DraggingState || vh->sectionsHidden() || vh->sectionsMoved() ||
        hh->count() == 0 || vh->count() == 0) {
        QTableView::paintEvent(evenement);
        return;
    }
    const int trait = showGrid() ? 1 : 0;
    QRect zone = region.boundingRect();
    zone.setBottom(std::min(zone.bottom(), vh->length() - vh->offset() - 1));
    zone.setRight(std::min(zone.right(), hh->length() - hh->offset() - 1));
    const int haut = vh->visualIndexAt(zone.top());
    int bas = vh->visualIndexAt(zone.bottom());
    if (bas == -1)
        bas = vh->count() - 1;
    const int gauche = hh->visualIndexAt(zone.left());
    int droite = hh->visualIndexAt(zone.right());
    if (droite == -1)
        droite = hh->count() - 1;
    if (zone.isEmpty() || haut == -1 || haut > bas || gauche == -1) {
        QTableView::paintEvent(evenement); // nothing of the cells, or the view's own edge cases
        return;
    }

    struct Colonne_Peinte {
        int colonne, x, largeur;
        QAbstractItemDelegate* propre;
    };
    QVarLengthArray<Colonne_Peinte, 32> colonnes;
    for (int v = gauche; v <= droite; ++v) {
        const int c = hh->logicalIndex(v);
        if (!hh->isSectionHidden(c))
            colonnes.append({c, columnViewportPosition(c), columnWidth(c) - trait, itemDelegateForColumn(c)});
    }

    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QStyle* style = this->style();
    const QColor couleur_grille( // opaque, as the view takes it
        static_cast<QRgb>(style->styleHint(QStyle::SH_Table_GridLineColor, &base, this)));
    const int marge = Delegue_Cellules::Marge(style, this);
    const QAbstractItemModel* m = model();
    const QModelIndex racine = rootIndex();
    const QItemSelectionModel* selection = selectionModel();
    const bool selectionnees = selection && selection->hasSelection();
    const QModelIndex courant = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && courant.isValid();
    const bool alterne = alternatingRowColors();
    // The alternate rows' colour as the style fills a row: from the widget's state.
    QPalette::ColorGroup groupe_ligne = isEnabled() ? QPalette::Normal : QPalette::Disabled;
    if (groupe_ligne == QPalette::Normal && !(base.state & QStyle::State_Active))
        groupe_ligne = QPalette::Inactive;

    QPainter p(viewport());
    QStyleOptionViewItem o;
    for (int ligne = haut; ligne <= bas; ++ligne) {
        const int y = rowViewportPosition(ligne);
        const int hauteur = rowHeight(ligne) - trait;
        const bool ligne_alternee = alterne && (ligne & 1);
        QAbstractItemDelegate* delegue_ligne = itemDelegateForRow(ligne);
        for (const Colonne_Peinte& c : colonnes) {
            const QModelIndex index = m->index(ligne, c.colonne, racine);
            if (!index.isValid())
                continue;
            o = base;
            o.rect = QRect(c.x, y, c.largeur, hauteur);
            if (alterne) {
                if (ligne_alternee)
                    o.features |= QStyleOptionViewItem::Alternate;
                else
                    o.features &= ~QStyleOptionViewItem::Alternate;
            }
            if (selectionnees && selection->isSelected(index))
                o.state |= QStyle::State_Selected;
            if (o.state & QStyle::State_Enabled) {
                QPalette::ColorGroup cg = QPalette::Normal;
                if (!(m->flags(index) & Qt::ItemIsEnabled)) {
                    o.state &= ~QStyle::State_Enabled;
                    cg = QPalette::Disabled;
                }
                o.palette.setCurrentColorGroup(cg);
            }
            if (focus && index == courant)
                o.state |= QStyle::State_HasFocus;
            QAbstractItemDelegate* d = c.propre ? c.propre : delegue_ligne ? delegue_ligne : delegue;
            if (d == delegue) {
                delegue->initStyleOption(&o, index);
                if (Delegue_Cellules::Texte_Seul(o)) {
                    if (o.state & QStyle::State_Selected)
                        p.fillRect(o.rect, o.palette.brush(Delegue_Cellules::Groupe(o), QPalette::Highlight));
                    else if (ligne_alternee)
                        p.fillRect(o.rect, o.palette.brush(groupe_ligne, QPalette::AlternateBase));
                    delegue->Dessiner_Texte(&p, o, marge);
                    continue;
                }
            }
            // As the view draws a cell: its row's background, then its delegate.
            style->drawPrimitive(QStyle::PE_PanelItemViewRow, &o, &p, this);
            d->paint(&p, o, index);
        }
    }

    if (trait) {
        // The view's lines, one pixel wide, as filled rectangles: the painter draws a line
        // pixel by pixel, and a catalogue's columns make many of them.
        QVarLengthArray<QRect, 96> traits;
        for (int ligne = haut; ligne <= bas; ++ligne) {
            const int y = rowViewportPosition(ligne) + rowHeight(ligne) - trait;
            traits.append(QRect(QPoint(zone.left(), y), QPoint(zone.right(), y)));
        }
        for (const Colonne_Peinte& c : colonnes)
            traits.append(QRect(QPoint(c.x + c.largeur, zone.top()), QPoint(c.x + c.largeur, zone.bottom())));
        // The top and left edges only where the style asks for them over hidden headers.
        if (style->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &base, this)) {
            if (hh->isHidden() && rowViewportPosition(haut) == zone.top())
                traits.append(QRect(QPoint(zone.left(), zone.top()), QPoint(zone.right(), zone.top())));
            if (vh->isHidden() && !colonnes.isEmpty() && colonnes.front().x == zone.left() &&
                colonnes.front().colonne == hh->logicalIndex(gauche))
                traits.append(QRect(QPoint(zone.left(), zone.top()), QPoint(zone.left(), zone.bottom())));
        }
        for (const QRect& r : traits)
            p.fillRect(r, couleur_grille);
    }
}

void Grille::Charger_Disposition() {
    chargee_ = true;
    Charger_Colonnes_Grille(*this);
}

void Grille::Enregistrer_Disposition() const {
    Enregistrer_Colonnes_Grille(*this);
}

int Grille::Ligne_Courante() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void Grille::Selectionner_Ligne(int ligne) {
    if (ligne < 0 || ligne >= modele_->rowCount())
        return;
    int colonne = 0;
    const QHeaderView* h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int s = h->logicalIndex(v);
        if (!h->isSectionHidden(s)) {
            colonne = s;
            break;
        }
    }
    const QModelIndex i = modele_->index(ligne, colonne);
    setCurrentIndex(i);
    selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
}

Colonne_Grille Colonne_Champ(const QString& champ, const QString& titre, int largeur, bool nombre) {
    Colonne_Grille c;
    c.champ = champ;
    c.titre = titre;
    c.largeur = largeur;
    if (nombre) {
        c.alignement = Qt::AlignRight | Qt::AlignVCenter;
        c.alignement_titre = Qt::AlignRight;
    }
    return c;
}
