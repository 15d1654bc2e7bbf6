// A shop's day written through the program's own code: the counter, the returns and
// receptions, the client and supplier windows, the owner's drawer; then the close. The report's
// "Attendu" is the opening plus the money that changed hands, to the cent, and the history of
// that period says the same. Two tills with a close between their saves; a count while the
// shop sells.
#include "Codes_Internes.h"
#include "Comptoir.h"
#include "Credit.h"
#include "Documents_Stock.h"
#include "Erreur_BDD.h"
#include "Exercice_En_Cours.h"
#include "Historique.h"
#include "Interlocuteur_Script.h"
#include "Inventaire.h"
#include "Journal_Actions.h"
#include "Rapport_Cloture.h"
#include "Serveur_Test.h"
#include "Session.h"
#include "Tiers.h"
#include "Transaction.h"

#include <gtest/gtest.h>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
constexpr qint64 Client = 7;      // owes 300 before the first day
constexpr qint64 Fournisseur = 9; // a supplier with an account

// Every dialog of the counter and of the stock windows, answered from what the test sets; the
// change, payment and refund dialogs run their real arithmetic on the amount typed.
struct Guichet : Interlocuteur_Script, Dialogues_Comptoir, Demandes_Stock {
    std::optional<double> montant; // typed in the change, payment or refund dialog; empty: the total
    std::optional<Choix_Client> client;
    std::optional<Choix_Fournisseur> fournisseur;
    std::deque<std::optional<Prix_Reception>> prix;
    std::deque<std::optional<double>> prix_retours;
    std::optional<double> prix_comptoir;

    Reglement_Vente monnaie(const Vente_A_Payer& v) override {
        Paiement_Vente p(v);
        if (montant)
            p.Definir_Montant_Recu(*montant);
        p.Valider(*this);
        return p.Resultat();
    }
    std::optional<Choix_Client> choisir_client() override { return client; }
    std::optional<qint64> choisir_article(const QString&) override { return std::nullopt; }
    std::optional<double> prix_unitaire(double, double) override { return prix_comptoir; }
    std::optional<Ouverture> ouverture() override { return std::nullopt; }
    std::optional<double> cloture() override { return std::nullopt; }
    void imprimer(Impression_Vente, const Vente_Imprimable&) override {}

    std::optional<Article_Choisi> choisir_article(const QString&, bool) override { return std::nullopt; }
    std::optional<qint64> creer_article(const QString&) override { return std::nullopt; }
    std::optional<Prix_Reception> prix_reception(const Prix_Reception&) override { return prendre(prix); }
    std::optional<double> prix_retour(double) override { return prendre(prix_retours); }
    std::optional<Choix_Fournisseur> choisir_fournisseur() override { return fournisseur; }
    Reglement_Reception payer_reception(const Reception_A_Payer& r) override {
        Paiement_Reception p(r);
        p.Definir_Montant_Verse(montant.value_or(p.Montant_Du()));
        p.Valider(*this);
        return p.Resultat();
    }
    Reglement_Retour rembourser_retour(const Retour_A_Rembourser& r) override {
        Remboursement_Retour p(r);
        if (montant)
            p.Definir_Montant_Rembourse(*montant);
        p.Valider();
        return p.Resultat();
    }
};

// Prices with cents, goods sold by weight, a dear one for credit sales.
struct Article {
    const char* designation;
    double prix_vente;
    double prix_achat;
};
const Article Articles[] = {
    {"GATEAU", 55.50, 40}, {"TOMATE", 90, 60},   {"FROMAGE", 37.80, 25.35},
    {"EAU", 30.25, 20.40}, {"CAFE", 1500, 1100},
};
enum : qint64 { Gateau = 1, Tomate, Fromage, Eau, Cafe };

QString code(qint64 article) {
    return Generer_Code_Article(QString::number(article));
}

