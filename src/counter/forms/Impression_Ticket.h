#pragma once

#include "Impression.h"
#include "Interlocuteur.h"
#include "Vente_Imprimable.h"

// The till ticket of a sale, drawn on the ticket printer's page (or, without a printer,
// into a PDF file in Temp): the shop, date and time, sale code, client and cashier, one row
// per line, then, when the total is not 0, the totals and the closing text. A sale without
// lines prints nothing. A receipt printer set for direct printing gets the same ticket as
// ESC/POS text, cut at the end. A failure is shown to the user (who can print the ticket
// again from the sale) and leaves the sale as it is.
Issue_Impression Imprimer_Tiket_Vente(const Vente_Imprimable& vente,
                                      Interlocuteur& interlocuteur = Interlocuteur_Actif());
