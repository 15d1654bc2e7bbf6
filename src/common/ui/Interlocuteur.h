#pragma once

#include <QString>
#include <functional>

class QWidget;

// How the program asks the user something. Logic classes go through this interface so that
// tests answer with scripts; the windows implementation shows the program's dialogs.
class Interlocuteur {
public:
    virtual ~Interlocuteur() = default;

    // Show_Message_Form with its "OK" panel.
    virtual void message(const QString& texte) = 0;
    // Show_Message_Form with "Yes"/"No": true only for "Yes".
    virtual bool question(const QString& texte) = 0;
    // Message_Alerte_Form: true only for "Oui".
    virtual bool alerte(const QString& texte) = 0;
    // The simple message box titled with the application's title.
    virtual void information(const QString& texte) = 0;
    // The error box: a failure's text (the server's, for a database error).
    virtual void erreur(const QString& texte) = 0;
};

// The real dialogs; each is created once and reused.
class Interlocuteur_Fenetres : public Interlocuteur {
public:
    void message(const QString& texte) override;
    bool question(const QString& texte) override;
    bool alerte(const QString& texte) override;
    void information(const QString& texte) override;
    void erreur(const QString& texte) override;
};

// The interlocutor of the run: the real dialogs unless a test put its own in place.
Interlocuteur& Interlocuteur_Actif();
// nullptr puts the real dialogs back. The caller keeps ownership.
void Definir_Interlocuteur(Interlocuteur* interlocuteur);

void Afficher_Message(const QString& texte);
bool Confirmer_Message(const QString& texte);
bool Demander_Alerte(const QString& texte);
void Message_Simple(const QString& texte);
void Afficher_Erreur(const QString& texte);

// Runs an operation the user started: a database error, or any other exception, stops it
// and is shown in the error box. Whatever ran before the failure stays done.
void Executer_Protege(const std::function<void()>& operation);

// Title of the task-bar entry and of the simple and error message boxes.
QString Titre_Application();
void Definir_Titre_Application(const QString& titre);

// The window a modal dialog without parent should be centred over.
QWidget* Fenetre_Active();
