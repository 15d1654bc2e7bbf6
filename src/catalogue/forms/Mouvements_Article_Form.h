#pragma once

#include "Mouvements_Article.h"

#include <QDialog>

class Grille;
class Modele_Jeu_Resultats;
class QLabel;
class QPushButton;

// An article's movements, oldest first with the stock after each, from the article window
// (F6). "Export" (Ctrl+E) writes the list to a spreadsheet as the other lists are; Esc closes.
class Mouvements_Article_Form : public QDialog {
    Q_OBJECT
public:
    explicit Mouvements_Article_Form(QWidget* parent = nullptr);

    // Reads the article's movements and shows them modally; nothing when the article is gone.
    static void Afficher(qint64 article_id, QWidget* parent);
    bool Charger(qint64 article_id);

    Mouvements_Article& Logique() { return logique_; }
    Grille* Grille_Mouvements() const { return grille_; }
    QLabel* Resume() const { return resume_; }
    QPushButton* Bouton_Export() const { return export_; }
    void Exporter();

private:
    Mouvements_Article logique_;
    Modele_Jeu_Resultats* modele_;
    Grille* grille_;
    QLabel* titre_;
    QLabel* resume_;
    QPushButton* export_;
};