class Journee : public ::testing::Test {
protected:
    Base_Test base{true};
    Guichet guichet;
    Comptoir comptoir{guichet, guichet};

    void SetUp() override {
        Session_Courante() = Session();
        Session_Courante().utilisateur.id =
            base.entier("SELECT User_ID FROM User_Table WHERE UserName='ADMIN'");
        for (qint64 id = Gateau; id <= Cafe; ++id) {
            const Article& a = Articles[id - 1];
            base.executer(
                QStringLiteral("INSERT INTO Article_Table (Article_ID, Code_Article, Designation, Marque, "
                               "Intitule, Quantite, Prix_Achat, Prix_Vente, Supprime) VALUES (%1, '%2', "
                               "'%3', '', '', 1000, %4, %5, 0)")
                    .arg(QString::number(id), code(id), QLatin1String(a.designation),
                         QString::number(a.prix_achat), QString::number(a.prix_vente)));
        }
        base.executer("INSERT INTO Client_Table (Client_ID, Nom, Supprime) VALUES (7, 'L''ÉPICIER', 0)");
        base.executer(
            "INSERT INTO Fournisseur_Table (Fournisseur_ID, Nom, Supprime) VALUES (9, 'SARL NEDJMA', 0)");
        base.executer("INSERT INTO Credit_Table (Exercice_ID, User_ID, Type_Person_ID, Client_ID, Type_ID, "
                      "Montant, Operation_Date) VALUES (0, 1, 1, 7, 1, 300, '2024-01-01')");
    }
    void TearDown() override { Session_Courante() = Session(); }

    // Lines as the counter and the stock windows take them: a scan, then the quantity typed.
    template <typename Document> void scanner(Document& d, qint64 article, double quantite) {
        d.Traiter_Saisie(code(article));
        if (quantite != 1) {
            guichet.quantites = {quantite};
            d.Modifier_Quantite();
        }
    }
    Choix_Client client_choisi() const {
        return {Client, QStringLiteral("L'ÉPICIER"), Solde_Credit(1, Client)};
    }
};

// One thing done during the day, and what it did to the drawer by hand.
struct Operation {
    enum Genre { Vente, Retour, Arrivage, Versement_Client, Versement_Fournisseur, Retrait, Alimentation };
    Genre genre;
    std::vector<std::pair<qint64, double>> lignes; // article, quantity
    std::optional<double> montant;                 // typed: received, refunded, paid, moved
    bool tiers = false;                            // the client or the supplier, else walk-in
    double especes = 0;                            // what the drawer gained (+) or lost (-)
};
} // namespace

