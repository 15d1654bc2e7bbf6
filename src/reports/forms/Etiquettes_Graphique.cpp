/*
 * Computes the x-axis labels of the sales chart from its ordered dates. Each date gets a text
 * whose form depends on monthly mode, on how many dates there are, and on whether they share a
 * year or a month. A title names the span, and the step pas comes from the widest label measured
 * in the chart's font against the width each group gets.
 */
#include "Etiquettes_Graphique.h"

#include "Formats.h"

#include <QFontMetrics>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {
// Month and day names in French, whatever the session's locale.
const QLocale Francais(QLocale::French, QLocale::France);
} // namespace

Etiquettes_Axe Etiquettes_Graphique(const std::vector<QDate>& jours, bool par_mois, const QFont& police,
                                    int largeur_disponible) {
    Etiquettes_Axe e;
    // No dates: no labels, an empty title, and pas 1.
    if (jours.empty())
        return e;
    const QDate premier = jours.front(), dernier = jours.back();
    const bool meme_annee = premier.year() == dernier.year();
    const bool meme_mois = meme_annee && premier.month() == dernier.month();
    for (const QDate& j : jours) {
        QString t;
        if (par_mois)
            t = meme_annee ? Francais.toString(j, QStringLiteral("MMM"))
                           : j.toString(QStringLiteral("MM/yy"));
        else if (jours.size() == 1)
            t = j.toString(Format_Date);
        else if (jours.size() <= 7)
            t = Francais.toString(j, QStringLiteral("ddd ")) + j.toString(QStringLiteral("dd/MM"));
        else if (meme_mois)
            t = j.toString(QStringLiteral("d"));
        else
            t = j.toString(QStringLiteral("dd/MM"));
        e.textes << t;
    }
    // A single day gets no title, since its one label already shows its full date.
    if (par_mois)
        e.titre = meme_annee ? QString::number(premier.year())
                             : premier.toString(QStringLiteral("MM/yyyy")) + QStringLiteral(" – ") +
                                   dernier.toString(QStringLiteral("MM/yyyy"));
    else if (jours.size() > 7 && meme_mois)
        e.titre = Francais.toString(premier, QStringLiteral("MMMM yyyy"));
    else if (jours.size() > 1)
        e.titre = premier.toString(Format_Date) + QStringLiteral(" – ") + dernier.toString(Format_Date);

    const QFontMetrics mesure(police);
    int plus_large = 0;
    for (const QString& t : e.textes)
        plus_large = std::max(plus_large, mesure.horizontalAdvance(t));
    const int n = int(e.textes.size());
    // Example: 30 days on 600 pixels give 20 per group; a widest label of 14 with a "0" of 7 needs
    // 28, so ceil(1.4) makes pas 2 and every second day is labelled. A width of 0 or less counts
    // as 1.
    const double par_groupe = double(std::max(1, largeur_disponible)) / n;
    // A label needs its width and a gap of an "0" on either side.
    const int besoin = plus_large + 2 * mesure.horizontalAdvance(QLatin1Char('0'));
    e.pas = std::max(1, int(std::ceil(besoin / par_groupe)));
    return e;
}
