#include "Transaction.h"

#include "Base_Donnees.h"
#include "Connexion.h"
#include "Erreur_BDD.h"

#include <chrono>
#include <random>
#include <thread>
#include <utility>

Transaction::Transaction() : Transaction(Base_Donnees::Instructions()) {}

Transaction::Transaction(Connexion& connexion) {
    exterieure_ = connexion.profondeur_transaction() == 0;
    if (exterieure_)
        connexion.executer(QStringLiteral("START TRANSACTION"));
    connexion.entrer_transaction();
    connexion_ = &connexion;
}

Transaction::~Transaction() {
    if (connexion_)
        terminer(false);
}

Transaction::Transaction(Transaction&& autre) noexcept
    : connexion_(std::exchange(autre.connexion_, nullptr)), exterieure_(autre.exterieure_) {}

Transaction& Transaction::operator=(Transaction&& autre) noexcept {
    if (this != &autre) {
        if (connexion_)
            terminer(false);
        connexion_ = std::exchange(autre.connexion_, nullptr);
        exterieure_ = autre.exterieure_;
    }
    return *this;
}

void Transaction::valider() {
    if (connexion_)
        terminer(true);
}

void Transaction::annuler() {
    if (connexion_)
        terminer(false);
}

namespace {
void annuler_sur(Connexion& c) {
    try {
        c.executer(QStringLiteral("ROLLBACK"));
    } catch (const Erreur_BDD&) {
        // A lost connection was rolled back by the server; a destructor must not throw.
    }
}
} // namespace

void Transaction::terminer(bool validee) {
    Connexion& c = *std::exchange(connexion_, nullptr);
    if (!exterieure_) {
        if (!validee && !c.transaction_gachee()) {
            // At once, so that the locks go now and nothing sent afterwards can join it.
            annuler_sur(c);
            c.gacher_transaction();
        }
        c.sortir_transaction();
        return;
    }
    const bool gachee = c.transaction_gachee();
    if (validee && !gachee) {
        try {
            c.executer(QStringLiteral("COMMIT"));
        } catch (...) {
            // Refused, the transaction is still open on a live connection: left so, its locks
            // would stay and the next statements, meant to stand alone, would join it.
            annuler_sur(c);
            c.sortir_transaction();
            throw;
        }
        c.sortir_transaction();
        return;
    }
    if (!gachee)
        annuler_sur(c);
    c.sortir_transaction();
    if (validee)
        throw Erreur_BDD(0,
                         QStringLiteral("Une étape de l'enregistrement a échoué : rien n'a été enregistré."));
}

bool Conflit_Verrous(unsigned code) {
    return code == 1213 /* ER_LOCK_DEADLOCK */ || code == 1205 /* ER_LOCK_WAIT_TIMEOUT */;
}

void Executer_Transaction(const std::function<void()>& travail) {
    Executer_Transaction(Base_Donnees::Instructions(), travail);
}

void Executer_Transaction(Connexion& connexion, const std::function<void()>& travail) {
    if (connexion.profondeur_transaction() > 0) {
        Transaction t(connexion);
        travail();
        t.valider();
        return;
    }
    for (int essai = 1;; ++essai) {
        try {
            Transaction t(connexion);
            travail();
            t.valider();
            return;
        } catch (const Erreur_BDD& e) {
            if (e.code() != 1213 /* ER_LOCK_DEADLOCK */)
                throw;
            if (essai >= Essais_Conflit)
                throw; // already in French (Connexion)
        }
        // A short pause of varying length, so that two tills that collided do not meet again at
        // the same instant.
        static std::minstd_rand alea(std::random_device{}());
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * essai + int(alea() % 40)));
    }
}
