/*
 * Loads a demonstration shop from five semicolon-separated UTF-8 files in one folder: articles,
 * packs, clients, suppliers and the shop itself. Fichier_Demo reads each file whole, checks its
 * required columns and row widths, and gives trimmed, typed access to cells, throwing Erreur_Demo
 * with the file name and line on a bad value. Charger_Boutique_Demo checks all rows, code
 * uniqueness and pack parents first, then, inside one transaction and only in a database without
 * articles, creates suppliers, clients, articles with their extra codes, packs and the shop
 * information, and returns the counts.
 */
#include "Boutique_Demo.h"

#include "Base_Donnees.h"
#include "Codes_Internes.h"
#include "Literaux.h"
#include "Operations_Catalogue.h"
#include "Sql.h"
#include "Tiers.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QStringList>
#include <vector>

namespace {
// One file: its header names the columns; every other line is a row.
class Fichier_Demo {
public:
    // Throws when the file cannot be opened, is not valid UTF-8, lacks a required column, or has a
    // row whose value count differs from the header's.
    Fichier_Demo(const QString& dossier, const QString& nom, const QStringList& colonnes) : nom_(nom) {
        QFile f(QDir(dossier).filePath(nom));
        if (!f.open(QIODevice::ReadOnly))
            throw Erreur_Demo(QStringLiteral("Le fichier « %1 » est introuvable.").arg(f.fileName()));
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString texte = utf8(f.readAll());
        if (utf8.hasError())
            throw Erreur_Demo(QStringLiteral("Le fichier « %1 » n'est pas en UTF-8.").arg(nom));
        const QStringList lignes = texte.split(QLatin1Char('\n'));
        // Only the first line is the header; columns may come in any order and extra ones are
        // allowed, since each required name is mapped to its position.
        const QStringList entete = lignes.value(0).trimmed().split(QLatin1Char(';'));
        for (const QString& c : colonnes) {
            const int i = int(entete.indexOf(c));
            if (i < 0)
                throw Erreur_Demo(QStringLiteral("Le fichier « %1 » n'a pas de colonne « %2 ».").arg(nom, c));
            indices_.insert(c, i);
        }
        for (int n = 1; n < lignes.size(); ++n) {
            QString l = lignes[n];
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
            if (l.trimmed().isEmpty())
                continue;
            QStringList valeurs = l.split(QLatin1Char(';'));
            // No value may contain ';': a row "a;b;c" under a four-column header fails with 3
            // values instead of 4.
            if (valeurs.size() != entete.size())
                throw Erreur_Demo(QStringLiteral("%1, ligne %2 : %3 valeurs au lieu de %4.")
                                      .arg(nom, QString::number(n + 1), QString::number(valeurs.size()),
                                           QString::number(entete.size())));
            lignes_.push_back({n + 1, valeurs});
        }
    }

