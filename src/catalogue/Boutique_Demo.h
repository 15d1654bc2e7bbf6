#pragma once

#include <QString>
#include <stdexcept>

// The demo shop: a small grocery's articles, packets, extra barcodes, clients, suppliers and
// the shop's own details, kept as semicolon-separated files (data/demo) and written into an
// empty shop database through the program's own creation steps.

// A demo that cannot be loaded: a database that already holds articles, a missing or
// malformed file. The message is French and meant to be shown as it is.
class Erreur_Demo : public std::runtime_error {
public:
    explicit Erreur_Demo(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct Bilan_Demo {
    int articles = 0;
    int paquets = 0;
    int codes_barres = 0; // rows of the barcode list
    int clients = 0;
    int fournisseurs = 0;
};

// Reads every file of the folder first, then writes them into the database in use in one
// transaction: all or nothing. Raises Erreur_Demo (nothing written) when the database holds
// articles, or a file is missing or wrong (its name and line in the message), Erreur_BDD
// when the server refuses.
Bilan_Demo Charger_Boutique_Demo(const QString& dossier);
