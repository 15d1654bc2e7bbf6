// Result sets loaded from a real database, through the operations the windows use.
#include "Erreur_BDD.h"
#include "Jeu_Resultats.h"
#include "Modele_Jeu_Resultats.h"
#include "Operations_Jeu_Resultats.h"
#include "Serveur_Test.h"
#include "Sql.h"

#include <gtest/gtest.h>

namespace {
// Client rows ordered by Nom, each with a Credit column that sums Type_ID * Montant over that
// client's Credit_Table rows with Type_Person_ID=1. In the first test AMRANI gets 1*100 + 1*40 +
// (-1)*30 = 110, and the supplier row of 999 with the same id is not counted.
const QString Requete_Clients =
    QStringLiteral("select client_Table.* ,(SELECT SUM(Type_ID * Montant) FROM Credit_Table WHERE "
                   "Client_Table.Client_ID=Credit_Table.Client_ID AND Type_Person_ID=1) AS Credit FROM "
                   "Client_Table Order by Nom");

// Each test gets its own Base_Test and an empty Registre_Requetes. Queries or providers are
// registered there under a name, and a Jeu_Resultats then attaches to that name.
class Jeux_Base : public ::testing::Test {
protected:
    Base_Test base;
    Registre_Requetes requetes;

    // Inserts a client that is not deleted and returns its new id. The name goes into the SQL
    // between quotes, so the tests pass plain names.
    qint64 client(const char* nom) {
        return Inserer_Et_Lire_ID(QStringLiteral("INSERT INTO Client_Table (Nom, Supprime) VALUES ('%1', 0)")
                                      .arg(QLatin1String(nom)));
    }
    // Writes one Credit_Table row. type_personne separates client rows (1) from supplier rows (2),
    // and type is the sign the client query multiplies by: +1 for a credit, -1 for a payment.
    void mouvement(qint64 personne, int type_personne, int type, double montant, const char* date) {
        Executer_SQL(QStringLiteral("INSERT INTO Credit_Table (Client_ID, Type_Person_ID, Type_ID, Montant, "
                                    "Operation_Date) VALUES (%1, %2, %3, %4, '%5')")
                         .arg(personne)
                         .arg(type_personne)
                         .arg(type)
                         .arg(montant)
                         .arg(QLatin1String(date)));
    }
    // Joins the Montant text of every visible row with spaces, so one string checks both which
    // rows passed the filter and their order. An empty set gives an empty string.
    static QString montants(const Jeu_Resultats& jeu) {
        QStringList r;
        for (int i = 0; i < jeu.nb_lignes(); ++i)
            r << jeu.texte(i, QStringLiteral("Montant"));
        return r.join(QLatin1Char(' '));
    }
};
} // namespace

// Two detail sets read the same Credit_Table and follow the client list through Client_ID. Each
// keeps only its own rows through its filter.
TEST_F(Jeux_Base, CreditListsFollowTheClientList) {
    const qint64 a = client("AMRANI"), b = client("BENALI");
    mouvement(a, 1, 1, 100, "2024-05-02");
    mouvement(a, 1, 1, 40, "2024-04-01");
    mouvement(a, 1, -1, 30, "2024-04-15");
    mouvement(b, 1, 1, 7, "2024-01-01");
    mouvement(a, 2, 1, 999, "2024-01-01"); // a supplier with the same id

    requetes.definir_sql(QStringLiteral("ClientProvider"), Requete_Clients);
    requetes.definir_sql(QStringLiteral("CreditProvider"), QStringLiteral("SELECT * FROM Credit_Table"));
    Jeu_Resultats clients(QStringLiteral("Client"), &requetes);
    Jeu_Resultats credits(QStringLiteral("Credit"), &requetes),
        versements(QStringLiteral("Versement"), &requetes);
    clients.attacher_requete(QStringLiteral("ClientProvider"));
    for (Jeu_Resultats* detail : {&credits, &versements}) {
        detail->attacher_requete(QStringLiteral("CreditProvider"));
        detail->definir_champs_lien(QStringLiteral("Client_ID"), QStringLiteral("Client_ID"));
        // Sorting by client and then by date puts AMRANI's 40 (April 1) before its 100 (May 2).
        detail->trier_par(QStringLiteral("Client_ID;Operation_Date"));
        detail->activer_filtre(true);
    }
    credits.definir_filtre(QStringLiteral("Type_ID=1 and Type_Person_ID=1"));
    versements.definir_filtre(QStringLiteral("Type_ID=-1 and Type_Person_ID=1"));

    Modele_Jeu_Resultats grille;
    // Each set is closed by provider name and then opened, the same pair used further down to
    // reload.
    Fermer_Jeu_Resultats(clients, QStringLiteral("ClientProvider"));
    Ouvrir_Jeu_Resultats(clients, &grille);
    for (Jeu_Resultats* detail : {&credits, &versements}) {
        Fermer_Jeu_Resultats(*detail, QStringLiteral("CreditProvider"));
        // The details get no grid, and the client set is their master, so they show only the
        // current client's rows.
        Ouvrir_Jeu_Resultats(*detail, nullptr, &clients);
    }
    ASSERT_EQ(clients.nb_lignes(), 2);
    EXPECT_EQ(grille.rowCount(), 2);
    // Ordered by Nom, AMRANI comes first and is the current row after opening.
    EXPECT_EQ(clients.entier("Client_ID"), a);
    EXPECT_EQ(clients.reel("Credit"), 110.0);
    EXPECT_EQ(montants(credits), "40 100") << "by date, the supplier's row left out";
    EXPECT_EQ(montants(versements), "30");

    // Moving the master re-filters the details from rows already loaded. BENALI has one credit of
    // 7 and no payment.
    clients.suivant();
    EXPECT_EQ(montants(credits), "7");
    EXPECT_TRUE(versements.est_vide());

    // Detached: a row written afterwards shows only after a reload.
    mouvement(b, 1, 1, 5, "2024-02-01");
    clients.premier();
    clients.suivant();
    EXPECT_EQ(montants(credits), "7");
    Fermer_Jeu_Resultats(credits, QStringLiteral("CreditProvider"));
    Ouvrir_Jeu_Resultats(credits, nullptr, &clients);
    EXPECT_EQ(montants(credits), "7 5");
}

