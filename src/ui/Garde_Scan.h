#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QWidget;

// The digit a key of the main keyboard's number row (or the keypad) stands for, whatever the
// layout and its modifiers made of it: "1" as typed, "&" on AZERTY without Shift (a scanner
// set up for another layout), "!" on US with Shift (a scanner set up for AZERTY). The key is
// known by its position when the window system says it (X keycodes 10 to 19 for the row);
// without it, the AZERTY characters of the row stand for their digits, except "-", which
// most layouts have on a key of its own. Nothing for any other key, or with Ctrl or Alt.
std::optional<QChar> Chiffre_De_Touche(const QKeyEvent* touche);

// Shift, Ctrl, Alt, AltGr, Caps Lock and the like: a layout may need one for every character
// of a scan (AZERTY types its digits with Shift), so they neither extend nor end a burst.
bool Est_Touche_Modificatrice(const QKeyEvent* touche);

// A barcode scanner types its characters then Enter within a few milliseconds. A burst is
// told from a person's typing by its gaps, every one at most Ecart_Max_Ms, and by its length:
// at least the eight digits of the shortest code (EAN-8) before the Enter. Instants are in
// milliseconds on any clock that only goes forward.
class Rafale_Scan {
public:
    static constexpr qint64 Ecart_Max_Ms = 40;
    static constexpr int Longueur_Min = 8;

    // A digit: true when it starts a new burst.
    bool Chiffre(QChar c, qint64 instant);
    // Enter: the burst's digits when they came as a scan, else empty. Forgets the burst.
    QString Entree(qint64 instant);
    bool En_Cours(qint64 instant) const;
    // Digits of the burst so far: one is a person's key as much as a scanner's.
    int Longueur() const { return int(chiffres_.size()); }
    void Oublier() { chiffres_.clear(); }

private:
    QString chiffres_;
    qint64 dernier_ = 0;
};

// Every key of the program passes here first (an event filter on the application): a scan is
// recognised by the text its burst types, and never becomes what the person meant to type.
// - In a text field of a window, a scan stays where it was typed, its characters turned into
//   the digits the scanner meant ("&é\"'(" typed by a scanner set up for US on an AZERTY
//   desk becomes "12345").
// - An amount, a quantity or a price is no scan: a burst typed into such a field is undone
//   (the field gets back what it held) and its Enter never reaches the dialog.
// - While a message, a question or a dialog is up, a scan is kept, in the order it came, and
//   typed into the field the cashier worked in before it opened (the counter's field, a
//   document's field) once every dialog is closed and the code that opened them is done.
//   A dialog whose purpose is a scan (a picker) is asked first, and keeps what it takes.
class Garde_Scan : public QObject {
public:
    static Garde_Scan& Instance();
    // Watches the application's keys; once, after the application object is made.
    static void Installer();

    // The field where a window's scans go, and where one kept during a dialog opened from
    // that window is typed.
    static void Declarer_Champ(QLineEdit* champ);
    // A window's declared field, when it is shown and enabled: where its keys are meant.
    static QWidget* Champ_De_Fenetre(QWidget* fenetre);
    // A dialog that takes scans: the code, once the burst's characters are undone; true when
    // it took it (a picker's search), false to keep it as any dialog does.
    static void Declarer_Preneur(QWidget* dialogue, std::function<bool(const QString& code)> preneur);
    // A field whose purpose is a code (a new article's barcode): a scan stays there, in a
    // dialog too, as in a window's own field.
    static void Declarer_Champ_De_Code(QWidget* champ);

    // A burst of two digits or more whose last digit came a moment ago: a message about what
    // it typed would take the rest of it.
    static bool Rafale_En_Cours();
    // How many scans a field or a dialog has refused or kept since the start.
    static int Scans_Retenus();
    // The codes kept and not typed yet, oldest first.
    QStringList En_Attente() const { return file_; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    Garde_Scan() = default;

    struct Avant_Rafale {
        QPointer<QWidget> champ;
        QString texte;
        int curseur = 0;
        int selection = -1;
        int longueur_selection = 0;
        std::optional<double> valeur;
    };
    static Avant_Rafale Photographier(QWidget* champ);
    static void Restaurer(const Avant_Rafale& avant);

    bool Touche(QObject* objet, QKeyEvent* touche);
    bool Scan_Complet(QWidget* receveur, const QString& code);
    void Retenir(const QString& code);
    void Livrer();
    QWidget* Destination() const;
    QWidget* Champ_Pour(QWidget* depart) const;
    qint64 Instant(const QKeyEvent* touche);

    Rafale_Scan rafale_;
    QElapsedTimer horloge_;
    // Key events travel from the focus widget up to its parents: each is read once.
    const QEvent* derniere_touche_ = nullptr;
    QPointer<QObject> dernier_receveur_;
    bool horodatage_ = false;
    Avant_Rafale avant_;
    Avant_Rafale avant_champ_;
    QString frappes_; // the text of the burst's keys so far, as the layout typed it
    QElapsedTimer depuis_chiffre_;
    QStringList file_;
    int retenus_ = 0;
    bool livraison_ = false;
    // A dialog run by exec() hides before its loop ends and its caller goes on: what was kept
    // waits until the loop it was shown from is the one running.
    int niveau_livraison_ = 1 << 30;
    QHash<QWidget*, int> niveaux_;
    QPointer<QWidget> dernier_focus_;
    QList<QPointer<QLineEdit>> champs_;
    QHash<QWidget*, std::function<bool(const QString&)>> preneurs_;
};
