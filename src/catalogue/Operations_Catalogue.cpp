/*
 * Writes articles, packets and barcodes, and reads the brand and designation lists and the stock's
 * capital. Creations go through une_fois with their values serialized by contenu, so a save
 * retried after a lost answer returns the ids of the attempt that committed. Modifications first
 * build a Changements holding only the columns the user changed. In the same write they record
 * name, price and stock changes, and the deletion of an article that still holds stock, through
 * Journaliser_Action. SQL is built by concatenation, with texts quoted by texte. A successful
 * barcode insert is announced through Avis_Catalogue::code_barre_ajoute.
 */
#include "Operations_Catalogue.h"

#include "Codes_Internes.h"
#include "Enregistrement_Unique.h"
#include "Formats.h"
#include "Journal_Actions.h"
#include "Literaux.h"
#include "Montants.h"
#include "Sql.h"
#include "Transaction.h"

#include <QDataStream>
#include <QIODevice>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <utility>

namespace {
// Turns any user text into a quoted SQL literal after Echapper_Quotes.
QString texte(const QString& t) {
    return QLatin1Char('\'') + Echapper_Quotes(t) + QLatin1Char('\'');
}

// Truncates toward zero before conversion: 3.9 gives 3, -2.7 gives -2.
QString entier(double v) {
    return Reel_Vers_SQL(std::trunc(v));
}

// The first column of the first row, or 0 when the query returns nothing.
qint64 premier_id(const QString& requete) {
    const Donnees_Ptr d = Interroger_Transaction(requete);
    return d->nb_lignes() > 0 ? d->entier(0, 0) : 0;
}

// "UpDate Article_Table Set A=a, B=b WHERE Article_ID=<id>". Built by joining, never by
// QString::arg, which would read a "%1" typed in a designation as a place for the next value.
QString mise_a_jour(qint64 id, std::initializer_list<std::pair<const char*, QString>> valeurs) {
    // Each value must already be SQL text (texte, entier, Reel_Vers_SQL…); premier only keeps the
    // comma off the first pair.
    QString sql = QStringLiteral("UpDate Article_Table Set ");
    bool premier = true;
    for (const auto& [colonne, valeur] : valeurs) {
        if (!premier)
            sql += QStringLiteral(", ");
        premier = false;
        sql += QLatin1String(colonne) + QLatin1Char('=') + valeur;
    }
    return sql + QStringLiteral(" WHERE Article_ID=") + QString::number(id);
}

// The "Colonne=valeur" list of a modification, holding only what the user changed from what
// the dialog showed: the window's values are minutes old, and writing them back would undo
// what another till (or this one) stored since, a sale's stock or a reception's price above all.
class Changements {
public:
    // The value is inserted as given, so it may be a literal or an SQL expression such as the
    // stock increment below.
    void ajouter(const QString& colonne, const QString& valeur) {
        sql_ += (sql_.isEmpty() ? QString() : QStringLiteral(", ")) + colonne + QLatin1Char('=') + valeur;
    }
    template <typename T>
    void si_change(const QString& colonne, const T& avant, const T& apres, const QString& valeur) {
        if (avant != apres)
            ajouter(colonne, valeur);
    }
    bool vide() const { return sql_.isEmpty(); }
    const QString& sql() const { return sql_; }

private:
    QString sql_;
};

// Nouvel_ID gives the new row's id in Article_BC_Table, and the UPDATE then fills in its article
// and code; the id is returned for the signal.
qint64 inserer_code_barre(qint64 article_id, const QString& code) {
    const qint64 bc = Nouvel_ID(QStringLiteral("Article_BC_Table"));
    Executer_SQL(QStringLiteral("UPDATE article_bc_table SET  Article_ID=") + QString::number(article_id) +
                 QStringLiteral(",CodeBar=") + texte(code) + QStringLiteral(" WHERE BC_ID=") +
                 QString::number(bc));
    return bc;
}

// Throws before anything is written, with the user-facing refusal as the message.
void verifier_code(const QString& code) {
    if (const QString refus = Refus_Code_Barre(code); !refus.isEmpty())
        throw std::invalid_argument(refus.toStdString());
}

// Runs ecrire, which returns {id, barcode id}, once under the caller's save when there is one:
// after an answer lost in the commit, the ids are those the committed attempt made, never
// looked up again by values that the user may have changed since.
std::pair<qint64, qint64> une_fois(Enregistrement_En_Cours* enregistrement, const QByteArray& contenu,
                                   const std::function<std::pair<qint64, qint64>()>& ecrire) {
    // Without a caller's save, a local one still runs ecrire exactly once and returns its result
    // the same way.
    Enregistrement_En_Cours seul;
    Enregistrement_En_Cours& e = enregistrement ? *enregistrement : seul;
    e.enregistrer_avec_resultat(contenu, [&] {
        const auto [id, bc] = ecrire();
        return QVariant(QVariantList{id, bc});
    });
    // The stored result is read back rather than ecrire's return, so a replayed save yields the
    // committed ids; a missing entry reads as 0.
    const QVariantList r = e.resultat().toList();
    return {r.value(0).toLongLong(), r.value(1).toLongLong()};
}

// Streams each value in argument order into one byte array, which identifies the save's content.
template <typename... T> QByteArray contenu(const T&... valeurs) {
    QByteArray octets;
    QDataStream flux(&octets, QIODevice::WriteOnly);
    (flux << ... << valeurs);
    return octets;
}

// An article or a packet and its barcode. creer writes the row and returns its id.
qint64 creer_avec_code_barre(Enregistrement_En_Cours* enregistrement, const QByteArray& valeurs,
                             const QString& code, const std::function<qint64()>& creer) {
    // A code of 5 characters or fewer is neither checked nor stored: the row is still created, bc
    // stays 0 and no signal is sent.
    const bool enregistrable = Code_Barre_Enregistrable(code);
    if (enregistrable)
        verifier_code(code);
    const auto [id, bc] = une_fois(enregistrement, valeurs, [&] {
        const qint64 nouvel_id = creer();
        return std::pair(nouvel_id, enregistrable ? inserer_code_barre(nouvel_id, code) : qint64(0));
    });
    // Emitted after the save, and only when a barcode row exists, with the ids the save returned.
    if (bc != 0)
        emit Avis_Catalogue::Instance().code_barre_ajoute(bc, id, code);
    return id;
}
} // namespace

