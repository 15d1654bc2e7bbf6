// Several tills selling at once against one server, over a shop's network: the server till
// and four other tills, each a machine of its own (tests/support/Machines_Reseau), paired with
// the server till as a shop pairs them (their own accounts, over TLS). Each till is the program's
// counter in a process of its own; it sells sales of 20 different articles drawn from the same
// 100, scanned then validated through the program's whole save, one after the other for a
// bounded time, first alone, then two and four at once:
//
//   - sales per second, in all and per till, beside one till alone;
//   - the median and 99th percentile of a validation (Enter to the sale stored);
//   - the deadlocks the server met (each one retried by the till that lost it);
//   - what a cashier was shown (there should be nothing);
//   - the stock, exact at the end: each article's stock is what it was less what the stored
//     lines took, and the tills' own count of what they sold agrees.
//
//   cmake --build build --target bench && build/bench/bench_postes
//
// Needs root, ip, nft and tcpdump (scripts/installer_paquets.sh); otherwise says why and ends.
// ZV_BENCH_SECONDES=<n> sells for n seconds at each step (20 unless told);
// ZV_BENCH_PREFIXE names the machines ("zvb" unless told, then the process id).
#include "Machines_Reseau.h"
#include "Mesures.h"
#include "Serveur_Test.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
const QString Adresse_Serveur = QStringLiteral("10.77.0.10");
const QString Serveur = QStringLiteral("serveur");
constexpr int Nb_Articles = 100;
constexpr int Stock_Initial = 1000000;
constexpr int Nb_Postes = 4;
const QStringList Comptoir = {QStringLiteral("comptoir"), QStringLiteral("ADMIN"), QStringLiteral("admin")};

double centile(std::vector<double> v, double c) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(c * double(v.size())))];
}

// The shop's database seen by its administrator, through the server's Unix socket: the first
// row's first column.
QString sql(const Poste& serveur, const QString& requete) {
    QString sortie;
    if (Serveur_Test::administrer(
            serveur.dossier(), QStringLiteral("USE Zelvamor;\n") + requete + QLatin1Char('\n'), &sortie) != 0)
        throw std::runtime_error("SQL refusé : " + requete.toStdString() + "\n" + sortie.toStdString());
    return sortie.section(QLatin1Char('\n'), 1, 1).section(QLatin1Char('\t'), -1).trimmed();
}

