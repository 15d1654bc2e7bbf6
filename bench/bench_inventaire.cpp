// Speed of an inventory on a shop-sized catalogue (100 000 articles and packets), on the
// private test server:
//
//   - opening the inventory window's lists (the list, its search copy, the stock summary);
//   - opening an inventory (the frozen quantities written, then the list read again);
//   - one count typed and Enter (the count written, its row read again and put in the list,
//     the summary moved by the row's difference, the search field emptied);
//   - the list read again with its copy and its summary, as an opening or a closing does;
//   - each keystroke of a search, beside the same keystroke in the article window's list;
//   - closing the inventory;
//   - the export of 100 000 rows to a spreadsheet file.
//
//   cmake --build build --target bench && build/bench/bench_inventaire
//
// ZV_BENCH_ARTICLES=<n> makes a smaller catalogue. Every figure is a median of five passes with
// the process's CPU beside it; the summary table at the end gives each target and whether it is
// met, with the load average.
#include "Export_Tableur.h"
#include "Generateur_Catalogue.h"
#include "Interlocuteur_Script.h"
#include "Inventaire.h"
#include "Inventaire_Form.h"
#include "Liste_Articles.h"
#include "Mesures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int Passes = 5;
constexpr int Comptes_Par_Passe = 5;
// A scanner's pace: the count's row shown before the next article is in hand; closing in a
// moment however many were counted.
constexpr double Cible_Comptage_Ms = 10;
constexpr double Cible_Cloture_Ms = 200;
// What a user types to find an article, key by key, in the inventory's search field and in
// the article window's.
const QString Mots = QStringLiteral("EAU MINERALE IFRI");
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Resume resume;
    if (demarrer_serveur_banc() == 0)
        return 1;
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
        Serie rechargements, capitaux, ouvertures_fenetre, ouvertures, comptes, clotures, ouvertures_sql,
            clotures_sql;
        for (int i = 0; i < Passes; ++i) {
            Inventaire inventaire;
            // As the window does: the search field emptied after a count searches for "".
            inventaire.Definir_Sources({nullptr, [&] { inventaire.Rechercher(QString()); }});
            ouvertures_fenetre.chronometrer([&] { inventaire.Ouvrir(); });
            oui.reponses = {true};
            ouvertures.chronometrer([&] { inventaire.Cloture_ButtonClick(oui); });
            // Counts of articles spread over the list, each typed key by key then Enter.
            for (int k = 1; k <= Comptes_Par_Passe; ++k) {
                inventaire.Liste().aller_a(inventaire.Liste().nb_lignes() * k / (Comptes_Par_Passe + 1));
                inventaire.Rechercher(QStringLiteral("1"));
                inventaire.Rechercher(QStringLiteral("17"));
                comptes.chronometrer([&] { inventaire.Search_EditEntree(QStringLiteral("17"), oui); });
            }
            rechargements.chronometrer([&] { inventaire.Recharger(); });
            capitaux.chronometrer([&] { inventaire.Calculer_Les_Capitaux(); });
            oui.reponses = {true};
            clotures.chronometrer([&] { inventaire.Cloture_ButtonClick(oui); });
            ouvertures_sql.chronometrer([] { Ouvrir_Inventaire_Base(); });
            clotures_sql.chronometrer([] { Cloturer_Inventaire_Base(); });
        }

        // The inventory's keystrokes and the article list's, the same words typed in both,
        // in turn, each pass on lists just opened.
        Serie frappes, frappes_liste;
        for (int i = 0; i < Passes; ++i) {
            Inventaire inventaire;
            inventaire.Ouvrir();
            Liste_Articles articles;
            articles.Ouvrir();
            for (int n = 1; n <= Mots.size(); ++n) {
                const QString t = Mots.left(n);
                const auto inventaire_frappe = [&] {
                    frappes.chronometrer([&] { inventaire.Rechercher(t); });
                };
                const auto liste_frappe = [&] {
                    frappes_liste.chronometrer([&] { articles.Appliquer_Recherche(t); });
                };
                if ((n + i) % 2) {
                    inventaire_frappe();
                    liste_frappe();
                } else {
                    liste_frappe();
                    inventaire_frappe();
                }
            }
        }

        Inventaire inventaire;
        inventaire.Ouvrir();
        inventaire.Liste().activer_filtre(false); // packets too: every row of the catalogue
        const QList<Colonne_Export>& colonnes = Inventaire_Form::Colonnes_Export();
        QTemporaryDir dossier;
        Options_Export options;
        options.dossier = dossier.path();
        Serie exports;
        for (int i = 0; i < Passes; ++i)
            exports.chronometrer([&] {
                if (const auto erreur =
                        Ecrire_Classeur(Chemin_Export(options), inventaire.Liste(), colonnes, options))
                    std::fprintf(stderr, "%s\n", qPrintable(*erreur));
            });

        const double Frappe_Ms = Cible_Frappe_Ms(parametres.nb_articles);
        char libelle[128];
        resume.temps("ouverture de la fenêtre (liste, copie, capital)", ouvertures_fenetre.mediane());
        resume.temps("ouverture d'un inventaire (écritures, liste relue, capital)", ouvertures.mediane());
        resume.temps("  dont la transaction seule", ouvertures_sql.mediane());
        std::snprintf(libelle, sizeof libelle,
                      "un comptage tapé et Entrée (écriture, sa ligne relue) (max %.2f ms)",
                      comptes.max_mur());
        resume.temps(libelle, comptes.mediane(), Cible_Comptage_Ms);
        resume.temps("liste relue (avec sa copie) et capital", rechargements.mediane());
        resume.temps("  dont le capital seul", capitaux.mediane());
        std::snprintf(libelle, sizeof libelle, "frappe de recherche, \"EAU MINERALE IFRI\" (max %.2f ms)",
                      frappes.max_mur());
        resume.rapport(libelle, frappes.mediane(), rapport_median(frappes.mur, frappes_liste.mur), {},
                       Frappe_Ms);
        std::snprintf(libelle, sizeof libelle, "  la même dans la fenêtre Articles (max %.2f ms)",
                      frappes_liste.max_mur());
        resume.temps(libelle, frappes_liste.mediane(), Frappe_Ms);
        resume.temps("clôture de l'inventaire (écritures, lignes comptées relues, capital)", clotures.mediane(),
                     Cible_Cloture_Ms);
        resume.temps("  dont la transaction seule", clotures_sql.mediane());
        std::snprintf(libelle, sizeof libelle, "export de %d lignes, 8 colonnes (.xlsx)",
                      inventaire.Liste().nb_lignes());
        resume.temps(libelle, exports.mediane());
        resume.imprimer(
            "Résumé (médianes de 5 passes ; rapport : frappe de l'inventaire / frappe de la liste)");
    }
    Serveur_Test::instance().arreter();
    return 0;
}
