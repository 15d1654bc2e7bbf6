// The upgrade runner against real databases: an old structure brought up to date, scripts
// never replayed on a database that carries them, procedures reinstalled, articles renumbered.
#include "Base_Donnees.h"
#include "Codes_Internes.h"
#include "Configuration.h"
#include "Connexion.h"
#include "Erreur_BDD.h"
#include "Fichier_Ini.h"
#include "Mise_A_Jour.h"
#include "Serveur_Test.h"
#include "Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>
#include <map>
#include <string>

// Readable failure messages.
inline void PrintTo(const QString& t, std::ostream* os) {
    *os << '"' << t.toStdString() << '"';
}

namespace {
// Flags in Config::Section_MAJ of the Config::Parametres file that a completed upgrade must have
// set to "1"; the unreachable-server test expects each of them empty.
const QStringList Drapeaux_MAJ = {"Modify_Vente_Table",     "Contenance_String", "MAJ_2891",
                                  "Ajout_Supprime_Article", "MAJ_1_4_4_1",       "Modif_Annul_Vent"};
// Flags in Config::Section_Parametres of the Config::Parametre file. The failing-script test
// relies on User_Access16_Memo being run before Credit_Memo, and Credit_Memo before
// Adminstration_Memo.
const QStringList Drapeaux_Parametre = {"Modifier_Retour_Table_Memo",
                                        "Vente_Par_Lots_Memo",
                                        "Montant_Total_Retour_Table_Memo",
                                        "Article_BC_Table_Memo",
                                        "Suppression_1_Memo",
                                        "Date1899_Memo",
                                        "User_Access_Memo",
                                        "User_Access16_Memo",
                                        "Credit_Memo",
                                        "Operation_Date_Memo",
                                        "Corriger_Operation_Date_Memo",
                                        "BC_ID_Type_ID_Memo",
                                        "Corriger_TotalArrivage_Memo",
                                        "Add_Suprime_Memo",
                                        "Adminstration_Memo"};

using Par_Nom = std::map<std::string, std::string>;

// Short conversion used for std::map keys and for gtest messages.
std::string s(const QString& t) {
    return t.toStdString();
}

// Our fixture files end each statement with ";" at the end of a line.
QStringList Instructions_Fixture(const QString& nom) {
    // ZV_SOURCES_TESTS is joined to the path as a string literal. A file that fails to open only
    // records a failure; readAll then gives nothing and the list comes back empty.
    QFile f(QStringLiteral(ZV_SOURCES_TESTS "/db/fixtures/") + nom);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << s(f.fileName());
    QStringList instructions;
    QString courante;
    for (const QString& ligne : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        // Only whole comment lines are skipped; a "--" after code on the same line stays in the
        // statement.
        if (ligne.trimmed().startsWith(QLatin1String("--")))
            continue;
        courante += ligne + QLatin1Char('\n');
        // A statement ends at a line whose trimmed text ends with ';', and chopped(1) drops that
        // ';'. For example, "CREATE TABLE t (", "a int", ");" gives "CREATE TABLE t (\na int\n)".
        // A ';' in the middle of a line does not split, and text after the last ';' is dropped.
        if (ligne.trimmed().endsWith(QLatin1Char(';'))) {
            instructions << courante.trimmed().chopped(1);
            courante.clear();
        }
    }
    return instructions;
}

// The workstation's database, named with capitals as the shop's are, beside a fresh
// database of the current structure that serves as the reference.
class Mise_A_Jour : public ::testing::Test {
protected:
    // A database of the current structure that each structure comparison is checked against.
    Base_Test reference;
    // Name of the database under test; it stays empty until the first nouvelle_base, so the first
    // call drops nothing.
    QString nom;
    Connexion c;

    // Each test starts on a new empty database, and the destructor drops it.
    Mise_A_Jour() { nouvelle_base(); }
    ~Mise_A_Jour() override { oublier_base(); }

    // The program's two connections and ours are closed before the drop, so no open session keeps
    // using the database being removed.
    void oublier_base() {
        Base_Donnees::Lecture().deconnecter();
        Base_Donnees::Instructions().deconnecter();
        c.deconnecter();
        Base_Test::supprimer_base(nom);
    }
    // An empty database; the program's connections and ours point at it.
    void nouvelle_base() {
        // Tests that call this a second time first drop the database made before, so each test
        // leaves only one behind.
        if (!nom.isEmpty())
            oublier_base();
        nom = Base_Test::creer_base_vide(QStringLiteral("Poste"));
        Connexion::Parametres p;
        p.hote = QStringLiteral("127.0.0.1");
        p.port = Serveur_Test::instance().port();
        p.base = nom;
        c.definir_parametres(p);
        // Points the program's connections at the same database, so Creer_La_BDD and
        // Renumeroter_Articles act on what c reads.
        Base_Donnees::Definir(p.hote, p.port, nom);
    }

