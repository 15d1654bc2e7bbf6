/*
 * Three stock document windows built on one shared document form. Each passes its captions, its
 * price column and a flag, then installs its own document logic, built from the form's requests.
 * Reception and return add a header button whose click hands the choice of supplier or client to
 * that logic, and their band text comes from that same logic.
 */
#include "Stock_Forms.h"

Reception_Form::Reception_Form(QWidget* parent)
    : Document_Stock_Form({QStringLiteral("Reception_Form"), QStringLiteral("Arrivage"),
                           QStringLiteral(" Reception N° "), QStringLiteral("Prix d'achat    "),
                           QStringLiteral("Prix_Achat"), QStringLiteral("Annuler"), true},
                          parent) {
    // Installer must come first: the button's click reaches the logic through Receptions(), which
    // is a static_cast of Logique().
    Installer(std::make_unique<Reception>(Demandes()));
    fournisseur_ = Ajouter_Bouton_Entete(
        QStringLiteral("Fournisseur"), [this] { Receptions().Choisir_Fournisseur(); }, "Alt+F");
}

QString Reception_Form::Bandeau() const {
    return Receptions().Bandeau();
}

Retour_Form::Retour_Form(QWidget* parent)
    : Document_Stock_Form({QStringLiteral("Retour_Form"), QStringLiteral("Retour"),
                           QStringLiteral(" Retour N° "), QStringLiteral("Prix Unitaire    "),
                           QStringLiteral("PU"), QStringLiteral("Supprimer"), true},
                          parent) {
    Installer(std::make_unique<Retour>(Demandes()));
    client_ = Ajouter_Bouton_Entete(
        QStringLiteral("Client"), [this] { Retours().Choisir_Client(); }, "Alt+C");
}

QString Retour_Form::Bandeau() const {
    return Retours().Bandeau();
}

// The loss window passes false as the last setting, adds no header button and keeps the inherited
// band.
Perte_Form::Perte_Form(QWidget* parent)
    : Document_Stock_Form({QStringLiteral("Perte_Form"), QStringLiteral("Rebut / Perte"),
                           QStringLiteral(" Perte N° "), QStringLiteral("Prix Unitaire    "),
                           QStringLiteral("Prix_Achat"), QStringLiteral("Annuler"), false},
                          parent) {
    Installer(std::make_unique<Perte>(Demandes()));
}
