#include "Rapport_Cloture.h"

#include "Filtre_Historique.h"
#include "Formats.h"
#include "Journal_Actions.h"
#include "Literaux.h"
#include "Modeles_Historique.h"
#include "Sql.h"
#include "Transaction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {
// The period's own rows, for the history's templates: the period stands where the dates
// stand, so every column of the totals reads exactly the rows the period stamped. The user
// stands as the row of the list of users the statement runs over (null-safe: rows stamped
// without a user form a row of their own, so that the users add up to the till).
Expressions_Filtre expressions(qint64 exercice_id) {
    Expressions_Filtre e;
    e.du = QStringLiteral("Exercice_ID=%1").arg(exercice_id);
    e.au = QStringLiteral("True");
    e.utilisateur = QStringLiteral("User_ID<=>Utilisateurs.User_ID");
    return e;
}

// Everyone who stamped a row of the period, whatever the row; Autre is 0 for a user who only
// started sales (see Chiffres_Ventes_Memo).
const QString Utilisateurs_Memo = QStringLiteral(
    "SELECT Periode.User_ID, MAX(Periode.Autre) AS Autre, MAX(User_Table.Nom) AS Nom FROM ("
    "SELECT DISTINCT User_ID, 0 AS Autre FROM Vente_Table WHERE (DateDU_Exp) "
    "UNION SELECT User_ID, 1 FROM Retour_Table WHERE (DateDU_Exp) "
    "UNION SELECT User_ID, 1 FROM Reception_Table WHERE (DateDU_Exp) "
    "UNION SELECT User_ID, 1 FROM Perte_Table WHERE (DateDU_Exp) "
    "UNION SELECT User_ID, 1 FROM Credit_Table WHERE (DateDU_Exp) "
    "UNION SELECT User_ID, 1 FROM journal_actions_table WHERE (DateDU_Exp)"
    ") AS Periode LEFT JOIN User_Table ON User_Table.User_ID=Periode.User_ID GROUP BY Periode.User_ID");

// What the report adds to the history's totals, per user in one pass. A sale counts once it
// has lines; a sale started and never validated has none (or none left once "Modifier"
// emptied it) and moved no money. Every period has its close recorded: not counted among the
// sensitive actions, nor the articles an inventory close counted (the close is).
const QString Chiffres_Ventes_Memo =
    QStringLiteral(
        "SELECT User_ID, SUM(Nb_Ventes) AS Nb_Ventes, MIN(Premiere_Vente) AS Premiere_Vente, "
        "MAX(Derniere_Vente) AS Derniere_Vente, SUM(Credit_Ventes) AS Credit_Ventes, SUM(Actions) AS Actions "
        "FROM ("
        "SELECT User_ID, COUNT(*) AS Nb_Ventes, MIN(Vente_ID) AS Premiere_Vente, "
        "MAX(Vente_ID) AS Derniere_Vente, COALESCE(SUM((SELECT Montant FROM Credit_Table WHERE "
        "Credit_Table.Credit_ID=Vente_Table.Credit_ID AND Credit_Table.Type_ID=1)), 0) AS Credit_Ventes, "
        "0 AS Actions FROM Vente_Table WHERE (DateDU_Exp) AND (DateAU_Exp) "
        "AND Vente_ID IN (SELECT Vente_ID FROM VenteArticle_Table) GROUP BY User_ID "
        "UNION ALL SELECT User_ID, 0, NULL, NULL, 0, COUNT(*) FROM journal_actions_table "
        "WHERE (DateDU_Exp) AND (DateAU_Exp) AND Action<>'%1' AND Action<>'%2' GROUP BY User_ID"
        ") AS Chiffres GROUP BY User_ID")
        .arg(Actions_Sensibles::Cloture_Exercice, Actions_Sensibles::Stock_Compte);

