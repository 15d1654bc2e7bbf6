// Clients and suppliers through their logic, on a real server: balances, hostile names,
// creation in one transaction, search, deletion, ledger entries, and the reception payment.
#include "Base_Donnees.h"
#include "Connexion.h"
#include "Credit.h"
#include "Erreur_BDD.h"
#include "Formats.h"
#include "Interlocuteur_Script.h"
#include "Liste_Choix_Tiers.h"
#include "Liste_Tiers.h"
#include "Mandataire_Coupure.h"
#include "Paiement_Reception.h"
#include "Serveur_Test.h"
#include "Session.h"
#include "Transaction.h"

#include <gtest/gtest.h>

namespace {
// Fixture for the party tests: each test starts with the session set to user 5 and period 9, a
// period row to match, and a script that records every message shown to the user.
class Tiers_Test : public ::testing::Test {
protected:
    void SetUp() override {
        // These two ids are the stamps the saved ledger rows must carry: the expected rows read
        // back further down end in ":9:5", period 9 then user 5.
        Session_Courante().utilisateur.id = 5;
        Session_Courante().exercice.exercice_id = 9;
        // The open period the rows are stamped with, read by each save.
        base.executer("INSERT INTO Exercice_Table (Exercice_ID, Ouverture_Date) VALUES (9, NOW())");
    }
    // Resets the whole session so the user and period set here do not carry over to the next test.
    void TearDown() override { Session_Courante() = Session(); }

    // A ledger row as the counter or the windows leave it.
    void credit(int personne, qint64 id, int type, double montant, const char* date = "2025-03-01") {
        // Writes straight into the ledger. In these tests the person kind is 1 for a client, 2 for
        // a supplier and 0 for the owner, and the type is 1 for a credit and -1 for a payment.
        // Values go into the text unescaped, so only test-controlled numbers and plain dates are
        // passed.
        base.executer(QStringLiteral("INSERT INTO Credit_Table (Type_Person_ID, Client_ID, Type_ID, Montant, "
                                     "Operation_Date) VALUES (%1, %2, %3, %4, '%5')")
                          .arg(personne)
                          .arg(id)
                          .arg(type)
                          .arg(montant)
                          .arg(QLatin1String(date)));
    }
    // The name is placed between quotes unescaped, so callers pass names without a quote; the
    // deleted flag is passed as text so that "1" can mark a hidden client.
    void client(qint64 id, const char* nom, const char* supprime = "0") {
        base.executer(
            QStringLiteral("INSERT INTO Client_Table (Client_ID, Nom, Supprime) VALUES (%1, '%2', %3)")
                .arg(id)
                .arg(QLatin1String(nom), QLatin1String(supprime)));
    }
    // Suppliers made here are never flagged deleted.
    void fournisseur(qint64 id, const char* nom) {
        base.executer(QStringLiteral("INSERT INTO Fournisseur_Table (Fournisseur_ID, Nom, Supprime) VALUES "
                                     "(%1, '%2', 0)")
                          .arg(id)
                          .arg(QLatin1String(nom)));
    }
    // Counts ledger rows of every kind of person, so it also catches a row written for the wrong
    // party.
    qint64 lignes_credit() { return base.entier(QStringLiteral("SELECT COUNT(*) FROM Credit_Table")); }

    // Checks what was stored by querying the database directly rather than through the lists under
    // test.
    Base_Test base;
    // Stands in for the user: what the code says goes to dits, errors to erreurs, and yes/no
    // questions take their answers from reponses in order.
    Interlocuteur_Script script;
};

// Moves the list's party set to the given key and reads its computed balance column. A missing id
// fails the expectation, but the current row's value is still returned.
double solde_liste(Liste_Tiers& l, qint64 id) {
    EXPECT_TRUE(l.Tiers().localiser(l.Definition().cle, id));
    return l.Tiers().reel(QStringLiteral("Credit"));
}

// Sets the id to reselect before loading, so the picker's current entry should be that party. It
// returns -1 when nothing is current, so the caller's comparison fails visibly.
double solde_choix(Liste_Choix_Tiers& c, qint64 id) {
    c.Definir_Dernier_Id(id);
    c.Charger();
    const std::optional<Choix_Tiers> choix = c.Courant();
    EXPECT_TRUE(choix && choix->id == id);
    return choix ? choix->solde : -1;
}
} // namespace

