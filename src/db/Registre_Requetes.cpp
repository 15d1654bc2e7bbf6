/*
 * Keeps each named query as an entry keyed by its upper-cased name, so lookups ignore case and a
 * redefinition replaces the entry. Each entry holds its SQL text, empty for copies and providers,
 * and a function that charger calls to produce the rows.
 */
#include "Registre_Requetes.h"

#include "Erreur_Jeu_Resultats.h"
#include "Jeu_Resultats.h"
#include "Sql.h"

#include <QPointer>

void Registre_Requetes::definir_sql(const QString& nom, const QString& sql) {
    entrees_[nom.toUpper()] = Entree{sql, [sql] { return Interroger_SQL(sql); }};
}

void Registre_Requetes::definir_copie(const QString& nom, Jeu_Resultats* source) {
    // The QPointer becomes null once the source is destroyed, and the lambda checks it before
    // reading.
    const QPointer<Jeu_Resultats> p(source);
    entrees_[nom.toUpper()] =
        Entree{{}, [p, nom] {
                   if (!p)
                       throw Erreur_Jeu_Resultats(
                           QStringLiteral("La liste que lit la requête « %1 » n'existe plus.").arg(nom));
                   return p->copie_lignes_visibles();
               }};
}

void Registre_Requetes::definir_fournisseur(const QString& nom, Fournisseur fournisseur) {
    entrees_[nom.toUpper()] = Entree{{}, std::move(fournisseur)};
}

bool Registre_Requetes::contient(const QString& nom) const {
    return entrees_.contains(nom.toUpper());
}

QString Registre_Requetes::sql(const QString& nom) const {
    // For an unknown name, value() returns a default Entree, which gives an empty text.
    return entrees_.value(nom.toUpper()).sql;
}

Donnees_Ptr Registre_Requetes::charger(const QString& nom) const {
    const auto it = entrees_.constFind(nom.toUpper());
    // This also covers a name defined with an empty provider function.
    if (it == entrees_.constEnd() || !it->fournisseur)
        throw Erreur_Jeu_Resultats(QStringLiteral("La requête « %1 » n'existe pas.").arg(nom));
    Donnees_Ptr d = it->fournisseur();
    return d ? d : std::make_shared<const Donnees>();
}
