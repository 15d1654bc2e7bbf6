#pragma once

#include "Jeu_Resultats.h"
#include "Recherche_Tapee.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

class Modele_Jeu_Resultats;

// The article a picker hands back to its caller, read from the chosen row.
struct Article_Choisi {
    qint64 article_id = 0;
    QString designation;
    QString intitule;
    QString marque;
    QString contenance;
    QDate peremption; // invalid when the article has none
    double prix_vente = 0;
    double prix_achat = 0;
    qint64 parent_id = 0;      // Article_Parent_ID: 0 for an ordinary article
    int unites_par_paquet = 0; // Packet_Quantite_Unitaire, whole part
    QByteArray photo;
    int quantite = 0; // stock, whole part
    int stock_min = 0;
    QString code_article;
    QString code_externe;
};

// The current row of any list of Article_Table rows; a field the list lacks stays empty.
Article_Choisi Lire_Article_Choisi(const Jeu_Resultats& liste);

// The filter of the association picker: the designation starts with the first word, the
// brand holds the second, the wording the third; a missing or empty word adds nothing.
QString Filtre_Association(const QString& texte);

// The list of a picker: every article not deleted, packets included, each with its full title
// (Titre = designation, brand, contents and wording), filtered without regard to letter case.
// The article picker keeps it ordered by designation and filters on one to three words
// anywhere in the designation, brand or wording; the association picker keeps the query's
// order and uses Filtre_Association.
class Liste_Choix_Article {
public:
    enum class Genre { Recherche, Association };

    explicit Liste_Choix_Article(Genre genre);

    Genre genre() const { return genre_; }
    Jeu_Resultats& Article() { return article_; }
    const Jeu_Resultats& Article() const { return article_; }
    Registre_Requetes& Requetes() { return requetes_; }
    static QString Requete() { return QStringLiteral("ArticleProvider"); }

    // Reads the list again from the database (the source, when given, shows it).
    void Recharger(Modele_Jeu_Resultats* source = nullptr);
    // Lets the rows go once the picker is closed: a catalogue is large.
    void Fermer();
    void Filtrer(const QString& texte);
    // The order of a click on the column's title; the current article stays current.
    void Trier_Par_Titre();
    // The current row; nothing when the list shows no row.
    std::optional<Article_Choisi> Choix() const;

private:
    Genre genre_;
    Registre_Requetes requetes_;
    Jeu_Resultats article_;
    Recherche_Tapee recherche_;
};
