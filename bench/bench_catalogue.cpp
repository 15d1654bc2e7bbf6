// Speed and memory of the article window on a shop-sized catalogue (100 000 articles, 150 000
// barcodes), on the private test server, with the result-set engine of this tree:
//
//   - opening the window's lists (articles, packets, barcodes, capital; logic without widgets)
//     beside the raw Connector/C fetch of the same statements in the same run;
//   - each keystroke of the search field, the first ones after an opening included, in the
//     logic alone and in the real windows (offscreen, with their grids): the article window
//     and the article picker;
//   - Enter on a scanned barcode;
//   - the peak memory of a process that opens the window and searches in it.
//
//   cmake --build build --target bench && build/bench/bench_catalogue
//
// ZV_BENCH_ARTICLES=<n> makes a smaller catalogue; ZV_BENCH_PHOTOS=<part> gives that part
// of the articles a photo; ZV_BENCH_PAUSE=1 waits before the window's measures and prints the
// commands that run them alone (to profile them); ZV_BENCH_PASSES_FENETRE=<n> types the words
// n times in the windows (5 by default). Times are medians over several runs.
#include "Article_Form.h"
#include "Base_Donnees.h"
#include "Champs_Texte.h"
#include "Choix_Article_Form.h"
#include "Connexion.h"
#include "Fichier_Ini.h"
#include "Generateur_Catalogue.h"
#include "Liste_Articles.h"
#include "Mesures.h"
#include "Serveur_Test.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <mysql.h>
#include <stdexcept>
#include <vector>

