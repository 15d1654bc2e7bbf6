/*
 * Builds the text shown for one value from its field's type and an optional number pattern.
 */
#include "Formats_Colonnes.h"

#include "Formats.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

// A whole number with a pattern goes through its value as a double, like a real; without one it is
// written plainly.
QString Texte_Affiche(const Donnees& d, int ligne, int champ, const QString& motif) {
    if (d.est_nul(ligne, champ))
        return QString();
    switch (d.champ(champ).type) {
    case Type_Champ::Entier:
        return motif.isEmpty() ? QString::number(d.colonne(champ).entiers[size_t(ligne)])
                               : Formater_Nombre(d.reel(ligne, champ), motif);
    case Type_Champ::Reel: {
        const double v = d.colonne(champ).reels[size_t(ligne)];
        if (!motif.isEmpty())
            return Formater_Nombre(v, motif);
        // Up to 15 significant digits, with the point replaced by Separateur_Decimal().
        QString t = QString::number(v, 'g', 15);
        t.replace(QLatin1Char('.'), Separateur_Decimal());
        return t;
    }
    case Type_Champ::Date:
        return d.date(ligne, champ).toString(Format_Date);
    case Type_Champ::Date_Heure:
        return d.date_heure(ligne, champ).toString(Format_Date + QLatin1Char(' ') + Format_Heure);
    // A time is kept as milliseconds since midnight in the whole-number column.
    case Type_Champ::Heure:
        return QTime::fromMSecsSinceStartOfDay(int(d.colonne(champ).entiers[size_t(ligne)]))
            .toString(Format_Heure);
    case Type_Champ::Texte:
        return d.colonne(champ).textes.ligne(ligne).toString();
    case Type_Champ::Binaire:
        return QString(); // a picture has no text
    }
    return QString();
}