// Example: "Lait", "Carton", 12.7 gives "Lait Carton de " followed by 12 formatted with the mask.
// An empty parent wording leaves a leading space, which Modifier_Paquet relies on.
QString Intitule_Paquet(const QString& intitule_parent, const QString& nomenclature, double nombre) {
    return intitule_parent + QLatin1Char(' ') + nomenclature + QStringLiteral(" de ") +
           Formater_Nombre(std::trunc(nombre), QStringLiteral("# ### ### ##0"));
}

// More than 5 characters: "12345" is not stored, "123456" is.
bool Code_Barre_Enregistrable(const QString& code) {
    return code.size() > 5;
}

// An empty string means accepted; length is the only ground for refusal.
QString Refus_Code_Barre(const QString& code) {
    if (code.size() > Longueur_Max_Code_Barre)
        return QStringLiteral("Le code à barres « %1 » est trop long : %2 caractères au plus.")
            .arg(code, QString::number(Longueur_Max_Code_Barre));
    return QString();
}

// Every field goes into the content, so a retry with the same values is the same save. The row is
// reserved by Nouvel_ID and then filled by one UPDATE, with Code_Article generated from its id.
qint64 Creer_Article(const Saisie_Article& s, Enregistrement_En_Cours* enregistrement) {
    return creer_avec_code_barre(
        enregistrement,
        contenu(s.code_barre, s.designation, s.intitule, s.marque, s.contenance, s.quantite, s.stock_min,
                s.prix_achat, s.prix_vente, s.peremption, s.photo),
        s.code_barre, [&] {
            const qint64 id = Nouvel_ID(QStringLiteral("Article_Table"));
            Executer_SQL(mise_a_jour(id, {{"Code_Article", texte(Generer_Code_Article(QString::number(id)))},
                                          {"Code_Externe", texte(s.code_barre)},
                                          {"Designation", texte(s.designation)},
                                          {"Intitule", texte(s.intitule)},
                                          {"Marque", texte(s.marque)},
                                          {"Contenance", texte(s.contenance)},
                                          {"Quantite", Reel_Vers_SQL(s.quantite)},
                                          {"Stock_Min", entier(s.stock_min)},
                                          {"Prix_Achat", Reel_Vers_SQL(s.prix_achat)},
                                          {"Prix_Vente", Reel_Vers_SQL(s.prix_vente)},
                                          {"Peremption_Date", Date_Valeur_Vers_SQL(s.peremption)},
                                          {"Photo", Image_Vers_SQL(s.photo)}}));
            return id;
        });
}

