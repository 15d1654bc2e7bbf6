#include "Grille.h"

#include "Barre_Defilement.h"
#include "Delegue_Cellules.h"
#include "Disposition_Grilles.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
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
    connect(modele_, &QAbstractItemModel::layoutChanged, this, &Grille::Afficher_Colonnes);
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
