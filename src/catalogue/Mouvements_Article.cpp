/*
 * Builds the stock history of an article, or of its parent when given a packet. It first reads the
 * parent's id, title and current stock, then runs one UNION ALL query over the sale, return,
 * reception and loss lines and over the recorded stock changes. Each row becomes a Ligne with a
 * moment, a label and a signed quantity. The lines are sorted by moment, kind and number. A
 * backward pass from the current stock then gives each line its stock after and gives the starting
 * stock. The rows fill liste_, which is left on its last row.
 */
#include "Mouvements_Article.h"

#include "Journal_Actions.h"
#include "Literaux.h"
#include "Sql.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Numbered from 1 in this order because the sort uses the genre to break ties within one second: a
// sale before a return, an arrival, a loss, then a record. Journal rows fall to the switch's
// default branch.
enum Genre : int { Vente = 1, Retour, Arrivage, Perte, Journal };

// What a document's lines moved of the article, as its stock procedure moves it: a packet's
// line moves its parent by its units, a line without a quantity moves nothing. One row per
// document; lines of the article and of its packets are added up. The sign is the
// procedure's: sales and losses take out.
QString documents(Genre genre, const char* table, const char* lignes, const char* cle, const char* signe,
                  const QString& autres_colonnes, qint64 article_id) {
    // %6 puts the sign before SUM, so sales and losses come out negative. The second condition
    // keeps a line whose Article_ID is the article only when it has no parent, so a packet's own
    // lines count only toward its parent. Example: 2 boxes of a 12-unit packet count as 24. Avant
    // and Apres are NULL so the columns line up with the journal part.
    return QStringLiteral(
               "SELECT %1 AS Genre, d.%4 AS Numero, %5, (SELECT Nom FROM User_Table u WHERE "
               "u.User_ID=d.User_ID) AS Utilisateur, %6SUM(IF(l.Article_Parent_ID<>0, "
               "l.Quantite*l.Packet_Quantite_Unitaire, l.Quantite)) AS Quantite, NULL AS Avant, NULL AS "
               "Apres "
               "FROM %3 l JOIN %2 d ON d.%4=l.%4 WHERE (l.Article_ID=%7 OR l.Article_Parent_ID=%7) AND "
               "IF(l.Article_Parent_ID<>0, l.Article_Parent_ID, l.Article_ID)=%7 GROUP BY d.%4")
        .arg(QString::number(genre), QLatin1String(table), QLatin1String(lignes), QLatin1String(cle),
             autres_colonnes, QLatin1String(signe), QString::number(article_id));
}

// UNION ALL matches columns by position, so every part must give these ten in this order.
QString requete(qint64 article_id) {
    // Columns: Genre, Numero, Code, Moment, DateHeure, Jour, Utilisateur, Quantite, Avant, Apres.
    const QStringList parties{
        documents(
            Vente, "Vente_Table", "VenteArticle_Table", "Vente_ID", "-",
            QStringLiteral("d.Code_Vente AS Code, d.Vente_Date AS Moment, d.DateHeure, d.Operation_Date "
                           "AS Jour"),
            article_id),
        documents(Retour, "Retour_Table", "RetourArticle_Table", "Retour_ID", "",
                  QStringLiteral("d.Client AS Code, NULL, d.DateHeure, d.Operation_Date"), article_id),
        documents(Arrivage, "Reception_Table", "ReceptionArticle_Table", "Reception_ID", "",
                  QStringLiteral("d.Fournisseur AS Code, NULL, d.DateHeure, d.Operation_Date"), article_id),
        documents(Perte, "Perte_Table", "PerteArticle_Table", "Perte_ID", "-",
                  QStringLiteral("NULL AS Code, NULL, d.DateHeure, d.Operation_Date"), article_id),
        QStringLiteral(
            "SELECT %1, j.Action_ID, j.Action, j.Date_Action, NULL, j.Operation_Date, (SELECT Nom FROM "
            "User_Table u WHERE u.User_ID=j.User_ID), NULL, j.Avant, j.Apres FROM journal_actions_table j "
            "WHERE j.Document LIKE '%2%' AND j.Action IN ('%3', '%4')")
            // The prefix holds no wildcard: "Article N° 12,".
            .arg(QString::number(Journal), Echapper_Quotes(Debut_Document_Article(article_id)),
                 Echapper_Quotes(Actions_Sensibles::Stock_Article_Change),
                 Echapper_Quotes(Actions_Sensibles::Stock_Compte)),
    };
    // Charger reads the columns by index: 0 genre, 1 number, 2 code, 3 to 5 the three possible
    // moments, 6 the user, 7 the quantity, 8 and 9 the record's before and after.
    return parties.join(QStringLiteral(" UNION ALL "));
}