// Returns nullopt when no row has this id. The select order differs from the Saisie fields, so
// indices and fields must move together.
std::optional<Saisie_Article> Lire_Saisie_Article(qint64 article_id) {
    const Donnees_Ptr d = Interroger_SQL(
        QStringLiteral(
            "SELECT Code_Externe, Designation, Marque, Intitule, Contenance, Prix_Vente, Prix_Achat, "
            "Quantite, Stock_Min, Peremption_Date, Photo FROM Article_Table WHERE Article_ID=%1")
            .arg(article_id));
    if (d->nb_lignes() == 0)
        return std::nullopt;
    Saisie_Article s;
    s.code_barre = d->texte(0, 0);
    s.designation = d->texte(0, 1);
    s.marque = d->texte(0, 2);
    s.intitule = d->texte(0, 3);
    s.contenance = d->texte(0, 4);
    s.prix_vente = d->reel(0, 5);
    s.prix_achat = d->reel(0, 6);
    s.quantite = d->reel(0, 7);
    s.stock_min = d->reel(0, 8);
    s.peremption = d->date(0, 9);
    s.photo = d->binaire(0, 10);
    return s;
}

namespace {
// The dialog shows the whole part. Example: stored 12.5 shown as 12; leaving 12 is no change,
// typing 15 is one.
bool stock_change(const Saisie_Article& avant, const Saisie_Article& s) {
    return s.quantite != std::trunc(avant.quantite);
}

Changements changements_article(const Saisie_Article& avant, const Saisie_Article& s) {
    Changements c;
    c.si_change(QStringLiteral("Code_Externe"), avant.code_barre, s.code_barre, texte(s.code_barre));
    c.si_change(QStringLiteral("Designation"), avant.designation, s.designation, texte(s.designation));
    c.si_change(QStringLiteral("Intitule"), avant.intitule, s.intitule, texte(s.intitule));
    c.si_change(QStringLiteral("Marque"), avant.marque, s.marque, texte(s.marque));
    c.si_change(QStringLiteral("Contenance"), avant.contenance, s.contenance, texte(s.contenance));
    // The stock moves by what the user added or took away, from the value he was shown; the
    // dialog shows its whole part, so an untouched field leaves a fraction alone.
    if (stock_change(avant, s))
        c.ajouter(QStringLiteral("Quantite"), QStringLiteral("IFNULL(Quantite, 0) + ") +
                                                  Reel_Vers_SQL(Au_Centime(s.quantite - avant.quantite)));
    // Compared on whole parts, as the dialog shows them, and written truncated.
    c.si_change(QStringLiteral("Stock_Min"), std::trunc(avant.stock_min), std::trunc(s.stock_min),
                entier(s.stock_min));
    c.si_change(QStringLiteral("Prix_Achat"), avant.prix_achat, s.prix_achat, Reel_Vers_SQL(s.prix_achat));
    c.si_change(QStringLiteral("Prix_Vente"), avant.prix_vente, s.prix_vente, Reel_Vers_SQL(s.prix_vente));
    c.si_change(QStringLiteral("Peremption_Date"), avant.peremption, s.peremption,
                Date_Valeur_Vers_SQL(s.peremption));
    c.si_change(QStringLiteral("Photo"), avant.photo, s.photo, Image_Vers_SQL(s.photo));
    return c;
}

// simplified removes the doubled spaces of empty parts: "Lait", "", "1L" gives "Lait 1L".
QString titre_article(const QString& designation, const QString& marque, const QString& intitule) {
    return QStringList{designation, marque, intitule}.join(QLatin1Char(' ')).simplified();
}

QString titre_article(const Saisie_Article& s) {
    return titre_article(s.designation, s.marque, s.intitule);
}

// "prix de vente 50, prix d'achat 30": the prices of one side of a change, only those that moved.
QString texte_prix(bool vente, double prix_vente, bool achat, double prix_achat) {
    QStringList l;
    if (vente)
        l << QStringLiteral("prix de vente ") + Texte_Reel_Simple(prix_vente);
    if (achat)
        l << QStringLiteral("prix d'achat ") + Texte_Reel_Simple(prix_achat);
    return l.join(QStringLiteral(", "));
}

// One record per change, naming on both sides only the prices that moved.
void journaliser_prix(const QString& document, double vente_avant, double vente, double achat_avant,
                      double achat) {
    const bool v = vente_avant != vente, a = achat_avant != achat;
    if (v || a)
        Journaliser_Action(Actions_Sensibles::Prix_Article_Change, document,
                           texte_prix(v, vente_avant, a, achat_avant), texte_prix(v, vente, a, achat));
}

// The changes an owner checks on are recorded with the change itself. The stock is read under
// lock on both sides of its update: what it was and what it became, whatever other tills sold
// meanwhile, so that the article's movements add up.
void ecrire_changements(qint64 article_id, const Changements& c, const Saisie_Article& avant,
                        const Saisie_Article& s) {
    // The before read happens only when the stock changes; otherwise stock_avant stays null, and
    // the stock && test at the end keeps it from being read.
    const bool stock = stock_change(avant, s);
    const QString lecture_stock =
        QStringLiteral("SELECT IFNULL(Quantite, 0) FROM Article_Table WHERE Article_ID=%1 FOR UPDATE")
            .arg(article_id);
    const Donnees_Ptr stock_avant = stock ? Interroger_Transaction(lecture_stock) : Donnees_Ptr();
    // Never reached with an empty list: both callers return first when nothing changed.
    Executer_SQL(QStringLiteral("UpDate Article_Table Set ") + c.sql() +
                 QStringLiteral(" WHERE Article_ID=") + QString::number(article_id));
    const QString document = Document_Article(article_id, titre_article(s));
    // A record is made only when the joined title differs, not for each text field.
    if (titre_article(avant) != titre_article(s))
        Journaliser_Action(Actions_Sensibles::Nom_Article_Change, document, titre_article(avant),
                           titre_article(s));
    journaliser_prix(document, avant.prix_vente, s.prix_vente, avant.prix_achat, s.prix_achat);
    // The after value is read again inside the same transaction once the increment is applied;
    // nothing is recorded if the row was not found.
    if (stock && stock_avant->nb_lignes() > 0)
        Journaliser_Action(Actions_Sensibles::Stock_Article_Change, document,
                           Texte_Stock(stock_avant->reel(0, 0)),
                           Texte_Stock(Interroger_Transaction(lecture_stock)->reel(0, 0)));
}
} // namespace

