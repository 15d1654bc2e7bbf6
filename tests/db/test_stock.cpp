// Receptions, returns and losses through their logic, against a real server: what reaches
// the stock, the prices and the ledger, and a save that is all or nothing.
#include "Base_Donnees.h"
#include "Catalogue_Test.h"
#include "Documents_Stock.h"
#include "Erreur_BDD.h"
#include "Interlocuteur_Script.h"
#include "Mandataire_Coupure.h"
#include "Scripts_SQL.h"
#include "Serveur_Test.h"
#include "Session.h"

#include <gtest/gtest.h>

// Lets gtest print a QString in a failure message as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
// The dialogs answered from lists; the payment and the refund go through their real
// arithmetic with the amount the test types.
class Demandes_Script : public Demandes_Stock {
public:
    // Each dialog records what it was shown and answers with the front of its queue. An empty
    // queue answers nullopt, just as a queued cancel does.
    std::optional<Article_Choisi> choisir_article(const QString& recherche, bool) override {
        recherches << recherche;
        return prendre(articles);
    }
    std::optional<qint64> creer_article(const QString& code) override {
        codes_crees << code;
        return prendre(creations);
    }
    // The starting values of every price dialog are kept, so a test can check what the dialog
    // opened with.
    std::optional<Prix_Reception> prix_reception(const Prix_Reception& depart) override {
        departs_prix.push_back(depart);
        return prendre(prix);
    }
    // Keeps each price shown, which the return test compares with the line's PU.
    std::optional<double> prix_retour(double p) override {
        prix_retour_montres.push_back(p);
        return prendre(prix_retours);
    }
    std::optional<Choix_Fournisseur> choisir_fournisseur() override { return prendre(fournisseurs); }
    std::optional<Choix_Client> choisir_client() override { return prendre(clients); }
    // Counts the calls, then runs the real payment. The amount typed is versement, or the amount
    // due when versement is empty. The payment is confirmed only while confirmer is true, and its
    // result is returned either way.
    Reglement_Reception payer_reception(const Reception_A_Payer& r) override {
        ++paiements;
        Paiement_Reception p(r);
        p.Definir_Montant_Verse(versement.value_or(p.Montant_Du()));
        if (confirmer)
            p.Valider(script);
        return p.Resultat();
    }
    // The same arithmetic for a refund. With rembourse empty, the refund stays at the value
    // Remboursement_Retour starts with.
    Reglement_Retour rembourser_retour(const Retour_A_Rembourser& r) override {
        Remboursement_Retour p(r);
        if (rembourse)
            p.Definir_Montant_Rembourse(*rembourse);
        if (confirmer)
            p.Valider();
        return p.Resultat();
    }

    // Copies the front before removing it.
    template <typename T> static std::optional<T> prendre(std::deque<std::optional<T>>& file) {
        if (file.empty())
            return std::nullopt;
        std::optional<T> r = file.front();
        file.pop_front();
        return r;
    }

    // Messages the logic shows land in script.dits, and its yes/no questions are answered from
    // script.reponses.
    Interlocuteur_Script script;
    std::deque<std::optional<Article_Choisi>> articles;
    std::deque<std::optional<qint64>> creations;
    std::deque<std::optional<Prix_Reception>> prix;
    std::deque<std::optional<double>> prix_retours;
    std::deque<std::optional<Choix_Fournisseur>> fournisseurs;
    std::deque<std::optional<Choix_Client>> clients;
    // The amount typed in the payment dialog; none means exactly the amount due.
    std::optional<double> versement;
    std::optional<double> rembourse;
    bool confirmer = true;
    // Number of times the payment dialog opened.
    int paiements = 0;
    QStringList recherches, codes_crees;
    std::vector<Prix_Reception> departs_prix;
    std::vector<double> prix_retour_montres;
};

// A price with no expiry date; a line saved with it has a NULL Peremption_Date.
Prix_Reception Prix(double achat, double vente, double quantite) {
    return Prix_Reception{achat, vente, quantite, QDate()};
}

// The catalogue of the tests: article 1 (120 in stock, bought 25), article 2, and article 3
// a packet of article 1, here of 12 units.
class Stock : public ::testing::Test {
protected:
    Base_Test base;
    Demandes_Script demandes;