// The history's totals statement, as it is, evaluated once per user of the period in one
// statement: one row per user, each what the history shows for that user and that period.
// The till is their sum (every column of the totals is a sum over rows that each carry one
// user), so the report and the history's "Total caisse" cannot disagree on the same rows,
// and each line of the period is read once, for its user: running the totals for the till
// and then for each user read every line at least twice, and with seven round trips.
QString requete_par_utilisateur(const Expressions_Filtre& e) {
    const QString totaux = Modeles_Historique::Exercice_Memo.trimmed();
    // The totals are one select list without FROM: the users are given as its FROM.
    const QString select = QStringLiteral("Select");
    Q_ASSERT(totaux.startsWith(select, Qt::CaseInsensitive));
    return QStringLiteral("SELECT Utilisateurs.User_ID AS Utilisateur, Utilisateurs.Nom AS Nom_Utilisateur, "
                          "Utilisateurs.Autre AS Autre,\n") +
           Formuler_La_Requette(totaux.mid(select.size()), e) + QStringLiteral("\nFROM (") +
           Formuler_La_Requette(Utilisateurs_Memo, e) + QStringLiteral(") AS Utilisateurs");
}

double reel(const Donnees_Ptr& d, int ligne, const char* champ) {
    const int c = d->indice_champ(QString::fromLatin1(champ));
    return c < 0 || d->est_nul(ligne, c) ? 0 : d->reel(ligne, c);
}

QString code_vente(qint64 id) {
    if (id <= 0)
        return {};
    const Donnees_Ptr d =
        Interroger_SQL(QStringLiteral("SELECT Code_Vente FROM Vente_Table WHERE Vente_ID=%1").arg(id));
    const QString code = d->nb_lignes() ? d->texte(0, 0) : QString();
    return code.isEmpty() ? QString::number(id) : code;
}

struct Ventes_Extremes {
    qint64 premiere = 0, derniere = 0;
};

Chiffres_Cloture chiffres(const Donnees_Ptr& t, int l) {
    Chiffres_Cloture c;
    c.total_ventes = reel(t, l, "Montant_Vente");
    c.retours = reel(t, l, "Montant_Retour");
    c.arrivages = reel(t, l, "Montant_Arrivage");
    c.pertes = reel(t, l, "Montant_Perte");
    c.especes_recues = reel(t, l, "Especes_Recues");
    c.monnaie_rendue = reel(t, l, "Monnaie_Rendue");
    c.credit_clients = reel(t, l, "Credit_Client_Caisse");
    c.versements_clients = reel(t, l, "Versement_Client_Caisse");
    c.remboursements = reel(t, l, "Montant_Rembourse");
    c.paiements_fournisseurs = reel(t, l, "Paiement_Fournisseurs");
    c.credit_fournisseurs = reel(t, l, "Montant_Credit_Fournisseur");
    c.versements_fournisseurs = reel(t, l, "Montant_Versement_Fournisseur");
    c.retraits = reel(t, l, "Montant_Retrait_Caisse");
    c.alimentations = reel(t, l, "Montant_Versement_Caisse");
    c.benefice = reel(t, l, "Montant_Benefice");
    c.total_operations = reel(t, l, "Total_Operations");
    return c;
}

// The report's own figures of one user, from a row of Chiffres_Ventes_Memo.
void lire_ventes(Chiffres_Cloture& c, const Donnees_Ptr& t, int l, Ventes_Extremes& ventes) {
    c.nb_ventes = int(reel(t, l, "Nb_Ventes"));
    c.credit_ventes = reel(t, l, "Credit_Ventes");
    c.actions_sensibles = int(reel(t, l, "Actions"));
    ventes.premiere = qint64(reel(t, l, "Premiere_Vente"));
    ventes.derniere = qint64(reel(t, l, "Derniere_Vente"));
}

