#include "Codes_Internes.h"

namespace {
bool tout_chiffres(const QString& t) {
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The id's last five digits, then the digits above them on five more: up to 99 999 this is
// the id padded then "00000", the codes every shop already holds and has printed. From
// 100 000 on, the second group is never "00000", so no code repeats an older one, and every
// code keeps its 13 digits and its check digit (a label could not print one without).
QString generer(const char* prefixe, QString id) {
    if (id.size() > 5 && id.size() <= 10 && tout_chiffres(id)) {
        const QString haut = id.left(id.size() - 5);
        id = id.right(5) + QString(5 - haut.size(), QLatin1Char('0')) + haut;
    } else {
        while (id.size() < 5)
            id.prepend(QLatin1Char('0'));
        if (id.size() == 5)
            id += QStringLiteral("00000");
    }
    const QString c = QLatin1String(prefixe) + id;
    // An id past ten digits makes a code too long to carry a check digit.
    return c + Calculer_Cle_EAN13(c);
}
} // namespace

QString Calculer_Cle_EAN13(const QString& t) {
    if (t.size() != 12 || !tout_chiffres(t))
        return {};
    int impairs = 0, pairs = 0;
    for (int i = 0; i < 12; ++i) {
        const int chiffre = t.at(i).unicode() - '0';
        if (i % 2 == 0)
            impairs += chiffre;
        else
            pairs += chiffre;
    }
    const int r = (impairs + 3 * pairs) % 10;
    return QString::number(r == 0 ? 0 : 10 - r);
}

QString Generer_Code_Article(const QString& id) {
    return generer("20", id);
}
QString Generer_Code_Vente(const QString& id) {
    return generer("21", id);
}
QString Generer_Code_Client(const QString& id) {
    return generer("22", id);
}
QString Generer_Code_Fournisseur(const QString& id) {
    return generer("23", id);
}

bool Est_Code_13_Chiffres(const QString& texte) {
    return texte.size() == 13 && tout_chiffres(texte);
}

bool Est_Code_Interne(const QString& texte) {
    return Est_Code_13_Chiffres(texte) && texte.at(0) == QLatin1Char('2');
}
