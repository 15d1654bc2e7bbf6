// The sales counter driven without its window, against a real server: scans, quantities,
// stock checks, payment and the client's ledger, "Modifier", failures and retries, periods.
#include "Base_Donnees.h"
#include "Codes_Internes.h"
#include "Comptoir.h"
#include "Erreur_BDD.h"
#include "Interlocuteur_Script.h"
#include "Mandataire_Coupure.h"
#include "Serveur_Test.h"
#include "Sql.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

// Tests that drive the sales counter (`Comptoir`) through its public calls against a live test
// database. `Script_Comptoir` answers every dialog from queued lists, so each test sets its
// answers first and then calls the counter. The fixture seeds articles, barcodes and a client, and
// opens a period before each test. Checks read the stock, stored sale lines, ledger rows and the
// action journal straight from the tables. The retry tests route the statement connection through
// `Mandataire_Coupure`, a relay that can lose or refuse a COMMIT, to show that repeated attempts
// store each change only once. `PrintTo` makes gtest print a failing `QString` as quoted text
// instead of raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
// The counter's dialogs answered from lists; the change dialog runs its real arithmetic.
struct Script_Comptoir : Interlocuteur_Script, Dialogues_Comptoir {
    std::deque<std::optional<double>> recus; // amount typed in the change dialog; nothing: cancelled
    // A client picked inside the change dialog. It is used by one dialog only and cleared by
    // `std::exchange`, so the next dialog starts without it.
    std::optional<Choix_Client> client_dans_monnaie;
    // Answers to the client picker, taken front first. An empty queue answers nothing, which the
    // counter treats as a cancelled pick.
    std::deque<std::optional<Choix_Client>> clients;
    // Unit prices typed in the price dialog, one taken per call to `prix_unitaire`.
    std::deque<std::optional<double>> prix;
    // Counts the times the change dialog was shown, so tests can prove that a failed check or a
    // settled retry never reached it.
    int dialogues_monnaie = 0;
    // Each ticket the counter asked to print, kept so the amount handed back can be compared with
    // the stored row.
    std::vector<Vente_Imprimable> imprimees;

    // Runs the real `Paiement_Vente` on the sale to pay. With a scripted amount it enters and
    // validates it; with none it returns the result unvalidated, which the counter reads as a
    // cancelled dialog.
    Reglement_Vente monnaie(const Vente_A_Payer& v) override {
        ++dialogues_monnaie;
        Paiement_Vente p(v);
        if (client_dans_monnaie)
            p.Choisir_Client(*std::exchange(client_dans_monnaie, std::nullopt));
        const std::optional<double> recu = prendre(recus);
        if (recu) {
            p.Definir_Montant_Recu(*recu);
            // The script is passed as the interlocutor, so whatever `Valider` says is handled by
            // this same script; the walk-in refusal test reads that message back.
            p.Valider(*this);
        }
        return p.Resultat();
    }
    // Pops the next scripted pick. An empty queue answers nothing rather than failing.
    std::optional<Choix_Client> choisir_client() override {
        if (clients.empty())
            return std::nullopt;
        auto c = clients.front();
        clients.pop_front();
        return c;
    }
    // The article search never finds anything, so an unknown code ends in the "does not exist"
    // message.
    std::optional<qint64> choisir_article(const QString&) override { return std::nullopt; }
    std::optional<double> prix_unitaire(double, double) override { return prendre(prix); }
    // The amount carries cents; the period test expects `5000` to be stored, showing that the
    // opening amount is kept whole.
    std::optional<Ouverture> ouverture() override { return Ouverture{QDateTime::currentDateTime(), 5000.75}; }
    // The closing amount that the period test reads back from `Exercice_Table`.
    std::optional<double> cloture() override { return 12000; }
    // Nothing is printed; the sale handed over is kept for checks on the ticket's contents.
    void imprimer(Impression_Vente, const Vente_Imprimable& v) override { imprimees.push_back(v); }
    int tiroirs = 0;
    // Counts drawer openings; the ledger test expects one only when money was received.
    void ouvrir_tiroir() override { ++tiroirs; }
};

// Each test gets a fresh counter over a seeded database, with the ADMIN user and an open period.
class Comptoir_Test : public ::testing::Test {
protected:
    // Declared first so the database helper exists before the script and the counter that use it.
    Base_Test base{true};
    Script_Comptoir script;
    // The script serves as both arguments: the generic interlocutor and the counter's own dialogs.
    Comptoir comptoir{script, script};

    // Seeds the data every test relies on. The counter's own state comes only from the calls the
    // test makes.
    void SetUp() override {
        // Resetting the session first keeps one test's user, period or print settings from
        // reaching the next.
        Session_Courante() = Session();
        // Sales rows record this user id; the first test checks `User_ID` against it.
        Session_Courante().utilisateur.id =
            base.entier(QStringLiteral("SELECT User_ID FROM User_Table WHERE UserName='ADMIN'"));
        // Articles: a plain one (stock 50, alert at 48), one with 20 in stock and its packet
        // of 12, one without stock, one expired today.
        base.executer(QStringLiteral(
            "INSERT INTO Article_Table (Article_ID, Code_Article, Designation, Marque, Intitule, Quantite, "
            "Stock_Min, Prix_Achat, Prix_Vente, Article_Parent_ID, Packet_Quantite_Unitaire, "
            "Peremption_Date, "
            "Supprime) VALUES "
            "(1, '2000001000008', 'LAIT', 'CANDIA', '1L', 50, 48, 80, 100, 0, 0, NULL, 0),"
            "(2, '2000002000005', 'EAU', 'IFRI', '1.5L', 20, 0, 20, 30.25, 0, 0, NULL, 0),"
            "(3, '2000003000002', 'EAU', 'IFRI', 'PACK DE 12', 0, 0, 200, 300, 2, 12, NULL, 0),"
            "(4, '2000004000009', 'SUCRE', '', '1KG', 0, 0, 90, 110, 0, 0, NULL, 0),"
            "(5, '2000005000006', 'YAOURT', 'SOUMMAM', 'FRAISE', 10, 0, 15, 25, 0, 0, CURDATE(), 0)"));
        // Extra barcodes: `6131234567890` finds article 1 (LAIT) and `6130000000123` finds the
        // packet, article 3.
        base.executer(QStringLiteral("INSERT INTO Article_BC_Table (Article_ID, CodeBar) VALUES (1, "
                                     "'6131234567890'), (3, '6130000000123')"));
        // The doubled quote stores the name `L'ÉPICIER`, which later tests compare against
        // `Vente_Table.Client`.
        base.executer(QStringLiteral(
            "INSERT INTO Client_Table (Client_ID, Nom, Supprime) VALUES (7, 'L''ÉPICIER', 0)"));
        // Opens the period with 1000, so every sale made in a test carries a nonzero
        // `Exercice_ID`.
        comptoir.Ouvrir_Exercice(QDateTime::currentDateTime(), 1000);
    }
    void TearDown() override { Session_Courante() = Session(); }

    // Reads one whole number, usually a `COUNT(*)`.
    qint64 nb(const char* sql) { return base.entier(QString::fromUtf8(sql)); }
    // The article's stored quantity as a double, so fractional stock such as 49.65 can be
    // compared.
    double stock(int article) {
        return base.reel(
            QStringLiteral("SELECT Quantite FROM Article_Table WHERE Article_ID=%1").arg(article));
    }
    QString lignes_stockees() {
        return base.valeur(
            QStringLiteral("SELECT GROUP_CONCAT(CONCAT(Article_ID, 'x', Quantite, '@', PU) ORDER "
                           "BY Article_ID) FROM ventearticle_table"));
    }
    // Every ledger row as "person type, client, sign, amount, period" in id order, e.g. "1 7 1 200
    // 3" for 200 left on account in period 3.
    QString credits() {
        return base.valeur(
            QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(' ', Type_Person_ID, Client_ID, Type_ID, "
                           "Montant, Exercice_ID) ORDER BY Credit_ID) FROM Credit_Table"));
    }
    // A numeric field of the counter's current line, as the window would show it.
    double ligne(const char* champ) { return comptoir.Lignes().reel(QLatin1String(champ)); }
};
} // namespace

