#pragma once

#include "Document_Stock_Form.h"
#include "Documents_Stock.h"

class QPushButton;

// "Arrivage": receptions of goods, with "Fournisseur" and the supplier band.
class Reception_Form : public Document_Stock_Form {
    Q_OBJECT
public:
    explicit Reception_Form(QWidget* parent = nullptr);
    Reception& Receptions() { return static_cast<Reception&>(Logique()); }
    const Reception& Receptions() const { return static_cast<const Reception&>(Logique()); }
    QPushButton* Bouton_Fournisseur() const { return fournisseur_; }

protected:
    QString Bandeau() const override;

private:
    QPushButton* fournisseur_;
};

// "Retour": returns from clients, with "Client" and the client band.
class Retour_Form : public Document_Stock_Form {
    Q_OBJECT
public:
    explicit Retour_Form(QWidget* parent = nullptr);
    Retour& Retours() { return static_cast<Retour&>(Logique()); }
    const Retour& Retours() const { return static_cast<const Retour&>(Logique()); }
    QPushButton* Bouton_Client() const { return client_; }

protected:
    QString Bandeau() const override;

private:
    QPushButton* client_;
};

// "Rebut / Perte": goods written off.
class Perte_Form : public Document_Stock_Form {
    Q_OBJECT
public:
    explicit Perte_Form(QWidget* parent = nullptr);
};
