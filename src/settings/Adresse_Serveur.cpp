/*
 * Checks and rewrites IPv4 addresses typed in the server settings, with one pattern shared by the
 * check while typing and the final check.
 */
#include "Adresse_Serveur.h"

#include <QRegularExpression>
#include <QStringList>

QString Motif_IPv4() {
    const QString octet = QStringLiteral("(?:25[0-5]|2[0-4][0-9]|[01]?[0-9]?[0-9])");
    return QStringLiteral("%1(?:\\.%1){3}").arg(octet);
}

std::optional<QString> Normaliser_IPv4(const QString& texte) {
    static const QRegularExpression motif(QRegularExpression::anchoredPattern(Motif_IPv4()));
    const QString t = texte.trimmed();
    if (!motif.match(t).hasMatch())
        return std::nullopt;
    QStringList nombres;
    for (const QString& partie : t.split(QLatin1Char('.')))
        nombres << QString::number(partie.toInt());
    return nombres.join(QLatin1Char('.'));
}
