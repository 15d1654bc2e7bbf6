#include "Molette_Liste.h"

#include <QAbstractScrollArea>
#include <QWheelEvent>

namespace {
constexpr int Cran = 120; // eighths of a degree in one notch
}

Molette_Liste::Molette_Liste(QAbstractScrollArea* vue, std::function<void(int)> deplacer)
    : QObject(vue), deplacer_(std::move(deplacer)) {
    vue->viewport()->installEventFilter(this);
}

bool Molette_Liste::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() != QEvent::Wheel)
        return QObject::eventFilter(objet, evenement);
    const int delta = static_cast<QWheelEvent*>(evenement)->angleDelta().y();
    // A turn back the other way starts a new notch rather than eating into the last one.
    if ((delta > 0 && reste_ < 0) || (delta < 0 && reste_ > 0))
        reste_ = 0;
    reste_ += delta;
    while (reste_ >= Cran || reste_ <= -Cran) {
        const int sens = reste_ > 0 ? -1 : 1; // wheel turned away from the user: up the list
        reste_ += sens * Cran;
        if (++crans_ % 3 == 0 && deplacer_)
            deplacer_(sens);
    }
    return true;
}
