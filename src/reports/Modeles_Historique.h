#pragma once

#include <QString>

// The statement templates of the history and administration windows, exactly as other
// workstations send them. The words DateDU_Exp, DateAU_Exp and UserID_Exp (in any letter
// case) stand for the filter's expressions (Formuler_La_Requette).

namespace Modeles_Historique {
// Grouped by article and price for the period.
extern const QString Vente_Memo;
extern const QString Retour_Memo;
extern const QString Reception_Memo;
extern const QString Rebus_Memo;
// The ledger's movements of clients, suppliers and the cash drawer.
extern const QString M_ClientMemo;
extern const QString M_FournisseurMemo;
extern const QString Caisse_Memo;
// One row of totals.
extern const QString Exercice_Memo;
} // namespace Modeles_Historique

namespace Modeles_Administration {
// Every line, with its document's time stamp and the keys a deletion needs.
extern const QString Vente_Memo;
extern const QString Retour_Memo;
extern const QString Reception_Memo;
extern const QString Rebus_Memo;
} // namespace Modeles_Administration
