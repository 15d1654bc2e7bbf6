#include "Mise_A_Jour.h"

#include "Base_Donnees.h"
#include "Codes_Internes.h"
#include "Configuration.h"
#include "Erreur_BDD.h"
#include "Fichier_Ini.h"
#include "Literaux.h"
#include "Scripts_SQL.h"
#include "Sql.h"
#include "Transaction.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {
const QString Cle_Renumerotation = QStringLiteral("ARTICLECOD_1_4_4_1");

// The server's answers that mean a statement's effect is already there. Any other error
// stops the upgrade: the script is not recorded and the login shows the error.
constexpr unsigned Code_Table_Existe = 1050;   // CREATE TABLE of a table that exists
constexpr unsigned Code_Table_Inconnue = 1051; // DROP TABLE of a table already gone
constexpr unsigned Code_Colonne_Existe = 1060; // ADD of a column that exists
constexpr unsigned Code_Absent = 1305;         // DROP PROCEDURE/FUNCTION of one already gone
// CREATE TRIGGER of a trigger that exists.
constexpr unsigned Code_Declencheur_Existe = 1359;

// Where a script's flag is kept on each workstation, for the versions that read it. The
// database's own record (maj_appliquee_table) is what decides.
enum class Drapeau {
    MAJ,       // Parametres.ini [MAJ]
    Parametre, // Parametre.ini [Parametres]
    Aucun,     // this version's scripts: recorded in the database alone
};

struct Script;
// A step written in code, run in place of sending the statements one by one (it may send
// them itself, see Envoyer_Tout).
using Etape = void (*)(const Script&);

// One upgrade, applied once per database: its statements are sent in order; an error whose
// code is in deja_fait means the statement's effect is already there and is passed over.
struct Script {
    QString nom; // its flag and its record
    Drapeau drapeau;
    QStringList instructions;
    QList<unsigned> deja_fait;
    Etape etape = nullptr;
};

void Envoyer(const QString& sql, const QList<unsigned>& deja_fait) {
    try {
        Executer_SQL(sql);
    } catch (const Erreur_BDD& e) {
        if (!deja_fait.contains(e.code()))
            throw;
    }
}

void Envoyer_Tout(const Script& script) {
    for (const QString& i : script.instructions)
        Envoyer(i, script.deja_fait);
}

// A column added by a script and the statement that gives it a first value. Replaying
// that statement on a database that already had the column would wipe what was
// recorded since, so it runs only where the script itself added the column.
struct Colonne_Ajoutee {
    QString table;
    QString colonne;
    QString ajout;
    QString premiere_valeur;
};

const QList<Colonne_Ajoutee>& Colonnes_Operation_Date() {
    static const QList<Colonne_Ajoutee> c = {
        {QStringLiteral("Vente_Table"), QStringLiteral("Operation_Date"),
         QStringLiteral("ALTER TABLE `Vente_Table` ADD(Operation_Date DateTime);"),
         QStringLiteral("UPDATE Vente_Table SET Operation_Date=Vente_Date;")},
        {QStringLiteral("Retour_Table"), QStringLiteral("Operation_Date"),
         QStringLiteral("ALTER TABLE `Retour_Table` ADD(Operation_Date DateTime);"),
         QStringLiteral("UPDATE Retour_Table SET Operation_Date=Retour_Date;")},
        {QStringLiteral("Reception_Table"), QStringLiteral("Operation_Date"),
         QStringLiteral("ALTER TABLE `Reception_Table` ADD(Operation_Date DateTime);"),
         QStringLiteral("UPDATE Reception_Table SET Operation_Date=Reception_Date;")},
        {QStringLiteral("Perte_Table"), QStringLiteral("Operation_Date"),
         QStringLiteral("ALTER TABLE `Perte_Table` ADD(Operation_Date DateTime);"),
         QStringLiteral("UPDATE Perte_Table SET Operation_Date=Perte_Date;")},
        {QStringLiteral("Credit_Table"), QStringLiteral("Operation_Date"),
         QStringLiteral("ALTER TABLE `Credit_Table` ADD(Operation_Date DateTime);"),
         QStringLiteral("UPDATE Credit_Table SET Operation_Date=Date;")},
    };
    return c;
}