// Scans add or repeat lines, typed numbers set the quantity, and unknown or out-of-stock codes
// only produce a message.
TEST_F(Comptoir_Test, ScansBuildTheSaleAndNumbersSetTheQuantity) {
    EXPECT_TRUE(comptoir.Ventes().est_vide());
    for (int i = 0; i < 3; ++i)
        comptoir.Traiter_Saisie(QStringLiteral("6131234567890"));
    // Three scans of the same barcode give one line with quantity 3, and 50 in stock leaves 47.
    ASSERT_EQ(comptoir.Ventes().nb_documents(), 1) << "the first scan creates the sale";
    EXPECT_EQ(comptoir.Ventes().nb_lignes(), 1);
    EXPECT_EQ(ligne("Quantite"), 3);
    EXPECT_EQ(ligne("Qte_Restante"), 47);
    const qint64 vente = comptoir.Ventes().cle_courante();
    // The new sale row carries its code (derived from its id by `Generer_Code_Vente`), the
    // session's user and period, and today's date.
    EXPECT_EQ(
        base.valeur(QStringLiteral("SELECT CONCAT_WS(' ', Code_Vente, User_ID, Exercice_ID, Operation_Date = "
                                   "CURDATE()) FROM Vente_Table WHERE Vente_ID=%1")
                        .arg(vente)),
        QStringLiteral("%1 %2 %3 1")
            .arg(Generer_Code_Vente(QString::number(vente)))
            .arg(Session_Courante().utilisateur.id)
            .arg(Session_Courante().exercice.exercice_id));

    // Typed numbers: a whole number sets the quantity, 0 does nothing; the AZERTY top row
    // typed without Shift is the digit its key shows ("&" is 1).
    const std::pair<const char*, double> saisies[] = {{"5", 5}, {"0", 5}, {"&", 1}, {"2", 2}};
    // Traced in order: "5" sets 5, "0" leaves 5, "&" sets 1 and "2" sets 2.
    for (const auto& [texte, attendu] : saisies) {
        comptoir.Traiter_Saisie(QString::fromUtf8(texte));
        EXPECT_EQ(ligne("Quantite"), attendu) << texte;
    }
    // The internal code finds the article too, and a packet is a line of its own.
    comptoir.Traiter_Saisie(QStringLiteral("2000002000005"));
    // The packet barcode finds article 3. Its 12 units come out of the parent's 20, so 8 remain.
    comptoir.Traiter_Saisie(QStringLiteral("6130000000123"));
    EXPECT_EQ(comptoir.Ventes().nb_lignes(), 3);
    EXPECT_EQ(ligne("Qte_Initiale"), 20) << "a packet starts from its parent's stock";
    EXPECT_EQ(ligne("Qte_Restante"), 8);
    // LAIT 2 × 100 + EAU 30.25 + one packet at 300 gives 530.25.
    EXPECT_DOUBLE_EQ(comptoir.Total(), 2 * 100 + 30.25 + 300);
    EXPECT_EQ(comptoir.Texte_Total(), QStringLiteral("530.25"));

    // An unknown code and SUCRE, which has no stock, each add nothing and each say one message, in
    // order.
    comptoir.Traiter_Saisie(QStringLiteral("9999999999"));
    comptoir.Traiter_Saisie(QStringLiteral("2000004000009"));
    EXPECT_EQ(script.dits, QStringList({QStringLiteral("Ce code a barre n'existe pas!"),
                                        QStringLiteral("la quantité de cet article est égale à zero!")}));
    EXPECT_EQ(comptoir.Ventes().nb_lignes(), 3);

    // Lowered price: a positive discount; 99.9 becomes 99.
    script.prix = {99.9};
    // Moves to the LAIT line. Dropping its price from 100 to 99 on 2 units gives a `Remise` of 2.
    comptoir.Lignes().aller_a(1);
    comptoir.Modifier_Le_PU_Temporairement();
    EXPECT_EQ(ligne("PU"), 99);
    EXPECT_EQ(ligne("Remise"), 2);
}

// Once validated, a sale ignores edits; only a scan moves on to a new sale.
TEST_F(Comptoir_Test, AScanOnALockedSaleStartsTheNextOneAndNumbersLeaveItAlone) {
    comptoir.Traiter_Saisie(QStringLiteral("6131234567890"));
    script.recus = {100.0};
    // 100 received for the single LAIT at 100, so the sale stores and stock goes from 50 to 49.
    comptoir.Traiter_Saisie(QString()); // Enter on the empty field validates
    const qint64 premiere = comptoir.Ventes().cle_courante();
    ASSERT_TRUE(comptoir.Verrouillee());
    EXPECT_EQ(stock(1), 49);

    // Typed quantities and `Annuler` leave a locked sale untouched.
    comptoir.Traiter_Saisie(QStringLiteral("5"));
    EXPECT_EQ(ligne("Quantite"), 1) << "a locked sale's quantity stays";
    comptoir.Annuler();
    EXPECT_EQ(comptoir.Ventes().nb_lignes(), 1) << "a locked sale's lines stay";

    // The scan opens a second sale instead of changing the locked one.
    comptoir.Traiter_Saisie(QStringLiteral("6131234567890"));
    EXPECT_EQ(comptoir.Ventes().nb_documents(), 2);
    EXPECT_NE(comptoir.Ventes().cle_courante(), premiere);
    EXPECT_EQ(comptoir.Etat_Comptoir(), Comptoir::Etat::Modifiable);
    // The first `Nouveau` makes a third, empty sale; the second stays on it instead of making a
    // fourth.
    comptoir.Nouveau();
    comptoir.Nouveau();
    EXPECT_EQ(comptoir.Ventes().nb_documents(), 3) << "an empty new sale is reused";
    // `Premier` goes back to the first, stored sale with its single line.
    comptoir.Premier();
    EXPECT_EQ(comptoir.Ventes().cle_courante(), premiere);
    EXPECT_EQ(comptoir.Ventes().nb_lignes(), 1);
}

// `Enregistrer` checks every line's stock before the change dialog and reports each short line.
TEST_F(Comptoir_Test, InsufficientStockStopsBeforeTheDialogWithOneMessagePerLine) {
    comptoir.Traiter_Saisie(QStringLiteral("6130000000123"));
    // Two packets ask for 24 units out of the parent's 20.
    comptoir.Traiter_Saisie(QStringLiteral("6130000000123"));
    comptoir.Traiter_Saisie(QStringLiteral("2000005000006")); // expired: added, with its message
    EXPECT_EQ(script.dits, QStringList{QStringLiteral("Cet article est périmé!")});
    // Sets the yoghurt line to 11 while only 10 are in stock.
    comptoir.Traiter_Saisie(QStringLiteral("11"));
    script.dits.clear();

    // Fails with one message per short line, never opens the dialog, stays editable and stores no
    // line.
    EXPECT_FALSE(comptoir.Enregistrer());
    EXPECT_EQ(
        script.dits,
        QStringList({QStringLiteral("La quantité demandé est superieure à la quantité en stock de l'article "
                                    "EAU IFRI PACK DE 12!"),
                     QStringLiteral("La quantité demandé est superieure à la quantité en stock de l'article "
                                    "YAOURT SOUMMAM FRAISE!")}));
    EXPECT_EQ(script.dialogues_monnaie, 0);
    EXPECT_EQ(comptoir.Etat_Comptoir(), Comptoir::Etat::Modifiable);
    EXPECT_EQ(lignes_stockees(), "");
}

