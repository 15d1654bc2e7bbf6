/*
 * Formats a double through a pattern in two steps: analyser reads the pattern into a Motif, then
 * arrondir turns the absolute value into decimal digits already rounded to the pattern's decimals.
 * Formater_Nombre then drops optional trailing zeros, pads and groups the integer part, and puts
 * back the sign, the decimal mark and the pattern's prefix and suffix. Texte_Reel_Simple uses no
 * pattern and prints up to 15 significant digits.
 */
#include "Formats.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {
bool est_position_chiffre(QChar c) {
    return c == QLatin1Char('#') || c == QLatin1Char('0');
}

struct Motif {
    QString prefixe;
    QString suffixe;
    int entiers_min = 0;   // "0" before the decimal point
    bool groupes = false;  // a blank inside the integer part
    int decimales = 0;     // placeholders after the decimal point
    int decimales_min = 0; // of which "0" (the rest, "#", are dropped when zero)
};

Motif analyser(const QString& motif) {
    Motif m;
    int debut = -1, fin = -1;
    // debut and fin are the first and last '#' or '0'; a '.' or blank outside that span belongs to
    // the prefix or suffix. "N° # ##0.00 DA" gives prefix "N° ", core "# ##0.00", suffix " DA".
    for (int i = 0; i < motif.size(); ++i) {
        if (est_position_chiffre(motif.at(i))) {
            if (debut < 0)
                debut = i;
            fin = i;
        }
    }
    // With no placeholder the number, rounded to a whole, follows the whole pattern.
    if (debut < 0) {
        m.prefixe = motif;
        return m;
    }
    m.prefixe = motif.left(debut);
    m.suffixe = motif.mid(fin + 1);
    const QString coeur = motif.mid(debut, fin - debut + 1);
    const qsizetype point = coeur.indexOf(QLatin1Char('.'));
    const QString entiere = point < 0 ? coeur : coeur.left(point);
    // Every '0' of the integer part counts, wherever it sits: "# ### #00" gives 2.
    m.entiers_min = int(entiere.count(QLatin1Char('0')));
    m.groupes = entiere.contains(QLatin1Char(' '));
    if (point >= 0) {
        for (const QChar c : coeur.mid(point + 1)) {
            if (c == QLatin1Char('0')) {
                ++m.decimales;
                // decimales_min is the place of the last '0', so a '#' before it is forced too:
                // ".#0" gives 2 decimals, both shown.
                m.decimales_min = m.decimales;
            } else if (c == QLatin1Char('#')) {
                ++m.decimales;
            }
        }
    }
    return m;
}

// |valeur| rounded to the given decimals, half away from zero, as its decimal digits
// (integer part, then the decimals). The rounding works on the value's 15 significant
// digits, so 2.675 (stored as 2.67499999...) gives 2.68 as a till would.
void arrondir(double valeur, int decimales, QString& entiers, QString& fraction) {
    char tampon[40] = {};
    // Scientific with 14 digits after the point is 15 significant digits, "d.dddddddddddddde±XX":
    // the loop keeps the digits and skips the point, and atoi reads the exponent. 2.675 gives
    // "267500000000000" and exponent 0.
    std::to_chars(tampon, tampon + sizeof tampon - 1, std::fabs(valeur), std::chars_format::scientific, 14);
    QString chiffres;
    const char* p = tampon;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            chiffres += QLatin1Char(*p);
    const int exposant = *p ? std::atoi(p + 1) : 0;

    // Digits as a fixed-point string: position of the decimal point is exposant + 1.
    int virgule = exposant + 1;
    // A small value has its point before the first digit: 0.005 gives exponent -3, virgule -2, so
    // three zeros are put in front and virgule becomes 1.
    if (virgule <= 0) {
        chiffres.prepend(QString(1 - virgule, QLatin1Char('0')));
        virgule = 1;
    }
    if (chiffres.size() < virgule + decimales)
        chiffres += QString(virgule + decimales - chiffres.size(), QLatin1Char('0'));

    const int garde = virgule + decimales;
    // Only the first dropped digit decides: 2.675 to 2 decimals keeps "267", sees '5' and carries
    // to "268".
    const bool monter = chiffres.size() > garde && chiffres.at(garde) >= QLatin1Char('5');
    chiffres.truncate(garde);
    if (monter) {
        int i = garde - 1;
        for (; i >= 0; --i) {
            if (chiffres.at(i) == QLatin1Char('9')) {
                chiffres[i] = QLatin1Char('0');
            } else {
                chiffres[i] = QChar(chiffres.at(i).unicode() + 1);
                break;
            }
        }
        // A carry through all nines adds a digit in front: 9.996 to 2 decimals gives "1000",
        // virgule 2, so "10" and "00".
        if (i < 0) {
            chiffres.prepend(QLatin1Char('1'));
            ++virgule;
        }
    }
    entiers = chiffres.left(virgule);
    fraction = chiffres.mid(virgule);
    // A zero integer part becomes empty so that entiers_min alone decides: "#.##" shows 0.5 as
    // ",5", "0.00" as "0,50".
    while (entiers.size() > 1 && entiers.startsWith(QLatin1Char('0')))
        entiers.remove(0, 1);
    if (entiers == QLatin1String("0"))
        entiers.clear();
}
} // namespace

QChar Separateur_Decimal() {
    return QLatin1Char(',');
}

QString Texte_Reel_Simple(double valeur) {
    return Texte_Reel_Simple(valeur, Separateur_Decimal());
}

QString Texte_Reel_Simple(double valeur, QChar separateur_decimal) {
    // -0.0 compares equal to 0, so it is caught here too.
    if (valeur == 0) // no "-0"
        return QStringLiteral("0");
    // 'g' with 15 digits removes float drift (0.1 + 0.2 prints "0.3") but may give exponent
    // notation for very large or small values, as "1e+20".
    QString t = QString::number(valeur, 'g', 15);
    t.replace(QLatin1Char('.'), separateur_decimal);
    return t;
}

QString Formater_Nombre(double valeur, const QString& motif) {
    return Formater_Nombre(valeur, motif, Separateur_Decimal());
}

QString Formater_Nombre(double valeur, const QString& motif, QChar separateur_decimal) {
    const Motif m = analyser(motif);
    if (!std::isfinite(valeur))
        return m.prefixe + m.suffixe;

    QString entiers, fraction;
    arrondir(valeur, m.decimales, entiers, fraction);
    // Only "#" decimals are dropped when zero: with "# ### #00.##", 2.5 gives "50", then "5", then
    // "02,5".
    while (fraction.size() > m.decimales_min && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // A value that rounds to zero is shown without a sign: "-0.00" means nothing to a cashier.
    const bool nul = entiers.isEmpty() && fraction.count(QLatin1Char('0')) == fraction.size();
    if (entiers.size() < m.entiers_min)
        entiers.prepend(QString(m.entiers_min - entiers.size(), QLatin1Char('0')));

    if (m.groupes) {
        // Groups of three from the right: "1234567" gets a blank at 4 then at 1, "1 234 567".
        for (qsizetype i = entiers.size() - 3; i > 0; i -= 3)
            entiers.insert(i, QLatin1Char(' '));
    }

    QString r = m.prefixe;
    // The sign goes after the prefix: "N° -5".
    if (valeur < 0 && !nul)
        r += QLatin1Char('-');
    r += entiers;
    if (!fraction.isEmpty())
        r += separateur_decimal + fraction;
    return r + m.suffixe;
}
