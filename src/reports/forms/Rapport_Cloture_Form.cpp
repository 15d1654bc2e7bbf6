/*
 * Builds a modal dialog that shows the rows from Lignes_Rapport in a two-column grid inside a
 * scroll area, with Imprimer and Fermer buttons below. The dialog keeps its own copy of the report
 * and the shop name, so the print button can still pass them to Imprimer_Rapport_Cloture after
 * construction.
 */
#include "Rapport_Cloture_Form.h"

#include "Impression_Rapport_Cloture.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

Rapport_Cloture_Form::Rapport_Cloture_Form(const Rapport_Cloture& rapport, const QString& magasin,
                                           QWidget* parent)
    : QDialog(parent), rapport_(rapport), magasin_(magasin) {
    setObjectName(QStringLiteral("Rapport_Cloture_Form"));
    setWindowTitle(QStringLiteral("Rapport de clôture"));
    auto* contenu = new QWidget;
    auto* grille = new QGridLayout(contenu);
    // Column 0 takes all the extra width, so the amounts in column 1 stay packed against the right
    // edge.
    grille->setColumnStretch(0, 1);
    int r = 0;
    using G = Ligne_Rapport::Genre;
    // The row kind decides the layout. Tirets becomes a rule across both columns, and Titre a bold
    // label across both. Every other kind becomes a label and a right-aligned value, and only
    // Chiffre rows are not bold.
    for (const Ligne_Rapport& l : Lignes_Rapport(rapport_, magasin_)) {
        if (l.genre == G::Tirets) {
            auto* trait = new QFrame;
            trait->setFrameShape(QFrame::HLine);
            grille->addWidget(trait, r++, 0, 1, 2);
            continue;
        }
        auto* libelle = new QLabel(l.libelle);
        QFont f = libelle->font();
        f.setBold(l.genre != G::Chiffre);
        libelle->setFont(f);
        if (l.genre == G::Titre) {
            grille->addWidget(libelle, r++, 0, 1, 2);
            continue;
        }
        auto* valeur = new QLabel(l.valeur);
        // Only the difference row's value gets an object name, so it can be singled out by name.
        // All other values get an empty name.
        valeur->setObjectName(l.genre == G::Ecart ? QStringLiteral("Ecart") : QString());
        valeur->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valeur->setFont(f);
        if (l.en_rouge) {
            libelle->setStyleSheet(QStringLiteral("color: red"));
            valeur->setStyleSheet(QStringLiteral("color: red"));
        }
        grille->addWidget(libelle, r, 0);
        grille->addWidget(valeur, r++, 1);
    }
    auto* defilement = new QScrollArea;
    defilement->setWidget(contenu);
    defilement->setWidgetResizable(true);

    auto* imprimer = new QPushButton(QStringLiteral("Imprimer"));
    auto* fermer = new QPushButton(QStringLiteral("Fermer"));
    fermer->setDefault(true);
    // Printing leaves the dialog open, and the outcome of the print is not checked here.
    connect(imprimer, &QPushButton::clicked, this, [this] { Imprimer_Rapport_Cloture(rapport_, magasin_); });
    connect(fermer, &QPushButton::clicked, this, &QDialog::accept);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(imprimer);
    boutons->addWidget(fermer);

    auto* v = new QVBoxLayout(this);
    v->addWidget(defilement);
    v->addLayout(boutons);
    resize(460, 640);
}

// Builds the dialog on the stack and runs it modally, so it is destroyed when exec returns.
void Rapport_Cloture_Form::Afficher(const Rapport_Cloture& rapport, const QString& magasin, QWidget* parent) {
    Rapport_Cloture_Form f(rapport, magasin, parent);
    f.exec();
}
