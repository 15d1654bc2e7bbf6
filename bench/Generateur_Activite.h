#pragma once

#include <QDate>
#include <QString>

// Fills the database in use with a shop's daily activity over the articles it already holds:
// one cash period a day, sales by several cashiers through the opening hours (busier at the
// end of the week), returns, receptions from suppliers, losses, and the ledger rows of
// clients buying on credit and paying back, of suppliers, and of the owner's deposits and
// withdrawals. Deterministic for a given seed. The documents are written as validated ones;
// the stock is not moved (the history reads the documents, not the stock).
//
// On a shop's database each day is one transaction and every row takes the id the server
// gives it, as the program's own saves do: a run stopped at any moment leaves whole days or
// nothing, and tills (or a second run) writing meanwhile never collide with it. The fast path
// numbers the rows itself from the largest ids read at the start and sends them in large
// batches outside any transaction: only for a private server nobody else writes to.
struct Parametres_Activite {
    QDate debut = QDate::currentDate().addDays(-27);
    int nb_jours = 28;
    int ventes_par_jour = 40;         // on average; Friday is quieter, Thursday and Saturday busier
    double lignes_par_vente = 3.0;    // on average
    double part_lignes_retour = 0.01; // returned lines, per sale line
    double receptions_par_jour = 0.4;
    int lignes_par_reception = 12; // on average
    double pertes_par_jour = 0.3;
    double part_ventes_client = 0.12; // sales to a named client, some of them on credit
    int nb_utilisateurs = 3;          // cashiers created when fewer are active
    quint32 graine = 20240305;
    int lignes_par_insertion = 1000;
    bool chemin_rapide = false; // a private server only, see above
};

struct Activite_Generee {
    qint64 ventes = 0, lignes_vente = 0;
    qint64 retours = 0, lignes_retour = 0;
    qint64 receptions = 0, lignes_reception = 0;
    qint64 pertes = 0, lignes_perte = 0;
    qint64 credits = 0;
    qint64 exercices = 0;
};

// Needs articles; creates the users, clients and suppliers it needs when there are too few.
// Raises Erreur_BDD on a database failure.
Activite_Generee Generer_Activite(const Parametres_Activite& p = {});
