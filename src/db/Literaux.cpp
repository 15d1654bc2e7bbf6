#include "Literaux.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdlib>

QString Echapper_Quotes(const QString& texte) {
    QString r;
    r.reserve(texte.size() + 4);
    for (const QChar c : texte) {
        if (c == QLatin1Char('\''))
            r += QLatin1String("''");
        else
            r += c;
    }
    return r;
}

QString Reel_Vers_SQL(double valeur) {
    // Written with 15 digits, the largest doubles round up past what the server can read
    // back ("1.79769313486232E308" is refused as out of range): such a value is no amount.
    constexpr double plus_grand_ecrit = 1.79769313486231e308;
    if (!std::isfinite(valeur) || std::fabs(valeur) > plus_grand_ecrit)
        return QStringLiteral("NULL");
    if (valeur == 0.0)
        return QStringLiteral("0");
    // to_chars, not printf: a program under a French locale would get "1,2345e+03" from
    // printf, since the application sets the C locale from the desktop's.
    char tampon[40] = {};
    std::to_chars(tampon, tampon + sizeof tampon - 1, valeur, std::chars_format::scientific, 14);
    // tampon: [-]d.dddddddddddddde[+-]xx
    const char* p = tampon;
    QString signe;
    if (*p == '-') {
        signe = QStringLiteral("-");
        ++p;
    }
    QString chiffres;
    chiffres += QLatin1Char(*p++);
    if (*p == '.')
        ++p;
    while (*p >= '0' && *p <= '9')
        chiffres += QLatin1Char(*p++);
    const int exposant = std::atoi(p + 1); // skips 'e'
    while (chiffres.size() > 1 && chiffres.endsWith(QLatin1Char('0')))
        chiffres.chop(1);

    if (exposant >= 15 || exposant < -5) {
        QString r = signe + chiffres.left(1);
        if (chiffres.size() > 1)
            r += QLatin1Char('.') + chiffres.mid(1);
        return r + QLatin1Char('E') + QString::number(exposant);
    }
    if (exposant < 0)
        return signe + QStringLiteral("0.") + QString(-exposant - 1, QLatin1Char('0')) + chiffres;
    const int entiers = exposant + 1;
    if (chiffres.size() <= entiers)
        return signe + chiffres + QString(entiers - chiffres.size(), QLatin1Char('0'));
    return signe + chiffres.left(entiers) + QLatin1Char('.') + chiffres.mid(entiers);
}

namespace {
bool chiffres_aux(const QString& t, std::initializer_list<int> positions) {
    for (int p : positions)
        if (p >= t.size() || !t.at(p).isDigit() || t.at(p).unicode() > 127)
            return false;
    return true;
}

// The years a DATE column holds without the server changing or refusing them.
bool annee_admise(int annee) {
    return annee >= 1000 && annee <= 9999;
}

// Year, month and day of a "DD/MM/YYYY" or "DD/MM/YY" text (a two-digit year is of this
// century), or an empty text when the digits are not a day of the calendar: "31/02/2024"
// would be stored as a zero date or refuse the whole statement, depending on the server's mode.
QString date_iso(const QString& t) {
    QString annee;
    if (t.size() == 10 && chiffres_aux(t, {0, 1, 3, 4, 6, 7, 8, 9}))
        annee = t.mid(6, 4);
    else if (t.size() == 8 && chiffres_aux(t, {0, 1, 3, 4, 6, 7}))
        annee = QStringLiteral("20") + t.mid(6, 2);
    else
        return {};
    const QDate jour(annee.toInt(), t.mid(3, 2).toInt(), t.mid(0, 2).toInt());
    if (!jour.isValid() || !annee_admise(jour.year()))
        return {};
    return annee + QLatin1Char('-') + t.mid(3, 2) + QLatin1Char('-') + t.mid(0, 2);
}

// "H:MM", "HH:MM", "HH:MM:SS" or with fractions of a second, each part in its range.
bool heure_admise(const QString& texte) {
    static const QRegularExpression heure(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(\\.\\d{1,6})?)?$"));
    const QRegularExpressionMatch m = heure.match(texte);
    return m.hasMatch() && m.captured(1).toInt() <= 23 && m.captured(2).toInt() <= 59 &&
           m.captured(3).toInt() <= 59;
}
} // namespace

QString Date_Vers_SQL(const QString& texte_date) {
    if (texte_date == QLatin1String("30/12/1899") || texte_date == QLatin1String("30-12-1899") ||
        texte_date == QLatin1String("1899-12-30"))
        return QStringLiteral("NULL");
    const QString iso = date_iso(texte_date);
    if (iso.isEmpty())
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + iso + QLatin1Char('\'');
}

QString Date_Valeur_Vers_SQL(const QDate& date) {
    if (!date.isValid() || date == Date_Zero() || !annee_admise(date.year()))
        return QStringLiteral("NULL");
    return QStringLiteral("'%1-%2-%3'")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString Date_Heure_Vers_SQL(const QString& texte_date, const QString& texte_heure) {
    const QString iso = date_iso(texte_date);
    if (iso.isEmpty() || !heure_admise(texte_heure))
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + iso + QLatin1Char(' ') + texte_heure + QLatin1Char('\'');
}

QString Image_Vers_SQL(const QByteArray& image) {
    if (image.isNull())
        return QStringLiteral("null");
    QByteArray donnees = image;
    if (image.startsWith("BM")) {
        QImage bmp;
        if (bmp.loadFromData(image, "BMP")) {
            QByteArray jpeg;
            QBuffer tampon(&jpeg);
            tampon.open(QIODevice::WriteOnly);
            if (bmp.save(&tampon, "JPEG"))
                donnees = jpeg;
        }
    }
    if (donnees.isEmpty())
        return QStringLiteral("null");
    return QStringLiteral("0x") + QString::fromLatin1(donnees.toHex().toUpper());
}

bool Date_Texte_Valide(const QString& texte_date) {
    return texte_date.size() >= 10 && chiffres_aux(texte_date, {0, 1, 3, 4, 6, 7, 8, 9});
}

bool Date_Renseignee(const QDateTime& valeur) {
    return valeur.isValid() && valeur.date().isValid() &&
           valeur != QDateTime(Date_Zero(), QTime(0, 0), valeur.timeSpec());
}

bool Date_Renseignee(const QDate& valeur) {
    return valeur.isValid() && valeur != Date_Zero();
}
