#pragma once

#include "Impression.h"
#include "Interlocuteur.h"
#include "Rapport_Cloture.h"

// The closing report on the ticket printer's roll (or, without a printer, a PDF in Temp),
// laid out like the till ticket: labels on the left, amounts ending at the right edge, the
// difference in red when it is not zero (white on black on a printer without colours, and
// on a receipt printer set for direct printing).
Issue_Impression Imprimer_Rapport_Cloture(const Rapport_Cloture& rapport, const QString& magasin,
                                          Interlocuteur& interlocuteur = Interlocuteur_Actif());