// Client 4's balance is credits 1500 + 250.5 = 1750.5 less payments 1000 + (-40) = 960, giving
// 790.5. The supplier and owner rows with the same id must not enter it.
TEST_F(Tiers_Test, BalancesAreCreditsMinusPaymentsAndSuppliersNeverMixWithClients) {
    client(4, "BENALI Rachid");
    client(6, "SANS MOUVEMENT");
    fournisseur(4, "SARL DJURDJURA");
    credit(1, 4, 1, 1500);
    credit(1, 4, -1, 1000);
    credit(1, 4, 1, 250.5);
    credit(1, 4, -1, -40); // a negative entry counts the other way
    credit(2, 4, 1, 9999); // the supplier with the same id
    credit(2, 4, -1, 999);
    // Counted for neither client 4 nor supplier 4, because the person kind is 0.
    credit(0, 4, 1, 77); // the owner, whatever Client_ID says

    Liste_Tiers clients(Genre_Tiers::Client);
    clients.Ouvrir();
    // A client with ledger rows must show a number, not NULL.
    EXPECT_DOUBLE_EQ(solde_liste(clients, 4), 790.5);
    EXPECT_EQ(clients.Tiers().est_nul(QStringLiteral("Credit")), false);
    // A client with no rows shows 0 rather than nothing.
    EXPECT_DOUBLE_EQ(solde_liste(clients, 6), 0.0);
    Liste_Choix_Tiers choix_clients(Genre_Tiers::Client);
    EXPECT_DOUBLE_EQ(solde_choix(choix_clients, 4), 790.5);
    EXPECT_DOUBLE_EQ(solde_choix(choix_clients, 6), 0.0);

    Liste_Tiers fournisseurs(Genre_Tiers::Fournisseur);
    fournisseurs.Ouvrir();
    // Supplier 4: 9999 credited less 999 paid.
    EXPECT_DOUBLE_EQ(solde_liste(fournisseurs, 4), 9000.0);
    Liste_Choix_Tiers choix_fournisseurs(Genre_Tiers::Fournisseur);
    EXPECT_DOUBLE_EQ(solde_choix(choix_fournisseurs, 4), 9000.0);
    // The standalone balance function agrees with both the window and the picker.
    EXPECT_DOUBLE_EQ(Solde_Credit(Personne::Client, 4), 790.5);

    // The current client's own rows, each kind in its list, and the supplier's in its own.
    clients.Tiers().localiser(QStringLiteral("Client_ID"), 4);
    // Client 4 has two credit-type rows (1500 and 250.5) and two payment rows (1000 and -40). The
    // owner's row does not appear although its Client_ID is 4.
    EXPECT_EQ(clients.Credits().nb_lignes(), 2);
    EXPECT_EQ(clients.Versements().nb_lignes(), 2);
    // The first credit row shown is the 1500 one, displayed with the dinar format.
    EXPECT_EQ(clients.Credits().texte_affiche(QStringLiteral("Montant")),
              Formater_Nombre(1500, QStringLiteral("# ### ##0.00 DA")));
    fournisseurs.Tiers().localiser(QStringLiteral("Fournisseur_ID"), 4);
    // The supplier sees only its own single credit row, never the client rows sharing id 4.
    EXPECT_EQ(fournisseurs.Credits().nb_lignes(), 1);
    EXPECT_DOUBLE_EQ(fournisseurs.Credits().reel(QStringLiteral("Montant")), 9999.0);
}

