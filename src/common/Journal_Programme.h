#pragma once

#include <QString>

// The program's log: "Zelvamor.log" in the settings folder, one dated line per event. It holds
// what a cashier is never shown: the database server's own English text and the detail of a
// lost connection, beside the French message that was shown. At 1 MiB the file is renamed
// "Zelvamor.log.1" (replacing the previous one) and a new one begun. Writing it never fails
// the operation that logs: a log that cannot be written is skipped.
void Journaliser(const QString& texte);
QString Chemin_Journal();
