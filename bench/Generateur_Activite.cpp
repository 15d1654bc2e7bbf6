/*
 * Writes a shop's simulated days into the database through SQL helpers, every random draw coming
 * from one generator seeded by p.graine. It first loads the sellable articles and makes sure
 * enough active users, clients and suppliers exist. Then, for each day, it writes a cash-period
 * row followed by sales with their lines and credits, client repayments, returns, receptions with
 * supplier credits, losses and the owner's drawer movements. Header rows go through Entetes, which
 * either gets each id from the server or counts ids itself, while line rows are buffered in
 * Tampon_Insertion objects. In the safe path each day runs inside a Transaction whose line buffers
 * are flushed before it is validated, and every buffer is flushed once more after the last day.
 */
#include "Generateur_Activite.h"

#include "Codes_Internes.h"
#include "Literaux.h"
#include "Sql.h"
#include "Tampon_Insertion.h"
#include "Transaction.h"

#include <QTime>
#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

namespace {
// Names for the cashiers created when too few active users exist; the first word of each becomes
// its login name.
const char* const Caissiers[] = {"SAMIR BELKACEM", "NADIA HADDAD", "YACINE MEZIANE", "LINDA CHERIF",
                                 "KARIM AOUDIA"};
// Names for the clients created when fewer than six undeleted clients exist.
const char* const Clients[] = {"MOHAMED BOUZID",    "FATIMA ZOHRA KACI",  "RESTAURANT EL BAHDJA",
                               "AMINE TOUATI",      "CAFETERIA LES PINS", "SALIMA OULD ALI",
                               "CRECHE LES PETITS", "HOCINE RAHMANI"};
// Names for the suppliers created when fewer than four undeleted suppliers exist.
const char* const Fournisseurs[] = {"SARL NEDJMA DISTRIBUTION", "EURL AGRODIS", "SPA BOISSONS DU SAHEL",
                                    "SARL HYGIENE PLUS", "ETS MEKKI FRERES"};
// Picked with entre(0, 3), so the draw's range must stay in step with these four entries.
const char* const Motifs_Retrait[] = {"Dépôt à la banque", "Retrait du propriétaire", "Achat fournitures",
                                      "Paiement électricité"};
// Picked with entre(0, 2), matching these three entries.
const char* const Motifs_Versement[] = {"Fond de caisse", "Monnaie", "Apport du propriétaire"};

// One sellable article as read at the start: parent is 0 for an ordinary article, and unites is
// the stored packet quantity rounded to an int.
struct Article {
    qint64 id;
    qint64 parent;
    int unites;
    double achat;
    double vente;
};

// The program's DateHeure stamp for a moment of the day.
QString horodatage(const QDate& jour, const QTime& heure) {
    // The milliseconds follow a colon without zero padding, so 45 ms ends the stamp with ":45",
    // not ":045"; the date is written day first.
    return jour.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') +
           heure.toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(':') + QString::number(heure.msec());
}

QString date_heure(const QDate& jour, const QTime& heure) {
    // Returns a SQL literal with its quotes already in place, ISO date and time to the second,
    // without milliseconds.
    return QStringLiteral("'%1 %2'").arg(jour.toString(Qt::ISODate),
                                         heure.toString(QStringLiteral("hh:mm:ss")));
}

// The first column of every row as an integer, in the order the query gives.
std::vector<qint64> ids(const QString& sql) {
    const Donnees_Ptr d = Interroger_SQL(sql);
    std::vector<qint64> r;
    for (int i = 0; i < d->nb_lignes(); ++i)
        r.push_back(d->entier(i, 0));
    return r;
}

qint64 maximum(const QString& table, const QString& cle) {
    // COALESCE turns an empty table into 0, so the first counted id is then 1; the table and key
    // names are spliced in as text.
    const Donnees_Ptr d =
        Interroger_SQL(QStringLiteral("SELECT COALESCE(MAX(%1),0) FROM %2").arg(cle, table));
    return d->nb_lignes() ? d->entier(0, 0) : 0;
}

// The rows of a document table. In the fast path the ids are counted here and the rows go
// out with the others in batches; otherwise each row is inserted at once and numbered by the
// server. valeurs is the row without its id, between parentheses.
struct Entetes {
    Tampon_Insertion tampon; // its columns: the id, then those of `colonnes`
    QString insertion;       // "INSERT INTO T (colonnes) VALUES "
    // Last id handed out in the fast path; it stays 0 in the safe path.
    qint64 dernier = 0;
    bool rapide = false;

