/*
 * Fills a base that already holds its initial rows, user 1 among them, with an activity whose
 * every total is checked by hand. It also names the ids and days tests use to read that activity
 * back. Remplir inserts users, articles, one client and one supplier first, then exercises, then
 * documents with their lines, so each document points at rows that exist. Every document belongs
 * to exercise 2, the one opened with Ouverture; exercise 1 opens earlier, with 1000.
 */
#pragma once

// A small shop activity whose totals are computed by hand: two users, two days (4 and 5 March
// 2024) and a third day outside the period the tests read, sales with two lines of one
// article in one sale (each paid exactly), a return refunded in full, a reception, a loss, and
// the six kinds of ledger rows.

#include "Serveur_Test.h"

#include <QDate>
#include <QString>

namespace Activite_Exemple {
// Jour_1 and Jour_2 form the period, and each dated row falls on one of the three days.
inline const QDate Jour_1(2024, 3, 4);
inline const QDate Jour_2(2024, 3, 5);
inline const QDate Jour_Hors_Periode(2024, 3, 6);

// Not inserted by Remplir, which relies on it already being there.
inline constexpr qint64 Admin = 1; // ADMINISTRATEUR, from the initial rows
inline constexpr qint64 Samir = 2;
// The stock counts are the Quantite values Remplir inserts.
inline constexpr qint64 Eau = 1;               // "EAU MINERALE IFRI 1.5L", stock 100
inline constexpr qint64 Lait = 2;              // "LAIT DEMI ECREME CANDIA 1L", stock 50
// Sale 1 holds 2 and then 1 Eau at 50, plus one Lait at 120: 100 + 50 + 120 = 270, its
// Montant_Total.
inline constexpr qint64 Vente_Deux_Lignes = 1; // two lines of Eau at the same price
// The opening amount of exercise 2.
inline constexpr double Ouverture = 5000;

inline void Remplir(Base_Test& base) {
    // ANCIEN is inactive and has no documents.
    base.executer(QStringLiteral(
        "INSERT INTO User_Table (User_ID, Nom, UserName, Actif) VALUES (2, 'SAMIR', 'SAMIR', 1), "
        "(3, 'ANCIEN', 'ANCIEN', 0)"));
    base.executer(QStringLiteral("INSERT INTO Article_Table (Article_ID, Designation, Marque, Intitule, "
                                 "Quantite, Prix_Achat, Prix_Vente) "
                                 "VALUES (1, 'EAU MINERALE', 'IFRI', '1.5L', 100, 30, 50), "
                                 "(2, 'LAIT DEMI ECREME', 'CANDIA', '1L', 50, 100, 120)"));
    base.executer(QStringLiteral("INSERT INTO Client_Table (Client_ID, Nom) VALUES (1, 'KARIM')"));
    base.executer(
        QStringLiteral("INSERT INTO Fournisseur_Table (Fournisseur_ID, Nom) VALUES (1, 'SARL NEDJMA')"));
    base.executer(
        QStringLiteral("INSERT INTO Exercice_Table (Exercice_ID, Ouverture_Date, Ouverture_Montant) VALUES "
                       "(1, '2024-03-01 08:00:00', 1000), (2, '2024-03-04 08:00:00', 5000)"));
    // Totals follow the lines. Sale 2 is 4 × 55 = 220, sale 3 is 2 × 120 = 240, and sale 4, on
    // Jour_Hors_Periode, is 10 × 50 = 500. Each is received exactly, with nothing given back.
    base.executer(QStringLiteral(
        "INSERT INTO Vente_Table (Vente_ID, User_ID, Exercice_ID, Operation_Date, DateHeure, Montant_Total, "
        "Montant_Recu, Montant_Rendu) VALUES "
        "(1, 1, 2, '2024-03-04', '04/03/2024 09:10:00:5', 270, 270, 0), "
        "(2, 2, 2, '2024-03-05', '05/03/2024 10:00:00:1', 220, 220, 0), "
        "(3, 1, 2, '2024-03-05', '05/03/2024 11:30:00:7', 240, 240, 0), "
        "(4, 1, 2, '2024-03-06', '06/03/2024 09:00:00:0', 500, 500, 0)"));
    base.executer(QStringLiteral(
        "INSERT INTO VenteArticle_Table (Vente_ID, Article_ID, Quantite, PU, Prix_Achat) VALUES "
        "(1, 1, 2, 50, 30), (1, 1, 1, 50, 30), (1, 2, 1, 120, 100), (2, 1, 4, 55, 30), (3, 2, 2, 120, 100), "
        "(4, 1, 10, 50, 30)"));
    // One Eau comes back at 55, sale 2's price rather than the article's 50, and is refunded in
    // full.
    base.executer(
        QStringLiteral("INSERT INTO Retour_Table (Retour_ID, User_ID, Exercice_ID, Operation_Date, "
                       "DateHeure, Montant_Total, "
                       "Montant_Rembourse) VALUES (1, 2, 2, '2024-03-05', '05/03/2024 16:00:00:0', 55, 55)"));
    base.executer(QStringLiteral("INSERT INTO RetourArticle_Table (Retour_ID, Article_ID, Quantite, PU, "
                                 "Prix_Achat) VALUES (1, 1, 1, 55, 30)"));
    base.executer(QStringLiteral(
        "INSERT INTO Reception_Table (Reception_ID, User_ID, Exercice_ID, Fournisseur_ID, Operation_Date, "
        "DateHeure) VALUES (1, 1, 2, 1, '2024-03-04', '04/03/2024 08:30:00:0')"));
    // 10 Eau and 5 Lait are received, priced as the articles.
    base.executer(QStringLiteral("INSERT INTO ReceptionArticle_Table (Reception_ID, Article_ID, Quantite, "
                                 "Prix_Vente, Prix_Achat) VALUES "
                                 "(1, 1, 10, 50, 30), (1, 2, 5, 120, 100)"));
    base.executer(QStringLiteral(
        "INSERT INTO Perte_Table (Perte_ID, User_ID, Exercice_ID, Operation_Date, DateHeure) VALUES "
        "(1, 2, 2, '2024-03-04', '04/03/2024 18:00:00:0')"));
    // One Lait is lost, valued at 120 sale and 100 purchase.
    base.executer(QStringLiteral("INSERT INTO PerteArticle_Table (Perte_ID, Article_ID, Quantite, PU, "
                                 "Prix_Achat) VALUES (1, 2, 1, 120, 100)"));
    // The first six rows cross three Type_Person_ID values with Type_ID 1 and -1, all inside the
    // period. The 9999 row is dated outside it, so it must appear in no period total.
    base.executer(QStringLiteral(
        "INSERT INTO Credit_Table (Exercice_ID, User_ID, Type_Person_ID, Client_ID, Type_ID, Montant, Motif, "
        "Operation_Date) VALUES "
        "(2, 1, 1, 1, 1, 200, '', '2024-03-04'), (2, 2, 1, 1, -1, 80, '', '2024-03-05'), "
        "(2, 1, 2, 1, 1, 500, '', '2024-03-04'), (2, 1, 2, 1, -1, 300, '', '2024-03-05'), "
        "(2, 2, 0, 0, 1, 1000, 'banque', '2024-03-05'), (2, 1, 0, 0, -1, 250, 'monnaie', '2024-03-04'), "
        "(2, 1, 0, 0, 1, 9999, 'hors période', '2024-03-06')"));
}
} // namespace Activite_Exemple