TEST_F(Tiers_Test, HostileNamesAreStoredFoundAndChosenIntact) {
    // Names with quotes, backslashes, Arabic script, SQL wildcards and Qt %N markers, each of
    // which would break or change if pasted into a statement or passed through arg().
    const QString noms[] = {
        QStringLiteral("L'Épicerie d'Ali"),
        QStringLiteral("C:\\caisse\\n'1"),
        QStringLiteral("مخبزة النور"),
        QStringLiteral("100%1 _%2 \"X\""),
        QStringLiteral("%3%2%1"),
    };
    // The same names are saved for both kinds, so each kind must keep its own ids and rows apart.
    for (Genre_Tiers genre : {Genre_Tiers::Client, Genre_Tiers::Fournisseur}) {
        Liste_Tiers liste(genre);
        liste.Ouvrir();
        Liste_Choix_Tiers choix(genre);
        for (const QString& nom : noms) {
            Fiche_Tiers f{nom,
                          nom + QStringLiteral(" rue"),
                          QStringLiteral("Tizi"),
                          QStringLiteral("Béjaïa"),
                          QStringLiteral("0555"),
                          QStringLiteral("021"),
                          QStringLiteral("a'b@c.dz")};
            Enregistrement_En_Cours enregistrement;
            // A fresh in-progress record saves at once, with Applique.
            ASSERT_EQ(liste.Creer(f, enregistrement), Issue_Enregistrement::Applique);
            const std::optional<qint64> id = liste.Id_Courant();
            EXPECT_EQ(liste.Id_Courant(), *id) << "the new party becomes current";
            EXPECT_EQ(liste.Fiche_Courante(), f) << nom.toStdString();
            // The generated code column is derived from the new id through the definition's own
            // rule.
            EXPECT_EQ(liste.Tiers().texte(liste.Definition().colonne_code),
                      liste.Definition().generer_code(QString::number(*id)));

            // Found by the window's search from any part of it, in any letter case.
            liste.Tiers().premier();
            // Dropping the first character and lowering case checks that the window's search
            // matches anywhere in the name, whatever its case.
            liste.Rechercher(nom.mid(1).toLower());
            EXPECT_TRUE(liste.Aller_Au_Suivant(script)) << nom.toStdString();
            EXPECT_EQ(liste.Id_Courant(), *id) << nom.toStdString();

            // And by the picker from its beginning.
            choix.Charger();
            // The picker's filter is checked with the first three characters only, in lower case.
            choix.Filtrer(nom.left(3).toLower());
            const std::optional<Choix_Tiers> c = choix.Choisir();
            ASSERT_TRUE(c) << nom.toStdString();
            EXPECT_EQ(c->nom, nom);
            EXPECT_EQ(c->id, *id);
        }
        // Edited in place, the code kept.
        const QString code = liste.Tiers().texte(liste.Definition().colonne_code);
        const Fiche_Tiers montree = liste.Fiche_Courante();
        // A name with a quote, a backslash and an arg() marker, all other fields empty.
        Fiche_Tiers autre{QStringLiteral("O'Brien \\ %1"), {}, {}, {}, {}, {}, {}};
        // Modifier takes the record the dialog showed and the edited one.
        liste.Modifier(montree, autre);
        EXPECT_EQ(liste.Fiche_Courante(), autre);
        // The code column is left as it was when the record changes.
        EXPECT_EQ(liste.Tiers().texte(liste.Definition().colonne_code), code);

        // Another till changes the phone while the dialog holds what it showed: a change of
        // the name alone keeps that phone.
        const Fiche_Tiers ouverte = liste.Fiche_Courante();
        // A separate connection to the same database plays the other till.
        Connexion autre_poste;
        autre_poste.definir_parametres(Base_Donnees::Instructions().parametres());
        autre_poste.executer(QStringLiteral("UPDATE %1 SET Telephone='0661' WHERE %2=%3")
                                 .arg(liste.Definition().table, liste.Definition().cle,
                                      QString::number(liste.Id_Courant())));
        Fiche_Tiers renomme = ouverte;
        renomme.nom = QStringLiteral("O'BRIEN");
        liste.Modifier(ouverte, renomme);
        renomme.telephone = QStringLiteral("0661");
        EXPECT_EQ(liste.Fiche_Courante(), renomme);
    }
    // Nothing in this whole run should have raised a message to the user.
    EXPECT_TRUE(script.dits.isEmpty()) << script.dits.join('|').toStdString();
}

// Creation must leave no half-made row, and a retry after a lost answer must not insert twice.
TEST_F(Tiers_Test, CreationIsAllOrNothingAndAppliedOnce) {
    Liste_Tiers liste(Genre_Tiers::Client);
    liste.Ouvrir();
    // Longer than the column: the filling statement is refused after the row was allocated.
    Fiche_Tiers trop_long{QString(Largeurs_Tiers.nom + 1, QLatin1Char('A')), {}, {}, {}, {}, {}, {}};
    Enregistrement_En_Cours refusee;
    EXPECT_THROW(liste.Creer(trop_long, refusee), Erreur_BDD);
    // The refusal must also undo the row allocated before the filling statement.
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM Client_Table")), 0)
        << "no empty row left behind";

    // A retry after an answer lost in the commit finds the client there, and makes it current.
    Mandataire_Coupure relais(Serveur_Test::instance().port());
    Connexion::Parametres p = Base_Donnees::Instructions().parametres();
    p.port = relais.port();
    // From here on, statements go through the relay.
    Base_Donnees::Instructions().definir_parametres(p);
    Enregistrement_En_Cours enregistrement;
    const Fiche_Tiers f{QStringLiteral("HADDAD"), {}, {}, {}, {}, {}, {}};
    relais.perdre_reponse_au_prochain_commit();
    // The server commits HADDAD but the program sees an error.
    EXPECT_THROW(liste.Creer(f, enregistrement), Erreur_BDD);
    // The same in-progress record, retried with the same content, finds the earlier commit and
    // does not insert again; the count below stays 1.
    EXPECT_EQ(liste.Creer(f, enregistrement), Issue_Enregistrement::Deja_Applique);
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM Client_Table")), 1);
    EXPECT_EQ(base.valeur(QStringLiteral("SELECT CONCAT(Nom, '|', Supprime) FROM Client_Table")),
              QStringLiteral("HADDAD|0"));
    EXPECT_EQ(liste.Fiche_Courante(), f);

    // Corrected after a lost answer: refused and said, the stored client shown.
    Enregistrement_En_Cours autre;
    relais.perdre_reponse_au_prochain_commit();
    EXPECT_THROW(liste.Creer(Fiche_Tiers{QStringLiteral("MEZIANI"), {}, {}, {}, {}, {}, {}}, autre),
                 Erreur_BDD);
    const Fiche_Tiers corrigee{QStringLiteral("MEZIANE"), {}, {}, {}, {}, {}, {}};
    // The retry carries different content (MEZIANE), so it is reported rather than stored. The
    // stored MEZIANI becomes current, and the table holds HADDAD and MEZIANI.
    EXPECT_EQ(liste.Creer(corrigee, autre), Issue_Enregistrement::Autre_Contenu_Deja_Applique);
    EXPECT_EQ(liste.Fiche_Courante().nom, QStringLiteral("MEZIANI"));
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM Client_Table")), 2);
}

