// Fills a shop database with a few weeks of activity, for screenshots and demonstrations:
// sales, returns, receptions, losses and ledger rows over the articles it holds (a small
// catalogue is made first when it holds none).
//
//   build/bench/demo_activite --port 3306 --base Zelvamor --jours 28
//
// Options: --hote (127.0.0.1), --port (3306), --base (Zelvamor), --jours (28), --fin (today,
// as YYYY-MM-DD), --ventes (sales a day, 40), --graine (a number). The program's account is
// used.
#include "Base_Donnees.h"
#include "Erreur_BDD.h"
#include "Fichier_Ini.h"
#include "Generateur_Activite.h"
#include "Generateur_Catalogue.h"
#include "Sql.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser ligne;
    ligne.addHelpOption();
    const QCommandLineOption hote(QStringLiteral("hote"), QStringLiteral("Serveur."), QStringLiteral("hote"),
                                  QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port."), QStringLiteral("port"),
                                  QStringLiteral("3306"));
    const QCommandLineOption base(QStringLiteral("base"), QStringLiteral("Base."), QStringLiteral("base"),
                                  QStringLiteral("Zelvamor"));
    const QCommandLineOption jours(QStringLiteral("jours"), QStringLiteral("Jours d'activité."),
                                   QStringLiteral("jours"), QStringLiteral("28"));
    const QCommandLineOption fin(QStringLiteral("fin"), QStringLiteral("Dernier jour (AAAA-MM-JJ)."),
                                 QStringLiteral("date"));
    const QCommandLineOption ventes(QStringLiteral("ventes"), QStringLiteral("Ventes par jour."),
                                    QStringLiteral("nombre"), QStringLiteral("40"));
    const QCommandLineOption graine(QStringLiteral("graine"), QStringLiteral("Graine du tirage."),
                                    QStringLiteral("nombre"), QStringLiteral("20240305"));
    ligne.addOptions({hote, port, base, jours, fin, ventes, graine});
    ligne.process(app);

    // The connections record the server in Structure.ini: keep that away from any installation.
    QTemporaryDir reglages;
    Definir_Dossier_Programme(reglages.path());
    Base_Donnees::Definir(ligne.value(hote), ligne.value(port).toInt(), ligne.value(base));

    Parametres_Activite p;
    p.nb_jours = std::max(1, ligne.value(jours).toInt());
    const QDate dernier =
        ligne.isSet(fin) ? QDate::fromString(ligne.value(fin), Qt::ISODate) : QDate::currentDate();
    if (!dernier.isValid()) {
        std::fprintf(stderr, "Date de fin illisible : %s\n", qPrintable(ligne.value(fin)));
        return 2;
    }
    p.debut = dernier.addDays(1 - p.nb_jours);
    p.ventes_par_jour = std::max(1, ligne.value(ventes).toInt());
    p.graine = ligne.value(graine).toUInt();
    try {
        if (Interroger_SQL(QStringLiteral("SELECT COUNT(*) FROM Article_Table"))->entier(0, 0) == 0) {
            Parametres_Catalogue c;
            c.nb_articles = 150;
            c.nb_codes_barres = 150;
            c.part_supprimes = 0;
            Generer_Catalogue(c);
            std::printf("Catalogue de démonstration : 150 articles\n");
        }
        const Activite_Generee a = Generer_Activite(p);
        std::printf("Du %s au %s : %lld ventes (%lld lignes), %lld retours, %lld arrivages (%lld lignes), "
                    "%lld pertes, %lld mouvements de crédit et de caisse\n",
                    qPrintable(p.debut.toString(QStringLiteral("dd/MM/yyyy"))),
                    qPrintable(dernier.toString(QStringLiteral("dd/MM/yyyy"))), a.ventes, a.lignes_vente,
                    a.retours, a.receptions, a.lignes_reception, a.pertes, a.credits);
    } catch (const Erreur_BDD& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