TEST_F(Journee, EachDaysReportBalancesToTheCentAndAgreesWithTheHistoryOfItsPeriod) {
    using O = Operation;
    const struct {
        const char* nom;
        double ouverture;
        std::vector<Operation> operations;
    } jours[] = {
        {"prix à centimes",
         1000,
         {{O::Vente, {{Gateau, 1}}, 56, false, 56}, // 55,50 asks 56
          {O::Vente, {{Eau, 2}}, 100, false, 61}}}, // 60,50 asks 61, 39 back
        {"pesées",
         2000,
         {{O::Vente, {{Tomate, 0.35}, {Fromage, 1.25}}, 100, false, 79}, // 31,50 + 47,25 = 78,75
          {O::Vente, {{Fromage, 0.85}}, {}, false, 32}}},                // 32,13 asks 32
        {"vente à crédit",
         500,
         {{O::Vente, {{Cafe, 1}}, 1000, true, 1000}, // 500 left on account, nothing back
          {O::Vente, {{Gateau, 2}}, 500, true, 500}, // 389 above 111 pays the debt off
          {O::Vente, {{Eau, 1}}, 50, false, 30}}},   // 30,25 asks 30, 20 back
        {"versement client",
         0,
         {{O::Versement_Client, {}, 700, true, 700}, {O::Vente, {{Gateau, 1}}, 60, false, 56}}},
        {"remboursements",
         1500,
         {{O::Retour, {{Eau, 2}}, {}, false, -61},     // 60,50 refunded 61
          {O::Retour, {{Gateau, 1}}, 50, true, -50}}}, // 56 due, 50 given, 6 to the account
        {"fournisseurs",
         3000,
         {{O::Arrivage, {{Eau, 12}}, 200, true, -200},   // 244,80 asks 245, 45 on credit
          {O::Arrivage, {{Fromage, 2}}, {}, false, -51}, // 50,70 paid 51
          {O::Versement_Fournisseur, {}, 100, true, -100}}},
        {"retrait et alimentation",
         4000,
         {{O::Vente, {{Cafe, 1}}, 2000, false, 1500},
          {O::Retrait, {}, 2000, false, -2000},
          {O::Alimentation, {}, 500, false, 500}}},
        {"journée complète",
         1234,
         {{O::Vente, {{Tomate, 1.15}, {Gateau, 3}}, 300, false, 270}, // 103,50 + 166,50
          {O::Vente, {{Fromage, 0.4}}, 0, true, 0},                   // 15,12: all on account
          {O::Versement_Client, {}, 250, true, 250},
          {O::Retour, {{Fromage, 0.4}}, {}, true, -15},
          {O::Arrivage, {{Tomate, 20}}, 1000, true, -1000},
          {O::Versement_Fournisseur, {}, 150, true, -150},
          {O::Retrait, {}, 100, false, -100},
          {O::Alimentation, {}, 20, false, 20}}},
    };
    double total_du_jour = 0;
    for (const auto& jour : jours) {
        comptoir.Ouvrir_Exercice(QDateTime::currentDateTime(), jour.ouverture);
        const qint64 periode = Session_Courante().exercice.exercice_id;
        double attendu = jour.ouverture;
        for (const Operation& o : jour.operations) {
            attendu += o.especes;
            guichet.montant = o.montant;
            switch (o.genre) {
            case O::Vente:
                for (const auto& [article, quantite] : o.lignes)
                    scanner(comptoir, article, quantite);
                if (o.tiers) {
                    guichet.client = client_choisi();
                    comptoir.Choisir_Client();
                }
                ASSERT_TRUE(comptoir.Enregistrer()) << jour.nom;
                break;
            case O::Retour: {
                Retour r(guichet);
                for (const auto& [article, quantite] : o.lignes)
                    scanner(r, article, quantite);
                if (o.tiers) {
                    guichet.client = client_choisi();
                    r.Choisir_Client();
                }
                ASSERT_TRUE(r.Enregistrer()) << jour.nom;
                break;
            }
            case O::Arrivage: {
                Reception r(guichet);
                for (const auto& [article, quantite] : o.lignes) {
                    const Article& a = Articles[article - 1];
                    guichet.prix = {Prix_Reception{a.prix_achat, a.prix_vente, quantite, QDate()}};
                    r.Traiter_Saisie(code(article));
                }
                if (o.tiers) {
                    guichet.fournisseur = Choix_Fournisseur{Fournisseur, QStringLiteral("SARL NEDJMA"),
                                                            Solde_Credit(2, Fournisseur)};
                    r.Choisir_Fournisseur();
                }
                ASSERT_TRUE(r.Enregistrer()) << jour.nom;
                break;
            }
            case O::Versement_Client:
                Enregistrer_Mouvement_Tiers(Genre_Tiers::Client, Client, -1, *o.montant,
                                            QDate::currentDate());
                break;
            case O::Versement_Fournisseur:
                Enregistrer_Mouvement_Tiers(Genre_Tiers::Fournisseur, Fournisseur, -1, *o.montant,
                                            QDate::currentDate());
                break;
            case O::Retrait:
            case O::Alimentation:
                Enregistrer_Mouvement_Proprietaire(
                    o.genre == O::Retrait ? Mouvement_Caisse::Retrait : Mouvement_Caisse::Versement,
                    *o.montant, QDate::currentDate(), QStringLiteral("banque"));
                break;
            }
        }
        ASSERT_TRUE(guichet.dits.isEmpty()) << jour.nom << ": " << guichet.dits.join(" | ").toStdString();

        // The cashier counts exactly what should be there.
        comptoir.Cloturer_Exercice(attendu);
        const Rapport_Cloture r = Rapport_Exercice(periode);
        const Chiffres_Cloture& t = r.total;
        EXPECT_DOUBLE_EQ(r.Attendu(), attendu) << jour.nom;
        EXPECT_DOUBLE_EQ(r.Ecart(), 0) << jour.nom;
        // The drawer's lines add up to it.
        EXPECT_DOUBLE_EQ(r.montant_ouverture + t.especes_recues - t.monnaie_rendue + t.versements_clients -
                             t.credit_clients - t.remboursements - t.paiements_fournisseurs - t.retraits +
                             t.alimentations,
                         attendu)
            << jour.nom;
        for (const Ligne_Rapport& l : Lignes_Rapport(r, QStringLiteral("MAGASIN")))
            if (l.genre == Ligne_Rapport::Genre::Ecart)
                EXPECT_EQ(l.valeur, QStringLiteral("0,00 DA")) << jour.nom;

        // The history of that one period: its own opening, the same drawer.
        Historique h;
        h.Definir_Filtre({{}, {}, 0, periode});
        h.Filterer_Historique(Historique::Ventes);
        EXPECT_DOUBLE_EQ(h.Total(QStringLiteral("Montant_Ouverture")), jour.ouverture) << jour.nom;
        EXPECT_DOUBLE_EQ(h.Total(QStringLiteral("Total_Caisse")), attendu) << jour.nom;
        total_du_jour += attendu;
    }
    // Every period of the table was opened today: the day's view adds each one's opening to
    // its own movements, not the last opening to all of them.
    Historique h;
    h.Definir_Filtre({QDate::currentDate(), QDate::currentDate(), 0});
    h.Filterer_Historique(Historique::Ventes);
    EXPECT_DOUBLE_EQ(h.Total(QStringLiteral("Total_Caisse")), total_du_jour);
    // A credit sale hands nothing back.
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Vente_Table WHERE Montant_Rendu<0"), 0);
}