    void structure_actuelle() { Base_Test::installer_schema(nom, false); }
    // Runs the fixture's statements one at a time on our connection, in file order.
    void ancienne_structure() {
        for (const QString& i : Instructions_Fixture(QStringLiteral("ancienne_structure.sql")))
            c.executer(i);
    }

    // The first column of every row, as text, in the order the query returns them.
    QStringList colonne(const QString& sql) {
        const Donnees_Ptr d = c.interroger(sql);
        QStringList l;
        for (int i = 0; i < d->nb_lignes(); ++i)
            l << d->texte(i, 0);
        return l;
    }
    // QStringList::value gives an empty QString when the query returns no row.
    QString valeur(const QString& sql) { return colonne(sql).value(0); }
    // With a repeated key the last row wins. std::map keeps its keys sorted, so two results
    // compare equal whatever order the server returned the rows in.
    Par_Nom deux_colonnes(const QString& sql) {
        const Donnees_Ptr d = c.interroger(sql);
        Par_Nom m;
        for (int i = 0; i < d->nb_lignes(); ++i)
            m[s(d->texte(i, 0))] = s(d->texte(i, 1));
        return m;
    }

    // Per table: its columns with type and auto-increment, then its indexes.
    Par_Nom colonnes(const QString& base) {
        return deux_colonnes(
            QStringLiteral("SELECT LOWER(TABLE_NAME), GROUP_CONCAT(CONCAT(LOWER(COLUMN_NAME), ' ', "
                           "COLUMN_TYPE, ' ', EXTRA) ORDER BY LOWER(COLUMN_NAME) SEPARATOR ', ') FROM "
                           "INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA='%1' GROUP BY 1")
                .arg(base.toLower()));
    }
    // Each entry reads like "primary(vente_id)". Columns keep their SEQ_IN_INDEX order inside an
    // index, so an index whose columns were reordered does not match.
    Par_Nom index(const QString& base) {
        return deux_colonnes(
            QStringLiteral("SELECT LOWER(TABLE_NAME), GROUP_CONCAT(CONCAT(LOWER(INDEX_NAME), '(', "
                           "LOWER(COLUMN_NAME), ')') ORDER BY LOWER(INDEX_NAME), SEQ_IN_INDEX SEPARATOR "
                           "', ') FROM INFORMATION_SCHEMA.STATISTICS WHERE TABLE_SCHEMA='%1' GROUP BY 1")
                .arg(base.toLower()));
    }
    // Compares type and body text, so a routine with the right name but a different body does not
    // match.
    Par_Nom routines(const QString& base) {
        return deux_colonnes(
            QStringLiteral("SELECT LOWER(ROUTINE_NAME), CONCAT(ROUTINE_TYPE, ': ', ROUTINE_DEFINITION) "
                           "FROM INFORMATION_SCHEMA.ROUTINES WHERE ROUTINE_SCHEMA='%1'")
                .arg(base.toLower()));
    }
    // A checksum of the rows of every table.
    Par_Nom sommes() {
        Par_Nom m;
        for (const QString& t :
             colonne(QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE "
                                    "TABLE_SCHEMA=DATABASE()"))) {
            const Donnees_Ptr d = c.interroger(QStringLiteral("CHECKSUM TABLE %1").arg(t));
            m[s(t)] = s(d->texte(0, 1));
        }
        return m;
    }

    // The code today's generator gives an id, used as the expected value after rewriting.
    static QString code(int id) { return Generer_Code_Article(QString::number(id)); }
    // Reads an empty string when the key or file is absent; the tests treat "" as a flag not set.
    static QString drapeau(const QString& fichier, const QString& section, const QString& cle) {
        return Fichier_Ini(fichier).lire_texte(section, cle);
    }
    // Each failure message names the flag that was not "1".
    static void expect_drapeaux_poses() {
        for (const QString& d : Drapeaux_MAJ)
            EXPECT_EQ(drapeau(Config::Parametres, Config::Section_MAJ, d), "1") << s(d);
        for (const QString& d : Drapeaux_Parametre)
            EXPECT_EQ(drapeau(Config::Parametre, Config::Section_Parametres, d), "1") << s(d);
    }
    // Removing both ini files from the program folder makes this workstation look like another one
    // that has never upgraded.
    static void oublier_drapeaux() {
        QFile::remove(QDir(Dossier_Programme()).filePath(Config::Parametres));
        QFile::remove(QDir(Dossier_Programme()).filePath(Config::Parametre));
    }
};