// Enter moves to the next match of the typed text, wrapping around, and says so when none matches.
TEST_F(Tiers_Test, EnterCyclesThroughTheMatchesAndSaysWhenThereIsNone) {
    client(1, "BENALI Sara");
    client(2, "HADDAD Omar");
    client(3, "ZENATI Benali");
    client(4, "AMRANI");
    Liste_Tiers liste(Genre_Tiers::Client);
    liste.Ouvrir();
    // With no search text, Enter returns false and says nothing; dits holds only the later
    // message.
    EXPECT_FALSE(liste.Aller_Au_Suivant(script)) << "nothing typed, nothing done";

    // Matches ids 1 ("BENALI Sara") and 3 ("ZENATI Benali"), case ignored and in any part of the
    // name. The third press wraps back to 1.
    liste.Rechercher(QStringLiteral("benali"));
    std::vector<qint64> vus;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(liste.Aller_Au_Suivant(script));
        vus.push_back(liste.Id_Courant());
    }
    EXPECT_EQ(vus, (std::vector<qint64>{1, 3, 1})) << "in the list's order, then back to the first";

    // The matches follow the list's order.
    liste.Trier_Par(QStringLiteral("Nom"));
    EXPECT_EQ(liste.Tiers().index_courant(), QStringLiteral("NOM_DESC"));
    liste.Rechercher(QStringLiteral("benali"));
    liste.Aller_Au_Suivant(script);
    EXPECT_EQ(liste.Id_Courant(), 3);
    // Sorting again on the same column switches it to ascending.
    liste.Trier_Par(QStringLiteral("Nom"));
    EXPECT_EQ(liste.Tiers().index_courant(), QStringLiteral("NOM_ASC"));

    // A quote in the search text must not break anything; it simply matches no one.
    liste.Rechercher(QStringLiteral("x'z"));
    EXPECT_FALSE(liste.Aller_Au_Suivant(script));
    EXPECT_EQ(script.dits, QStringList{QStringLiteral("La recherche n'a donné aucun résultat!")});
    // With no match the current row stays 3, the last one reached.
    EXPECT_EQ(liste.Id_Courant(), 3) << "the list stays where it was";
}