    Entetes(const QString& table, const QString& cle, const QString& colonnes, int limite, bool rapide_)
        : tampon(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + cle + QStringLiteral(", ") +
                     colonnes + QStringLiteral(") VALUES "),
                 limite),
          insertion(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + colonnes +
                    QStringLiteral(") VALUES ")),
          rapide(rapide_) {
        // The maximum is read only once: every later id in the fast path is counted from it, never
        // read again.
        if (rapide)
            dernier = maximum(table, cle);
    }
    qint64 ajouter(const QString& valeurs) {
        if (!rapide)
            return Inserer_Et_Lire_ID(insertion + valeurs);
        ++dernier;
        // mid(1) drops the leading parenthesis of valeurs so the id can go first: with dernier now
        // 43, "(a,b)" becomes "(43,a,b)". valeurs must therefore begin with '('.
        tampon.ajouter(QStringLiteral("(") + QString::number(dernier) + QLatin1Char(',') + valeurs.mid(1));
        return dernier;
    }
};

// "(a,b,c)" from the values given, each already a literal.
QString rangee(std::initializer_list<QString> valeurs) {
    // Nothing is quoted here: each value must already be a SQL literal or expression.
    return QLatin1Char('(') + QStringList(valeurs).join(QLatin1Char(',')) + QLatin1Char(')');
}

QString nombre(qint64 n) {
    return QString::number(n);
}

// Creates named rows from the list until `voulus` exist; returns the ids.
template <size_t N>
std::vector<qint64> completer(const QString& lecture, const char* const (&noms)[N], size_t voulus,
                              const std::function<void(const QString&)>& creer) {
    // This first read only decides whether creer is called.
    std::vector<qint64> r = ids(lecture);
    for (size_t i = 0; r.size() < voulus && i < N; ++i)
        creer(QString::fromUtf8(noms[i]));
    // Read again so the rows creer has just made are included; once the list runs out, fewer than
    // voulus ids can come back.
    return ids(lecture);
}
} // namespace

