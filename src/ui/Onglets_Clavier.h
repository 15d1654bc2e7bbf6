#pragma once

class QLabel;
class QTabWidget;
class QWidget;

// The tabs of a window by keys, and those keys shown on the tabs: Ctrl+Tab or Ctrl+PgDn the
// next tab, Ctrl+Shift+Tab or Ctrl+PgUp the one before (round), and Ctrl+1 to Ctrl+9, Ctrl+0
// the tab of that number, with the French keyboard's unshifted top row as well (Ctrl+&,
// Ctrl+é...). Each tab carries its digit as a key cap and a tooltip; a note says which key goes
// with them: returned for the caller to place, or in the tab bar's corner when au_coin. The
// keys act while the focus is inside the window. numeros: false when the window handles Ctrl
// and the digits itself (its keys pass through its search field); the digits and the note are
// still shown.
QLabel* Onglets_Au_Clavier(QTabWidget* onglets, QWidget* fenetre, bool numeros = true, bool au_coin = true);

// The tab of that number (1..10, 0 for the tenth) from the key pressed with Ctrl, or -1: the
// digit or its character on the French keyboard's unshifted top row.
int Numero_Onglet(int touche);