// A named client buys 15 LAIT for 1 500 under each scenario below, with ticket printing on.
TEST_F(Comptoir_Test, ANamedClientsPaymentWritesTheLedgerDifference) {
    // A total of 1 500. Paid above it, the excess settles the earlier debt first and only the
    // rest is handed back: each dinar is either handed back or credited, never both, and the
    // ledger, the sale row and the ticket say the same.
    struct Cas {
        // The `solde` is the balance the picker shows. Positive means the client owes; negative
        // means the shop owes him.
        double solde; // the client's balance when chosen
        double recu;
        const char* credit; // ledger row, empty for none
        double rendu;
        double nouveau;
    };
    // All left on account: nothing is handed back, and the row says so (not -1 500).
    const Cas cas[] = {{250, 0, "1 7 1 1500", 0, 1750},   {250, 1500, "", 0, 250},
                       {250, 2000, "1 7 -1 250", 250, 0}, {0, 2000, "", 500, 0},
                       {-100, 2000, "", 500, -100},       {1000, 2000, "1 7 -1 500", 0, 500}};
    // Tickets on, so each save prints one ticket the test can read.
    Session_Courante().impression.ticket = true;
    for (const Cas& c : cas) {
        // The balance the picker shows is the ledger's: the save settles on it again.
        base.executer(QStringLiteral("DELETE FROM Credit_Table"));
        // The earlier balance is stored as one row in period 0, signed by `Type_ID` (1 owed, −1 in
        // the client's favour) with an absolute amount, so it stays apart from the row the sale
        // writes in the current period.
        if (c.solde != 0)
            base.executer(QStringLiteral("INSERT INTO Credit_Table (Exercice_ID, Type_Person_ID, Client_ID, "
                                         "Type_ID, Montant) VALUES (0, 1, 7, %1, %2)")
                              .arg(c.solde > 0 ? 1 : -1)
                              .arg(std::abs(c.solde)));
        // Stock is restored so each case can sell its 15 units.
        base.executer(QStringLiteral("UPDATE Article_Table SET Quantite=50 WHERE Article_ID=1"));
        script.imprimees.clear();
        script.tiroirs = 0;
        comptoir.Traiter_Saisie(QStringLiteral("6131234567890"));
        // 15 units at 100 make the 1 500 total.
        comptoir.Traiter_Saisie(QStringLiteral("15"));
        script.clients = {Choix_Client{7, QStringLiteral("L'ÉPICIER"), c.solde}};
        comptoir.Choisir_Client();
        script.recus = {c.recu};
        ASSERT_TRUE(comptoir.Enregistrer()) << c.recu;
        const Jeu_Resultats& v = comptoir.Vente();
        QStringList attendu;
        // Expected ledger: the seeded balance row first, then the sale's own row, stamped with the
        // current period.
        if (c.solde != 0)
            attendu << QStringLiteral("1 7 %1 %2 0").arg(c.solde > 0 ? 1 : -1).arg(std::abs(c.solde));
        if (*c.credit)
            attendu << QLatin1String(c.credit) + QLatin1Char(' ') +
                           QString::number(Session_Courante().exercice.exercice_id);
        EXPECT_EQ(credits(), attendu.join(QLatin1Char(','))) << c.solde << " " << c.recu;
        // The sale's own row is the newest one outside period 0; there is none when the case
        // leaves no difference, and then 0 is expected.
        const qint64 credit_id = base.entier(
            QStringLiteral("SELECT IFNULL(MAX(Credit_ID), 0) FROM Credit_Table WHERE Exercice_ID<>0"));
        EXPECT_EQ(v.entier("Credit_ID"), credit_id);
        EXPECT_EQ(v.reel("Montant_Rendu"), c.rendu) << c.solde << " " << c.recu;
        // Traced: owing 250 and paying nothing leaves 250 + 1 500 = 1 750.
        EXPECT_EQ(v.reel("Nouveau_Credit_Client"), c.nouveau) << "the balance counts what was paid";
        EXPECT_EQ(
            base.valeur(QStringLiteral("SELECT CONCAT_WS(' ', Client_ID, Client, Montant_Total, "
                                       "Montant_Recu, Montant_Rendu) FROM Vente_Table WHERE Vente_ID=") +
                        QString::number(comptoir.Ventes().cle_courante())),
            QStringLiteral("7 L'ÉPICIER 1500 ") + QString::number(c.recu) + QLatin1Char(' ') +
                QString::number(c.rendu));
        // Exactly one ticket per save.
        ASSERT_EQ(script.imprimees.size(), 1u);
        EXPECT_EQ(script.imprimees[0].montant_rendu, c.rendu) << "the ticket hands back what the row says";
        // Paying 0 leaves the drawer shut; any amount received opens it once.
        EXPECT_EQ(script.tiroirs, c.recu > 0 ? 1 : 0) << "the drawer opens when money comes in: " << c.recu;
    }
    Session_Courante().impression.ticket = false;
}

// The change dialog never shows a negative change: below the total nothing is handed back and
// the line under it says where the difference went.
TEST(Paiement_Vente_Regle, TheDialogSaysWhereTheDifferenceGoesAndNeverHandsBackANegativeAmount) {
    // Each case is a total of 140: client, former balance, amount received, expected change, the
    // line under the amount, and the ledger difference.
    struct Cas {
        qint64 client;
        double ancien;
        double recu;
        double rendu;
        const char* ligne;
        double ecart;
    } const cas[] = {
        {7, 1000, 500, 0, "Porté au crédit du client: 360,00 DA", -360}, // pays off his debt
        {7, 0, 500, 360, "", 0},                                         // handed back
        {7, 200, 40, 0, "Laissé à crédit: 100,00 DA", 100},              // a sale on credit
        {7, 0, 0, 0, "Laissé à crédit: 140,00 DA", 140},
        {0, 0, 40, 0, "Reste à payer: 100,00 DA", 0}, // the walk-in client, refused on "Ok"
    };
    // Traced: owing 1 000 and paying 500 credits the 360 excess (difference −360, new balance
    // 640). Owing 200 and paying 40 leaves 100 more on account. The walk-in client paying 40 shows
    // 100 still due and no difference.
    for (const Cas& c : cas) {
        // The payment logic is run on its own, with no counter and no database.
        Vente_A_Payer a;
        a.total = 140;
        a.client_id = c.client;
        if (c.client != 0) {
            a.client = QStringLiteral("L'ÉPICIER");
            a.ancien_credit = c.ancien;
        }
        Paiement_Vente p(a);
        p.Definir_Montant_Recu(c.recu);
        const Reglement_Vente r = p.Resultat();
        EXPECT_EQ(p.Montant_Rendu(), c.rendu) << c.ancien << " " << c.recu;
        EXPECT_EQ(r.montant_rendu, c.rendu) << c.ancien << " " << c.recu;
        EXPECT_EQ(p.Ligne_Ecart(), QString::fromUtf8(c.ligne)) << c.ancien << " " << c.recu;
        EXPECT_EQ(r.ecart_credit, c.ecart) << c.ancien << " " << c.recu;
        // Only a named client has a balance; the new balance must be the old one plus the
        // difference.
        if (c.client != 0)
            EXPECT_EQ(r.nouveau_credit, c.ancien + c.ecart) << c.ancien << " " << c.recu;
    }
}