// The till's figures from its users'.
void ajouter(Chiffres_Cloture& t, const Chiffres_Cloture& c) {
    t.nb_ventes += c.nb_ventes;
    t.total_ventes += c.total_ventes;
    t.especes_recues += c.especes_recues;
    t.monnaie_rendue += c.monnaie_rendue;
    t.credit_clients += c.credit_clients;
    t.versements_clients += c.versements_clients;
    t.retours += c.retours;
    t.remboursements += c.remboursements;
    t.arrivages += c.arrivages;
    t.credit_fournisseurs += c.credit_fournisseurs;
    t.versements_fournisseurs += c.versements_fournisseurs;
    t.paiements_fournisseurs += c.paiements_fournisseurs;
    t.credit_ventes += c.credit_ventes;
    t.retraits += c.retraits;
    t.alimentations += c.alimentations;
    t.pertes += c.pertes;
    t.benefice += c.benefice;
    t.total_operations += c.total_operations;
    t.actions_sensibles += c.actions_sensibles;
}

void completer(Chiffres_Cloture& c, const Ventes_Extremes& v) {
    c.moyenne_vente = c.nb_ventes ? c.total_ventes / c.nb_ventes : 0;
    c.premiere_vente = code_vente(v.premiere);
    c.derniere_vente = code_vente(v.derniere);
}

QString montant(double v) {
    return Formater_Nombre(v, QStringLiteral("# ### ##0.00"), QLatin1Char(',')) + QStringLiteral(" DA");
}

QString date_heure(const QDateTime& d) {
    return d.isValid() ? d.toString(Format_Date + QStringLiteral(" ") + Format_Heure) : QString();
}

// Field names of the kept form; changing one makes older kept reports unreadable.
QJsonObject vers_json(const Chiffres_Cloture& c) {
    return QJsonObject{
        {"utilisateur", c.utilisateur},
        {"nom", c.nom},
        {"nb_ventes", c.nb_ventes},
        {"total_ventes", c.total_ventes},
        {"moyenne_vente", c.moyenne_vente},
        {"premiere_vente", c.premiere_vente},
        {"derniere_vente", c.derniere_vente},
        {"especes_recues", c.especes_recues},
        {"monnaie_rendue", c.monnaie_rendue},
        {"credit_clients", c.credit_clients},
        {"versements_clients", c.versements_clients},
        {"retours", c.retours},
        {"remboursements", c.remboursements},
        {"arrivages", c.arrivages},
        {"credit_fournisseurs", c.credit_fournisseurs},
        {"versements_fournisseurs", c.versements_fournisseurs},
        {"paiements_fournisseurs", c.paiements_fournisseurs},
        {"credit_ventes", c.credit_ventes},
        {"retraits", c.retraits},
        {"alimentations", c.alimentations},
        {"pertes", c.pertes},
        {"benefice", c.benefice},
        {"total_operations", c.total_operations},
        {"actions_sensibles", c.actions_sensibles},
    };
}

Chiffres_Cloture depuis_json(const QJsonObject& o) {
    Chiffres_Cloture c;
    c.utilisateur = o["utilisateur"].toInteger();
    c.nom = o["nom"].toString();
    c.nb_ventes = o["nb_ventes"].toInt();
    c.total_ventes = o["total_ventes"].toDouble();
    c.moyenne_vente = o["moyenne_vente"].toDouble();
    c.premiere_vente = o["premiere_vente"].toString();
    c.derniere_vente = o["derniere_vente"].toString();
    c.especes_recues = o["especes_recues"].toDouble();
    c.monnaie_rendue = o["monnaie_rendue"].toDouble();
    c.credit_clients = o["credit_clients"].toDouble();
    c.versements_clients = o["versements_clients"].toDouble();
    c.retours = o["retours"].toDouble();
    c.remboursements = o["remboursements"].toDouble();
    c.arrivages = o["arrivages"].toDouble();
    c.credit_fournisseurs = o["credit_fournisseurs"].toDouble();
    c.versements_fournisseurs = o["versements_fournisseurs"].toDouble();
    c.paiements_fournisseurs = o["paiements_fournisseurs"].toDouble();
    c.credit_ventes = o["credit_ventes"].toDouble();
    c.retraits = o["retraits"].toDouble();
    c.alimentations = o["alimentations"].toDouble();
    c.pertes = o["pertes"].toDouble();
    c.benefice = o["benefice"].toDouble();
    c.total_operations = o["total_operations"].toDouble();
    c.actions_sensibles = o["actions_sensibles"].toInt();
    return c;
}
} // namespace

