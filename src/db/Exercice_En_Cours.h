#pragma once

#include <QtGlobal>

// The id of the current cash period, as a document written now must carry it: the latest
// Exercice_Table row (0 when there is none, or when it has no opening date), read on the
// statement connection, inside the caller's transaction. Not the period a window or the
// session read earlier: another till may have closed it and opened the next one since.
//
// The row is read under a shared lock, so that a closing sent meanwhile by another till waits
// for this transaction and counts the document in the period it carries.
qint64 Exercice_En_Cours();
