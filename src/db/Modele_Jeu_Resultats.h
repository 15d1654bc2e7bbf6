#pragma once

#include "Jeu_Resultats.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <memory>
#include <vector>

// The role under which a column's header gives its field name, whatever title the grid
// shows: grids map their columns to fields through it.
inline constexpr int Role_Nom_Champ = Qt::UserRole + 1;

// The display source of a result set: one column per field, one row per visible row.
//
// The model shows a snapshot (the shared rows and the list of visible rows) and swaps it
// whole (a model reset) when the set's rows are replaced; an edited row only emits
// dataChanged. Unlinked (delier), it keeps its last snapshot and ignores the set until it
// is linked again, so that a grid does not follow the intermediate steps of a reload.
//
// Roles: DisplayRole the display text (the field's display pattern, dates "DD/MM/YYYY",
// date-times "DD/MM/YYYY hh:mm:ss", NULL empty); EditRole the raw value; TextAlignmentRole
// right for numbers, left otherwise. Horizontal header: DisplayRole and Role_Nom_Champ give
// the field name.
class Modele_Jeu_Resultats : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit Modele_Jeu_Resultats(QObject* parent = nullptr);
    explicit Modele_Jeu_Resultats(Jeu_Resultats* jeu, QObject* parent = nullptr);

    void lier(Jeu_Resultats* jeu);
    void delier();
    // The linked set; nullptr while unlinked. A grid moves the current row with
    // jeu()->aller_a(row + 1).
    Jeu_Resultats* jeu() const { return lie_ ? jeu_.data() : nullptr; }
    bool est_lie() const { return jeu() != nullptr; }

    // The column of a field (any letter case), -1 when absent.
    int colonne(QStringView nom_champ) const;
    QString nom_champ(int colonne) const;
    // The set's current row as a row of this model; -1 when none or while unlinked.
    int ligne_courante() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // After a reset too, so that a grid can select the set's current row.
    void ligne_courante_changee(int ligne);

private:
    void prendre_instantane();
    void suivre_lignes(const std::vector<int>& ancien);
    void lire_formats();

    QPointer<Jeu_Resultats> jeu_;
    bool lie_ = false;
    std::vector<QMetaObject::Connection> connexions_;
    Donnees_Ptr donnees_;
    std::shared_ptr<const std::vector<int>> lignes_;
    std::vector<QString> formats_;
};
