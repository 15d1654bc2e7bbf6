/*
 * Shows a result set to Qt views as a flat table built from a snapshot: the shared rows (donnees_)
 * and the shared list of visible row numbers (lignes_), where model row r shows data row
 * (*lignes_)[r]. lier connects to the set's signals and takes a first snapshot. After that, each
 * signal refreshes only what it touches, and prendre_instantane chooses between a layout change
 * and a reset. delier cuts every connection but keeps the snapshot, so views go on showing it.
 * Display patterns are copied into formats_ only while the snapshot holds the set's own rows.
 */
#include "Modele_Jeu_Resultats.h"

#include <algorithm>

// Starts with empty shared rows and an empty visible list, so rowCount, columnCount and data
// answer before any set is linked.
Modele_Jeu_Resultats::Modele_Jeu_Resultats(QObject* parent)
    : QAbstractTableModel(parent), donnees_(std::make_shared<const Donnees>()),
      lignes_(std::make_shared<const std::vector<int>>()) {}

Modele_Jeu_Resultats::Modele_Jeu_Resultats(Jeu_Resultats* jeu, QObject* parent)
    : Modele_Jeu_Resultats(parent) {
    lier(jeu);
}

void Modele_Jeu_Resultats::lier(Jeu_Resultats* jeu) {
    // Linking the same set again does nothing, so its connections are never doubled. Linking
    // another set, or null, first drops every connection.
    if (lie_ && jeu == jeu_)
        return;
    delier();
    if (!jeu)
        return;
    jeu_ = jeu;
    lie_ = true;
    connexions_.push_back(
        connect(jeu, &Jeu_Resultats::lignes_remplacees, this, [this] { prendre_instantane(); }));
    connexions_.push_back(connect(jeu, &Jeu_Resultats::ligne_courante_changee, this,
                                  [this] { emit ligne_courante_changee(ligne_courante()); }));
    connexions_.push_back(connect(jeu, &Jeu_Resultats::ligne_modifiee, this, [this](int ligne) {
        // The edit made the set write to a copy of the rows: read that copy.
        donnees_ = jeu_->donnees();
        lignes_ = jeu_->lignes_visibles();
        // A row no longer inside the visible list emits nothing.
        if (ligne >= 0 && ligne < rowCount())
            emit dataChanged(index(ligne, 0), index(ligne, columnCount() - 1));
    }));
    connexions_.push_back(connect(jeu, &Jeu_Resultats::formats_changes, this, [this] {
        lire_formats();
        // The patterns affect only the display text, so only DisplayRole is announced. With no row
        // or no column there is no range to emit.
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
    }));
    connexions_.push_back(connect(jeu, &QObject::destroyed, this, [this] {
        // The snapshot stays valid: the rows are shared, not owned by the set.
        for (const auto& c : connexions_)
            disconnect(c);
        connexions_.clear();
        lie_ = false;
    }));
    // Here jeu_ is not null, which prendre_instantane needs because it reads from the set without
    // checking.
    prendre_instantane();
}

void Modele_Jeu_Resultats::delier() {
    for (const auto& c : connexions_)
        disconnect(c);
    connexions_.clear();
    lie_ = false;
}

void Modele_Jeu_Resultats::prendre_instantane() {
    // A layout change is used only when the set still hands out the very same rows object and that
    // object has fields. The constructor's empty snapshot, or rows replaced by a copy, take the
    // reset branch.
    if (jeu_->donnees() == donnees_ && donnees_->nb_champs() > 0) {
        // The same rows, filtered or sorted anew: only the list of visible rows changes. A
        // change of layout, not a reset, so that the columns (their header, its sizes, the
        // order and widths a grid gave them) stay as they are: a search typed over a catalogue
        // changes the rows at every key.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // The old list is kept alive until suivre_lignes has mapped the persistent indexes from
        // old model rows to data rows.
        const auto ancien = lignes_;
        lignes_ = jeu_->lignes_visibles();
        lire_formats();
        suivre_lignes(*ancien);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    } else {
        beginResetModel();
        donnees_ = jeu_->donnees();
        lignes_ = jeu_->lignes_visibles();
        lire_formats();
        endResetModel();
    }
    emit ligne_courante_changee(ligne_courante());
}

