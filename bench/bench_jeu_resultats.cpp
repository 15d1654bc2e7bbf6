// Speed of the result sets on a shop-sized catalogue (100 000 articles, 150 000 barcodes,
// half the designations written with their accents), on the private test server: loading
// the article list beside the raw Connector/C fetch of the same statement, the picker's
// list, keystrokes of one, two and three words (the first after a load too), an edit of one
// row of a list shown in a grid, sorting by a column, a barcode look-up, the same search
// sent to the server, and the rows that accent-blind searches find in memory and on the
// server. The loads and their raw fetches run in turn within each repetition; every figure
// is a median of five repetitions at least, with the process's CPU beside the wall time; the
// summary table at the end gives each target and whether it is met, with the load average.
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
#include "Mesures_Benchmark.h"
#include "Modele_Jeu_Resultats.h"
#include "Operations_Jeu_Resultats.h"
#include "Saisie_Recherche.h"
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

// The loads beside the raw fetch, each repetition running every step once in turn (the
// first step moving on at each repetition): a ratio divides two runs made within the same
// seconds, whatever the neighbours did meanwhile. The raw fetch is the better of a buffered
// and an unbuffered read. Steps: with and without photos (one article in ten), the article
// list, and the picker (the same statement, a calculated title, ordered by designation).
struct Chargements {
    Serie brut, brut_photos, liste, liste_photos, choix;
};
Chargements chargements;

void Chargements_Alternes(benchmark::State& state) {
    const int port = Serveur_Test::instance().port();
    Connexion_Brute brut(banc->base, port), brut_photos(banc->base_photos, port);
    const QByteArray sql = Requete_Articles.toUtf8();
    Registre_Requetes requetes, requetes_photos;
    requetes.definir_sql(QStringLiteral("ArticleProvider"), Requete_Articles);
    requetes_photos.definir_sql(QStringLiteral("ArticleProvider"), Requete_Articles);
    Jeu_Resultats jeu(QStringLiteral("Article"), &requetes),
        jeu_photos(QStringLiteral("Article"), &requetes_photos);
    Liste_Choix_Article choix(Liste_Choix_Article::Genre::Recherche);
    const auto charger = [](Jeu_Resultats& j, const QString& base) {
        utiliser_base(base);
        Reinitialiser_Jeu_Resultats(j, QStringLiteral("ArticleProvider"));
        Ouvrir_Jeu_Resultats(j, nullptr);
        utiliser_base(banc->base);
    };
    Alternance a;
    a.ajouter("flux", [&] { brut.lire(sql, false); });
    a.ajouter("tampon", [&] { brut.lire(sql, true); });
    a.ajouter("liste", [&] { charger(jeu, banc->base); });
    a.ajouter("flux photos", [&] { brut_photos.lire(sql, false); });
    a.ajouter("tampon photos", [&] { brut_photos.lire(sql, true); });
    a.ajouter("liste photos", [&] { charger(jeu_photos, banc->base_photos); });
    a.ajouter("choix", [&] { choix.Recharger(); });
    for (auto _ : state)
        a.executer(Repetitions_Benchmark);
    chargements = {minimum(a.serie("flux"), a.serie("tampon")),
                   minimum(a.serie("flux photos"), a.serie("tampon photos")), a.serie("liste"),
                   a.serie("liste photos"), a.serie("choix")};
    state.counters["liste_x_brut"] = rapport_median(chargements.liste.mur, chargements.brut.mur);
    state.counters["choix_x_brut"] = rapport_median(chargements.choix.mur, chargements.brut.mur);
    state.counters["lignes"] = jeu.nb_lignes();
}
BENCHMARK(Chargements_Alternes)->Iterations(1)->Unit(benchmark::kMillisecond);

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
BENCHMARK(Filtre_Un_Mot)->Apply(Reglages);

void Filtre_Deux_Mots(benchmark::State& state) {
    filtrer(state, Frappes_Deux_Mots);
}
BENCHMARK(Filtre_Deux_Mots)->Apply(Reglages);

void Filtre_Trois_Mots(benchmark::State& state) {
    filtrer(state, Frappes);
}
BENCHMARK(Filtre_Trois_Mots)->Apply(Reglages);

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
    ->Apply(Reglages);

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
BENCHMARK(Edition_Ligne)->DenseRange(0, 2)->Apply(Reglages);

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
BENCHMARK(Tri_Designation)->Apply(Reglages);

void Chercher_Code_Barre(benchmark::State& state) {
    const QStringList& codes = banc->catalogue.exemples_codes_barres;
    int i = 0, trouves = 0;
    for (auto _ : state)
        trouves += Chercher_Article_Par_Code(codes[i++ % codes.size()]).has_value();
    state.counters["trouves"] = benchmark::Counter(trouves, benchmark::Counter::kAvgIterations);
}
BENCHMARK(Chercher_Code_Barre)->Apply(Reglages);

void Recherche_Serveur(benchmark::State& state) {
    int i = 0;
    Donnees_Ptr d;
    for (auto _ : state)
        d = Interroger_SQL(QStringLiteral("SELECT * FROM Article_Table WHERE Supprime<>1 AND (%1)")
                               .arg(Construire_Filtre_Recherche(Frappes[i++ & 1])));
    state.counters["lignes"] = d ? d->nb_lignes() : 0;
}
BENCHMARK(Recherche_Serveur)->Apply(Reglages);

