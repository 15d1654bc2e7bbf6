#pragma once

#include <QDateTime>
#include <QDialog>
#include <optional>

class Champ_Montant;
class QDateTimeEdit;
class QPushButton;

// Opening a cash period: the till's amount and the period's date and time. OK (Enter)
// validates, "Annuler" and Esc cancel.
class Ouverture_Form : public QDialog {
    Q_OBJECT
public:
    explicit Ouverture_Form(QWidget* parent = nullptr);
    struct Valeurs {
        QDateTime date_heure;
        double montant = 0;
    };
    // Shows the dialog modally, starting at 0 and now; the values, or nothing when cancelled.
    std::optional<Valeurs> Demander();
    Champ_Montant* Montant_Edit() const { return montant_; }
    QDateTimeEdit* Date_Edit() const { return date_; }
    QPushButton* Bouton_OK() const { return ok_; }

private:
    Champ_Montant* montant_;
    QDateTimeEdit* date_;
    QPushButton* ok_;
    bool valide_ = false;
};

// Closing a cash period: the till's amount.
class Cloture_Form : public QDialog {
    Q_OBJECT
public:
    explicit Cloture_Form(QWidget* parent = nullptr);
    std::optional<double> Demander();
    Champ_Montant* Montant_Edit() const { return montant_; }
    QPushButton* Bouton_OK() const { return ok_; }

private:
    Champ_Montant* montant_;
    QPushButton* ok_;
    bool valide_ = false;
};
