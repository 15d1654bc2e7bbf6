// The closing report of a period holding every kind of movement, checked figure by figure
// against values computed by hand; the history's totals over the same rows agree with it; the
// report kept at closing is read back as kept.
#include "Historique.h"
#include "Journal_Actions.h"
#include "Rapport_Cloture.h"
#include "Serveur_Test.h"
#include "Session.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {
constexpr qint64 Admin = 1; // ADMINISTRATEUR, from the initial rows
constexpr qint64 Samir = 2;
constexpr qint64 Periode = 2;
const QDate Jour(2024, 3, 4);

// Period 2 (opening 5000, 4950 counted at closing) on 4 March 2024; period 1 before it and
// period 3 after it hold rows that must not count. By hand, period 2:
//  sales 220 (recu 300, rendu 80) + 220 (SAMIR, recu 200, 20 left on account: the sale's ledger
//    row) + 120 (recu 120) = 560, 3 sales, and one sale without lines; profit 40+20 + 100 + 20 = 180
//  return 55 (purchase 30), refunded 55; reception 300; loss 100
//  client payment 40 (client window); supplier credit 100 and payment 50
//  owner withdrawal 500 and deposit 200
//  drawer: 620 - 80 + 40 - 55 - (300 - 100 + 50) - 500 + 200 = -25; expected 4975; short 25
void Remplir(Base_Test& base) {
    base.executer(QStringLiteral("INSERT INTO User_Table (User_ID, Nom, UserName, Actif) VALUES "
                                 "(2, 'SAMIR', 'SAMIR', 1)"));
    base.executer(QStringLiteral("INSERT INTO Article_Table (Article_ID, Designation, Quantite, Prix_Achat, "
                                 "Prix_Vente) VALUES (1, 'EAU', 100, 30, 50), (2, 'LAIT', 50, 100, 120)"));
    base.executer(QStringLiteral(
        "INSERT INTO Exercice_Table (Exercice_ID, Ouverture_Date, Ouverture_Montant, Cloture_Date, "
        "Cloture_Montant) VALUES (1, '2024-03-01 08:00:00', 1000, '2024-03-01', 1000), "
        "(2, '2024-03-04 08:00:00', 5000, '2024-03-04', 4950), (3, '2024-03-05 08:00:00', 7777, NULL, "
        "NULL)"));
    base.executer(QStringLiteral(
        "INSERT INTO Vente_Table (Vente_ID, Code_Vente, User_ID, Exercice_ID, Operation_Date, Montant_Total, "
        "Montant_Recu, Montant_Rendu, Credit_ID) VALUES "
        "(1, 'V1', 1, 1, '2024-03-01', 999, 999, 0, 0), (10, 'V10', 1, 2, '2024-03-04', 220, 300, 80, 0), "
        "(11, 'V11', 2, 2, '2024-03-04', 220, 200, 0, 1), (12, 'V12', 1, 2, '2024-03-04', NULL, NULL, NULL, "
        "0), "
        "(13, 'V13', 1, 2, '2024-03-04', 120, 120, 0, 0), (14, 'V14', 1, 3, '2024-03-05', 50, 50, 0, 0)"));
    base.executer(QStringLiteral(
        "INSERT INTO VenteArticle_Table (Vente_ID, Article_ID, Quantite, PU, Prix_Achat) VALUES "
        "(1, 1, 1, 999, 30), (10, 1, 2, 50, 30), (10, 2, 1, 120, 100), (11, 1, 4, 55, 30), (13, 2, 1, 120, "
        "100), "
        "(14, 1, 1, 50, 30)"));
    base.executer(QStringLiteral(
        "INSERT INTO Retour_Table (Retour_ID, User_ID, Exercice_ID, Operation_Date, Montant_Total, "
        "Montant_Rembourse) VALUES (1, 2, 2, '2024-03-04', 55, 55)"));
    base.executer(QStringLiteral("INSERT INTO RetourArticle_Table (Retour_ID, Article_ID, Quantite, PU, "
                                 "Prix_Achat) VALUES (1, 1, 1, 55, 30)"));
    base.executer(QStringLiteral("INSERT INTO Reception_Table (Reception_ID, User_ID, Exercice_ID, "
                                 "Fournisseur_ID, Operation_Date) VALUES (1, 1, 2, 1, '2024-03-04')"));
    base.executer(QStringLiteral("INSERT INTO ReceptionArticle_Table (Reception_ID, Article_ID, Quantite, "
                                 "Prix_Vente, Prix_Achat) VALUES (1, 1, 10, 50, 30)"));
    base.executer(QStringLiteral("INSERT INTO Perte_Table (Perte_ID, User_ID, Exercice_ID, Operation_Date) "
                                 "VALUES (1, 2, 2, '2024-03-04')"));
    base.executer(QStringLiteral("INSERT INTO PerteArticle_Table (Perte_ID, Article_ID, Quantite, PU, "
                                 "Prix_Achat) VALUES (1, 2, 1, 120, 100)"));
    base.executer(QStringLiteral(
        "INSERT INTO Credit_Table (Credit_ID, Exercice_ID, User_ID, Type_Person_ID, Client_ID, Type_ID, "
        "Montant, "
        "Motif, Operation_Date) VALUES "
        "(1, 2, 2, 1, 1, 1, 20, '', '2024-03-04'), (NULL, 2, 1, 1, 1, -1, 40, '', '2024-03-04'), "
        "(NULL, 2, 1, 2, 1, 1, 100, '', '2024-03-04'), (NULL, 2, 1, 2, 1, -1, 50, '', '2024-03-04'), "
        "(NULL, 2, 1, 0, 0, 1, 500, 'banque', '2024-03-04'), (NULL, 2, 1, 0, 0, -1, 200, 'monnaie', "
        "'2024-03-04'), "
        "(NULL, 1, 1, 0, 0, 1, 9999, 'autre période', '2024-03-01')"));
    base.executer(QStringLiteral(
        "INSERT INTO journal_actions_table (Exercice_ID, User_ID, Operation_Date, Action) VALUES "
        "(2, 1, '2024-03-04', 'a'), (2, 2, '2024-03-04', 'b'), (2, 2, '2024-03-04', 'c'), "
        "(1, 1, '2024-03-01', 'd')"));
}

