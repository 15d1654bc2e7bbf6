// Speed of the counter on a shop-sized catalogue (100 000 articles, 150 000 barcodes), on the
// private test server:
//
//   - a scan turned into a sale line: the look-up by code the counter uses, then the line;
//   - validating a sale of 20 lines (some of them packets) with the counter's whole chain
//     (stock checks, the save applied once in one transaction, the stock procedure), beside
//     the bare cost of the same statements in one transaction, measured in the same run.
//
//   cmake --build build --target bench && build/bench/bench_comptoir
//
// ZV_BENCH_ARTICLES=<n> makes a smaller catalogue. Times are medians, with the process's CPU
// beside them; the summary table at the end gives the load average.
#include "Comptoir.h"
#include "Generateur_Catalogue.h"
#include "Interlocuteur_Script.h"
#include "Literaux.h"
#include "Mesures.h"
#include "Sql.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int Lignes_Vente = 20;
constexpr int Passes = 30;

// Pays exactly, and answers what it is asked ("Modifier" asks first) from its list.
struct Caissier : Interlocuteur_Script, Dialogues_Comptoir {
    Reglement_Vente monnaie(const Vente_A_Payer& v) override {
        Paiement_Vente p(v);
        p.Valider(*this);
        return p.Resultat();
    }
    std::optional<Choix_Client> choisir_client() override { return std::nullopt; }
    std::optional<qint64> choisir_article(const QString&) override { return std::nullopt; }
    std::optional<double> prix_unitaire(double, double) override { return std::nullopt; }
    std::optional<Ouverture> ouverture() override { return std::nullopt; }
    std::optional<double> cloture() override { return std::nullopt; }
    void imprimer(Impression_Vente, const Vente_Imprimable&) override {}
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Resume resume;
    if (demarrer_serveur_banc() == 0)
        return 1;
    int code = 0;
    try {
        Base_Test base(true);
        Parametres_Catalogue p;
        if (const int n = qEnvironmentVariableIntValue("ZV_BENCH_ARTICLES"); n > 0) {
            p.nb_articles = n;
            p.nb_codes_barres = n * 3 / 2;
        }
        const Catalogue_Genere catalogue = Generer_Catalogue(p);
        // Enough stock everywhere for every pass, and no alert threshold to report.
        Executer_SQL(QStringLiteral("UPDATE Article_Table SET Quantite=1000000, Stock_Min=0"));
        Executer_SQL(QStringLiteral("ANALYZE TABLE Article_Table, Article_BC_Table"));
        Session_Courante().utilisateur.id = 1;
        Executer_SQL(QStringLiteral(
            "INSERT INTO Exercice_Table (Ouverture_Date, Ouverture_Montant) VALUES (NOW(), 0)"));

        Caissier caissier;
        Comptoir comptoir(caissier, caissier);
        comptoir.Charger_Etat_Exercice();

        // Scans: the barcodes of the sample, ten rounds, 20 to a sale.
        Serie scans;
        const QStringList& codes = catalogue.exemples_codes_barres;
        for (int i = 0; i < codes.size() * 10; ++i) {
            if (i % Lignes_Vente == 0 && !comptoir.Ventes().est_vide())
                comptoir.Annuler();
            comptoir.Dernier();
            if (comptoir.Ventes().est_vide())
                comptoir.Creer_Nouvelle_Vente();
            scans.chronometrer([&] { comptoir.Traitement_Code_A_Barre(codes[i % codes.size()]); });
        }
        comptoir.Annuler();

        // A sale of 20 lines: 5 packets and 15 plain articles.
        const Donnees_Ptr paquets = Interroger_SQL(QStringLiteral(
            "SELECT Article_ID FROM Article_Table WHERE Article_Parent_ID<>0 AND Supprime=0 LIMIT 5"));
        const Donnees_Ptr simples = Interroger_SQL(QStringLiteral(
            "SELECT Article_ID FROM Article_Table WHERE Article_Parent_ID=0 AND Supprime=0 LIMIT 1000, 15"));
        std::vector<qint64> articles;
        for (int i = 0; i < paquets->nb_lignes(); ++i)
            articles.push_back(paquets->entier(i, 0));
        for (int i = 0; i < simples->nb_lignes(); ++i)
            articles.push_back(simples->entier(i, 0));
        for (const qint64 a : articles)
            comptoir.Inserer_ComptoirArticle(*Charger_Article(a));
        comptoir.Traitement_Nombre(QStringLiteral("3"));
        const qint64 vente = comptoir.Ventes().cle_courante();

        // The save and its bare statements one after the other in each pass: their ratio compares
        // runs made within the same seconds.
        Serie validations, nus;
        for (int passe = 0; passe < Passes; ++passe) {
            validations.chronometrer([&] {
                if (!comptoir.Enregistrer())
                    throw std::runtime_error("validation refusée");
            });
            caissier.reponses.push_back(true); // "Modifier" asks first
            comptoir.Modifier();

            // The same statements, bare: the amounts, one insert per line, the procedure, one commit.
            nus.chronometrer([&] {
                Transaction t;
                Executer_SQL(
                    QStringLiteral("Update Vente_Table set Montant_Total=%1,Montant_Recu=%1,Montant_Rendu=0 "
                                   "WHERE Vente_ID=%2")
                        .arg(Reel_Vers_SQL(comptoir.Total()))
                        .arg(vente));
                comptoir.Ventes().pour_chaque_ligne([&](const Jeu_Resultats& l) {
                    Executer_SQL(
                        QStringLiteral("Insert INTO ventearticle_table (Vente_ID, Article_ID, Quantite, PU, "
                                       "Prix_Achat, Article_Parent_ID, Packet_Quantite_Unitaire) VALUES "
                                       "('%1', '%2', '%3', '%4', '%5', '%6', '%7')")
                            .arg(vente)
                            .arg(l.entier(QStringLiteral("Article_ID")))
                            .arg(Reel_Vers_SQL(l.reel(QStringLiteral("Quantite"))),
                                 Reel_Vers_SQL(l.reel(QStringLiteral("PU"))),
                                 Reel_Vers_SQL(l.reel(QStringLiteral("Prix_Achat"))))
                            .arg(l.entier(QStringLiteral("Article_Parent_ID")))
                            .arg(l.entier(QStringLiteral("Packet_Quantite_Unitaire"))));
                });
                Executer_SQL(QStringLiteral("call Validation_Vente(%1)").arg(vente));
                t.valider();
            });
            Transaction t;
            Executer_SQL(QStringLiteral("call Annulation_Vente(%1)").arg(vente));
            t.valider();
        }
        std::printf("Catalogue : %d articles (%d paquets), %d codes-barres\n", catalogue.articles,
                    catalogue.paquets, catalogue.codes_barres);
        char libelle[96];
        std::snprintf(libelle, sizeof libelle, "scan -> ligne (%zu codes, max %.3f ms)", scans.taille(),
                      scans.max_mur());
        resume.temps(libelle, scans.mediane());
        std::snprintf(libelle, sizeof libelle, "validation d'une vente de %d lignes (%d paquets)",
                      int(articles.size()), int(paquets->nb_lignes()));
        resume.rapport(libelle, validations.mediane(), rapport_median(validations.mur, nus.mur), 1.5);
        resume.temps("  mêmes instructions nues dans une transaction", nus.mediane());
        resume.imprimer("Résumé (médianes ; rapport : validation / instructions nues de la même passe)");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Échec : %s\n", e.what());
        code = 1;
    }
    Serveur_Test::instance().arreter();
    return code;
}
