#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

// The program's message window: a read-only text over either an "OK" panel or a
// "Yes"/"No" question panel. Its height follows the number of lines the text takes. Every
// message of the program, an error included, is shown in this one look.
class Show_Message_Form : public QDialog {
    Q_OBJECT
public:
    static constexpr int Largeur = 460;
    static constexpr int Hauteur_Ligne = 22;
    static constexpr int Hauteur_Fixe = 70;
    static constexpr int Largeur_OK = 77;

    explicit Show_Message_Form(QWidget* parent = nullptr);

    // The one window of the run.
    static Show_Message_Form& Instance();

    enum class Genre { Information, Erreur };

    // Shows the text modally; true only when "Yes" was pressed. An empty title keeps the
    // window's own.
    // A scan made while it is up is kept by the scan guard (Garde_Scan) and typed, once it is
    // gone, into the field the cashier worked in.
    bool Afficher(const QString& texte, bool question, Genre genre = Genre::Information,
                  const QString& titre = QString());
    // A question whose "Yes" loses work: "No" is the default button and has the focus.
    bool Demander_Prudemment(const QString& texte);
    // Prepares the window as Afficher does, without showing it.
    void Preparer(const QString& texte, bool question, Genre genre = Genre::Information,
                  const QString& titre = QString());

    bool Resultat() const { return resultat_; }
    int Lignes_Affichees() const;

    QTextEdit* Texte() const { return texte_; }
    QWidget* Panneau_OK() const { return panneau_ok_; }
    QWidget* Panneau_Question() const { return panneau_question_; }
    QPushButton* Bouton_OK() const { return ok_; }
    QPushButton* Bouton_Oui() const { return oui_; }
    QPushButton* Bouton_Non() const { return non_; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void showEvent(QShowEvent* evenement) override;

private:
    void Centrer_OK();

    QTextEdit* texte_;
    QLabel* icone_;
    QWidget* panneau_ok_;
    QWidget* panneau_question_;
    QPushButton* ok_;
    QPushButton* oui_;
    QPushButton* non_;
    bool resultat_ = false;
    bool prudente_ = false;
};
