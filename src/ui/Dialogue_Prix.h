#pragma once

#include <QDialog>
#include <QList>

class Champ_Montant;
class QFormLayout;
class QHBoxLayout;
class QPushButton;

// The small "Prix unitaire" dialogs of the documents: a column of labelled fields over
// "Valider" and "Annuler". On opening the focus is in the first field with its text selected;
// Enter goes from one field to the next and, in the last, presses "Valider"; Esc and
// "Annuler" close it unconfirmed. A derived dialog adds its fields and may refuse the
// validation (Accepter), the dialog then staying open.
class Dialogue_Prix : public QDialog {
    Q_OBJECT
public:
    explicit Dialogue_Prix(const QString& nom, QWidget* parent = nullptr);

    bool Valide() const { return valide_; }
    QPushButton* Bouton_Valider() const { return valider_; }
    QPushButton* Bouton_Annuler() const { return annuler_; }
    void Valider_Click();

protected:
    // An amount field; highlighted when it is the one the user comes for. One shown only for
    // reading stays out of the chain of Enter (dans_la_suite false).
    Champ_Montant* Ajouter_Montant(const QString& libelle, const QString& nom, int decimales,
                                   bool en_valeur = false, bool dans_la_suite = true);
    // Any other field (a date). A field outside the chain of Enter (dans_la_suite false) is
    // reached with Tab or the mouse, and Enter in it presses "Valider".
    void Ajouter_Champ(const QString& libelle, QWidget* champ, bool dans_la_suite = true);
    // "Valider" pressed: false keeps the dialog open.
    virtual bool Accepter() { return true; }
    // The row of "Valider" and "Annuler", for a dialog that puts a button of its own beside them.
    QHBoxLayout* Rangee_Boutons() const { return rangee_; }

    void showEvent(QShowEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void Suivre(QWidget* champ);

    QFormLayout* formulaire_;
    QList<QWidget*> champs_;
    QList<QWidget*> suite_;
    QPushButton* valider_;
    QPushButton* annuler_;
    QHBoxLayout* rangee_;
    bool valide_ = false;
};