// Brings the old fixture structure up to date and checks it against the reference. Then, with the
// flags removed, a second run must leave every table's checksum unchanged and set the flags again.
TEST_F(Mise_A_Jour, AnOldDatabaseComesOutInTheCurrentStructureAndASecondRunChangesNothing) {
    ancienne_structure();
    Creer_La_BDD();

    EXPECT_EQ(colonnes(nom), colonnes(reference.nom()));
    EXPECT_EQ(index(nom), index(reference.nom()));
    // The routines must match the reference exactly, so a function left over from the old
    // structure makes this fail.
    EXPECT_EQ(routines(nom), routines(reference.nom()))
        << "the old functions are gone, the procedures current";
    expect_drapeaux_poses();
    // The upgrade path itself never sets this flag; only Renumeroter_Articles does.
    EXPECT_EQ(drapeau(Config::Parametres, Config::Section_MAJ, "ARTICLECOD_1_4_4_1"), "")
        << "renumbering is never started by the login";
    // One row per applied script, as the Script column checked in later tests shows.
    EXPECT_EQ(valeur("SELECT COUNT(*) FROM maj_appliquee_table"), QString::number(27));
    EXPECT_EQ(valeur(QStringLiteral("SELECT GROUP_CONCAT(TABLE_NAME) FROM INFORMATION_SCHEMA.TABLES WHERE "
                                    "TABLE_SCHEMA='%1' AND ENGINE<>'InnoDB'")
                         .arg(nom)),
              "")
        << "every table takes part in transactions";

    // Copied from the older date columns, their time of day dropped.
    EXPECT_EQ(
        valeur("SELECT CONCAT_WS(' ', (SELECT Operation_Date FROM Vente_Table), (SELECT Operation_Date FROM "
               "Retour_Table), (SELECT Operation_Date FROM Reception_Table), (SELECT Operation_Date FROM "
               "Perte_Table), (SELECT Operation_Date FROM Credit_Table))"),
        "2019-03-04 2019-03-05 2019-03-01 2019-03-06 2019-03-04");
    // Barcodes from Code_Externe, and those of the old table kept once each.
    EXPECT_EQ(
        colonne(
            "SELECT CONCAT_WS(' ', Article_ID, CodeBar, Intitule) FROM Article_BC_Table ORDER BY Article_ID"),
        (QStringList{"1 6130000000011", "2 6130000000028", "3 3017620422003 CAFE"}));
    // One user, one client, one supplier and three articles, each with Supprime set to 0 by the
    // upgrade.
    EXPECT_EQ(valeur("SELECT CONCAT_WS(' ', (SELECT GROUP_CONCAT(Supprime) FROM User_Table), (SELECT "
                     "GROUP_CONCAT(Supprime) FROM Client_Table), (SELECT GROUP_CONCAT(Supprime) FROM "
                     "Fournisseur_Table), (SELECT GROUP_CONCAT(Supprime) FROM Article_Table))"),
              "0 0 0 0,0,0");
    EXPECT_EQ(
        valeur("SELECT CONCAT(Contenance, '|', IFNULL(Peremption_Date, 'NULL')) FROM Article_Table WHERE "
               "Article_ID=3"),
        "0.25|NULL");
    EXPECT_EQ(valeur("SELECT Total FROM Reception_Table"), "700");
    EXPECT_EQ(valeur("SELECT D17 FROM User_Table"), "0");

    // Another workstation, without flags, against the upgraded database.
    const Par_Nom avant = sommes();
    oublier_drapeaux();
    Creer_La_BDD();
    EXPECT_EQ(sommes(), avant);
    expect_drapeaux_poses();
}

// Four procedures are dropped, Validation_Perte is replaced by an empty body and an extra function
// is added. After the upgrade the set must equal the six installed, so the extra function has to
// be gone too.
TEST_F(Mise_A_Jour, ProceduresDroppedOrAlteredByHandAreReinstalled) {
    structure_actuelle();
    const Par_Nom installees = routines(nom);
    ASSERT_EQ(installees.size(), 6u);
    c.executer("DROP PROCEDURE Validation_Vente");
    c.executer("DROP PROCEDURE Annulation_Vente");
    c.executer("DROP PROCEDURE Total_Montants_Cloture");
    c.executer("DROP PROCEDURE Validation_Perte");
    c.executer("CREATE PROCEDURE Validation_Perte(Retour_id int) BEGIN END");
    c.executer("CREATE FUNCTION Somme_Perte_Article(Id int) RETURNS double RETURN 0");

    Creer_La_BDD();
    EXPECT_EQ(routines(nom), installees);

    c.executer("INSERT INTO Article_Table (Article_ID, Quantite) VALUES (1, 10)");
    c.executer("INSERT INTO PerteArticle_Table (Perte_ID, Article_ID, Quantite) VALUES (4, 1, 3)");
    // Runs through the program's connection. Validation_Perte(4) must take the loss of 3 from the
    // article's 10, leaving 7, which shows the real body was reinstalled rather than the empty
    // one.
    Executer_SQL(QStringLiteral("call Validation_Perte(4)"));
    EXPECT_EQ(valeur("SELECT Quantite FROM Article_Table"), "7");
}

