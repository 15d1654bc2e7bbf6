#include "Boutons_Dialogue.h"

#include "Interlocuteur_Fenetres.h"

#include <QHBoxLayout>
#include <QPushButton>

Boutons_Dialogue Creer_Boutons_Dialogue(QWidget* parent, const QString& valider, const QString& annuler) {
    Boutons_Dialogue b{new QPushButton(valider, parent), new QPushButton(annuler, parent), new QHBoxLayout};
    b.valider->setDefault(true);
    b.valider->setAutoDefault(false);
    b.annuler->setAutoDefault(false);
    b.rangee->addStretch();
    b.rangee->addWidget(b.valider);
    b.rangee->addWidget(b.annuler);
    return b;
}

void Ajouter_Boutons_Action(QBoxLayout* rangee, QWidget* parent, const std::vector<Bouton_Action>& actions,
                            QMap<QString, QPushButton*>& boutons) {
    for (const Bouton_Action& a : actions) {
        auto* b = new QPushButton(a.libelle, parent);
        b->setObjectName(QLatin1String(a.nom) + QStringLiteral("_Button"));
        b->setToolTip(a.bulle);
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, parent, [action = a.action] { Executer_Protege(action); });
        boutons.insert(QLatin1String(a.nom), b);
        rangee->addWidget(b);
    }
}