// With an empty token a fresh one is made, so that call is not matched with any earlier attempt.
void Modifier_Article(qint64 article_id, const Saisie_Article& avant, const Saisie_Article& s,
                      const QString& jeton) {
    const Changements c = changements_article(avant, s);
    if (c.vide())
        return;
    // The stock moves by a difference: applied twice after a lost answer, it would count twice.
    Enregistrer_Une_Fois(jeton.isEmpty() ? Nouveau_Jeton() : jeton,
                         [&] { ecrire_changements(article_id, c, avant, s); });
}

// Nothing changed is reported as applied with no write. The content is the id and the SQL text, so
// only an identical change counts as a repeat.
Issue_Enregistrement Modifier_Article(qint64 article_id, const Saisie_Article& avant, const Saisie_Article& s,
                                      Enregistrement_En_Cours& enregistrement) {
    const Changements c = changements_article(avant, s);
    if (c.vide())
        return Issue_Enregistrement::Applique;
    return enregistrement.enregistrer(contenu(article_id, c.sql()),
                                      [&] { ecrire_changements(article_id, c, avant, s); });
}

// Returns 0 without writing for a code too short to store.
qint64 Ajouter_Code_Barre(qint64 article_id, const QString& code, Enregistrement_En_Cours* enregistrement) {
    if (!Code_Barre_Enregistrable(code))
        return 0;
    verifier_code(code);
    // The pair's first member is the article id given; only the barcode id is kept.
    const qint64 bc = une_fois(enregistrement, contenu(article_id, code), [&] {
                          return std::pair(article_id, inserer_code_barre(article_id, code));
                      }).second;
    emit Avis_Catalogue::Instance().code_barre_ajoute(bc, article_id, code);
    return bc;
}

