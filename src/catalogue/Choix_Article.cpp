/*
 * Builds the article list a picker shows and reads the chosen row back as an Article_Choisi.
 * Liste_Choix_Article registers its query under its provider name in its own registry, adds the
 * joined Titre field and turns the filter on. Recharger must run before the list holds rows, and
 * Fermer lets them go. Filtrer takes one of two paths chosen by the genre: a SQL condition from
 * Filtre_Association, or the typed search of Recherche_Tapee. Choix hands back the current row
 * through Lire_Article_Choisi.
 */
#include "Choix_Article.h"

#include "Literaux.h"
#include "Operations_Jeu_Resultats.h"
#include "Recherche_Tapee.h"
#include "Saisie_Recherche.h"

#include <cmath>

namespace {
const QString Requete_Articles = QStringLiteral("select * from Article_Table WHERE Supprime<>1");

// Drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
int partie_entiere(double v) {
    return int(std::trunc(v));
}
} // namespace

Article_Choisi Lire_Article_Choisi(const Jeu_Resultats& liste) {
    Article_Choisi a;
    if (liste.est_vide())
        return a;
    // Each field is looked up first, so the same reader serves lists with fewer columns: a missing
    // text gives an empty string, a missing number gives 0, and a missing date stays invalid.
    const auto a_le_champ = [&](const char16_t* nom) { return liste.indice_champ(QStringView(nom)) >= 0; };
    const auto texte = [&](const char16_t* nom) {
        return a_le_champ(nom) ? liste.texte(QString::fromUtf16(nom)) : QString();
    };
    const auto reel = [&](const char16_t* nom) {
        return a_le_champ(nom) ? liste.reel(QString::fromUtf16(nom)) : 0.0;
    };
    a.article_id = a_le_champ(u"Article_ID") ? liste.entier(QStringLiteral("Article_ID")) : 0;
    a.designation = texte(u"Designation");
    a.intitule = texte(u"Intitule");
    a.marque = texte(u"Marque");
    a.contenance = texte(u"Contenance");
    if (a_le_champ(u"Peremption_Date"))
        a.peremption = liste.date(QStringLiteral("Peremption_Date"));
    a.prix_vente = reel(u"Prix_Vente");
    a.prix_achat = reel(u"Prix_Achat");
    a.parent_id = a_le_champ(u"Article_Parent_ID") ? liste.entier(QStringLiteral("Article_Parent_ID")) : 0;
    a.unites_par_paquet = partie_entiere(reel(u"Packet_Quantite_Unitaire"));
    if (a_le_champ(u"Photo"))
        a.photo = liste.binaire(QStringLiteral("Photo"));
    a.quantite = partie_entiere(reel(u"Quantite"));
    a.stock_min = partie_entiere(reel(u"Stock_Min"));
    a.code_article = texte(u"Code_Article");
    a.code_externe = texte(u"Code_Externe");
    return a;
}

QString Filtre_Association(const QString& texte) {
    // Splitting on single spaces keeps empty words, and each still takes a position: "LAIT  X"
    // gives LAIT, an empty word and X, so X is matched against Intitule and the brand is left
    // free.
    const QStringList mots = texte.split(QLatin1Char(' '));
    // The designation pattern ends in % only, while the brand and wording patterns have % on both
    // sides; a fourth word and any after it are ignored.
    static const char* const Motifs[] = {"Designation LIKE '%1%'", "Marque LIKE '%%1%'",
                                         "Intitule LIKE '%%1%'"};
    QStringList conditions;
    for (int i = 0; i < 3 && i < mots.size(); ++i)
        if (!mots[i].isEmpty())
            conditions << QString::fromLatin1(Motifs[i]).arg(Echapper_Quotes(mots[i]));
    // No usable word gives an empty condition.
    return conditions.join(QStringLiteral(" AND "));
}

Liste_Choix_Article::Liste_Choix_Article(Genre genre)
    : genre_(genre), article_(QStringLiteral("Article"), &requetes_) {
    requetes_.definir_sql(Requete(), Requete_Articles);
    article_.ajouter_champ_joint(QStringLiteral("Titre"),
                                 {QStringLiteral("Designation"), QStringLiteral("Marque"),
                                  QStringLiteral("Contenance"), QStringLiteral("Intitule")},
                                 QLatin1Char(' '));
    article_.definir_options_filtre({true, true});
    article_.activer_filtre(true);
    if (genre_ == Genre::Recherche)
        article_.trier_par(QStringLiteral("Designation"));
}

void Liste_Choix_Article::Recharger(Modele_Jeu_Resultats* source) {
    // Reinitialising first gives the list its query under the provider name, even on a first load
    // when it has none.
    Reinitialiser_Jeu_Resultats(article_, Requete());
    Ouvrir_Jeu_Resultats(article_, source);
}

void Liste_Choix_Article::Fermer() {
    article_.fermer();
}

void Liste_Choix_Article::Filtrer(const QString& texte) {
    if (genre_ == Genre::Association) {
        article_.definir_filtre(Filtre_Association(texte));
        return;
    }
    recherche_.Appliquer(article_, texte);
}

void Liste_Choix_Article::Trier_Par_Titre() {
    article_.trier_par(QStringLiteral("Titre"));
}

std::optional<Article_Choisi> Liste_Choix_Article::Choix() const {
    if (article_.est_vide())
        return std::nullopt;
    return Lire_Article_Choisi(article_);
}
