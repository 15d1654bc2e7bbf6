#pragma once

#include <QDialog>
#include <optional>

class Champ_Montant;
class QPushButton;

// The quantity of a line, shared by the counter and the stock windows: "+" and "-" step the
// value by one, Enter validates, Esc cancels.
class Quantite_Form : public QDialog {
    Q_OBJECT
public:
    explicit Quantite_Form(QWidget* parent = nullptr);

    static Quantite_Form& Instance();

    // Shows the value modally; the validated value, or nothing when cancelled.
    std::optional<double> Demander(double valeur);

    bool Valide() const { return valide_; }
    double Valeur() const;
    void Definir_Valeur(double valeur);

    Champ_Montant* Valeur_Edit() const { return valeur_; }
    QPushButton* Bouton_Valider() const { return valider_; }
    QPushButton* Bouton_Annuler() const { return annuler_; }

protected:
    void showEvent(QShowEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    Champ_Montant* valeur_;
    QPushButton* valider_;
    QPushButton* annuler_;
    bool valide_ = false;
};
