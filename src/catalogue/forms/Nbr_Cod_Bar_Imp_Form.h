#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class QSpinBox;

// How many labels to print, and whether their code line carries the purchase price. Each
// showing starts again from one label without the price; Enter validates, Esc cancels.
class Nbr_Cod_Bar_Imp_Form : public QDialog {
    Q_OBJECT
public:
    explicit Nbr_Cod_Bar_Imp_Form(QWidget* parent = nullptr);

    static Nbr_Cod_Bar_Imp_Form& Instance();

    // Shows the dialog modally; true when "Valider" closed it.
    bool Demander();

    bool Valide() const { return valide_; }
    int Nombre() const;
    bool Imprimer_Prix_Achat() const;

    QSpinBox* Nombre_Edit() const { return nombre_; }
    QCheckBox* Prix_Achat_Check() const { return prix_achat_; }
    QPushButton* Bouton_Valider() const { return valider_; }
    QPushButton* Bouton_Annuler() const { return annuler_; }

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    QSpinBox* nombre_;
    QCheckBox* prix_achat_;
    QPushButton* valider_;
    QPushButton* annuler_;
    bool valide_ = false;
    bool prix_achat_valide_ = false;
};