// A walk-in sale cannot be saved short. A sale with cents has its total rounded when stored, and
// the change is computed from that rounded total.
TEST_F(Comptoir_Test, TheWalkInClientMayNotPayLessAndTheTotalIsStoredRounded) {
    comptoir.Traiter_Saisie(QStringLiteral("2000002000005"));
    comptoir.Traiter_Saisie(QStringLiteral("2"));
    comptoir.Traiter_Saisie(QStringLiteral("2000001000008"));
    comptoir.Traiter_Saisie(QStringLiteral("2"));
    // The price goes on the current line, LAIT (the last scan): 2 × 587 + 2 × 30.25 gives 1
    // 234.50, shown with a space between thousands.
    script.prix = {587.0};
    comptoir.Modifier_Le_PU_Temporairement();
    ASSERT_DOUBLE_EQ(comptoir.Total(), 1234.5);
    EXPECT_EQ(comptoir.Texte_Total(), QStringLiteral("1 234.50"));

    script.recus = {1234.0};
    // 1 234 falls short of the total, so the payment is refused with the walk-in message and no
    // line is stored.
    EXPECT_FALSE(comptoir.Enregistrer());
    EXPECT_EQ(script.dits.value(0), Paiement_Vente::Message_Passager());
    EXPECT_EQ(nb("SELECT COUNT(*) FROM ventearticle_table"), 0);

    script.recus = {2000.0};
    // The stored total is 1 235, so 2 000 received hands back 765.
    ASSERT_TRUE(comptoir.Enregistrer());
    EXPECT_EQ(
        base.valeur(QStringLiteral("SELECT CONCAT_WS(' ', Montant_Total, Montant_Recu, Montant_Rendu) FROM "
                                   "Vente_Table WHERE Vente_ID=%1")
                        .arg(comptoir.Ventes().cle_courante())),
        "1235 2000 765");
    EXPECT_EQ(lignes_stockees(), "1x2@587,2x2@30.25");
    EXPECT_EQ(credits(), "") << "the walk-in client has no ledger";
    // LAIT drops from 50 to 48, its alert level, which produces the second message.
    EXPECT_EQ(stock(1), 48);
    EXPECT_EQ(script.dits.value(1),
              QStringLiteral("La quantité de l'article LAIT CANDIA  1L arrive à un seil alerte!"));
}

TEST_F(Comptoir_Test, AFractionalQuantityIsChargedToTheCentAndMovesExactly) {
    // 0.35 × 90 is 31.499999999999996 in doubles: the till shows 31.50, so 32 is due, and the
    // stock loses 0.35, not nothing.
    comptoir.Traiter_Saisie(QStringLiteral("2000001000008"));
    // The quantity dialog answers 0.35 for the LAIT line.
    script.quantites = {0.35};
    comptoir.Modifier_Quantite();
    script.prix = {90.0};
    comptoir.Modifier_Le_PU_Temporairement();
    // 0.35 × 90 is compared with `EXPECT_EQ` against exactly 31.5, so the total must be rounded to
    // the cent, not left as computed.
    EXPECT_EQ(comptoir.Total(), 31.5);
    EXPECT_EQ(comptoir.Texte_Total(), QStringLiteral("31.50"));
    script.recus = {32.0};
    ASSERT_TRUE(comptoir.Enregistrer());
    EXPECT_EQ(base.valeur(QStringLiteral("SELECT CONCAT_WS(' ', Montant_Total, Montant_Recu, Montant_Rendu) "
                                         "FROM Vente_Table WHERE Vente_ID=") +
                          QString::number(comptoir.Ventes().cle_courante())),
              "32 32 0");
    // The stored line keeps the exact fractional quantity, and stock moves by 0.35: 50 − 0.35 =
    // 49.65.
    EXPECT_EQ(lignes_stockees(), "1x0.35@90");
    EXPECT_DOUBLE_EQ(stock(1), 49.65);
}

// Picking a client writes the name to the sale row straight away. The row is read back after each
// pick, so text with `%` markers must come back exactly as typed.
TEST_F(Comptoir_Test, MarkersInAClientsNameAreStoredAsTyped) {
    // A client "A%3" was stored on the sale as "A<sale id>", and "x%1" broke the statement.
    const QString noms[] = {QStringLiteral("A%3"), QStringLiteral("x%1"), QStringLiteral("%2'%1 \\%3")};
    comptoir.Traiter_Saisie(QStringLiteral("2000001000008"));
    // The same sale is given each name in turn; the row must always hold the latest one as typed.
    for (const QString& nom : noms) {
        script.clients = {Choix_Client{7, nom, 0}};
        comptoir.Choisir_Client();
        EXPECT_EQ(base.valeur(QStringLiteral("SELECT Client FROM Vente_Table WHERE Vente_ID=") +
                              QString::number(comptoir.Ventes().cle_courante())),
                  nom);
    }
}

// After "Modifier" reverts a stored sale, saving again stores only the new lines and ledger.
TEST_F(Comptoir_Test, ModifierThenValidatingAgainKeepsOneSetOfRows) {
    comptoir.Traiter_Saisie(QStringLiteral("6130000000123"));
    script.clients = {Choix_Client{7, QStringLiteral("L'ÉPICIER"), 0}};
    comptoir.Choisir_Client();
    script.recus = {100.0};
    // One packet (300) with 100 paid leaves 200 on the client's account, and the parent's stock
    // drops from 20 to 8.
    ASSERT_TRUE(comptoir.Enregistrer());
    EXPECT_EQ(stock(2), 8);
    ASSERT_EQ(credits(), QStringLiteral("1 7 1 200 %1").arg(Session_Courante().exercice.exercice_id));

    // Answers "Oui" to the reopen question.
    script.reponses = {true};
    // Reopening returns the 12 units, deletes the stored lines and removes the ledger row.
    ASSERT_TRUE(comptoir.Modifier());
    EXPECT_EQ(comptoir.Etat_Comptoir(), Comptoir::Etat::Modifiable);
    EXPECT_EQ(stock(2), 20);
    EXPECT_EQ(lignes_stockees(), "");
    EXPECT_EQ(credits(), "");

    comptoir.Traiter_Saisie(QStringLiteral("2000002000005"));
    // Total 330.25 is stored rounded to 330, so 330 received pays it in full and no ledger row is
    // written.
    script.recus = {330.0};
    ASSERT_TRUE(comptoir.Enregistrer());
    EXPECT_EQ(lignes_stockees(), "2x1@30.25,3x1@300");
    // The stock reflects only the second save: 20 − 12 − 1 = 7.
    EXPECT_EQ(stock(2), 7);
    EXPECT_EQ(credits(), "") << "paid in full this time";
    EXPECT_EQ(comptoir.Vente().entier("Credit_ID"), 0);
}

