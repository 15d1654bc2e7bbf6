#pragma once

#include "Demandes_Stock_Fenetres.h"
#include "Document_Stock.h"

#include <QMap>
#include <QWidget>
#include <memory>

class Champ_Recherche;
class Grille;
class Modele_Jeu_Resultats;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class Renvoi_Recherche;

// The window shared by receptions, returns and losses: the search field that scans and
// typed words go to, the header ("Nouveau", "Annuler", the kind's own buttons, the total),
// the kind's band, the lines, and on the right "Enregistrer" over one button per pending
// document. Each kind gives its logic, its captions and its own header buttons.
//
// Keys in the search field: Enter processes the text (an empty field saves), F2 the kind's
// price dialog, Esc cancels the pending document, Up/Down move among the lines, Ctrl+Delete
// removes the current line, "*" in an empty field opens the quantity dialog, "/" in an empty
// field is dropped. A key typed anywhere else in the window goes to the search field.
class Document_Stock_Form : public QWidget {
    Q_OBJECT
public:
    struct Apparence {
        QString nom;          // object name: "Reception_Form"
        QString titre;        // caption: "Arrivage"
        QString bouton;       // pending-document buttons: " Reception N° "
        QString titre_prix;   // title of the price column
        QString champ_prix;   // the line field it shows
        QString bouton_ligne; // the per-line delete button
        bool bandeau = true;  // a supplier or client band under the header
    };

    ~Document_Stock_Form() override;

    Document_Stock& Logique() { return *logique_; }
    const Document_Stock& Logique() const { return *logique_; }
    // The main window's opening.
    void Ouvrir();
    // Total, band and pending-document buttons drawn again from the logic.
    void Actualiser();

    // The pending documents that hold lines, named as their buttons are ("Reception N° 2"),
    // or an empty text: what quitting would lose.
    QString En_Attente();
    void Nouveau_Click();
    void Annuler_Click();
    void Enregistrer_Click();
    void Rechercher_Click();
    void Valider_Saisie();
    void Choisir_Document(qint64 numero);
    // The pending document before (-1) or after (+1) the one shown, if any.
    void Passer_Document(int sens);
    void Supprimer_Ligne(int ligne);

    Champ_Recherche* Search_Edit() const { return recherche_; }
    Grille* Lignes_Grille() const { return grille_; }
    QLabel* Total_Label() const { return total_; }
    QLabel* Bandeau_Label() const { return bandeau_; }
    QPushButton* Bouton_Enregistrer() const { return enregistrer_; }
    QPushButton* Bouton_Nouveau() const { return nouveau_; }
    QPushButton* Bouton_Annuler() const { return annuler_; }
    QPushButton* Bouton_Document(qint64 numero) const { return boutons_.value(numero); }

protected:
    Document_Stock_Form(const Apparence& apparence, QWidget* parent);
    // Called once by the kind's constructor, with the logic built on Demandes().
    void Installer(std::unique_ptr<Document_Stock> logique);
    // A header button of the kind, after "Nouveau" and "Annuler", with its key ("Alt+F");
    // its action runs protected, then the window is drawn again.
    QPushButton* Ajouter_Bouton_Entete(const QString& libelle, std::function<void()> action,
                                       const char* touche);
    virtual QString Bandeau() const { return {}; }
    Demandes_Stock& Demandes() { return demandes_; }
    // Runs a user's action: a failure shown in the error box, then the window drawn again.
    void Agir(const std::function<void()>& action);

    void showEvent(QShowEvent* evenement) override;

private:
    bool Touche_Recherche(QKeyEvent* touche);

    Apparence apparence_;
    Demandes_Stock_Fenetres demandes_;
    std::unique_ptr<Document_Stock> logique_;
    Modele_Jeu_Resultats* modele_ = nullptr;
    Champ_Recherche* recherche_;
    Renvoi_Recherche* renvoi_;
    QPushButton* rechercher_;
    QPushButton* nouveau_;
    QPushButton* annuler_;
    QHBoxLayout* entete_;
    QLabel* total_;
    QLabel* bandeau_;
    Grille* grille_;
    QPushButton* enregistrer_;
    QVBoxLayout* barres_;
    QMap<qint64, QPushButton*> boutons_;
};
