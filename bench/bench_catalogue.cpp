// Speed and memory of the article window on a shop-sized catalogue (100 000 articles, 150 000
// barcodes), on the private test server, with the result-set engine of this tree:
//
//   - opening the window's lists (articles, packets, barcodes, capital; logic without widgets)
//     beside the raw Connector/C fetch of the same statements in the same run;
//   - each keystroke of the search field, the first ones after an opening included, in the
//     logic alone and in the real windows (offscreen, with their grids, in the program's own
//     style, font and colours): the article window and the article picker;
//   - Enter on a scanned barcode;
//   - the peak memory of a process that opens the window and searches in it.
//
// The openings run in turn with the raw fetch in each pass; the real window runs in five
// processes of its own; every figure is a median with the process's CPU beside it, and the
// summary table at the end gives each target and whether it is met, with the load average.
//
//   cmake --build build --target bench && build/bench/bench_catalogue
//
// ZV_BENCH_ARTICLES=<n> makes a smaller catalogue; ZV_BENCH_PHOTOS=<part> gives that part
// of the articles a photo; ZV_BENCH_PAUSE=1 waits before the window's measures and prints the
// commands that run them alone (to profile them). Times are medians over several runs.
#include "Apparence.h"
#include "Article_Form.h"
#include "Base_Donnees.h"
#include "Champs_Texte.h"
#include "Choix_Article_Form.h"
#include "Connexion.h"
#include "Fichier_Ini.h"
#include "Generateur_Catalogue.h"
#include "Liste_Articles.h"
#include "Mesures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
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
    Serie premiere, toutes;
};

// The search field's text after each key of texte.
std::vector<QString> prefixes(const QString& texte) {
    std::vector<QString> r;
    for (int i = 1; i <= texte.size(); ++i)
        r.push_back(texte.left(i));
    return r;
}

// --------------------------------------------------------------- the window, in its own process