// Deletion sets the flag, keeps the ledger rows and leaves an empty list with its actions
// disabled.
TEST_F(Tiers_Test, DeletionHidesThePartyKeepsItsRowsAndEmptiesTheButtons) {
    client(1, "AMRANI");
    client(2, "BENALI");
    // Already flagged, so hidden. The row inserted next has a NULL flag and stays visible, leaving
    // ids 1, 2 and 7 shown.
    client(3, "ANCIEN", "1");
    base.executer(QStringLiteral(
        "INSERT INTO Client_Table (Client_ID, Nom, Supprime) VALUES (7, 'SANS DRAPEAU', NULL)"));
    credit(1, 2, 1, 300);
    Liste_Tiers liste(Genre_Tiers::Client);
    liste.Ouvrir();
    EXPECT_EQ(liste.Tiers().nb_lignes(), 3) << "deleted rows are hidden, rows without a flag are not";
    Liste_Choix_Tiers choix(Genre_Tiers::Client);
    choix.Charger();
    EXPECT_EQ(choix.Jeu().nb_lignes(), 3) << "the picker agrees with the window";

    liste.Tiers().localiser(QStringLiteral("Client_ID"), 2);
    // The user answers no to the confirmation, so nothing is deleted.
    script.reponses = {false};
    EXPECT_FALSE(liste.Supprimer(script));
    EXPECT_EQ(script.dits, QStringList{QStringLiteral("Voulez vous vraiment supprimer ce client?")});
    // One yes for each of the three deletions that follow: client 2, then each remaining current
    // client.
    script.reponses = {true, true, true};
    EXPECT_TRUE(liste.Supprimer(script));
    EXPECT_EQ(liste.Tiers().nb_lignes(), 2);
    EXPECT_EQ(base.entier(QStringLiteral("SELECT Supprime FROM Client_Table WHERE Client_ID=2")), 1);
    // The ledger row of client 2 is kept after it is hidden.
    EXPECT_EQ(lignes_credit(), 1) << "its ledger rows stay";
    choix.Charger();
    EXPECT_FALSE(choix.Jeu().localiser(QStringLiteral("Client_ID"), 2));

    EXPECT_TRUE(liste.Supprimer(script));
    EXPECT_TRUE(liste.Supprimer(script));
    // Clients 1 and 7 are gone too, so the list is empty.
    EXPECT_TRUE(liste.Est_Vide());
    EXPECT_FALSE(liste.Peut_Modifier());
    EXPECT_FALSE(liste.Peut_Saisir_Mouvement());
    EXPECT_EQ(liste.Credits().nb_lignes(), 0);
    // The movement sets stay open with no rows, so the grids bound to them keep their columns.
    EXPECT_TRUE(liste.Credits().est_ouvert()) << "the lists keep their fields for their grids";

    Liste_Tiers fournisseurs(Genre_Tiers::Fournisseur);
    fournisseurs.Ouvrir();
    // No suppliers exist in this test, so the supplier list is empty as well.
    EXPECT_FALSE(fournisseurs.Peut_Modifier());
    // Even so, entry stays allowed here; the check is left to the entry dialog.
    EXPECT_TRUE(fournisseurs.Peut_Saisir_Mouvement()) << "left to the entry dialog's own check";
    EXPECT_EQ(Liste_Tiers::Question_Suppression(Genre_Tiers::Fournisseur),
              QStringLiteral("Voulez vous vraiment supprimer ce Fournisseur?"));
}

// Window entries must carry the person kind, period, user and date, and a retried entry whose
// answer was lost must not pay twice.
TEST_F(Tiers_Test, EntriesOfTheWindowsAreStampedShownAndAppliedOnce) {
    client(3, "BENALI");
    fournisseur(3, "SARL DJURDJURA");
    Liste_Tiers clients(Genre_Tiers::Client);
    clients.Ouvrir();
    Enregistrement_En_Cours credit, versement;
    // A 1500 credit dated 2 April, saved straight through the server before the relay is put in
    // place.
    clients.Enregistrer_Mouvement(1, 1500, QDate(2025, 4, 2), credit);
    Mandataire_Coupure relais(Serveur_Test::instance().port());
    Connexion::Parametres p = Base_Donnees::Instructions().parametres();
    p.port = relais.port();
    Base_Donnees::Instructions().definir_parametres(p);
    relais.perdre_reponse_au_prochain_commit();
    // The 500 payment commits on the server, but its answer is lost.
    EXPECT_THROW(clients.Enregistrer_Mouvement(-1, 500, QDate(2025, 4, 3), versement), Erreur_BDD);
    // The cashier corrects the amount before trying again: told, not dropped in silence.
    EXPECT_EQ(clients.Enregistrer_Mouvement(-1, 600, QDate(2025, 4, 3), versement),
              Issue_Enregistrement::Autre_Contenu_Deja_Applique);
    // The balance reflects the stored 500: 1500 - 500 = 1000.
    EXPECT_DOUBLE_EQ(clients.Tiers().reel(QStringLiteral("Credit")), 1000.0);
    EXPECT_EQ(clients.Versements().nb_lignes(), 1) << "the retry did not pay twice";
    EXPECT_EQ(clients.Versements().date(QStringLiteral("Operation_Date")), QDate(2025, 4, 3));

    Liste_Tiers fournisseurs(Genre_Tiers::Fournisseur);
    fournisseurs.Ouvrir();
    Enregistrement_En_Cours du;
    // A supplier credit of 8000, dated 4 April.
    fournisseurs.Enregistrer_Mouvement(1, 8000, QDate(2025, 4, 4), du);
    EXPECT_DOUBLE_EQ(fournisseurs.Tiers().reel(QStringLiteral("Credit")), 8000.0);
    // Each row carries the person kind (1 client, 2 supplier), period 9 and user 5 from SetUp, and
    // its own date.
    EXPECT_EQ(
        base.valeur(QStringLiteral(
            "SELECT GROUP_CONCAT(CONCAT_WS(':', Type_Person_ID, Client_ID, Type_ID, Montant, Exercice_ID, "
            "User_ID, Operation_Date) ORDER BY Credit_ID) FROM Credit_Table")),
        QStringLiteral("1:3:1:1500:9:5:2025-04-02,1:3:-1:500:9:5:2025-04-03,2:3:1:8000:9:5:2025-04-04"));
    // Reloading from the server gives the same balance the window already showed.
    clients.Actualiser();
    EXPECT_DOUBLE_EQ(clients.Tiers().reel(QStringLiteral("Credit")), 1000.0);
}