// Three clients in name order: AMRANI, BENALI, CHERIF. BENALI sits at numero 2, so numero counts
// from 1, while the grid's ligne_courante counts from 0.
TEST_F(Jeux_Base, ActualiserStaysOnTheChangedRow) {
    client("AMRANI");
    const qint64 b = client("BENALI");
    client("CHERIF");
    requetes.definir_sql(QStringLiteral("ClientProvider"), Requete_Clients);
    Jeu_Resultats clients(QStringLiteral("Client"), &requetes);
    clients.attacher_requete(QStringLiteral("ClientProvider"));
    Modele_Jeu_Resultats grille;
    Ouvrir_Jeu_Resultats(clients, &grille);
    ASSERT_TRUE(clients.localiser(QStringLiteral("Client_ID"), b));
    EXPECT_EQ(clients.numero(), 2);

    Executer_SQL(QStringLiteral("UPDATE Client_Table SET Nom='ABBAS' WHERE Client_ID=%1").arg(b));
    EXPECT_EQ(clients.texte("Nom"), "BENALI") << "detached until reloaded";
    // The last argument names the key field that Actualiser reads before reloading and looks up
    // again afterwards. Renamed ABBAS, BENALI now sorts first: numero 1, grid row 0.
    Actualiser_Jeu_Resultats(clients, &grille, QStringLiteral("ClientProvider"), nullptr, nullptr, nullptr,
                             QStringLiteral("Client_ID"));
    EXPECT_EQ(clients.entier("Client_ID"), b);
    EXPECT_EQ(clients.texte("Nom"), "ABBAS");
    EXPECT_EQ(clients.numero(), 1) << "the server's order puts it first now";
    EXPECT_TRUE(grille.est_lie());
    EXPECT_EQ(grille.ligne_courante(), 0);
    EXPECT_EQ(grille.data(grille.index(0, grille.colonne(u"Nom"))).toString(), "ABBAS");
}

// Ouvrir tries the load a second time after a failure, but only once.
TEST_F(Jeux_Base, OuvrirTriesTheLoadOnceMore) {
    client("AMRANI");
    int essais = 0;
    bool toujours_en_echec = false;
    // The provider replaces registered SQL. It captures the counter and the flag by reference, so
    // the test can change its behaviour between openings. The first call queries a missing table,
    // and the next one succeeds.
    requetes.definir_fournisseur(QStringLiteral("ClientProvider"), [&] {
        ++essais;
        if (essais == 1 || toujours_en_echec)
            return Interroger_SQL(QStringLiteral("SELECT * FROM Table_Absente"));
        return Interroger_SQL(QStringLiteral("SELECT * FROM Client_Table"));
    });
    Jeu_Resultats clients(QStringLiteral("Client"), &requetes);
    clients.attacher_requete(QStringLiteral("ClientProvider"));
    Ouvrir_Jeu_Resultats(clients, nullptr);
    EXPECT_EQ(essais, 2);
    EXPECT_TRUE(clients.est_ouvert());
    EXPECT_EQ(clients.texte("Nom"), "AMRANI");

    // With every call failing, the second failure is thrown to the caller after exactly two calls,
    // and the set stays closed.
    toujours_en_echec = true;
    essais = 0;
    Fermer_Jeu_Resultats(clients, QStringLiteral("ClientProvider"));
    try {
        Ouvrir_Jeu_Resultats(clients, nullptr);
        ADD_FAILURE() << "a second failure must reach the caller";
    } catch (const Erreur_BDD& e) {
        // The detail text is matched without regard to case.
        EXPECT_TRUE(e.detail().contains(QLatin1String("table_absente"), Qt::CaseInsensitive))
            << e.detail().toStdString();
    }
    EXPECT_EQ(essais, 2);
    EXPECT_FALSE(clients.est_ouvert());
}

