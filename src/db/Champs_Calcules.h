#pragma once

#include "Donnees.h"

#include <QChar>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

// The fields of a list computed from the other fields of their row: filled whole at each
// load, then row by row after each edit. A field the loaded rows already have is
// overwritten, not added twice.
class Champs_Calcules {
public:
    using Calcul = std::function<QVariant(const Donnees&, int)>;
    // The whole column at once, one value per row in order, as Donnees::ajouter_valeur would
    // append each row's result of the row's calculation: a column of a large list filled
    // without a call and a QVariant per row.
    using Remplissage = std::function<void(const Donnees&, Donnees::Colonne&)>;

    void ajouter(const Champ& champ, Calcul calcul, Remplissage remplissage = {});
    // A text field joining the texts of other fields, separated by `separateur` (a NULL adds
    // nothing but its separator). On text fields it is put together from their stored and
    // search forms as they are: a catalogue's titles cost no conversion at the load.
    void ajouter_joint(const QString& nom, const QStringList& champs, QChar separateur);
    bool vide() const { return calcules_.empty(); }

    // Adds the missing fields to the rows and fills every calculated column.
    void remplir(Donnees& d);
    // Recomputes one row's calculated fields; the rows must have been through remplir.
    void calculer(Donnees& d, int ligne) const;

private:
    struct Champ_Calcule {
        Champ champ;
        Calcul calcul;
        Remplissage remplissage;
        QStringList parties; // a joined field: the fields it joins
        QChar separateur;
        int indice = -1; // its field in the rows last filled
    };
    static bool remplir_joint(Donnees& d, const Champ_Calcule& cc);
    std::vector<Champ_Calcule> calcules_;
};
