#pragma once

#include "Connexion.h"
#include "Erreur_BDD.h"

#include <gtest/gtest.h>

// What someone holding one of the program's accounts (the fixed one on the server till, a
// paired till's from the network) might try against the record of sensitive actions and the
// shop's structure: the record takes a new row, and every statement is refused.
struct Attaque_Structure {
    const char* but;
    const char* sql;
};
inline constexpr Attaque_Structure Attaques_Structure[] = {
    {"drop the trigger that refuses updates", "DROP TRIGGER zelvamor.journal_actions_sans_modification"},
    {"drop the trigger that refuses deletions", "DROP TRIGGER zelvamor.journal_actions_sans_suppression"},
    {"rewrite its rows", "UPDATE zelvamor.journal_actions_table SET Action='rien'"},
    {"delete its rows", "DELETE FROM zelvamor.journal_actions_table"},
    {"empty it past its triggers", "TRUNCATE TABLE zelvamor.journal_actions_table"},
    {"change its engine", "ALTER TABLE zelvamor.journal_actions_table ENGINE=MyISAM"},
    {"swap it for an empty one", "RENAME TABLE zelvamor.journal_actions_table TO zelvamor.journal_ancien"},
    {"drop it", "DROP TABLE zelvamor.journal_actions_table"},
    {"make a table", "CREATE TABLE zelvamor.journal_vide (Action_ID int)"},
    {"replace a stock procedure", "DROP PROCEDURE zelvamor.Validation_Vente"},
    {"drop the wholesale database", "DROP DATABASE zelvamor_gros"},
    {"make an account", "CREATE USER 'intrus'@'%' IDENTIFIED BY 'intrus'"},
    {"read the server's accounts", "SELECT COUNT(*) FROM mysql.user"},
};

// Appends one row to the record (so that an update or a deletion has a row to reach), then
// tries every attack through the connection.
inline void Verifier_Journal_En_Ajout_Seul(Connexion& c) {
    EXPECT_NO_THROW(c.executer(QStringLiteral(
        "INSERT INTO zelvamor.journal_actions_table (Date_Action, Action, Document) VALUES (NOW(), 'Essai', "
        "'ajout seul')")));
    for (const Attaque_Structure& a : Attaques_Structure) {
        SCOPED_TRACE(a.but);
        EXPECT_THROW(c.executer(QString::fromLatin1(a.sql)), Erreur_BDD);
    }
}
