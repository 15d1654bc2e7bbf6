// Speed of an inventory on a shop-sized catalogue (100 000 articles and packets), on the
// private test server:
//
//   - opening the inventory window's lists (the list, its search copy, the stock summary);
//   - opening an inventory (the frozen quantities written, then the list read again);
//   - one count typed and Enter (the count written, the list read again on the same article,
//     the summary computed again), and a keystroke of the search field;
//   - closing the inventory;
//   - the export of 100 000 rows to a spreadsheet file.
//
//   cmake --build build --target bench && build/bench/bench_inventaire
//
// ZV_BENCH_ARTICLES=<n> makes a smaller catalogue. Times are medians over several runs.
#include "Export_Tableur.h"
#include "Generateur_Catalogue.h"
#include "Interlocuteur_Script.h"
#include "Inventaire.h"
#include "Inventaire_Form.h"
#include "Mesures.h"
#include "Serveur_Test.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int Passes = 5;

void afficher(const char* quoi, const std::vector<double>& v) {
    std::printf("%-62s %9.1f ms (min %.1f, max %.1f)\n", quoi, mediane(v),
                *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Serveur_Test::instance().demarrer(true);
    if (!Serveur_Test::instance().en_marche()) {
        std::fprintf(stderr, "Le serveur de test ne démarre pas.\n");
        return 1;
    }
    Parametres_Catalogue parametres;
    if (const int n = qEnvironmentVariableIntValue("ZV_BENCH_ARTICLES"); n > 0) {
        parametres.nb_codes_barres = int(qint64(parametres.nb_codes_barres) * n / parametres.nb_articles);
        parametres.nb_articles = n;
    }
    {
        Base_Test base(true);
        const Catalogue_Genere cat = Generer_Catalogue(parametres);
        std::printf("Catalogue : %d articles (%d paquets, %d supprimés), %d codes à barres\n\n", cat.articles,
                    cat.paquets, cat.supprimes, cat.codes_barres);

        Interlocuteur_Script oui;
        std::vector<double> rechargements, capitaux, ouvertures_fenetre, ouvertures, comptes, frappes,
            clotures, ouvertures_sql, clotures_sql;
        for (int i = 0; i < Passes; ++i) {
            Inventaire inventaire;
            ouvertures_fenetre.push_back(mesurer([&] { inventaire.Ouvrir(); }));
            oui.reponses = {true};
            ouvertures.push_back(mesurer([&] { inventaire.Cloture_ButtonClick(oui); }));
            inventaire.Liste().aller_a(inventaire.Liste().nb_lignes() / 2);
            comptes.push_back(mesurer([&] { inventaire.Search_EditEntree(QStringLiteral("17"), oui); }));
            rechargements.push_back(mesurer([&] { inventaire.Recharger(); }));
            capitaux.push_back(mesurer([&] { inventaire.Calculer_Les_Capitaux(); }));
            frappes.push_back(mesurer([&] { inventaire.Rechercher(QStringLiteral("EAU")); }));
            oui.reponses = {true};
            clotures.push_back(mesurer([&] { inventaire.Cloture_ButtonClick(oui); }));
            ouvertures_sql.push_back(mesurer([] { Ouvrir_Inventaire_Base(); }));
            clotures_sql.push_back(mesurer([] { Cloturer_Inventaire_Base(); }));
        }
        afficher("Ouverture de la fenêtre (liste, copie, capital)", ouvertures_fenetre);
        afficher("Ouverture d'un inventaire (écritures, liste relue, capital)", ouvertures);
        afficher("  dont la transaction seule", ouvertures_sql);
        afficher("Un comptage tapé et Entrée (écriture, liste relue, capital)", comptes);
        afficher("  dont la liste relue (avec sa copie) et le capital", rechargements);
        afficher("  dont le capital seul", capitaux);
        afficher("Une frappe dans le champ de recherche (\"EAU\")", frappes);
        afficher("Clôture de l'inventaire (écritures, liste relue, capital)", clotures);
        afficher("  dont la transaction seule", clotures_sql);

        Inventaire inventaire;
        inventaire.Ouvrir();
        inventaire.Liste().activer_filtre(false); // packets too: every row of the catalogue
        const QList<Colonne_Export>& colonnes = Inventaire_Form::Colonnes_Export();
        QTemporaryDir dossier;
        Options_Export options;
        options.dossier = dossier.path();
        std::vector<double> exports;
        for (int i = 0; i < 3; ++i)
            exports.push_back(mesurer([&] {
                if (const auto erreur =
                        Ecrire_Classeur(Chemin_Export(options), inventaire.Liste(), colonnes, options))
                    std::fprintf(stderr, "%s\n", qPrintable(*erreur));
            }));
        char libelle[80];
        std::snprintf(libelle, sizeof libelle, "Export de %d lignes, 8 colonnes (.xlsx)",
                      inventaire.Liste().nb_lignes());
        afficher(libelle, exports);
    }
    Serveur_Test::instance().arreter();
    return 0;
}
