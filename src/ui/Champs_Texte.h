#pragma once

#include <QLineEdit>

// A line edit whose letters are forced to upper case (Saisir_En_Majuscules).
class Champ_Majuscules : public QLineEdit {
    Q_OBJECT
public:
    explicit Champ_Majuscules(QWidget* parent = nullptr);
};

// The search field of the lists that a barcode scanner also types into: upper case; a click
// selects the whole text (the focus coming back does not, so that keys sent to the window
// keep adding to it). Options:
// - top-row conversion: the unshifted characters of the AZERTY top row ("&", "é", ...) become
//   the digits they share a key with, as they are typed, for scanners set to another layout;
// - a word limit: a space is refused once the text (runs of spaces counted as one) holds
//   that many words.
class Champ_Recherche : public Champ_Majuscules {
    Q_OBJECT
public:
    explicit Champ_Recherche(QWidget* parent = nullptr);

    void Definir_Conversion_Rangee(bool convertir) { conversion_ = convertir; }
    void Definir_Mots_Max(int mots) { mots_max_ = mots; } // 0: no limit

    // Types one character at the end, through the field's rules, as if the user had typed it
    // there (for windows that send it the keys pressed elsewhere).
    void Saisir_A_La_Fin(const QString& caracteres);

protected:
    void keyPressEvent(QKeyEvent* evenement) override;
    void mousePressEvent(QMouseEvent* evenement) override;

private:
    // The character as it enters the field, or empty text when it is refused.
    QString Filtrer(const QString& caractere) const;

    bool conversion_ = false;
    int mots_max_ = 0;
};

// A barcode as a scanner or the keyboard types it: digits only, centred; a scan stays in it,
// in a dialog too. The AZERTY top-row
// characters become their digits; every other character is discarded, Backspace included (a
// scanner's stray Backspace must not eat a digit); Delete and typing over a selection remove
// text.
class Champ_Code_Barre : public QLineEdit {
    Q_OBJECT
public:
    explicit Champ_Code_Barre(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evenement) override;
};