TEST_F(Journee, ASaveAfterAnotherTillsCloseLandsWhollyInTheNextPeriodOrNowhere) {
    // Till A (SAMIR) has a session of its own; till B is this test's counter (ADMIN).
    base.executer("INSERT INTO User_Table (User_ID, Nom, UserName, Actif) VALUES (2, 'SAMIR', 'SAMIR', 1)");
    Session session_a;
    session_a.utilisateur.id = 2;
    Guichet guichet_a;
    Definir_Interlocuteur(&guichet);
    Comptoir a(guichet_a, guichet_a, session_a);
    a.Ouvrir_Exercice(QDateTime::currentDateTime(), 1000);
    const qint64 x = session_a.exercice.exercice_id;
    comptoir.Charger_Etat_Exercice();

    // B starts a credit sale at a price of its own in X; A closes X, keeps its report and opens Y.
    scanner(comptoir, Cafe, 1);
    guichet.prix_comptoir = 1400;
    comptoir.Modifier_Le_PU_Temporairement();
    guichet.client = client_choisi();
    comptoir.Choisir_Client();
    a.Cloturer_Exercice(1000);
    ASSERT_TRUE(Enregistrer_Rapport_Cloture(Calculer_Rapport_Cloture(x)));
    a.Ouvrir_Exercice(QDateTime::currentDateTime(), 2000);
    const qint64 y = session_a.exercice.exercice_id;
    ASSERT_NE(y, x);
    ASSERT_EQ(Session_Courante().exercice.exercice_id, x) << "B has not looked since";

    // B's sale, its ledger row and its record all land in Y; so do B's return and its record.
    guichet.montant = 1000;
    ASSERT_TRUE(comptoir.Enregistrer());
    Retour retour(guichet);
    scanner(retour, Gateau, 1);
    guichet.prix_retours = {50.0};
    retour.Modifier_Le_PU_Temporairement();
    guichet.montant = {};
    ASSERT_TRUE(retour.Enregistrer());
    EXPECT_EQ(base.valeur(
                  "SELECT GROUP_CONCAT(DISTINCT Exercice_ID) FROM (SELECT Exercice_ID FROM Vente_Table "
                  "WHERE Vente_ID IN (SELECT Vente_ID FROM VenteArticle_Table) UNION ALL SELECT Exercice_ID "
                  "FROM Credit_Table WHERE Exercice_ID<>0 UNION ALL SELECT Exercice_ID FROM Retour_Table "
                  "UNION ALL SELECT Exercice_ID FROM journal_actions_table WHERE Action<>'" +
                  Actions_Sensibles::Cloture_Exercice + "') AS Lignes"),
              QString::number(y));
    EXPECT_EQ(base.valeur(
                  "SELECT CONCAT_WS(' ', Document, Avant, Apres) FROM journal_actions_table WHERE Action='" +
                  Actions_Sensibles::Prix_Retour_Change + "'"),
              QStringLiteral("Retour N° %1, GATEAU  55,5 50")
                  .arg(base.entier("SELECT MAX(Retour_ID) FROM Retour_Table")));
    // X's report was kept as it was closed, and the history of X still says the same.
    const Rapport_Cloture garde = Rapport_Exercice(x);
    EXPECT_DOUBLE_EQ(garde.Attendu(), 1000);
    EXPECT_EQ(Rapport_Vers_Json(garde), Rapport_Vers_Json(Calculer_Rapport_Cloture(x, garde.cloture)));
    Historique h;
    h.Definir_Filtre({{}, {}, 0, x});
    h.Filterer_Historique(Historique::Ventes);
    EXPECT_DOUBLE_EQ(h.Total(QStringLiteral("Total_Caisse")), 1000);
    EXPECT_DOUBLE_EQ(Calculer_Rapport_Cloture(y).Attendu(), 2000 + 1000 - 50);

    // A closes Y. Before any period is open again, B's saves are refused: nothing is stored,
    // the documents stay whole, the counter shows the period closed.
    a.Cloturer_Exercice(2950);
    // B's sale of Y is in Y's count: it can no longer be reopened.
    ASSERT_TRUE(comptoir.Verrouillee());
    guichet.reponses = {true}; // "Modifier" asks first
    try {
        comptoir.Modifier();
        ADD_FAILURE() << "a sale of a closed period reopened";
    } catch (const Erreur_BDD& e) {
        EXPECT_EQ(e.code(), Code_Exercice_Clos);
    }
    EXPECT_TRUE(comptoir.Verrouillee());
    const QString avant =
        base.valeur("SELECT CONCAT_WS(' ', (SELECT COUNT(*) FROM VenteArticle_Table), (SELECT "
                    "COUNT(*) FROM Credit_Table), (SELECT COUNT(*) FROM Reception_Table), (SELECT "
                    "COUNT(*) FROM journal_actions_table))");
    scanner(comptoir, Gateau, 2);
    guichet.client = client_choisi();
    comptoir.Choisir_Client();
    guichet.montant = 0;
    try {
        comptoir.Enregistrer();
        ADD_FAILURE() << "a sale stored in a closed period";
    } catch (const Erreur_BDD& e) {
        EXPECT_EQ(e.code(), Code_Exercice_Clos);
        EXPECT_EQ(e.message(), Message_Exercice_Clos());
    }
    EXPECT_EQ(comptoir.Etat_Comptoir(), Comptoir::Etat::Cloture);
    EXPECT_EQ(comptoir.Ventes().nb_lignes(), 1);
    Reception reception(guichet);
    guichet.prix = {Prix_Reception{20.40, 30.25, 12, QDate()}};
    reception.Traiter_Saisie(code(Eau));
    guichet.montant = {};
    EXPECT_THROW(reception.Enregistrer(), Erreur_BDD);
    EXPECT_TRUE(reception.A_Des_Lignes());
    EXPECT_THROW(Enregistrer_Mouvement_Proprietaire(Mouvement_Caisse::Retrait, 100, QDate::currentDate(), {}),
                 Erreur_BDD);
    EXPECT_EQ(base.valeur("SELECT CONCAT_WS(' ', (SELECT COUNT(*) FROM VenteArticle_Table), (SELECT "
                          "COUNT(*) FROM Credit_Table), (SELECT COUNT(*) FROM Reception_Table), (SELECT "
                          "COUNT(*) FROM journal_actions_table))"),
              avant);

    // B's own close of Y is told who closed it and when, and writes nothing.
    guichet.dits.clear();
    comptoir.Cloturer_Exercice(5000);
    ASSERT_EQ(guichet.dits.size(), 1);
    EXPECT_TRUE(guichet.dits[0].startsWith(
        QStringLiteral("Cette période de caisse a déjà été clôturée par SAMIR le ")))
        << guichet.dits[0].toStdString();
    EXPECT_EQ(
        base.reel(QStringLiteral("SELECT Cloture_Montant FROM Exercice_Table WHERE Exercice_ID=%1").arg(y)),
        2950);
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM journal_actions_table WHERE Action='" +
                          Actions_Sensibles::Cloture_Exercice + "'"),
              2);
    // The next period takes the sale that waited, whole.
    a.Ouvrir_Exercice(QDateTime::currentDateTime(), 0);
    comptoir.Charger_Etat_Exercice();
    guichet.montant = 0;
    ASSERT_TRUE(comptoir.Enregistrer());
    EXPECT_EQ(base.entier(QStringLiteral("SELECT Exercice_ID FROM Vente_Table WHERE Vente_ID=%1")
                              .arg(comptoir.Ventes().cle_courante())),
              session_a.exercice.exercice_id);
}