// The rows an accent-blind search finds in memory and on the server (whose collation
// ignores accents): the same count is the target.
void compter_sans_accents(const Donnees_Ptr& articles, Resume& resume) {
    for (const char* mots : Sans_Accents) {
        const QString filtre = Construire_Filtre_Recherche(QString::fromUtf8(mots));
        Jeu_Resultats jeu(QStringLiteral("Article"));
        jeu.charger_donnees(articles);
        jeu.definir_options_filtre({true, true});
        jeu.definir_filtre(filtre);
        jeu.activer_filtre(true);
        const Donnees_Ptr serveur = Interroger_SQL(
            QStringLiteral("SELECT Article_ID FROM Article_Table WHERE Supprime<>1 AND (%1)").arg(filtre));
        resume.valeur("sans accents \"" + std::string(mots) + "\" : lignes en mémoire / serveur",
                      std::to_string(jeu.nb_lignes()) + " / " + std::to_string(serveur->nb_lignes()),
                      "égales", jeu.nb_lignes() == serveur->nb_lignes());
    }
}
} // namespace

int main(int argc, char** argv) {
    Resume resume;
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (demarrer_serveur_banc() == 0)
        return 1;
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
        char memoire[64];
        std::snprintf(memoire, sizeof memoire, "%.1f Mo", tas_charge - tas_avant);

        Rapport_Medianes r;
        benchmark::RunSpecifiedBenchmarks(&r);
        constexpr double Edition_Ms = 0.15, Chargement_X = 1.3;
        const bool grossiste = parametres.nb_articles > 100000;
        const double Frappe_Ms = Cible_Frappe_Ms(parametres.nb_articles);
        // A wholesaler's first search, one to three words, answers as fast as a shop's keystroke
        // (4 ms), and the picker opens nearly as fast as its rows are read.
        const double Premiere_Mots_Ms = grossiste ? 4.0 : Frappe_Ms;
        const double Choix_X = grossiste ? 1.15 : Chargement_X;
        if (chargements.brut.taille() > 0) {
            const Chargements& c = chargements;
            resume.temps("lecture brute de la liste (Connector/C)", c.brut.mediane());
            resume.rapport("chargement de la liste", c.liste.mediane(),
                           rapport_median(c.liste.mur, c.brut.mur), Chargement_X);
            resume.rapport("chargement du sélecteur d'articles", c.choix.mediane(),
                           rapport_median(c.choix.mur, c.brut.mur), Choix_X);
            resume.temps("lecture brute de la liste avec photos", c.brut_photos.mediane());
            resume.rapport("chargement de la liste avec photos", c.liste_photos.mediane(),
                           rapport_median(c.liste_photos.mur, c.brut_photos.mur));
        }
        const char* premieres[] = {"1 lettre", "2 lettres", "1 mot", "2 mots", "3 mots"};
        for (int i = 0; i < 5; ++i)
            if (r.a_tourne("Premiere_Frappe/" + std::to_string(i)))
                resume.temps(std::string("première frappe après chargement, ") + premieres[i],
                             r.temps("Premiere_Frappe/" + std::to_string(i)),
                             i >= 2 ? Premiere_Mots_Ms : Frappe_Ms);
        for (const auto& [nom, libelle] : {std::pair{"Filtre_Un_Mot", "frappe suivante, 1 mot"},
                                           std::pair{"Filtre_Deux_Mots", "frappe suivante, 2 mots"},
                                           std::pair{"Filtre_Trois_Mots", "frappe suivante, 3 mots"}})
            if (r.a_tourne(nom))
                resume.temps(libelle, r.temps(nom), Frappe_Ms);
        // While a grid shares the rows, an edit copies one block of the edited column: a
        // wholesaler's list edits as fast as a shop's, but where the row moves in the order.
        const char* editions[] = {"ordre du chargement", "triée et filtrée", "ligne déplacée"};
        for (int i = 0; i < 3; ++i)
            if (r.a_tourne("Edition_Ligne/" + std::to_string(i)))
                resume.temps(std::string("édition d'une ligne (grille liée), ") + editions[i],
                             r.temps("Edition_Ligne/" + std::to_string(i)),
                             i < 2 || !grossiste ? std::optional<double>(Edition_Ms) : std::nullopt);
        if (r.a_tourne("Tri_Designation"))
            resume.temps("tri par désignation", r.temps("Tri_Designation"));
        if (r.a_tourne("Chercher_Code_Barre"))
            resume.temps("article cherché par code à barres", r.temps("Chercher_Code_Barre"));
        if (r.a_tourne("Recherche_Serveur"))
            resume.temps("trois mots cherchés sur le serveur", r.temps("Recherche_Serveur"));
        resume.valeur("mémoire de la liste chargée (tas)", memoire);
        compter_sans_accents(b.articles, resume);
        resume.imprimer("Résumé (médianes de 5 répétitions au moins)");
        banc = nullptr;
    }
    benchmark::Shutdown();
    Serveur_Test::instance().arreter();
    return code;
}
