#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

// An article as the counter and the stock windows take it into a line.
struct Fiche_Article {
    qint64 article_id = 0;
    qint64 parent_id = 0;
    int unites_par_paquet = 0;
    int stock = 0;          // whole units, halves to even
    double stock_exact = 0; // as stored: a weighed article's 7,15 kg
    QString libelle;        // designation, one space, brand
    QString designation;
    QString marque;
    QString contenance;
    QString intitule;
    double prix_vente = 0;
    double prix_achat = 0;
    QByteArray photo;
    QDate peremption; // the zero date when none
};

// Stock of an article in whole units (halves to even); 0 when the article does not exist.
int Quantite_Stock_Article(qint64 article_id);
double Stock_Exact_Article(qint64 article_id);
// Finds an article by an additional barcode or by its internal code (deleted ones too).
// Each window keeps the article it found as its own current article.
std::optional<Fiche_Article> Chercher_Article_Par_Code(const QString& code);
// The article of that id; nothing when there is none (or for id 0).
std::optional<Fiche_Article> Charger_Article(qint64 article_id);
