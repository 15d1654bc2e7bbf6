#pragma once

#include "Documents_Stock.h"

#include <QDialog>
#include <memory>

class Champ_Montant;
class QGroupBox;
class QLabel;
class QPushButton;

// The refund of a return: its total, the amount given back (the total to start with), and
// the client's balance before and after. "Client" chooses the client. Nothing is written
// here: the return's save writes the ledger difference with the return.
//
// Keys: Enter is "Ok", Esc cancels, Right arrow in the amount goes to "Ok".
class Monnaie_Retour_Form : public QDialog {
    Q_OBJECT
public:
    explicit Monnaie_Retour_Form(QWidget* parent = nullptr);
    ~Monnaie_Retour_Form() override;
    static Monnaie_Retour_Form& Instance();

    Reglement_Retour Rembourser(const Retour_A_Rembourser& retour);

    void OK_Click();
    void Client_Click();

    QLabel* Total_Label() const { return total_; }
    Champ_Montant* Rembourse_Edit() const { return rembourse_; }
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

    std::unique_ptr<Remboursement_Retour> remboursement_;
    QLabel* total_;
    Champ_Montant* rembourse_;
    QLabel* ligne_nom_;
    QLabel* ligne_ancien_;
    QLabel* ligne_nouveau_;
    QPushButton* ok_;
    QPushButton* annuler_;
    QPushButton* client_;
};
