#pragma once

#include "Dialogue_Prix.h"

#include <optional>

class Champ_Montant;
class QFrame;
class QPushButton;

// The unit price of one line, changed for this document only: the sale price to type, and
// the purchase price beside it, read-only and covered by a curtain that "F4" (or the F4 key)
// lifts for a user allowed to see purchase prices. Enter validates, Esc cancels.
class Changer_PU_Form : public Dialogue_Prix {
    Q_OBJECT
public:
    explicit Changer_PU_Form(QWidget* parent = nullptr);
    static Changer_PU_Form& Instance();

    // Shows the prices modally; the sale price typed, or nothing when cancelled.
    std::optional<double> Demander(double prix_vente, double prix_achat);

    void F4_Click();
    Champ_Montant* Prix_Vente_Edit() const { return vente_; }
    Champ_Montant* Prix_Achat_Edit() const { return achat_; }
    QFrame* Rideau() const { return rideau_; }
    QPushButton* Bouton_F4() const { return f4_; }

protected:
    void showEvent(QShowEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;
    void resizeEvent(QResizeEvent* evenement) override;

private:
    void Basculer_Rideau();

    Champ_Montant* vente_;
    Champ_Montant* achat_;
    QFrame* rideau_;
    QPushButton* f4_;
};