// A trigger refuses any line for article 2, making the save fail after the sale's first
// statements.
TEST_F(Comptoir_Test, AFailureInTheMiddleStoresNothingAndTheSaleCanBeValidatedAgain) {
    // The server refuses the second line, after the ledger row and the first line were sent.
    base.executer(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON ventearticle_table FOR EACH ROW "
                                 "IF NEW.Article_ID = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                 "'ligne refusee'; END IF"));
    comptoir.Traiter_Saisie(QStringLiteral("2000001000008"));
    comptoir.Traiter_Saisie(QStringLiteral("2000002000005"));
    script.clients = {Choix_Client{7, QStringLiteral("L'ÉPICIER"), 0}};
    comptoir.Choisir_Client();
    // Paying nothing would leave the whole total on the client's account.
    script.recus = {0.0};
    // The database error propagates, and none of the sale's statements remain: no line, no ledger
    // row, unchanged stock, total still 0.
    EXPECT_THROW(comptoir.Enregistrer(), Erreur_BDD);
    EXPECT_EQ(comptoir.Etat_Comptoir(), Comptoir::Etat::Modifiable);
    EXPECT_EQ(lignes_stockees(), "");
    EXPECT_EQ(credits(), "");
    EXPECT_EQ(stock(1), 50);
    // This query has no `WHERE`; it relies on the test having created exactly one sale row.
    EXPECT_EQ(base.reel(QStringLiteral("SELECT Montant_Total FROM Vente_Table")), 0);

    // With the trigger gone the same sale saves normally, storing both lines and one ledger row.
    base.executer(QStringLiteral("DROP TRIGGER refus"));
    script.recus = {0.0};
    ASSERT_TRUE(comptoir.Enregistrer());
    EXPECT_EQ(lignes_stockees(), "1x1@100,2x1@30.25");
    EXPECT_EQ(nb("SELECT COUNT(*) FROM Credit_Table"), 1);
    EXPECT_EQ(stock(1), 49);
}

TEST_F(Comptoir_Test, ARetryAfterALostAnswerMovesTheStockOnce) {
    // The relay sits between the counter's statement connection and the test server. Parameters
    // are swapped to point at it and restored at the end.
    Mandataire_Coupure relais(Serveur_Test::instance().port());
    const Connexion::Parametres avant = Base_Donnees::Instructions().parametres();
    Connexion::Parametres p = avant;
    p.port = relais.port();
    Base_Donnees::Instructions().definir_parametres(p);

    comptoir.Traiter_Saisie(QStringLiteral("6131234567890"));
    comptoir.Traiter_Saisie(QStringLiteral("4"));
    script.clients = {Choix_Client{7, QStringLiteral("L'ÉPICIER"), 0}};
    comptoir.Choisir_Client();
    script.recus = {100.0};
    // The COMMIT reaches the server, but its answer is dropped, so the client sees an error for a
    // save that was actually applied.
    relais.perdre_reponse_au_prochain_commit();
    EXPECT_THROW(comptoir.Enregistrer(), Erreur_BDD);
    ASSERT_EQ(relais.coupures(), 1);
    EXPECT_EQ(comptoir.Etat_Comptoir(), Comptoir::Etat::Modifiable);

    script.recus = {100.0};
    // The retry finds the sale already stored. It does not show the change dialog again and does
    // not move the stock twice: 50 − 4 = 46.
    ASSERT_TRUE(comptoir.Enregistrer());
    EXPECT_EQ(script.dialogues_monnaie, 1) << "found stored: not asked again";
    EXPECT_EQ(comptoir.Etat_Comptoir(), Comptoir::Etat::Verrouillee);
    EXPECT_EQ(stock(1), 46);
    EXPECT_EQ(lignes_stockees(), "1x4@100");
    EXPECT_EQ(nb("SELECT COUNT(*) FROM Credit_Table"), 1);
    // The sale shown points to the one ledger row actually stored.
    EXPECT_EQ(comptoir.Vente().entier("Credit_ID"), base.entier("SELECT Credit_ID FROM Credit_Table"));

    // "Modifier" whose answer is lost is not applied twice either.
    relais.perdre_reponse_au_prochain_commit();
    script.reponses = {true, true};
    EXPECT_THROW(comptoir.Modifier(), Erreur_BDD);
    EXPECT_EQ(comptoir.Etat_Comptoir(), Comptoir::Etat::Verrouillee);
    // The retry completes the reopen once: stock back to 50 and no ledger row left.
    ASSERT_TRUE(comptoir.Modifier());
    EXPECT_EQ(stock(1), 50);
    EXPECT_EQ(nb("SELECT COUNT(*) FROM Credit_Table"), 0);
    Base_Donnees::Instructions().definir_parametres(avant);
}

// Closing uses the scripted amount 12 000. A closed counter ignores scans until `Commencer` opens
// a new period.
TEST_F(Comptoir_Test, ClosingThePeriodEmptiesTheCounterAndTheNextSaleCarriesTheNewOne) {
    const qint64 premiere = Session_Courante().exercice.exercice_id;
    ASSERT_NE(premiere, 0);
    comptoir.Traiter_Saisie(QStringLiteral("6131234567890"));
    comptoir.Cloturer();
    EXPECT_EQ(comptoir.Etat_Comptoir(), Comptoir::Etat::Cloture);
    EXPECT_TRUE(comptoir.Ventes().est_vide());
    EXPECT_EQ(
        base.valeur(QStringLiteral("SELECT CONCAT_WS(' ', Cloture_Montant, Cloture_Date = CURDATE()) FROM "
                                   "Exercice_Table WHERE Exercice_ID=%1")
                        .arg(premiere)),
        "12000 1");
    comptoir.Traiter_Saisie(QStringLiteral("6131234567890"));
    EXPECT_TRUE(comptoir.Ventes().est_vide()) << "a closed counter takes no input";

    // Opens a new period with the scripted 5000.75, which is checked below to be stored as 5000.
    comptoir.Commencer();
    const qint64 seconde = Session_Courante().exercice.exercice_id;
    EXPECT_GT(seconde, premiere);
    EXPECT_EQ(
        base.reel(
            QStringLiteral("SELECT Ouverture_Montant FROM Exercice_Table WHERE Exercice_ID=%1").arg(seconde)),
        5000)
        << "a whole amount";
    // A sale made after reopening is stamped with the new period, not the closed one.
    comptoir.Traiter_Saisie(QStringLiteral("6131234567890"));
    EXPECT_EQ(base.entier(QStringLiteral("SELECT Exercice_ID FROM Vente_Table WHERE Vente_ID=%1")
                              .arg(comptoir.Ventes().cle_courante())),
              seconde);
}

// With no period in the table, loading yields an editable counter on period 0. Activation by a
// first-time user opens exactly one period, even when called twice.
TEST_F(Comptoir_Test, TheFirstRunOpensOnePeriodOnly) {
    base.executer(QStringLiteral("DELETE FROM Exercice_Table"));
    comptoir.Charger_Etat_Exercice();
    EXPECT_EQ(comptoir.Etat_Comptoir(), Comptoir::Etat::Modifiable) << "no period yet: open, period 0";
    EXPECT_EQ(Session_Courante().exercice.exercice_id, 0);
    Session_Courante().utilisateur.premiere_fois = true;
    comptoir.Activation();
    comptoir.Activation();
    EXPECT_EQ(nb("SELECT COUNT(*) FROM Exercice_Table WHERE Ouverture_Date IS NOT NULL"), 1);
    EXPECT_NE(Session_Courante().exercice.exercice_id, 0);
}

// The lost-answer retry also holds for creating the sale row on the first scan and for opening a
// period.
TEST_F(Comptoir_Test, ANewSaleRowAndAPeriodOpeningRetriedAfterALostAnswerAreMadeOnce) {
    Mandataire_Coupure relais(Serveur_Test::instance().port());
    const Connexion::Parametres avant = Base_Donnees::Instructions().parametres();
    Connexion::Parametres p = avant;
    p.port = relais.port();
    Base_Donnees::Instructions().definir_parametres(p);

    relais.perdre_reponse_au_prochain_commit();
    // The first scan's new sale row is committed but reported as failed. The rescan must reuse it
    // rather than add another.
    EXPECT_THROW(comptoir.Traiter_Saisie(QStringLiteral("6131234567890")), Erreur_BDD);
    ASSERT_EQ(relais.coupures(), 1);
    comptoir.Traiter_Saisie(QStringLiteral("6131234567890"));
    EXPECT_EQ(nb("SELECT COUNT(*) FROM Vente_Table"), 1) << "no empty row left behind";
    EXPECT_EQ(comptoir.Ventes().cle_courante(), base.entier("SELECT Vente_ID FROM Vente_Table"));

    comptoir.Cloturer();
    script.dits.clear();
    relais.perdre_reponse_au_prochain_commit();
    // The period opening is committed but unanswered. The retry finds it stored, says so once, and
    // opens no third period (SetUp's plus this one).
    EXPECT_THROW(comptoir.Commencer(), Erreur_BDD);
    ASSERT_EQ(relais.coupures(), 2);
    comptoir.Commencer();
    EXPECT_EQ(nb("SELECT COUNT(*) FROM Exercice_Table"), 2);
    EXPECT_EQ(comptoir.Etat_Comptoir(), Comptoir::Etat::Modifiable);
    ASSERT_EQ(script.dits.size(), 1);
    EXPECT_TRUE(
        script.dits[0].startsWith(QStringLiteral("L'ouverture de la période avait déjà été enregistrée")));
    Base_Donnees::Instructions().definir_parametres(avant);
}

// The action journal records a typed price change and a reopening, each once and only once the
// sale is stored.
TEST_F(Comptoir_Test, APriceChangedAndASaleReopenedAreRecordedWithTheirStatements) {
    // Every journal entry as action|document|before|after|user, joined with " ## ".
    auto journal = [&] {
        return base.valeur(
            QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', Action, Document, Avant, Apres, "
                           "User_ID) ORDER BY Action_ID SEPARATOR ' ## ') FROM journal_actions_table"));
    };
    comptoir.Traiter_Saisie(QStringLiteral("2000001000008"));
    script.prix = {90.0};
    // LAIT goes from 100 to 90; the EAU line keeps its price and must not appear in the journal.
    comptoir.Modifier_Le_PU_Temporairement();
    comptoir.Traiter_Saisie(QStringLiteral("2000002000005"));
    const QString code = comptoir.Vente().texte(QStringLiteral("Code_Vente"));
    const QString admin = QString::number(Session_Courante().utilisateur.id);

    // A save the server refuses records nothing either.
    base.executer(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON ventearticle_table FOR EACH ROW "
                                 "IF NEW.Article_ID = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                 "'ligne refusee'; END IF"));
    script.recus = {200.0};
    // The trigger makes the save fail, and the journal stays empty, so the entry belongs to the
    // save's statements.
    EXPECT_THROW(comptoir.Enregistrer(), Erreur_BDD);
    EXPECT_EQ(journal(), "");
    base.executer(QStringLiteral("DROP TRIGGER refus"));

    script.recus = {200.0};
    ASSERT_TRUE(comptoir.Enregistrer());
    EXPECT_EQ(journal(),
              QStringLiteral("Prix changé au comptoir|Vente %1, LAIT CANDIA|100|90|%2").arg(code, admin))
        << "only the line whose price was typed";
    script.reponses = {true};
    // Reopening adds its own entry, giving the stored total 90 + 30.25 = 120,25 as its "before"
    // value.
    ASSERT_TRUE(comptoir.Modifier());
    const QString rouverte =
        QStringLiteral("Prix changé au comptoir|Vente %1, LAIT CANDIA|100|90|%2 ## "
                       "Modification d'une vente validée|Vente %1|validée, 120,25|rouverte|%2")
            .arg(code, admin);
    EXPECT_EQ(journal(), rouverte);

    // Saved again as it was: the price it carries was changed once, and is recorded once.
    script.recus = {200.0};
    // Saving the reopened sale again adds no second price entry.
    ASSERT_TRUE(comptoir.Enregistrer());
    EXPECT_EQ(journal(), rouverte);
}

namespace {
// The statement connection through a relay that can lose the answer to a COMMIT.
struct Par_Le_Relais {
    // Held through a pointer so a test can destroy the relay mid-test, leaving nothing listening
    // on the port the counter uses.
    std::unique_ptr<Mandataire_Coupure> relais =
        std::make_unique<Mandataire_Coupure>(Serveur_Test::instance().port());
    // Read at construction, before the constructor body redirects the connection, so the
    // destructor can restore it.
    Connexion::Parametres avant = Base_Donnees::Instructions().parametres();
    Par_Le_Relais() {
        Connexion::Parametres p = avant;
        p.port = relais->port();
        Base_Donnees::Instructions().definir_parametres(p);
    }
    // Restoring in the destructor covers tests that leave early through a failed `ASSERT`.
    ~Par_Le_Relais() { Base_Donnees::Instructions().definir_parametres(avant); }
};
} // namespace

// After a lost answer the counter does not know whether the sale is stored. Anything that
// would change it asks the server first: stored, the sale is shown locked as it was stored,
// the cashier told, and the change not made (it would show what was never stored while the
// stock moved for what was).
TEST_F(Comptoir_Test, AfterALostAnswerTheServerIsAskedBeforeTheSaleChanges) {
    // For each action, a sale is saved with its answer lost and then the action is tried. Each
    // action must find the sale stored, lock it as stored, say so once and change nothing.
    Par_Le_Relais r;
    const struct {
        const char* nom;
        std::function<void()> action;
    } cas[] = {
        {"a scan", [&] { comptoir.Traiter_Saisie(QStringLiteral("2000002000005")); }},
        {"a quantity typed", [&] { comptoir.Traiter_Saisie(QStringLiteral("5")); }},
        {"the quantity dialog",
         [&] {
             script.quantites = {3.0};
             comptoir.Modifier_Quantite();
         }},
        {"a price",
         [&] {
             script.prix = {90.0};
             comptoir.Modifier_Le_PU_Temporairement();
         }},
        {"a client",
         [&] {
             script.clients = {Choix_Client{7, QStringLiteral("L'ÉPICIER"), 0}};
             comptoir.Choisir_Client();
         }},
        {"a line deleted", [&] { comptoir.Supprimer_Ligne(); }},
        {"Annuler", [&] { comptoir.Annuler(); }},
    };
    // Counts sales actually stored. Each case's lost-answer save sells one LAIT, so the stock must
    // be 50 minus this count.
    int vendus = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // On the first case this opens the sale; on later ones the previous case's sale is locked,
        // so the scan starts a new one.
        comptoir.Traiter_Saisie(QStringLiteral("6131234567890"));
        const qint64 vente = comptoir.Ventes().cle_courante();
        script.recus = {100.0};
        r.relais->perdre_reponse_au_prochain_commit();
        EXPECT_THROW(comptoir.Enregistrer(), Erreur_BDD);
        ++vendus;
        script.dits.clear();
        c.action();
        EXPECT_EQ(comptoir.Ventes().cle_courante(), vente);
        EXPECT_TRUE(comptoir.Verrouillee());
        EXPECT_EQ(comptoir.Ventes().nb_lignes(), 1);
        EXPECT_EQ(ligne("Quantite"), 1);
        EXPECT_EQ(comptoir.Texte_Total(), QStringLiteral("100.00"));
        ASSERT_EQ(script.dits.size(), 1);
        EXPECT_TRUE(script.dits[0].startsWith(QStringLiteral("Cette vente avait déjà été enregistrée.")))
            << script.dits[0].toStdString();
        // Every sale was stored once despite the lost answer and the action after it.
        EXPECT_EQ(stock(1), 50 - vendus);
        EXPECT_EQ(nb("SELECT COUNT(*) FROM ventearticle_table"), vendus);
    }
    // No case's EAU scan or other change reached the database.
    EXPECT_EQ(stock(2), 20);
}

