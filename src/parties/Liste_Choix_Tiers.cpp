/*
 * A pick list of clients or suppliers. The constructor registers the genre's query under one fixed
 * name, binds jeu_ to it, sorts by Nom, filters without regard to case, and links modele_ for
 * display. Charger reloads the rows and returns to the last party chosen. Filtrer narrows the rows
 * with a LIKE expression. Choisir records the current row's id for the next load; Choisir_Passager
 * clears it.
 */
#include "Liste_Choix_Tiers.h"

#include "Literaux.h"

namespace {
const QString Requete = QStringLiteral("ChoixProvider");
}

Liste_Choix_Tiers::Liste_Choix_Tiers(Genre_Tiers genre)
    : genre_(genre),
      jeu_(genre == Genre_Tiers::Client ? QStringLiteral("Clients") : QStringLiteral("Fournisseurs"),
           &registre_) {
    registre_.definir_sql(Requete, Requete_Choix_Tiers(genre));
    jeu_.attacher_requete(Requete);
    Options_Filtre options;
    options.sans_casse = true;
    jeu_.definir_options_filtre(options);
    jeu_.trier_par(QStringLiteral("Nom"));
    modele_.lier(&jeu_);
}

void Liste_Choix_Tiers::Charger() {
    jeu_.attacher_requete(Requete);
    jeu_.charger();
    jeu_.detacher_requete();
    // When dernier_id_ is 0 (after a passing customer) or its row is gone, the list falls back to
    // its first row.
    if (!jeu_.localiser(Definition_De(genre_).cle, dernier_id_))
        jeu_.premier();
}

QString Liste_Choix_Tiers::Filtrer(const QString& texte) {
    if (texte.isEmpty()) {
        jeu_.activer_filtre(false);
        jeu_.definir_filtre(QString());
        return QString();
    }
    // Quotes are escaped before the text goes into the filter. It is upper-cased, and the filter
    // is case-insensitive in any case.
    const QString motif = Echapper_Quotes(texte).toUpper();
    // Clients match on the start of the name ("DUP" gives Nom LIKE 'DUP%'); suppliers match
    // anywhere (Nom LIKE '%DUP%').
    QString expression = genre_ == Genre_Tiers::Client ? QStringLiteral("Nom LIKE '%1%'").arg(motif)
                                                       : QStringLiteral("Nom LIKE '%%1%'").arg(motif);
    // Several words: each somewhere in the name, in any order ("AHMED BENALI" finds "BENALI
    // AHMED"), which a name's start alone would hide.
    if (const QStringList mots = motif.split(QLatin1Char(' '), Qt::SkipEmptyParts); mots.size() > 1) {
        QStringList conditions;
        for (const QString& mot : mots)
            conditions << QStringLiteral("Nom LIKE '%%1%'").arg(mot);
        // "AHMED BENALI" gives "Nom LIKE '%AHMED%' and Nom LIKE '%BENALI%'", for both genres.
        expression = conditions.join(QStringLiteral(" and "));
    }
    jeu_.definir_filtre(expression);
    jeu_.activer_filtre(true);
    jeu_.premier();
    return expression;
}

std::optional<Choix_Tiers> Liste_Choix_Tiers::Courant() const {
    // Returns nothing when the list is closed or empty, so Choisir then leaves dernier_id_
    // unchanged.
    if (!jeu_.est_ouvert() || jeu_.est_vide())
        return std::nullopt;
    return Choix_Tiers{jeu_.entier(Definition_De(genre_).cle), jeu_.texte(QStringLiteral("Nom")),
                       jeu_.reel(QStringLiteral("Montant_Credit"))};
}

std::optional<Choix_Tiers> Liste_Choix_Tiers::Choisir() {
    std::optional<Choix_Tiers> c = Courant();
    if (c)
        dernier_id_ = c->id;
    return c;
}

Choix_Tiers Liste_Choix_Tiers::Choisir_Passager() {
    dernier_id_ = 0;
    return Choix_Passager();
}
