/*
 * Answers each of the interlocutor's requests with a dialog. The reusable dialogs come from each
 * form's shared instance, while information and errors get a window of their own over the active
 * window. Installer_Interlocuteur_Fenetres registers the single Interlocuteur_Fenetres as the
 * default. Executer_Protege turns an exception thrown by an operation into a call to
 * Afficher_Erreur. The application's title is one function-local string, read and replaced through
 * Titre_Application and Definir_Titre_Application.
 */
#include "Interlocuteur_Fenetres.h"

#include "Apparence.h"
#include "Avis_Non_Modal.h"
#include "Erreur_BDD.h"
#include "Message_Alerte_Form.h"
#include "Quantite_Form.h"
#include "Show_Message_Form.h"

#include <QApplication>

namespace {
// A function-local static exists on first use, whatever order static objects are built in.
// Returning a reference lets Definir_Titre_Application replace the string in place.
QString& titre() {
    static QString t = QStringLiteral("Zelvamor");
    return t;
}
} // namespace

void Interlocuteur_Fenetres::message(const QString& texte) {
    Show_Message_Form::Instance().Afficher(texte, false);
}

bool Interlocuteur_Fenetres::question(const QString& texte) {
    return Show_Message_Form::Instance().Afficher(texte, true);
}

bool Interlocuteur_Fenetres::question_prudente(const QString& texte) {
    return Show_Message_Form::Instance().Demander_Prudemment(texte);
}

void Interlocuteur_Fenetres::avis(const QString& texte) {
    Avis_Non_Modal::Instance().Afficher(texte, Fenetre_Active());
}

bool Interlocuteur_Fenetres::alerte(const QString& texte) {
    return Message_Alerte_Form::Instance().Demander(texte);
}

// A window of its own each time, not the shared one: an error may come while a message is
// already up (a statement run when that message's window closed, say).
void Interlocuteur_Fenetres::information(const QString& texte) {
    Show_Message_Form boite(Fenetre_Active());
    boite.Afficher(texte, false, Show_Message_Form::Genre::Information, Titre_Application());
}

void Interlocuteur_Fenetres::erreur(const QString& texte) {
    Show_Message_Form boite(Fenetre_Active());
    boite.Afficher(texte, false, Show_Message_Form::Genre::Erreur, Titre_Application());
}

std::optional<double> Interlocuteur_Fenetres::quantite(double valeur) {
    return Quantite_Form::Instance().Demander(valeur);
}

Interlocuteur_Fenetres& Interlocuteur_Fenetres::Instance() {
    static Interlocuteur_Fenetres i;
    return i;
}

void Installer_Interlocuteur_Fenetres() {
    Definir_Interlocuteur_Par_Defaut(&Interlocuteur_Fenetres::Instance());
}

void Executer_Protege(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const Erreur_BDD& e) {
        Afficher_Erreur(e.message());
    } catch (const std::exception& e) {
        Afficher_Erreur(QString::fromUtf8(e.what()));
    }
}

QString Titre_Application() {
    return titre();
}
void Definir_Titre_Application(const QString& t) {
    titre() = t;
}

QWidget* Fenetre_Active() {
    // An open modal dialog comes before the window it belongs to. With neither, the result is
    // null.
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}
