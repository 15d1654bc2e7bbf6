// Speed of the result sets on a shop-sized catalogue (100 000 articles, 150 000 barcodes,
// half the designations written with their accents), on the private test server: loading
// the article list beside the raw Connector/C fetch of the same statement, the picker's
// list, keystrokes of one, two and three words (the first after a load too), an edit of one
// row of a list shown in a grid, sorting by a column, a barcode look-up, the same search
// sent to the server, and the rows that accent-blind searches find in memory and on the
// server. Every time is the median of several repetitions; a summary follows.
//
//   cmake --build build --target bench && build/bench/bench_jeu_resultats
//
// ZV_BENCH_ARTICLES=<n> makes a smaller catalogue (the barcodes scale with it).
#include "Base_Donnees.h"
#include "Choix_Article.h"
#include "Connexion.h"
#include "Fiche_Article.h"
#include "Generateur_Catalogue.h"
#include "Jeu_Resultats.h"
#include "Mesures.h"
#include "Modele_Jeu_Resultats.h"
#include "Operations_Jeu_Resultats.h"
#include "Saisie_Recherche.h"
#include "Serveur_Test.h"
#include "Sql.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <mysql.h>
#include <numeric>
#include <stdexcept>
#include <unistd.h>

namespace {
const QString Requete_Articles = QStringLiteral("select * from Article_Table WHERE Supprime<>1");
// Two successive keystrokes of the same search, typed in lower case.
const QString Frappes[2] = {QStringLiteral("eau ifri 1.5"), QStringLiteral("eau ifri 1.5l")};
const QString Frappes_Un_Mot[2] = {QStringLiteral("ea"), QStringLiteral("eau")};
const QString Frappes_Deux_Mots[2] = {QStringLiteral("eau if"), QStringLiteral("eau ifr")};
// What is typed first after a load, by argument: one letter, two, then one, two and three
// words.
const QString Premieres[] = {QStringLiteral("e"), QStringLiteral("ea"), QStringLiteral("eau"),
                             QStringLiteral("eau ifri"), QStringLiteral("eau ifri 1.5l")};
// Searches whose words the shop types without their accents.
const char* const Sans_Accents[] = {"creme", "cafe moulu", "eco"};
constexpr int Repetitions = 5;

struct Banc {
    QString base, base_photos;
    Catalogue_Genere catalogue;
    Donnees_Ptr articles; // loaded once, shared by the in-memory benchmarks
};

Banc* banc = nullptr;

void utiliser_base(const QString& nom) {
    Base_Donnees::Definir(QStringLiteral("127.0.0.1"), Serveur_Test::instance().port(), nom);
}

// Bytes the allocator has handed out and not taken back: unlike the resident size, it does
// not hide what reuses memory freed earlier in the run (the generator's).
double tas_mo() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double rss_mo() {
    long pages = 0, residentes = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &residentes) != 2)
            residentes = 0;
        std::fclose(f);
    }
    return double(residentes) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

QString base_de(bool photos) {
    return photos ? banc->base_photos : banc->base;
}

// Arg: 0 without photos, 1 with a photo on one article in ten. Raw and engine loads run
// one after the other in each repetition, so that both see the same server and caches.
void Chargement_Brut(benchmark::State& state) {
    Connexion_Brute brut(base_de(state.range(0) != 0), Serveur_Test::instance().port());
    const QByteArray sql = Requete_Articles.toUtf8();
    int lignes = 0;
    for (auto _ : state)
        lignes = std::max(lignes, brut.lire(sql, state.range(1) != 0));
    state.counters["lignes"] = lignes;
}
BENCHMARK(Chargement_Brut)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"photos", "tampon"})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions);