// One movement before sorting; numero and genre only break ties between rows of the same second.
struct Ligne {
    QDateTime moment;
    int genre = 0;
    qint64 numero = 0;
    QString genre_texte;
    QString document;
    QString utilisateur;
    double quantite = 0;
};

// Stocks are sums of small quantities: what the subtractions leave below a millionth is noise.
double arrondi(double q) {
    // Example: 0.1 + 0.2 - 0.3 leaves about 5.6e-17, which rounds to 0. The final test turns a
    // -0.0 into 0.
    const double r = std::round(q * 1e6) / 1e6;
    return r == 0 ? 0 : r;
}
} // namespace

// The list is named "Mouvements" and is filled again by each Charger.
Mouvements_Article::Mouvements_Article() : liste_(QStringLiteral("Mouvements")) {}

// Closing the list first means a reload never shows the previous article's rows. The lookup takes
// the parent's id, texts and stock when the row is a packet whose parent exists; otherwise it
// takes the row's own. A NULL stock reads as 0.
bool Mouvements_Article::Charger(qint64 article_id) {
    liste_.fermer();
    const Donnees_Ptr a = Interroger_SQL(
        QStringLiteral(
            "SELECT IF(p.Article_Parent_ID<>0 AND a.Article_ID IS NOT NULL, a.Article_ID, p.Article_ID), "
            "CONCAT_WS(' ', IFNULL(a.Designation, p.Designation), IFNULL(a.Marque, p.Marque), "
            "IFNULL(a.Intitule, p.Intitule)), IFNULL(IFNULL(a.Quantite, p.Quantite), 0) FROM Article_Table p "
            "LEFT JOIN Article_Table a ON p.Article_Parent_ID<>0 AND a.Article_ID=p.Article_Parent_ID "
            "WHERE p.Article_ID=%1")
            .arg(article_id));
    // The six columns the grid reads, in the order the fill loop below writes them.
    auto d = std::make_shared<Donnees>(std::vector<Champ>{{QStringLiteral("Moment"), Type_Champ::Date_Heure},
                                                          {QStringLiteral("Genre"), Type_Champ::Texte},
                                                          {QStringLiteral("Document"), Type_Champ::Texte},
                                                          {QStringLiteral("Utilisateur"), Type_Champ::Texte},
                                                          {QStringLiteral("Quantite"), Type_Champ::Reel},
                                                          {QStringLiteral("Stock_Apres"), Type_Champ::Reel}});
    // Unknown id: the state is reset and the empty set is loaded, so the grid shows no rows.
    if (a->nb_lignes() == 0) {
        article_id_ = 0;
        titre_.clear();
        stock_actuel_ = stock_depart_ = 0;
        liste_.charger_donnees(d);
        return false;
    }
    // From here on the id is the parent's, so the movements asked for are the parent's.
    article_id_ = a->entier(0, 0);
    titre_ = a->texte(0, 1).simplified();
    stock_actuel_ = a->reel(0, 2);

    const Donnees_Ptr r = Interroger_SQL(requete(article_id_));
    std::vector<Ligne> lignes;
    lignes.reserve(size_t(r->nb_lignes()));
    for (int i = 0; i < r->nb_lignes(); ++i) {
        Ligne l;
        l.genre = int(r->entier(i, 0));
        l.numero = r->entier(i, 1);
        // Holds the ticket code, client or supplier, or, for a record row, the action name
        // compared below.
        const QString code = r->texte(i, 2).trimmed();
        // The moment the stock moved, as well as the row knows it; a row with its day alone
        // comes first in that day.
        if (!r->est_nul(i, 3))
            l.moment = r->date_heure(i, 3);
        else if (const std::optional<QDateTime> m = Lire_Horodatage(r->texte(i, 4).trimmed()))
            l.moment = *m;
        else if (!r->est_nul(i, 5))
            l.moment = QDateTime(r->date(i, 5), QTime(0, 0));
        // Compared to the second: some stamps carry milliseconds, others none. Within one
        // second rows follow their kind and number.
        l.moment = l.moment.addMSecs(-l.moment.time().msec());
        l.utilisateur = r->texte(i, 6);
        // Builds the label and the document text. Example: sale 42 with ticket T9 gives "Vente N°
        // 42 (ticket T9)".
        switch (l.genre) {
        case Vente:
            l.genre_texte = QStringLiteral("Vente");
            l.document = QStringLiteral("Vente N° %1").arg(l.numero) +
                         (code.isEmpty() ? QString() : QStringLiteral(" (ticket %1)").arg(code));
            break;
        case Retour:
            l.genre_texte = QStringLiteral("Retour");
            l.document = QStringLiteral("Retour N° %1").arg(l.numero) +
                         (code.isEmpty() ? QString() : QStringLiteral(", ") + code);
            break;
        case Arrivage:
            l.genre_texte = QStringLiteral("Arrivage");
            l.document = QStringLiteral("Arrivage N° %1").arg(l.numero) +
                         (code.isEmpty() ? QString() : QStringLiteral(", ") + code);
            break;
        case Perte:
            l.genre_texte = QStringLiteral("Perte");
            l.document = QStringLiteral("Perte N° %1").arg(l.numero);
            break;
        // A record row moves the stock by after minus before. Example: "10" then "7" gives -3. A
        // row whose texts do not parse is dropped, and continue skips the column-7 read, which is
        // NULL for records.
        default: {
            const bool inventaire = code == Actions_Sensibles::Stock_Compte;
            l.genre_texte = inventaire ? QStringLiteral("Inventaire") : QStringLiteral("Fiche article");
            l.document = inventaire ? QStringLiteral("Clôture d'inventaire")
                                    : QStringLiteral("Stock changé à la main");
            const std::optional<double> avant = Lire_Texte_Stock(r->texte(i, 8));
            const std::optional<double> apres = Lire_Texte_Stock(r->texte(i, 9));
            if (!avant || !apres)
                continue;
            l.quantite = *apres - *avant;
            lignes.push_back(l);
            continue;
        }
        }
        // A document row with a NULL sum counts as no movement.
        l.quantite = r->est_nul(i, 7) ? 0 : r->reel(i, 7);
        lignes.push_back(l);
    }
    // stable_sort keeps the query's order for rows equal on all three keys.
    std::stable_sort(lignes.begin(), lignes.end(), [](const Ligne& x, const Ligne& y) {
        if (x.moment != y.moment)
            return x.moment < y.moment;
        if (x.genre != y.genre)
            return x.genre < y.genre;
        return x.numero < y.numero;
    });

    // Counted back from the stock held now.
    std::vector<double> apres(lignes.size());
    // Walking backwards. Example: stock 10, then an arrival +5 and a sale -3. The sale's after is
    // 10 and stock becomes 13. The arrival's after is 13 and stock becomes 8, which is the
    // starting stock.
    double stock = stock_actuel_;
    for (size_t i = lignes.size(); i-- > 0;) {
        apres[i] = arrondi(stock);
        stock -= lignes[i].quantite;
    }
    stock_depart_ = arrondi(stock);

    // Rows without a moment leave their date cell unset rather than showing an invalid date.
    for (size_t i = 0; i < lignes.size(); ++i) {
        const Ligne& l = lignes[i];
        const int n = d->ajouter_ligne();
        if (l.moment.isValid())
            d->definir(n, 0, l.moment);
        d->definir_texte(n, 1, l.genre_texte);
        d->definir_texte(n, 2, l.document);
        d->definir_texte(n, 3, l.utilisateur);
        d->definir_reel(n, 4, arrondi(l.quantite));
        d->definir_reel(n, 5, apres[i]);
    }
    liste_.charger_donnees(d);
    // Puts the grid on the newest movement, whose stock after is the current stock.
    liste_.dernier();
    return true;
}
