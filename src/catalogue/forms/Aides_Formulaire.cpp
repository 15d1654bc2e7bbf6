/*
 * Builds the shared layout of the catalogue dialogs and runs their save loop. Grille_Saisie fills
 * a four-column grid of labels and fields, Groupe_Details puts that grid beside the photo in a
 * group box, and Disposer_Dialogue stacks the group over a row of buttons.
 * Executer_Jusqu_A_Enregistrement then reopens the dialog after each failed save, with what was
 * typed still in it.
 */
#include "Aides_Formulaire.h"

#include "Cadre_Photo.h"
#include "Erreur_BDD.h"
#include "Interlocuteur.h"

#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

bool Est_Entree(const QKeyEvent* k) {
    // The keypad's Enter carries KeypadModifier, which is masked off; Enter with Shift or Ctrl is
    // not taken.
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
           (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

Grille_Saisie::Grille_Saisie(QWidget* parent) : parent_(parent), grille_(new QGridLayout) {
    grille_->setHorizontalSpacing(10);
    grille_->setVerticalSpacing(8);
    // Only the field columns 1 and 3 take extra width; the label columns 0 and 2 keep the width of
    // their content.
    grille_->setColumnStretch(1, 1);
    grille_->setColumnStretch(3, 1);
}

void Grille_Saisie::Ajouter(int ligne, int paire, const QString& libelle, QWidget* champ) {
    auto* l = new QLabel(libelle, parent_);
    l->setBuddy(champ);
    // Pair 0 takes columns 0 and 1, and pair 1 takes columns 2 and 3.
    grille_->addWidget(l, ligne, paire * 2);
    grille_->addWidget(champ, ligne, paire * 2 + 1);
}

void Grille_Saisie::Ajouter_Ligne(int ligne, const QString& libelle, QWidget* champ) {
    auto* l = new QLabel(libelle, parent_);
    l->setBuddy(champ);
    grille_->addWidget(l, ligne, 0);
    // The field spans columns 1 to 3, under the fields of both pairs.
    grille_->addWidget(champ, ligne, 1, 1, 3);
}

void Grille_Saisie::Ajouter_Montant(int ligne, int paire, const QString& libelle, QWidget* champ) {
    auto* l = new QLabel(libelle, parent_);
    l->setBuddy(champ);
    auto* montant = new QHBoxLayout;
    montant->setSpacing(6);
    // The field stretches, and the "DA" label keeps its own width on its right.
    montant->addWidget(champ, 1);
    montant->addWidget(new QLabel(QStringLiteral("DA"), parent_));
    grille_->addWidget(l, ligne, paire * 2);
    grille_->addLayout(montant, ligne, paire * 2 + 1);
}

void Grille_Saisie::Ajouter_Identite(QWidget* code_barre, QWidget* code_interne, QWidget* designation,
                                     QWidget* marque, QWidget* contenance, QWidget* intitule) {
    Ajouter(0, 0, QStringLiteral("Code à barre"), code_barre);
    Ajouter(0, 1, QStringLiteral("Code interne"), code_interne);
    Ajouter_Ligne(1, QStringLiteral("Désignation"), designation);
    Ajouter(2, 0, QStringLiteral("Marque"), marque);
    Ajouter(2, 1, QStringLiteral("Contenance"), contenance);
    Ajouter_Ligne(3, QStringLiteral("Intitulé"), intitule);
}

QGroupBox* Groupe_Details(QWidget* parent, QGridLayout* grille, Cadre_Photo* photo, const QString& legende) {
    auto* groupe = new QGroupBox(QStringLiteral("Détails"), parent);
    // The photo frame is moved under the group, so it is destroyed with the group.
    photo->setParent(groupe);
    auto* cote_photo = new QVBoxLayout;
    cote_photo->addWidget(photo);
    if (!legende.isEmpty()) {
        auto* l = new QLabel(legende, groupe);
        l->setAlignment(Qt::AlignCenter);
        cote_photo->addWidget(l);
    }
    // The stretch keeps the photo and its caption at the top when the grid is taller.
    cote_photo->addStretch();
    auto* l = new QHBoxLayout(groupe);
    l->setContentsMargins(12, 14, 12, 12);
    l->setSpacing(16);
    l->addLayout(grille, 1);
    l->addLayout(cote_photo);
    return groupe;
}

void Disposer_Dialogue(QDialog* dialogue, QWidget* groupe, QPushButton* a_gauche,
                       std::initializer_list<QPushButton*> a_droite) {
    auto* boutons = new QHBoxLayout;
    if (a_gauche) {
        a_gauche->setAutoDefault(true);
        boutons->addWidget(a_gauche);
    }
    boutons->addStretch();
    for (QPushButton* b : a_droite) {
        b->setAutoDefault(true);
        boutons->addWidget(b);
    }
    auto* l = new QVBoxLayout(dialogue);
    l->setContentsMargins(14, 12, 14, 12);
    l->setSpacing(12);
    l->addWidget(groupe);
    l->addLayout(boutons);
}

bool Executer_Jusqu_A_Enregistrement(QDialog& dialogue, const std::function<bool()>& valide,
                                     const std::function<void()>& enregistrer,
                                     Enregistrement_En_Cours* enregistrement, const QString& deja) {
    for (;;) {
        // The dialog is modal. Its result code is not used: valide() alone decides whether it was
        // validated.
        dialogue.exec();
        if (!valide()) {
            // Closed without validation: Avis_Abandon gives a message for the save in progress,
            // and an empty text shows nothing.
            if (enregistrement)
                if (const QString avis = Avis_Abandon(*enregistrement, deja); !avis.isEmpty())
                    Afficher_Message(avis);
            return false;
        }
        try {
            enregistrer();
            // An issue other than Applique is reported, with deja in front, but the dialog still
            // counts as saved.
            if (enregistrement && enregistrement->derniere_issue() != Issue_Enregistrement::Applique)
                Afficher_Message(Message_Deja_Enregistre(enregistrement->derniere_issue(), deja));
            return true;
        } catch (const Erreur_BDD& e) {
            Afficher_Erreur(e.message());
        }
    }
}