// A list narrowed by a filter must never come back showing every row: a filter that the
// reloaded fields no longer fit, like a failed load, reaches the caller.
TEST_F(Jeux_Base, OuvrirAndActualiserPassFailuresToTheCaller) {
    client("AMRANI");
    client("BENALI");
    client("BELKACEM");
    int chargements = 0;
    QString sql = QStringLiteral("SELECT * FROM Client_Table ORDER BY Nom");
    requetes.definir_fournisseur(QStringLiteral("ClientProvider"), [&] {
        ++chargements;
        return Interroger_SQL(sql);
    });
    Jeu_Resultats clients(QStringLiteral("Client"), &requetes);
    // The filter is set before the first load and works on the Nom field.
    clients.definir_filtre(QStringLiteral("Nom LIKE 'BE%'"));
    clients.activer_filtre(true);
    clients.attacher_requete(QStringLiteral("ClientProvider"));
    Modele_Jeu_Resultats grille;
    Ouvrir_Jeu_Resultats(clients, &grille);
    ASSERT_EQ(clients.nb_lignes(), 2);
    // With the filter on, the last row is BENALI, the later of the two BE names.
    clients.dernier();

    // This query drops Nom, so the filter no longer fits the reloaded fields. The rows are still
    // loaded (3), none are shown, and the grid stays bound with no rows.
    sql = QStringLiteral("SELECT Client_ID FROM Client_Table");
    EXPECT_THROW(Actualiser_Jeu_Resultats(clients, &grille, QStringLiteral("ClientProvider"), nullptr,
                                          nullptr, nullptr, QStringLiteral("Client_ID")),
                 Erreur_Filtre);
    EXPECT_TRUE(clients.est_ouvert());
    EXPECT_EQ(clients.nb_lignes_chargees(), 3);
    EXPECT_EQ(clients.nb_lignes(), 0) << "the filter no longer fits: no row, rather than all";
    EXPECT_TRUE(grille.est_lie());
    EXPECT_EQ(grille.rowCount(), 0);
    EXPECT_TRUE(clients.requete().isEmpty()) << "detached as after any opening";

    // Opening again with the same query fails the same way. The provider is called only once
    // because the load itself succeeded; only a failed load is tried again.
    chargements = 0;
    Fermer_Jeu_Resultats(clients, QStringLiteral("ClientProvider"));
    EXPECT_THROW(Ouvrir_Jeu_Resultats(clients, &grille), Erreur_Filtre);
    EXPECT_EQ(chargements, 1) << "the rows came: nothing to try again";
    EXPECT_TRUE(grille.est_lie());
    EXPECT_EQ(grille.rowCount(), 0);

    sql = QStringLiteral("SELECT * FROM Client_Table ORDER BY Nom");
    Fermer_Jeu_Resultats(clients, QStringLiteral("ClientProvider"));
    Ouvrir_Jeu_Resultats(clients, &grille);
    ASSERT_EQ(clients.nb_lignes(), 2);
    clients.dernier();
    // The key of BENALI, the last filtered row, kept for the lookup at the end.
    const qint64 cle = clients.entier("Client_ID");

    // A failed load during Actualiser closes the set but leaves the grid bound and empty. The
    // following Ouvrir therefore needs no Fermer first.
    sql = QStringLiteral("SELECT * FROM Table_Absente");
    EXPECT_THROW(Actualiser_Jeu_Resultats(clients, &grille, QStringLiteral("ClientProvider"), nullptr,
                                          nullptr, nullptr, QStringLiteral("Client_ID")),
                 Erreur_BDD);
    EXPECT_FALSE(clients.est_ouvert());
    EXPECT_TRUE(grille.est_lie());
    EXPECT_EQ(grille.rowCount(), 0);

    sql = QStringLiteral("SELECT * FROM Client_Table ORDER BY Nom");
    Ouvrir_Jeu_Resultats(clients, &grille);
    ASSERT_TRUE(clients.localiser(QStringLiteral("Client_ID"), cle));
    // A key field the rows do not have is reported as Erreur_Jeu_Resultats, not as a load or
    // filter error.
    EXPECT_THROW(Actualiser_Jeu_Resultats(clients, &grille, QStringLiteral("ClientProvider"), nullptr,
                                          nullptr, nullptr, QStringLiteral("Cle_Inconnue")),
                 Erreur_Jeu_Resultats);
}
