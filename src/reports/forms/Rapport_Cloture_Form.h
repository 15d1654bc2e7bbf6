#pragma once

#include "Rapport_Cloture.h"

#include <QDialog>

// The closing report on screen, as it prints: "Imprimer" sends it to the ticket printer
// (or a PDF), "Fermer" closes. The difference shows in red when it is not zero.
class Rapport_Cloture_Form : public QDialog {
    Q_OBJECT
public:
    Rapport_Cloture_Form(const Rapport_Cloture& rapport, const QString& magasin, QWidget* parent = nullptr);

    // Shows the report modally.
    static void Afficher(const Rapport_Cloture& rapport, const QString& magasin, QWidget* parent = nullptr);

private:
    Rapport_Cloture rapport_;
    QString magasin_;
};