    // Loads the test catalogue and makes article 3 a packet of 12 of article 1. It adds supplier
    // 7, whose doubled quote stores L'ATLAS, and client 4. It then puts user 3 and period 11 in
    // the session and opens period 11 now.
    void SetUp() override {
        Remplir_Catalogue_Test(base, false);
        base.executer("UPDATE Article_Table SET Packet_Quantite_Unitaire=12 WHERE Article_ID=3");
        base.executer(
            "INSERT INTO Fournisseur_Table (Fournisseur_ID, Nom, Supprime) VALUES (7, 'L''ATLAS', 0)");
        base.executer("INSERT INTO Client_Table (Client_ID, Nom, Supprime) VALUES (4, 'BENALI', 0)");
        Session_Courante().utilisateur.id = 3;
        Session_Courante().exercice.exercice_id = 11;
        base.executer("INSERT INTO Exercice_Table (Exercice_ID, Ouverture_Date) VALUES (11, NOW())");
    }
    // The session is read by the logic under test, so it is reset before the next test.
    void TearDown() override { Session_Courante() = Session(); }

    double stock(int article) {
        return base.reel(
            QStringLiteral("SELECT Quantite FROM Article_Table WHERE Article_ID=%1").arg(article));
    }
    // Each ledger row appears as Type_Person_ID, Client_ID, Type_ID, Montant, Exercice_ID and
    // User_ID separated by blanks. Rows are joined by ' | ' in creation order, and the tests
    // expect an empty text when there is none.
    QString credit() {
        return base.valeur("SELECT GROUP_CONCAT(CONCAT_WS(' ', Type_Person_ID, Client_ID, Type_ID, Montant, "
                           "Exercice_ID, User_ID) ORDER BY Credit_ID SEPARATOR ' | ') FROM Credit_Table");
    }
};
} // namespace

// Two packets of 12 at 300 make a total of 600 and add 24 units to article 1. Article 1 keeps its
// own purchase price of 25, while the packet takes the dialog's 300 and 360.
TEST_F(Stock, AReceptionOfPacketsRaisesTheParentAndGivesItsUnitPrice) {
    Reception r(demandes);
    demandes.prix = {Prix(300, 360, 2)};
    r.Traitement_Code_A_Barre(Code_Test(3));
    ASSERT_EQ(r.Lignes().reel("Quantite"), 2);
    EXPECT_EQ(r.Total(), 600);
    EXPECT_EQ(r.Lignes().texte("Designation"), "EAU MINERALE IFRI1L") << "after a scan";

    ASSERT_TRUE(r.Enregistrer());
    EXPECT_EQ(stock(1), 120 + 24);
    EXPECT_EQ(base.reel("SELECT Prix_Achat FROM Article_Table WHERE Article_ID=1"), 25);
    EXPECT_EQ(
        base.valeur("SELECT CONCAT_WS(' ', Prix_Achat, Prix_Vente) FROM Article_Table WHERE Article_ID=3"),
        "300 360");
    // With no supplier chosen, the reception is stored under 0 and PASSAGER, with user 3, period
    // 11 and today's date.
    EXPECT_EQ(base.valeur("SELECT CONCAT_WS(' ', User_ID, Fournisseur_ID, Fournisseur, Total, Exercice_ID, "
                          "Operation_Date=CURDATE()) FROM Reception_Table"),
              "3 0 PASSAGER 600 11 1");
    EXPECT_EQ(base.valeur(
                  "SELECT CONCAT_WS(' ', Article_ID, Quantite, Article_Parent_ID, "
                  "Packet_Quantite_Unitaire, IFNULL(Peremption_Date, 'aucune')) FROM ReceptionArticle_Table"),
              "3 2 1 12 aucune");
    // After the save, a new empty reception numbered 2 is current. No ledger row is written, since
    // the default payment is the amount due.
    EXPECT_FALSE(r.A_Des_Lignes()) << "a new pending reception";
    EXPECT_EQ(r.Numero_Courant(), 2);
    EXPECT_EQ(credit(), "") << "the walk-in supplier paid exactly";
}

