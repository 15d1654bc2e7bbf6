#pragma once

#include <QObject>
#include <functional>

class QAbstractScrollArea;

// The mouse wheel over a list moves its current row rather than scrolling the view: every
// third notch, whichever way each turned (one counter for both directions), one row down or
// up in the direction of that notch. Touchpads send fractions of a notch; they add up.
class Molette_Liste : public QObject {
    Q_OBJECT
public:
    // deplacer receives +1 (next row) or -1 (previous row).
    Molette_Liste(QAbstractScrollArea* vue, std::function<void(int)> deplacer);

    int Crans() const { return crans_; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    std::function<void(int)> deplacer_;
    int reste_ = 0; // eighths of a degree not yet making a notch
    int crans_ = 0;
};
