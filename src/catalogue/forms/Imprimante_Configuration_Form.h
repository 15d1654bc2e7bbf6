#pragma once

#include "Configuration.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Which printer serves till tickets (mode 1), A4 documents (mode 2) or labels (mode 3):
// the installed printers and the PDF entry are listed, the configured one selected, and
// the choice written to the settings file. For tickets, the receipt printer's direct mode
// (ESC/POS: roll width, code page, cash drawer) is set here too; a test page prints on the
// printer selected, with the settings shown, before anything is kept.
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
    QPushButton* Bouton_Page_Test() const { return page_test_; }
    QGroupBox* Groupe_Direct() const { return direct_; }
    QCheckBox* Direct_Check() const { return direct_actif_; }
    QLineEdit* Peripherique_Edit() const { return peripherique_; }
    QComboBox* Rouleau_Combo() const { return rouleau_; }
    QComboBox* Page_Code_Combo() const { return page_code_; }
    QCheckBox* Tiroir_Check() const { return tiroir_; }

private:
    void Valider();
    void Page_Test();
    Impression_Directe Direct_Affiche() const;

    Genre_Imprimante mode_ = Genre_Imprimante::Ticket;
    QLabel* explication_;
    QListWidget* liste_;
    QPushButton* valider_;
    QPushButton* annuler_;
    QPushButton* page_test_;
    QGroupBox* direct_;
    QCheckBox* direct_actif_;
    QLineEdit* peripherique_;
    QComboBox* rouleau_;
    QComboBox* page_code_;
    QCheckBox* tiroir_;
};