// Two cancelled price dialogs still leave both scans counted. The second dialog opens with the
// purchase price 25 and quantity 0.
TEST_F(Stock, TheReceptionPriceDialogFollowsEachAdditionAndSetsTheQuantity) {
    Reception r(demandes);
    demandes.prix = {std::nullopt, std::nullopt};
    r.Traitement_Code_A_Barre("6131234567890");
    r.Traitement_Code_A_Barre("6131234567890");
    EXPECT_EQ(r.Lignes().reel("Quantite"), 2) << "cancelled twice: the scans counted";
    ASSERT_EQ(demandes.departs_prix.size(), 2u);
    EXPECT_EQ(demandes.departs_prix[1].prix_achat, 25);
    EXPECT_EQ(demandes.departs_prix[1].quantite, 0) << "the quantity starts at 0";

    // A confirmed dialog sets the quantity to 5 rather than adding to it, giving 5 × 26 = 130 on
    // the one line.
    demandes.prix = {Prix_Reception{26, 32, 5, QDate(2027, 3, 1)}};
    r.Traitement_Code_A_Barre("6131234567890");
    EXPECT_EQ(r.Documents().nb_lignes(), 1);
    EXPECT_EQ(r.Lignes().reel("Quantite"), 5) << "replaced, not added";
    EXPECT_EQ(r.Total(), 130);

    // F2 on the line; a fractional quantity is kept to the cent, charged and moved as it is.
    demandes.prix = {Prix_Reception{26, 32, 2.6, QDate(2027, 3, 1)}};
    // 2.6 × 26 = 67.6. The save stores 2.6 with both prices and the date, and article 1 goes from
    // 120 to 122.6.
    r.F2();
    EXPECT_EQ(r.Lignes().reel("Quantite"), 2.6);
    EXPECT_EQ(r.Total(), 67.6);
    ASSERT_TRUE(r.Enregistrer());
    EXPECT_EQ(base.valeur("SELECT CONCAT_WS(' ', Quantite, Prix_Achat, Prix_Vente, Peremption_Date) FROM "
                          "ReceptionArticle_Table"),
              "2.6 26 32 2027-03-01");
    EXPECT_DOUBLE_EQ(stock(1), 122.6);
}

// Ten units at 1000 make 10000 due to supplier 7. Paying 6000 leaves a row with Type_ID 1 and
// 4000, paying 12000 gives Type_ID -1 and 2000, and paying exactly writes no row.
TEST_F(Stock, ASupplierPaidInPartOwesTheRestInTheLedger) {
    const std::tuple<double, QString> cas[] = {
        {6000, "2 7 1 4000 11 3"}, {12000, "2 7 -1 2000 11 3"}, {10000, ""}};
    for (const auto& [verse, attendu] : cas) {
        base.executer("DELETE FROM Credit_Table");
        // Each turn uses a fresh reception after emptying the ledger, so credit() shows this
        // payment only.
        Reception r(demandes);
        demandes.fournisseurs = {Choix_Fournisseur{7, "L'ATLAS", 0}};
        r.Choisir_Fournisseur();
        EXPECT_EQ(r.Bandeau(), "Fournisseur: L'ATLAS");
        demandes.prix = {Prix(1000, 1200, 10)};
        r.Traitement_Code_A_Barre("6139876543210");
        demandes.versement = verse;
        ASSERT_TRUE(r.Enregistrer());
        EXPECT_EQ(credit(), attendu) << verse;
        EXPECT_EQ(base.valeur("SELECT Fournisseur FROM Reception_Table ORDER BY Reception_ID DESC LIMIT 1"),
                  "L'ATLAS");
    }
}

// Paying 500 of 1000 to the walk-in supplier is refused with Message_Passager. Then, with the full
// amount, a payment left unconfirmed is refused too. Nothing is stored and the lines stay.
TEST_F(Stock, AWalkInSupplierMustPayTheWholeAndACancelledPaymentStoresNothing) {
    Reception r(demandes);
    demandes.prix = {Prix(1000, 1200, 1)};
    r.Traitement_Code_A_Barre("6139876543210");
    demandes.versement = 500;
    EXPECT_FALSE(r.Enregistrer());
    EXPECT_EQ(demandes.script.dits.value(0), Paiement_Reception::Message_Passager());
    demandes.versement.reset();
    demandes.confirmer = false;
    EXPECT_FALSE(r.Enregistrer());
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Reception_Table"), 0);
    EXPECT_TRUE(r.A_Des_Lignes());
}

