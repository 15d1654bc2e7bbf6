#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// A yes/no question before something that cannot be undone (deleting a user, a client,
// a supplier, opening or closing an inventory, saving a loss).
class Message_Alerte_Form : public QDialog {
    Q_OBJECT
public:
    explicit Message_Alerte_Form(QWidget* parent = nullptr);

    static Message_Alerte_Form& Instance();

    // Shows the text modally; true only when "Oui" was pressed.
    bool Demander(const QString& texte);

    void Definir_Texte(const QString& texte);
    bool Resultat() const { return resultat_; }

    QLabel* Texte() const { return texte_; }
    QPushButton* Bouton_Oui() const { return oui_; }
    QPushButton* Bouton_Non() const { return non_; }

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    QLabel* texte_;
    QPushButton* oui_;
    QPushButton* non_;
    bool resultat_ = false;
};
