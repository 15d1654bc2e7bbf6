#include "Saisie_Recherche.h"

#include <QStringList>
#include <algorithm>

namespace {
// Only ASCII digits count: a scanner never sends any other, and an Arabic-Indic digit
// typed in a name must stay text rather than become a barcode.
bool est_chiffre(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool est_marque_decimale(QChar c) {
    return c == QLatin1Char(',') || c == QLatin1Char('.');
}

// Digits, one decimal mark, one to three decimals: a weight or a length ("0,35", "1.5").
bool est_quantite_decimale(const QString& t) {
    const qsizetype marque = std::max(t.indexOf(QLatin1Char(',')), t.indexOf(QLatin1Char('.')));
    if (marque < 1 || marque > 5 || t.size() - marque - 1 < 1 || t.size() - marque - 1 > 3)
        return false;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (i != marque && !est_chiffre(t.at(i)))
            return false;
    return true;
}

bool contient_chiffre(const QString& t) {
    for (const QChar c : t)
        if (est_chiffre(c))
            return true;
    return false;
}

QChar chiffre_azerty(QChar c) {
    switch (c.unicode()) {
    case u'à':
    case u'À':
        return u'0';
    case u'&':
        return u'1';
    case u'é':
    case u'É':
        return u'2';
    case u'"':
        return u'3';
    case u'\'':
        return u'4';
    case u'(':
        return u'5';
    case u'-':
        return u'6';
    case u'è':
    case u'È':
        return u'7';
    case u'_':
        return u'8';
    case u'ç':
    case u'Ç':
        return u'9';
    default:
        return c;
    }
}

// A word goes inside '...' of the filter; an apostrophe left single would end the
// literal early and turn the rest of the word into filter syntax.
QString motif(QStringView mot) {
    QString r = mot.toString();
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('%') + r + QLatin1Char('%');
}

QString dans_une_colonne(const QString& m) {
    return QStringLiteral("(Designation LIKE '%1' OR Marque LIKE '%1' OR Intitule LIKE '%1')").arg(m);
}
} // namespace

QString Convertir_Clavier_AZERTY(const QString& texte) {
    if (contient_chiffre(texte))
        return texte;
    QString r = texte;
    int marques = 0;
    for (qsizetype i = 0; i < r.size(); ++i) {
        QChar& c = r[i];
        // A weight typed without Shift ("à,\"(" for 0,35): its one decimal mark stays.
        if (est_marque_decimale(c) && i > 0 && i + 1 < r.size() && ++marques == 1)
            continue;
        c = chiffre_azerty(c);
        // A word ("café", "coca-cola") is searched as typed: only a scanner's code, every
        // character of it on the top row, becomes digits.
        if (!est_chiffre(c))
            return texte;
    }
    return r;
}

int Classer_Saisie(const QString& texte) {
    if (texte.isEmpty())
        return Saisie_Vide;
    for (const QChar c : texte)
        if (!est_chiffre(c))
            return Saisie_Texte;
    return texte.size() <= 5 ? Saisie_Nombre : Saisie_Code_Barre;
}

Saisie_Classee Preparer_Saisie(const QString& texte) {
    const QString converti = Convertir_Clavier_AZERTY(texte);
    const int classe = Classer_Saisie(converti);
    // A quantity typed on the AZERTY top row without Shift is the number its keys show ("\""
    // is 3), and a weight keeps its decimals: neither is a word to look for.
    if (classe == Saisie_Nombre || est_quantite_decimale(converti))
        return {converti, Saisie_Nombre};
    return {classe == Saisie_Code_Barre ? converti : texte, classe};
}

std::optional<double> Lire_Quantite_Saisie(const QString& texte) {
    const QString nombre = texte.startsWith(QLatin1Char('-')) ? texte.mid(1) : texte;
    if (!(Classer_Saisie(nombre) == Saisie_Nombre || est_quantite_decimale(nombre)))
        return std::nullopt;
    QString t = texte;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || v == 0)
        return std::nullopt;
    return v;
}

void Distribuer_Saisie(const QString& texte, const Traitements_Saisie& t) {
    const Saisie_Classee s = Preparer_Saisie(texte);
    const auto appeler = [&](const std::function<void(const QString&)>& f) {
        if (f)
            f(s.texte);
    };
    switch (s.classe) {
    case Saisie_Vide:
        if (t.vide)
            t.vide();
        break;
    case Saisie_Code_Barre:
        appeler(t.code_barre);
        break;
    case Saisie_Nombre:
        appeler(t.nombre);
        break;
    default:
        appeler(t.texte);
        break;
    }
}

bool Recherche_Restreinte(const QString& avant, const QString& apres) {
    // Each word is a condition of its own: a word grown at its end matches fewer texts, a new
    // word adds a condition. Hence any growth at the end, while the words are one to three.
    const auto nb_mots = [](const QString& t) {
        return t.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    };
    if (!apres.startsWith(avant) || avant.contains(QLatin1Char('\\')) || apres.contains(QLatin1Char('\\')))
        return false;
    const qsizetype a = nb_mots(avant), b = nb_mots(apres);
    return a >= 1 && b <= 3;
}

QString Construire_Filtre_Recherche(const QString& texte) {
    QString t = texte;
    t.replace(QLatin1String("  "), QLatin1String(" "));
    const QStringList mots = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);

    // Each word somewhere in the three columns, in any order: "THE MENTHE" finds "THE A LA
    // MENTHE" and "CANDIA LAIT" the milk whose brand is CANDIA.
    if (mots.isEmpty() || mots.size() > 3)
        return {};
    QStringList conditions;
    for (const QString& mot : mots)
        conditions << dans_une_colonne(motif(mot));
    return conditions.join(QStringLiteral(" and "));
}

int Compter_Espaces(const QString& texte) {
    return int(texte.count(QLatin1Char(' ')));
}

QString Reduire_Espaces(const QString& texte) {
    QString r = texte;
    while (r.contains(QLatin1String("  ")))
        r.replace(QLatin1String("  "), QLatin1String(" "));
    return r;
}