// Lines of 2 × 300 and 4 × 30 make 720, all of it owed since 0 is paid.
TEST_F(Stock, AFailureInTheMiddleOfAReceptionLeavesNothingAndTheReceptionToSaveAgain) {
    Reception r(demandes);
    demandes.fournisseurs = {Choix_Fournisseur{7, "L'ATLAS", 0}};
    r.Choisir_Fournisseur();
    demandes.prix = {Prix(300, 360, 2), Prix(30, 35, 4)};
    r.Traitement_Code_A_Barre(Code_Test(3));
    r.Traitement_Code_A_Barre(Code_Test(2));
    demandes.versement = 0;
    // The stock procedure is the last statement: the ledger row, the reception and its
    // lines were sent before it fails.
    base.executer("DROP PROCEDURE Validation_Reception");
    // The failing procedure takes the ledger row, the reception and its lines with it. The
    // document on screen keeps both lines and the supplier.
    EXPECT_THROW(r.Enregistrer(), Erreur_BDD);
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Reception_Table"), 0);
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM ReceptionArticle_Table"), 0);
    EXPECT_EQ(credit(), "");
    EXPECT_EQ(stock(1), 120);
    EXPECT_EQ(r.Documents().nb_lignes(), 2);
    EXPECT_EQ(r.Bandeau(), "Fournisseur: L'ATLAS");

    // With the procedure restored, the same document now saves in full, owing 720 and adding the
    // 24 packet units to article 1.
    base.executer(Texte_Procedure("Validation_Reception"));
    ASSERT_TRUE(r.Enregistrer());
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM ReceptionArticle_Table"), 2);
    EXPECT_EQ(credit(), "2 7 1 720 11 3");
    EXPECT_EQ(stock(1), 144);
}

// The first creation is cancelled and adds nothing. The second returns article 2, whose line is
// then added.
TEST_F(Stock, UnknownBarcodesCreateInAReceptionAndAreRefusedElsewhere) {
    Reception r(demandes);
    demandes.creations = {std::nullopt, 2};
    demandes.prix = {std::nullopt};
    r.Traitement_Code_A_Barre("2000000000001");
    EXPECT_FALSE(r.A_Des_Lignes());
    r.Traitement_Code_A_Barre("2000000000001");
    EXPECT_EQ(demandes.codes_crees, QStringList({"2000000000001", "2000000000001"}));
    EXPECT_EQ(r.Lignes().entier("Article_ID"), 2);

    Retour t(demandes);
    Perte p(demandes);
    // A return and a loss refuse the same unknown code with one message and never offer to create
    // it, so codes_crees keeps its two entries.
    for (Document_Stock* d : {static_cast<Document_Stock*>(&t), static_cast<Document_Stock*>(&p)}) {
        demandes.script.dits.clear();
        d->Traitement_Code_A_Barre("2000000000001");
        EXPECT_FALSE(d->A_Des_Lignes());
        EXPECT_EQ(demandes.script.dits, QStringList{"Ce code a barre n'existe pas!"});
    }
    EXPECT_EQ(demandes.codes_crees.size(), 2);
}

