#pragma once

#include "Sauvegarde.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

// "Restaurer une sauvegarde": the backups of the folder, newest first, with their date and
// size. "Restaurer" asks first, then restores through Sauvegardes::Restaurer, showing its
// steps. After a restore the program starts again (its numbers, pending documents and what its
// windows loaded belong to the replaced data): apres_restauration restarts it.
class Restaurer_Sauvegarde_Form : public QDialog {
    Q_OBJECT
public:
    Restaurer_Sauvegarde_Form(const Sauvegardes::Acces& acces, std::function<void()> apres_restauration,
                              QWidget* parent = nullptr);

    void Charger(const QString& dossier);
    QTableWidget* Liste() const { return liste_; }
    QPushButton* Bouton_Restaurer() const { return restaurer_; }
    // Restores the selected backup, after the question; true when it was restored.
    bool Restaurer_Selection();

private:
    Sauvegardes::Acces acces_;
    std::function<void()> apres_;
    QString dossier_;
    std::vector<Sauvegardes::Fichier> fichiers_;
    QLabel* titre_;
    QTableWidget* liste_;
    QPushButton* restaurer_;
};