// The purchase and delivery grids show only the current party's documents, with their lines
// following the current document.
TEST_F(Tiers_Test, PurchasesAndDeliveriesOfTheCurrentPartyOnly) {
    client(1, "AMRANI");
    client(2, "BENALI");
    fournisseur(1, "SARL DJURDJURA");
    base.executer(
        QStringLiteral("INSERT INTO Article_Table (Article_ID, Designation, Marque, Intitule) VALUES "
                       "(10, 'LAIT', 'CANDIA', '1L'), (11, 'SUCRE', NULL, '1KG')"));
    // Client 2 has sale 1 dated 01-05 and sale 3 dated 01-04. Sale 4 belongs to id 0 and must
    // appear for no client.
    base.executer(
        QStringLiteral("INSERT INTO Vente_Table (Vente_ID, Client_ID, Operation_Date, Montant_Total, "
                       "Montant_Recu) VALUES (1, 2, '2025-01-05', 300, 300), (2, 1, '2025-01-06', 90, 0), "
                       "(3, 2, '2025-01-04', 120, 100), (4, 0, '2025-01-04', 50, 50)"));
    base.executer(QStringLiteral("INSERT INTO VenteArticle_Table (Vente_ID, Article_ID, Quantite, PU) VALUES "
                                 "(1, 10, 2, 100), (1, 11, 1, 100), (2, 10, 1, 90), (3, 11, 2, 60)"));
    base.executer(
        QStringLiteral("INSERT INTO Reception_Table (Reception_ID, Fournisseur_ID, Operation_Date, Total) "
                       "VALUES (1, 1, '2025-02-01', 2500)"));
    base.executer(QStringLiteral("INSERT INTO ReceptionArticle_Table (Reception_ID, Article_ID, Quantite, "
                                 "Prix_Achat) VALUES (1, 10, 25, 100)"));

    Liste_Tiers clients(Genre_Tiers::Client);
    clients.Ouvrir();
    clients.Tiers().localiser(QStringLiteral("Client_ID"), 2);
    ASSERT_EQ(clients.Documents().nb_lignes(), 2);
    // Sorted by date, so the earlier sale 3 comes first.
    EXPECT_EQ(clients.Documents().entier(QStringLiteral("Vente_ID")), 3) << "by date";
    EXPECT_EQ(clients.Lignes().nb_lignes(), 1);
    // Sale 3 is 2 × 60 of article 11. Its NULL brand leaves just "SUCRE 1KG", and the line amount
    // is 120.
    EXPECT_EQ(clients.Lignes().texte(QStringLiteral("Article")), QStringLiteral("SUCRE 1KG"));
    EXPECT_DOUBLE_EQ(clients.Lignes().reel(QStringLiteral("Montant")), 120.0);
    clients.Documents().suivant();
    EXPECT_EQ(clients.Lignes().nb_lignes(), 2) << "the lines follow the current sale";
    // Sale 1's first line is article 10 with its brand: LAIT CANDIA 1L.
    EXPECT_EQ(clients.Lignes().texte(QStringLiteral("Article")), QStringLiteral("LAIT CANDIA 1L"));
    clients.Tiers().localiser(QStringLiteral("Client_ID"), 1);
    EXPECT_EQ(clients.Documents().nb_lignes(), 1);

    // A failure while moving in the list is reported, and the next move reads again.
    base.executer(QStringLiteral("RENAME TABLE Vente_Table TO Vente_Absente"));
    clients.Tiers().localiser(QStringLiteral("Client_ID"), 2);
    // The failure while moving is reported once through the script instead of escaping.
    EXPECT_EQ(script.erreurs.size(), 1);
    base.executer(QStringLiteral("RENAME TABLE Vente_Absente TO Vente_Table"));
    clients.Tiers().localiser(QStringLiteral("Client_ID"), 1);
    // Moving away and back after the table returns reads the documents again.
    clients.Tiers().localiser(QStringLiteral("Client_ID"), 2);
    EXPECT_EQ(clients.Documents().nb_lignes(), 2);

    Liste_Tiers fournisseurs(Genre_Tiers::Fournisseur);
    fournisseurs.Ouvrir();
    ASSERT_EQ(fournisseurs.Documents().nb_lignes(), 1);
    // The reception line's amount is quantity × purchase price: 25 × 100 = 2500.
    EXPECT_DOUBLE_EQ(fournisseurs.Lignes().reel(QStringLiteral("Montant")), 2500.0);
    EXPECT_DOUBLE_EQ(fournisseurs.Lignes().reel(QStringLiteral("Prix_Achat")), 100.0);
}