TEST_F(Stock, TypedInputIsDispatchedAndTextReachesSqlSafely) {
    Retour t(demandes);
    // An empty entry asks for the save.
    EXPECT_EQ(t.Traiter_Saisie(""), Document_Stock::Suite::Enregistrer);
    // A scanner set for another layout types the AZERTY top row: still a barcode.
    t.Traiter_Saisie(QStringLiteral("é&&&&&&&&&&&&"));
    EXPECT_FALSE(t.A_Des_Lignes()) << "that code is not in the catalogue";
    // This top-row entry finds an article. The scan of 6131234567890 that follows adds to the same
    // line, which shows both are the same code.
    t.Traiter_Saisie(QStringLiteral("-&\"&é\"'(-è_çà"));
    ASSERT_EQ(t.Documents().nb_lignes(), 1);
    t.Traiter_Saisie("6131234567890");
    EXPECT_EQ(t.Documents().nb_lignes(), 1);
    EXPECT_EQ(t.Lignes().reel("Quantite"), 2) << "scanned twice, one line";
    // A bare number sets the quantity of the current line.
    t.Traiter_Saisie("7");
    EXPECT_EQ(t.Lignes().reel("Quantite"), 7);

    // One match is added at once (a blank between brand and contents); several go to the picker.
    t.Traiter_Saisie("LAIT");
    // One match is added at once, with designation, brand and contents in one text and a PU of
    // 110.
    EXPECT_EQ(t.Lignes().texte("Designation"), "LAIT ENTIER SOUMMAM 1L");
    EXPECT_EQ(t.Lignes().reel("PU"), 110);
    Article_Choisi choisi;
    choisi.article_id = 3;
    choisi.designation = "EAU MINERALE";
    choisi.marque = "IFRI";
    choisi.contenance = "1L";
    choisi.prix_vente = 170;
    choisi.parent_id = 1;
    choisi.unites_par_paquet = 12;
    // EAU has several matches, and the picker gives article 3. The text with quotes and a
    // backslash reaches the picker as typed, and its cancel adds nothing.
    demandes.articles = {choisi, std::nullopt};
    t.Traiter_Saisie("EAU");
    t.Traiter_Saisie("L'EAU \\ D'ICI");
    EXPECT_EQ(demandes.recherches, QStringList({"EAU", "L'EAU \\ D'ICI"}));
    EXPECT_EQ(t.Documents().nb_lignes(), 3);
    // 7 × 30 + 110 + 170 = 490 over three lines. The only message is the one for the first unknown
    // entry.
    EXPECT_EQ(t.Total(), 7 * 30 + 110 + 170);
    EXPECT_EQ(demandes.script.dits, QStringList{"Ce code a barre n'existe pas!"});
}

// Nouveau on a document without lines stays on it. The sequence therefore gives 1, a line on 1,
// then 2, a line on 2, then 3.
TEST_F(Stock, PendingDocumentsAreNumberedOnceAndTheSaveMovesToTheNewest) {
    Perte p(demandes);
    p.Nouveau();
    EXPECT_EQ(p.Numeros(), QList<qint64>{1}) << "the newest has no line";
    p.Traiter_Saisie("6131234567890");
    p.Nouveau();
    p.Nouveau();
    p.Traiter_Saisie("6139876543210");
    p.Nouveau();
    EXPECT_EQ(p.Numeros(), QList<qint64>({1, 2, 3}));
    // Cancelling the last document goes back to the one before it.
    p.Annuler();
    EXPECT_EQ(p.Numeros(), QList<qint64>({1, 2}));
    EXPECT_EQ(p.Numero_Courant(), 2) << "the previous one, after the last";
    p.Annuler();
    p.Annuler();
    // After all three are cancelled the new document is 4, because numbers are not reused.
    EXPECT_EQ(p.Numeros(), QList<qint64>{4}) << "never a number given twice";

    p.Traiter_Saisie("6131234567890");
    // Document 5 is created and 4 reopened. Enregistrer asks Perte::Question, and the answer no
    // stores nothing and moves to 5, while 4 keeps its line.
    p.Creer_Nouveau();
    p.Aller_A(4);
    demandes.script.reponses = {false};
    EXPECT_FALSE(p.Enregistrer());
    EXPECT_EQ(demandes.script.dits, QStringList{Perte::Question()});
    EXPECT_EQ(p.Numero_Courant(), 5) << "after \"Non\" the newest";
    ASSERT_TRUE(p.Aller_A(4));
    EXPECT_TRUE(p.A_Des_Lignes());
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Perte_Table"), 0);
    EXPECT_EQ(stock(1), 120);
}

