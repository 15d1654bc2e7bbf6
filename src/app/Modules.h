#pragma once

class Main_Form;

// Plugs every module window, and the settings and cash menu entries, into the main window:
// one block per subsystem, so that each stays on its own lines.
void Brancher_Modules(Main_Form& fenetre);
