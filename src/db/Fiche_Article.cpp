/*
 * Reads articles from Article_Table into a Fiche_Article. A code is first turned into an id
 * through the barcode table or the internal code, and then Charger_Article reads the whole row.
 * Stocks are read as stored and rounded to whole units, with halves going to the even unit.
 */
#include "Fiche_Article.h"

#include "Literaux.h"
#include "Sql.h"

#include <cmath>

namespace {
int arrondi_pair(double v) {
    // For example, 2.5 gives 2, 3.5 gives 4 and 7.15 gives 7.
    return int(std::nearbyint(v));
} // the default rounding mode is to nearest, ties to even

// The barcode table is latin1: a code with any other character cannot be in it, and the
// server would refuse to compare it.
bool representable_latin1(const QString& t) {
    for (const QChar c : t)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}
} // namespace

int Quantite_Stock_Article(qint64 article_id) {
    return arrondi_pair(Stock_Exact_Article(article_id));
}

double Stock_Exact_Article(qint64 article_id) {
    const Donnees_Ptr d = Interroger_SQL(
        QStringLiteral("SELECT Quantite FROM Article_Table WHERE Article_ID='%1'").arg(article_id));
    if (d->nb_lignes() == 0)
        return 0;
    return d->reel(0, 0);
}

std::optional<Fiche_Article> Chercher_Article_Par_Code(const QString& code) {
    // A code with a character beyond latin1 finds nothing, and no query is sent.
    if (!representable_latin1(code))
        return std::nullopt;
    const QString c = Echapper_Quotes(code);
    const Donnees_Ptr d = Interroger_SQL(
        QStringLiteral("SELECT Article_ID FROM Article_Bc_Table WHERE CodeBar='%1' UNION SELECT "
                       "Article_ID FROM Article_Table WHERE Code_Article='%1'")
            .arg(c));
    // When the code matches several articles, the first row the server returns is the one taken.
    if (d->nb_lignes() == 0)
        return std::nullopt;
    return Charger_Article(d->entier(0, 0));
}

std::optional<Fiche_Article> Charger_Article(qint64 id) {
    if (id == 0)
        return std::nullopt;
    const Donnees_Ptr d =
        Interroger_SQL(QStringLiteral("SELECT * FROM Article_Table WHERE Article_ID='%1'").arg(id));
    if (d->nb_lignes() == 0)
        return std::nullopt;
    // Columns are found by name because the query selects every column.
    auto col = [&](const char16_t* nom) { return d->indice_champ(QStringView(nom)); };
    Fiche_Article f;
    f.article_id = d->entier(0, col(u"Article_ID"));
    f.parent_id = d->entier(0, col(u"Article_Parent_ID"));
    f.unites_par_paquet = arrondi_pair(d->reel(0, col(u"Packet_Quantite_Unitaire")));
    f.libelle = d->texte(0, col(u"Designation")) + QLatin1Char(' ') + d->texte(0, col(u"Marque"));
    f.designation = d->texte(0, col(u"Designation"));
    f.marque = d->texte(0, col(u"Marque"));
    f.contenance = d->texte(0, col(u"Contenance"));
    f.intitule = d->texte(0, col(u"Intitule"));
    f.prix_vente = d->reel(0, col(u"Prix_Vente"));
    f.prix_achat = d->reel(0, col(u"Prix_Achat"));
    f.photo = d->binaire(0, col(u"Photo"));
    const QDate p = d->date(0, col(u"Peremption_Date"));
    // A NULL or invalid expiry date becomes the zero date.
    f.peremption = p.isValid() ? p : Date_Zero();
    // An article with a parent shows the parent's stock, read by a second query, which gives 0
    // when the parent row is missing.
    f.stock_exact = f.parent_id != 0 ? Stock_Exact_Article(f.parent_id) : d->reel(0, col(u"Quantite"));
    f.stock = arrondi_pair(f.stock_exact);
    return f;
}