// With packets of 6, three packets valued at the purchase price 140 make 420 and take 18 units
// from article 1.
TEST_F(Stock, ALossTakesPacketsFromTheParentAtPurchasePrice) {
    base.executer("UPDATE Article_Table SET Packet_Quantite_Unitaire=6 WHERE Article_ID=3");
    Perte p(demandes);
    p.Traiter_Saisie(Code_Test(3));
    p.Traiter_Saisie("3");
    EXPECT_EQ(p.Total(), 3 * 140) << "valued at purchase price";
    demandes.script.reponses = {true};
    ASSERT_TRUE(p.Enregistrer());
    EXPECT_EQ(stock(1), 120 - 18);
    EXPECT_EQ(
        base.valeur("SELECT CONCAT_WS(' ', User_ID, Exercice_ID, Operation_Date=CURDATE()) FROM Perte_Table"),
        "3 11 1");
    // The loss line keeps the sale price 170 and purchase price 140, together with the parent and
    // the units per packet.
    EXPECT_EQ(base.valeur("SELECT CONCAT_WS(' ', Article_ID, Quantite, PU, Prix_Achat, Article_Parent_ID, "
                          "Packet_Quantite_Unitaire) FROM PerteArticle_Table"),
              "3 3 170 140 1 6");

    // The next loss moves only its own articles.
    p.Traiter_Saisie("6139876543210");
    // The second save moves only article 2, by 1, and article 1 stays at 102.
    demandes.script.reponses = {true};
    ASSERT_TRUE(p.Enregistrer());
    EXPECT_EQ(stock(1), 102);
    EXPECT_EQ(stock(2), 12.75 - 1);
}

// Three units at the F2 price of 1000 make 3000. For client 4, refunding 0 leaves Type_ID -1 and
// 3000, refunding 3500 leaves Type_ID 1 and 500, and refunding the total leaves no row. A walk-in
// client never gets a row.
TEST_F(Stock, AReturnRefundsAndWritesTheDifferenceForAKnownClientOnly) {
    struct Cas {
        bool client;
        std::optional<double> rembourse;
        QString credit;
        QString retour;
    };
    const Cas cas[] = {
        {true, 0, "1 4 -1 3000 11 3", "4 BENALI 3000 0"},
        {true, 3500, "1 4 1 500 11 3", "4 BENALI 3000 3500"},
        {true, std::nullopt, "", "4 BENALI 3000 3000"},
        {false, 0, "", "0 PASSAGER 3000 0"},
        {false, 3500, "", "0 PASSAGER 3000 3500"},
    };
    for (const Cas& c : cas) {
        base.executer("DELETE FROM Credit_Table");
        base.executer("DELETE FROM Retour_Table");
        Retour t(demandes);
        if (c.client) {
            demandes.clients = {Choix_Client{4, "BENALI", 250}};
            t.Choisir_Client();
            EXPECT_EQ(t.Bandeau(), "Client: BENALI");
        }
        t.Traiter_Saisie("LAIT");
        demandes.prix_retours = {1000};
        t.F2();
        t.Traiter_Saisie("3");
        EXPECT_EQ(t.Total(), 3000);
        demandes.rembourse = c.rembourse;
        ASSERT_TRUE(t.Enregistrer());
        EXPECT_EQ(credit(), c.credit) << c.credit.toStdString();
        EXPECT_EQ(
            base.valeur("SELECT CONCAT_WS(' ', Client_ID, Client, Montant_Total, Montant_Rembourse) FROM "
                        "Retour_Table"),
            c.retour);
    }
    // Five returns of three units each, so article 2 gains 15.
    EXPECT_EQ(stock(2), 12.75 + 5 * 3);
}

