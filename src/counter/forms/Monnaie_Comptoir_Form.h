#pragma once

#include "Paiement_Vente.h"

#include <QDialog>
#include <memory>

class Champ_Montant;
class QGroupBox;
class QLabel;
class QPushButton;

// The change dialog of a sale: the total due, the amount received (starting at the total),
// the change, and the client's balance before and after. "Client" chooses the sale's client.
// Nothing is written here: the counter stores the sale and the client's ledger difference
// together.
//
// Keys: Enter is "Ok", Esc cancels, Right arrow in the amount goes to "Ok".
class Monnaie_Comptoir_Form : public QDialog {
    Q_OBJECT
public:
    explicit Monnaie_Comptoir_Form(QWidget* parent = nullptr);
    ~Monnaie_Comptoir_Form() override;

    static Monnaie_Comptoir_Form& Instance();

    // Shows the dialog modally on that sale; the outcome, confirmed or not.
    Reglement_Vente Payer(const Vente_A_Payer& vente);

    const Paiement_Vente* Paiement() const { return paiement_.get(); }

    void OK_Click();
    void Client_Click();

    QLabel* Total_Label() const { return total_; }
    Champ_Montant* Payement_Edit() const { return payement_; }
    QLabel* Rendu_Label() const { return rendu_; }
    QLabel* Ligne_Nom() const { return ligne_nom_; }
    QLabel* Ligne_Ancien() const { return ligne_ancien_; }
    QLabel* Ligne_Nouveau() const { return ligne_nouveau_; }
    QPushButton* Bouton_OK() const { return ok_; }
    QPushButton* Bouton_Annuler() const { return annuler_; }
    QPushButton* Bouton_Client() const { return client_; }

protected:
    void showEvent(QShowEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void Recalculer();

    std::unique_ptr<Paiement_Vente> paiement_;
    QLabel* total_;
    Champ_Montant* payement_;
    QLabel* rendu_;
    QGroupBox* groupe_;
    QLabel* ligne_nom_;
    QLabel* ligne_ancien_;
    QLabel* ligne_nouveau_;
    QPushButton* ok_;
    QPushButton* annuler_;
    QPushButton* client_;
};
