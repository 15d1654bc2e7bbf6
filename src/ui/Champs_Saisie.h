#pragma once

#include <QDate>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <optional>

class QCalendarWidget;

// An amount typed at the keyboard: right-aligned, blank thousands separators, a fixed
// number of decimals. Both "." and "," type the decimal mark, so the numeric keypad works
// on any layout. Clicking or tabbing into it selects its whole text, ready to be overtyped.
// Typing beyond the largest amount it holds is refused with a message. Decimals beyond the
// field's are taken while typing and rounded (halves away from zero) when the field is left
// or Enter is pressed: the field then shows the value it holds, and value() is that rounded
// value from the first keystroke on, so what is seen is what is stored.
// Every key of the number row types its digit, Shift or not: on an AZERTY desk "&" is 1 and
// "-" is 6 (the keypad's minus stays a minus). A scan is no amount: the application's scan
// guard (Garde_Scan) undoes it, the field getting back its value from before it.
class Champ_Montant : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit Champ_Montant(int decimales = 2, QWidget* parent = nullptr);

    // The text as shown, e.g. "1 500,0".
    QString Texte() const { return lineEdit()->text(); }
    void Tout_Selectionner();

    QValidator::State validate(QString& texte, int& position) const override;
    double valueFromText(const QString& texte) const override;

protected:
    void keyPressEvent(QKeyEvent* evenement) override;
    void focusInEvent(QFocusEvent* evenement) override;
    void mousePressEvent(QMouseEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    friend class Rangee_Chiffres;
    bool Touche_Avant_Tout(QKeyEvent* evenement);
    // The typed text as a number, decimals beyond the field's included; nothing when it is
    // no number.
    std::optional<double> Lire(const QString& texte) const;

    mutable bool trop_grand_signale_ = false;
    QObject* rangee_ = nullptr;
};

// A date typed as "DD/MM/YYYY" or picked from a calendar that a click, F4 or Alt+Down opens.
// Its text may be left incomplete; Date() is then invalid and the caller says so.
class Champ_Date : public QLineEdit {
    Q_OBJECT
public:
    explicit Champ_Date(QWidget* parent = nullptr);

    QDate Date() const;
    void Definir_Date(const QDate& date);
    QString Texte() const { return text(); }

    void Ouvrir_Calendrier();
    QCalendarWidget* Calendrier() const { return calendrier_; }

protected:
    void mousePressEvent(QMouseEvent* evenement) override;
    void mouseReleaseEvent(QMouseEvent* evenement) override;
    void focusInEvent(QFocusEvent* evenement) override;
    void keyPressEvent(QKeyEvent* evenement) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void Preparer_Saisie();

    QCalendarWidget* calendrier_;
};

// Selects a line edit's whole text when it is clicked (the login fields, search fields).
void Selectionner_Au_Clic(QLineEdit* champ);

// Turns what is typed into the field to upper case as it is typed (names stored in upper case).
void Saisir_En_Majuscules(QLineEdit* champ);
// Only the letters typed at the keyboard to upper case: a text the window sets is kept as it
// is (Saisir_En_Majuscules upper-cases it too).
void Taper_En_Majuscules(QLineEdit* champ);
