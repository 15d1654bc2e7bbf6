#include "Formats.h"

#include <QLocale>

// Placeholder until the formatter lands.
QChar Separateur_Decimal_Systeme() { return QLocale::system().decimalPoint().at(0); }
QString Formater_Nombre(double valeur, const QString& motif) {
    return Formater_Nombre(valeur, motif, Separateur_Decimal_Systeme());
}
QString Formater_Nombre(double valeur, const QString&, QChar) { return QString::number(valeur, 'f', 2); }