void Chargement_Articles(benchmark::State& state) {
    utiliser_base(base_de(state.range(0) != 0));
    Registre_Requetes requetes;
    requetes.definir_sql(QStringLiteral("ArticleProvider"), Requete_Articles);
    Jeu_Resultats jeu(QStringLiteral("Article"), &requetes);
    for (auto _ : state) {
        Reinitialiser_Jeu_Resultats(jeu, QStringLiteral("ArticleProvider"));
        Ouvrir_Jeu_Resultats(jeu, nullptr);
    }
    state.counters["lignes"] = jeu.nb_lignes();
    utiliser_base(banc->base);
}
BENCHMARK(Chargement_Articles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

// The article picker: the same statement, a calculated title, ordered by designation.
void Chargement_Choix_Article(benchmark::State& state) {
    Liste_Choix_Article choix(Liste_Choix_Article::Genre::Recherche);
    for (auto _ : state)
        choix.Recharger();
    state.counters["lignes"] = choix.Article().nb_lignes();
}
BENCHMARK(Chargement_Choix_Article)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

void filtrer(benchmark::State& state, const QString (&frappes)[2]) {
    Jeu_Resultats jeu(QStringLiteral("Article"));
    jeu.charger_donnees(banc->articles);
    jeu.definir_options_filtre({true, true});
    jeu.activer_filtre(true);
    jeu.definir_filtre(Construire_Filtre_Recherche(frappes[1]));
    int i = 0;
    for (auto _ : state)
        jeu.definir_filtre(Construire_Filtre_Recherche(frappes[i++ & 1]));
    jeu.definir_filtre(Construire_Filtre_Recherche(frappes[1]));
    state.counters["lignes"] = jeu.nb_lignes();
}

void Filtre_Un_Mot(benchmark::State& state) {
    filtrer(state, Frappes_Un_Mot);
}
BENCHMARK(Filtre_Un_Mot)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

void Filtre_Deux_Mots(benchmark::State& state) {
    filtrer(state, Frappes_Deux_Mots);
}
BENCHMARK(Filtre_Deux_Mots)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

void Filtre_Trois_Mots(benchmark::State& state) {
    filtrer(state, Frappes);
}
BENCHMARK(Filtre_Trois_Mots)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

// The first keystroke after a load, on rows just converted (a fresh block, as a load gives).
void Premiere_Frappe(benchmark::State& state) {
    const QString& texte = Premieres[state.range(0)];
    std::vector<int> toutes(size_t(banc->articles->nb_lignes()));
    std::iota(toutes.begin(), toutes.end(), 0);
    Jeu_Resultats jeu(QStringLiteral("Article"));
    jeu.definir_options_filtre({true, true});
    jeu.activer_filtre(true);
    for (auto _ : state) {
        state.PauseTiming();
        jeu.definir_filtre(QString());
        jeu.charger_donnees(std::make_shared<const Donnees>(banc->articles->extraire_lignes(toutes)));
        state.ResumeTiming();
        jeu.definir_filtre(Construire_Filtre_Recherche(texte));
    }
    state.counters["lignes"] = jeu.nb_lignes();
}
BENCHMARK(Premiere_Frappe)
    ->DenseRange(0, 4)
    ->Iterations(20) // each one loads the rows again, untimed
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions);

// One row of a list shown in a grid edited, as a document's line is. Arg: 0 the load's
// order, 1 ordered by designation and filtered on "E" (the edited row stays visible and in
// place), 2 the same with the designation edited so that the row moves.
void Edition_Ligne(benchmark::State& state) {
    Jeu_Resultats jeu(QStringLiteral("Article"));
    jeu.charger_donnees(banc->articles);
    if (state.range(0) > 0) {
        jeu.trier_par(QStringLiteral("Designation"));
        jeu.definir_options_filtre({true, true});
        jeu.definir_filtre(Construire_Filtre_Recherche(QStringLiteral("e")));
        jeu.activer_filtre(true);
    }
    Modele_Jeu_Resultats grille(&jeu);
    jeu.aller_a(jeu.nb_lignes() / 2);
    const QString designation = jeu.texte(QStringLiteral("Designation"));
    int i = 0;
    for (auto _ : state) {
        if (state.range(0) == 2)
            jeu.definir_valeur(QStringLiteral("Designation"),
                               (i++ & 1) ? designation : QStringLiteral("AAA ") + designation);
        else
            jeu.definir_valeur(QStringLiteral("Quantite"), i++);
    }
    state.counters["lignes"] = grille.rowCount();
}
BENCHMARK(Edition_Ligne)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

