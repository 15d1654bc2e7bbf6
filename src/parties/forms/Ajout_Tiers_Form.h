#pragma once

#include "Tiers.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The entry of a client's or supplier's name and address, for "Nouveau" and "Modifier".
// No field is required. Enter saves, Esc cancels.
class Ajout_Tiers_Form : public QDialog {
    Q_OBJECT
public:
    explicit Ajout_Tiers_Form(Genre_Tiers genre, QWidget* parent = nullptr);

    void Definir_Fiche(const Fiche_Tiers& fiche);
    Fiche_Tiers Fiche() const;
    // Shows the fields as they are (Definir_Fiche first); what was typed, or nothing when
    // cancelled.
    std::optional<Fiche_Tiers> Demander();
    bool Valide() const { return valide_; }

    QLineEdit* Nom_Edit() const { return nom_; }
    QLineEdit* Adresse_Edit() const { return adresse_; }
    QLineEdit* Ville_Edit() const { return ville_; }
    QLineEdit* Wilaya_Edit() const { return wilaya_; }
    QLineEdit* Telephone_Edit() const { return telephone_; }
    QLineEdit* Fax_Edit() const { return fax_; }
    QLineEdit* EMail_Edit() const { return email_; }
    QPushButton* Bouton_Enregistrer() const { return enregistrer_; }
    QPushButton* Bouton_Annuler() const { return annuler_; }

protected:
    void showEvent(QShowEvent* evenement) override;

private:
    QLineEdit* nom_;
    QLineEdit* adresse_;
    QLineEdit* ville_;
    QLineEdit* wilaya_;
    QLineEdit* telephone_;
    QLineEdit* fax_;
    QLineEdit* email_;
    QPushButton* enregistrer_;
    QPushButton* annuler_;
    bool valide_ = false;
};

class Ajout_Client_Form : public Ajout_Tiers_Form {
    Q_OBJECT
public:
    explicit Ajout_Client_Form(QWidget* parent = nullptr) : Ajout_Tiers_Form(Genre_Tiers::Client, parent) {}
};

class Ajout_Fournisseur_Form : public Ajout_Tiers_Form {
    Q_OBJECT
public:
    explicit Ajout_Fournisseur_Form(QWidget* parent = nullptr)
        : Ajout_Tiers_Form(Genre_Tiers::Fournisseur, parent) {}
};