// Procedures already in their current form are left in place: a sale validated on another
// workstation during this login must never find Validation_Vente missing.
TEST_F(Mise_A_Jour, ProceduresInTheirCurrentFormAreNotReplaced) {
    structure_actuelle();
    const QString creees =
        QStringLiteral("SELECT GROUP_CONCAT(CONCAT(ROUTINE_NAME, '@', CREATED) ORDER BY ROUTINE_NAME) FROM "
                       "INFORMATION_SCHEMA.ROUTINES WHERE ROUTINE_SCHEMA='%1'")
            .arg(nom);
    const QString avant = valeur(creees);
    // Without this wait, a procedure recreated within the same second would show the same CREATED
    // value and the test could not tell.
    QThread::msleep(1100); // CREATED counts whole seconds
    Creer_La_BDD();
    EXPECT_EQ(valeur(creees), avant);
}

// A till's account reads and writes rows only: it finds a current database current by reading
// alone, and leaves a change of structure to the server till, whose maintenance account makes
// it; the connections then go back to the till's own account.
TEST_F(Mise_A_Jour, OnlyTheServerTillsMaintenanceAccountChangesTheStructure) {
    structure_actuelle();
    QString sortie;
    // Creates two accounts on the test database. zt_lignes can only work on rows and run
    // procedures; zt_entretien has every privilege. Both can read mysql.proc.
    ASSERT_EQ(Serveur_Test::administrer(
                  Serveur_Test::instance().dossier_installation(),
                  QStringLiteral(
                      "CREATE USER IF NOT EXISTS 'zt_lignes'@'127.0.0.1' IDENTIFIED BY 'lignes';\n"
                      "GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE ON `%1`.* TO 'zt_lignes'@'127.0.0.1';\n"
                      "GRANT SELECT ON mysql.proc TO 'zt_lignes'@'127.0.0.1';\n"
                      "CREATE USER IF NOT EXISTS 'zt_entretien'@'127.0.0.1' IDENTIFIED BY 'entretien';\n"
                      "GRANT ALL PRIVILEGES ON `%1`.* TO 'zt_entretien'@'127.0.0.1';\n"
                      "GRANT SELECT ON mysql.proc TO 'zt_entretien'@'127.0.0.1';\n")
                      .arg(nom),
                  &sortie),
              0)
        << s(sortie);
    // Both program connections are switched to the row-only account, keeping the rest of their
    // parameters.
    Connexion::Parametres p = Base_Donnees::Instructions().parametres();
    p.utilisateur = QStringLiteral("zt_lignes");
    p.mot_de_passe = QStringLiteral("lignes");
    Base_Donnees::Lecture().definir_parametres(p);
    Base_Donnees::Instructions().definir_parametres(p);
    const QString partage = QDir(Dossier_Programme()).filePath(QStringLiteral("mysql/partage"));
    // Each case says whether the structure is broken, whether a maintenance account is offered,
    // and whether the upgrade should succeed.
    const struct {
        const char* cas;
        bool index_perdu;
        bool compte_entretien;
        bool accepte;
    } cas[] = {
        {"current, with a till's account", false, false, true},
        {"an index lost, with a till's account", true, false, false},
        {"an index lost, on the server till", true, true, true},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.cas);
        // The shared folder is cleared first, so only the case that writes entretien.ini has a
        // maintenance account.
        QDir(partage).removeRecursively();
        if (k.compte_entretien) {
            QDir().mkpath(partage);
            QFile f(QDir(partage).filePath(QStringLiteral("entretien.ini")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The upgrade reads the maintenance account's name and password from this file's
            // [Entretien] section.
            f.write("[Entretien]\nUtilisateur=zt_entretien\nMot_De_Passe=entretien\n");
        }
        if (k.index_perdu)
            c.executer("DROP INDEX IF EXISTS User_ID ON Vente_Table");
        const Par_Nom avant = index(nom);
        try {
            Creer_La_BDD();
            EXPECT_TRUE(k.accepte) << "the upgrade went through";
        } catch (const Erreur_BDD& e) {
            EXPECT_FALSE(k.accepte) << s(e.message());
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("La base de données « %1 » doit être mise à jour, et seul le poste serveur")
                    .arg(nom)))
                << s(e.message());
        }
        // A refused upgrade changes nothing, so the indexes stay as they were just before the
        // attempt.
        if (k.accepte)
            EXPECT_EQ(index(nom), index(reference.nom()));
        else
            EXPECT_EQ(index(nom), avant);
        // Whatever the outcome, both connections must be back on the till's own account, not the
        // maintenance one.
        EXPECT_EQ(Base_Donnees::Instructions().parametres().utilisateur, QStringLiteral("zt_lignes"));
        EXPECT_EQ(Base_Donnees::Lecture().parametres().utilisateur, QStringLiteral("zt_lignes"));
    }
    QDir(partage).removeRecursively();
}

