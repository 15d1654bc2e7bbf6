/*
 * Describes each kind of party (table, key, code column, code generator) and builds every party
 * statement from that description: the list queries with a balance subquery, creation, editing,
 * deletion by flag, and ledger entries. Text typed by the user goes through Echapper_Quotes before
 * it is placed in SQL.
 */
#include "Tiers.h"

#include "Codes_Internes.h"
#include "Credit.h"
#include "Literaux.h"
#include "Sql.h"
#include "Transaction.h"

#include <QStringList>

const Definition_Tiers& Definition_De(Genre_Tiers genre) {
    // Function-local statics are built on first use, and the references returned stay valid for
    // the rest of the program. Any kind other than Client gets the supplier definition.
    static const Definition_Tiers client{Genre_Tiers::Client,
                                         Personne::Client,
                                         QStringLiteral("Client_Table"),
                                         QStringLiteral("Client_ID"),
                                         QStringLiteral("Code_Client"),
                                         &Generer_Code_Client};
    static const Definition_Tiers fournisseur{Genre_Tiers::Fournisseur,
                                              Personne::Fournisseur,
                                              QStringLiteral("Fournisseur_Table"),
                                              QStringLiteral("Fournisseur_ID"),
                                              QStringLiteral("Code_Fournisseur"),
                                              &Generer_Code_Fournisseur};
    return genre == Genre_Tiers::Client ? client : fournisseur;
}

QString Expression_Solde(Genre_Tiers genre, const QString& alias) {
    const Definition_Tiers& d = Definition_De(genre);
    // Credits have Type_ID 1 and payments -1, so a credit of 500 and a payment of 200 give a
    // balance of 300. COALESCE turns the NULL sum of a party with no rows into 0.
    return QStringLiteral(
               "(SELECT COALESCE(SUM(Credit_Table.Type_ID * Credit_Table.Montant), 0) FROM Credit_Table "
               "WHERE Credit_Table.Type_Person_ID=%1 AND Credit_Table.Client_ID=%2.%3) AS %4")
        .arg(d.type_personne)
        .arg(d.table, d.cle, alias);
}

namespace {
// A row written by an older version may have no flag at all: it is not deleted, and the
// window and the pickers must agree on that.
QString requete(Genre_Tiers genre, const QString& alias_solde) {
    const Definition_Tiers& d = Definition_De(genre);
    // The balance column comes after every column of the table, and rows are ordered by Nom.
    return QStringLiteral("SELECT %1.*, %2 FROM %1 WHERE IFNULL(%1.Supprime, 0)<>1 ORDER BY %1.Nom")
        .arg(d.table, Expression_Solde(genre, alias_solde));
}

// Writes all seven fields, each escaped, as one SET list. Creer_Tiers uses it for a new row.
QString affectations(const Fiche_Tiers& f) {
    return QStringLiteral("Nom='%1',Adresse='%2',Ville='%3',Wilaya='%4',Telephone='%5',Fax='%6',EMail='%7'")
        .arg(Echapper_Quotes(f.nom), Echapper_Quotes(f.adresse), Echapper_Quotes(f.ville),
             Echapper_Quotes(f.wilaya), Echapper_Quotes(f.telephone), Echapper_Quotes(f.fax),
             Echapper_Quotes(f.email));
}
} // namespace

QString Requete_Liste_Tiers(Genre_Tiers genre) {
    return requete(genre, QStringLiteral("Credit"));
}

QString Requete_Choix_Tiers(Genre_Tiers genre) {
    return requete(genre, QStringLiteral("Montant_Credit"));
}

qint64 Creer_Tiers(Genre_Tiers genre, const Fiche_Tiers& fiche) {
    const Definition_Tiers& d = Definition_De(genre);
    Transaction t;
    // The insert only allocates the row. The code is built from the new id, so the fields and the
    // code are written by a second statement inside the same transaction.
    const qint64 id = Inserer_Et_Lire_ID(QStringLiteral("Insert INTO %1 (DateHeure) VALUES ('%2')")
                                             .arg(d.table, Echapper_Quotes(Horodatage_DateHeure())));
    // The generator receives the id as decimal text.
    const QString code = d.generer_code(QString::number(id));
    // One arg() call for every piece: a later call would also replace a "%1" typed in a name.
    Executer_SQL(QStringLiteral("UpDate %1 SET %2,%3='%4',Supprime=0 WHERE %5=%6")
                     .arg(d.table, affectations(fiche), d.colonne_code, Echapper_Quotes(code), d.cle,
                          QString::number(id)));
    // Committed only after both statements have succeeded.
    t.valider();
    return id;
}

void Modifier_Tiers(Genre_Tiers genre, qint64 id, const Fiche_Tiers& avant, const Fiche_Tiers& fiche) {
    // Only the fields the user changed: the others are as the window read them, and writing
    // them back would undo what another till typed since.
    QStringList champs;
    // Only differing fields are added. If only the phone changed, the statement sets Telephone
    // alone; if nothing changed, no SQL is run.
    const auto si_change = [&champs](const char* colonne, const QString& a, const QString& b) {
        if (a != b)
            champs << QLatin1String(colonne) + QStringLiteral("='") + Echapper_Quotes(b) + QLatin1Char('\'');
    };
    si_change("Nom", avant.nom, fiche.nom);
    si_change("Adresse", avant.adresse, fiche.adresse);
    si_change("Ville", avant.ville, fiche.ville);
    si_change("Wilaya", avant.wilaya, fiche.wilaya);
    si_change("Telephone", avant.telephone, fiche.telephone);
    si_change("Fax", avant.fax, fiche.fax);
    si_change("EMail", avant.email, fiche.email);
    if (champs.isEmpty())
        return;
    const Definition_Tiers& d = Definition_De(genre);
    Executer_SQL(QStringLiteral("UpDate %1 SET %2 WHERE %3=%4")
                     .arg(d.table, champs.join(QLatin1Char(',')), d.cle, QString::number(id)));
}

void Supprimer_Tiers(Genre_Tiers genre, qint64 id) {
    const Definition_Tiers& d = Definition_De(genre);
    // Only the flag is set, so the row keeps its id for the ledger rows and documents that point
    // to it.
    Executer_SQL(QStringLiteral("UPDATE %1 SET Supprime=1 WHERE %2=%3").arg(d.table, d.cle).arg(id));
}

qint64 Enregistrer_Mouvement_Tiers(Genre_Tiers genre, qint64 id, int type_id, double montant,
                                   const QDate& date, const Session& session) {
    Ligne_Credit l;
    l.user_id = session.utilisateur.id;
    l.type_personne = Definition_De(genre).type_personne;
    l.personne_id = id;
    l.type_id = type_id;
    l.montant = montant;
    l.date = date;
    // The row is filled from the session's user, the kind's Type_Person_ID and the given values,
    // and the id returned by Ecrire_Ligne_Credit is passed back.
    return Ecrire_Ligne_Credit(l);
}