TEST_F(Journee, AnotherTillsCloseOrOpeningWaitsForASaveInProgress) {
    comptoir.Ouvrir_Exercice(QDateTime::currentDateTime(), 0);
    const qint64 x = Session_Courante().exercice.exercice_id;
    const QString fermer =
        QStringLiteral("UPDATE Exercice_Table SET Cloture_Date=CURDATE() WHERE Exercice_ID=%1").arg(x);
    {
        Transaction t;
        EXPECT_EQ(Exercice_Ouvert_En_Cours(), x);
        for (const QString& autre_poste :
             {fermer,
              QStringLiteral(
                  "INSERT INTO Exercice_Table (Ouverture_Date, Ouverture_Montant) VALUES (NOW(), 0)")}) {
            try {
                base.executer(QStringLiteral("SET STATEMENT innodb_lock_wait_timeout=1 FOR ") + autre_poste);
                ADD_FAILURE() << "not held: " << autre_poste.toStdString();
            } catch (const Erreur_BDD& e) {
                EXPECT_EQ(e.code(), 1205u) << e.message().toStdString();
            }
        }
        EXPECT_EQ(Exercice_Ouvert_En_Cours(), x) << "read again in the same save: the same period";
    }
    base.executer(fermer);
    Transaction t;
    EXPECT_THROW(Exercice_Ouvert_En_Cours(), Erreur_BDD);
    EXPECT_EQ(Exercice_En_Cours(), x) << "a record written now still names it";
}

