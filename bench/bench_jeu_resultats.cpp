// Speed of the result sets on a shop-sized catalogue (100 000 articles, 150 000 barcodes),
// on the private test server: loading the article list, one keystroke of a three-word
// search, sorting by a column, a barcode look-up, and the same search sent to the server.
//
//   cmake --build build --target bench && build/bench/bench_jeu_resultats
//
// ZV_BENCH_ARTICLES=<n> makes a smaller catalogue (the barcodes scale with it).
#include "Fiche_Article.h"
#include "Base_Donnees.h"
#include "Generateur_Catalogue.h"
#include "Jeu_Resultats.h"
#include "Operations_Jeu_Resultats.h"
#include "Saisie_Recherche.h"
#include "Serveur_Test.h"
#include "Sql.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <numeric>
#include <unistd.h>

namespace {
const QString Requete_Articles = QStringLiteral("select * from Article_Table WHERE Supprime<>1");
// Two successive keystrokes of the same search, typed in lower case.
const QString Frappes[2] = {QStringLiteral("eau ifri 1.5"), QStringLiteral("eau ifri 1.5l")};
const QString Frappes_Un_Mot[2] = {QStringLiteral("ea"), QStringLiteral("eau")};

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

void Chargement_Articles(benchmark::State& state) {
    const bool photos = state.range(0) != 0;
    utiliser_base(photos ? banc->base_photos : banc->base);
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
BENCHMARK(Chargement_Articles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void filtrer(benchmark::State& state, const QString (&frappes)[2]) {
    Jeu_Resultats jeu(QStringLiteral("Article"));
    jeu.charger_donnees(banc->articles);
    jeu.definir_options_filtre({true, true});
    jeu.activer_filtre(true);
    jeu.definir_filtre(Construire_Filtre_Recherche(frappes[1])); // builds the upper-case copies
    int i = 0;
    for (auto _ : state)
        jeu.definir_filtre(Construire_Filtre_Recherche(frappes[i++ & 1]));
    jeu.definir_filtre(Construire_Filtre_Recherche(frappes[1]));
    state.counters["lignes"] = jeu.nb_lignes();
}

void Filtre_Trois_Mots(benchmark::State& state) {
    filtrer(state, Frappes);
}
BENCHMARK(Filtre_Trois_Mots)->Unit(benchmark::kMillisecond);

void Filtre_Un_Mot(benchmark::State& state) {
    filtrer(state, Frappes_Un_Mot);
}
BENCHMARK(Filtre_Un_Mot)->Unit(benchmark::kMillisecond);

// The first keystroke after a load also builds the upper-case copies of the three columns.
void Premiere_Frappe(benchmark::State& state) {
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
        jeu.definir_filtre(Construire_Filtre_Recherche(Frappes[1]));
    }
    state.counters["lignes"] = jeu.nb_lignes();
}
BENCHMARK(Premiere_Frappe)->Unit(benchmark::kMillisecond);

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
BENCHMARK(Tri_Designation)->Unit(benchmark::kMillisecond);

void Chercher_Code_Barre(benchmark::State& state) {
    const QStringList& codes = banc->catalogue.exemples_codes_barres;
    int i = 0, trouves = 0;
    for (auto _ : state)
        trouves += Chercher_Article_Par_Code(codes[i++ % codes.size()]).has_value();
    state.counters["trouves"] = benchmark::Counter(trouves, benchmark::Counter::kAvgIterations);
}
BENCHMARK(Chercher_Code_Barre)->Unit(benchmark::kMillisecond);

void Recherche_Serveur(benchmark::State& state) {
    int i = 0;
    Donnees_Ptr d;
    for (auto _ : state)
        d = Interroger_SQL(QStringLiteral("SELECT * FROM Article_Table WHERE Supprime<>1 AND (%1)")
                               .arg(Construire_Filtre_Recherche(Frappes[i++ & 1])));
    state.counters["lignes"] = d ? d->nb_lignes() : 0;
}
BENCHMARK(Recherche_Serveur)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time for the summary.
class Rapport : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> temps_ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                temps_ms[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Serveur_Test::instance().demarrer();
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
        Generer_Catalogue(avec_photos);
        b.base_photos = base_photos.nom();

        Base_Test base;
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
        // What the first case-insensitive search adds: the three columns in one block each.
        for (const char* champ : {"Designation", "Marque", "Intitule"})
            b.articles->texte_continu(b.articles->indice_champ(QString::fromLatin1(champ)), true);
        const double rss_colonnes = rss_mo(), tas_colonnes = tas_mo();
        utiliser_base(b.base_photos);
        Donnees_Ptr photos = Interroger_SQL(Requete_Articles);
        const double rss_photos = rss_mo(), tas_photos = tas_mo();
        photos.reset();
        utiliser_base(b.base);
        std::printf("Mémoire : RSS %.1f Mo avant chargement (tas %.1f Mo)\n", rss_avant, tas_avant);
        std::printf("  liste chargée          RSS +%6.1f Mo, tas +%6.1f Mo\n", rss_charge - rss_avant,
                    tas_charge - tas_avant);
        std::printf("  colonnes de recherche  RSS +%6.1f Mo, tas +%6.1f Mo\n", rss_colonnes - rss_charge,
                    tas_colonnes - tas_charge);
        std::printf("  liste avec photos      RSS +%6.1f Mo, tas +%6.1f Mo\n\n", rss_photos - rss_colonnes,
                    tas_photos - tas_colonnes);

        Rapport rapport;
        benchmark::RunSpecifiedBenchmarks(&rapport);
        const auto memoire = rapport.temps_ms.find("Filtre_Trois_Mots");
        const auto serveur = rapport.temps_ms.find("Recherche_Serveur");
        if (memoire != rapport.temps_ms.end() && serveur != rapport.temps_ms.end() && memoire->second > 0)
            std::printf(
                "\nRecherche de trois mots : en mémoire %.2f ms, sur le serveur %.2f ms (%.0f fois plus "
                "long)\n",
                memoire->second, serveur->second, serveur->second / memoire->second);
        banc = nullptr;
    }
    benchmark::Shutdown();
    Serveur_Test::instance().arreter();
    return code;
}