void Tri_Designation(benchmark::State& state) {
    Jeu_Resultats jeu(QStringLiteral("Article"));
    jeu.charger_donnees(banc->articles);
    Ajouter_Index_Tri(jeu);
    jeu.selectionner_index(QStringLiteral("DESIGNATION_DESC"));
    int i = 0;
    for (auto _ : state)
        jeu.selectionner_index((i++ & 1) ? QStringLiteral("DESIGNATION_DESC")
                                         : QStringLiteral("DESIGNATION_ASC"));
    state.counters["lignes"] = jeu.nb_lignes();
}
BENCHMARK(Tri_Designation)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

void Chercher_Code_Barre(benchmark::State& state) {
    const QStringList& codes = banc->catalogue.exemples_codes_barres;
    int i = 0, trouves = 0;
    for (auto _ : state)
        trouves += Chercher_Article_Par_Code(codes[i++ % codes.size()]).has_value();
    state.counters["trouves"] = benchmark::Counter(trouves, benchmark::Counter::kAvgIterations);
}
BENCHMARK(Chercher_Code_Barre)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

void Recherche_Serveur(benchmark::State& state) {
    int i = 0;
    Donnees_Ptr d;
    for (auto _ : state)
        d = Interroger_SQL(QStringLiteral("SELECT * FROM Article_Table WHERE Supprime<>1 AND (%1)")
                               .arg(Construire_Filtre_Recherche(Frappes[i++ & 1])));
    state.counters["lignes"] = d ? d->nb_lignes() : 0;
}
BENCHMARK(Recherche_Serveur)->Unit(benchmark::kMillisecond)->Repetitions(Repetitions);

// Keeps each benchmark's median time for the summary.
class Rapport : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> temps_ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                temps_ms[r.run_name.function_name +
                         (r.run_name.args.empty() ? std::string() : "/" + r.run_name.args)] =
                    r.GetAdjustedRealTime();
    }
    double ms(const std::string& nom) const {
        const auto it = temps_ms.find(nom);
        return it == temps_ms.end() ? 0.0 : it->second;
    }
};