// The wording is computed once, so the content and the row hold the same text. The parent link is
// set by its own UPDATE before the other columns. The unit count is stored as a whole number.
qint64 Creer_Paquet(qint64 parent_id, const Saisie_Paquet& s, Enregistrement_En_Cours* enregistrement) {
    const QString intitule = Intitule_Paquet(s.intitule_parent, s.nomenclature, s.nombre);
    return creer_avec_code_barre(
        enregistrement,
        contenu(parent_id, s.code_barre, s.designation, intitule, s.marque, s.contenance, s.nomenclature,
                s.prix_vente, s.prix_achat, s.nombre, s.photo),
        s.code_barre, [&] {
            const qint64 id = Nouvel_ID(QStringLiteral("Article_Table"));
            Executer_SQL(QStringLiteral("UPDATE Article_Table SET Article_Parent_ID=%1 WHERE Article_ID=%2")
                             .arg(parent_id)
                             .arg(id));
            Executer_SQL(mise_a_jour(id, {{"Code_Article", texte(Generer_Code_Article(QString::number(id)))},
                                          {"Code_Externe", texte(s.code_barre)},
                                          {"Designation", texte(s.designation)},
                                          {"Intitule", texte(intitule)},
                                          {"Marque", texte(s.marque)},
                                          {"Contenance", texte(s.contenance)},
                                          {"Nomenclature", texte(s.nomenclature)},
                                          {"Prix_Vente", Reel_Vers_SQL(s.prix_vente)},
                                          {"Prix_Achat", Reel_Vers_SQL(s.prix_achat)},
                                          {"Packet_Quantite_Unitaire", entier(s.nombre)},
                                          {"Photo", Image_Vers_SQL(s.photo)}}));
            return id;
        });
}

void Modifier_Paquet(qint64 paquet_id, const Saisie_Paquet& avant, const Saisie_Paquet& s) {
    // Designation, brand and photo are always added, so the list is never empty and the update
    // always runs.
    Changements c;
    // The parent's wording, brand and photo are copied from its row as it is now, not from the
    // window, which may show them as they were before another till renamed the parent.
    const auto du_parent = [&c](const char* colonne) {
        const QString col = QLatin1String(colonne);
        c.ajouter(QStringLiteral("p.") + col, QStringLiteral("IF(a.Article_ID IS NULL, p.") + col +
                                                  QStringLiteral(", a.") + col + QLatin1Char(')'));
    };
    du_parent("Designation");
    du_parent("Marque");
    du_parent("Photo");
    c.si_change(QStringLiteral("p.Code_Externe"), avant.code_barre, s.code_barre, texte(s.code_barre));
    c.si_change(QStringLiteral("p.Contenance"), avant.contenance, s.contenance, texte(s.contenance));
    c.si_change(QStringLiteral("p.Nomenclature"), avant.nomenclature, s.nomenclature, texte(s.nomenclature));
    c.si_change(QStringLiteral("p.Packet_Quantite_Unitaire"), std::trunc(avant.nombre), std::trunc(s.nombre),
                entier(s.nombre));
    // Its wording follows its kind and count; the parent's part is read from the parent's row.
    if (avant.nomenclature != s.nomenclature || std::trunc(avant.nombre) != std::trunc(s.nombre))
        c.ajouter(QStringLiteral("p.Intitule"),
                  QStringLiteral("CONCAT(IF(a.Article_ID IS NULL, ") + texte(s.intitule_parent) +
                      QStringLiteral(", IFNULL(a.Intitule, '')), ") +
                      texte(Intitule_Paquet(QString(), s.nomenclature, s.nombre)) + QLatin1Char(')'));
    c.si_change(QStringLiteral("p.Prix_Vente"), avant.prix_vente, s.prix_vente, Reel_Vers_SQL(s.prix_vente));
    c.si_change(QStringLiteral("p.Prix_Achat"), avant.prix_achat, s.prix_achat, Reel_Vers_SQL(s.prix_achat));
    // The update and its price record are committed together by valider.
    Transaction t;
    Executer_SQL(QStringLiteral("UpDate Article_Table p LEFT JOIN Article_Table a ON "
                                "a.Article_ID=p.Article_Parent_ID Set ") +
                 c.sql() + QStringLiteral(" WHERE p.Article_ID=") + QString::number(paquet_id));
    journaliser_prix(QStringLiteral("Paquet N° %1, %2")
                         .arg(QString::number(paquet_id),
                              titre_article(s.designation, s.marque,
                                            Intitule_Paquet(s.intitule_parent, s.nomenclature, s.nombre))),
                     avant.prix_vente, s.prix_vente, avant.prix_achat, s.prix_achat);
    t.valider();
}

