#include "Rapport_Cloture.h"

#include "Filtre_Historique.h"
#include "Formats.h"
#include "Literaux.h"
#include "Modeles_Historique.h"
#include "Sql.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {
// The period's own rows, for the history's templates: the period stands where the dates
// stand, so every column of the totals reads exactly the rows the period stamped.
Expressions_Filtre expressions(qint64 exercice_id, qint64 utilisateur) {
    Expressions_Filtre e;
    e.du = QStringLiteral("Exercice_ID=%1").arg(exercice_id);
    e.au = QStringLiteral("True");
    e.utilisateur = utilisateur ? QStringLiteral("User_ID=%1").arg(utilisateur) : QStringLiteral("True");
    return e;
}

// A sale counts once it has lines; a sale started and never validated has none (or none
// left once "Modifier" emptied it) and moved no money.
const QString Ventes_Memo =
    QStringLiteral("SELECT COUNT(*) AS Nb, MIN(Vente_ID) AS Premiere, MAX(Vente_ID) AS Derniere, "
                   "COALESCE(SUM(Montant_Recu), 0) AS Recu, COALESCE(SUM(Montant_Rendu), 0) AS Rendu "
                   "FROM Vente_Table WHERE (DateDU_Exp) AND (DateAU_Exp) AND (UserID_Exp) "
                   "AND Vente_ID IN (SELECT Vente_ID FROM VenteArticle_Table)");
const QString Remboursements_Memo =
    QStringLiteral("SELECT COALESCE(SUM(Montant_Rembourse), 0) FROM Retour_Table "
                   "WHERE (DateDU_Exp) AND (DateAU_Exp) AND (UserID_Exp)");
const QString Actions_Memo = QStringLiteral(
    "SELECT COUNT(*) FROM journal_actions_table WHERE (DateDU_Exp) AND (DateAU_Exp) AND (UserID_Exp)");

double reel(const Donnees_Ptr& d, const char* champ) {
    const int c = d->indice_champ(QString::fromLatin1(champ));
    return c < 0 || d->nb_lignes() == 0 || d->est_nul(0, c) ? 0 : d->reel(0, c);
}

QString code_vente(qint64 id) {
    if (id <= 0)
        return {};
    const Donnees_Ptr d =
        Interroger_SQL(QStringLiteral("SELECT Code_Vente FROM Vente_Table WHERE Vente_ID=%1").arg(id));
    const QString code = d->nb_lignes() ? d->texte(0, 0) : QString();
    return code.isEmpty() ? QString::number(id) : code;
}

Chiffres_Cloture chiffres(qint64 exercice_id, qint64 utilisateur) {
    const Expressions_Filtre e = expressions(exercice_id, utilisateur);
    Chiffres_Cloture c;
    c.utilisateur = utilisateur;

    const Donnees_Ptr t = Interroger_SQL(Formuler_La_Requette(Modeles_Historique::Exercice_Memo, e));
    c.total_ventes = reel(t, "Montant_Vente");
    c.retours = reel(t, "Montant_Retour");
    c.arrivages = reel(t, "Montant_Arrivage");
    c.pertes = reel(t, "Montant_Perte");
    c.credit_clients = reel(t, "Montant_Credit_Client");
    c.versements_clients = reel(t, "Montant_Versement_Client");
    c.credit_fournisseurs = reel(t, "Montant_Credit_Fournisseur");
    c.versements_fournisseurs = reel(t, "Montant_Versement_Fournisseur");
    c.retraits = reel(t, "Montant_Retrait_Caisse");
    c.alimentations = reel(t, "Montant_Versement_Caisse");
    c.benefice = reel(t, "Montant_Benefice");
    c.total_operations = reel(t, "Total_Operations");
    // The same terms as Total_Operations: receptions are paid from the drawer, less what the
    // supplier left on credit, plus what was paid on the supplier's account.
    c.paiements_fournisseurs = c.arrivages - c.credit_fournisseurs + c.versements_fournisseurs;

    const Donnees_Ptr v = Interroger_SQL(Formuler_La_Requette(Ventes_Memo, e));
    c.nb_ventes = int(reel(v, "Nb"));
    c.especes_recues = reel(v, "Recu");
    c.monnaie_rendue = reel(v, "Rendu");
    c.moyenne_vente = c.nb_ventes ? c.total_ventes / c.nb_ventes : 0;
    c.premiere_vente = code_vente(qint64(reel(v, "Premiere")));
    c.derniere_vente = code_vente(qint64(reel(v, "Derniere")));

    const Donnees_Ptr r = Interroger_SQL(Formuler_La_Requette(Remboursements_Memo, e));
    c.remboursements = r->nb_lignes() && !r->est_nul(0, 0) ? r->reel(0, 0) : 0;
    const Donnees_Ptr a = Interroger_SQL(Formuler_La_Requette(Actions_Memo, e));
    c.actions_sensibles = a->nb_lignes() ? int(a->entier(0, 0)) : 0;
    return c;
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
    c.retraits = o["retraits"].toDouble();
    c.alimentations = o["alimentations"].toDouble();
    c.pertes = o["pertes"].toDouble();
    c.benefice = o["benefice"].toDouble();
    c.total_operations = o["total_operations"].toDouble();
    c.actions_sensibles = o["actions_sensibles"].toInt();
    return c;
}
} // namespace