Rapport_Cloture Calculer_Rapport_Cloture(qint64 exercice_id, const QDateTime& moment_cloture) {
    Rapport_Cloture r;
    r.exercice_id = exercice_id;
    const Donnees_Ptr p = Interroger_SQL(
        QStringLiteral("SELECT Ouverture_Date, Ouverture_Montant, Cloture_Date, Cloture_Montant "
                       "FROM Exercice_Table WHERE Exercice_ID=%1")
            .arg(exercice_id));
    if (p->nb_lignes()) {
        if (!p->est_nul(0, 0))
            r.ouverture = p->date_heure(0, 0);
        r.montant_ouverture = p->est_nul(0, 1) ? 0 : p->reel(0, 1);
        if (!p->est_nul(0, 2)) {
            r.cloture = QDateTime(p->date(0, 2), QTime(0, 0));
            if (moment_cloture.isValid() && moment_cloture.date() == r.cloture.date()) {
                r.cloture = moment_cloture;
                r.heure_cloture = true;
            }
            r.montant_declare = p->est_nul(0, 3) ? 0 : p->reel(0, 3);
        }
    }
    const Expressions_Filtre e = expressions(exercice_id);
    const Donnees_Ptr t = Interroger_SQL(requete_par_utilisateur(e));
    const Donnees_Ptr v = Interroger_SQL(Formuler_La_Requette(Chiffres_Ventes_Memo, e));
    Ventes_Extremes till;
    for (int l = 0; l < t->nb_lignes(); ++l) {
        Chiffres_Cloture c = chiffres(t, l);
        const bool sans_utilisateur = t->est_nul(l, 0);
        if (!sans_utilisateur)
            c.utilisateur = t->entier(l, 0);
        Ventes_Extremes extremes;
        for (int lv = 0; lv < v->nb_lignes(); ++lv)
            if (v->est_nul(lv, 0) == sans_utilisateur &&
                (sans_utilisateur || v->entier(lv, 0) == c.utilisateur))
                lire_ventes(c, v, lv, extremes);
        // Someone who only started sales that were never validated moved nothing.
        if (reel(t, l, "Autre") == 0 && c.nb_ventes == 0)
            continue;
        ajouter(r.total, c);
        if (extremes.premiere > 0 && (till.premiere == 0 || extremes.premiere < till.premiere))
            till.premiere = extremes.premiere;
        till.derniere = std::max(till.derniere, extremes.derniere);
        completer(c, extremes);
        if (sans_utilisateur)
            c.nom = QStringLiteral("(sans utilisateur)");
        else
            c.nom = t->est_nul(l, 1) ? QStringLiteral("N° %1").arg(c.utilisateur) : t->texte(l, 1);
        r.par_utilisateur.push_back(c);
    }
    completer(r.total, till);
    std::sort(r.par_utilisateur.begin(), r.par_utilisateur.end(),
              [](const Chiffres_Cloture& a, const Chiffres_Cloture& b) { return a.nom < b.nom; });
    return r;
}

