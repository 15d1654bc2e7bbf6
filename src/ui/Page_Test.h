#pragma once

#include "Configuration.h"
#include "Impression.h"
#include "Interlocuteur.h"

#include <optional>

// The printer settings' test page: on a printer, its paper as the program sees it (size,
// printable width, resolution) inside a frame drawn at the printable area's edges, and the
// French letters; on a receipt printer in direct mode, the characters a row holds, the
// French letters in its code page, then the cut. What a shop checks before its first sale.
// direct: the receipt printer's direct settings, when the test is of them.
Issue_Impression Imprimer_Page_Test(Genre_Imprimante genre, const QString& imprimante,
                                    const std::optional<Impression_Directe>& direct,
                                    Interlocuteur& interlocuteur = Interlocuteur_Actif());
