#pragma once

#include "Donnees.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <unordered_map>
#include <utility>
#include <vector>

// The link of a detail list to its master: the detail's rows that go with one master row
// are those whose link fields equal the master row's, whatever the types on each side (5,
// 5.0 and "5" are equal); NULL equals nothing. The detail's rows are grouped by key once,
// in the detail's order, and the groups kept until invalider(): following the master then
// costs a look-up, not a scan.
class Groupes_Lien {
public:
    // Link fields, as lists separated by ";": the detail's, then the master's.
    void definir_champs(const QString& champs_detail, const QString& champs_maitre);
    bool lie() const { return !detail_.isEmpty(); }

    // The key of a master row; a null text when it equals no detail row (no row, a NULL or
    // missing link field, lists of different lengths).
    QString cle_maitre(const Donnees& maitre, int ligne) const;
    // For a new detail row: its link fields (field of `detail`, value) taken from a master
    // row. Fields missing on either side are left out.
    std::vector<std::pair<int, QVariant>> valeurs_lien(const Donnees& maitre, int ligne,
                                                       const Donnees& detail) const;

    // The detail's rows changed, or their order: the groups are built again.
    void invalider() { valides_ = false; }
    // The rows of `detail` whose key is `cle`, in the order given; the groups are built from
    // that order when they are not valid. A missing link field in the detail finds no row.
    std::vector<int> groupe(const Donnees& detail, const std::vector<int>& ordre, const QString& cle);

private:
    void grouper(const Donnees& detail, const std::vector<int>& ordre);

    QStringList detail_, maitre_;
    bool valides_ = false;
    QHash<QString, std::vector<int>> groupes_; // link key -> rows in order
    // A link on one whole-number field (an article's, a client's ID): the rows grouped by
    // value, in order, one run per value, found through a table of (start, count).
    bool groupes_entiers_ = false;
    std::vector<int> lignes_groupees_;
    std::unordered_map<qint64, std::pair<int, int>> groupes_par_entier_;
};
