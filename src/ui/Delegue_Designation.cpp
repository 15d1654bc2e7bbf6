/*
 * Draws a cell as the style's item background with its own text cleared, then the designation in
 * bold on the upper half and, when a wording column is set and its cell is not empty, the wording
 * in the regular font on the lower half. paint, sizeHint and the tooltip all read the wording
 * through Intitule from the same row's sibling cell. paint and sizeHint share Largeur_Texte, so a
 * cell given its hinted width is drawn at full size without shrinking.
 */
#include "Delegue_Designation.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace {
// Space left and right of the texts: Largeur_Texte counts it twice, and paint takes it off each
// side of the cell's rectangle.
constexpr int Marge = 4;

// Takes the font by value, so the caller's font stays regular.
QFont gras(QFont police) {
    police.setBold(true);
    return police;
}
} // namespace

Delegue_Designation::Delegue_Designation(int colonne_intitule, QObject* parent)
    : QStyledItemDelegate(parent), intitule_(colonne_intitule) {}

// A negative column means the grid has no wording column, and every cell is then drawn on one
// line.
QString Delegue_Designation::Intitule(const QModelIndex& index) const {
    return intitule_ < 0 ? QString() : index.sibling(index.row(), intitule_).data(Qt::DisplayRole).toString();
}

int Delegue_Designation::Largeur_Texte(const QFont& police, const QString& designation,
                                       const QString& intitule) {
    // The wider of the bold designation and the regular wording, plus both margins and 2 pixels:
    // 120 and 90 pixels give 4 + 120 + 4 + 2 = 130.
    return 2 * Marge +
           std::max(QFontMetrics(gras(police)).horizontalAdvance(designation),
                    QFontMetrics(police).horizontalAdvance(intitule)) +
           2;
}

void Delegue_Designation::paint(QPainter* p, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    // With the text cleared, the style draws only the background, the selection and the focus;
    // both texts are drawn over them below.
    o.text.clear();
    QStyle* style = o.widget ? o.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);

    const QRect r = option.rect.adjusted(Marge, 1, -Marge, -1);
    const QString intitule = Intitule(index);
    const QString designation = index.data(Qt::DisplayRole).toString();
    p->save();
    // The grids that use it mark the current line with a light background (their style
    // sheet), whose text stays dark: the palette's highlighted text would be white on grey.
    p->setPen(option.palette.text().color());
    // A long name first takes a smaller size of the font, down to three quarters, before it
    // is elided.
    QFont base = o.font;
    // Half a point at a time while too wide: a 10-point font tries 9.5, 9, 8.5 and 8, and stops at
    // 7.5. A font sized in pixels reports -1 points, so taille > 0 leaves it unshrunk.
    const qreal taille = base.pointSizeF();
    while (taille > 0 && base.pointSizeF() > taille * 0.75 &&
           Largeur_Texte(base, designation, intitule) > option.rect.width())
        base.setPointSizeF(base.pointSizeF() - 0.5);
    o.font = base;
    const QFont haut = gras(o.font);
    p->setFont(haut);
    if (intitule.isEmpty()) {
        p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(haut).elidedText(designation, Qt::ElideRight, r.width()));
    } else {
        const QRect ligne1(r.x(), r.y(), r.width(), r.height() / 2);
        // The lower half takes the odd pixel: a height of 31 splits into 15 and 16.
        const QRect ligne2(r.x(), r.y() + r.height() / 2, r.width(), r.height() - r.height() / 2);
        p->drawText(ligne1, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(haut).elidedText(designation, Qt::ElideRight, r.width()));
        p->setFont(o.font);
        p->drawText(ligne2, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(o.font).elidedText(intitule, Qt::ElideRight, r.width()));
    }
    p->restore();
}

QSize Delegue_Designation::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    // Always two lines' height (bold, then regular, plus 4), whether or not the row has a wording.
    const int hauteur = QFontMetrics(gras(o.font)).height() + QFontMetrics(o.font).height() + 4;
    return {Largeur_Texte(o.font, index.data(Qt::DisplayRole).toString(), Intitule(index)), hauteur};
}

bool Delegue_Designation::helpEvent(QHelpEvent* evenement, QAbstractItemView* vue,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    // Only tooltips on a valid cell are handled here; they show both texts whole, even when paint
    // elided them.
    if (evenement->type() == QEvent::ToolTip && index.isValid()) {
        const QString designation = index.data(Qt::DisplayRole).toString();
        const QString intitule = Intitule(index);
        QToolTip::showText(evenement->globalPos(),
                           intitule.isEmpty() ? designation : designation + QLatin1Char('\n') + intitule,
                           vue);
        return true;
    }
    return QStyledItemDelegate::helpEvent(evenement, vue, option, index);
}
