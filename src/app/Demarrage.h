#pragma once

#include <QApplication>

// The program's application object: an error that reaches the event loop (a database
// error with the server's text, or any other exception) is shown in the error box instead
// of ending the program.
class Application_Zelvamor : public QApplication {
    Q_OBJECT
public:
    Application_Zelvamor(int& argc, char** argv);
    bool notify(QObject* destinataire, QEvent* evenement) override;
};

// Makes a window the one whose closing ends the program (the login window until someone
// logs in, then the main window).
void Definir_Fenetre_Principale(QWidget* fenetre);
QWidget* Fenetre_Principale();
// SIGTERM and SIGINT end the program as closing its main window does (the local server
// stopped the same way), instead of killing it on the spot.
void Arreter_Sur_Signal();
// Whether SIGTERM or SIGINT came since Arreter_Sur_Signal: a start that is not yet in its
// event loop looks here.
bool Arret_Demande();

// Start-up: settings, local server, title, every window once and in order, the event loop,
// then the exit. Returns the program's exit code.
int Demarrer_Zelvamor(QApplication& application);

// After a restore: the program ends without asking (what it holds in memory belongs to the data
// replaced; its unsaved documents are told and dropped) and starts again once ended.
void Redemarrer_Programme();
bool Redemarrage_Demande();
