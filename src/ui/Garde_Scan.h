#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

class QKeyEvent;
class QWidget;

// A barcode scanner types its digits then Enter within a few milliseconds, wherever the focus
// is. A burst is told from a person's typing by its gaps, every one shorter than Ecart_Max_Ms,
// and by its length: at least the eight digits of the shortest code (EAN-8) before the Enter.
class Rafale_Scan {
public:
    static constexpr qint64 Ecart_Max_Ms = 40;
    static constexpr int Longueur_Min = 8;

    // The key pressed: Chiffre for a digit of the main keyboard or the keypad, Entree for
    // Return or Enter, Autre for anything else (which ends a burst).
    enum class Genre { Chiffre, Entree, Autre };
    static Genre Genre_De(const QKeyEvent* k);

    // A digit: true when it starts a new burst.
    bool Chiffre(QChar c);
    // Enter: the burst's digits when they came as a scan, else empty. Forgets the burst.
    QString Entree();
    // A burst whose last digit came a moment ago.
    bool En_Cours() const;
    void Oublier() { chiffres_.clear(); }

private:
    QString chiffres_;
    QElapsedTimer dernier_;
};

// A modal message that must stay modal watches its keys with this: a scan made while it is
// up neither closes it (its Enter) nor reaches its buttons; it is kept whole and typed into
// the field that has the focus once the message is gone (Rendre).
class Garde_Scan : public QObject {
public:
    explicit Garde_Scan(QObject* parent = nullptr) : QObject(parent) {}

    // The widget and every child it has now.
    void Surveiller(QWidget* racine);
    // Before the message shows: the field the scans are meant for.
    void Retenir_Destinataire();
    // What was kept, typed into that field (or, gone, into the focus widget) once the events
    // under way are done.
    void Rendre();
    QString Garde() const { return garde_; }
    void Oublier();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    Rafale_Scan rafale_;
    QString garde_;
    QPointer<QWidget> destinataire_;
};
