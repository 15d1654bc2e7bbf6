/*
 * Builds one SELECT per check over every distinct article of the lines, indexes the returned rows
 * by article id, then walks the lines in their own order so each answer lands at its line's index.
 * A line whose article no row returns keeps the default answer. The sufficiency check measures a
 * packet against its parent's quantity, while the threshold check reads each article's own
 * quantity.
 */
#include "Controle_Stock.h"

#include "Sql.h"

#include <QHash>
#include <QStringList>
#include <cmath>

namespace {
// "Article_ID IN (…)" of the lines' articles.
QString liste_articles(const std::vector<Ligne_Stock>& lignes) {
    QStringList ids;
    for (const Ligne_Stock& l : lignes)
        ids << QString::number(l.first);
    // Duplicates are removed only from the statement: two lines of one article share one row, and
    // each is checked against the whole stock.
    ids.removeDuplicates();
    return ids.join(QLatin1Char(','));
}

// The rows of a statement by their first field, an article id.
QHash<qint64, int> rangs(const Donnees& d) {
    QHash<qint64, int> r;
    for (int l = 0; l < d.nb_lignes(); ++l)
        r.insert(d.entier(l, 0), l);
    return r;
}
} // namespace

std::vector<std::optional<QString>> Quantites_Pas_Suffisantes(const std::vector<Ligne_Stock>& lignes) {
    std::vector<std::optional<QString>> r(lignes.size());
    if (lignes.empty())
        return r;
    // A packet's stock is its parent's, counted in whole units (ties to even).
    const Donnees_Ptr d = Interroger_SQL(
        QStringLiteral("SELECT a.Article_ID, a.Designation, a.Marque, a.Intitule, a.Quantite, "
                       "a.Article_Parent_ID, a.Packet_Quantite_Unitaire, p.Article_ID, p.Quantite FROM "
                       "Article_Table a LEFT JOIN Article_Table p ON p.Article_ID=a.Article_Parent_ID AND "
                       "a.Article_Parent_ID<>0 WHERE a.Article_ID IN (%1)")
            .arg(liste_articles(lignes)));
    const QHash<qint64, int> rang = rangs(*d);
    for (size_t i = 0; i < lignes.size(); ++i) {
        const auto trouve = rang.constFind(lignes[i].first);
        if (trouve == rang.cend())
            continue;
        const int l = *trouve;
        double stock = d->reel(l, 4);
        double demande = lignes[i].second;
        // A packet line is measured in the parent's units. For example, a packet of unit 6 whose
        // parent holds 10.5 gets 10 after nearbyint, and 2 packets ask 12, so 10 − 12 < 0 and a
        // message is set. When no parent row joined (column 7 null), the stock is 0.
        if (d->entier(l, 5) != 0) {
            stock = d->est_nul(l, 7) ? 0 : std::nearbyint(d->reel(l, 8));
            demande = lignes[i].second * d->reel(l, 6);
        }
        // An exact match passes: 5 in stock and 5 asked gives no message.
        if (stock - demande >= 0)
            continue;
        const QString nom =
            d->texte(l, 1) + QLatin1Char(' ') + d->texte(l, 2) + QLatin1Char(' ') + d->texte(l, 3);
        r[i] = QStringLiteral("La quantité demandé est superieure à la quantité en stock de l'article %1!")
                   .arg(nom);
    }
    return r;
}

std::vector<bool> Quantites_Inferieures_Au_Seuil(const std::vector<Ligne_Stock>& lignes) {
    std::vector<bool> r(lignes.size(), false);
    if (lignes.empty())
        return r;
    const Donnees_Ptr d = Interroger_SQL(
        QStringLiteral("SELECT Article_ID, Quantite, Stock_Min FROM Article_Table WHERE Article_ID IN (%1)")
            .arg(liste_articles(lignes)));
    const QHash<qint64, int> rang = rangs(*d);
    for (size_t i = 0; i < lignes.size(); ++i) {
        const auto trouve = rang.constFind(lignes[i].first);
        if (trouve == rang.cend())
            continue;
        const double seuil = d->reel(*trouve, 2);
        // For example, with Quantite 10 and Stock_Min 3, taking 7 leaves 3, and 3 ≤ 3 gives true.
        // Taking 6 leaves 4, which gives false.
        r[i] = seuil != 0 && d->reel(*trouve, 1) - lignes[i].second <= seuil;
    }
    return r;
}

QString Message_Seuil_Alerte(const QString& designation, const QString& marque, const QString& intitule) {
    return QStringLiteral("La quantité de l'article %1 %2 %3 arrive à un seil alerte!")
        .arg(designation, marque, intitule);
}