// The article is only marked deleted; its barcodes are removed outright. Its stock is read under
// lock first, so the record holds what it held at that moment. A stock of 0 is not recorded.
void Supprimer_Article(qint64 article_id) {
    Transaction t;
    // Stock that leaves the lists with its article is worth a word in the record.
    const Donnees_Ptr a = Interroger_Transaction(
        QStringLiteral("SELECT IFNULL(Quantite, 0), Designation, Marque, Intitule FROM Article_Table WHERE "
                       "Article_ID=%1 FOR UPDATE")
            .arg(article_id));
    Executer_SQL(QStringLiteral("DELETE FROM article_bc_table WHERE Article_ID=%1").arg(article_id));
    Executer_SQL(QStringLiteral("UPDATE Article_Table SET Supprime=1 WHERE Article_ID=%1").arg(article_id));
    if (a->nb_lignes() > 0 && a->reel(0, 0) != 0)
        Journaliser_Action(
            Actions_Sensibles::Article_Supprime_Avec_Stock,
            Document_Article(article_id, titre_article(a->texte(0, 1), a->texte(0, 2), a->texte(0, 3))),
            Texte_Stock(a->reel(0, 0)), QStringLiteral("supprimé"));
    t.valider();
}

// Unlike an article, a packet's row is deleted, along with its barcodes.
void Supprimer_Paquet(qint64 paquet_id) {
    Transaction t;
    Executer_SQL(QStringLiteral("Delete From Article_Table WHERE Article_ID=%1").arg(paquet_id));
    Executer_SQL(QStringLiteral("DELETE FROM article_bc_table WHERE Article_ID=%1").arg(paquet_id));
    t.valider();
}

// Removes only this code for this article; the same code on another article stays.
void Supprimer_Code_Barre(qint64 article_id, const QString& code) {
    Executer_SQL(QStringLiteral("Delete FROM article_bc_table WHERE CodeBar=") + texte(code) +
                 QStringLiteral(" and Article_ID=") + QString::number(article_id));
}

void Remplir_Article_BC_Table() {
    // DELETE rather than TRUNCATE, which commits by itself: a failed copy must leave the
    // list as it was, not empty.
    Transaction t;
    Executer_SQL(QStringLiteral("DELETE FROM Article_BC_Table"));
    // Copies each row's Code_Externe, NULL included, and leaves out codes longer than the maximum.
    Executer_SQL(QStringLiteral("INSERT INTO Article_BC_Table(Article_ID, CodeBar) (SELECT Article_ID, "
                                "Code_Externe FROM Article_Table WHERE Code_Externe IS NULL OR "
                                "CHAR_LENGTH(Code_Externe) <= %1)")
                     .arg(Longueur_Max_Code_Barre));
    t.valider();
}

namespace {
// NULL values are skipped, so the list may be shorter than the result.
QStringList liste(const QString& requete) {
    const Donnees_Ptr d = Interroger_SQL(requete);
    QStringList r;
    r.reserve(d->nb_lignes());
    for (int l = 0; l < d->nb_lignes(); ++l)
        if (!d->est_nul(l, 0))
            r << d->texte(l, 0);
    return r;
}
} // namespace

// GROUP BY gives one entry per distinct brand.
QStringList Lister_Marques() {
    return liste(QStringLiteral("select marque from article_table group by marque"));
}

QStringList Lister_Designations() {
    return liste(QStringLiteral("select Designation from article_table group by Designation "));
}

// Purchase price times stock over articles with positive stock only; 0 when the query returns no
// row.
double Lire_Capital() {
    const Donnees_Ptr d =
        Interroger_SQL(QStringLiteral("SELECT (SELECT COALESCE(SUM(Prix_Achat*Quantite) , 0) FROM "
                                      "Article_Table WHERE Quantite>0) AS Capital"));
    return d->nb_lignes() > 0 ? d->reel(0, 0) : 0.0;
}

// Created on first call and shared by every later caller.
Avis_Catalogue& Avis_Catalogue::Instance() {
    static Avis_Catalogue a;
    return a;
}