namespace {
const char* const Requetes_Fenetre[] = {
    "select * from Article_Table WHERE Supprime<>1",
    "select * from Article_Table WHERE Article_Parent_ID<>0",
    "SELECT * FROM Article_BC_Table",
    "SELECT (SELECT COALESCE(SUM(Prix_Achat*Quantite) , 0) FROM Article_Table WHERE Quantite>0) AS Capital",
};
// What a user types to find an article, then a scanner's code, key by key.
const QString Mots = QStringLiteral("EAU MINERALE IFRI");
const QString Code = QStringLiteral("6131234567890");
constexpr int Passes = 5;

double maximum(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// /proc/self/status: the peak and current resident sizes, in MB.
double statut_mo(const char* cle) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char ligne[256];
    double kb = 0;
    const size_t n = std::strlen(cle);
    while (std::fgets(ligne, sizeof ligne, f))
        if (std::strncmp(ligne, cle, n) == 0)
            kb = std::atof(ligne + n + 1);
    std::fclose(f);
    return kb / 1024.0;
}

struct Frappes {
    std::vector<double> premiere, toutes;
};

// The search field's text after each key of texte.
std::vector<QString> prefixes(const QString& texte) {
    std::vector<QString> r;
    for (int i = 1; i <= texte.size(); ++i)
        r.push_back(texte.left(i));
    return r;
}

// --------------------------------------------------------------- the window, in its own process

// Types `texte` key by key into `champ`, from an empty field, `passes` times; each time covers
// the key's handling and the repaint that follows it (what a cashier waits for).
struct Frappes_Fenetre {
    // cpu: the process's processor time, less swayed by a busy machine than the wall time.
    std::vector<double> temps, dessins, cpu;
};

double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
Frappes_Fenetre taper_fenetre(QLineEdit* champ, const std::function<void()>& vider, const QString& texte,
                              int passes) {
    Frappes_Fenetre r;
    for (int p = 0; p < passes; ++p) {
        champ->clear();
        vider();
        QCoreApplication::processEvents();
        for (const QChar c : texte) {
            double dessin = 0;
            const double cpu = cpu_ms();
            r.temps.push_back(mesurer([&] {
                QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(champ, &appui);
                QKeyEvent relache(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(champ, &relache);
                dessin = mesurer([] { QCoreApplication::processEvents(); }); // the grid repaints
            }));
            r.cpu.push_back(cpu_ms() - cpu);
            r.dessins.push_back(dessin);
        }
    }
    return r;
}

int passes_fenetre() {
    const int n = qEnvironmentVariableIntValue("ZV_BENCH_PASSES_FENETRE");
    return n > 0 ? n : Passes;
}

int fenetre(const QString& base, int port) {
    QTemporaryDir reglages;
    Definir_Dossier_Programme(reglages.path());
    Base_Donnees::Definir(QStringLiteral("127.0.0.1"), port, base);
    Article_Form f;
    f.resize(1280, 800);
    f.show();
    QCoreApplication::processEvents();
    const double ouverture = mesurer([&] {
        f.Ouvrir();
        QCoreApplication::processEvents();
    });
    auto vider = [&] { f.Logique().Appliquer_Recherche(QString()); };
    const Frappes_Fenetre mots = taper_fenetre(f.Search_Edit(), vider, Mots, passes_fenetre());
    const Frappes_Fenetre chiffres = taper_fenetre(f.Search_Edit(), vider, Code, passes_fenetre());
    QCoreApplication::processEvents();
    std::printf("FENETRE %.1f %.2f %.2f %.2f %.2f %.1f %.1f %.2f %.2f\n", ouverture, mediane(mots.temps),
                maximum(mots.temps), mediane(chiffres.temps), maximum(chiffres.temps), statut_mo("VmHWM:"),
                statut_mo("VmRSS:"), mediane(mots.dessins), mediane(mots.cpu));
    return 0;
}

// The article picker, at its size, on the same catalogue: what its search field costs with
// its grid drawn.
int selecteur(const QString& base, int port) {
    QTemporaryDir reglages;
    Definir_Dossier_Programme(reglages.path());
    Base_Donnees::Definir(QStringLiteral("127.0.0.1"), port, base);
    Choix_Article_Form f(Liste_Choix_Article::Genre::Recherche);
    Frappes_Fenetre mots;
    QTimer::singleShot(0, &f, [&] {
        QCoreApplication::processEvents();
        mots = taper_fenetre(f.Search_Edit(), [] {}, Mots, passes_fenetre());
        f.reject();
    });
    f.Executer(QString());
    std::printf("SELECTEUR %.2f %.2f %.2f %.2f\n", mediane(mots.temps), maximum(mots.temps),
                mediane(mots.dessins), mediane(mots.cpu));
    return 0;
}

// The logic alone, opened once, in a process of its own: the memory of the lists.
int logique(const QString& base, int port) {
    QTemporaryDir reglages;
    Definir_Dossier_Programme(reglages.path());
    Base_Donnees::Definir(QStringLiteral("127.0.0.1"), port, base);
    Liste_Articles l;
    l.Ouvrir();
    for (const QString& t : prefixes(Mots))
        l.Appliquer_Recherche(t);
    std::printf("LOGIQUE %.1f %.1f\n", statut_mo("VmHWM:"), statut_mo("VmRSS:"));
    return 0;
}

QStringList lancer(const QStringList& arguments) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), arguments);
    p.waitForFinished(600000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--fenetre"))
        return fenetre(args[2], args[3].toInt());
    if (args.size() == 4 && args[1] == QLatin1String("--selecteur"))
        return selecteur(args[2], args[3].toInt());
    if (args.size() == 4 && args[1] == QLatin1String("--logique"))
        return logique(args[2], args[3].toInt());

    Serveur_Test::instance().demarrer(true);
    if (!Serveur_Test::instance().en_marche()) {
        std::fprintf(stderr, "Le serveur de test ne démarre pas.\n");
        return 1;
    }
    const int port = Serveur_Test::instance().port();
    Parametres_Catalogue parametres;
    if (const int n = qEnvironmentVariableIntValue("ZV_BENCH_ARTICLES"); n > 0) {
        parametres.nb_codes_barres = int(qint64(parametres.nb_codes_barres) * n / parametres.nb_articles);
        parametres.nb_articles = n;
    }
    if (const double part = qEnvironmentVariable("ZV_BENCH_PHOTOS").toDouble(); part > 0) {
        parametres.part_photos = part;
        parametres.lignes_par_insertion = 200;
    }
    parametres.accents = true;
    {
        Base_Test base;
        const Catalogue_Genere cat = Generer_Catalogue(parametres);
        std::printf("Catalogue : %d articles (%d paquets, %d supprimés, %d photos), %d codes à barres\n\n",
                    cat.articles, cat.paquets, cat.supprimes, cat.photos, cat.codes_barres);

        // Raw fetch and opening, interleaved so that both see the same server and caches.
        Connexion_Brute brut(base.nom(), port);
        for (const char* sql : Requetes_Fenetre)
            brut.lire(sql, true);
        std::vector<double> bruts, premieres, suivantes;
        for (int i = 0; i < Passes; ++i) {
            double flux = 0, tampon = 0;
            for (const char* sql : Requetes_Fenetre) {
                flux += mesurer([&] { brut.lire(sql, false); });
                tampon += mesurer([&] { brut.lire(sql, true); });
            }
            bruts.push_back(std::min(flux, tampon));
            Liste_Articles l;
            premieres.push_back(mesurer([&] { l.Ouvrir(); }));
            suivantes.push_back(mesurer([&] { l.Ouvrir(); }));
        }

        // Keystrokes in the logic, each pass on lists just opened.
        Frappes mots, chiffres;
        std::vector<double> scans;
        for (int i = 0; i < Passes; ++i) {
            Liste_Articles l;
            l.Ouvrir();
            for (const auto& [texte, f] : {std::pair{Mots, &mots}, std::pair{Code, &chiffres}}) {
                bool premiere = true;
                for (const QString& t : prefixes(texte)) {
                    const double ms = mesurer([&] { l.Appliquer_Recherche(t); });
                    (premiere ? f->premiere : f->toutes).push_back(ms);
                    f->toutes.push_back(ms);
                    premiere = false;
                }
            }
            scans.push_back(mesurer([&] { l.Traiter_Scan(cat.exemples_codes_barres.value(i)); }));
        }

        if (qEnvironmentVariableIsSet("ZV_BENCH_PAUSE")) {
            // To profile the window on this catalogue: run the line printed, then press Enter.
            for (const char* mode : {"--fenetre", "--selecteur"})
                std::printf("%s %s %s %d\n", qPrintable(QCoreApplication::applicationFilePath()), mode,
                            qPrintable(base.nom()), port);
            std::fflush(stdout);
            std::getchar();
        }
        const QStringList w = lancer({QStringLiteral("--fenetre"), base.nom(), QString::number(port)});
        const QStringList c = lancer({QStringLiteral("--selecteur"), base.nom(), QString::number(port)});
        const QStringList m = lancer({QStringLiteral("--logique"), base.nom(), QString::number(port)});

        const double b = mediane(bruts), o = mediane(premieres);
        std::printf("Ouverture de la fenêtre Articles (médianes sur %d passes)\n", Passes);
        std::printf("  %-58s %9.1f ms\n", "lecture brute Connector/C des 4 requêtes", b);
        std::printf("  %-58s %9.1f ms  = %.2f x brut (cible <= 2 x)\n",
                    "première ouverture (articles, paquets, codes, capital)", o, o / b);
        std::printf("  %-58s %9.1f ms\n", "ouverture suivante (codes gardés en mémoire)", mediane(suivantes));
        std::printf("\nFrappes dans le champ de recherche (logique seule)\n");
        std::printf("  %-58s %9.2f ms  (max %.2f)\n", "première frappe après l'ouverture",
                    mediane(mots.premiere), maximum(mots.premiere));
        std::printf("  %-58s %9.2f ms  (max %.2f, cible <= 5 ms)\n", "\"EAU MINERALE IFRI\", chaque frappe",
                    mediane(mots.toutes), maximum(mots.toutes));
        std::printf("  %-58s %9.2f ms  (max %.2f)\n", "un code de 13 chiffres, chaque frappe",
                    mediane(chiffres.toutes), maximum(chiffres.toutes));
        std::printf("  %-58s %9.2f ms  (max %.2f)\n", "Entrée sur un code scanné", mediane(scans),
                    maximum(scans));
        if (w.size() == 10) {
            std::printf("\nFenêtre réelle (hors écran, grilles comprises ; médianes de %d saisies)\n",
                    passes_fenetre());
            std::printf("  %-58s %9s ms\n", "ouverture", qPrintable(w[1]));
            std::printf("  %-58s %9s ms  (max %s, dessin compris, cible <= 5 ms ; processeur %s ms)\n",
                        "\"EAU MINERALE IFRI\", chaque frappe", qPrintable(w[2]), qPrintable(w[3]),
                        qPrintable(w[9]));
            std::printf("  %-58s %9s ms\n", "  dont le dessin des grilles", qPrintable(w[8]));
            std::printf("  %-58s %9s ms  (max %s)\n", "un code de 13 chiffres, chaque frappe",
                        qPrintable(w[4]), qPrintable(w[5]));
            if (c.size() == 5) {
                std::printf("  %-58s %9s ms  (max %s, dessin compris, cible <= 5 ms ; processeur %s ms)\n",
                            "sélecteur d'articles, \"EAU MINERALE IFRI\", chaque frappe", qPrintable(c[1]),
                            qPrintable(c[2]), qPrintable(c[4]));
                std::printf("  %-58s %9s ms\n", "  dont le dessin de sa grille", qPrintable(c[3]));
            }
            std::printf("\nMémoire (pic du processus, cible <= 300 Mo)\n");
            std::printf("  %-58s %9s Mo  (résidente à la fin %s Mo)\n", "fenêtre ouverte, recherche faite",
                        qPrintable(w[6]), qPrintable(w[7]));
        }
        if (m.size() == 3)
            std::printf("  %-58s %9s Mo  (résidente à la fin %s Mo)\n", "listes seules (sans fenêtre)",
                        qPrintable(m[1]), qPrintable(m[2]));
    }
    Serveur_Test::instance().arreter();
    return 0;
}