// The same when the save had not gone through: the change is made, and the sale, validated,
// is stored once with it. While the server cannot say, nothing changes. A save the server
// itself refused leaves no doubt at all.
TEST_F(Comptoir_Test, AfterALostSaveThatDidNotGoThroughTheChangeIsMadeAndStoredOnce) {
    Par_Le_Relais r;
    comptoir.Traiter_Saisie(QStringLiteral("6131234567890"));
    script.recus = {100.0};
    // The server itself refuses this COMMIT, so the outcome is known: the sale is not left in
    // doubt.
    r.relais->refuser_prochain_commit();
    EXPECT_THROW(comptoir.Enregistrer(), Erreur_BDD);
    EXPECT_FALSE(comptoir.Ventes().enregistrement_en_doute()) << "the server's own refusal";

    script.recus = {100.0};
    // The connection is cut before this COMMIT is sent, so the counter cannot know the outcome,
    // and the sale is marked in doubt with stock unchanged.
    r.relais->couper_avant_le_prochain_commit();
    EXPECT_THROW(comptoir.Enregistrer(), Erreur_BDD);
    ASSERT_TRUE(comptoir.Ventes().enregistrement_en_doute());
    EXPECT_EQ(stock(1), 50);

    r.relais.reset(); // the server out of reach: nobody listens where the till looks
    script.dits.clear();
    // With the server out of reach the doubt cannot be settled: the scan is refused with a message
    // and the sale keeps its one line.
    comptoir.Traiter_Saisie(QStringLiteral("2000002000005"));
    ASSERT_EQ(script.dits.size(), 1);
    EXPECT_TRUE(
        script.dits[0].startsWith(QStringLiteral("L'enregistrement de cette vente n'a pas pu être confirmé")))
        << script.dits[0].toStdString();
    EXPECT_EQ(comptoir.Ventes().nb_lignes(), 1) << "unchanged";

    Base_Donnees::Instructions().definir_parametres(r.avant); // back
    script.dits.clear();
    // Now reachable, the counter learns the save never happened, applies the scan silently and
    // keeps the sale editable.
    comptoir.Traiter_Saisie(QStringLiteral("2000002000005"));
    EXPECT_TRUE(script.dits.isEmpty());
    EXPECT_EQ(comptoir.Ventes().nb_lignes(), 2);
    // Total 130.25 is stored as 130, so 131 pays it; both lines are stored once and each article's
    // stock drops by one.
    script.recus = {131.0};
    ASSERT_TRUE(comptoir.Enregistrer());
    EXPECT_EQ(lignes_stockees(), "1x1@100,2x1@30.25");
    EXPECT_EQ(stock(1), 49);
    EXPECT_EQ(stock(2), 19);
}