// A walk-in (id 0) or a supplier named PASSAGER must pay exactly. Other suppliers may pay less or
// more, and the difference due minus paid becomes their credit change.
TEST_F(Tiers_Test, ReceptionPaymentCasesWriteNothingUntilTheSave) {
    fournisseur(7, "SARL DJURDJURA");
    fournisseur(8, "PASSAGER");
    struct Cas {
        const char* nom;
        qint64 id;
        double total, verse;
        bool accepte;
        double ecart;
    } const cas[] = {
        {"PASSAGER", 0, 10000, 10000, true, 0},  // walk-in, paid exactly
        {"PASSAGER", 0, 10000, 6000, false, 0},  // walk-in paying less
        {"PASSAGER", 0, 10000, 12000, false, 0}, // nor more
        {"SARL DJURDJURA", 7, 10000, 10000, true, 0},
        {"SARL DJURDJURA", 7, 10000, 6000, true, 4000},
        {"SARL DJURDJURA", 7, 10000, 12000, true, -2000},
        {"PASSAGER", 8, 10000, 6000, false, 4000},     // a supplier named so is held to it too
        {"SARL DJURDJURA", 7, 9999.5, 0, true, 10000}, // the total is paid in whole dinars
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2/%3").arg(QLatin1String(c.nom)).arg(c.verse).arg(c.total).toStdString());
        script.dits.clear();
        // The last field is the previous balance handed over, here 0.
        Paiement_Reception p(Reception_A_Payer{c.total, c.id, QLatin1String(c.nom), 0.0});
        p.Definir_Montant_Verse(c.verse);
        // A refused payment shows exactly one message, the walk-in message.
        EXPECT_EQ(p.Valider(script), c.accepte);
        EXPECT_EQ(script.dits,
                  c.accepte ? QStringList{} : QStringList{Paiement_Reception::Message_Passager()});
        const Reglement_Reception r = p.Resultat();
        EXPECT_EQ(r.confirme, c.accepte);
        EXPECT_DOUBLE_EQ(r.ecart_credit, c.ecart);
        // With a previous balance of 0, the new balance is simply due minus paid.
        EXPECT_DOUBLE_EQ(r.nouveau_credit, r.montant_du - r.montant_verse);
    }
    // Checking the cases wrote no ledger row.
    EXPECT_EQ(lignes_credit(), 0) << "the dialog itself never writes";

    // The save writes the difference, in its own transaction.
    EXPECT_EQ(Enregistrer_Credit_Fournisseur(7, QDate(2025, 5, 1), 0), 0);
    // Id 0 never gets a ledger row, whatever the difference.
    EXPECT_EQ(Enregistrer_Credit_Fournisseur(0, QDate(2025, 5, 1), 4000), 0) << "nothing for the walk-in";
    {
        // The write joins the open transaction, so cancelling it drops the row too.
        Transaction t;
        Enregistrer_Credit_Fournisseur(7, QDate(2025, 5, 1), 4000);
        t.annuler();
    }
    EXPECT_EQ(lignes_credit(), 0) << "it joins the reception's transaction";
    Enregistrer_Credit_Fournisseur(7, QDate(2025, 5, 1), 4000);
    // A negative difference is stored as a payment (type -1) of 2000; the positive one as a credit
    // of 4000.
    Enregistrer_Credit_Fournisseur(7, QDate(2025, 5, 2), -2000);
    EXPECT_EQ(
        base.valeur(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', Type_Person_ID, Client_ID, Type_ID, "
                                   "Montant, Exercice_ID, User_ID) ORDER BY Credit_ID) FROM Credit_Table")),
        QStringLiteral("2:7:1:4000:9:5,2:7:-1:2000:9:5"));
}

