#pragma once

#include "Credit.h"

#include <QDate>
#include <QDialog>

class Champ_Date;
class Champ_Montant;
class QLabel;
class QLineEdit;
class QPushButton;

// Entry of one credit-ledger movement: a client's credit or payment, a supplier's, or the
// owner's deposit or withdrawal. The caller sets the title, the person and whether a reason
// is asked, shows it modally and writes the row only when Valide() is true.
class Reglement_Form : public QDialog {
    Q_OBJECT
public:
    explicit Reglement_Form(QWidget* parent = nullptr);

    static Reglement_Form& Instance();

    // Person field filled, amount 0, date today, "Motif" shown empty or hidden.
    void Preparer(const QString& titre, const QString& libelle_personne, const QString& nom_personne,
                  bool avec_motif);

    // Shows it again as it was left, the date typed included: after a save that failed, the
    // user tries again without typing anything twice. True when validated.
    bool Reprendre();

    bool Valide() const { return valide_; }
    double Montant() const;
    QDate Date() const;
    QString Motif() const;

    QLabel* Libelle_Personne() const { return libelle_personne_; }
    QLineEdit* Personne() const { return personne_; }
    Champ_Montant* Montant_Edit() const { return montant_; }
    Champ_Date* Date_Edit() const { return date_; }
    QLineEdit* Motif_Edit() const { return motif_; }
    QPushButton* Bouton_OK() const { return ok_; }
    QPushButton* Bouton_Annuler() const { return annuler_; }

    void OK_Click();

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    QLabel* libelle_personne_;
    QLineEdit* personne_;
    Champ_Montant* montant_;
    Champ_Date* date_;
    QLabel* libelle_motif_;
    QLineEdit* motif_;
    QPushButton* ok_;
    QPushButton* annuler_;
    bool valide_ = false;
    bool reprise_ = false;
};

// Asks the amount, date and reason of the owner's deposit or withdrawal, then writes it.
// True when a row was written.
bool Saisir_Mouvement_Proprietaire(Mouvement_Caisse sens);