    int nb_lignes() const { return int(lignes_.size()); }
    // The row index counts kept rows, blank lines excluded, not file lines.
    QString texte(int ligne, const QString& colonne) const {
        return lignes_[size_t(ligne)].valeurs.value(indices_.value(colonne)).trimmed();
    }
    // An empty cell is 0; any other text must parse with a dot as decimal sign, so "12,5" is
    // refused.
    double nombre(int ligne, const QString& colonne) const {
        const QString t = texte(ligne, colonne);
        if (t.isEmpty())
            return 0;
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok)
            throw erreur(ligne, QStringLiteral("« %1 » n'est pas un nombre (%2).").arg(t, colonne));
        return v;
    }
    QDate date(int ligne, const QString& colonne) const {
        const QString t = texte(ligne, colonne);
        // An empty cell gives a null QDate rather than an error.
        if (t.isEmpty())
            return {};
        const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            throw erreur(ligne, QStringLiteral("« %1 » n'est pas une date JJ/MM/AAAA (%2).").arg(t, colonne));
        return d;
    }
    // A valid EAN-13 code, or empty text when the column is empty and allowed to be.
    QString code(int ligne, const QString& colonne, bool obligatoire = true) const {
        const QString c = texte(ligne, colonne);
        // An empty cell passes only when not obligatoire; anything else must be 13 digits whose
        // last digit equals the key computed from the first twelve.
        if (c.isEmpty() && !obligatoire)
            return c;
        return verifier_code(ligne, c);
    }
    QString verifier_code(int ligne, const QString& c) const {
        if (!Est_Code_13_Chiffres(c) || Calculer_Cle_EAN13(c.left(12)) != c.right(1))
            throw erreur(ligne, QStringLiteral("« %1 » n'est pas un code EAN-13 valide.").arg(c));
        return c;
    }
    // Returns the error instead of throwing it, so callers write throw f.erreur(...); the message
    // carries the file line kept for that row.
    Erreur_Demo erreur(int ligne, const QString& quoi) const {
        return Erreur_Demo(QStringLiteral("%1, ligne %2 : %3")
                               .arg(nom_, QString::number(lignes_[size_t(ligne)].numero), quoi));
    }

private:
    struct Ligne {
        int numero;
        QStringList valeurs;
    };
    QString nom_;
    QHash<QString, int> indices_;
    std::vector<Ligne> lignes_;
};

// A quoted SQL literal with its apostrophes escaped.
QString texte_sql(const QString& t) {
    return QLatin1Char('\'') + Echapper_Quotes(t) + QLatin1Char('\'');
}

// Shared by clients.csv and fournisseurs.csv; creer_personne reads them in this order.
const QStringList Colonnes_Personne = {
    QStringLiteral("nom"),       QStringLiteral("adresse"), QStringLiteral("ville"), QStringLiteral("wilaya"),
    QStringLiteral("telephone"), QStringLiteral("fax"),     QStringLiteral("email")};

// A client or a supplier, created as their window does.
qint64 creer_personne(const Fichier_Demo& f, int l, Genre_Tiers genre) {
    // Returns the id of the new client or supplier.
    return Creer_Tiers(genre,
                       {f.texte(l, "nom"), f.texte(l, "adresse"), f.texte(l, "ville"), f.texte(l, "wilaya"),
                        f.texte(l, "telephone"), f.texte(l, "fax"), f.texte(l, "email")});
}
} // namespace

