/*
 * Writes and reads the credit ledger in Credit_Table. Each movement is allocated by Nouvel_ID and
 * then filled by one UPDATE, inside a Transaction that joins any transaction the caller has open.
 * A balance is SUM(Type_ID * Montant) for one party. It is read either on the reading connection,
 * or on the statement connection after locking the party's row. The owner's movements also write a
 * journal entry in the same transaction. An overload runs them under Enregistrement_En_Cours,
 * keyed by their serialised arguments.
 */
#include "Credit.h"

#include "Exercice_En_Cours.h"
#include "Formats.h"
#include "Journal_Actions.h"
#include "Literaux.h"
#include "Sql.h"
#include "Transaction.h"

#include <QDataStream>
#include <QIODevice>

qint64 Ecrire_Ligne_Credit(const Ligne_Credit& l) {
    // The guard comes first so that the period read, the party lock, the allocated row and its
    // UPDATE all belong to one transaction.
    Transaction t;
    const qint64 exercice = l.exercice_id ? *l.exercice_id : Exercice_Ouvert_En_Cours();
    // The lock is taken before the row exists, so two tills writing for the same party queue here.
    // It does nothing for the owner or for id 0.
    Verrouiller_Tiers_Credit(l.type_personne, l.personne_id);
    const qint64 id = Nouvel_ID(QStringLiteral("Credit_Table"));
    QString sql = QStringLiteral(
                      "UpDate Credit_table SET Exercice_ID=%1,User_ID=%2,Type_Person_ID=%3,Operation_Date=%4,"
                      "Client_ID=%5,Type_ID=%6,Montant=%7")
                      .arg(exercice)
                      .arg(l.user_id)
                      .arg(l.type_personne)
                      .arg(Date_Vers_SQL(l.date.toString(Format_Date)))
                      .arg(l.personne_id)
                      .arg(l.type_id)
                      .arg(Reel_Vers_SQL(l.montant));
    // Motif is only set when the caller gave one, so rows without it keep the column's existing
    // value.
    if (l.motif)
        sql += QStringLiteral(",Motif='%1'").arg(Echapper_Quotes(*l.motif));
    sql += QStringLiteral(" WHERE Credit_ID=%1").arg(id);
    Executer_SQL(sql);
    t.valider();
    return id;
}

qint64 Enregistrer_Ecart_Credit(int type_personne, qint64 personne_id, const QDate& date, double difference,
                                const Session& session, std::optional<qint64> exercice_id) {
    // 0 is also the id that Annuler_Credit ignores, so a caller can keep the returned value and
    // cancel it later without testing it.
    if (difference == 0)
        return 0;
    Ligne_Credit l;
    l.exercice_id = exercice_id;
    l.user_id = session.utilisateur.id;
    l.type_personne = type_personne;
    l.personne_id = personne_id;
    // Example: difference -30 gives Type_ID -1 and Montant 30, which adds -30 to the balance.
    l.type_id = difference > 0 ? 1 : -1;
    l.montant = difference * l.type_id;
    l.date = date;
    return Ecrire_Ligne_Credit(l);
}

void Annuler_Credit(qint64 credit_id) {
    if (credit_id == 0)
        return;
    Executer_SQL(QStringLiteral("DELETE FROM Credit_table WHERE Credit_ID=%1").arg(credit_id));
}

namespace {
QString requete_solde(int type_personne, qint64 personne_id) {
    return QStringLiteral(
               "SELECT SUM(Type_ID * Montant) FROM Credit_Table WHERE Type_Person_ID=%1 AND Client_ID=%2")
        .arg(type_personne)
        .arg(personne_id);
}

double solde(const Donnees_Ptr& d) {
    // SUM over no rows returns one NULL row rather than no row, so both cases give 0.0.
    return d->nb_lignes() > 0 && !d->est_nul(0, 0) ? d->reel(0, 0) : 0.0;
}
} // namespace

double Solde_Credit(int type_personne, qint64 personne_id) {
    return solde(Interroger_SQL(requete_solde(type_personne, personne_id)));
}

void Verrouiller_Tiers_Credit(int type_personne, qint64 personne_id) {
    if (personne_id == 0 || (type_personne != Personne::Client && type_personne != Personne::Fournisseur))
        return;
    const bool client = type_personne == Personne::Client;
    Interroger_Transaction(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2=%3 FOR UPDATE")
            .arg(client ? QStringLiteral("Client_Table") : QStringLiteral("Fournisseur_Table"),
                 client ? QStringLiteral("Client_ID") : QStringLiteral("Fournisseur_ID"),
                 QString::number(personne_id)));
}

double Solde_Credit_Verrouille(int type_personne, qint64 personne_id) {
    Verrouiller_Tiers_Credit(type_personne, personne_id);
    // The balance is read on the statement connection so that it includes rows this transaction
    // has already written.
    return solde(Interroger_Transaction(requete_solde(type_personne, personne_id)));
}

qint64 Enregistrer_Mouvement_Proprietaire(Mouvement_Caisse sens, double montant, const QDate& date,
                                          const QString& motif, const Session& session) {
    Ligne_Credit l;
    l.user_id = session.utilisateur.id;
    l.type_personne = Personne::Proprietaire;
    l.personne_id = 0;
    // A withdrawal counts +1 and a deposit -1, the same signs as a client's debt and repayment.
    l.type_id = sens == Mouvement_Caisse::Retrait ? 1 : -1;
    l.montant = montant;
    l.date = date;
    l.motif = motif;
    // The owner's movement and its record in one transaction, in one period.
    Transaction t;
    // The period is fixed once, inside the transaction, so the ledger row and its journal entry
    // carry the same Exercice_ID.
    l.exercice_id = Exercice_Ouvert_En_Cours();
    const qint64 id = Ecrire_Ligne_Credit(l);
    Journaliser_Action(
        Actions_Sensibles::Mouvement_Caisse,
        QStringLiteral("%1 N° %2")
            .arg(sens == Mouvement_Caisse::Retrait ? QStringLiteral("Retrait") : QStringLiteral("Versement"))
            .arg(id),
        QString(),
        Texte_Reel_Simple(montant) +
            (motif.isEmpty() ? QString() : QStringLiteral(" (") + motif + QLatin1Char(')')),
        session, l.exercice_id);
    t.valider();
    return id;
}

Issue_Enregistrement Enregistrer_Mouvement_Proprietaire(Enregistrement_En_Cours& enregistrement,
                                                        Mouvement_Caisse sens, double montant,
                                                        const QDate& date, const QString& motif,
                                                        const Session& session) {
    QByteArray contenu;
    // These bytes are what the save compares on a retry. Changing the fields or their order
    // changes what counts as the same movement.
    QDataStream(&contenu, QIODevice::WriteOnly) << int(sens) << montant << date << motif;
    return enregistrement.enregistrer(
        contenu, [&] { Enregistrer_Mouvement_Proprietaire(sens, montant, date, motif, session); });
}