// F2 with no line opens no dialog. PU 149.5 is shown as 150 and 148.5 as 148, halves to even. A
// cancel keeps 148.5, and a typed 150.75 is stored as 150.
TEST_F(Stock, TheReturnPriceDialogShowsAWholePriceAndTheRefundItsArithmetic) {
    Retour t(demandes);
    t.F2();
    EXPECT_TRUE(demandes.prix_retour_montres.empty()) << "no line, no dialog";
    t.Traiter_Saisie("6131234567890");
    for (const double pu : {149.5, 148.5}) {
        t.Lignes().definir_valeur("PU", pu);
        t.F2();
    }
    EXPECT_EQ(demandes.prix_retour_montres, (std::vector<double>{150, 148}));
    EXPECT_EQ(t.Lignes().reel("PU"), 148.5) << "cancelled";
    demandes.prix_retours = {150.75};
    t.F2();
    EXPECT_EQ(t.Lignes().reel("PU"), 150) << "the fraction dropped";

    // A total of 3000.4 starts the refund at 3000. With no client, both credit lines stay without
    // a value.
    Remboursement_Retour r({3000.4, 0, "PASSAGER", std::nullopt});
    EXPECT_EQ(r.Montant_Rembourse(), 3000) << "starts at the total";
    EXPECT_EQ(r.Ligne_Ancien_Credit(), "Ancien crédit: ");
    EXPECT_EQ(r.Ligne_Nouveau_Credit(), "Nouveau crédit: ");
    r.Choisir_Client({4, "BENALI", 250});
    r.Definir_Montant_Rembourse(1000);
    // Old credit 250, refunding 1000 of 3000: 250 + 1000 - 3000 = -1750, a change of -2000. The
    // result is not confirmed, since Valider was never called.
    EXPECT_EQ(r.Nouveau_Credit(), 250 + 1000 - 3000);
    EXPECT_EQ(r.Ligne_Nom(), "Nom du client: BENALI");
    EXPECT_EQ(r.Resultat().ecart_credit, -2000);
    EXPECT_FALSE(r.Resultat().confirme);
}

// Two scans of the packet make one line of 2. Article 1 gains 24, and the line keeps the sale
// price 170 and purchase price 140.
TEST_F(Stock, ReturnedPacketsComeBackAsUnitsOfTheParent) {
    Retour t(demandes);
    t.Traiter_Saisie(Code_Test(3));
    t.Traiter_Saisie(Code_Test(3));
    ASSERT_TRUE(t.Enregistrer());
    EXPECT_EQ(stock(1), 120 + 24);
    EXPECT_EQ(base.valeur("SELECT CONCAT_WS(' ', Article_ID, Quantite, PU, Prix_Achat, Article_Parent_ID, "
                          "Packet_Quantite_Unitaire) FROM RetourArticle_Table"),
              "3 2 170 140 1 12");
}

// Mandataire_Coupure sits between the statement connection and the test server, and its port
// replaces the server's in the connection parameters.
TEST_F(Stock, AReceptionRetriedAfterALostAnswerIsStoredOnceWithoutAskingForThePaymentAgain) {
    Mandataire_Coupure relais(Serveur_Test::instance().port());
    Connexion::Parametres p = Base_Donnees::Instructions().parametres();
    p.port = relais.port();
    Base_Donnees::Instructions().definir_parametres(p);

    Reception r(demandes);
    demandes.fournisseurs = {Choix_Fournisseur{7, "L'ATLAS", 0}};
    r.Choisir_Fournisseur();
    demandes.prix = {Prix(300, 360, 2)};
    r.Traitement_Code_A_Barre(Code_Test(3));
    demandes.versement = 100;
    // The answer to the next commit is lost, so Enregistrer raises without knowing whether the
    // reception was stored.
    relais.perdre_reponse_au_prochain_commit();
    EXPECT_THROW(r.Enregistrer(), Erreur_BDD);
    ASSERT_EQ(relais.coupures(), 1);
    EXPECT_TRUE(r.A_Des_Lignes()) << "the outcome is unknown: the reception stays on screen";

    // The retry must not show the payment again. One reception and one line are stored, 500 is
    // owed from the first payment of 100 on 600, and the 24 units are added once.
    demandes.versement = 600; // a payment typed again would not be the one stored
    ASSERT_TRUE(r.Enregistrer());
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Reception_Table"), 1);
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM ReceptionArticle_Table"), 1);
    EXPECT_EQ(credit(), "2 7 1 500 11 3");
    EXPECT_EQ(stock(1), 144);
    EXPECT_FALSE(r.A_Des_Lignes());
    EXPECT_EQ(r.Numero_Courant(), 2);
    EXPECT_EQ(demandes.paiements, 1);
}

