#pragma once

#include <QDate>
#include <QFont>
#include <QStringList>
#include <vector>

// The x-axis of the sales chart: a label per bar group, chosen so that every shown label is
// whole and horizontal. A day shows its date, a week its days ("sam. 02/03"), a month its day
// numbers under the month's name, a year its months ("janv." … "déc.") under the year. When
// the labels do not fit side by side, one group in pas is labelled. A chart's category axis
// cuts a label to its own bar group's width ("11/2…"), and stood up a month of 31 dates was
// drawn as a column of dots.
struct Etiquettes_Axe {
    QStringList textes; // one per bar group
    QString titre;      // the axis's title: the month, the year, or the period
    int pas = 1;        // groups 0, pas, 2 pas… are labelled
};

Etiquettes_Axe Etiquettes_Graphique(const std::vector<QDate>& jours, bool par_mois, const QFont& police,
                                    int largeur_disponible);