class Rapport_Test : public ::testing::Test {
protected:
    void SetUp() override { Remplir(base); }
    Base_Test base{true};
};

// Every figure of the till is its users' sum; the first and last sales are the extremes.
void Verifier_Somme_Des_Utilisateurs(const Rapport_Cloture& r) {
    const std::pair<const char*, double Chiffres_Cloture::*> reels[] = {
        {"ventes", &Chiffres_Cloture::total_ventes},
        {"espèces reçues", &Chiffres_Cloture::especes_recues},
        {"monnaie rendue", &Chiffres_Cloture::monnaie_rendue},
        {"crédit clients", &Chiffres_Cloture::credit_clients},
        {"ventes à crédit", &Chiffres_Cloture::credit_ventes},
        {"versements clients", &Chiffres_Cloture::versements_clients},
        {"retours", &Chiffres_Cloture::retours},
        {"remboursements", &Chiffres_Cloture::remboursements},
        {"arrivages", &Chiffres_Cloture::arrivages},
        {"crédit fournisseurs", &Chiffres_Cloture::credit_fournisseurs},
        {"versements fournisseurs", &Chiffres_Cloture::versements_fournisseurs},
        {"paiements fournisseurs", &Chiffres_Cloture::paiements_fournisseurs},
        {"retraits", &Chiffres_Cloture::retraits},
        {"alimentations", &Chiffres_Cloture::alimentations},
        {"pertes", &Chiffres_Cloture::pertes},
        {"bénéfice", &Chiffres_Cloture::benefice},
        {"mouvement de caisse", &Chiffres_Cloture::total_operations},
    };
    for (const auto& [nom, champ] : reels) {
        double somme = 0;
        for (const Chiffres_Cloture& c : r.par_utilisateur)
            somme += c.*champ;
        EXPECT_DOUBLE_EQ(somme, r.total.*champ) << nom;
    }
    int ventes = 0, actions = 0;
    for (const Chiffres_Cloture& c : r.par_utilisateur) {
        ventes += c.nb_ventes;
        actions += c.actions_sensibles;
    }
    EXPECT_EQ(ventes, r.total.nb_ventes);
    EXPECT_EQ(actions, r.total.actions_sensibles);
}

