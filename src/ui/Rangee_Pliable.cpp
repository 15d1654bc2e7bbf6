/*
 * Lays groups of widgets out in rows inside a vertical layout owned by the holder. Disposer runs
 * from the constructor and on each resize or show of the holder. It computes, greedily from each
 * group's size hint, the indices where a new row starts, and it rebuilds the rows only when those
 * indices change.
 */
#include "Rangee_Pliable.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

Rangee_Pliable::Rangee_Pliable(QWidget* support, const QList<QList<QWidget*>>& groupes, bool a_droite,
                               int ecart)
    : QObject(support), support_(support), a_droite_(a_droite), ecart_(ecart) {
    for (const QList<QWidget*>& membres : groupes) {
        // Adding the members to this group's layout makes them children of the group widget.
        auto* groupe = new QWidget(support);
        auto* l = new QHBoxLayout(groupe);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        for (QWidget* w : membres)
            l->addWidget(w);
        groupes_ << groupe;
    }
    rangees_ = new QVBoxLayout(support);
    rangees_->setContentsMargins(0, 0, 0, 0);
    rangees_->setSpacing(4);
    // Its width comes from the window, never the window's from the width of one row.
    QSizePolicy p = support->sizePolicy();
    p.setHorizontalPolicy(QSizePolicy::Ignored);
    support->setSizePolicy(p);
    support->installEventFilter(this);
    Disposer();
}

bool Rangee_Pliable::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == support_ && (evenement->type() == QEvent::Resize || evenement->type() == QEvent::Show))
        Disposer();
    // Returns false so the holder still handles its own resize and show.
    return false;
}

void Rangee_Pliable::Disposer() {
    const QMargins m = support_->contentsMargins();
    const int largeur = support_->width() - m.left() - m.right();
    QList<int> coupures;
    int prise = 0;
    for (int i = 0; i < groupes_.size(); ++i) {
        const int w = groupes_[i]->sizeHint().width();
        // Example: a 300-pixel width, a gap of 18 and groups 120, 120 and 100 wide: 120, then 258,
        // then 376 > 300, so group 2 starts a new row. The first group never breaks, so a group
        // wider than the holder sits alone.
        if (i > 0 && prise + ecart_ + w > largeur) {
            coupures << i;
            prise = w;
        } else {
            prise += (i > 0 ? ecart_ : 0) + w;
        }
    }
    // When the breaks are unchanged, the layout is left untouched; the initial {-1} makes the
    // first call always build.
    if (coupures == coupures_)
        return;
    coupures_ = coupures;
    // Only the layout items are deleted. The group widgets survive as children of the holder and
    // are added to the new rows.
    while (QLayoutItem* r = rangees_->takeAt(0)) {
        if (QLayout* l = r->layout())
            while (QLayoutItem* g = l->takeAt(0))
                delete g;
        delete r;
    }
    QHBoxLayout* rangee = nullptr;
    for (int i = 0; i < groupes_.size(); ++i) {
        // A row starts at the first group and at each break.
        if (!rangee || coupures.contains(i)) {
            // A stretch after the groups holds a finished row to the left.
            if (rangee && !a_droite_)
                rangee->addStretch();
            rangee = new QHBoxLayout;
            rangee->setSpacing(ecart_);
            // A stretch before the groups pushes the row to the right.
            if (a_droite_)
                rangee->addStretch();
            rangees_->addLayout(rangee);
        }
        rangee->addWidget(groupes_[i]);
    }
    // Closes the last row the same way.
    if (rangee && !a_droite_)
        rangee->addStretch();
}