// What a shop records after its database was upgraded: deleted people, barcodes added
// by hand, business dates while the older date columns are no longer filled, and a
// reception whose line was deleted from the administration view, its total kept.
// The flags of a workstation that upgraded one database say nothing of another: the
// wholesale database, or a backup restored from before the upgrade.
TEST_F(Mise_A_Jour, AnOldDatabaseIsUpgradedWhateverTheWorkstationsFlagsSay) {
    // This first database ends with every flag set on the workstation.
    structure_actuelle();
    Creer_La_BDD();
    expect_drapeaux_poses();

    // A second database in the old structure must still get all the scripts, even though this
    // workstation's flags already read "1".
    nouvelle_base();
    ancienne_structure();
    Creer_La_BDD();
    EXPECT_EQ(colonnes(nom), colonnes(reference.nom()));
    EXPECT_EQ(index(nom), index(reference.nom()));
    EXPECT_EQ(valeur("SELECT COUNT(*) FROM maj_appliquee_table"), QString::number(27));
    expect_drapeaux_poses();
}

// Upgrades an up-to-date database from a workstation without flags. Every table except the journal
// must come out with the same checksum. The flag-less case drops the journal first.
TEST_F(Mise_A_Jour, AWorkstationWithoutFlagsReplaysNothingThatTheDatabaseCarries) {
    struct Cas {
        const char* nom;
        bool journal; // false: upgraded by an older version, which kept no record in the database
    };
    for (const Cas& cas :
         {Cas{"records in the database", true}, Cas{"upgraded before records were kept", false}}) {
        SCOPED_TRACE(cas.nom);
        nouvelle_base();
        structure_actuelle();
        oublier_drapeaux();
        if (!cas.journal)
            c.executer("DROP TABLE maj_appliquee_table");

        // Data a shop records after an upgrade: a deleted article, barcodes added by hand, deleted
        // people and business dates. It also has a reception whose line still gives 10 × 70 = 700
        // and another whose total of 500 has no line left.
        c.executer(QStringLiteral(
                       "INSERT INTO Article_Table (Article_ID, Code_Article, Code_Externe, Supprime) VALUES "
                       "(1, '%1', '6130000000011', 0), (2, '%2', '', 0), (3, '%3', '', 1)")
                       .arg(Generer_Code_Article("1"), Generer_Code_Article("2"), Generer_Code_Article("3")));
        c.executer(
            "INSERT INTO Article_BC_Table (Article_ID, CodeBar, Intitule) VALUES (1, '6130000000011', NULL), "
            "(1, '3017620422003', 'AJOUT'), (2, '5449000000996', 'AJOUT')");
        c.executer(
            "INSERT INTO User_Table (User_ID, UserName, Supprime) VALUES (1, 'ADMIN', 0), (2, 'PARTI', 1)");
        c.executer(
            "INSERT INTO Client_Table (Client_ID, Nom, Supprime) VALUES (1, 'BENALI', 1), (2, 'KACI', 0)");
        c.executer(
            "INSERT INTO Fournisseur_Table (Fournisseur_ID, Nom, Supprime) VALUES (1, 'SARL NOUR', 1)");
        c.executer("INSERT INTO Vente_Table (Vente_ID, Operation_Date) VALUES (1, '2025-08-20')");
        c.executer("INSERT INTO Retour_Table (Retour_ID, Operation_Date) VALUES (1, '2025-08-21')");
        c.executer("INSERT INTO Reception_Table (Reception_ID, Operation_Date, Total) VALUES (1, "
                   "'2025-08-19', 700)");
        c.executer(
            "INSERT INTO ReceptionArticle_Table (Reception_ID, Article_ID, Quantite, Prix_Achat) VALUES "
            "(1, 2, 10, 70)");
        c.executer("INSERT INTO Reception_Table (Reception_ID, Operation_Date, Total) VALUES (2, "
                   "'2025-08-18', 500)");
        c.executer("INSERT INTO Perte_Table (Perte_ID, Operation_Date) VALUES (1, '2025-08-22')");
        c.executer(
            "INSERT INTO Credit_Table (Credit_ID, Operation_Date, Montant) VALUES (1, '2025-08-23', 50)");
        // The journal is left out because the flag-less case recreates it, so its checksum changes
        // there by design.
        Par_Nom avant = sommes();
        avant.erase("maj_appliquee_table");

        Creer_La_BDD();
        Par_Nom apres = sommes();
        apres.erase("maj_appliquee_table");
        // Without the journal, the total-correcting script runs again. It sets the total of
        // reception 2, which has no line, to NULL, so reception_table is left out of the
        // comparison.
        if (!cas.journal) {
            // Without records nothing tells that the totals were corrected once already.
            EXPECT_EQ(valeur("SELECT IFNULL(Total, 'NULL') FROM Reception_Table WHERE Reception_ID=2"),
                      "NULL");
            avant.erase("reception_table");
            apres.erase("reception_table");
        }
        EXPECT_EQ(apres, avant);
        EXPECT_EQ(
            valeur("SELECT CONCAT_WS(' ', (SELECT GROUP_CONCAT(Supprime ORDER BY User_ID) FROM User_Table), "
                   "(SELECT GROUP_CONCAT(Supprime ORDER BY Client_ID) FROM Client_Table), (SELECT "
                   "GROUP_CONCAT(Supprime) FROM Fournisseur_Table))"),
            "0,1 1,0 1");
        // Three barcode rows go in and three remain, so no barcode is copied twice.
        EXPECT_EQ(valeur("SELECT COUNT(*) FROM Article_BC_Table"), "3");
        EXPECT_EQ(
            valeur(
                "SELECT CONCAT_WS(' ', (SELECT Operation_Date FROM Vente_Table), (SELECT Operation_Date FROM "
                "Retour_Table), (SELECT GROUP_CONCAT(Operation_Date ORDER BY Reception_ID) FROM "
                "Reception_Table), (SELECT Operation_Date FROM "
                "Perte_Table), (SELECT Operation_Date FROM Credit_Table))"),
            "2025-08-20 2025-08-21 2025-08-19,2025-08-18 2025-08-22 2025-08-23");
        // In both cases the journal ends with 27 records, so a missing journal is rebuilt.
        EXPECT_EQ(valeur("SELECT COUNT(*) FROM maj_appliquee_table"), "27");
        expect_drapeaux_poses();
    }
}