const QList<Colonne_Ajoutee>& Colonnes_Supprime() {
    static const QList<Colonne_Ajoutee> c = {
        {QStringLiteral("User_Table"), QStringLiteral("Supprime"),
         QStringLiteral("ALTER TABLE `User_Table` ADD(Supprime int(1));"),
         QStringLiteral("UPDATE User_Table SET Supprime=0;")},
        {QStringLiteral("Fournisseur_Table"), QStringLiteral("Supprime"),
         QStringLiteral("ALTER TABLE `Fournisseur_Table` ADD(Supprime int(1));"),
         QStringLiteral("UPDATE Fournisseur_Table SET Supprime=0;")},
        {QStringLiteral("Client_Table"), QStringLiteral("Supprime"),
         QStringLiteral("ALTER TABLE `Client_Table` ADD(Supprime int(1));"),
         QStringLiteral("UPDATE Client_Table SET Supprime=0;")},
    };
    return c;
}

QStringList Ajouts(const QList<Colonne_Ajoutee>& colonnes) {
    QStringList l;
    for (const Colonne_Ajoutee& c : colonnes)
        l << c.ajout;
    return l;
}

QString Creation_Article_BC_Table() {
    return QStringLiteral("CREATE TABLE article_bc_table (BC_ID int(11) NOT NULL auto_increment, "
                          "Article_ID int(11) default NULL, CodeBar varchar(15) default NULL, "
                          "Intitule varchar(100) default NULL, Genre_ID int(11) default NULL, "
                          "DateHeure varchar(24) default NULL, PRIMARY KEY (BC_ID)) "
                          "ENGINE=InnoDB AUTO_INCREMENT=1094 DEFAULT CHARSET=latin1;");
}

bool Table_Existe(const QString& table) {
    const Donnees_Ptr d = Interroger_SQL(
        QStringLiteral("SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA='%1' "
                       "AND TABLE_NAME='%2'")
            .arg(Echapper_Quotes(Base_Donnees::Nom_Base().toLower()), Echapper_Quotes(table.toLower())));
    return d->nb_lignes() > 0 && d->entier(0, 0) > 0;
}

