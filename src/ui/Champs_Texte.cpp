/*
 * A line edit forced to upper case, a search field and a barcode field. The search field sends
 * every printable key, and every character a window hands it through Saisir_A_La_Fin, through
 * Filtrer: top-row conversion and the word limit apply the same way on both paths. The barcode
 * field keeps only digits twice: keyPressEvent handles typed keys, and Validateur_Code_Barre
 * cleans any text its validation sees, a paste for instance.
 */
#include "Champs_Texte.h"

#include "Champs_Saisie.h"
#include "Garde_Scan.h"
#include "Saisie_Recherche.h"

#include <QKeyEvent>
#include <QTimer>
#include <QValidator>

namespace {
bool chiffre(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A single typed character, as the AZERTY conversion of a text of one character gives it.
QString chiffre_rangee(const QString& caractere) {
    // Texts of any other length are passed through unconverted.
    return caractere.size() == 1 ? Convertir_Clavier_AZERTY(caractere) : caractere;
}

// Only digits: the AZERTY top row converted, anything else dropped.
class Validateur_Code_Barre : public QValidator {
public:
    using QValidator::QValidator;
    // The cursor is recounted over the kept characters only: "1a2" with the cursor at 3 becomes
    // "12" with the cursor at 2, so it stays after the same digit.
    State validate(QString& texte, int& position) const override {
        QString r;
        int avant = 0;
        for (int i = 0; i < texte.size(); ++i) {
            const QString c = chiffre_rangee(texte.mid(i, 1));
            if (c.size() == 1 && chiffre(c[0])) {
                r += c;
                if (i < position)
                    ++avant;
            }
        }
        texte = r;
        position = avant;
        return Acceptable;
    }
};
} // namespace

Champ_Majuscules::Champ_Majuscules(QWidget* parent) : QLineEdit(parent) {
    Saisir_En_Majuscules(this);
}

Champ_Recherche::Champ_Recherche(QWidget* parent) : Champ_Majuscules(parent) {
    setClearButtonEnabled(false);
}

QString Champ_Recherche::Filtrer(const QString& caractere) const {
    QString c = caractere;
    if (conversion_)
        c = chiffre_rangee(c);
    // The limit is only checked for a space, and only after conversion, so a converted character
    // is never mistaken for one.
    if (c == QLatin1String(" ") && mots_max_ > 0) {
        // The text as it will be: a space typed over a selection replaces it.
        QString t = text();
        if (hasSelectedText())
            t.remove(selectionStart(), selectedText().size());
        // With mots_max_ at 3, a space is refused once the reduced text already holds two
        // separators, i.e. three words.
        if (Compter_Espaces(Reduire_Espaces(t)) >= mots_max_ - 1)
            return QString();
    }
    return c;
}

void Champ_Recherche::keyPressEvent(QKeyEvent* evenement) {
    const QString t = evenement->text();
    const bool caractere =
        t.size() == 1 && t[0].isPrint() &&
        !(evenement->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (caractere) {
        const QString c = Filtrer(t);
        if (c.isEmpty()) {
            evenement->accept();
            return;
        }
        // A character changed by Filtrer is inserted directly, since passing the original event on
        // would type the unconverted key.
        if (c != t) {
            insert(c);
            evenement->accept();
            return;
        }
    }
    Champ_Majuscules::keyPressEvent(evenement);
}

void Champ_Recherche::Saisir_A_La_Fin(const QString& caracteres) {
    for (const QChar ch : caracteres) {
        if (!ch.isPrint())
            continue;
        // Clearing the selection and moving to the end before each character makes Filtrer judge
        // the text without a selection and appends every character in order.
        deselect();
        setCursorPosition(int(text().size()));
        const QString c = Filtrer(QString(ch));
        if (!c.isEmpty())
            insert(c);
    }
    setCursorPosition(int(text().size()));
}

void Champ_Recherche::mousePressEvent(QMouseEvent* evenement) {
    Champ_Majuscules::mousePressEvent(evenement);
    // Deferred, because the base press places the cursor where the click fell after this returns.
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

Champ_Code_Barre::Champ_Code_Barre(QWidget* parent) : QLineEdit(parent) {
    Garde_Scan::Declarer_Champ_De_Code(this);
    setAlignment(Qt::AlignCenter);
    setValidator(new Validateur_Code_Barre(this));
}

void Champ_Code_Barre::keyPressEvent(QKeyEvent* evenement) {
    // Swallowed so that a stray Backspace from a scanner cannot remove a digit.
    if (evenement->key() == Qt::Key_Backspace) {
        evenement->accept();
        return;
    }
    const QString t = evenement->text();
    // Ctrl and Alt combinations fall through to the base class, so shortcuts such as a paste still
    // work; the pasted text then goes through the validator.
    if (t.size() == 1 && t[0].isPrint() &&
        !(evenement->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QString c = chiffre_rangee(t);
        if (c.size() == 1 && chiffre(c[0])) {
            insert(c);
            evenement->accept();
        } else {
            // Accepted as well, so a non-digit is consumed here and never reaches the base class.
            evenement->accept(); // not a digit: dropped
        }
        return;
    }
    QLineEdit::keyPressEvent(evenement);
}
