#pragma once

#include "Operations_Catalogue.h"

#include <QDialog>
#include <optional>

class Cadre_Photo;
class Champ_Code_Barre;
class Champ_Majuscules;
class Champ_Montant;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The packet dialog (group "Détails"): a packet of an article, i.e. an article that holds a
// number of units of its parent. The parent's designation, brand, wording and photo are shown
// and not typed; the packet's wording is built from the parent's.
class Ajout_Paquet_Form : public QDialog {
    Q_OBJECT
public:
    explicit Ajout_Paquet_Form(QWidget* parent = nullptr);

    static Ajout_Paquet_Form& Instance();

    // A new packet of that parent: "FARDEAU" of 1, no barcode, selling price 0; the purchase
    // price of the dialog's previous use stays.
    void Remplir_Ajout_Paquet_Zero(const Saisie_Paquet& parent);
    // An existing packet (its parent's values in it).
    void Remplir_Ajout_Paquet_Donnee(const Saisie_Paquet& paquet, const QString& code_article);
    // The barcode of a new packet, which goes to the barcode list too.
    void Definir_Code_Barre(const QString& code_barre);

    bool Valide() const { return valide_; }
    Saisie_Paquet Saisie() const;
    void Valider_Click();

    Champ_Code_Barre* Code_Barre_Edit() const { return code_barre_; }
    QLineEdit* Code_Interne_Edit() const { return code_interne_; }
    QLineEdit* Designation_Edit() const { return designation_; }
    QLineEdit* Marque_Edit() const { return marque_; }
    Champ_Majuscules* Intitule_Edit() const { return intitule_; }
    QLineEdit* Contenance_Edit() const { return contenance_; }
    QComboBox* Nomenclature_Edit() const { return nomenclature_; }
    Champ_Montant* Nombre_Edit() const { return nombre_; }
    Champ_Montant* Prix_Vente_Edit() const { return prix_vente_; }
    Champ_Montant* Prix_Achat_Edit() const { return prix_achat_; }
    Cadre_Photo* Photo_Edit() const { return photo_; }
    QLabel* Apercu_Intitule() const { return apercu_; }
    QPushButton* Bouton_Valider() const { return valider_; }
    QPushButton* Bouton_Annuler() const { return annuler_; }

protected:
    void showEvent(QShowEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void Remplir_Parent(const Saisie_Paquet& parent);
    void Montrer_Intitule();

    Champ_Code_Barre* code_barre_;
    QLineEdit* code_interne_;
    QLineEdit* designation_;
    QLineEdit* marque_;
    Champ_Majuscules* intitule_;
    QLineEdit* contenance_;
    QComboBox* nomenclature_;
    Champ_Montant* nombre_;
    Champ_Montant* prix_vente_;
    Champ_Montant* prix_achat_;
    Cadre_Photo* photo_;
    QLabel* apercu_;
    QPushButton* valider_;
    QPushButton* annuler_;
    bool valide_ = false;
    bool creation_ = true;
};

// Nouveau_Paquet: shows the dialog for a new packet of the parent (its values in parent) with
// the barcode given, and creates it on "Valider", barcode included, all or nothing. A failed
// save shows the server's message and the dialog again. The new packet's id and what was
// typed, or nothing when cancelled. No access right is needed.
struct Paquet_Cree {
    qint64 paquet_id = 0;
    Saisie_Paquet saisie;
};
std::optional<Paquet_Cree> Nouveau_Paquet(const Saisie_Paquet& parent, qint64 parent_id,
                                          const QString& code_barre = {});
// The packet's modification; what was saved, or nothing when cancelled.
std::optional<Saisie_Paquet> Modifier_Paquet_Dialogue(qint64 paquet_id, const Saisie_Paquet& paquet,
                                                      const QString& code_article);