Bilan_Demo Charger_Boutique_Demo(const QString& dossier) {
    const Fichier_Demo articles(dossier, QStringLiteral("articles.csv"),
                                {"code_barre", "designation", "marque", "intitule", "contenance",
                                 "prix_achat", "prix_vente", "quantite", "stock_min", "peremption",
                                 "fournisseur", "autres_codes"});
    const Fichier_Demo paquets(
        dossier, QStringLiteral("paquets.csv"),
        {"code_barre_article", "nomenclature", "nombre", "code_barre", "prix_achat", "prix_vente"});
    const Fichier_Demo clients(dossier, QStringLiteral("clients.csv"), Colonnes_Personne);
    const Fichier_Demo fournisseurs(dossier, QStringLiteral("fournisseurs.csv"), Colonnes_Personne);
    const Fichier_Demo magasin(dossier, QStringLiteral("magasin.csv"),
                               {"raison_sociale", "adresse", "ville", "wilaya", "telephone", "fax", "email",
                                "code_postal", "rc", "identifiant_fiscal", "article_imposition"});

    // Every value is checked before anything is written.
    QHash<QString, Saisie_Article> par_code;
    // saisies keeps file order for creation, autres_codes[i] belongs to saisies[i], and par_code
    // finds an article by its main code when a pack names its parent.
    std::vector<Saisie_Article> saisies;
    std::vector<QStringList> autres_codes;
    // Every code seen so far, main, extra and pack codes alike, mapped to its row, so a code used
    // twice anywhere in the two files is refused.
    QHash<QString, int> vus;
    auto une_fois = [&](const Fichier_Demo& f, int l, const QString& code) {
        if (vus.contains(code))
            throw f.erreur(l, QStringLiteral("le code %1 est déjà utilisé.").arg(code));
        vus.insert(code, l);
    };
    for (int l = 0; l < articles.nb_lignes(); ++l) {
        Saisie_Article s;
        s.code_barre = articles.code(l, "code_barre");
        une_fois(articles, l, s.code_barre);
        s.designation = articles.texte(l, "designation");
        s.marque = articles.texte(l, "marque");
        s.intitule = articles.texte(l, "intitule");
        s.contenance = articles.texte(l, "contenance");
        s.prix_achat = articles.nombre(l, "prix_achat");
        s.prix_vente = articles.nombre(l, "prix_vente");
        s.quantite = articles.nombre(l, "quantite");
        s.stock_min = articles.nombre(l, "stock_min");
        s.peremption = articles.date(l, "peremption");
        // Extra codes are separated by spaces; an empty cell gives none, and each one is checked
        // as an EAN-13 code.
        QStringList autres = articles.texte(l, "autres_codes").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& c : autres)
            une_fois(articles, l, articles.verifier_code(l, c));
        saisies.push_back(s);
        autres_codes.push_back(autres);
        par_code.insert(s.code_barre, s);
    }
    // A pack must name an existing article's main code, carry an unused code of its own and hold
    // at least one unit; an empty nombre reads 0 and is refused.
    for (int l = 0; l < paquets.nb_lignes(); ++l) {
        if (!par_code.contains(paquets.code(l, "code_barre_article")))
            throw paquets.erreur(
                l,
                QStringLiteral("aucun article n'a le code %1.").arg(paquets.texte(l, "code_barre_article")));
        une_fois(paquets, l, paquets.code(l, "code_barre"));
        if (paquets.nombre(l, "nombre") < 1)
            throw paquets.erreur(l, QStringLiteral("un paquet contient au moins une unité."));
    }
    // Exactly one shop row; zero or two rows are refused.
    if (magasin.nb_lignes() != 1)
        throw Erreur_Demo(QStringLiteral("magasin.csv doit décrire un seul magasin."));

    // The writes from here on happen inside t and are committed by t.valider() at the end.
    Transaction t;
    // The check runs inside the transaction, before anything is written.
    if (Interroger_Transaction(QStringLiteral("SELECT COUNT(*) FROM Article_Table"))->entier(0, 0) > 0)
        throw Erreur_Demo(
            QStringLiteral("La base « %1 » contient déjà des articles : la boutique de démonstration ne "
                           "se charge que dans une base sans article.")
                .arg(Base_Donnees::Nom_Base()));

    Bilan_Demo bilan;
    // Supplier ids by name; two suppliers with the same name leave the later id here.
    QHash<QString, qint64> id_fournisseur;
    for (int l = 0; l < fournisseurs.nb_lignes(); ++l) {
        id_fournisseur.insert(fournisseurs.texte(l, "nom"),
                              creer_personne(fournisseurs, l, Genre_Tiers::Fournisseur));
        ++bilan.fournisseurs;
    }
    for (int l = 0; l < clients.nb_lignes(); ++l) {
        creer_personne(clients, l, Genre_Tiers::Client);
        ++bilan.clients;
    }

    QHash<QString, qint64> id_article;
    QHash<QString, QString> fournisseur_article;
    // A supplier name matching no supplier still gets written, with Fournisseur_ID 0, since
    // QHash::value gives 0 for a missing key.
    const auto fournir = [&](qint64 id, const QString& fournisseur) {
        // Who delivers it: shown in the article window, written by no window of the program.
        Executer_SQL(QStringLiteral("UPDATE Article_Table SET Fournisseur=") + texte_sql(fournisseur) +
                     QStringLiteral(", Fournisseur_ID=") +
                     QString::number(id_fournisseur.value(fournisseur)) +
                     QStringLiteral(" WHERE Article_ID=") + QString::number(id));
    };
    for (size_t i = 0; i < saisies.size(); ++i) {
        const Saisie_Article& s = saisies[i];
        const qint64 id = Creer_Article(s);
        id_article.insert(s.code_barre, id);
        for (const QString& c : autres_codes[i])
            Ajouter_Code_Barre(id, c);
        // int(i) is also the row index in articles, because saisies received one entry per row, in
        // order.
        const QString fournisseur = articles.texte(int(i), "fournisseur");
        fournir(id, fournisseur);
        fournisseur_article.insert(s.code_barre, fournisseur);
        ++bilan.articles;
    }
    for (int l = 0; l < paquets.nb_lignes(); ++l) {
        // The packs' parents were checked above, so the lookup finds them; a pack takes the
        // parent's naming and, below, the parent's supplier.
        const Saisie_Article& parent = par_code.value(paquets.texte(l, "code_barre_article"));
        Saisie_Paquet p;
        p.code_barre = paquets.texte(l, "code_barre");
        p.designation = parent.designation;
        p.marque = parent.marque;
        p.intitule_parent = parent.intitule;
        p.contenance = parent.contenance;
        p.nomenclature = paquets.texte(l, "nomenclature");
        p.nombre = paquets.nombre(l, "nombre");
        p.prix_achat = paquets.nombre(l, "prix_achat");
        p.prix_vente = paquets.nombre(l, "prix_vente");
        fournir(Creer_Paquet(id_article.value(parent.code_barre), p),
                fournisseur_article.value(parent.code_barre));
        ++bilan.paquets;
    }

    // Creates a shop-information row when the table is empty, so the UPDATE below, which has no
    // WHERE and changes every row, has one to fill.
    if (Interroger_Transaction(QStringLiteral("SELECT COUNT(*) FROM informations_personnelles_table"))
            ->entier(0, 0) == 0)
        Executer_SQL(
            QStringLiteral("INSERT INTO informations_personnelles_table (Inventaire_Ouvert) VALUES (0)"));
    // The wilaya is found by its name; a name matching no row of wilaya_table leaves Wilaya_ID
    // NULL.
    Executer_SQL(QStringLiteral("UPDATE informations_personnelles_table SET Raison_Sociale=") +
                 texte_sql(magasin.texte(0, "raison_sociale")) + QStringLiteral(", Adresse=") +
                 texte_sql(magasin.texte(0, "adresse")) + QStringLiteral(", Ville=") +
                 texte_sql(magasin.texte(0, "ville")) +
                 QStringLiteral(", Wilaya_ID=(SELECT Wilaya_ID FROM wilaya_table WHERE Wilaya_Nom=") +
                 texte_sql(magasin.texte(0, "wilaya")) + QStringLiteral("), Tel=") +
                 texte_sql(magasin.texte(0, "telephone")) + QStringLiteral(", Fax=") +
                 texte_sql(magasin.texte(0, "fax")) + QStringLiteral(", Email=") +
                 texte_sql(magasin.texte(0, "email")) + QStringLiteral(", Postal_Code=") +
                 texte_sql(magasin.texte(0, "code_postal")) + QStringLiteral(", RC=") +
                 texte_sql(magasin.texte(0, "rc")) + QStringLiteral(", IDentFisc=") +
                 texte_sql(magasin.texte(0, "identifiant_fiscal")) + QStringLiteral(", ART=") +
                 texte_sql(magasin.texte(0, "article_imposition")));
    // Counted from the table after all inserts rather than added up while creating them.
    bilan.codes_barres =
        int(Interroger_Transaction(QStringLiteral("SELECT COUNT(*) FROM Article_BC_Table"))->entier(0, 0));
    t.valider();
    return bilan;
}
