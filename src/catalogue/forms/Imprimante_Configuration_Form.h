#pragma once

#include "Configuration.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

// Which printer serves till tickets (mode 1), A4 documents (mode 2) or labels (mode 3):
// the installed printers and the PDF entry are listed, the configured one selected, and
// the choice written to the settings file.
class Imprimante_Configuration_Form : public QDialog {
    Q_OBJECT
public:
    explicit Imprimante_Configuration_Form(QWidget* parent = nullptr);

    static Imprimante_Configuration_Form& Instance();

    // Shows the dialog modally for that kind of printer.
    void Ouvrir(Genre_Imprimante mode);
    // Prepares it as Ouvrir does, over the given printer list, without showing it.
    void Preparer(Genre_Imprimante mode, const QStringList& imprimantes);

    static QString Titre(Genre_Imprimante mode);
    static QString Explication(Genre_Imprimante mode);

    Genre_Imprimante Mode() const { return mode_; }
    QLabel* Explication_Label() const { return explication_; }
    QListWidget* Liste() const { return liste_; }
    QPushButton* Bouton_Valider() const { return valider_; }
    QPushButton* Bouton_Annuler() const { return annuler_; }

private:
    void Valider();

    Genre_Imprimante mode_ = Genre_Imprimante::Ticket;
    QLabel* explication_;
    QListWidget* liste_;
    QPushButton* valider_;
    QPushButton* annuler_;
};
