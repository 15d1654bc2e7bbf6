#pragma once

#include "Interlocuteur.h"

#include <functional>

class QWidget;

// The real dialogs; each is created once and reused.
class Interlocuteur_Fenetres : public Interlocuteur {
public:
    void message(const QString& texte) override;
    bool question(const QString& texte) override;
    bool alerte(const QString& texte) override;
    void information(const QString& texte) override;
    void avis(const QString& texte) override;
    bool question_prudente(const QString& texte) override;
    void erreur(const QString& texte) override;
    std::optional<double> quantite(double valeur) override;

    static Interlocuteur_Fenetres& Instance();
};

// Makes the real dialogs the run's default interlocutor (once the application object exists).
void Installer_Interlocuteur_Fenetres();

// Runs an operation the user started: a database error, or any other exception, stops it
// and is shown in the error box. What a transaction guarded is rolled back; anything sent
// outside one before the failure stays done.
void Executer_Protege(const std::function<void()>& operation);

// Title of the task-bar entry and of the simple and error message boxes.
QString Titre_Application();
void Definir_Titre_Application(const QString& titre);

// The window a modal dialog without parent should be centred over.
QWidget* Fenetre_Active();