TEST_F(Journee, ACountKeepsTheSalesAndDeliveriesThatFollowItAtTheClose) {
    comptoir.Ouvrir_Exercice(QDateTime::currentDateTime(), 0);
    const struct {
        qint64 article;
        double vendu_avant; // sold before the count was typed
        double compte;
        double vendu_apres; // sold once it was typed
        double recu_apres;  // received once it was typed
        double attendu;
    } cas[] = {
        {Gateau, 0, 985, 15, 0, 970},  // counted 985 on Monday, 15 sold until Wednesday
        {Tomate, 5.5, 990, 0, 0, 990}, // the sales before the count are in it
        {Eau, 0, 1000, 2, 12, 1010},   // a delivery after the count adds to it
        {Fromage, 3, 0, 0, 0, 997},    // never counted: keeps its stock (compte 0: not typed)
    };
    ASSERT_TRUE(Ouvrir_Inventaire_Base());
    for (const auto& c : cas)
        if (c.vendu_avant > 0) {
            scanner(comptoir, c.article, c.vendu_avant);
            ASSERT_TRUE(comptoir.Enregistrer());
        }
    for (const auto& c : cas)
        if (c.compte > 0)
            Enregistrer_Comptage(c.article, c.compte);
    for (const auto& c : cas) {
        if (c.vendu_apres > 0) {
            scanner(comptoir, c.article, c.vendu_apres);
            ASSERT_TRUE(comptoir.Enregistrer());
        }
        if (c.recu_apres > 0) {
            Reception r(guichet);
            const Article& a = Articles[c.article - 1];
            guichet.prix = {Prix_Reception{a.prix_achat, a.prix_vente, c.recu_apres, QDate()}};
            r.Traiter_Saisie(code(c.article));
            ASSERT_TRUE(r.Enregistrer());
        }
    }
    ASSERT_TRUE(Cloturer_Inventaire_Base());
    for (const auto& c : cas)
        EXPECT_DOUBLE_EQ(
            base.reel(
                QStringLiteral("SELECT Quantite FROM Article_Table WHERE Article_ID=%1").arg(c.article)),
            c.attendu)
            << Articles[c.article - 1].designation;
    EXPECT_EQ(base.valeur("SELECT Apres FROM journal_actions_table WHERE Action='" +
                          Actions_Sensibles::Inventaire_Cloture + "'"),
              QStringLiteral("stock 2970"));
}