void Modele_Jeu_Resultats::suivre_lignes(const std::vector<int>& ancien) {
    // A grid's current cell and selection follow their row to its new place, or are dropped
    // with it: the few rows they name are looked for in one pass over the new list.
    const QModelIndexList avant = persistentIndexList();
    if (avant.isEmpty())
        return;
    // The cells of one selected row all name the same data row, which is tracked only once.
    struct Suivie {
        int source, place = -1;
    };
    std::vector<Suivie> suivies;
    constexpr size_t Aucune = size_t(-1);
    std::vector<size_t> quelle; // for each index, its row in suivies, or Aucune
    for (const QModelIndex& i : avant) {
        // An old model row maps to its data row, for example row 1 of {4,7,9} follows data row 7.
        // A row outside the old list gets -1 and its index is dropped.
        const int source = i.row() < int(ancien.size()) ? ancien[size_t(i.row())] : -1;
        if (source < 0) {
            quelle.push_back(Aucune);
            continue;
        }
        auto s = std::find_if(suivies.begin(), suivies.end(), [&](const Suivie& v) { return v.source == source; });
        if (s == suivies.end())
            s = suivies.insert(suivies.end(), Suivie{source});
        quelle.push_back(size_t(s - suivies.begin()));
    }
    size_t restantes = suivies.size();
    const std::vector<int>& nouveau = *lignes_;
    // The scan stops once every tracked row is placed. A data row absent from the new list keeps
    // place -1.
    for (size_t l = 0; l < nouveau.size() && restantes > 0; ++l)
        for (Suivie& s : suivies)
            if (s.place < 0 && nouveau[l] == s.source) {
                s.place = int(l);
                --restantes;
            }
    QModelIndexList apres;
    apres.reserve(avant.size());
    for (qsizetype k = 0; k < avant.size(); ++k) {
        // Continuing the example, if the new list is {9,7}, the index on data row 7 moves to model
        // row 1, and one on data row 4 becomes invalid.
        const int ligne = quelle[size_t(k)] == Aucune ? -1 : suivies[quelle[size_t(k)]].place;
        const int colonne = avant[k].column();
        apres.append(ligne >= 0 && colonne < columnCount() ? index(ligne, colonne) : QModelIndex());
    }
    changePersistentIndexList(avant, apres);
}

void Modele_Jeu_Resultats::lire_formats() {
    // Patterns come from the set only while its rows are the snapshot's, so column numbers match.
    // Otherwise, or once the set is destroyed, every column has an empty pattern.
    formats_.assign(size_t(donnees_->nb_champs()), QString());
    if (jeu_ && jeu_->donnees() == donnees_)
        for (int c = 0; c < donnees_->nb_champs(); ++c)
            formats_[size_t(c)] = jeu_->format(c);
}

int Modele_Jeu_Resultats::colonne(QStringView nom_champ) const {
    return donnees_->indice_champ(nom_champ);
}

QString Modele_Jeu_Resultats::nom_champ(int colonne) const {
    return colonne >= 0 && colonne < donnees_->nb_champs() ? donnees_->champ(colonne).nom : QString();
}

int Modele_Jeu_Resultats::ligne_courante() const {
    const Jeu_Resultats* j = jeu();
    // The set counts rows from 1, so its row 1 is model row 0.
    return j ? j->numero() - 1 : -1;
}

int Modele_Jeu_Resultats::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(lignes_->size());
}

int Modele_Jeu_Resultats::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : donnees_->nb_champs();
}

QVariant Modele_Jeu_Resultats::data(const QModelIndex& index, int role) const {
    // Bounds are checked against the snapshot because a view may still hold an index from before a
    // change.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const int ligne = (*lignes_)[size_t(index.row())];
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return Texte_Affiche(*donnees_, ligne, c, formats_[size_t(c)]);
    case Qt::EditRole:
        return donnees_->valeur(ligne, c);
    case Qt::TextAlignmentRole: {
        const Type_Champ t = donnees_->champ(c).type;
        // Only integer and real fields align right.
        const bool nombre = t == Type_Champ::Entier || t == Type_Champ::Reel;
        return QVariant::fromValue(
            Qt::Alignment((nombre ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
        return QVariant();
    }
}

QVariant Modele_Jeu_Resultats::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if ((role == Qt::DisplayRole || role == Role_Nom_Champ) && section >= 0 && section < columnCount())
            return donnees_->champ(section).nom;
        return QVariant();
    }
    // Vertical headers fall back to the base class, which numbers rows from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags Modele_Jeu_Resultats::flags(const QModelIndex& index) const {
    // Items can be selected but never edited, since the model has no setData.
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}
