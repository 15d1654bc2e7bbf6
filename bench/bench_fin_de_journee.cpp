// Speed of the end of the day, on the private test server with its default durability:
//
//   - the closing report of one cash period of 5 000 sales (100 000 sale lines), beside the
//     bare fetch of the history's totals statement on the same period (the report runs it
//     once over the period's users, in one statement, with one statement for its sales
//     counts, refunds and actions);
//   - a backup and a restore of a shop of 100 000 articles and about a million sale lines,
//     beside a bare mariadb-dump into /dev/null.
//
//   cmake --build build --target bench && build/bench/bench_fin_de_journee
//
// ZV_BENCH_LIGNES=<n> makes the second shop smaller; ZV_BENCH_PARTIE=rapport or sauvegarde runs
// only that half. Times are medians; the CPU column is the client's (this program for the
// report, the dump, gzip and mariadb for the backups).
#include "Base_Donnees.h"
#include "Filtre_Historique.h"
#include "Generateur_Activite.h"
#include "Generateur_Catalogue.h"
#include "Mesures.h"
#include "Modeles_Historique.h"
#include "Rapport_Cloture.h"
#include "Sauvegarde.h"
#include "Sql.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <vector>

namespace {
constexpr int Passes = 5;

double cpu_ms(int qui) {
    rusage u{};
    getrusage(qui, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The report is this process's work; a backup's is its children's (the dump, gzip, mariadb).
void mesurer_avec_cpu(Serie& m, int qui, const std::function<void()>& f) {
    const double c = cpu_ms(qui);
    const double mur = mesurer(f);
    m.ajouter({mur, cpu_ms(qui) - c});
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Resume resume;
    const int port = demarrer_serveur_banc();
    if (port == 0)
        return 1;
    const QByteArray partie = qgetenv("ZV_BENCH_PARTIE");

    if (partie.isEmpty() || partie == "rapport") {
        Base_Test base(true);
        Parametres_Catalogue c;
        c.nb_articles = 5000;
        c.nb_codes_barres = 5000;
        Generer_Catalogue(c);
        Parametres_Activite a;
        a.nb_jours = 1;
        a.ventes_par_jour = 5000;
        a.lignes_par_vente = 20;
        a.debut = QDate(2024, 3, 4); // a Monday: the day's count is the one asked for
        const Activite_Generee g = Generer_Activite(a);
        const qint64 exercice = base.entier(QStringLiteral("SELECT MAX(Exercice_ID) FROM Exercice_Table"));
        // The generator fills empty tables within seconds and the measures start at once, before
        // the server's background refresh of their statistics (after a tenth of a table
        // changed) has run: with the statistics of the empty tables, the per-user statements
        // read every line of the period once per user. A shop's tables grew over months and
        // carry theirs. ZV_SANS_ANALYSE=1 measures with the stale ones.
        if (!qEnvironmentVariableIsSet("ZV_SANS_ANALYSE"))
            base.executer(QStringLiteral("ANALYZE TABLE Vente_Table, VenteArticle_Table, Retour_Table, "
                                         "RetourArticle_Table, Credit_Table, journal_actions_table"));
        std::printf(
            "Période : %lld ventes, %lld lignes de vente, %lld retours, %lld mouvements du grand livre\n",
            g.ventes, g.lignes_vente, g.retours, g.credits);

        Expressions_Filtre e;
        e.du = QStringLiteral("Exercice_ID=%1").arg(exercice);
        e.au = QStringLiteral("True");
        e.utilisateur = QStringLiteral("True");
        const QByteArray totaux = Formuler_La_Requette(Modeles_Historique::Exercice_Memo, e).toUtf8();
        Connexion_Brute brute(base.nom(), port);
        Serie rapport, rapport_calcul, base_brute;
        Rapport_Cloture r;
        // In turn, the first of the two changing at each pass.
        for (int i = 0; i < Passes; ++i) {
            const auto brut = [&] {
                mesurer_avec_cpu(base_brute, RUSAGE_SELF, [&] { brute.lire(totaux, true); });
            };
            // As the till does when its period is closed: the report computed with the moment of
            // the close, then kept (once per period: the one kept by the pass before is removed
            // first, outside the measure).
            const auto calcul = [&] {
                base.executer(
                    QStringLiteral("DELETE FROM rapport_cloture_table WHERE Exercice_ID=%1").arg(exercice));
                const QDateTime moment = QDateTime::currentDateTime();
                double calcul_mur = 0, calcul_cpu = 0;
                mesurer_avec_cpu(rapport, RUSAGE_SELF, [&] {
                    const double c = cpu_ms(RUSAGE_SELF);
                    calcul_mur = mesurer([&] { r = Calculer_Rapport_Cloture(exercice, moment); });
                    calcul_cpu = cpu_ms(RUSAGE_SELF) - c;
                    if (!Enregistrer_Rapport_Cloture(r))
                        std::fprintf(stderr, "Le rapport n'a pas été enregistré\n");
                });
                rapport_calcul.ajouter({calcul_mur, calcul_cpu});
            };
            if (i % 2 == 0) {
                brut();
                calcul();
            } else {
                calcul();
                brut();
            }
        }
        std::printf("  (%d ventes comptées, %zu utilisateurs)\n", r.total.nb_ventes,
                    r.par_utilisateur.size());
        resume.temps("Totaux de l'historique sur la période (requête brute)", base_brute.mediane());
        resume.rapport("Rapport de clôture (caisse et par utilisateur, calculé et enregistré)",
                       rapport.mediane(), rapport_median(rapport.mur, base_brute.mur), {}, 200);
        resume.temps("  dont le calcul", rapport_calcul.mediane());
    }

    if (partie.isEmpty() || partie == "sauvegarde") {
        Base_Test base(true);
        Generer_Catalogue();
        Parametres_Activite a;
        const qint64 lignes = qEnvironmentVariableIntValue("ZV_BENCH_LIGNES") > 0
                                  ? qEnvironmentVariableIntValue("ZV_BENCH_LIGNES")
                                  : 1000000;
        a.nb_jours = 200;
        a.lignes_par_vente = 5;
        a.ventes_par_jour = int(lignes / (a.nb_jours * a.lignes_par_vente));
        a.debut = QDate(2024, 1, 1);
        const Activite_Generee g = Generer_Activite(a);
        std::printf("\nBoutique : %lld articles, %lld ventes, %lld lignes de vente\n",
                    base.entier(QStringLiteral("SELECT COUNT(*) FROM Article_Table")), g.ventes,
                    g.lignes_vente);
        Base_Donnees::Lecture().deconnecter();
        Base_Donnees::Instructions().deconnecter();
        base.executer(QStringLiteral("USE mysql"));

        QTemporaryDir dossier;
        // The maintenance account, as the server till takes it: a restore locks the program's.
        Sauvegardes::Acces acces;
        acces.port = port;
        QFile ini(QDir(Serveur_Test::instance().dossier_installation())
                      .filePath(QStringLiteral("mysql/partage/entretien.ini")));
        if (ini.open(QIODevice::ReadOnly)) {
            acces.utilisateur = QStringLiteral("zv_entretien");
            acces.mot_de_passe =
                QString::fromUtf8(ini.readAll()).section(QStringLiteral("Mot_De_Passe="), 1).trimmed();
        }
        Serie sauvegardes, restaurations, dumps;
        // Each step of a restore, from its start to the next one's (the load runs beside the
        // copy of the current state: "chargement" is what is left of it once that copy is done).
        std::map<Sauvegardes::Etape, Serie> etapes;
        qint64 taille = 0;
        for (int i = 0; i < Passes; ++i) {
            mesurer_avec_cpu(dumps, RUSAGE_CHILDREN, [&] {
                QProcess p;
                p.setStandardOutputFile(QProcess::nullDevice());
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("MYSQL_PWD"), acces.mot_de_passe);
                p.setProcessEnvironment(env);
                p.start(QStringLiteral("mariadb-dump"),
                        {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                         QStringLiteral("--host=127.0.0.1"), QStringLiteral("--port=%1").arg(port),
                         QStringLiteral("--user=") + acces.utilisateur,
                         QStringLiteral("--single-transaction"), QStringLiteral("--databases"), base.nom()});
                p.waitForFinished(-1);
            });
            QString fichier;
            mesurer_avec_cpu(sauvegardes, RUSAGE_CHILDREN, [&] {
                fichier = Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, acces);
            });
            taille = QFileInfo(fichier).size();
            // Each restore keeps the current state first: that backup is part of what it costs.
            std::map<Sauvegardes::Etape, double> duree;
            QElapsedTimer montre;
            std::optional<Sauvegardes::Etape> en_cours;
            const auto suivre = [&](Sauvegardes::Etape e) {
                if (en_cours)
                    duree[*en_cours] += double(montre.nsecsElapsed()) / 1e6;
                en_cours = e;
                montre.start();
            };
            mesurer_avec_cpu(restaurations, RUSAGE_CHILDREN, [&] {
                Sauvegardes::Restaurer(fichier, acces, dossier.path(), suivre);
                if (en_cours)
                    duree[*en_cours] += double(montre.nsecsElapsed()) / 1e6;
            });
            for (const auto& [e, ms] : duree)
                etapes[e].ajouter({ms, 0});
        }
        std::printf("  (fichier de sauvegarde : %.1f Mo)\n", taille / 1048576.0);
        resume.temps("mariadb-dump brut vers /dev/null", dumps.mediane());
        resume.rapport("Sauvegarde (dump, compression)", sauvegardes.mediane(),
                       rapport_median(sauvegardes.mur, dumps.mur), {}, 60000);
        resume.temps("Restauration (sauvegarde de l'état actuel, puis restauration)", restaurations.mediane(),
                     8000);
        for (const auto& [e, serie] : etapes)
            resume.valeur("  dont " + Sauvegardes::Nom_Etape(e).toStdString(),
                          QString::number(serie.mediane().mur, 'f', 0).toStdString() + " ms");
    }
    Serveur_Test::instance().arreter();
    resume.imprimer("Fin de journée (CPU : ce programme pour le rapport, ses enfants pour les sauvegardes)");
    return 0;
}