const Chiffres_Cloture* utilisateur(const Rapport_Cloture& r, qint64 id) {
    for (const Chiffres_Cloture& c : r.par_utilisateur)
        if (c.utilisateur == id)
            return &c;
    return nullptr;
}
} // namespace

TEST_F(Rapport_Test, EveryFigureMatchesTheHandComputedValue) {
    const Rapport_Cloture r = Calculer_Rapport_Cloture(Periode);
    const Chiffres_Cloture& t = r.total;
    const std::pair<const char*, double> chiffres[] = {
        {"ouverture", r.montant_ouverture}, // the period's own, not the latest period's 7777
        {"ventes", t.total_ventes},
        {"nombre de ventes", t.nb_ventes},
        {"vente moyenne", t.moyenne_vente},
        {"espèces reçues", t.especes_recues},
        {"monnaie rendue", t.monnaie_rendue},
        {"crédit clients", t.credit_clients},
        {"ventes à crédit", t.credit_ventes},
        {"versements clients", t.versements_clients},
        {"retours", t.retours},
        {"remboursements", t.remboursements},
        {"arrivages", t.arrivages},
        {"paiements fournisseurs", t.paiements_fournisseurs},
        {"retraits", t.retraits},
        {"alimentations", t.alimentations},
        {"pertes", t.pertes},
        {"bénéfice", t.benefice},
        {"mouvement de caisse", t.total_operations},
        {"attendu", r.Attendu()},
        {"déclaré", r.montant_declare.value_or(-1)},
        {"écart", r.Ecart()},
        {"actions sensibles", t.actions_sensibles},
    };
    const double attendus[] = {5000, 560, 3,   560.0 / 3, 620, 80, 0,   20,   40,   55,  55,
                               300,  250, 500, 200,       100, 55, -25, 4975, 4950, -25, 3};
    static_assert(std::size(chiffres) == std::size(attendus));
    for (size_t i = 0; i < std::size(chiffres); ++i)
        EXPECT_DOUBLE_EQ(chiffres[i].second, attendus[i]) << chiffres[i].first;
    EXPECT_EQ(t.premiere_vente, QStringLiteral("V10"));
    EXPECT_EQ(t.derniere_vente, QStringLiteral("V13"));

    // Per user: ADMINISTRATEUR sold 340 in 2 sales and moved -170; SAMIR sold 220, took back 55,
    // left 20 on credit: 145. Together they make the till's -25.
    ASSERT_EQ(r.par_utilisateur.size(), 2u);
    const Chiffres_Cloture* a = utilisateur(r, Admin);
    const Chiffres_Cloture* s = utilisateur(r, Samir);
    ASSERT_TRUE(a && s);
    EXPECT_EQ(a->nom, QStringLiteral("ADMINISTRATEUR"));
    EXPECT_EQ(a->nb_ventes, 2);
    EXPECT_DOUBLE_EQ(a->total_ventes, 340);
    EXPECT_DOUBLE_EQ(a->total_operations, -170);
    EXPECT_EQ(a->actions_sensibles, 1);
    EXPECT_EQ(s->nb_ventes, 1);
    EXPECT_DOUBLE_EQ(s->total_ventes, 220);
    EXPECT_DOUBLE_EQ(s->retours, 55);
    EXPECT_DOUBLE_EQ(s->total_operations, 145);
    EXPECT_EQ(s->actions_sensibles, 2);
    EXPECT_EQ(s->premiere_vente, QStringLiteral("V11"));
    EXPECT_EQ(a->premiere_vente, QStringLiteral("V10"));
    EXPECT_EQ(a->derniere_vente, QStringLiteral("V13"));
    Verifier_Somme_Des_Utilisateurs(r);

    // The history's totals over the same rows (the period's day) say the same, for the till
    // and for each user.
    for (const Chiffres_Cloture* c : {&t, a, s}) {
        Historique h;
        h.Definir_Filtre({Jour, Jour, c->utilisateur});
        h.Filterer_Historique(Historique::Ventes);
        EXPECT_DOUBLE_EQ(h.Total(QStringLiteral("Total_Operations")), c->total_operations) << c->utilisateur;
        EXPECT_DOUBLE_EQ(h.Total(QStringLiteral("Montant_Vente")), c->total_ventes) << c->utilisateur;
        EXPECT_DOUBLE_EQ(h.Total(QStringLiteral("Montant_Benefice")), c->benefice) << c->utilisateur;
    }
}

