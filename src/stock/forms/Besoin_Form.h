#pragma once

#include "Besoin.h"

#include <QWidget>

class Grille;
class Modele_Jeu_Resultats;
class QLabel;
class QPushButton;

// The needs window ("Besoin"): the articles at or below their minimum stock, read-only, with a
// record navigator and the export to a spreadsheet.
class Besoin_Form : public QWidget {
    Q_OBJECT
public:
    explicit Besoin_Form(QWidget* parent = nullptr);

    Besoin& Logique() { return logique_; }

    // Opening from the main window, once the window is shown.
    void Ouvrir();
    void Export_ButtonClick();

    Grille* Besoin_Grille() const { return grille_; }
    QLabel* Ligne_Label() const { return ligne_; }
    QPushButton* Bouton(const QString& nom) const;

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    void Rafraichir_Ligne();

    Besoin logique_;
    Modele_Jeu_Resultats* modele_;
    Grille* grille_ = nullptr;
    QLabel* ligne_ = nullptr;
};
