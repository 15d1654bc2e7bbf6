#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// The closing report of a cash period (the "Z" of the till): what the drawer should hold
// against what the cashier counted, the sales, the ledger's movements and the refunds, for
// the whole till and per user. Every money figure comes from the history's totals statement
// run on the period's own rows (Exercice_ID), so the report and the history's "Total caisse"
// can never disagree on the same rows.
//
// The drawer's lines are money that changed hands, whole dinars as paid, and add up to what
// the drawer should hold: the opening + cash received for sales - change handed back + client
// payments - client credits (both outside sales and returns) - refunds - supplier payments -
// withdrawals + deposits.
struct Chiffres_Cloture {
    qint64 utilisateur = 0; // 0: the whole till
    QString nom;            // the user's name, empty for the whole till
    int nb_ventes = 0;      // validated sales (sales that have lines)
    double total_ventes = 0;
    double moyenne_vente = 0;
    QString premiere_vente; // Code_Vente of the first and last of them
    QString derniere_vente;
    double especes_recues = 0; // Montant_Recu of the sales
    double monnaie_rendue = 0; // Montant_Rendu of the sales (never below 0)
    double credit_ventes = 0;  // what sales left on their clients' accounts (not in the drawer)
    // The ledger's client rows written outside sales and returns (the client window): those
    // of a document are in its money already.
    double credit_clients = 0;
    double versements_clients = 0;
    double retours = 0;        // value of the returns
    double remboursements = 0; // paid back in money (Montant_Rembourse)
    double arrivages = 0;      // value of the receptions, line by line
    double credit_fournisseurs = 0;
    double versements_fournisseurs = 0;
    // What left the drawer for suppliers: receptions as paid (whole dinars), less what they
    // left on credit, plus what was paid on their accounts.
    double paiements_fournisseurs = 0;
    double retraits = 0;               // owner's withdrawals
    double alimentations = 0;          // owner's deposits
    double pertes = 0;
    double benefice = 0;
    double total_operations = 0; // the drawer's net movement over the period
    int actions_sensibles = 0;
};

struct Rapport_Cloture {
    qint64 exercice_id = 0;
    QDateTime ouverture;
    QDateTime cloture;          // invalid while the period is open
    bool heure_cloture = false; // whether cloture's time is known, not only its day
    double montant_ouverture = 0;
    std::optional<double> montant_declare; // counted at closing; none while open
    Chiffres_Cloture total;
    std::vector<Chiffres_Cloture> par_utilisateur; // users with a movement, by name

    double Attendu() const { return montant_ouverture + total.total_operations; }
    // Counted less expected: negative when the drawer is short.
    double Ecart() const { return montant_declare ? *montant_declare - Attendu() : 0; }
};

// Computes the report of a period from its rows. The period keeps only the day of its close:
// the closing itself gives the moment, which the kept report then carries; a period closed
// before reports were kept shows its day alone. Raises Erreur_BDD.
Rapport_Cloture Calculer_Rapport_Cloture(qint64 exercice_id, const QDateTime& moment_cloture = {});

// The report kept at closing, written once (joining the caller's transaction), and read back as
// it was kept: lines deleted afterwards in the administration view do not change what the
// till printed that evening. False, and nothing written, when the period's report was already
// kept: it is never replaced.
bool Enregistrer_Rapport_Cloture(const Rapport_Cloture& rapport);
std::optional<Rapport_Cloture> Lire_Rapport_Cloture(qint64 exercice_id);
// The kept report, or one computed now for a period closed before reports were kept.
Rapport_Cloture Rapport_Exercice(qint64 exercice_id);

// The text of the report as it is shown and printed: one row per entry, a label and a value
// (value empty for headings and separators).
struct Ligne_Rapport {
    enum class Genre { Titre, Tirets, Chiffre, Ecart };
    Genre genre = Genre::Chiffre;
    QString libelle;
    QString valeur;
    bool en_rouge = false; // a difference that is not zero
};
std::vector<Ligne_Rapport> Lignes_Rapport(const Rapport_Cloture& rapport, const QString& magasin);

// Serialised form kept in rapport_cloture_table.
QByteArray Rapport_Vers_Json(const Rapport_Cloture& rapport);
std::optional<Rapport_Cloture> Rapport_Depuis_Json(const QByteArray& json);