// A row stamped without a user (written by hand, or by an older version) still counts for the
// till, and shows as a user of its own so that the users add up to it; a user who only started
// a sale and never validated it is not listed.
TEST_F(Rapport_Test, RowsWithoutUserCountForTheTill) {
    base.executer(QStringLiteral("INSERT INTO User_Table (User_ID, Nom, UserName, Actif) VALUES "
                                 "(3, 'KARIM', 'KARIM', 1)"));
    base.executer(QStringLiteral("INSERT INTO Vente_Table (Vente_ID, Code_Vente, User_ID, Exercice_ID, "
                                 "Operation_Date) VALUES (20, 'V20', 3, 2, '2024-03-04')"));
    base.executer(QStringLiteral(
        "INSERT INTO Credit_Table (Exercice_ID, User_ID, Type_Person_ID, Client_ID, Type_ID, Montant, Motif, "
        "Operation_Date) VALUES (2, NULL, 0, 0, -1, 10, 'sans caissier', '2024-03-04')"));
    const Rapport_Cloture r = Calculer_Rapport_Cloture(Periode);
    EXPECT_DOUBLE_EQ(r.total.total_operations, -15);
    EXPECT_DOUBLE_EQ(r.total.alimentations, 210);
    ASSERT_EQ(r.par_utilisateur.size(), 3u);
    EXPECT_EQ(r.par_utilisateur.front().nom, QStringLiteral("(sans utilisateur)"));
    EXPECT_DOUBLE_EQ(r.par_utilisateur.front().total_operations, 10);
    Verifier_Somme_Des_Utilisateurs(r);
}

TEST_F(Rapport_Test, TheDifferenceIsRedOnlyWhenNotZero) {
    Rapport_Cloture r = Calculer_Rapport_Cloture(Periode);
    auto ecart = [&] {
        for (const Ligne_Rapport& l : Lignes_Rapport(r, QStringLiteral("MAGASIN")))
            if (l.genre == Ligne_Rapport::Genre::Ecart)
                return l;
        return Ligne_Rapport{};
    };
    EXPECT_TRUE(ecart().en_rouge);
    EXPECT_EQ(ecart().valeur, QStringLiteral("-25,00 DA (manque)"));
    r.montant_declare = 4975;
    EXPECT_FALSE(ecart().en_rouge);
    r.montant_declare = 5000;
    EXPECT_TRUE(ecart().en_rouge);
    EXPECT_EQ(ecart().valeur, QStringLiteral("25,00 DA (excédent)"));
}

TEST_F(Rapport_Test, TheKeptReportStaysAsPrintedAfterLinesAreDeleted) {
    const Rapport_Cloture calcule = Calculer_Rapport_Cloture(Periode);
    Enregistrer_Rapport_Cloture(calcule);
    base.executer(QStringLiteral("DELETE FROM VenteArticle_Table WHERE Vente_ID=13"));

    const Rapport_Cloture garde = Rapport_Exercice(Periode);
    EXPECT_EQ(Rapport_Vers_Json(garde), Rapport_Vers_Json(calcule));
    EXPECT_DOUBLE_EQ(garde.total.total_ventes, 560);
    EXPECT_DOUBLE_EQ(Calculer_Rapport_Cloture(Periode).total.total_ventes, 440);
    // A period closed before reports were kept is computed from its rows.
    EXPECT_DOUBLE_EQ(Rapport_Exercice(1).total.total_ventes, 999);
    EXPECT_FALSE(Lire_Rapport_Cloture(1).has_value());
}

