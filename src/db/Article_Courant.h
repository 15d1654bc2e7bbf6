#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

// The article the last look-up found. A look-up that finds nothing leaves it empty:
// zeros, empty texts, no photo and the zero date.
struct Fiche_Article {
    qint64 article_id = 0;
    qint64 parent_id = 0;
    int unites_par_paquet = 0;
    int stock = 0;
    QString libelle; // designation, one space, brand
    QString intitule;
    double prix_vente = 0;
    double prix_achat = 0;
    QByteArray photo;
    QDate peremption; // the zero date when none
};

Fiche_Article& Article_Courant();

// Stock of an article in whole units (halves to even); 0 when the article does not exist.
int Quantite_Stock_Article(qint64 article_id);
// Finds an article by an additional barcode or by its internal code, and loads it into
// Article_Courant in every case. True when found.
bool Chercher_Article_Par_Code(const QString& code);
void Charger_Article_Courant(const QString& article_id);