TEST_F(Stock, AReceptionInDoubtIsNeitherChangedNorDroppedAndItsEarlierSaveIsTold) {
    Mandataire_Coupure relais(Serveur_Test::instance().port());
    Connexion::Parametres p = Base_Donnees::Instructions().parametres();
    // The server's own port is kept so the parameters can later point back at it.
    const int port_serveur = p.port;
    p.port = relais.port();
    Base_Donnees::Instructions().definir_parametres(p);

    Reception r(demandes);
    demandes.prix = {Prix(300, 360, 2)};
    r.Traitement_Code_A_Barre(Code_Test(3));
    relais.perdre_reponse_au_prochain_commit();
    EXPECT_THROW(r.Enregistrer(), Erreur_BDD);
    ASSERT_EQ(relais.coupures(), 1);

    // The server out of reach: nothing can be settled, so nothing changes.
    p.port = Serveur_Test::port_libre();
    // With a port that has no server, the document stays as it was. Two messages are shown, the
    // first asking to settle it before changing or cancelling it.
    Base_Donnees::Instructions().definir_parametres(p);
    demandes.script.dits.clear();
    r.Annuler();
    demandes.prix = {Prix(25, 30, 5)};
    r.Traitement_Code_A_Barre(Code_Test(1));
    EXPECT_EQ(r.Documents().nb_lignes(), 1);
    EXPECT_EQ(r.Numero_Courant(), 1);
    ASSERT_EQ(demandes.script.dits.size(), 2);
    EXPECT_TRUE(demandes.script.dits[0].contains(QStringLiteral("avant de le modifier ou de l'annuler")));

    // Back in reach: the line added is refused and the user learns the reception was stored.
    p.port = port_serveur;
    Base_Donnees::Instructions().definir_parametres(p);
    demandes.script.dits.clear();
    // Once the server is back, the next scan finds the earlier save. The user is told, the
    // document leaves the screen, and the refused line adds nothing to the stock.
    r.Traitement_Code_A_Barre(Code_Test(1));
    EXPECT_EQ(demandes.script.dits.size(), 1);
    EXPECT_TRUE(
        demandes.script.dits.value(0).startsWith(QStringLiteral("Ce document avait déjà été enregistré")))
        << demandes.script.dits.value(0).toStdString();
    EXPECT_FALSE(r.A_Des_Lignes()) << "the stored reception left the screen";
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Reception_Table"), 1);
    EXPECT_EQ(stock(1), 144) << "the line refused moved nothing";
}

// After a lost commit answer, the retried loss is told it was stored, and article 1 loses one unit
// only.
TEST_F(Stock, ALossRetriedWithTheSameLinesIsToldItWasStored) {
    Mandataire_Coupure relais(Serveur_Test::instance().port());
    Connexion::Parametres p = Base_Donnees::Instructions().parametres();
    p.port = relais.port();
    Base_Donnees::Instructions().definir_parametres(p);
    Perte perte(demandes);
    perte.Traitement_Code_A_Barre(Code_Test(1));
    demandes.script.reponses = {true};
    relais.perdre_reponse_au_prochain_commit();
    EXPECT_THROW(perte.Enregistrer(), Erreur_BDD);
    demandes.script.dits.clear();
    ASSERT_TRUE(perte.Enregistrer());
    EXPECT_TRUE(
        demandes.script.dits.value(0).startsWith(QStringLiteral("Ce document avait déjà été enregistré")));
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Perte_Table"), 1);
    EXPECT_EQ(stock(1), 119);
}

TEST_F(Stock, ADocumentCarriesThePeriodOpenWhenItIsStoredNotTheOneTheSessionRemembers) {
    // Another till closes period 11 and opens 12; this one still holds 11.
    base.executer("UPDATE Exercice_Table SET Cloture_Date=NOW() WHERE Exercice_ID=11");
    base.executer("INSERT INTO Exercice_Table (Exercice_ID, Ouverture_Date) VALUES (12, NOW())");
    Perte perte(demandes);
    perte.Traitement_Code_A_Barre(Code_Test(1));
    demandes.script.reponses = {true};
    ASSERT_TRUE(perte.Enregistrer());
    // Period 12 is opened on the server while the session still holds 11, and the stored loss
    // takes 12.
    EXPECT_EQ(base.entier("SELECT Exercice_ID FROM Perte_Table"), 12);
}