// A till killed or switched off while its sale is in doubt: the sale was kept on its disk
// before it was sent, and the next run of the counter brings it back and settles it, telling
// the cashier: stored, it is shown locked as stored (not to be scanned again); not stored, it
// is back to be validated, and is then stored once; the server out of reach, it comes back in
// doubt and stays on the disk.
TEST_F(Comptoir_Test, ASaleInDoubtWhenTheTillStopsIsSettledAtTheNextStart) {
    const struct {
        const char* nom;
        // When true, the relay drops the answer of a COMMIT that was applied; when false, it cuts
        // the connection before the COMMIT.
        bool abouti; // the commit reached the server, its answer lost
        bool serveur_joignable;
        const char* dit;
    } cas[] = {
        {"stored", true, true, "avait bien été enregistrée"},
        {"not stored", false, true, "n'avait pas été enregistrée"},
        {"server out of reach", false, false, "le serveur ne répond pas"},
    };
    // Counts LAIT units actually sold across all cases, checked against the stock after each one.
    int vendus = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Par_Le_Relais r;
        // A fresh sale for each case, since the previous case's sale may still be on screen.
        comptoir.Nouveau();
        comptoir.Traiter_Saisie(QStringLiteral("6131234567890"));
        comptoir.Traiter_Saisie(QStringLiteral("2"));
        const qint64 vente = comptoir.Ventes().cle_courante();
        script.recus = {200.0};
        if (c.abouti)
            r.relais->perdre_reponse_au_prochain_commit();
        else
            r.relais->couper_avant_le_prochain_commit();
        EXPECT_THROW(comptoir.Enregistrer(), Erreur_BDD);
        // A commit that reached the server has already sold its 2 units.
        if (c.abouti)
            vendus += 2;
        if (!c.serveur_joignable)
            r.relais.reset();

        // The next run of the program on this till.
        Script_Comptoir apres_script;
        // A second counter stands for the till's next start and recovers the pending sale from
        // disk. Its own script records what it says.
        Comptoir apres(apres_script, apres_script);
        apres.Charger_Etat_Exercice();
        apres.Activation();
        ASSERT_EQ(apres_script.dits.size(), 1);
        EXPECT_TRUE(apres_script.dits[0].startsWith(
            QStringLiteral("La vente N° %1 était en cours d'enregistrement quand ce poste s'est arrêté")
                .arg(vente)))
            << apres_script.dits[0].toStdString();
        EXPECT_TRUE(apres_script.dits[0].contains(QString::fromUtf8(c.dit)))
            << apres_script.dits[0].toStdString();
        ASSERT_TRUE(apres.Ventes().aller_au_document(vente));
        EXPECT_EQ(apres.Ventes().nb_lignes(), 1);
        EXPECT_EQ(apres.Lignes().reel(QStringLiteral("Quantite")), 2);
        EXPECT_EQ(apres.Texte_Total(), QStringLiteral("200.00"));
        // Locked only if the earlier commit was stored; otherwise it comes back editable and still
        // in doubt.
        EXPECT_EQ(apres.Verrouillee(), c.abouti);
        // Not stored, it keeps its token (on the disk too) until it is: the same content saved
        // again reuses it.
        EXPECT_EQ(apres.Ventes().enregistrement_en_doute(), !c.abouti);
        if (!c.serveur_joignable) {
            Base_Donnees::Instructions().definir_parametres(r.avant); // back
            apres_script.dits.clear();
            // Typing 3 first settles the doubt (not stored) without a message, then sets the
            // quantity to 3, so that case later sells 3.
            apres.Traiter_Saisie(QStringLiteral("3"));
            EXPECT_TRUE(apres_script.dits.isEmpty()) << "settled first: it had not gone through";
        }
        if (!c.abouti) {
            apres_script.recus = {300.0};
            // Saving the recovered sale stores it once: 2 units, or 3 in the unreachable case.
            ASSERT_TRUE(apres.Enregistrer());
            vendus += c.serveur_joignable ? 2 : 3;
        }
        EXPECT_EQ(stock(1), 50 - vendus);
        // Whatever the path, the sale has exactly one stored line.
        EXPECT_EQ(base.entier(
                      QStringLiteral("SELECT COUNT(*) FROM ventearticle_table WHERE Vente_ID=%1").arg(vente)),
                  1);

        // Settled: a third run finds nothing to bring back.
        Script_Comptoir encore;
        // A third start finds nothing pending on disk and shows no sale.
        Comptoir troisieme(encore, encore);
        troisieme.Charger_Etat_Exercice();
        troisieme.Activation();
        EXPECT_TRUE(encore.dits.isEmpty());
        EXPECT_TRUE(troisieme.Ventes().est_vide());
    }
    // One stored line per case, three cases.
    EXPECT_EQ(nb("SELECT COUNT(*) FROM ventearticle_table"), 3);
}