QString Ligne_Cloture(const Rapport_Cloture& r) {
    for (const Ligne_Rapport& l : Lignes_Rapport(r, QStringLiteral("MAGASIN")))
        if (l.libelle == QStringLiteral("Clôture:"))
            return l.valeur;
    return QStringLiteral("?");
}

// The period keeps the day of its close; the closing gives the moment, the kept report carries
// it, and a report kept before it carried the moment takes it from when it was written.
TEST_F(Rapport_Test, TheCloseShowsItsDateAndTime) {
    EXPECT_EQ(Ligne_Cloture(Calculer_Rapport_Cloture(3)), QStringLiteral("en cours"));
    EXPECT_EQ(Ligne_Cloture(Calculer_Rapport_Cloture(Periode)), QStringLiteral("04/03/2024"));
    // A moment of another day than the period's close is not its close.
    EXPECT_EQ(Ligne_Cloture(Calculer_Rapport_Cloture(Periode, QDateTime(Jour.addDays(1), QTime(0, 0, 1)))),
              QStringLiteral("04/03/2024"));

    const Rapport_Cloture r = Calculer_Rapport_Cloture(Periode, QDateTime(Jour, QTime(19, 42, 5)));
    EXPECT_EQ(Ligne_Cloture(r), QStringLiteral("04/03/2024 19:42:05"));
    Enregistrer_Rapport_Cloture(r);
    base.executer(QStringLiteral("UPDATE rapport_cloture_table SET Enregistrement='2024-03-04 23:00:00'"));
    EXPECT_EQ(Ligne_Cloture(Rapport_Exercice(Periode)), QStringLiteral("04/03/2024 19:42:05"));

    // Kept by the earlier form: midnight and no word on the time.
    base.executer(
        QStringLiteral("UPDATE rapport_cloture_table SET Enregistrement='2024-03-04 20:15:00', "
                       "Contenu=REPLACE(REPLACE(Contenu, "
                       "'\"heure_cloture\":true,', ''), '2024-03-04T19:42:05', '2024-03-04T00:00:00')"));
    ASSERT_EQ(
        base.valeur(QStringLiteral("SELECT LOCATE('heure_cloture', Contenu) FROM rapport_cloture_table")),
        QStringLiteral("0"));
    EXPECT_EQ(Ligne_Cloture(Rapport_Exercice(Periode)), QStringLiteral("04/03/2024 20:15:00"));
}

TEST_F(Rapport_Test, TheRecordOfActionsOnlyGrows) {
    Session s;
    s.utilisateur.id = Samir;
    s.exercice.exercice_id = Periode;
    // A quote and a "%1" reach the table as typed.
    Journaliser_Action(Actions_Sensibles::Prix_Change, QStringLiteral("Vente V'10 %1"), QStringLiteral("50"),
                       QStringLiteral("45"), s, Periode);
    EXPECT_EQ(base.valeur(QStringLiteral("SELECT Document FROM journal_actions_table WHERE Action_ID="
                                         "(SELECT MAX(Action_ID) FROM journal_actions_table)")),
              QStringLiteral("Vente V'10 %1"));
    EXPECT_EQ(Calculer_Rapport_Cloture(Periode).total.actions_sensibles, 4);
    EXPECT_ANY_THROW(base.executer(QStringLiteral("DELETE FROM journal_actions_table")));
    EXPECT_ANY_THROW(base.executer(QStringLiteral("UPDATE journal_actions_table SET Apres='0'")));
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM journal_actions_table")), 5);
}
