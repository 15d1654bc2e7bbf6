/*
 * Reads the SQL texts built into the program's resources under :/zelvamor/sql/, hands out the
 * fixed list of procedure names and each procedure's whole text, and splits a script into
 * statements.
 */
#include "Scripts_SQL.h"

#include <QFile>

namespace {
QString lire(const QString& chemin) {
    QFile f(QStringLiteral(":/zelvamor/sql/") + chemin);
    // A missing resource gives an empty string, so its procedure text is "" and its script has no
    // statements.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}
} // namespace

QStringList Noms_Procedures() {
    return {QStringLiteral("Validation_Vente"),       QStringLiteral("Validation_Retour"),
            QStringLiteral("Validation_Reception"),   QStringLiteral("Validation_Perte"),
            QStringLiteral("Total_Montants_Cloture"), QStringLiteral("Annulation_Vente")};
}

QString Texte_Procedure(const QString& nom) {
    return lire(QStringLiteral("procedures/") + nom + QStringLiteral(".sql")).trimmed();
}

QStringList Instructions_Script(const QString& fichier) {
    // Our own files end each statement with ";" at the end of a line.
    QStringList instructions;
    QString courante;
    const QStringList lignes = lire(fichier).split(QLatin1Char('\n'));
    for (const QString& ligne : lignes) {
        const QString t = ligne.trimmed();
        // Comment lines are dropped everywhere; blank lines only between statements, kept inside
        // one.
        if (t.startsWith(QLatin1String("--")) || (t.isEmpty() && courante.isEmpty()))
            continue;
        courante += ligne + QLatin1Char('\n');
        if (t.endsWith(QLatin1Char(';'))) {
            // The ";" is dropped after trimming: "x INT\n);" ends as "x INT\n)".
            instructions << courante.trimmed().chopped(1);
            courante.clear();
        }
    }
    // A last statement without ";" is still kept.
    if (!courante.trimmed().isEmpty())
        instructions << courante.trimmed();
    return instructions;
}
