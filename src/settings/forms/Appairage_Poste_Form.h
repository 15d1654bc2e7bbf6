#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// On a till pointed at another machine: the server till's address and the code it shows.
// "Appairer" gets this till its own account on the server and keeps it (Appairage.h); the
// dialog stays open after a refusal, with the reason.
class Appairage_Poste_Form : public QDialog {
    Q_OBJECT
public:
    explicit Appairage_Poste_Form(QWidget* parent = nullptr);

    // True once this till is paired.
    bool Appaire() const { return appaire_; }

    void Appairer_Click();

    QLineEdit* Adresse_Edit() const { return adresse_; }
    QLineEdit* Code_Edit() const { return code_; }
    QPushButton* Bouton_Appairer() const { return appairer_; }

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    QLineEdit* adresse_;
    QLineEdit* code_;
    QPushButton* appairer_;
    bool appaire_ = false;
};
