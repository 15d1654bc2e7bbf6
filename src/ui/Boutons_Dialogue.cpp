#include "Boutons_Dialogue.h"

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