// Weighed goods: a quantity typed with its decimals is the line's, shown with them; what is
// left is the stock as stored less the line; the last 350 g of an article are still sold.
TEST_F(Comptoir_Test, AWeightKeepsItsDecimalsFromTheFieldToTheStoredLine) {
    // OLIVES with 7.15 in stock and FROMAGE with exactly 0.35.
    base.executer(QStringLiteral(
        "INSERT INTO Article_Table (Article_ID, Code_Article, Designation, Marque, Intitule, Quantite, "
        "Stock_Min, Prix_Achat, Prix_Vente, Article_Parent_ID, Packet_Quantite_Unitaire, Supprime) VALUES "
        "(6, '2000006000003', 'OLIVES', 'VRAC', 'KG', 7.15, 0, 500, 800, 0, 0, 0),"
        "(7, '2000007000000', 'FROMAGE', 'VRAC', 'KG', 0.35, 0, 900, 1200, 0, 0, 0)"));
    // No line to take it: said, and no search for the words "0,35".
    comptoir.Traiter_Saisie(QStringLiteral("0,35"));
    ASSERT_EQ(script.dits.size(), 1);
    EXPECT_TRUE(script.dits[0].startsWith(QStringLiteral("La quantité 0,35 se donne à la ligne")))
        << script.dits[0].toStdString();
    EXPECT_TRUE(comptoir.Ventes().est_vide());

    // A scan sells 1, so 7.15 − 1 leaves 6,15.
    comptoir.Traiter_Saisie(QStringLiteral("2000006000003"));
    EXPECT_EQ(comptoir.Lignes().texte_affiche(QStringLiteral("Qte_Restante")), QStringLiteral("6,15"));
    const struct {
        const char* saisie;
        double quantite;
        const char* affichee;
        const char* restante;
    } cas[] = {
        {"0,35", 0.35, "00,35", "6,8"},
        {"1.5", 1.5, "01,5", "5,65"},
        {"à,\"(", 0.35, "00,35", "6,8"}, // the AZERTY top row without Shift, comma kept
        {"12", 12, "12", "-4,85"},
        {"0,355", 0.36, "00,36", "6,79"}, // to the hundredth, as the quantity dialog keeps it
    };
    for (const auto& c : cas) {
        comptoir.Traiter_Saisie(QString::fromUtf8(c.saisie));
        EXPECT_DOUBLE_EQ(ligne("Quantite"), c.quantite) << c.saisie;
        EXPECT_EQ(comptoir.Lignes().texte_affiche(QStringLiteral("Quantite")), QString::fromUtf8(c.affichee))
            << c.saisie;
        EXPECT_EQ(comptoir.Lignes().texte_affiche(QStringLiteral("Qte_Restante")),
                  QString::fromUtf8(c.restante))
            << c.saisie;
    }
    // None of the weights added a message; the only one is from the typed quantity that had no
    // line.
    EXPECT_EQ(script.dits.size(), 1) << "nothing else to say";

    // Sets the olives to 0.35 before scanning the cheese.
    comptoir.Traiter_Saisie(QStringLiteral("0,35"));
    comptoir.Traiter_Saisie(QStringLiteral("2000007000000"));
    // The cheese, whose only 0.35 kg is less than the quantity a scan adds, still gets its line.
    EXPECT_EQ(comptoir.Ventes().nb_lignes(), 2) << script.dits.join(QLatin1Char('|')).toStdString();
    comptoir.Traiter_Saisie(QStringLiteral("0,35"));
    script.recus = {1000.0};
    // 0.35 × 800 + 0.35 × 1200 = 700, covered by the 1 000 received.
    ASSERT_TRUE(comptoir.Enregistrer());
    EXPECT_EQ(lignes_stockees(), "6x0.35@800,7x0.35@1200");
    EXPECT_DOUBLE_EQ(stock(6), 6.8);
    // The cheese's stock reaches exactly 0.
    EXPECT_DOUBLE_EQ(stock(7), 0);
}

// "Modifier" gives the stock back and deletes the stored lines: it asks first, "Non" changing
// nothing. Reopened, the sale is not left, emptied or forgotten without a question until it
// is stored again.
TEST_F(Comptoir_Test, AStoredSaleIsReopenedOnlyOnYesAndNeverLeftWithoutAQuestion) {
    // A sale is stored, another is started, and `Precedent` returns to the stored one.
    comptoir.Traiter_Saisie(QStringLiteral("6131234567890"));
    script.recus = {100.0};
    ASSERT_TRUE(comptoir.Enregistrer());
    const qint64 vente = comptoir.Ventes().cle_courante();
    comptoir.Traiter_Saisie(QStringLiteral("2000002000005")); // the next sale
    comptoir.Precedent();
    ASSERT_EQ(comptoir.Ventes().cle_courante(), vente);

    script.reponses = {false};
    // "Non" to the reopen question leaves the sale locked, its stock and lines as stored.
    EXPECT_FALSE(comptoir.Modifier());
    ASSERT_EQ(script.dits.size(), 1);
    EXPECT_TRUE(
        script.dits[0].startsWith(QStringLiteral("La vente N° %1 est enregistrée. La rouvrir").arg(vente)))
        << script.dits[0].toStdString();
    EXPECT_TRUE(comptoir.Verrouillee());
    EXPECT_EQ(stock(1), 49);
    EXPECT_EQ(lignes_stockees(), "1x1@100");

    script.reponses = {true};
    // "Oui" returns the unit to stock and lists the sale as reopened.
    ASSERT_TRUE(comptoir.Modifier());
    EXPECT_EQ(stock(1), 50);
    EXPECT_EQ(comptoir.Rouvertes(), QList<qint64>{vente});

    // Each way away from it, or emptying it, asks; "Non" keeps it as it is.
    const std::pair<const char*, std::function<void()>> departs[] = {
        {"Suivant", [&] { comptoir.Suivant(); }},
        {"Dernier", [&] { comptoir.Dernier(); }},
        {"Nouveau", [&] { comptoir.Nouveau(); }},
        {"Annuler", [&] { comptoir.Annuler(); }},
    };
    // Each way of leaving or emptying the reopened sale asks once. Answered "Non", it stays on the
    // same sale with its line.
    for (const auto& [quoi, faire] : departs) {
        script.dits.clear();
        script.reponses = {false};
        faire();
        EXPECT_EQ(script.dits.size(), 1) << quoi;
        EXPECT_EQ(comptoir.Ventes().cle_courante(), vente) << quoi;
        EXPECT_EQ(comptoir.Ventes().nb_lignes(), 1) << quoi;
    }
    // The last question, from `Annuler`, names the lines to be abandoned.
    EXPECT_TRUE(script.dits.last().contains(QStringLiteral("Abandonner ses lignes")))
        << script.dits.last().toStdString();

    // "Oui" lets it go; it stays reopened until it is stored again, then asks no more.
    script.reponses = {true};
    // "Oui" moves on, but the sale stays in the reopened list because it is not yet stored again.
    comptoir.Suivant();
    EXPECT_NE(comptoir.Ventes().cle_courante(), vente);
    EXPECT_EQ(comptoir.Rouvertes(), QList<qint64>{vente});
    comptoir.Precedent();
    script.recus = {100.0};
    // Storing it again clears the list, so leaving it no longer asks.
    ASSERT_TRUE(comptoir.Enregistrer());
    EXPECT_TRUE(comptoir.Rouvertes().isEmpty());
    EXPECT_EQ(lignes_stockees(), "1x1@100");
    script.dits.clear();
    comptoir.Suivant();
    EXPECT_TRUE(script.dits.isEmpty()) << script.dits.join(QLatin1Char('|')).toStdString();
}