// The change dialog split the excess on the balance shown when the client was chosen; another
// till took the client's payment meanwhile. The save settles on the balance it reads under the
// client's lock, and the cashier is told what to hand back.
TEST_F(Journee, AnExcessIsSplitOnTheBalanceReadWhenTheSaleIsStored) {
    comptoir.Ouvrir_Exercice(QDateTime::currentDateTime(), 0);
    scanner(comptoir, Gateau, 2); // 111
    guichet.client = client_choisi();
    ASSERT_EQ(guichet.client->solde, 300);
    comptoir.Choisir_Client();
    Enregistrer_Mouvement_Tiers(Genre_Tiers::Client, Client, -1, 300, QDate::currentDate()); // another till
    guichet.montant = 500; // the dialog shows 300 to the debt and 89 back
    ASSERT_TRUE(comptoir.Enregistrer());
    EXPECT_EQ(guichet.dits,
              QStringList{QStringLiteral("Le solde du client a changé sur un autre poste : à rendre 389 DA (au lieu "
                                         "de 89 DA).")});
    EXPECT_EQ(base.valeur(QStringLiteral("SELECT CONCAT_WS(' ', Montant_Recu, Montant_Rendu, Credit_ID) FROM "
                                         "Vente_Table WHERE Vente_ID=%1")
                              .arg(comptoir.Ventes().cle_courante())),
              QStringLiteral("500 389 0"));
    EXPECT_EQ(Solde_Credit(1, Client), 0) << "the debt was paid once";
    EXPECT_EQ(comptoir.Vente().reel("Nouveau_Credit_Client"), 0);
}
