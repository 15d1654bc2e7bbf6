#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

// The confirm and cancel buttons of a dialog, at the right of their own row: Enter presses
// the first wherever the focus is, and neither takes the default role from the other when
// it gets the focus.
struct Boutons_Dialogue {
    QPushButton* valider;
    QPushButton* annuler;
    QHBoxLayout* rangee;
};
Boutons_Dialogue Creer_Boutons_Dialogue(QWidget* parent, const QString& valider = QStringLiteral("Valider"),
                                        const QString& annuler = QStringLiteral("Annuler"));