Activite_Generee Generer_Activite(const Parametres_Activite& p) {
    // All draws share this generator, so the same seed on the same database contents gives the
    // same rows, and any draw added or removed shifts every one after it.
    std::mt19937 g(p.graine);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // Both bounds are included: entre(1, 2) gives 1 or 2.
    auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); };
    Activite_Generee r;

    std::vector<Article> articles;
    {
        const Donnees_Ptr d = Interroger_SQL(QStringLiteral(
            "SELECT Article_ID, COALESCE(Article_Parent_ID,0), COALESCE(Packet_Quantite_Unitaire,0), "
            "COALESCE(Prix_Achat,0), Prix_Vente FROM Article_Table WHERE COALESCE(Supprime,0)=0 AND "
            "Prix_Vente>0 "
            "ORDER BY Article_ID"));
        for (int i = 0; i < d->nb_lignes(); ++i)
            articles.push_back({d->entier(i, 0), d->entier(i, 1), int(std::lround(d->reel(i, 2))),
                                d->reel(i, 3), d->reel(i, 4)});
    }
    // Thrown before any row is written.
    if (articles.empty())
        throw std::runtime_error("aucun article à vendre : chargez d'abord un catalogue");
    // A few articles sell far more than the others.
    std::shuffle(articles.begin(), articles.end(), g);
    // Draws index floor(size·x³) for a uniform x, which crowds picks towards the front of the
    // shuffled list: with 100 articles, x below 0.5 (half the draws) gives indexes 0 to 12. min
    // keeps the index within the last element.
    auto article_tire = [&]() -> const Article& {
        const double x = u(g);
        return articles[std::min(articles.size() - 1, size_t(double(articles.size()) * x * x * x))];
    };

    // Makes sure at least nb_utilisateurs active users exist and returns their ids in id order.
    const std::vector<qint64> utilisateurs = completer(
        QStringLiteral("SELECT User_ID FROM User_Table WHERE Actif=1 ORDER BY User_ID"), Caissiers,
        size_t(p.nb_utilisateurs), [](const QString& nom) {
            // The login is the first word of the name.
            Executer_SQL(QStringLiteral("INSERT INTO User_Table (Nom, UserName, PassWord, Actif, Type_ID, "
                                        "Supprime) VALUES (%1, %2, PASSWORD('1234'), 1, 2, 0)")
                             .arg(Litteral_Texte(nom), Litteral_Texte(nom.section(QLatin1Char(' '), 0, 0))));
        });
    // The server's own ids: a second run, or a till, creating a client meanwhile takes another.
    const std::vector<qint64> clients = completer(
        QStringLiteral("SELECT Client_ID FROM Client_Table WHERE COALESCE(Supprime,0)=0 ORDER BY Client_ID"),
        Clients, 6, [](const QString& nom) {
            // The client's code is derived from the id the server gives, so it takes an insertion
            // and then an update.
            const qint64 id = Inserer_Et_Lire_ID(
                QStringLiteral("INSERT INTO Client_Table (Nom, Ville, Supprime) VALUES (") +
                Litteral_Texte(nom) + QStringLiteral(", 'ALGER', 0)"));
            Executer_SQL(QStringLiteral("UPDATE Client_Table SET Code_Client=") +
                         Litteral_Texte(Generer_Code_Client(nombre(id))) +
                         QStringLiteral(" WHERE Client_ID=") + nombre(id));
        });
    const std::vector<qint64> fournisseurs =
        completer(QStringLiteral("SELECT Fournisseur_ID FROM Fournisseur_Table WHERE COALESCE(Supprime,0)=0 "
                                 "ORDER BY Fournisseur_ID"),
                  Fournisseurs, 4, [](const QString& nom) {
                      // Same two steps as for clients: insert, read the id, then write the code
                      // made from it.
                      const qint64 id = Inserer_Et_Lire_ID(
                          QStringLiteral("INSERT INTO Fournisseur_Table (Nom, Ville, Supprime) VALUES (") +
                          Litteral_Texte(nom) + QStringLiteral(", 'ALGER', 0)"));
                      Executer_SQL(QStringLiteral("UPDATE Fournisseur_Table SET Code_Fournisseur=") +
                                   Litteral_Texte(Generer_Code_Fournisseur(nombre(id))) +
                                   QStringLiteral(" WHERE Fournisseur_ID=") + nombre(id));
                  });
    // A uniformly drawn element of v.
    auto tirer = [&](const std::vector<qint64>& v) { return v[size_t(entre(0, int(v.size()) - 1))]; };

    // n is passed as the limit of every buffer, for header rows and line rows alike.
    const int n = p.lignes_par_insertion;
    const bool rapide = p.chemin_rapide;
    // One exercise row a day; its id goes into every document of that day.
    Entetes exercices{QStringLiteral("Exercice_Table"), QStringLiteral("Exercice_ID"),
                      QStringLiteral("Ouverture_Date, Ouverture_Montant, Cloture_Date, Cloture_Montant"), n,
                      rapide};
    // The sale's code is made from its id: in the safe path it is written once the id is known.
    Entetes ventes{
        QStringLiteral("Vente_Table"), QStringLiteral("Vente_ID"),
        QStringLiteral("Code_Vente, User_ID, Exercice_ID, Operation_Date, Vente_Date, Client_ID, "
                       "Montant_Total, Montant_Recu, Montant_Rendu, Credit_ID, Verouille, DateHeure"),
        n, rapide};
    // Buffered in both paths, since vente_id is already known when a line is added.
    Tampon_Insertion lignes_vente{
        QStringLiteral("INSERT INTO VenteArticle_Table (Vente_ID, Article_ID, Quantite, PU, "
                       "PU_Original, Prix_Achat, Article_Parent_ID, "
                       "Packet_Quantite_Unitaire) VALUES "),
        n};
    Entetes retours{
        QStringLiteral("Retour_Table"), QStringLiteral("Retour_ID"),
        QStringLiteral("User_ID, Exercice_ID, Operation_Date, Retour_Date, Client_ID, Montant_Total, "
                       "Montant_Rembourse, Credit_ID, Verouille, DateHeure"),
        n, rapide};
    Tampon_Insertion lignes_retour{
        QStringLiteral("INSERT INTO RetourArticle_Table (Retour_ID, Article_ID, Quantite, "
                       "PU, Prix_Achat, Article_Parent_ID, Packet_Quantite_Unitaire) "
                       "VALUES "),
        n};
    Entetes receptions{
        QStringLiteral("Reception_Table"), QStringLiteral("Reception_ID"),
        QStringLiteral("User_ID, Exercice_ID, Fournisseur_ID, Fournisseur, Total, Operation_Date, "
                       "Reception_Date, DateHeure"),
        n, rapide};
    Tampon_Insertion lignes_reception{
        QStringLiteral("INSERT INTO ReceptionArticle_Table (Reception_ID, Article_ID, Quantite, Prix_Vente, "
                       "Prix_Achat, Article_Parent_ID, Packet_Quantite_Unitaire) VALUES "),
        n};
    Entetes pertes{QStringLiteral("Perte_Table"), QStringLiteral("Perte_ID"),
                   QStringLiteral("User_ID, Exercice_ID, Operation_Date, Perte_Date, DateHeure"), n, rapide};
    Tampon_Insertion lignes_perte{
        QStringLiteral("INSERT INTO PerteArticle_Table (Perte_ID, Article_ID, Quantite, PU, "
                       "Prix_Achat, Article_Parent_ID, Packet_Quantite_Unitaire) VALUES "),
        n};
    Entetes credits{
        QStringLiteral("Credit_Table"), QStringLiteral("Credit_ID"),
        QStringLiteral("Exercice_ID, User_ID, Type_Person_ID, Client_ID, Type_ID, Montant, Motif, "
                       "Operation_Date, DateHeure"),
        n, rapide};
    // Set from each day's exercise row and read by reference in credit and in every document, so
    // it must be assigned before any of that day's other rows.
    qint64 exercice_id = 0;

    auto credit = [&](const QDate& jour, const QTime& heure, qint64 user, int personne, qint64 qui, int sens,
                      double montant, const QString& motif) {
        // Counts every credit row, whoever it concerns.
        ++r.credits;
        // In the calls, personne is 1 with a client id, 2 with a supplier id, or 0 with qui 0 for
        // the owner's movements, and sens is 1 or -1.
        return credits.ajouter(rangee({nombre(exercice_id), nombre(user), nombre(personne), nombre(qui),
                                       nombre(sens), Reel_Vers_SQL(montant), Litteral_Texte(motif),
                                       Date_Valeur_Vers_SQL(jour), Litteral_Texte(horodatage(jour, heure))}));
    };
    // Lines of a document: article, quantity (a few units, packets one at a time), price.
    struct Ligne {
        const Article* a;
        double quantite;
        double pu;
    };
    // Draws nombre lines; an article may come up more than once in the same document.
    auto lignes_tirees = [&](int nombre, int quantite_max) {
        std::vector<Ligne> l;
        for (int i = 0; i < nombre; ++i) {
            const Article& a = article_tire();
            // Packets always count 1; other articles count 1 seventy percent of the time,
            // otherwise 2 to quantite_max.
            const double q = a.parent ? 1 : (u(g) < 0.7 ? 1 : entre(2, quantite_max));
            l.push_back({&a, q, a.vente});
        }
        return l;
    };
    // The column order matches the return and loss buffers, not the sales buffer, which has
    // PU_Original as well.
    auto valeurs_ligne = [](qint64 doc, const Ligne& l, double prix_achat) {
        return rangee({nombre(doc), nombre(l.a->id), Reel_Vers_SQL(l.quantite), Reel_Vers_SQL(l.pu),
                       Reel_Vers_SQL(prix_achat), nombre(l.a->parent), nombre(l.a->unites)});
    };
    // Opening hours 08:00 to 20:00, moments in order through the day.
    auto heures = [&](int nombre) {
        std::vector<int> ms;
        for (int i = 0; i < nombre; ++i)
            ms.push_back(entre(8 * 3600000, 20 * 3600000 - 1));
        // Sorting makes the day's documents go out in time order, so their ids rise with the hour.
        std::sort(ms.begin(), ms.end());
        std::vector<QTime> t;
        for (int x : ms)
            t.push_back(QTime::fromMSecsSinceStartOfDay(x));
        return t;
    };

    for (int j = 0; j < p.nb_jours; ++j) {
        const QDate jour = p.debut.addDays(j);
        // Friday is the weekly day off for many; Thursday and Saturday are the busy days.
        const int dow = jour.dayOfWeek();
        // Qt numbers Monday 1, so 5 is Friday and 4 and 6 are Thursday and Saturday.
        const double affluence = dow == 5 ? 0.35 : (dow == 4 || dow == 6) ? 1.3 : 1.0;
        // The last day's exercise is left open, with NULL closing date and amount.
        const bool dernier = j == p.nb_jours - 1;
        // A day is stored whole or not at all.
        std::optional<Transaction> journee;
        // In the fast path no transaction is opened and rows go out in batches.
        if (!rapide)
            journee.emplace();

        ++r.exercices;
        // From 5000 to 20000, in steps of 1000.
        const double ouverture = 1000.0 * entre(5, 20);
        // Written first, since every later row of the day carries this id.
        exercice_id = exercices.ajouter(
            rangee({date_heure(jour, QTime(7, 55)), Reel_Vers_SQL(ouverture),
                    dernier ? QStringLiteral("NULL") : Date_Valeur_Vers_SQL(jour),
                    dernier ? QStringLiteral("NULL") : Reel_Vers_SQL(ouverture + 1000.0 * entre(10, 60))}));

        // With 40 sales a day on a Friday: 40 × 0.35 × [0.8, 1.2) gives 11.2 to 16.8, so 11 to 17
        // sales; max keeps at least one.
        const int nb_ventes =
            std::max(1, int(std::lround(p.ventes_par_jour * affluence * (0.8 + 0.4 * u(g)))));
        int lignes_du_jour = 0;
        for (const QTime& heure : heures(nb_ventes)) {
            ++r.ventes;
            const qint64 user = tirer(utilisateurs);
            // With lignes_par_vente 3.0 the range is 1 to 5, averaging 3.
            const int nb_lignes = std::max(1, entre(1, int(std::lround(2 * p.lignes_par_vente - 1))));
            double total = 0;
            const std::vector<Ligne> lignes = lignes_tirees(nb_lignes, 4);
            for (const Ligne& l : lignes)
                total += l.quantite * l.pu;
            lignes_du_jour += nb_lignes;
            qint64 client = 0, credit_vente = 0;
            // Paid up to the next hundred: a total of 1234 gives 1300 received and 66 handed back.
            double recu = std::ceil(total / 100.0) * 100.0;
            if (u(g) < p.part_ventes_client) {
                client = tirer(clients);
                // Half of them leave something on credit.
                if (u(g) < 0.5) {
                    // 1234 × 0.5 = 617 gives 600 received, and 634 goes on credit.
                    recu = std::floor(total * (0.3 + 0.5 * u(g)) / 100.0) * 100.0;
                    // The credit is written before the sale so its id can go into the sale's
                    // Credit_ID.
                    credit_vente = credit(jour, heure, user, 1, client, 1, total - recu, QString());
                }
            }
            // The code is the id's: known here in the fast path, written after the insertion
            // otherwise.
            const QString code = rapide ? Litteral_Texte(Generer_Code_Vente(nombre(ventes.dernier + 1)))
                                        : QStringLiteral("''");
            // Verouille is 1, as for validated documents.
            const qint64 vente_id = ventes.ajouter(
                rangee({code, nombre(user), nombre(exercice_id), Date_Valeur_Vers_SQL(jour),
                        date_heure(jour, heure), nombre(client), Reel_Vers_SQL(total), Reel_Vers_SQL(recu),
                        Reel_Vers_SQL(std::max(0.0, recu - total)), nombre(credit_vente), QStringLiteral("1"),
                        Litteral_Texte(horodatage(jour, heure))}));
            // In the safe path the code can only be made once the server has given the id.
            if (!rapide)
                Executer_SQL(QStringLiteral("UPDATE Vente_Table SET Code_Vente=") +
                             Litteral_Texte(Generer_Code_Vente(nombre(vente_id))) +
                             QStringLiteral(" WHERE Vente_ID=") + nombre(vente_id));
            for (const Ligne& l : lignes) {
                lignes_vente.ajouter(
                    rangee({nombre(vente_id), nombre(l.a->id), Reel_Vers_SQL(l.quantite), Reel_Vers_SQL(l.pu),
                            Reel_Vers_SQL(l.pu), Reel_Vers_SQL(l.a->achat), nombre(l.a->parent),
                            nombre(l.a->unites)}));
                ++r.lignes_vente;
            }
        }

        // Clients paying back, now and then.
        for (int i = 0; i < (u(g) < 0.6 * affluence ? entre(1, 2) : 0); ++i)
            credit(jour, QTime(entre(9, 19), entre(0, 59)), tirer(utilisateurs), 1, tirer(clients), -1,
                   100.0 * entre(5, 60), QString());

        // Returns: a share of the day's lines come back.
        const double attendus = lignes_du_jour * p.part_lignes_retour;
        // 120 lines at 0.01 expect 1.2 returns: one always, a second with chance 0.2, so the mean
        // stays 1.2.
        int nb_retours = int(attendus) + (u(g) < attendus - int(attendus) ? 1 : 0);
        for (const QTime& heure : heures(nb_retours)) {
            ++r.retours;
            double total = 0;
            const std::vector<Ligne> lignes = lignes_tirees(u(g) < 0.8 ? 1 : 2, 2);
            for (const Ligne& l : lignes)
                total += l.quantite * l.pu;
            // Returns have no client and no credit, and the whole total is refunded.
            const qint64 retour_id = retours.ajouter(rangee(
                {nombre(tirer(utilisateurs)), nombre(exercice_id), Date_Valeur_Vers_SQL(jour),
                 date_heure(jour, heure), QStringLiteral("0"), Reel_Vers_SQL(total), Reel_Vers_SQL(total),
                 QStringLiteral("0"), QStringLiteral("1"), Litteral_Texte(horodatage(jour, heure))}));
            for (const Ligne& l : lignes) {
                lignes_retour.ajouter(valeurs_ligne(retour_id, l, l.a->achat));
                ++r.lignes_retour;
            }
        }

        // Receptions in the morning, a supplier each; some left partly unpaid.
        const double rj = p.receptions_par_jour * (dow == 5 ? 0 : 1);
        // rj is 0 on Fridays; the whole part is kept and one more reception is added with the
        // fraction as its chance, as for returns.
        const int nb_receptions = int(rj) + (u(g) < rj - int(rj) ? 1 : 0);
        for (int i = 0; i < nb_receptions; ++i) {
            ++r.receptions;
            // Receptions fall between 08:00 and 11:59.
            const QTime heure(entre(8, 11), entre(0, 59), entre(0, 59));
            const qint64 fournisseur = tirer(fournisseurs);
            const qint64 user = tirer(utilisateurs);
            double total = 0;
            // With 12 lines on average the count is drawn from 6 to 18.
            const int nb = std::max(1, entre(p.lignes_par_reception / 2, p.lignes_par_reception * 3 / 2));
            std::vector<std::pair<const Article*, double>> recues;
            for (int k = 0; k < nb; ++k) {
                const Article& a = article_tire();
                // Packets come 1 to 10 at a time, other articles in multiples of six from 6 to 48.
                const double q = a.parent ? entre(1, 10) : 6.0 * entre(1, 8);
                total += q * a.achat;
                recues.emplace_back(&a, q);
            }
            // The supplier's name is copied by a subquery when the row is inserted.
            const qint64 reception_id = receptions.ajouter(
                rangee({nombre(user), nombre(exercice_id), nombre(fournisseur),
                        QStringLiteral("(SELECT Nom FROM Fournisseur_Table WHERE Fournisseur_ID=") +
                            nombre(fournisseur) + QLatin1Char(')'),
                        Reel_Vers_SQL(total), Date_Valeur_Vers_SQL(jour), date_heure(jour, heure),
                        Litteral_Texte(horodatage(jour, heure))}));
            for (const auto& [a, q] : recues) {
                lignes_reception.ajouter(
                    rangee({nombre(reception_id), nombre(a->id), Reel_Vers_SQL(q), Reel_Vers_SQL(a->vente),
                            Reel_Vers_SQL(a->achat), nombre(a->parent), nombre(a->unites)}));
                ++r.lignes_reception;
            }
            // The credit is written after the reception, so its id does not appear in the
            // reception row.
            if (u(g) < 0.5)
                credit(jour, heure, user, 2, fournisseur, 1, std::round(total * (0.2 + 0.6 * u(g))),
                       QString());
        }
        // The shop pays its suppliers back some days.
        if (dow != 5 && u(g) < 0.3)
            credit(jour, QTime(entre(12, 17), entre(0, 59)), tirer(utilisateurs), 2, tirer(fournisseurs), -1,
                   1000.0 * entre(2, 30), QString());

        // Losses: broken, spoilt or expired goods.
        const int nb_pertes =
            int(p.pertes_par_jour) + (u(g) < p.pertes_par_jour - int(p.pertes_par_jour) ? 1 : 0);
        // nb_pertes uses the same rounding by chance as returns and receptions.
        for (int i = 0; i < nb_pertes; ++i) {
            ++r.pertes;
            const QTime heure(entre(9, 19), entre(0, 59), entre(0, 59));
            const std::vector<Ligne> lignes = lignes_tirees(entre(1, 3), 3);
            const qint64 perte_id = pertes.ajouter(
                rangee({nombre(tirer(utilisateurs)), nombre(exercice_id), Date_Valeur_Vers_SQL(jour),
                        date_heure(jour, heure), Litteral_Texte(horodatage(jour, heure))}));
            for (const Ligne& l : lignes) {
                lignes_perte.ajouter(valeurs_ligne(perte_id, l, l.a->achat));
                ++r.lignes_perte;
            }
        }

        // The owner's movements of the drawer.
        if (u(g) < 0.35)
            credit(jour, QTime(19, entre(0, 59)), utilisateurs.front(), 0, 0, 1, 1000.0 * entre(5, 40),
                   QString::fromUtf8(Motifs_Retrait[entre(0, 3)]));
        // The owner's deposit comes in the morning, with the sens opposite to the evening
        // withdrawal; both are made under the first active user.
        if (u(g) < 0.2)
            credit(jour, QTime(8, entre(0, 30)), utilisateurs.front(), 0, 0, -1, 1000.0 * entre(1, 5),
                   QString::fromUtf8(Motifs_Versement[entre(0, 2)]));

        // The line buffers are flushed before validation so the day's lines fall inside its
        // transaction; in this path headers and credits were already inserted one by one.
        if (journee) {
            for (Tampon_Insertion* t : {&lignes_vente, &lignes_retour, &lignes_reception, &lignes_perte})
                t->vider();
            journee->valider();
        }
    }
    // Sends what is left; in the fast path this includes every header buffer, each listed before
    // the buffer of its lines.
    for (Tampon_Insertion* t :
         {&exercices.tampon, &ventes.tampon, &lignes_vente, &retours.tampon, &lignes_retour,
          &receptions.tampon, &lignes_reception, &pertes.tampon, &lignes_perte, &credits.tampon})
        t->vider();
    // The counters count rows as they are queued, not as they are confirmed by the server.
    return r;
}