// Codes stored by the older generator for ids of six digits or more carry no check digit:
// given the code of today's generator, once, and only where the old form is what is stored.
TEST_F(Mise_A_Jour, InternalCodesWithoutACheckDigitAreRewrittenOnceAndNothingElse) {
    structure_actuelle();
    // Removing this record makes the code-rewriting script run again on the current structure.
    c.executer("DELETE FROM maj_appliquee_table WHERE Script='Codes_Articles_Cle_EAN13'");
    struct Cas {
        int id;
        const char* stocke;
        QString attendu;
    };
    // For each id, the code stored before the run and the code expected after it. Only the old
    // form of the id's own code is rewritten.
    const Cas cas[] = {
        {42, "2000042000004", "2000042000004"},     // the usual code
        {123456, "2012345600000", code(123456)},    // old form, wrong check digit
        {1234567, "20123456700000", code(1234567)}, // seven digits: fourteen characters
        {100009, "2010000900000", "2010000900000"}, // old form whose last 0 is its check digit
        {234567, "2099999000002", "2099999000002"}, // not the old form of its id
        {456789, "2045678900000", code(456789)},    // a packet, as its parent
        {567890, "", ""},                           // no code at all
    };
    QStringList valeurs;
    for (const Cas& k : cas)
        valeurs
            << QStringLiteral("(%1, '%2', IF(%1=456789, 123456, 0))").arg(k.id).arg(QLatin1String(k.stocke));
    c.executer("INSERT INTO Article_Table (Article_ID, Code_Article, Article_Parent_ID) VALUES " +
               valeurs.join(", "));
    // Guards the test: if today's code for 123456 equalled the stored one, the rewrite could not
    // be seen.
    ASSERT_TRUE(Est_Code_13_Chiffres(code(123456)) && code(123456) != "2012345600000");

    Creer_La_BDD();
    for (const Cas& k : cas)
        EXPECT_EQ(
            valeur(QStringLiteral("SELECT Code_Article FROM Article_Table WHERE Article_ID=%1").arg(k.id)),
            k.attendu)
            << k.id;
    // The script is recorded exactly once, whatever the number of codes it rewrote.
    EXPECT_EQ(valeur("SELECT COUNT(*) FROM maj_appliquee_table WHERE Script='Codes_Articles_Cle_EAN13'"),
              "1");

    // Recorded: an old form stored again later (a backup of another till) is left to it.
    c.executer("UPDATE Article_Table SET Code_Article='2012345600000' WHERE Article_ID=123456");
    // With the record present the script does not run, so the old form stored again stays as it
    // is.
    Creer_La_BDD();
    EXPECT_EQ(valeur("SELECT Code_Article FROM Article_Table WHERE Article_ID=123456"), "2012345600000");
}

