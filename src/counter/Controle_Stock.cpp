#include "Controle_Stock.h"

#include "Fiche_Article.h"
#include "Sql.h"

#include <cmath>

std::optional<QString> Quantite_Pas_Suffisante(qint64 article_id, double q) {
    const Donnees_Ptr d =
        Interroger_SQL(QStringLiteral("Select Designation, Marque, Intitule, Quantite, Article_Parent_ID, "
                                      "Packet_Quantite_Unitaire from Article_Table WHERE Article_ID=%1")
                           .arg(article_id));
    if (d->nb_lignes() == 0)
        return std::nullopt;
    const qint64 parent = d->entier(0, 4);
    double stock = d->reel(0, 3);
    double demande = q;
    if (parent != 0) {
        stock = Quantite_Stock_Article(parent);
        demande = q * d->reel(0, 5);
    }
    if (stock - demande >= 0)
        return std::nullopt;
    const QString nom =
        d->texte(0, 0) + QLatin1Char(' ') + d->texte(0, 1) + QLatin1Char(' ') + d->texte(0, 2);
    return QStringLiteral("La quantité demandé est superieure à la quantité en stock de l'article %1!")
        .arg(nom);
}

bool Quantite_Inferieur_A_Seil(qint64 article_id, double q) {
    const Donnees_Ptr d = Interroger_SQL(
        QStringLiteral("Select Quantite, Stock_Min from Article_Table WHERE Article_ID=%1").arg(article_id));
    if (d->nb_lignes() == 0)
        return false;
    const double seuil = d->reel(0, 1);
    return seuil != 0 && d->reel(0, 0) - q <= seuil;
}

QString Message_Seuil_Alerte(const QString& designation, const QString& marque, const QString& intitule) {
    return QStringLiteral("La quantité de l'article %1 %2 %3 arrive à un seil alerte!")
        .arg(designation, marque, intitule);
}
