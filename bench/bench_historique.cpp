// Speed of the history on two years of a busy shop (about a million sale lines, with
// returns, receptions, losses and ledger rows in proportion), on the private test server:
// a month's and a day's current tab with the totals, for every user and for one, as the
// window loads them when it opens; the other tabs, the chart, and the administration's
// line lists.
//
//   cmake --build build --target bench && build/bench/bench_historique
//
// ZV_BENCH_VENTES_JOUR=<n> sets the sales a day (460 by default, about a million lines).
// Beside the wall time, cpu_serveur_ms is the server's CPU time per iteration and "CPU" the
// program's own: their sum is what the work costs on a machine that does nothing else. Every
// figure is a median of five repetitions; the summary table at the end gives the load average.
#include "Administration.h"
#include "Base_Donnees.h"
#include "Erreur_BDD.h"
#include "Export_Tableur.h"
#include "Generateur_Activite.h"
#include "Generateur_Catalogue.h"
#include "Historique.h"
#include "Mesures_Benchmark.h"
#include "Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <iterator>
#include <map>
#include <unistd.h>

namespace {
// Two years ending on the last day of a month, so that "the month" is a whole one.
const QDate Fin(2024, 6, 30);
const QDate Debut = Fin.addYears(-2).addDays(1);
const QDate Mois_Du(2024, 5, 1), Mois_Au(2024, 5, 31);
const QDate Jour(2024, 5, 16); // a Thursday, a busy day
qint64 Un_Utilisateur = 0;

// A failure ends the benchmark with its message rather than the whole program (and its
// server) with it.
// CPU time the server has spent so far, in ms: on a machine shared with other work the wall
// time of a query says more about the neighbours than about the query, its CPU time does not.
qint64 Pid_Serveur = 0;
double cpu_serveur_ms() {
    QFile f(QStringLiteral("/proc/%1/stat").arg(Pid_Serveur));
    if (!Pid_Serveur || !f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray t = f.readAll();
    const QList<QByteArray> champs = t.mid(t.lastIndexOf(')') + 2).split(' ');
    if (champs.size() < 13)
        return 0;
    // utime and stime, the 14th and 15th fields of the line, in clock ticks.
    return (champs[11].toDouble() + champs[12].toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

template <typename F> void protege(benchmark::State& state, F&& f) {
    const double avant = cpu_serveur_ms();
    try {
        f();
        if (state.iterations() > 0)
            state.counters["cpu_serveur_ms"] = (cpu_serveur_ms() - avant) / double(state.iterations());
    } catch (const Erreur_BDD& e) {
        state.SkipWithError(e.message().toStdString().c_str());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

Filtre_Historique filtre(benchmark::State& state) {
    const bool mois = state.range(0) == 0;
    const bool tous = state.range(1) == 0;
    return {mois ? Mois_Du : Jour, mois ? Mois_Au : Jour, tous ? 0 : Un_Utilisateur};
}

void nommer(benchmark::State& state) {
    state.SetLabel(std::string(state.range(0) == 0 ? "mois" : "jour") +
                   (state.range(1) == 0 ? ", TOUS" : ", un utilisateur"));
}

// What an opening (or a new filter) costs: the current tab and the totals read again.
void onglet_et_totaux(benchmark::State& state, int onglet) {
    Historique h;
    h.Definir_Filtre(filtre(state));
    protege(state, [&] {
        for (auto _ : state)
            h.Actualiser(onglet);
    });
    state.counters["lignes"] = h.Liste(onglet).nb_lignes();
    nommer(state);
}

void Ventes_Et_Totaux(benchmark::State& state) {
    onglet_et_totaux(state, Historique::Ventes);
}
BENCHMARK(Ventes_Et_Totaux)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Apply(Reglages)
    ->MinTime(0.5);

void Autres_Onglets_Et_Totaux(benchmark::State& state) {
    const int onglet = int(state.range(2));
    onglet_et_totaux(state, onglet);
    static const char* const noms[] = {"Ventes",  "Retours",      "Arrivages", "Rebus",
                                       "Clients", "Fournisseurs", "Caisse",    "Graphique"};
    state.SetLabel(std::string(noms[onglet]) + (state.range(0) == 0 ? ", mois" : ", jour"));
}
BENCHMARK(Autres_Onglets_Et_Totaux)
    ->ArgsProduct({{0, 1},
                   {0},
                   {Historique::Retours, Historique::Arrivages, Historique::Rebus, Historique::Clients,
                    Historique::Caisse, Historique::Graphique}})
    ->Apply(Reglages)
    ->MinTime(0.5);

// Each statement alone, to see where a month's time goes.
void Une_Liste(benchmark::State& state) {
    Historique h;
    h.Definir_Filtre({Mois_Du, Mois_Au, 0});
    const int liste = int(state.range(0));
    protege(state, [&] {
        for (auto _ : state) {
            h.Oublier_Requetes();
            h.Filtrer_DataSet(liste);
        }
    });
    // One name per list, in the order of the tabs, the totals last.
    static const char* const noms[] = {"Vente_Memo",   "Retour_Memo",       "Reception_Memo", "Rebus_Memo",
                                       "M_ClientMemo", "M_FournisseurMemo", "Caisse_Memo",    "graphique",
                                       "Actions_Memo", "Clotures_Memo",     "Exercice_Memo"};
    static_assert(std::size(noms) == Historique::Totaux + 1);
    state.SetLabel(std::string(noms[liste]) + ", mois");
    state.counters["lignes"] = h.Liste(liste).nb_lignes();
}
BENCHMARK(Une_Liste)->DenseRange(0, Historique::Totaux)->Apply(Reglages)->MinTime(0.5);

void Administration_Lignes(benchmark::State& state) {
    Administration a;
    a.Definir_Filtre(filtre(state));
    protege(state, [&] {
        for (auto _ : state)
            a.Actualiser(Administration::Ventes);
    });
    state.counters["lignes"] = a.Liste(Administration::Ventes).nb_lignes();
    nommer(state);
}
BENCHMARK(Administration_Lignes)->Args({0, 0})->Args({1, 0})->Apply(Reglages)->MinTime(0.5);

// The export of a long list: the month's sale lines, written and replaced as a window does.
void Export_Lignes_Mois(benchmark::State& state) {
    Administration a;
    a.Definir_Filtre({Mois_Du, Mois_Au, 0});
    QTemporaryDir dossier;
    Options_Export options;
    options.dossier = dossier.path();
    const QList<Colonne_Export> colonnes{{QStringLiteral("Quantite"), QStringLiteral("Quantité")},
                                         {QStringLiteral("Article"), QStringLiteral("Article")},
                                         {QStringLiteral("PU"), QStringLiteral("PU")},
                                         {QStringLiteral("DateHeure"), QStringLiteral("DateHeure")}};
    protege(state, [&] {
        a.Actualiser(Administration::Ventes);
        for (auto _ : state)
            if (const auto erreur = Ecrire_Classeur(Chemin_Export(options), a.Liste(Administration::Ventes),
                                                    colonnes, options))
                state.SkipWithError(erreur->toStdString().c_str());
    });
    state.counters["lignes"] = a.Liste(Administration::Ventes).nb_lignes();
    state.counters["Mo"] = QFileInfo(Chemin_Export(options)).size() / 1e6;
}
BENCHMARK(Export_Lignes_Mois)->Apply(Reglages)->MinTime(0.5);

void Expliquer(const QString& titre, const QString& requete) {
    std::printf("EXPLAIN %s\n", qPrintable(titre));
    const Donnees_Ptr d = Interroger_SQL(QStringLiteral("EXPLAIN ") + requete);
    for (int i = 0; i < d->nb_lignes(); ++i) {
        QStringList l;
        for (const char* champ : {"id", "select_type", "table", "type", "key", "rows", "Extra"}) {
            const int c = d->indice_champ(QString::fromLatin1(champ));
            l << (c >= 0 ? d->texte(i, c) : QString());
        }
        std::printf("  %s\n", qPrintable(l.join(QStringLiteral(" | "))));
    }
}
} // namespace

int main(int argc, char** argv) {
    Resume resume;
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (demarrer_serveur_banc() == 0)
        return 1;
    int code = 0;
    try {
        Base_Test base(true);
        Parametres_Catalogue catalogue;
        catalogue.nb_articles = 20000;
        catalogue.nb_codes_barres = 0;
        Generer_Catalogue(catalogue);

        Parametres_Activite p;
        p.debut = Debut;
        p.nb_jours = int(Debut.daysTo(Fin)) + 1;
        p.ventes_par_jour = 460;
        if (const int n = qEnvironmentVariableIntValue("ZV_BENCH_VENTES_JOUR"); n > 0)
            p.ventes_par_jour = n;
        // Everything else in proportion to the sales of the small shop the defaults describe.
        const double echelle = p.ventes_par_jour / double(Parametres_Activite{}.ventes_par_jour);
        p.receptions_par_jour *= echelle;
        p.pertes_par_jour *= echelle;
        p.nb_utilisateurs = 5;
        p.chemin_rapide = true; // the benchmark's own server: nobody else writes to it
        QElapsedTimer chrono;
        chrono.start();
        const Activite_Generee a = Generer_Activite(p);
        std::printf(
            "Activité du %s au %s, générée en %.0f s : %lld ventes (%lld lignes), %lld retours (%lld "
            "lignes), %lld arrivages (%lld lignes), %lld pertes (%lld lignes), %lld lignes de crédit\n",
            qPrintable(Debut.toString(Qt::ISODate)), qPrintable(Fin.toString(Qt::ISODate)),
            chrono.elapsed() / 1000.0, a.ventes, a.lignes_vente, a.retours, a.lignes_retour, a.receptions,
            a.lignes_reception, a.pertes, a.lignes_perte, a.credits);
        Executer_SQL(
            QStringLiteral("ANALYZE TABLE Vente_Table, VenteArticle_Table, Retour_Table, "
                           "RetourArticle_Table, Reception_Table, ReceptionArticle_Table, Perte_Table, "
                           "PerteArticle_Table, Credit_Table"));
        QFile pid(QDir(Serveur_Test::instance().dossier_installation())
                      .filePath(QStringLiteral("mysql/run/mysqld.pid")));
        if (pid.open(QIODevice::ReadOnly))
            Pid_Serveur = pid.readAll().trimmed().toLongLong();
        Un_Utilisateur = Interroger_SQL(QStringLiteral("SELECT MAX(User_ID) FROM User_Table"))->entier(0, 0);

        Historique h;
        h.Definir_Filtre({Mois_Du, Mois_Au, 0});
        Expliquer(QStringLiteral("Vente_Memo (mois)"), h.Requete(Historique::Ventes));
        Expliquer(QStringLiteral("Exercice_Memo (mois)"), h.Requete(Historique::Totaux));
        Expliquer(QStringLiteral("M_ClientMemo (mois)"), h.Requete(Historique::Clients));

        Rapport_Medianes r;
        benchmark::RunSpecifiedBenchmarks(&r);
        // The month a manager looks at most, on the whole shop: the history's sales tab with its
        // totals, the administration's sale lines, and their export.
        const std::map<std::string, double> cibles{
            {"Ventes_Et_Totaux/0/0", 150}, {"Administration_Lignes/0/0", 80}, {"Export_Lignes_Mois", 200}};
        for (const auto& [nom, libelle] : r.ordre()) {
            const auto cible = cibles.find(nom);
            resume.temps(nom + (libelle.empty() ? std::string() : " (" + libelle + ")"), r.temps(nom),
                         cible == cibles.end() ? std::optional<double>() : cible->second);
        }
        resume.imprimer("Résumé (médianes de 5 répétitions ; CPU du programme, sans celui du serveur)");
    } catch (const Erreur_BDD& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        code = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        code = 1;
    }
    benchmark::Shutdown();
    Serveur_Test::instance().arreter();
    return code;
}
