#pragma once

#include "Operations_Catalogue.h"

#include <QDialog>
#include <optional>

class Cadre_Photo;
class Champ_Code_Barre;
class Champ_Date;
class Champ_Majuscules;
class Champ_Montant;
class Jeu_Resultats;
class Modele_Jeu_Resultats;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStringListModel;

// ------------------------------------------------------------------ calling interface
//
// Nouvel_Article: the creation of an article from any window (the article window, the
// reception, the inventory, the article picker). It checks right D16, shows the article
// dialog empty with the barcode given, and on "Valider" either creates the article with its
// barcode, or, when the user chose "Associer à un article", only adds the barcode to the
// article chosen. Every call starts with no article associated. A failed save shows the
// server's message and shows the dialog again with what was typed.
//
//   Options_Nouvel_Article o;
//   o.code_barre = code;                       // external barcode, or empty
//   o.associer = Bouton_Associer::Actif;       // "Associer à un article": Actif, Inactif or Cache
//   o.quantite_modifiable = false;             // the initial quantity is read-only (reception)
//   o.liste = {&articles, QStringLiteral("ArticleProvider"), modele}; // reloaded, on the article
//   if (const auto r = Nouvel_Article(o)) { r->article_id ... r->associe ... }
//
// Nothing (std::nullopt) when the right is refused or the dialog is cancelled.

enum class Bouton_Associer { Actif, Inactif, Cache };

// A list of Article_Table rows (without master) to read again once the article exists, and
// to move to it.
struct Liste_A_Recharger {
    Jeu_Resultats* jeu = nullptr;
    QString requete;                        // its query's name in its registry
    Modele_Jeu_Resultats* source = nullptr; // its grid's model, if any
};

struct Options_Nouvel_Article {
    QString code_barre;
    Bouton_Associer associer = Bouton_Associer::Actif;
    bool quantite_modifiable = true;
    Liste_A_Recharger liste;
};

struct Article_Cree {
    qint64 article_id = 0; // the new article, or the existing one the barcode was added to
    bool associe = false;  // true when the barcode went to an existing article
};

std::optional<Article_Cree> Nouvel_Article(const Options_Nouvel_Article& options = {});

// ------------------------------------------------------------------ the dialog

// The article dialog (group "Détails"): a new article, the modification of one, or a barcode
// added to one. The caller prepares it for one of these, shows it modally and reads Valide(),
// Associe(), Article_Associe() and Saisie() afterwards. Nothing is checked but what the
// database could not store as typed (a half-typed date, a barcode too long for the list).
class Ajout_Article_Form : public QDialog {
    Q_OBJECT
public:
    explicit Ajout_Article_Form(QWidget* parent = nullptr);

    static Ajout_Article_Form& Instance();

    // An empty dialog for a new article, with the barcode given.
    void Preparer_Creation(const QString& code_barre, Bouton_Associer associer, bool quantite_modifiable);
    // The current values of an article; "Associer à un article" disabled.
    void Preparer_Modification(const Saisie_Article& valeurs, const QString& code_article);
    // Only the barcode can be typed; the article's values are shown.
    void Preparer_Ajout_Code_Barre(const Saisie_Article& valeurs, const QString& code_article,
                                   qint64 article_id);

    void Remplir_Ajout_Article_Zero();
    void Remplir_Ajout_Article_Donnee(const Saisie_Article& valeurs, const QString& code_article);
    void Configurer_Verouillage();
    void Remplir_Les_Marques();
    void Remplir_Les_Designations();
    void Positionner_Le_Curceur();

    bool Valide() const { return valide_; }
    bool Associe() const { return associe_; }
    qint64 Article_Associe() const { return article_associe_; }
    Saisie_Article Saisie() const;

    void Valider_Click();
    void Associer_Click();
    // The picture of a JPEG file, on 94 x 94.
    void Charger_Photo(const QString& chemin);

    Champ_Code_Barre* Code_Barre_Edit() const { return code_barre_; }
    QLineEdit* Code_Interne_Edit() const { return code_interne_; }
    QComboBox* Designation_Edit() const { return designation_; }
    QComboBox* Marque_Edit() const { return marque_; }
    Champ_Majuscules* Intitule_Edit() const { return intitule_; }
    QLineEdit* Contenance_Edit() const { return contenance_; }
    Champ_Montant* Prix_Vente_Edit() const { return prix_vente_; }
    Champ_Montant* Prix_Achat_Edit() const { return prix_achat_; }
    Champ_Montant* Quantite_Edit() const { return quantite_; }
    Champ_Montant* Stock_Min_Edit() const { return stock_min_; }
    Champ_Date* Peremption_Edit() const { return peremption_; }
    Cadre_Photo* Photo_Edit() const { return photo_; }
    QPushButton* Bouton_Valider() const { return valider_; }
    QPushButton* Bouton_Annuler() const { return annuler_; }
    QPushButton* Bouton_Associer_Article() const { return associer_; }

protected:
    void showEvent(QShowEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    enum class Mode { Creation, Modification, Code_Barre };
    void Preparer(Mode mode, Bouton_Associer associer, bool quantite_modifiable);
    void Definir_Quantite(double quantite);
    void Suivant_Apres(QWidget* champ);
    void Choisir_Photo();
    QWidget* Champ_De(QObject* objet) const;

    Champ_Code_Barre* code_barre_;
    QLineEdit* code_interne_;
    QComboBox* designation_;
    QComboBox* marque_;
    Champ_Majuscules* intitule_;
    QLineEdit* contenance_;
    Champ_Montant* prix_vente_;
    Champ_Montant* prix_achat_;
    Champ_Montant* quantite_;
    Champ_Montant* stock_min_;
    Champ_Date* peremption_;
    Cadre_Photo* photo_;
    QPushButton* valider_;
    QPushButton* annuler_;
    QPushButton* associer_;
    QStringListModel* designations_;
    QStringListModel* marques_;

    Mode mode_ = Mode::Creation;
    bool quantite_modifiable_ = true;
    bool valide_ = false;
    bool associe_ = false;
    qint64 article_associe_ = 0;
};
