#include "Credit.h"

#include "Etat_Exercice.h"
#include "Formats.h"
#include "Literaux.h"
#include "Reglement_Form.h"
#include "Session.h"
#include "Sql.h"

qint64 Ecrire_Ligne_Credit(const Ligne_Credit& l) {
    const qint64 id = Nouvel_ID(QStringLiteral("Credit_Table"), QStringLiteral("Credit_ID"));
    QString sql = QStringLiteral(
                      "UpDate Credit_table SET Exercice_ID=%1,User_ID=%2,Type_Person_ID=%3,Operation_Date=%4,"
                      "Client_ID=%5,Type_ID=%6,Montant=%7")
                      .arg(l.exercice_id)
                      .arg(l.user_id)
                      .arg(l.type_personne)
                      .arg(Date_Vers_SQL(l.date.toString(Format_Date)))
                      .arg(l.personne_id)
                      .arg(l.type_id)
                      .arg(Reel_Vers_SQL(l.montant));
    if (l.motif)
        sql += QStringLiteral(",Motif='%1'").arg(Echapper_Quotes(*l.motif));
    sql += QStringLiteral(" WHERE Credit_ID=%1").arg(id);
    Executer_SQL(sql);
    return id;
}

qint64 Enregistrer_Mouvement_Proprietaire(Mouvement_Caisse sens, double montant, const QDate& date,
                                          const QString& motif) {
    Ligne_Credit l;
    l.exercice_id = Exercice_Courant().exercice_id;
    l.user_id = Utilisateur_Courant().id;
    l.type_personne = Personne::Proprietaire;
    l.personne_id = 0;
    l.type_id = sens == Mouvement_Caisse::Retrait ? 1 : -1;
    l.montant = montant;
    l.date = date;
    l.motif = motif;
    return Ecrire_Ligne_Credit(l);
}

bool Saisir_Mouvement_Proprietaire(Mouvement_Caisse sens) {
    Reglement_Form& f = Reglement_Form::Instance();
    const bool retrait = sens == Mouvement_Caisse::Retrait;
    f.Preparer(retrait ? QStringLiteral("Retrait de la caisse") : QStringLiteral("Versement dans la caisse"),
               QStringLiteral("Propriétaire"), QStringLiteral("Propriétaire"), true);
    f.exec();
    if (!f.Valide())
        return false;
    Enregistrer_Mouvement_Proprietaire(sens, f.Montant(), f.Date(), f.Motif());
    return true;
}