// Only "already done" is passed over: a statement failing for another reason (here a table
// lost by hand) stops the upgrade there, records and flags nothing from that script on, and
// reaches the login with the script's name.
TEST_F(Mise_A_Jour, AScriptThatFailsIsNeitherRecordedNorFlaggedAndTheErrorReachesTheCaller) {
    structure_actuelle();
    oublier_drapeaux();
    // Removes the records of both scripts so they would run, then drops the table Credit_Memo
    // needs, so that script fails with an error other than "already done".
    c.executer("DELETE FROM maj_appliquee_table WHERE Script IN ('Credit_Memo', 'Adminstration_Memo')");
    c.executer("DROP TABLE Credit_Table");
    try {
        Creer_La_BDD();
        // Reached only if Creer_La_BDD returned without throwing.
        ADD_FAILURE() << "the upgrade reported success";
    } catch (const Erreur_BDD& e) {
        // 1146 is MySQL's "table doesn't exist" error, passed through unchanged.
        EXPECT_EQ(e.code(), 1146u);
        EXPECT_TRUE(e.message().contains(QStringLiteral("Credit_Memo"))) << s(e.message());
    }
    EXPECT_EQ(valeur("SELECT COUNT(*) FROM maj_appliquee_table WHERE Script IN ('Credit_Memo', "
                     "'Adminstration_Memo')"),
              "0");
    EXPECT_EQ(drapeau(Config::Parametre, Config::Section_Parametres, "Credit_Memo"), "");
    EXPECT_EQ(drapeau(Config::Parametre, Config::Section_Parametres, "Adminstration_Memo"), "")
        << "no later script runs";
    // The workstation's flags were removed, so this "1" was written again during this run for a
    // script before the failure.
    EXPECT_EQ(drapeau(Config::Parametre, Config::Section_Parametres, "User_Access16_Memo"), "1")
        << "the scripts before it are done";
}

TEST_F(Mise_A_Jour, AConnectionDroppedSinceTheLastAttemptIsReopened) {
    structure_actuelle();
    Creer_La_BDD();
    oublier_drapeaux();
    // From our own session, kills the server connection behind each of the program's two
    // connections.
    for (Connexion* programme : {&Base_Donnees::Lecture(), &Base_Donnees::Instructions()})
        c.executer(
            QStringLiteral("KILL %1").arg(programme->interroger("SELECT CONNECTION_ID()")->texte(0, 0)));
    // Succeeds only if the upgrade reopens both killed connections. The flags set again afterwards
    // show that it ran to the end.
    Creer_La_BDD();
    expect_drapeaux_poses();
}

TEST_F(Mise_A_Jour, AnUnreachableServerStopsTheLoginAndSetsNoFlag) {
    structure_actuelle();
    // Points the program at a port where no server listens, so the first connection fails.
    Base_Donnees::Definir(QStringLiteral("127.0.0.1"), Serveur_Test::port_libre(), nom);
    EXPECT_THROW(Creer_La_BDD(), Erreur_BDD);
    for (const QString& d : Drapeaux_MAJ)
        EXPECT_EQ(drapeau(Config::Parametres, Config::Section_MAJ, d), "") << s(d);
    for (const QString& d : Drapeaux_Parametre)
        EXPECT_EQ(drapeau(Config::Parametre, Config::Section_Parametres, d), "") << s(d);
}