struct Bilan_Etape {
    int postes = 0;
    double secondes = 0;
    int ventes = 0, unites = 0, erreurs = 0;
    qint64 impasses = 0;
    qint64 attentes = 0, attente_ms = 0; // rows a till waited for, another till's save holding them
    std::vector<double> enregistrements;
    QString premiere_erreur;
};
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Resume resume;
    if (const QString raison = Machines_Reseau::indisponibles(); !raison.isEmpty()) {
        std::fprintf(stderr, "Pas de machines pour ce banc : %s\n", qPrintable(raison));
        return 0;
    }
    const int duree = qEnvironmentVariableIntValue("ZV_BENCH_SECONDES") > 0
                          ? qEnvironmentVariableIntValue("ZV_BENCH_SECONDES")
                          : 20;
    int code = 0;
    Machines_Reseau machines(qEnvironmentVariable("ZV_BENCH_PREFIXE", QStringLiteral("zvb")));
    std::unique_ptr<Poste> serveur;
    std::vector<std::unique_ptr<Poste>> postes;
    try {
        if (!machines.ajouter(Serveur, Adresse_Serveur))
            throw std::runtime_error(machines.erreur().toStdString());
        for (int i = 1; i <= Nb_Postes; ++i)
            if (!machines.ajouter(QStringLiteral("caisse%1").arg(i),
                                  QStringLiteral("10.77.0.%1").arg(20 + i)))
                throw std::runtime_error(machines.erreur().toStdString());
        const int port = Serveur_Test::port_libre();
        serveur = std::make_unique<Poste>(QStringLiteral("127.0.0.1"), port, machines, Serveur);
        serveur->reglage(QStringLiteral("Partage_Reseau_ZV"), QStringLiteral("1"));
        // The shop opens: the server till's program starts its server, shared on the network.
        if (const Issue_Poste r = serveur->executer(Poste::login()); r.code != 0)
            throw std::runtime_error("le poste serveur ne démarre pas : " + r.texte());
        for (int i = 1; i <= Nb_Postes; ++i) {
            postes.push_back(
                std::make_unique<Poste>(Adresse_Serveur, port, machines, QStringLiteral("caisse%1").arg(i)));
            serveur->lancer({QStringLiteral("appairage_serveur"), QStringLiteral("300")});
            if (!serveur->attendre_ligne("code", 60000))
                throw std::runtime_error("pas de code d'appairage : " + serveur->attendre().texte());
            const Issue_Poste r =
                postes.back()->executer({QStringLiteral("appairer"), Adresse_Serveur, serveur->lu("code")});
            const Issue_Poste s = serveur->attendre();
            if (r.code != 0)
                throw std::runtime_error("appairage refusé : " + r.texte() + "\n" + s.texte());
        }

        // The articles every till sells, with their barcodes, in a file each till reads.
        QString lignes;
        for (int i = 0; i < Nb_Articles; ++i)
            lignes += QStringLiteral("%1('BANC CAISSES %2', %3, 0, 250, 180, 0, 0)")
                          .arg(i ? QStringLiteral(",") : QString(), QString::number(i),
                               QString::number(Stock_Initial));
        sql(*serveur,
            QStringLiteral("INSERT INTO Article_Table (Designation, Quantite, Stock_Min, Prix_Vente, "
                           "Prix_Achat, Article_Parent_ID, Supprime) VALUES ") +
                lignes);
        const qint64 premier = sql(*serveur, QStringLiteral("SELECT MIN(Article_ID) FROM Article_Table WHERE "
                                                            "Designation LIKE 'BANC CAISSES %'"))
                                   .toLongLong();
        const QString pool = QStringLiteral("Article_ID BETWEEN %1 AND %2")
                                 .arg(QString::number(premier), QString::number(premier + Nb_Articles - 1));
        sql(*serveur, QStringLiteral("INSERT INTO Article_BC_Table (Article_ID, CodeBar) SELECT Article_ID, "
                                     "CONCAT('6139', LPAD(Article_ID, 9, '0')) FROM Article_Table WHERE ") +
                          pool);
        QTemporaryDir dossier;
        const QString fichier_codes = QDir(dossier.path()).filePath(QStringLiteral("codes.txt"));
        {
            QFile f(fichier_codes);
            if (!f.open(QIODevice::WriteOnly))
                throw std::runtime_error("fichier des codes");
            for (int i = 0; i < Nb_Articles; ++i)
                f.write(QStringLiteral("6139%1\n").arg(premier + i, 9, 10, QLatin1Char('0')).toUtf8());
        }

        // A counter of the server's (deadlocks, row lock waits and their total milliseconds).
        const auto compteur = [&](const char* nom) {
            QString sortie;
            Serveur_Test::administrer(
                serveur->dossier(), QStringLiteral("SHOW GLOBAL STATUS LIKE '%1';\n").arg(QLatin1String(nom)),
                &sortie);
            return sortie.section(QLatin1Char('\n'), 1, 1)
                .section(QLatin1Char('\t'), 1)
                .trimmed()
                .toLongLong();
        };

        std::vector<Bilan_Etape> etapes;
        int ventes_total = 0, unites_total = 0;
        for (const int n : {1, 2, 4}) {
            Bilan_Etape b;
            b.postes = n;
            for (int i = 0; i < n; ++i) {
                postes[size_t(i)]->lancer(Comptoir);
                if (!postes[size_t(i)]->attendre_ligne("pret", 120000))
                    throw std::runtime_error("la caisse ne s'ouvre pas : " +
                                             postes[size_t(i)]->attendre().texte());
            }
            const qint64 impasses_avant = compteur("Innodb_deadlocks");
            const qint64 attentes_avant = compteur("Innodb_row_lock_waits");
            const qint64 attente_ms_avant = compteur("Innodb_row_lock_time");
            const QByteArray commande =
                QStringLiteral("vendre_pendant %1 %2\n").arg(QString::number(duree), fichier_codes).toUtf8();
            for (int i = 0; i < n; ++i)
                postes[size_t(i)]->ecrire(commande);
            for (int i = 0; i < n; ++i) {
                Poste& p = *postes[size_t(i)];
                if (!p.attendre_ligne("ms", (duree + 120) * 1000))
                    throw std::runtime_error("la caisse ne répond plus : " + p.attendre().texte());
                b.ventes += p.lu("ventes").toInt();
                b.unites += p.lu("unites").toInt();
                b.erreurs += p.lu("erreurs").toInt();
                if (b.premiere_erreur.isEmpty())
                    b.premiere_erreur = p.lu("premiere_erreur");
                for (const QString& t : p.lu("enregistrements").split(QLatin1Char(','), Qt::SkipEmptyParts))
                    b.enregistrements.push_back(t.toDouble());
                b.secondes = std::max(b.secondes, p.lu("ms").toDouble() / 1000);
                p.ecrire("quitter\n");
                p.attendre();
            }
            b.impasses = compteur("Innodb_deadlocks") - impasses_avant;
            b.attentes = compteur("Innodb_row_lock_waits") - attentes_avant;
            b.attente_ms = compteur("Innodb_row_lock_time") - attente_ms_avant;
            ventes_total += b.ventes;
            unites_total += b.unites;

            // The stock: every article moved by exactly what its stored lines took, and all of it
            // by what the tills say they sold.
            const qint64 faux =
                sql(*serveur, QStringLiteral("SELECT COUNT(*) FROM Article_Table a WHERE a.%1 AND "
                                             "a.Quantite <> %2 - (SELECT COALESCE(SUM(l.Quantite), 0) "
                                             "FROM ventearticle_table l WHERE l.Article_ID=a.Article_ID)")
                                  .arg(pool, QString::number(Stock_Initial)))
                    .toLongLong();
            const qint64 sortis =
                sql(*serveur, QStringLiteral("SELECT %1 * %2 - SUM(Quantite) FROM Article_Table WHERE %3")
                                  .arg(QString::number(Stock_Initial), QString::number(Nb_Articles), pool))
                    .toLongLong();
            const qint64 ventes_stockees =
                sql(*serveur, QStringLiteral("SELECT COUNT(DISTINCT Vente_ID) FROM ventearticle_table"))
                    .toLongLong();
            if (faux != 0 || sortis != unites_total || ventes_stockees != ventes_total)
                throw std::runtime_error(
                    QStringLiteral("stock faux après %1 caisses : %2 articles faux, %3 unités "
                                   "sorties pour %4 vendues, %5 ventes stockées pour %6")
                        .arg(QString::number(n), QString::number(faux), QString::number(sortis),
                             QString::number(unites_total), QString::number(ventes_stockees),
                             QString::number(ventes_total))
                        .toStdString());
            etapes.push_back(b);
        }

        for (const Bilan_Etape& b : etapes) {
            const std::string qui = std::to_string(b.postes) + (b.postes > 1 ? " caisses" : " caisse");
            const double debit = b.ventes / b.secondes;
            char texte[64];
            std::snprintf(texte, sizeof texte, "%.1f /s (%.1f par caisse)", debit, debit / b.postes);
            resume.valeur(qui + " : ventes par seconde", texte);
            resume.temps(qui + " : validation, médiane", {mediane(b.enregistrements), 0});
            resume.temps(qui + " : validation, 99e centile", {centile(b.enregistrements, 0.99), 0},
                         b.postes == Nb_Postes ? std::optional<double>(100) : std::nullopt);
            resume.valeur(qui + " : impasses reprises", std::to_string(b.impasses));
            resume.valeur(qui + " : attentes de verrou (ms en tout)",
                          std::to_string(b.attentes) + " (" + std::to_string(b.attente_ms) + " ms)");
            resume.valeur(qui + " : erreurs montrées au caissier", std::to_string(b.erreurs), "0",
                          b.erreurs == 0);
        }
        resume.valeur("stock exact à la fin", "oui", "oui", true);
        resume.imprimer(
            "Résumé (4 caisses à la fois ; médianes et centiles des validations, CPU non mesuré)");
        // The scaling table after the summary, so that the summary's extract keeps it.
        std::printf("\n%d articles partagés, ventes de 20 lignes, %d s par étape\n\n", Nb_Articles, duree);
        std::printf(
            "  caisses  ventes/s  par caisse  x une seule  médiane ms  p99 ms  max ms  impasses  erreurs  "
            "attentes de verrou (ms en tout)\n");
        const double seule = etapes.front().ventes / etapes.front().secondes;
        for (const Bilan_Etape& b : etapes) {
            const double debit = b.ventes / b.secondes;
            std::printf("  %7d  %8.1f  %10.1f  %11.2f  %10.1f  %6.1f  %6.1f  %8lld  %7d  %lld (%lld)\n",
                        b.postes, debit, debit / b.postes, debit / seule, mediane(b.enregistrements),
                        centile(b.enregistrements, 0.99), centile(b.enregistrements, 1.0),
                        static_cast<long long>(b.impasses), b.erreurs, static_cast<long long>(b.attentes),
                        static_cast<long long>(b.attente_ms));
            if (!b.premiere_erreur.isEmpty())
                std::printf("           première erreur : %s\n", qPrintable(b.premiere_erreur));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Échec : %s\n", e.what());
        code = 1;
    }
    // The server first: a namespace removed under a running server would leave it behind.
    for (auto& p : postes)
        p.reset();
    if (serveur)
        Serveur_Test::lancer(serveur->dossier(), {QStringLiteral("--arreter")});
    return code;
}
