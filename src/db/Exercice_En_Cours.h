#pragma once

#include <QString>
#include <QtGlobal>

// The id of the current cash period, as a document written now must carry it: the latest
// Exercice_Table row (0 when there is none, or when it has no opening date), read on the
// statement connection, inside the caller's transaction. Not the period a window or the
// session read earlier: another till may have closed it and opened the next one since.
//
// The row is read under a shared lock, so that a closing sent meanwhile by another till waits
// for this transaction and counts the document in the period it carries. The lock also holds
// the gap after the latest row: a period opened meanwhile waits too, so that every read of one
// transaction gives the same period and no save straddles two.
qint64 Exercice_En_Cours();

// The same for a save that moves money or stock (a sale, a stock document, a ledger row): the
// period must be open. When the latest period is closed, Erreur_BDD with Code_Exercice_Clos and
// Message_Exercice_Clos(): the save stores nothing and the user opens the next period first,
// so that no document lands in a period whose report was already taken. Without any period
// (a new shop) the save goes to period 0.
qint64 Exercice_Ouvert_En_Cours();

// Not a server code: the refusal above, for callers that reload their view of the period.
inline constexpr unsigned Code_Exercice_Clos = 90001;
QString Message_Exercice_Clos();