// Articles 3, 7, 10 and a packet of 7 (id 12), each referred to from every place that
// keeps an article id.
class Renumerotation : public Mise_A_Jour {
protected:
    // Runs after the fixture's constructor, so the current structure goes into that test's
    // database.
    void SetUp() override {
        structure_actuelle();
        // Articles 3, 7 and 10, plus article 12, a packet of article 7 with unit quantity 6. Ids
        // are deliberately not 1 to N.
        c.executer("INSERT INTO Article_Table (Article_ID, Code_Article, Designation, Article_Parent_ID, "
                   "Packet_Quantite_Unitaire) VALUES (3, '2000003000001', 'A3', 0, 0), (7, '2000007000009', "
                   "'A7', 0, "
                   "0), (10, '2000010000003', 'A10', 0, 0), (12, '2000012000001', 'P7', 7, 6)");
        c.executer(
            "INSERT INTO Article_BC_Table (Article_ID, CodeBar) VALUES (7, '111'), (12, '222'), (3, '333')");
        c.executer("INSERT INTO VenteArticle_Table (Vente_ID, Article_ID, Article_Parent_ID) VALUES (1, 12, "
                   "7), (1, 3, 0)");
        c.executer("INSERT INTO RetourArticle_Table (Retour_ID, Article_ID) VALUES (1, 7)");
        c.executer("INSERT INTO ReceptionArticle_Table (Reception_ID, Article_ID, Article_Parent_ID) VALUES "
                   "(1, 10, 0), "
                   "(1, 12, 7)");
        c.executer("INSERT INTO PerteArticle_Table (Perte_ID, Article_ID) VALUES (1, 10)");
        c.executer("INSERT INTO lot_table (Article_ID) VALUES (10)");
    }

    // Everything that names an article, in a fixed order.
    QStringList references() {
        QStringList l;
        for (const char* sql :
             {"SELECT CONCAT_WS(' ', 'article', Article_ID, Designation, Code_Article, Article_Parent_ID) "
              "FROM "
              "Article_Table ORDER BY Article_ID",
              "SELECT CONCAT_WS(' ', 'bc', Article_ID, CodeBar) FROM Article_BC_Table ORDER BY CodeBar",
              "SELECT CONCAT_WS(' ', 'vente', Article_ID) FROM VenteArticle_Table ORDER BY Article_ID",
              "SELECT CONCAT_WS(' ', 'retour', Article_ID) FROM RetourArticle_Table ORDER BY Article_ID",
              "SELECT CONCAT_WS(' ', 'reception', Article_ID) FROM ReceptionArticle_Table ORDER BY "
              "Article_ID",
              "SELECT CONCAT_WS(' ', 'perte', Article_ID) FROM PerteArticle_Table ORDER BY Article_ID",
              "SELECT CONCAT_WS(' ', 'lot', Article_ID) FROM lot_table ORDER BY Article_ID"})
            l << colonne(QLatin1String(sql));
        return l;
    }
};

// Ids are handed out in ascending order: 3→1, 7→2, 10→3, 12→4. The packet's parent 7 becomes 2,
// and each code is rebuilt from the new id. A reference moved twice (3→1 and then 1→…) would make
// the lists differ.
TEST_F(Renumerotation, ArticlesBecomeOneToNWithEveryReferenceFollowingOnce) {
    Renumeroter_Articles();
    EXPECT_EQ(references(), (QStringList{"article 1 A3 " + code(1) + " 0", "article 2 A7 " + code(2) + " 0",
                                         "article 3 A10 " + code(3) + " 0", "article 4 P7 " + code(4) + " 2",
                                         "bc 2 111", "bc 4 222", "bc 1 333", "vente 1", "vente 4", "retour 2",
                                         "reception 3", "reception 4", "perte 3", "lot 3"}));
    EXPECT_EQ(drapeau(Config::Parametres, Config::Section_MAJ, "ARTICLECOD_1_4_4_1"), "1");
    // After 1 to 4 the next free article id is 5.
    EXPECT_EQ(Nouvel_ID(QStringLiteral("Article_Table")), 5);

    // A gap made since: neither this workstation nor another one renumbers again.
    c.executer("INSERT INTO Article_Table (Article_ID, Designation) VALUES (20, 'A20')");
    const QStringList apres = references();
    Renumeroter_Articles();
    EXPECT_EQ(references(), apres);
    oublier_drapeaux();
    Renumeroter_Articles();
    EXPECT_EQ(references(), apres);
    // The flag file had been removed, so this "1" was written again by the last call even though
    // it renumbered nothing.
    EXPECT_EQ(drapeau(Config::Parametres, Config::Section_MAJ, "ARTICLECOD_1_4_4_1"), "1");
}

TEST_F(Renumerotation, AFailureLeavesEveryArticleAsItWasAndTheFlagUnset) {
    const QStringList avant = references();
    // Renaming lot_table's column makes the last update fail. The column is renamed back before
    // comparing so that references() can read it. Every article and reference must be as before,
    // so the earlier updates were undone.
    c.executer("ALTER TABLE lot_table CHANGE Article_ID Article_Lot int"); // the last joined update fails
    EXPECT_THROW(Renumeroter_Articles(), Erreur_BDD);
    c.executer("ALTER TABLE lot_table CHANGE Article_Lot Article_ID int");
    EXPECT_EQ(references(), avant);
    EXPECT_EQ(drapeau(Config::Parametres, Config::Section_MAJ, "ARTICLECOD_1_4_4_1"), "");
}
} // namespace