// Looked for before it is made: a till's account may read the structure, not change it.
void Creer_Journal() {
    if (Table_Existe(QStringLiteral("maj_appliquee_table")))
        return;
    Executer_SQL(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS maj_appliquee_table (Script varchar(64) NOT NULL, DateHeure "
        "varchar(24) DEFAULT NULL, PRIMARY KEY (Script)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));
}

// The scripts this database already carries, whichever workstation applied them.
QSet<QString> Lire_Journal() {
    const Donnees_Ptr d = Interroger_SQL(QStringLiteral("SELECT Script FROM maj_appliquee_table"));
    QSet<QString> s;
    for (int l = 0; l < d->nb_lignes(); ++l)
        s.insert(d->texte(l, 0).toLower());
    return s;
}

bool Est_Journalise(const QSet<QString>& journal, const QString& script) {
    return journal.contains(script.toLower());
}

void Journaliser(const QString& script) {
    // Another workstation may have recorded it meanwhile.
    Executer_SQL(
        QStringLiteral("INSERT IGNORE INTO maj_appliquee_table (Script, DateHeure) VALUES ('%1', '%2')")
            .arg(Echapper_Quotes(script), Echapper_Quotes(Horodatage_DateHeure())));
}

// Lower-case names of the table's columns; empty when the table does not exist.
QSet<QString> Colonnes(const QString& table) {
    const Donnees_Ptr d =
        Interroger_SQL(QStringLiteral("SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE "
                                      "TABLE_SCHEMA='%1' AND TABLE_NAME='%2'")
                           .arg(Echapper_Quotes(Base_Donnees::Nom_Base()), Echapper_Quotes(table.toLower())));
    QSet<QString> s;
    for (int l = 0; l < d->nb_lignes(); ++l)
        s.insert(d->texte(l, 0).toLower());
    return s;
}

void Ajouter_Colonnes_Protege(const QList<Colonne_Ajoutee>& colonnes, const Script& script) {
    QList<bool> deja_la;
    for (const Colonne_Ajoutee& c : colonnes)
        deja_la << Colonnes(c.table).contains(c.colonne.toLower());
    for (const Colonne_Ajoutee& c : colonnes)
        Envoyer(c.ajout, script.deja_fait);
    for (qsizetype i = 0; i < colonnes.size(); ++i)
        if (!deja_la[i])
            Executer_SQL(colonnes[i].premiere_valeur);
}

void Ajouter_Operation_Date(const Script& script) {
    Ajouter_Colonnes_Protege(Colonnes_Operation_Date(), script);
}

void Ajouter_Supprime(const Script& script) {
    Ajouter_Colonnes_Protege(Colonnes_Supprime(), script);
}

// Rebuilds the barcode table in its current shape, filled from Code_Externe.
void Reconstruire_Codes_Barres(const Script& script) {
    const QSet<QString> colonnes = Colonnes(QStringLiteral("article_bc_table"));
    if (colonnes.contains(QStringLiteral("bc_id")))
        return; // already rebuilt: rebuilding again would lose every barcode added since
    // The old table holds barcodes typed by hand: they are kept beside those of Code_Externe.
    // A failure to keep them stops here, before the table is dropped.
    const bool anciens =
        colonnes.contains(QStringLiteral("article_id")) && colonnes.contains(QStringLiteral("codebar"));
    if (anciens) {
        Executer_SQL(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS Anciens_Codes_Barres"));
        const QString intitule = colonnes.contains(QStringLiteral("intitule")) ? QStringLiteral("Intitule")
                                                                               : QStringLiteral("NULL");
        Executer_SQL(QStringLiteral("CREATE TEMPORARY TABLE Anciens_Codes_Barres AS SELECT Article_ID, "
                                    "CodeBar, %1 AS Intitule FROM article_bc_table")
                         .arg(intitule));
    }
    Envoyer_Tout(script);
    if (anciens) {
        Executer_SQL(QStringLiteral("INSERT INTO Article_BC_Table (Article_ID, CodeBar, Intitule) "
                                    "SELECT a.Article_ID, a.CodeBar, a.Intitule FROM Anciens_Codes_Barres a "
                                    "WHERE NOT EXISTS (SELECT 1 FROM Article_BC_Table b "
                                    "WHERE b.Article_ID <=> a.Article_ID AND b.CodeBar <=> a.CodeBar)"));
        Executer_SQL(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS Anciens_Codes_Barres"));
    }
}

QString Mise_A_Jour_Code(qint64 article_id) {
    const QString id = QString::number(article_id);
    return QStringLiteral("UpDate Article_Table SET Code_Article='%1' WHERE Article_ID=%2")
        .arg(Echapper_Quotes(Generer_Code_Article(id)), id);
}

// The old procedures go, then every article's internal code is computed again from its id.
void Recalculer_Codes(const Script& script) {
    Envoyer_Tout(script);
    const Donnees_Ptr articles = Interroger_SQL(QStringLiteral("SELECT Article_ID FROM Article_Table"));
    for (int l = 0; l < articles->nb_lignes(); ++l)
        Executer_SQL(Mise_A_Jour_Code(articles->entier(l, 0)));
}

// Up to an older version, an id of six digits or more gave "20", the id and "00000": thirteen
// characters or more with no check digit, which no label can print. Such a code is given the
// one the generator makes now; a code that differs from that old form was set otherwise and
// stays, and so does an old form that happens to end with its right check digit, as labels
// may carry it.
void Corriger_Codes_Sans_Cle(const Script&) {
    const Donnees_Ptr d = Interroger_SQL(
        QStringLiteral("SELECT Article_ID, Code_Article FROM Article_Table WHERE Article_ID>=100000 AND "
                       "Code_Article=CONCAT('20', Article_ID, '00000')"));
    for (int l = 0; l < d->nb_lignes(); ++l) {
        const QString ancien = d->texte(l, 1);
        if (Est_Code_13_Chiffres(ancien) && Calculer_Cle_EAN13(ancien.left(12)) == ancien.right(1))
            continue;
        const QString id = QString::number(d->entier(l, 0));
        // Only while it still holds the old form: another till may have set it meanwhile.
        Executer_SQL(QStringLiteral("UPDATE Article_Table SET Code_Article='%1' WHERE Article_ID=%2 AND "
                                    "Code_Article='%3'")
                         .arg(Echapper_Quotes(Generer_Code_Article(id)), id, Echapper_Quotes(ancien)));
    }
}

// CREATE PROCEDURE texts carry ";" inside their body: each goes whole, on the reading
// connection.
void Recreer_Annulation_Vente(const Script& script) {
    Envoyer_Tout(script);
    Base_Donnees::Lecture().executer(Texte_Procedure(QStringLiteral("Annulation_Vente")));
}

// Older databases hold MyISAM tables (the barcode table at least): a crash can corrupt them and
// they take no part in a transaction, so a document's barcode or line could outlive its
// rollback. Converted once, like any script.
void Convertir_En_InnoDB() {
    const Donnees_Ptr d = Interroger_SQL(
        QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA='%1' AND "
                       "TABLE_TYPE='BASE TABLE' AND ENGINE<>'InnoDB'")
            .arg(Echapper_Quotes(Base_Donnees::Nom_Base())));
    for (int l = 0; l < d->nb_lignes(); ++l)
        Executer_SQL(QStringLiteral("ALTER TABLE `%1` ENGINE=InnoDB").arg(d->texte(l, 0)));
}

void Passer_En_InnoDB(const Script&) {
    Convertir_En_InnoDB();
}

// The statements of schema.sql that create a table of this version, with its triggers: a
// database made by an older version gets the table exactly as a new one has it.
QStringList Instructions_Table(const QString& table) {
    QStringList r;
    for (const QString& i : Instructions_Script(QStringLiteral("schema.sql"))) {
        const QString t = i.simplified();
        if (t.startsWith(QStringLiteral("CREATE TABLE %1 ").arg(table), Qt::CaseInsensitive) ||
            (t.startsWith(QLatin1String("CREATE TRIGGER"), Qt::CaseInsensitive) &&
             t.contains(QStringLiteral(" ON %1 ").arg(table), Qt::CaseInsensitive)))
            r << i;
    }
    return r;
}

// Every upgrade, in the order it is applied; a new one goes at the end. The names are the
// workstations' flags and the database's records: they never change.
const QList<Script>& Scripts() {
    static const QList<Script> s = {
        {QStringLiteral("Modify_Vente_Table"),
         Drapeau::MAJ,
         {QStringLiteral("ALTER TABLE Vente_table MODIFY Vente_Date DateTime;"),
          QStringLiteral("Alter table Vente_table add ( Ancien_Credit_Client Double default '0' , "
                         "Nouveau_Credit_Client Double default '0' , Credit_ID int(11) , Verouille Int(1));"),
          QStringLiteral("ALTER TABLE VenteArticle_table add ( PU_Original Double);"),
          QStringLiteral("ALTER TABLE VenteArticle_table MODIFY PU_Original Double AFTER PU;")},
         {Code_Colonne_Existe}},
        {QStringLiteral("Contenance_String"),
         Drapeau::MAJ,
         {QStringLiteral("ALTER TABLE Article_table MODIFY Contenance VARCHAR(20);")},
         {}},
        {QStringLiteral("MAJ_2891"),
         Drapeau::MAJ,
         {QStringLiteral("ALTER TABLE User_table MODIFY User_ID int not null Auto_Increment;")},
         {}},
        {QStringLiteral("Ajout_Supprime_Article"),
         Drapeau::MAJ,
         {QStringLiteral("alter table article_table add ( Supprime int(1) default '0');"),
          QStringLiteral("UPDATE Article_Table SET Supprime=0 WHERE Supprime IS NULL")},
         {Code_Colonne_Existe}},
        // Followed by the recomputation of every internal code.
        {QStringLiteral("MAJ_1_4_4_1"),
         Drapeau::MAJ,
         {QStringLiteral("DROP PROCEDURE Validation_Vente;"),
          QStringLiteral("DROP PROCEDURE Validation_Perte;"),
          QStringLiteral("DROP PROCEDURE Validation_Retour;"),
          QStringLiteral("DROP PROCEDURE Validation_Reception;"),
          QStringLiteral("DROP FUNCTION Somme_Vente_Article;"),
          QStringLiteral("DROP FUNCTION Somme_Perte_Article;"),
          QStringLiteral("DROP FUNCTION Somme_Retour_Article;"),
          QStringLiteral("DROP FUNCTION Somme_Reception_Article;")},
         {Code_Absent},
         Recalculer_Codes},
        // Followed by the creation of Annulation_Vente.
        {QStringLiteral("Modif_Annul_Vent"),
         Drapeau::MAJ,
         {QStringLiteral("DROP PROCEDURE Annulation_Vente")},
         {Code_Absent},
         Recreer_Annulation_Vente},
        {QStringLiteral("Modifier_Retour_Table_Memo"),
         Drapeau::Parametre,
         {QStringLiteral(
             "ALTER TABLE retour_table ADD (Montant_Total double default NULL, Montant_Rembourse double "
             "default NULL, Ancien_Credit_Client double default NULL, Nouveau_Credit_Client double "
             "default NULL, Credit_ID int(11) default NULL, Verouille int(11) default NULL);")},
         {Code_Colonne_Existe}},
        {QStringLiteral("Vente_Par_Lots_Memo"),
         Drapeau::Parametre,
         {QStringLiteral(
             "CREATE TABLE lot_table (Article_ID int(11) default NULL, Peremption_Date date default NULL, "
             "Prix_Achat double default NULL, Prix_Vente double default NULL, Quantite double default "
             "NULL, KEY Article (Article_ID)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;")},
         {Code_Table_Existe}},
        {QStringLiteral("Montant_Total_Retour_Table_Memo"),
         Drapeau::Parametre,
         {QStringLiteral("ALTER TABLE retour_table ADD (Montant_Total double default NULL);")},
         {Code_Colonne_Existe}},
        {QStringLiteral("Article_BC_Table_Memo"),
         Drapeau::Parametre,
         {QStringLiteral("DROP Table article_bc_table;"), Creation_Article_BC_Table(),
          QStringLiteral("TRUNCATE Table Article_BC_Table;"),
          QStringLiteral(
              "INSERT INTO Article_BC_Table(Article_ID, CodeBar) (SELECT Article_ID, Code_Externe FROM "
              "Article_Table WHERE Code_Externe<>'');")},
         {Code_Table_Inconnue},
         Reconstruire_Codes_Barres},
        {QStringLiteral("Suppression_1_Memo"),
         Drapeau::Parametre,
         {QStringLiteral(
             "DELETE from article_bc_table  where Article_ID in(SELECT Article_ID FROM Article_Table "
             "WHERE Supprime<>0);")},
         {}},
        {QStringLiteral("Date1899_Memo"),
         Drapeau::Parametre,
         {QStringLiteral("UPDATE Article_Table SET Peremption_Date=null WHERE Peremption_Date='1899-12-30'")},
         {}},
        {QStringLiteral("User_Access_Memo"),
         Drapeau::Parametre,
         {QStringLiteral(
             "ALTER TABLE User_Table ADD (D1 int Default -1, D2 int Default -1, D3 int Default -1, D4 int "
             "Default -1, D5 int Default -1, D6 int Default -1, D7 int Default -1, D8 int Default -1, D9 "
             "int Default -1, D10 int Default -1, D11 int Default -1, D12 int Default -1, D13 int "
             "Default -1, D14 int Default -1, D15 int Default -1);")},
         {Code_Colonne_Existe}},
        {QStringLiteral("User_Access16_Memo"),
         Drapeau::Parametre,
         {QStringLiteral("ALTER TABLE User_Table ADD (D16 int Default -1);")},
         {Code_Colonne_Existe}},
        {QStringLiteral("Credit_Memo"),
         Drapeau::Parametre,
         {QStringLiteral("ALTER TABLE `Credit_Table` ADD(Motif varchar(100))")},
         {Code_Colonne_Existe}},
        // Its first values are copied table by table, see Colonnes_Operation_Date().
        {QStringLiteral("Operation_Date_Memo"),
         Drapeau::Parametre,
         Ajouts(Colonnes_Operation_Date()),
         {Code_Colonne_Existe},
         Ajouter_Operation_Date},
        {QStringLiteral("Corriger_Operation_Date_Memo"),
         Drapeau::Parametre,
         {QStringLiteral("ALTER TABLE `Vente_Table`  CHANGE  `Operation_Date`  `Operation_Date` Date;"),
          QStringLiteral("ALTER TABLE `Retour_Table`  CHANGE  `Operation_Date`  `Operation_Date` Date;"),
          QStringLiteral("ALTER TABLE `Reception_Table`  CHANGE  `Operation_Date`  `Operation_Date` Date;"),
          QStringLiteral("ALTER TABLE `Perte_Table`  CHANGE  `Operation_Date`  `Operation_Date` Date;"),
          QStringLiteral("ALTER TABLE `Credit_Table`  CHANGE  `Operation_Date`  `Operation_Date` Date;")},
         {}},
        {QStringLiteral("BC_ID_Type_ID_Memo"),
         Drapeau::Parametre,
         {QStringLiteral("ALTER TABLE `article_bc_table` ADD(BC_ID int);"),
          QStringLiteral("ALTER TABLE `article_bc_table` ADD(Genre_ID int);"),
          QStringLiteral("ALTER TABLE `article_bc_table` ADD(DateHeure varchar(24));"),
          QStringLiteral("ALTER TABLE `article_table` ADD(BC_ID int);")},
         {Code_Colonne_Existe}},
        {QStringLiteral("Corriger_TotalArrivage_Memo"),
         Drapeau::Parametre,
         {QStringLiteral(
             "UPDATE Reception_Table SET Total=(SELECT SUM(Quantite * Prix_Achat) FROM "
             "ReceptionArticle_Table WHERE ReceptionArticle_Table.Reception_ID=Reception_Table.Reception_"
             "ID)")},
         {}},
        // Its first values are set table by table, see Colonnes_Supprime().
        {QStringLiteral("Add_Suprime_Memo"),
         Drapeau::Parametre,
         Ajouts(Colonnes_Supprime()),
         {Code_Colonne_Existe},
         Ajouter_Supprime},
        {QStringLiteral("Adminstration_Memo"),
         Drapeau::Parametre,
         {QStringLiteral("ALTER TABLE User_Table ADD (D17 int Default 0);")},
         {Code_Colonne_Existe}},
        {QStringLiteral("Moteur_InnoDB"), Drapeau::Aucun, {}, {}, Passer_En_InnoDB},
        {QStringLiteral("Jeton_Table"),
         Drapeau::Aucun,
         {QStringLiteral("CREATE TABLE IF NOT EXISTS jeton_table (Jeton varchar(40) NOT NULL, Operation_Date "
                         "datetime DEFAULT NULL, PRIMARY KEY (Jeton)) ENGINE=InnoDB DEFAULT CHARSET=latin1")},
         {}},
        {QStringLiteral("Rapport_Cloture_Table"),
         Drapeau::Aucun,
         Instructions_Table(QStringLiteral("rapport_cloture_table")),
         {Code_Table_Existe}},
        {QStringLiteral("Journal_Actions_Table"),
         Drapeau::Aucun,
         Instructions_Table(QStringLiteral("journal_actions_table")),
         {Code_Table_Existe, Code_Declencheur_Existe}},
        // The stock when a count was typed: the close adds what moved since.
        {QStringLiteral("Quantite_Comptage"),
         Drapeau::Aucun,
         {QStringLiteral(
             "ALTER TABLE Article_Table ADD Quantite_Comptage double DEFAULT NULL AFTER Quantite_Modified")},
         {Code_Colonne_Existe}},
        {QStringLiteral("Codes_Articles_Cle_EAN13"), Drapeau::Aucun, {}, {}, Corriger_Codes_Sans_Cle},
    };
    return s;
}

// A client-library error means the server went away: it is reported as it is.
bool Erreur_De_Connexion(const Erreur_BDD& e) {
    return e.code() >= 2000 && e.code() < 3000;
}

void Poser_Drapeau(const Script& script) {
    switch (script.drapeau) {
    case Drapeau::MAJ:
        Fichier_Ini(Config::Parametres).ecrire_booleen(Config::Section_MAJ, script.nom, true);
        break;
    case Drapeau::Parametre:
        Fichier_Ini(Config::Parametre).ecrire_booleen(Config::Section_Parametres, script.nom, true);
        break;
    case Drapeau::Aucun:
        break;
    }
}

// The database's own record decides: the workstation's flags say what it did to some database,
// maybe another one ("Zelvamor_Gros" beside "Zelvamor") or a backup restored since. They are
// still written, for the versions that read them. A script is recorded only once every
// statement has taken effect or was found already done; the first other error stops the
// upgrade, so that no later script runs on a structure it does not expect.
void Appliquer_Scripts(const QSet<QString>& journal) {
    for (const Script& s : Scripts()) {
        if (!Est_Journalise(journal, s.nom)) {
            try {
                if (s.etape)
                    s.etape(s);
                else
                    Envoyer_Tout(s);
            } catch (const Erreur_BDD& e) {
                if (Erreur_De_Connexion(e))
                    throw;
                throw Erreur_BDD(e.code(),
                                 QStringLiteral("La mise à jour « %1 » de la base de données a échoué : %2")
                                     .arg(s.nom, e.message()));
            }
            Journaliser(s.nom);
        }
        Poser_Drapeau(s);
    }
}

// "CREATE INDEX IF NOT EXISTS <name> ON <table> (...)": the index and its table, lower case.
std::pair<QString, QString> Index_Et_Table(const QString& instruction) {
    static const QRegularExpression motif(
        QStringLiteral("INDEX\\s+IF\\s+NOT\\s+EXISTS\\s+(\\w+)\\s+ON\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = motif.match(instruction);
    return {m.captured(1).toLower(), m.captured(2).toLower()};
}

// The secondary indexes of index.sql this database lacks, as their statements.
QStringList Index_Manquants() {
    const Donnees_Ptr d = Interroger_SQL(
        QStringLiteral(
            "SELECT DISTINCT LOWER(TABLE_NAME), LOWER(INDEX_NAME) FROM INFORMATION_SCHEMA.STATISTICS "
            "WHERE TABLE_SCHEMA='%1'")
            .arg(Echapper_Quotes(Base_Donnees::Nom_Base().toLower())));
    QSet<QString> presents;
    for (int l = 0; l < d->nb_lignes(); ++l)
        presents.insert(d->texte(l, 0) + QLatin1Char('.') + d->texte(l, 1));
    QStringList manquants;
    for (const QString& i : Instructions_Script(QStringLiteral("index.sql"))) {
        const auto [index, table] = Index_Et_Table(i);
        if (index.isEmpty() || !presents.contains(table + QLatin1Char('.') + index))
            manquants << i;
    }
    return manquants;
}

// The same file a new database gets its indexes from; each statement says IF NOT EXISTS.
void Creer_Index_Secondaires() {
    for (const QString& i : Index_Manquants())
        Executer_SQL(i);
}

// The procedure as the server holds it, written as our own files write it; empty when absent.
QString Procedure_Installee(const QString& nom) {
    try {
        const Donnees_Ptr d =
            Base_Donnees::Lecture().interroger(QStringLiteral("SHOW CREATE PROCEDURE %1").arg(nom));
        const int c = d->indice_champ(u"Create Procedure");
        if (d->nb_lignes() == 0 || c < 0)
            return {};
        static const QRegularExpression entete(
            QStringLiteral("^CREATE\\s+(DEFINER=\\S+\\s+)?PROCEDURE\\s+`?(\\w+)`?"),
            QRegularExpression::CaseInsensitiveOption);
        QString texte = d->texte(0, c).trimmed();
        texte.replace(entete, QStringLiteral("CREATE PROCEDURE \\2"));
        return texte;
    } catch (const Erreur_BDD& e) {
        if (e.code() != Code_Absent)
            throw;
        return {};
    }
}

// Each procedure is replaced in one statement, and only when it differs from ours: another
// workstation validating a sale during this login never finds the procedure missing, which
// would leave its lines written and its stock unmoved.
void Reinstaller_Procedure(const QString& nom) {
    const QString texte = Texte_Procedure(nom);
    if (Procedure_Installee(nom) == texte)
        return;
    QString remplacement = texte;
    remplacement.replace(
        QRegularExpression(QStringLiteral("^CREATE\\s+PROCEDURE"), QRegularExpression::CaseInsensitiveOption),
        QStringLiteral("CREATE OR REPLACE PROCEDURE"));
    Base_Donnees::Lecture().executer(remplacement);
}

// The functions of older versions, gone for good.
const char* const Anciennes_Fonctions[] = {"Somme_Vente_Article", "Somme_Retour_Article",
                                           "Somme_Reception_Article", "Somme_Perte_Article"};

// Those this database still has.
QStringList Anciennes_Fonctions_Presentes() {
    QStringList noms;
    for (const char* nom : Anciennes_Fonctions)
        noms << QStringLiteral("'%1'").arg(QString::fromLatin1(nom).toLower());
    const Donnees_Ptr d = Interroger_SQL(
        QStringLiteral("SELECT ROUTINE_NAME FROM INFORMATION_SCHEMA.ROUTINES WHERE ROUTINE_SCHEMA='%1' AND "
                       "ROUTINE_TYPE='FUNCTION' AND LOWER(ROUTINE_NAME) IN (%2)")
            .arg(Echapper_Quotes(Base_Donnees::Nom_Base().toLower()), noms.join(QLatin1Char(','))));
    QStringList r;
    for (int l = 0; l < d->nb_lignes(); ++l)
        r << d->texte(l, 0);
    return r;
}

void Reinstaller_Procedures() {
    for (const QString& nom : Anciennes_Fonctions_Presentes())
        Envoyer(QStringLiteral("DROP FUNCTION %1").arg(nom), {Code_Absent});
    // Annulation_Vente too, so that a sale cancellation altered or lost by hand comes back.
    for (const QString& nom : Noms_Procedures())
        Reinstaller_Procedure(nom);
}

// Whether the database lacks anything the upgrade gives, found by reading only.
bool Mise_A_Jour_Necessaire() {
    if (!Table_Existe(QStringLiteral("maj_appliquee_table")))
        return true;
    const QSet<QString> journal = Lire_Journal();
    for (const Script& s : Scripts())
        if (!Est_Journalise(journal, s.nom))
            return true;
    if (!Index_Manquants().isEmpty() || !Anciennes_Fonctions_Presentes().isEmpty())
        return true;
    for (const QString& nom : Noms_Procedures())
        if (Procedure_Installee(nom) != Texte_Procedure(nom))
            return true;
    return false;
}

// The server's refusals of a right: the account may not change the structure.
bool Refus_De_Droit(unsigned code) {
    return code == 1044 || code == 1142 || code == 1143 || code == 1227 || code == 1370;
}

// A change of structure that the account of this till may not make: only the server till may.
// The server's own words go to the log, not to the cashier.
[[noreturn]] void Refuser_Hors_Poste_Serveur(const Erreur_BDD& e) {
    qWarning("Mise à jour refusée par le serveur : %s", qPrintable(e.message()));
    throw Erreur_BDD(
        e.code(),
        QStringLiteral("La base de données « %1 » doit être mise à jour, et seul le poste serveur peut le "
                       "faire : démarrez Zelvamor sur le poste serveur et connectez-vous-y à cette "
                       "base, puis réessayez ici.")
            .arg(Base_Donnees::Nom_Base()));
}

void Renumeroter_Articles_Sur_La_Base(Fichier_Ini& parametres);

void Avec_Droits_De_Structure(const std::function<void()>& faire) {
    Base_Donnees::Avec_Compte_Entretien([&] {
        try {
            faire();
        } catch (const Erreur_BDD& e) {
            if (Refus_De_Droit(e.code()))
                Refuser_Hors_Poste_Serveur(e);
            throw;
        }
    });
}
} // namespace

void Creer_La_BDD() {
    // Fresh connections for each attempt: one that the server dropped since the last attempt
    // must not fail the first statements, and an unreachable server stops the login here,
    // before any flag says that a script was applied.
    Base_Donnees::Lecture().deconnecter();
    Base_Donnees::Instructions().deconnecter();
    Base_Donnees::Instructions().connecter();
    // Most logins find the database current, which any till may see by reading; a change
    // takes the maintenance account, which only the server till holds.
    if (!Mise_A_Jour_Necessaire()) {
        for (const Script& s : Scripts())
            Poser_Drapeau(s);
        return;
    }
    Avec_Droits_De_Structure([] {
        Creer_Journal();
        Appliquer_Scripts(Lire_Journal());
        Creer_Index_Secondaires();
        Reinstaller_Procedures();
    });
}

void Renumeroter_Articles() {
    Fichier_Ini parametres(Config::Parametres);
    if (parametres.lire_booleen(Config::Section_MAJ, Cle_Renumerotation))
        return;
    Avec_Droits_De_Structure([&] { Renumeroter_Articles_Sur_La_Base(parametres); });
}

namespace {
void Renumeroter_Articles_Sur_La_Base(Fichier_Ini& parametres) {
    Creer_Journal();
    // Renumbered once from another workstation: doing it again would change the codes of
    // articles labelled since.
    if (Est_Journalise(Lire_Journal(), Cle_Renumerotation)) {
        parametres.ecrire_booleen(Config::Section_MAJ, Cle_Renumerotation, true);
        return;
    }

    // Every reference moves in one transaction, which a MyISAM table would escape.
    Convertir_En_InnoDB();

    // In ascending order each new id is at most the old one, and every id below it is
    // already free: no update ever lands on a key still held by a later row.
    const Donnees_Ptr articles =
        Interroger_SQL(QStringLiteral("SELECT Article_ID FROM Article_Table ORDER BY Article_ID"));
    const int n = articles->nb_lignes();

    Executer_SQL(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS Renumerotation_Article"));
    Executer_SQL(QStringLiteral(
        "CREATE TEMPORARY TABLE Renumerotation_Article (Ancien_ID int NOT NULL, Nouveau_ID int "
        "NOT NULL, PRIMARY KEY (Ancien_ID))"));
    constexpr int Par_Envoi = 1000;
    for (int debut = 0; debut < n; debut += Par_Envoi) {
        QStringList valeurs;
        for (int l = debut; l < qMin(n, debut + Par_Envoi); ++l)
            valeurs << QStringLiteral("(%1,%2)").arg(articles->entier(l, 0)).arg(l + 1);
        Executer_SQL(QStringLiteral("INSERT INTO Renumerotation_Article (Ancien_ID, Nouveau_ID) VALUES ") +
                     valeurs.join(QLatin1Char(',')));
    }

    const auto suivre = [](const QString& table, const QString& colonne) {
        Executer_SQL(
            QStringLiteral(
                "UPDATE %1 t JOIN Renumerotation_Article m ON t.%2=m.Ancien_ID SET t.%2=m.Nouveau_ID")
                .arg(table, colonne));
    };
    {
        Transaction t;
        for (int l = 0; l < n; ++l) {
            const QString nouveau = QString::number(l + 1);
            Executer_SQL(QStringLiteral(
                             "UpDate Article_Table SET Article_ID=%1 ,Code_Article='%2' WHERE Article_ID=%3")
                             .arg(nouveau, Echapper_Quotes(Generer_Code_Article(nouveau)))
                             .arg(articles->entier(l, 0)));
        }
        suivre(QStringLiteral("Article_Table"), QStringLiteral("Article_Parent_ID"));
        for (const char* table : {"pertearticle_table", "receptionarticle_table", "retourarticle_table",
                                  "ventearticle_table", "lot_table"})
            suivre(QLatin1String(table), QStringLiteral("Article_ID"));
        suivre(QStringLiteral("Article_BC_Table"), QStringLiteral("Article_ID"));
        t.valider();
    }
    Executer_SQL(QStringLiteral("ALTER TABLE article_table AUTO_INCREMENT = %1").arg(n + 1));
    Executer_SQL(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS Renumerotation_Article"));

    Journaliser(Cle_Renumerotation);
    parametres.ecrire_booleen(Config::Section_MAJ, Cle_Renumerotation, true);
}
} // namespace
