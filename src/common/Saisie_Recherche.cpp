#include "Saisie_Recherche.h"

#include <QStringList>

namespace {
// Only ASCII digits count: a scanner never sends any other, and an Arabic-Indic digit
// typed in a name must stay text rather than become a barcode.
bool est_chiffre(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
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
    for (QChar& c : r) {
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
    return {classe == Saisie_Code_Barre ? converti : texte, classe};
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
    // One word's pattern, grown at its end, matches fewer texts; each of the combinations of
    // two words implies a column holding the first word; each of three, one of the
    // combinations of the first two. Hence the chain over any growth of one to three words.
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

    switch (mots.size()) {
    case 1:
        return dans_une_colonne(motif(mots[0]));
    case 2: {
        const QString m1 = motif(mots[0]), m2 = motif(mots[1]);
        const QString ensemble = motif(QString(mots[0] + QLatin1Char('%') + mots[1]));
        return dans_une_colonne(ensemble) +
               QStringLiteral(" or (Designation LIKE '%1' and Marque LIKE '%2')"
                              " or (Designation LIKE '%2' and Marque LIKE '%1')"
                              " or (Designation LIKE '%1' and Intitule LIKE '%2')"
                              " or (Designation LIKE '%2' and Intitule LIKE '%1')"
                              " or (Marque LIKE '%1' and Intitule LIKE '%2')"
                              " or (Marque LIKE '%2' and Intitule LIKE '%1')")
                   .arg(m1, m2);
    }
    case 3: {
        const QString m1 = motif(mots[0]), m2 = motif(mots[1]), m3 = motif(mots[2]);
        const QChar p = QLatin1Char('%');
        const QString m12 = motif(QString(mots[0] + p + mots[1]));
        const QString m23 = motif(QString(mots[1] + p + mots[2]));
        const QString m123 = motif(QString(mots[0] + p + mots[1] + p + mots[2]));
        return dans_une_colonne(m123) +
               QStringLiteral(" or (Designation LIKE '%1' and Marque LIKE '%2' and Intitule LIKE '%3')"
                              " or (Designation LIKE '%2' and Marque LIKE '%3' and Intitule LIKE '%1')"
                              " or (Designation LIKE '%3' and Marque LIKE '%1' and Intitule LIKE '%2')"
                              " or (Designation LIKE '%1' and Marque LIKE '%3' and Intitule LIKE '%2')"
                              " or (Designation LIKE '%2' and Marque LIKE '%1' and Intitule LIKE '%3')"
                              " or (Designation LIKE '%3' and Marque LIKE '%2' and Intitule LIKE '%1')"
                              " or (Designation LIKE '%4' and Marque LIKE '%3')"
                              " or (Designation LIKE '%5' and Marque LIKE '%1')"
                              " or (Designation LIKE '%4' and Intitule LIKE '%3')")
                   .arg(m1, m2, m3, m12, m23);
    }
    default:
        return {};
    }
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
