/*
 * Lets the style draw the cell, then decodes the EditRole bytes as an image and draws it scaled to
 * fit inside the margins, centred; bytes that do not decode leave only the style's background.
 */
#include "Delegue_Photo.h"

#include <QImage>
#include <QPainter>

void Delegue_Photo::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyledItemDelegate::paint(p, option, index);
    QImage image;
    if (!image.loadFromData(index.data(Qt::EditRole).toByteArray()))
        return;
    const QRect cadre = option.rect.marginsRemoved(marges_);
    const QImage reduite = image.scaled(cadre.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p->drawImage(QPoint(cadre.x() + (cadre.width() - reduite.width()) / 2,
                        cadre.y() + (cadre.height() - reduite.height()) / 2),
                 reduite);
}