// The rows an accent-blind search finds in memory and on the server (whose collation
// ignores accents).
void compter_sans_accents(const Donnees_Ptr& articles) {
    std::printf("\nRecherches sans accents (lignes trouvées)      en mémoire   sur le serveur\n");
    for (const char* mots : Sans_Accents) {
        const QString filtre = Construire_Filtre_Recherche(QString::fromUtf8(mots));
        Jeu_Resultats jeu(QStringLiteral("Article"));
        jeu.charger_donnees(articles);
        jeu.definir_options_filtre({true, true});
        jeu.definir_filtre(filtre);
        jeu.activer_filtre(true);
        const Donnees_Ptr serveur = Interroger_SQL(
            QStringLiteral("SELECT Article_ID FROM Article_Table WHERE Supprime<>1 AND (%1)").arg(filtre));
        std::printf("  %-44s %10d %16d\n", qPrintable(QStringLiteral("\"%1\"").arg(QString::fromUtf8(mots))),
                    jeu.nb_lignes(), serveur->nb_lignes());
    }
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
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
    int code = 0;
    {
        Banc b;
        banc = &b;
        Base_Test base_photos;
        Parametres_Catalogue avec_photos = parametres;
        avec_photos.part_photos = 0.10;
        avec_photos.lignes_par_insertion = 200;
        avec_photos.accents = true;
        Generer_Catalogue(avec_photos);
        b.base_photos = base_photos.nom();

        Base_Test base;
        parametres.accents = true;
        b.catalogue = Generer_Catalogue(parametres);
        b.base = base.nom();
        std::printf("Catalogue : %d articles (%d paquets, %d supprimés), %d codes à barres\n",
                    b.catalogue.articles, b.catalogue.paquets, b.catalogue.supprimes,
                    b.catalogue.codes_barres);

        // Memory held by the loaded list, around its load.
        malloc_trim(0);
        const double rss_avant = rss_mo(), tas_avant = tas_mo();
        b.articles = Interroger_SQL(Requete_Articles);
        const double rss_charge = rss_mo(), tas_charge = tas_mo();
        const double rss_colonnes = rss_charge, tas_colonnes = tas_charge;
        utiliser_base(b.base_photos);
        Donnees_Ptr photos = Interroger_SQL(Requete_Articles);
        const double rss_photos = rss_mo(), tas_photos = tas_mo();
        photos.reset();
        utiliser_base(b.base);
        std::printf("Mémoire : RSS %.1f Mo avant chargement (tas %.1f Mo)\n", rss_avant, tas_avant);
        std::printf("  liste chargée          RSS +%6.1f Mo, tas +%6.1f Mo\n", rss_charge - rss_avant,
                    tas_charge - tas_avant);
        std::printf("  liste avec photos      RSS +%6.1f Mo, tas +%6.1f Mo\n\n", rss_photos - rss_colonnes,
                    tas_photos - tas_colonnes);

        Rapport rapport;
        benchmark::RunSpecifiedBenchmarks(&rapport);
        const auto& r = rapport;
        std::printf("\nRésumé (médianes de %d répétitions)\n", Repetitions);
        for (const bool photos : {false, true}) {
            const std::string p = photos ? "1" : "0";
            const double brut = std::min(r.ms("Chargement_Brut/photos:" + p + "/tampon:0"),
                                         r.ms("Chargement_Brut/photos:" + p + "/tampon:1"));
            const double moteur = r.ms("Chargement_Articles/" + p);
            std::printf("  chargement de la liste%-23s brut %7.1f ms, moteur %7.1f ms = %.2f x brut\n",
                        photos ? " (photos)" : "", brut, moteur, brut > 0 ? moteur / brut : 0.0);
            if (!photos) {
                const double choix = r.ms("Chargement_Choix_Article");
                std::printf("  chargement du sélecteur d'articles%-11s %21.1f ms = %.2f x brut\n", "", choix,
                            brut > 0 ? choix / brut : 0.0);
            }
        }
        const char* premieres[] = {"1 lettre", "2 lettres", "1 mot", "2 mots", "3 mots"};
        for (int i = 0; i < 5; ++i)
            std::printf("  première frappe après chargement, %-10s %8.2f ms\n", premieres[i],
                        r.ms("Premiere_Frappe/" + std::to_string(i)));
        std::printf("  frappes suivantes : 1 mot %.2f ms, 2 mots %.2f ms, 3 mots %.2f ms\n",
                    r.ms("Filtre_Un_Mot"), r.ms("Filtre_Deux_Mots"), r.ms("Filtre_Trois_Mots"));
        std::printf(
            "  édition d'une ligne (grille liée) : ordre du chargement %.3f ms, triée et filtrée %.3f ms,"
            " ligne déplacée %.3f ms\n",
            r.ms("Edition_Ligne/0"), r.ms("Edition_Ligne/1"), r.ms("Edition_Ligne/2"));
        const double memoire = r.ms("Filtre_Trois_Mots"), serveur = r.ms("Recherche_Serveur");
        if (memoire > 0)
            std::printf(
                "  recherche de trois mots : en mémoire %.2f ms, sur le serveur %.2f ms (%.0f fois plus "
                "long)\n",
                memoire, serveur, serveur / memoire);
        compter_sans_accents(b.articles);
        banc = nullptr;
    }
    benchmark::Shutdown();
    Serveur_Test::instance().arreter();
    return code;
}
