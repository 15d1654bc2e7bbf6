#pragma once

#include "Donnees.h"

#include <QHash>
#include <QString>

// The display text of a value: numbers through their display pattern (Formater_Nombre)
// when they have one, dates "DD/MM/YYYY", date-times "DD/MM/YYYY hh:mm:ss", NULL empty.
QString Texte_Affiche(const Donnees& donnees, int ligne, int champ, const QString& motif);

// The display patterns of a list's number fields ("# ### ##0.00 DA"), by field name in any
// letter case. Patterns are given before or after a load and outlive it: a field the rows do
// not have yet keeps its pattern until it comes.
class Formats_Colonnes {
public:
    void definir(const QString& champ, const QString& motif) { motifs_[champ.toUpper()] = motif; }
    // Empty for the plain text.
    QString motif(const QString& champ) const { return motifs_.value(champ.toUpper()); }
    QString texte(const Donnees& d, int ligne, int champ) const {
        return Texte_Affiche(d, ligne, champ, motif(d.champ(champ).nom));
    }

private:
    QHash<QString, QString> motifs_; // upper-case field name -> pattern
};
