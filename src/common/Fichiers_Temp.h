#pragma once

#include <QString>
#include <optional>

// The "Temp" folder beside the program, where printed documents land: filled invoices and
// delivery notes, and the PDF files of jobs that found no printer.
QString Dossier_Temp();

// Reserves a new file in Temp named after the document: "<nom>.<extension>", else
// "<nom> (2).<extension>", "<nom> (3).<extension>"... The file is created empty and
// exclusively, so an earlier document is never replaced, even one made in the same second
// or by another program on the same folder. Temp is created when it is missing. On failure
// nothing is returned and erreur (when given) receives a French message.
std::optional<QString> Reserver_Fichier_Temp(const QString& nom, const QString& extension,
                                             QString* erreur = nullptr);

// Gives a file the permissions of a file the user creates by hand (0666 less the umask).
// A file written through a temporary name (QTemporaryFile, mkstemp) is born 0600: renamed
// into place it stays unreadable to the shop's other accounts. False when it cannot be set.
bool Donner_Permissions_Ordinaires(const QString& chemin);
