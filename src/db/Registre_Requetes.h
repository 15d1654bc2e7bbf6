#pragma once

#include "Donnees.h"

#include <QHash>
#include <QString>
#include <functional>

class Jeu_Resultats;

// The queries of one window, by name ("ArticleProvider", "SearchProvider"...): a SQL text
// run on the reading connection, the visible rows of another result set (a search copy
// reads the window's main list that way), or any function that returns rows. Names ignore
// letter case. A registry only hands out rows: it keeps none and knows no result set but
// the sources of its copies.
class Registre_Requetes {
public:
    using Fournisseur = std::function<Donnees_Ptr()>;

    void definir_sql(const QString& nom, const QString& sql);
    // The source may be destroyed first: the query then raises Erreur_Jeu_Resultats.
    void definir_copie(const QString& nom, Jeu_Resultats* source);
    void definir_fournisseur(const QString& nom, Fournisseur fournisseur);

    bool contient(const QString& nom) const;
    // The SQL text of a query given by definir_sql; empty for the other kinds.
    QString sql(const QString& nom) const;
    // Runs the query; never returns null (a provider's null is an empty block). Erreur_BDD
    // from the server passes through; an unknown name raises Erreur_Jeu_Resultats.
    Donnees_Ptr charger(const QString& nom) const;

private:
    struct Entree {
        QString sql;
        Fournisseur fournisseur;
    };
    QHash<QString, Entree> entrees_;
};
