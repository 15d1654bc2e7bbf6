#pragma once

// The shop's one money rule, for the counter, the reception payment and the return refund.
//
// A line is worth its price times its quantity taken to the cent; a document's total is the sum
// of its lines, to the cent; what is paid is that total in whole units, halves away from zero,
// as the change dialogs show it. Binary arithmetic must never decide a rounding: 0.35 × 90 is
// 31.499999999999996 in doubles, which rounds to 31 where the till shows 31,50 and asks 32.
// Prices and quantities are read at most to the cent (the dialogs accept no more).

// v to the nearest cent, halves away from zero, a binary error in the last place ignored.
double Au_Centime(double v);
// price × quantity to the cent, computed in cents so that no binary error reaches it.
double Montant_Ligne(double prix, double quantite);
// What a customer pays for a total: to the cent first, then the whole unit.
double Montant_A_Regler(double total);
