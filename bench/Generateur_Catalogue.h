#pragma once

#include <QString>
#include <QStringList>

// Fills the database in use with a shop's catalogue: articles with French designations,
// brands and titles in upper case as the shop types them, packets of real parents, internal
// codes, additional barcodes, and optionally photos. Deterministic for a given seed.
struct Parametres_Catalogue {
    int nb_articles = 100000; // packets included
    double part_paquets = 0.10;
    double part_supprimes = 0.03;
    int nb_codes_barres = 150000;
    double part_photos = 0.0;
    int taille_photo = 4096; // bytes, about
    quint32 graine = 20240513;
    int lignes_par_insertion = 1000;
    // Half the designations typed with their accents ("CRÈME FRAÎCHE", "Café moulu"), as
    // shops do, the other half without.
    bool accents = false;
};

struct Catalogue_Genere {
    int articles = 0;
    int paquets = 0;
    int supprimes = 0;
    int codes_barres = 0;
    int photos = 0;
    QStringList exemples_codes_barres; // some barcodes of Article_BC_Table, for look-ups
};

Catalogue_Genere Generer_Catalogue(const Parametres_Catalogue& p = {});