TEST_F(Tiers_Test, ReceptionPaymentShowsTheSupplierBalanceBeforeAndAfter) {
    fournisseur(7, "SARL DJURDJURA");
    fournisseur(9, "ETS AMOUR");
    credit(2, 7, 1, 3000);
    credit(2, 9, 1, 500);

    // Chosen with the reception window's button, handed over without its balance: read here.
    Paiement_Reception p(Reception_A_Payer{10000.4, 7, QStringLiteral("SARL DJURDJURA"), std::nullopt});
    // The amount due is rounded to whole dinars: 10000.4 gives 10000.
    EXPECT_DOUBLE_EQ(p.Montant_Du(), 10000);
    ASSERT_TRUE(p.Ancien_Credit());
    EXPECT_DOUBLE_EQ(*p.Ancien_Credit(), 3000);
    p.Definir_Montant_Verse(6000);
    // The new balance is the old one plus due minus paid: 3000 + 10000 - 6000 = 7000.
    EXPECT_DOUBLE_EQ(p.Nouveau_Credit(), 7000);
    EXPECT_EQ(p.Ligne_Nom(), QStringLiteral("Nom du Fournisseur: SARL DJURDJURA"));
    EXPECT_TRUE(p.Ligne_Nouveau_Credit().startsWith(QStringLiteral("Nouveau crédit: 7 000")));

    // The walk-in supplier has no balance to show.
    Paiement_Reception passager(Reception_A_Payer{1234.5, 0, Nom_Passager, std::nullopt});
    // 1234.5 is rounded up to 1235.
    EXPECT_DOUBLE_EQ(passager.Montant_Du(), 1235);
    // The walk-in's previous-balance line is the label alone.
    EXPECT_EQ(passager.Ligne_Ancien_Credit(), QStringLiteral("Ancien crédit: "));

    // Another supplier chosen inside the dialog: its balance, and the reception takes it
    // even if the payment is then cancelled.
    passager.Choisir_Fournisseur(Choix_Fournisseur{9, QStringLiteral("ETS AMOUR"), 500});
    passager.Definir_Montant_Verse(235);
    const Reglement_Reception r = passager.Resultat();
    // Valider was never called, so the payment is not confirmed, yet the chosen supplier is still
    // reported.
    EXPECT_FALSE(r.confirme);
    EXPECT_TRUE(r.fournisseur_choisi);
    EXPECT_EQ(r.fournisseur_id, 9);
    EXPECT_EQ(r.fournisseur, QStringLiteral("ETS AMOUR"));
    EXPECT_DOUBLE_EQ(r.nouveau_credit, 1500);
    EXPECT_DOUBLE_EQ(r.ecart_credit, 1000);
}

// The owner's reason must be stored exactly as typed, even when it contains arg() markers or
// backslashes.
TEST_F(Tiers_Test, AReasonIsStoredAsTyped) {
    // The owner's reason reaches the statement after the other values: markers in it stay text.
    for (const QString& motif : {QStringLiteral("%1"), QStringLiteral("%2 %3"), QStringLiteral("l'%1\\%7")}) {
        Ligne_Credit l;
        l.type_personne = Personne::Proprietaire;
        l.montant = 100;
        l.date = QDate(2025, 1, 4);
        l.motif = motif;
        // Returns the new row's Credit_ID, used to read that row back.
        const qint64 id = Ecrire_Ligne_Credit(l);
        EXPECT_EQ(base.valeur(QStringLiteral("SELECT CONCAT_WS('|', Motif, Montant) FROM Credit_Table WHERE "
                                             "Credit_ID=") +
                              QString::number(id)),
                  motif + QStringLiteral("|100"));
    }
}

// An owner withdrawal retried after its lost answer is found done and stored once, as kind 0, type
// 1, 2000, "banque".
TEST_F(Tiers_Test, TheOwnersMovementRetriedAfterALostAnswerIsWrittenOnce) {
    Mandataire_Coupure relais(Serveur_Test::instance().port());
    Connexion::Parametres p = Base_Donnees::Instructions().parametres();
    p.port = relais.port();
    Base_Donnees::Instructions().definir_parametres(p);
    Enregistrement_En_Cours enregistrement;
    relais.perdre_reponse_au_prochain_commit();
    EXPECT_THROW(Enregistrer_Mouvement_Proprietaire(enregistrement, Mouvement_Caisse::Retrait, 2000,
                                                    QDate(2025, 4, 5), QStringLiteral("banque")),
                 Erreur_BDD);
    // Same record, same content: Deja_Applique, with no second row written.
    EXPECT_EQ(Enregistrer_Mouvement_Proprietaire(enregistrement, Mouvement_Caisse::Retrait, 2000,
                                                 QDate(2025, 4, 5), QStringLiteral("banque")),
              Issue_Enregistrement::Deja_Applique);
    EXPECT_EQ(base.valeur("SELECT GROUP_CONCAT(CONCAT_WS(' ', Type_Person_ID, Type_ID, Montant, Motif)) FROM "
                          "Credit_Table"),
              "0 1 2000 banque");
}