// Prints one line per sample, "name wall cpu" (in ms), then "memoire peak resident" (in MB):
// the benchmark runs this process several times and takes the medians over every run.
int fenetre(const QString& base, int port) {
    Appliquer_Apparence(*qApp); // the style, font and colours the program shows
    QTemporaryDir reglages;
    Definir_Dossier_Programme(reglages.path());
    Base_Donnees::Definir(QStringLiteral("127.0.0.1"), port, base);
    Article_Form f;
    f.resize(1280, 800);
    f.show();
    QCoreApplication::processEvents();
    const auto ecrire = [](const char* nom, Temps t) { std::printf("%s %.4f %.4f\n", nom, t.mur, t.cpu); };
    ecrire("ouverture", chronometrer([&] {
               f.Ouvrir();
               QCoreApplication::processEvents();
           }));
    auto taper = [&](const QString& texte, const char* nom) {
        f.Search_Edit()->clear();
        f.Logique().Appliquer_Recherche(QString());
        QCoreApplication::processEvents();
        for (const QChar c : texte) {
            Temps peinture;
            ecrire(nom, chronometrer([&] {
                       QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                       QApplication::sendEvent(f.Search_Edit(), &appui);
                       QKeyEvent relache(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
                       QApplication::sendEvent(f.Search_Edit(), &relache);
                       peinture =
                           chronometrer([] { QCoreApplication::processEvents(); }); // the grid repaints
                   }));
            if (std::strcmp(nom, "mot") == 0)
                ecrire("peinture", peinture);
        }
    };
    taper(Mots, "mot");
    taper(Code, "chiffre");
    QCoreApplication::processEvents();
    std::printf("memoire %.1f %.1f\n", statut_mo("VmHWM:"), statut_mo("VmRSS:"));
    return 0;
}

// The article picker, at its size, on the same catalogue: its search field's keystrokes with
// its grid drawn, printed as the window's ("selecteur wall cpu", "peinture_selecteur ...").
int selecteur(const QString& base, int port) {
    Appliquer_Apparence(*qApp);
    QTemporaryDir reglages;
    Definir_Dossier_Programme(reglages.path());
    Base_Donnees::Definir(QStringLiteral("127.0.0.1"), port, base);
    Choix_Article_Form f(Liste_Choix_Article::Genre::Recherche);
    const auto ecrire = [](const char* nom, Temps t) { std::printf("%s %.4f %.4f\n", nom, t.mur, t.cpu); };
    QTimer::singleShot(0, &f, [&] {
        QCoreApplication::processEvents();
        for (const QChar c : Mots) {
            Temps peinture;
            ecrire("selecteur", chronometrer([&] {
                       QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                       QApplication::sendEvent(f.Search_Edit(), &appui);
                       QKeyEvent relache(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
                       QApplication::sendEvent(f.Search_Edit(), &relache);
                       peinture = chronometrer([] { QCoreApplication::processEvents(); });
                   }));
            ecrire("peinture_selecteur", peinture);
        }
        f.reject();
    });
    f.Executer(QString());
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
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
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
    Resume resume;

    const int port = demarrer_serveur_banc();
    if (port == 0)
        return 1;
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

        // The raw fetch and the openings in turn in each repetition: the ratio divides runs made
        // within the same seconds.
        Connexion_Brute brut(base.nom(), port);
        const auto lire_tout = [&](bool tampon) {
            for (const char* sql : Requetes_Fenetre)
                brut.lire(sql, tampon);
        };
        Liste_Articles suivante;
        Alternance ouvertures;
        ouvertures.ajouter("flux", [&] { lire_tout(false); });
        ouvertures.ajouter("tampon", [&] { lire_tout(true); });
        ouvertures.ajouter_etape("premiere", [] {
            Liste_Articles l;
            return chronometrer([&] { l.Ouvrir(); });
        });
        ouvertures.ajouter("suivante", [&] { suivante.Ouvrir(); });
        ouvertures.executer(Passes);
        const Serie bruts = minimum(ouvertures.serie("flux"), ouvertures.serie("tampon"));

        // Keystrokes in the logic, each pass on lists just opened.
        Frappes mots, chiffres;
        Serie scans;
        for (int i = 0; i < Passes; ++i) {
            Liste_Articles l;
            l.Ouvrir();
            for (const auto& [texte, f] : {std::pair{Mots, &mots}, std::pair{Code, &chiffres}}) {
                bool premiere = true;
                for (const QString& t : prefixes(texte)) {
                    const Temps ms = chronometrer([&] { l.Appliquer_Recherche(t); });
                    (premiere ? f->premiere : f->toutes).ajouter(ms);
                    f->toutes.ajouter(ms);
                    premiere = false;
                }
            }
            scans.chronometrer([&] { l.Traiter_Scan(cat.exemples_codes_barres.value(i)); });
        }

        if (qEnvironmentVariableIsSet("ZV_BENCH_PAUSE")) {
            // To profile the window on this catalogue: run the line printed, then press Enter.
            for (const char* mode : {"--fenetre", "--selecteur"})
                std::printf("%s %s %s %d\n", qPrintable(QCoreApplication::applicationFilePath()), mode,
                            qPrintable(base.nom()), port);
            std::fflush(stdout);
            std::getchar();
        }
        // The real window, in a fresh process each time: its opening is a first one, its peak
        // memory its own.
        std::map<std::string, Serie> fenetre;
        Serie pics, residentes;
        for (int i = 0; i < Passes; ++i)
            for (const QString& l :
                 lancer({QStringLiteral("--fenetre"), base.nom(), QString::number(port)}) +
                     lancer({QStringLiteral("--selecteur"), base.nom(), QString::number(port)})) {
                const QStringList v = l.split(QLatin1Char(' '));
                if (v.size() != 3)
                    continue;
                if (v[0] == QLatin1String("memoire")) {
                    pics.ajouter({v[1].toDouble(), 0});
                    residentes.ajouter({v[2].toDouble(), 0});
                } else {
                    fenetre[v[0].toStdString()].ajouter({v[1].toDouble(), v[2].toDouble()});
                }
            }
        const QStringList m = lancer({QStringLiteral("--logique"), base.nom(), QString::number(port)})
                                  .value(0)
                                  .split(QLatin1Char(' '));

        constexpr double Ouverture_X = 2, Memoire_Mo = 300;
        const double Frappe_Ms = Cible_Frappe_Ms(parametres.nb_articles);
        resume.temps("lecture brute Connector/C des 4 requêtes", bruts.mediane());
        resume.rapport("première ouverture (articles, paquets, codes, capital)",
                       ouvertures.serie("premiere").mediane(),
                       rapport_median(ouvertures.serie("premiere").mur, bruts.mur), Ouverture_X);
        resume.temps("ouverture suivante (codes gardés en mémoire)", ouvertures.serie("suivante").mediane());
        char max[48];
        const auto avec_max = [&](const char* quoi, const Serie& s) {
            std::snprintf(max, sizeof max, " (max %.2f ms)", s.max_mur());
            return std::string(quoi) + max;
        };
        resume.temps(avec_max("logique : première frappe après l'ouverture", mots.premiere),
                     mots.premiere.mediane(), Frappe_Ms);
        resume.temps(avec_max("logique : \"EAU MINERALE IFRI\", chaque frappe", mots.toutes),
                     mots.toutes.mediane(), Frappe_Ms);
        resume.temps(avec_max("logique : code de 13 chiffres, chaque frappe", chiffres.toutes),
                     chiffres.toutes.mediane(), Frappe_Ms);
        resume.temps(avec_max("logique : Entrée sur un code scanné", scans), scans.mediane());
        if (fenetre.count("ouverture")) {
            resume.temps("fenêtre réelle : ouverture", fenetre["ouverture"].mediane());
            resume.temps(avec_max("fenêtre réelle : \"EAU MINERALE IFRI\", chaque frappe", fenetre["mot"]),
                         fenetre["mot"].mediane(), Frappe_Ms);
            resume.temps("  dont le dessin des grilles", fenetre["peinture"].mediane());
            resume.temps(avec_max("fenêtre réelle : code de 13 chiffres, chaque frappe", fenetre["chiffre"]),
                         fenetre["chiffre"].mediane(), Frappe_Ms);
        }
        if (fenetre.count("selecteur")) {
            resume.temps(avec_max("sélecteur d'articles réel : \"EAU MINERALE IFRI\", chaque frappe",
                                  fenetre["selecteur"]),
                         fenetre["selecteur"].mediane(), Frappe_Ms);
            resume.temps("  dont le dessin de sa grille", fenetre["peinture_selecteur"].mediane());
        }
        const auto mo = [](double v) {
            char t[32];
            std::snprintf(t, sizeof t, "%.1f Mo", v);
            return std::string(t);
        };
        if (pics.taille() > 0) {
            const double pic = pics.mediane().mur;
            resume.valeur("mémoire : pic, fenêtre ouverte et recherche faite", mo(pic), "<= 300 Mo",
                          pic <= Memoire_Mo);
            resume.valeur("  résidente à la fin", mo(residentes.mediane().mur));
        }
        if (m.size() == 3)
            resume.valeur("mémoire : pic des listes seules (sans fenêtre)", mo(m[1].toDouble()));
        resume.imprimer("Résumé (médianes de 5 passes ; fenêtre réelle : 5 processus)");
    }
    Serveur_Test::instance().arreter();
    return 0;
}
