#pragma once

#include "Interlocuteur.h"
#include "Vente_Imprimable.h"

#include <optional>

// The invoice and the delivery note of a sale: the template beside the program filled and
// saved in Temp under a new name, then opened with the desktop's word processor for the
// user to print or edit. A missing template or an unusable Temp folder is shown in French
// and nothing is saved; the sale is never affected. Returns the saved document's path.
std::optional<QString> Imprimer_Facture(const Vente_Imprimable& vente,
                                        Interlocuteur& interlocuteur = Interlocuteur_Actif());
std::optional<QString> Imprimer_Bon_Livraison(const Vente_Imprimable& vente,
                                              Interlocuteur& interlocuteur = Interlocuteur_Actif());
std::optional<QString> Imprimer_Document_Vente(Document_Vente document, const Vente_Imprimable& vente,
                                               Interlocuteur& interlocuteur = Interlocuteur_Actif());
