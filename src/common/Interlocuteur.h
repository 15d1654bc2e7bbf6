#pragma once

#include <QString>
#include <optional>

// How the program asks the user something. Logic classes take one of these (or an interface
// derived from it for their own questions) so that tests answer with scripts; the windows
// implementation, in the ui layer, shows the program's dialogs.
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
    // A fact that needs no answer, told after a save (a document written to a file): shown
    // where it takes neither the keyboard nor the next scan.
    virtual void avis(const QString& texte) { information(texte); }
    // A question whose "yes" loses work: "no" is the default answer.
    virtual bool question_prudente(const QString& texte) { return question(texte); }
    // The error box: a failure's text (the server's, for a database error).
    virtual void erreur(const QString& texte) = 0;
    // The quantity dialog shared by the counter and the stock windows, opened on a value:
    // the validated value, or nothing when it was cancelled.
    virtual std::optional<double> quantite(double valeur) = 0;
};

// The interlocutor of the run: the one a test forced, else the default one the program
// installed at start (the real dialogs), else one that only writes to the error output and
// answers "no" to every question.
Interlocuteur& Interlocuteur_Actif();
// nullptr removes the forced one. The caller keeps ownership.
void Definir_Interlocuteur(Interlocuteur* interlocuteur);
void Definir_Interlocuteur_Par_Defaut(Interlocuteur* interlocuteur);

void Afficher_Message(const QString& texte);
bool Confirmer_Message(const QString& texte);
bool Demander_Alerte(const QString& texte);
void Message_Simple(const QString& texte);
void Afficher_Erreur(const QString& texte);