Rapport_Cloture Calculer_Rapport_Cloture(qint64 exercice_id) {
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
            r.montant_declare = p->est_nul(0, 3) ? 0 : p->reel(0, 3);
        }
    }
    r.total = chiffres(exercice_id, 0);

    // Everyone who stamped a row of the period, whatever the row.
    const Donnees_Ptr u = Interroger_SQL(
        QStringLiteral("SELECT DISTINCT m.User_ID, u.Nom FROM ("
                       "SELECT User_ID FROM Vente_Table WHERE Exercice_ID=%1 AND Vente_ID IN "
                       "(SELECT Vente_ID FROM VenteArticle_Table) "
                       "UNION SELECT User_ID FROM Retour_Table WHERE Exercice_ID=%1 "
                       "UNION SELECT User_ID FROM Reception_Table WHERE Exercice_ID=%1 "
                       "UNION SELECT User_ID FROM Perte_Table WHERE Exercice_ID=%1 "
                       "UNION SELECT User_ID FROM Credit_Table WHERE Exercice_ID=%1 "
                       "UNION SELECT User_ID FROM journal_actions_table WHERE Exercice_ID=%1"
                       ") AS m LEFT JOIN User_Table u ON u.User_ID=m.User_ID WHERE m.User_ID IS NOT NULL")
            .arg(exercice_id));
    for (int l = 0; l < u->nb_lignes(); ++l) {
        Chiffres_Cloture c = chiffres(exercice_id, u->entier(l, 0));
        c.nom = u->est_nul(l, 1) ? QStringLiteral("N° %1").arg(c.utilisateur) : u->texte(l, 1);
        r.par_utilisateur.push_back(c);
    }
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
    r.montant_ouverture = o["montant_ouverture"].toDouble();
    if (o.contains("montant_declare"))
        r.montant_declare = o["montant_declare"].toDouble();
    r.total = depuis_json(o["total"].toObject());
    for (const QJsonValue& v : o["par_utilisateur"].toArray())
        r.par_utilisateur.push_back(depuis_json(v.toObject()));
    return r;
}

void Enregistrer_Rapport_Cloture(const Rapport_Cloture& r) {
    Executer_SQL(QStringLiteral("REPLACE INTO rapport_cloture_table (Exercice_ID, Enregistrement, Contenu) "
                                "VALUES (%1, %2, '%3')")
                     .arg(QString::number(r.exercice_id),
                          Date_Heure_Vers_SQL(QDate::currentDate().toString(Format_Date),
                                              QTime::currentTime().toString(Format_Heure)),
                          Echapper_Quotes(QString::fromUtf8(Rapport_Vers_Json(r)))));
}

std::optional<Rapport_Cloture> Lire_Rapport_Cloture(qint64 exercice_id) {
    const Donnees_Ptr d = Interroger_SQL(
        QStringLiteral("SELECT Contenu FROM rapport_cloture_table WHERE Exercice_ID=%1").arg(exercice_id));
    if (d->nb_lignes() == 0 || d->est_nul(0, 0))
        return std::nullopt;
    return Rapport_Depuis_Json(d->texte(0, 0).toUtf8());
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
    chiffre(QStringLiteral("Clôture:"),
            r.cloture.isValid() ? r.cloture.date().toString(Format_Date) : QStringLiteral("en cours"));
    tirets();
    const Chiffres_Cloture& t = r.total;
    chiffre(QStringLiteral("Montant d'ouverture:"), montant(r.montant_ouverture));
    chiffre(QStringLiteral("Nombre de ventes:"), QString::number(t.nb_ventes));
    chiffre(QStringLiteral("Total ventes:"), montant(t.total_ventes));
    chiffre(QStringLiteral("Vente moyenne:"), montant(t.moyenne_vente));
    if (t.nb_ventes) {
        chiffre(QStringLiteral("Première vente:"), t.premiere_vente);
        chiffre(QStringLiteral("Dernière vente:"), t.derniere_vente);
    }
    chiffre(QStringLiteral("Espèces reçues:"), montant(t.especes_recues));
    chiffre(QStringLiteral("Monnaie rendue:"), montant(t.monnaie_rendue));
    chiffre(QStringLiteral("Crédit clients:"), montant(t.credit_clients));
    chiffre(QStringLiteral("Versements clients:"), montant(t.versements_clients));
    chiffre(QStringLiteral("Retours:"), montant(t.retours));
    chiffre(QStringLiteral("Remboursements:"), montant(t.remboursements));
    chiffre(QStringLiteral("Paiements fournisseurs:"), montant(t.paiements_fournisseurs));
    chiffre(QStringLiteral("Retraits caisse:"), montant(t.retraits));
    chiffre(QStringLiteral("Alimentations caisse:"), montant(t.alimentations));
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
