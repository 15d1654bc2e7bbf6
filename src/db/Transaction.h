#pragma once

#include <QString>
#include <functional>

class Connexion;

// All or nothing for the statements of one operation, on the statement connection (where
// Executer_SQL sends): begun at construction, committed only by valider(), rolled back when
// the guard is destroyed without it (an exception went through, or the caller gave up).
//
// Nesting joins: a guard created while another is open on the same connection begins
// nothing and its valider() commits nothing, so that an operation that is all or nothing on
// its own (writing a ledger row) stays so when it is one step of a larger one (a sale). An
// inner guard destroyed without valider() spoils the whole transaction: it is rolled back at
// once, and the outer valider() then raises instead of committing half of it.
//
// A COMMIT the server refuses is rolled back at once: the transaction must not stay open
// with its locks and take in the statements that follow.
//
// Statements that commit by themselves (CREATE TABLE, ALTER, DROP TABLE, TRUNCATE, CREATE or
// DROP PROCEDURE) must never be sent inside a guard. CREATE and DROP of a TEMPORARY table do
// not commit and are safe there: a stock procedure called inside a document's guard works
// through one. Rows read inside one must be read on the same connection
// (Interroger_Transaction), the reading connection does not see them before the commit.
class Transaction {
public:
    Transaction();
    explicit Transaction(Connexion& connexion);
    ~Transaction();

    Transaction(Transaction&& autre) noexcept;
    Transaction& operator=(Transaction&& autre) noexcept;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Commits (the outermost guard) or hands over to the outer guard. Erreur_BDD when the
    // commit fails or an inner guard spoiled the transaction; nothing is then stored.
    void valider();
    // Rolls back now (the whole transaction, when nested).
    void annuler();
    bool active() const { return connexion_ != nullptr; }

private:
    void terminer(bool validee);

    Connexion* connexion_ = nullptr;
    bool exterieure_ = false;
};

// One unit of work as one transaction, run again from its start when the server gave the
// transaction up for a deadlock with another workstation's (1213). travail must be safe to run
// more than once: everything it writes to the database goes with the rollback, but what it
// changes in memory does not, so it starts by resetting whatever it fills in. After
// Essais_Conflit attempts the user gets a French message saying another till was busy, with
// nothing stored.
//
// A lock wait that ran out (1205) is not tried again: the till holding the rows has held them
// for the whole wait (a few seconds, Delais_Connexion::Attente_Verrou_s) and is likely frozen or
// cut off; the user is told at once which till it is (Connexion), nothing stored, and may try
// again.
//
// Inside a transaction already open on that connection, travail simply joins it and a
// conflict goes up to the outermost unit, the only one that can start again.
inline constexpr int Essais_Conflit = 4;
void Executer_Transaction(const std::function<void()>& travail);
void Executer_Transaction(Connexion& connexion, const std::function<void()>& travail);

// Whether the server gave the transaction up for another one (deadlock, lock wait timeout).
bool Conflit_Verrous(unsigned code);