QByteArray Rapport_Vers_Json(const Rapport_Cloture& r) {
    QJsonArray users;
    for (const Chiffres_Cloture& c : r.par_utilisateur)
        users.append(vers_json(c));
    QJsonObject o{
        {"exercice_id", r.exercice_id},
        {"ouverture", r.ouverture.toString(Qt::ISODate)},
        {"cloture", r.cloture.toString(Qt::ISODate)},
        {"heure_cloture", r.heure_cloture},
        {"montant_ouverture", r.montant_ouverture},
        {"total", vers_json(r.total)},
        {"par_utilisateur", users},
    };
    if (r.montant_declare)
        o["montant_declare"] = *r.montant_declare;
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<Rapport_Cloture> Rapport_Depuis_Json(const QByteArray& json) {
    const QJsonDocument d = QJsonDocument::fromJson(json);
    if (!d.isObject())
        return std::nullopt;
    const QJsonObject o = d.object();
    Rapport_Cloture r;
    r.exercice_id = o["exercice_id"].toInteger();
    r.ouverture = QDateTime::fromString(o["ouverture"].toString(), Qt::ISODate);
    r.cloture = QDateTime::fromString(o["cloture"].toString(), Qt::ISODate);
    r.heure_cloture = o["heure_cloture"].toBool();
    r.montant_ouverture = o["montant_ouverture"].toDouble();
    if (o.contains("montant_declare"))
        r.montant_declare = o["montant_declare"].toDouble();
    r.total = depuis_json(o["total"].toObject());
    for (const QJsonValue& v : o["par_utilisateur"].toArray())
        r.par_utilisateur.push_back(depuis_json(v.toObject()));
    return r;
}

bool Enregistrer_Rapport_Cloture(const Rapport_Cloture& r) {
    bool ecrit = false;
    Executer_Transaction([&] {
        // The first one kept stays: it is what the till printed that evening.
        ecrit = Interroger_Transaction(
                    QStringLiteral("SELECT 1 FROM rapport_cloture_table WHERE Exercice_ID=%1 FOR UPDATE")
                        .arg(r.exercice_id))
                    ->nb_lignes() == 0;
        if (!ecrit)
            return;
        Executer_SQL(
            QStringLiteral("INSERT INTO rapport_cloture_table (Exercice_ID, Enregistrement, Contenu) "
                           "VALUES (%1, %2, '%3')")
                .arg(QString::number(r.exercice_id),
                     Date_Heure_Vers_SQL(QDate::currentDate().toString(Format_Date),
                                         QTime::currentTime().toString(Format_Heure)),
                     Echapper_Quotes(QString::fromUtf8(Rapport_Vers_Json(r)))));
    });
    return ecrit;
}

std::optional<Rapport_Cloture> Lire_Rapport_Cloture(qint64 exercice_id) {
    const Donnees_Ptr d = Interroger_SQL(
        QStringLiteral("SELECT Contenu, Enregistrement FROM rapport_cloture_table WHERE Exercice_ID=%1")
            .arg(exercice_id));
    if (d->nb_lignes() == 0 || d->est_nul(0, 0))
        return std::nullopt;
    std::optional<Rapport_Cloture> r = Rapport_Depuis_Json(d->texte(0, 0).toUtf8());
    // A report kept before the moment of the close was kept with it was written at the close
    // itself: its writing gives the time.
    if (r && r->cloture.isValid() && !r->heure_cloture && !d->est_nul(0, 1)) {
        const QDateTime ecrit = d->date_heure(0, 1);
        if (ecrit.date() == r->cloture.date()) {
            r->cloture = ecrit;
            r->heure_cloture = true;
        }
    }
    return r;
}

Rapport_Cloture Rapport_Exercice(qint64 exercice_id) {
    if (std::optional<Rapport_Cloture> r = Lire_Rapport_Cloture(exercice_id))
        return *r;
    return Calculer_Rapport_Cloture(exercice_id);
}

std::vector<Ligne_Rapport> Lignes_Rapport(const Rapport_Cloture& r, const QString& magasin) {
    using G = Ligne_Rapport::Genre;
    std::vector<Ligne_Rapport> l;
    auto titre = [&](const QString& t) { l.push_back({G::Titre, t, {}, false}); };
    auto tirets = [&] { l.push_back({G::Tirets, {}, {}, false}); };
    auto chiffre = [&](const QString& t, const QString& v) { l.push_back({G::Chiffre, t, v, false}); };

    titre(QStringLiteral("Magasin: ") + magasin);
    titre(QStringLiteral("Rapport de clôture N° %1").arg(r.exercice_id));
    chiffre(QStringLiteral("Ouverture:"), date_heure(r.ouverture));
    chiffre(QStringLiteral("Clôture:"), !r.cloture.isValid() ? QStringLiteral("en cours")
                                        : r.heure_cloture    ? date_heure(r.cloture)
                                                             : r.cloture.date().toString(Format_Date));
    tirets();
    const Chiffres_Cloture& t = r.total;
    chiffre(QStringLiteral("Nombre de ventes:"), QString::number(t.nb_ventes));
    chiffre(QStringLiteral("Total ventes:"), montant(t.total_ventes));
    chiffre(QStringLiteral("Vente moyenne:"), montant(t.moyenne_vente));
    if (t.nb_ventes) {
        chiffre(QStringLiteral("Première vente:"), t.premiere_vente);
        chiffre(QStringLiteral("Dernière vente:"), t.derniere_vente);
    }
    chiffre(QStringLiteral("Ventes à crédit:"), montant(t.credit_ventes));
    chiffre(QStringLiteral("Retours:"), montant(t.retours));
    tirets();
    // The drawer, line by line with its sign: the lines add up to what it should hold.
    auto mouvement = [&](const QString& libelle, double valeur, int sens) {
        // A line that takes money out says so even when it took none.
        const double v = sens * valeur;
        const bool moins = v < 0 || (v == 0 && sens < 0);
        chiffre(libelle, (moins ? QStringLiteral("- ") : QStringLiteral("+ ")) + montant(std::abs(v)));
    };
    chiffre(QStringLiteral("Montant d'ouverture:"), montant(r.montant_ouverture));
    mouvement(QStringLiteral("Espèces reçues:"), t.especes_recues, 1);
    mouvement(QStringLiteral("Monnaie rendue:"), t.monnaie_rendue, -1);
    mouvement(QStringLiteral("Versements clients:"), t.versements_clients, 1);
    mouvement(QStringLiteral("Crédit clients:"), t.credit_clients, -1);
    mouvement(QStringLiteral("Remboursements:"), t.remboursements, -1);
    mouvement(QStringLiteral("Paiements fournisseurs:"), t.paiements_fournisseurs, -1);
    mouvement(QStringLiteral("Retraits caisse:"), t.retraits, -1);
    mouvement(QStringLiteral("Alimentations caisse:"), t.alimentations, 1);
    tirets();
    chiffre(QStringLiteral("Attendu en caisse:"), montant(r.Attendu()));
    chiffre(QStringLiteral("Montant déclaré:"),
            r.montant_declare ? montant(*r.montant_declare) : QStringLiteral("-"));
    const double ecart = r.Ecart();
    const QString sens = ecart < 0   ? QStringLiteral(" (manque)")
                         : ecart > 0 ? QStringLiteral(" (excédent)")
                                     : QString();
    l.push_back({G::Ecart, QStringLiteral("Écart:"), montant(ecart) + sens,
                 r.montant_declare.has_value() && std::abs(ecart) >= 0.005});
    chiffre(QStringLiteral("Actions sensibles:"), QString::number(t.actions_sensibles));
    for (const Chiffres_Cloture& c : r.par_utilisateur) {
        tirets();
        titre(QStringLiteral("Caissier: ") + c.nom);
        chiffre(QStringLiteral("Nombre de ventes:"), QString::number(c.nb_ventes));
        chiffre(QStringLiteral("Total ventes:"), montant(c.total_ventes));
        chiffre(QStringLiteral("Retours:"), montant(c.retours));
        chiffre(QStringLiteral("Mouvement de caisse:"), montant(c.total_operations));
        chiffre(QStringLiteral("Actions sensibles:"), QString::number(c.actions_sensibles));
    }
    tirets();
    return l;
}
