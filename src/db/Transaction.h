#pragma once

#include <QString>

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
