// The SQL layer and the article look-ups, against the real server.
#include "Erreur_BDD.h"
#include "Fiche_Article.h"
#include "Jeu_Resultats.h"
#include "Literaux.h"
#include "Serveur_Test.h"
#include "Sql.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>

// Failures show the texts themselves.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
// Each test owns a Base_Test, used to set up and check rows apart from the functions under test.
// The tests treat it as the other connection, next to the statement connection those functions
// use.
class Sql : public ::testing::Test {
protected:
    Base_Test base;

    // Reads the AUTO_INCREMENT value the server keeps for this table in the test schema, named by
    // base.nom(). That is the key the next insert gets when no key is forced.
    qint64 compteur(const QString& table) {
        return base.entier(QStringLiteral("SELECT AUTO_INCREMENT FROM INFORMATION_SCHEMA.TABLES WHERE "
                                          "TABLE_SCHEMA='%1' AND TABLE_NAME='%2'")
                               .arg(base.nom(), table));
    }
};
} // namespace

// Nouvel_ID inserts a row and returns its key. Its second call is made to collide with row 1, so
// it must see the duplicate key, retry once and take the counter's key, leaving two rows in all.
TEST_F(Sql, NouvelIdTriesAgainOnlyAfterADuplicateKey) {
    const qint64 premier = Nouvel_ID("Vente_Table");
    ASSERT_EQ(premier, 1);
    // Read before the collision is forced, so this is the key the retry is expected to get.
    const qint64 serveur = compteur("vente_table");
    // The next insert on the statement connection is handed the key of the existing row,
    // as a counter left behind that row would do.
    Executer_SQL(QStringLiteral("SET INSERT_ID=%1").arg(premier));

    // Key 1 is already taken, so the first attempt fails with a duplicate key and only the retry
    // inserts.
    const qint64 id = Nouvel_ID("Vente_Table");

    EXPECT_EQ(id, serveur) << "the second insert takes the counter's next key, no table is altered";
    // Two rows: the failed attempt left none, and no further retry added another.
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Vente_Table"), 2);
    const QString estampille =
        base.valeur(QStringLiteral("SELECT DateHeure FROM Vente_Table WHERE Vente_ID=%1").arg(id));
    // The stamp Nouvel_ID writes is day/month/year, then hours:minutes:seconds, then the
    // milliseconds without padding. For example, 5 ms after 10:00:00 gives 10:00:00:5.
    EXPECT_TRUE(
        QRegularExpression(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d:\d{1,3}$)").match(estampille).hasMatch())
        << estampille.toStdString();
}

// A missing table is not a duplicate key, so the error must reach the caller at once, not be
// retried. It carries MySQL's code 1146 for an unknown table.
TEST_F(Sql, NouvelIdOnAMissingTableRaisesTheServerError) {
    try {
        Nouvel_ID("Table_Absente");
        FAIL() << "no error";
    } catch (const Erreur_BDD& e) {
        EXPECT_EQ(e.code(), 1146u) << e.what();
    }
}

// Another workstation creates rows with the same stamps: each insert still gets its own row.
TEST_F(Sql, RowsSharingAStampGetTheirOwnIds) {
    const QString insertion =
        QStringLiteral("Insert INTO Credit_Table (DateHeure) VALUES ('01/02/2025 10:00:00:5')");
    const qint64 a = Inserer_Et_Lire_ID(insertion);
    base.executer(QStringLiteral("Insert INTO Credit_Table (DateHeure) VALUES ('01/02/2025 10:00:00:5')"));
    // Inserer_Et_Lire_ID must return the key of its own insert. Between its two calls, base adds
    // row 2 with the same stamp, so a key looked up by DateHeure could come back as 1 or 2 instead
    // of 3.
    const qint64 b = Inserer_Et_Lire_ID(insertion);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);

    // Every stamp of the coming minute already taken on the other connection: whichever
    // millisecond Nouvel_ID falls on, a row with its stamp exists before its own.
    const QDateTime debut = QDateTime::currentDateTime();
    QStringList valeurs;
    // One literal per millisecond from debut for 60000 ms, in the stamp format checked above.
    // Every stamp Nouvel_ID can write within the next minute is then already in the table.
    for (int ms = 0; ms < 60000; ++ms) {
        const QDateTime t = debut.addMSecs(ms);
        valeurs << QStringLiteral("('%1:%2')")
                       .arg(t.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")))
                       .arg(t.time().msec());
    }
    // All 60000 rows go in through base as one multi-row INSERT.
    base.executer(QStringLiteral("INSERT INTO Article_Table (DateHeure) VALUES ") +
                  valeurs.join(QLatin1Char(',')));
    const qint64 dernier_autre = base.entier("SELECT MAX(Article_ID) FROM Article_Table");

    const qint64 id = Nouvel_ID("Article_Table");

    // Nouvel_ID's row comes straight after the other rows, even though a row with its stamp
    // already exists.
    EXPECT_EQ(id, dernier_autre + 1);
    const QString estampille =
        base.valeur(QStringLiteral("SELECT DateHeure FROM Article_Table WHERE Article_ID=%1").arg(id));
    // Exactly two rows carry the stamp: the fixture's and Nouvel_ID's. A count of one means the
    // test ran past the covered minute, not that Nouvel_ID failed.
    ASSERT_EQ(base.entier(
                  QStringLiteral("SELECT COUNT(*) FROM Article_Table WHERE DateHeure='%1'").arg(estampille)),
              2)
        << "the fixture did not cover the stamp " << estampille.toStdString();
}

// Row 5 goes in first so the first case hits a duplicate key. Each case must raise Erreur_BDD with
// MySQL's code: 1062 duplicate entry, 1146 unknown table, 1054 unknown column, 1064 syntax error.
TEST_F(Sql, ExecuterSqlRaisesTheServerCode) {
    Executer_SQL(QStringLiteral("INSERT INTO Article_BC_Table (BC_ID, CodeBar) VALUES (5, 'x');"));
    const std::pair<const char*, unsigned> cas[] = {
        {"INSERT INTO Article_BC_Table (BC_ID, CodeBar) VALUES (5, 'y')", 1062}, // duplicate key
        {"INSERT INTO Table_Absente VALUES (1)", 1146},
        {"UPDATE Article_Table SET Colonne_Absente=1", 1054},
        {"INSERT INTO Article_Table (Designation VALUES ('a')", 1064},
    };
    // Each statement runs even after an earlier one failed, since ADD_FAILURE, unlike FAIL, lets
    // the loop go on to the next case.
    for (const auto& [sql, code] : cas) {
        try {
            Executer_SQL(QString::fromUtf8(sql));
            ADD_FAILURE() << "no error for " << sql;
        } catch (const Erreur_BDD& e) {
            EXPECT_EQ(e.code(), code) << sql << ": " << e.what();
            // Besides the code, the error carries a non-empty message text.
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    // Nothing to send: no error, and the connection is still usable.
    Executer_SQL(QString());
    Executer_SQL(QStringLiteral("  ; "));
    // After four errors and two empty calls, the same connection still runs an update, and base
    // sees its result.
    Executer_SQL(QStringLiteral("UPDATE Article_BC_Table SET CodeBar='z' WHERE BC_ID=5"));
    EXPECT_EQ(base.valeur("SELECT CodeBar FROM Article_BC_Table WHERE BC_ID=5"), "z");
}

namespace {
// Two articles. The milk has an internal code, an extra barcode in Article_BC_Table, a quantity of
// 12.5, both prices, an expiry date and three photo bytes. The packet holds six of it, with its
// own quantity 99 and no expiry date or photo.
class Recherche_Article : public Sql {
protected:
    qint64 lait = 0, paquet = 0;

    void SetUp() override {
        base.executer(
            "INSERT INTO Article_Table (Code_Article, Designation, Marque, Intitule, Quantite, Prix_Vente, "
            "Prix_Achat, Article_Parent_ID, Packet_Quantite_Unitaire, Peremption_Date, Photo) VALUES "
            "('2000001000007', 'Lait', 'Candia', 'UHT 1L', 12.5, 120.5, 100.25, 0, 0, '2025-06-30', "
            "0x0102FF)");
        // Each id is read right after its insert, so the packet row can name the milk as its
        // parent.
        lait = base.entier("SELECT MAX(Article_ID) FROM Article_Table");
        base.executer(
            QStringLiteral("INSERT INTO Article_Table (Code_Article, Designation, Marque, Quantite, "
                           "Prix_Vente, Article_Parent_ID, Packet_Quantite_Unitaire) VALUES "
                           "('2000002000004', 'Pack lait', 'Candia', 99, 700, %1, 6)")
                .arg(lait));
        paquet = base.entier("SELECT MAX(Article_ID) FROM Article_Table");
        base.executer(
            QStringLiteral("INSERT INTO Article_BC_Table (Article_ID, CodeBar) VALUES (%1, '6130000000017')")
                .arg(lait));
    }
};
} // namespace

// The same record comes back whether the milk is looked up by its Article_BC_Table barcode or by
// its Code_Article. Its libelle joins designation and brand with one blank.
TEST_F(Recherche_Article, ByAdditionalBarcodeOrInternalCode) {
    for (const char* code : {"6130000000017", "2000001000007"}) {
        const std::optional<Fiche_Article> trouve = Chercher_Article_Par_Code(code);
        ASSERT_TRUE(trouve) << code;
        const Fiche_Article& f = *trouve;
        EXPECT_EQ(f.article_id, lait);
        EXPECT_EQ(f.parent_id, 0);
        EXPECT_EQ(f.stock, 12) << "12.5 rounds to even";
        EXPECT_EQ(f.libelle, "Lait Candia");
        EXPECT_EQ(f.intitule, "UHT 1L");
        EXPECT_DOUBLE_EQ(f.prix_vente, 120.5);
        EXPECT_DOUBLE_EQ(f.prix_achat, 100.25);
        EXPECT_EQ(f.photo, QByteArray::fromHex("0102FF"));
        EXPECT_EQ(f.peremption, QDate(2025, 6, 30));
    }
}

// The stock shown for a packet is its parent's quantity, rounded. A missing expiry date reads as
// Date_Zero() and a missing photo as an empty array.
TEST_F(Recherche_Article, APacketCarriesItsParentsStock) {
    const std::optional<Fiche_Article> trouve = Chercher_Article_Par_Code("2000002000004");
    ASSERT_TRUE(trouve);
    const Fiche_Article& f = *trouve;
    EXPECT_EQ(f.article_id, paquet);
    EXPECT_EQ(f.parent_id, lait);
    EXPECT_EQ(f.unites_par_paquet, 6);
    EXPECT_EQ(f.stock, 12) << "the parent's 12.5, not the packet's own 99";
    EXPECT_EQ(f.peremption, Date_Zero()) << "no expiry date reads as the zero date";
    EXPECT_TRUE(f.photo.isEmpty());
}

// Each of these must find nothing and raise nothing: an unknown code, the empty code, codes with
// quotes and comment marks, and the extra barcode written in another script's digits.
// Charger_Article(0) finds nothing either.
TEST_F(Recherche_Article, AnUnknownOrHostileCodeFindsNothing) {
    const QString codes[] = {"9999999999999",  "",
                             "x' OR '1'='1",   "2000001000007' -- ",
                             "6130000000017'", QString::fromUtf8("٦١٣٠٠٠٠٠٠٠٠١٧")};
    for (const QString& code : codes) {
        std::optional<Fiche_Article> trouve;
        ASSERT_NO_THROW(trouve = Chercher_Article_Par_Code(code)) << code.toStdString();
        EXPECT_FALSE(trouve) << code.toStdString();
    }
    EXPECT_FALSE(Charger_Article(0));
    // Still the two fixture rows, so none of the inputs changed the table.
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Article_Table"), 2);
}

// Quantite_Stock_Article rounds halves to even: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2.
// Values off the half, such as 2.49 and 2.51, go to the nearer integer.
TEST_F(Sql, QuantiteStockArticleRoundsHalvesToEven) {
    const std::pair<double, int> cas[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.49, 2}, {2.51, 3}, {0, 0}};
    for (const auto& [quantite, attendu] : cas) {
        base.executer(
            QStringLiteral("INSERT INTO Article_Table (Quantite) VALUES (%1)").arg(Reel_Vers_SQL(quantite)));
        // Each case adds its own row and reads its id at once, so earlier rows do not affect the
        // result.
        const qint64 id = base.entier("SELECT MAX(Article_ID) FROM Article_Table");
        EXPECT_EQ(Quantite_Stock_Article(id), attendu) << quantite;
    }
    // An id with no article gives 0, not an error.
    EXPECT_EQ(Quantite_Stock_Article(999999), 0);
}

// Apostrophes are doubled and nothing else: the server must take a backslash as itself, or
// a typed "\\'" would close the literal and what follows would run as SQL.
TEST_F(Sql, ABackslashInATextIsStoredAsTypedAndNeverEndsTheLiteral) {
    // Texts with backslashes before, after and between quotes, one of them ending in a backslash.
    const QString textes[] = {QStringLiteral("C:\\Caisse\\"), QStringLiteral("\\' OR '1'='1"),
                              QStringLiteral("fin\\"), QStringLiteral("\\\\'')")};
    for (const QString& t : textes) {
        // Each text goes in through Echapper_Quotes. It must be found again exactly once by an
        // equality escaped the same way, with the same characters.
        Executer_SQL(QStringLiteral("INSERT INTO Client_Table (Nom) VALUES ('%1')").arg(Echapper_Quotes(t)));
        const Donnees_Ptr d = Interroger_SQL(
            QStringLiteral("SELECT Nom FROM Client_Table WHERE Nom='%1'").arg(Echapper_Quotes(t)));
        ASSERT_EQ(d->nb_lignes(), 1) << t.toStdString();
        EXPECT_EQ(d->texte(0, 0), t);
    }
    // Had the backslash escaped the quote, OR 1=1 would match every row. The count of 0 shows the
    // whole text stayed a literal.
    const Donnees_Ptr d = Interroger_SQL(QStringLiteral("SELECT COUNT(*) FROM Client_Table WHERE Nom='%1'")
                                             .arg(Echapper_Quotes(QStringLiteral("x\\' OR 1=1 -- "))));
    EXPECT_EQ(d->entier(0, 0), 0);
}

// Whatever was typed, a literal keeps the statement whole: the server stores the value or NULL,
// never a zero date, never a refused statement.
TEST_F(Sql, EveryLiteralIsTakenByTheServerAsItsValueOrNull) {
    // The table is made through base. Strict mode without zero dates is set on the statement
    // connection only, so a bad literal there would be refused instead of turned into a zero date.
    base.executer(QStringLiteral("CREATE TABLE Valeurs (jour DATE, moment DATETIME, reel DOUBLE)"));
    Executer_SQL(QStringLiteral("SET SESSION sql_mode='STRICT_ALL_TABLES,NO_ZERO_DATE,NO_ZERO_IN_DATE'"));
    struct Cas {
        const char* colonne;
        QString literal, attendu;
    };
    // Each of these must come out as NULL: an impossible day, a year below 1000, a year past 9999,
    // an hour of 25 and the largest double. The two-digit year 24 becomes 2024, 8:05 is padded,
    // and the last valid date and the extreme doubles are kept.
    const Cas cas[] = {
        {"jour", Date_Vers_SQL(QStringLiteral("31/02/2024")), QString()},
        {"jour", Date_Vers_SQL(QStringLiteral("99/99/9999")), QString()},
        {"jour", Date_Vers_SQL(QStringLiteral("05/03/0999")), QString()},
        {"jour", Date_Vers_SQL(QStringLiteral("29/02/24")), QStringLiteral("2024-02-29")},
        {"jour", Date_Vers_SQL(QStringLiteral("31/12/9999")), QStringLiteral("9999-12-31")},
        {"jour", Date_Valeur_Vers_SQL(QDate(12000, 1, 1)), QString()},
        {"moment", Date_Heure_Vers_SQL(QStringLiteral("05/03/2024"), QStringLiteral("25:99")), QString()},
        {"moment", Date_Heure_Vers_SQL(QStringLiteral("05/03/2024"), QStringLiteral("8:05")),
         QStringLiteral("2024-03-05 08:05:00")},
        {"reel", Reel_Vers_SQL(std::numeric_limits<double>::max()), QString()},
        {"reel", Reel_Vers_SQL(-1.5e308), QStringLiteral("-1.5e308")},
        {"reel", Reel_Vers_SQL(1e-300), QStringLiteral("1e-300")},
    };
    for (const Cas& c : cas) {
        // The table is emptied before each case, so the SELECT reads only this case's value.
        Executer_SQL(QStringLiteral("DELETE FROM Valeurs"));
        EXPECT_NO_THROW(Executer_SQL(
            QStringLiteral("INSERT INTO Valeurs (%1) VALUES (%2)").arg(QLatin1String(c.colonne), c.literal)))
            << c.literal.toStdString();
        // CAST AS CHAR gives the server's own text of the stored value, and a null attendu marks
        // the NULL cases.
        EXPECT_EQ(
            base.valeur(QStringLiteral("SELECT CAST(%1 AS CHAR) FROM Valeurs").arg(QLatin1String(c.colonne))),
            c.attendu)
            << c.literal.toStdString();
    }
    // Puts the statement connection's mode back to the server default.
    Executer_SQL(QStringLiteral("SET SESSION sql_mode=DEFAULT"));
}

namespace {
// The shop's zone for one test, whatever the zone the suite runs under.
class Fuseau {
public:
    // Both the previous value and whether TZ was set at all are taken before it is overwritten.
    // tzset then makes the C library's local time follow the new zone.
    explicit Fuseau(const char* tz) : avant_(qgetenv("TZ")), defini_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", tz);
        tzset();
    }
    // Restores TZ as it was, left unset rather than empty when it had not been set. Calling tzset
    // again makes later code see the original zone.
    ~Fuseau() {
        if (defini_)
            qputenv("TZ", avant_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray avant_;
    bool defini_;
};
} // namespace

// A DATETIME is a wall-clock reading: read back, it is the local date-time that was written,
// and a row is found again by it, east or west of Greenwich.
TEST_F(Sql, DateTimesAreTheShopsWallClockTimeInAnyZone) {
    // The stored reading is fixed text. The loop reads it back under three zones, and each Fuseau
    // is undone at the end of its turn.
    base.executer(
        QStringLiteral("INSERT INTO Exercice_Table (Exercice_ID, Ouverture_Date, Ouverture_Montant) "
                       "VALUES (7, '2025-03-05 10:30:15', 100)"));
    const QDateTime ouverture(QDate(2025, 3, 5), QTime(10, 30, 15));
    for (const char* tz : {"Africa/Algiers", "America/Montreal", "UTC"}) {
        const Fuseau fuseau(tz);
        const Donnees_Ptr d =
            Interroger_SQL(QStringLiteral("SELECT Ouverture_Date FROM Exercice_Table WHERE Exercice_ID=7"));
        ASSERT_EQ(d->nb_lignes(), 1);
        // date_heure, valeur and the formatted text must all give the written 10:30:15, not a time
        // shifted by the zone's offset.
        const QDateTime lue = d->date_heure(0, 0);
        EXPECT_EQ(lue, QDateTime(QDate(2025, 3, 5), QTime(10, 30, 15))) << tz;
        EXPECT_EQ(d->valeur(0, 0).toDateTime(), QDateTime(QDate(2025, 3, 5), QTime(10, 30, 15))) << tz;
        EXPECT_EQ(lue.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), QStringLiteral("05/03/2025 10:30:15"))
            << tz;

        Jeu_Resultats exercices;
        exercices.charger_donnees(
            Interroger_SQL(QStringLiteral("SELECT Exercice_ID, Ouverture_Date FROM Exercice_Table")));
        // localiser must find the row by the local QDateTime built above.
        EXPECT_TRUE(exercices.localiser(QStringLiteral("Ouverture_Date"), ouverture)) << tz;
        // Set in a result set: kept as the same reading.
        ASSERT_TRUE(exercices.definir_valeur(QStringLiteral("Ouverture_Date"), ouverture.addSecs(3600)))
            << tz;
        // One hour added in the result set reads back as 11:30:15 in every zone.
        EXPECT_EQ(exercices.valeur(QStringLiteral("Ouverture_Date")).toDateTime().time(), QTime(11, 30, 15))
            << tz;
    }
}
