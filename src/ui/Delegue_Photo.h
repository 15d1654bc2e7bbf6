#pragma once

#include <QMargins>
#include <QStyledItemDelegate>

// A grid cell holding a photo's bytes (JPEG...): the picture scaled into the cell within its
// margins, centred, its proportions kept; bytes that are no picture leave the cell blank.
class Delegue_Photo : public QStyledItemDelegate {
public:
    explicit Delegue_Photo(QMargins marges, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), marges_(marges) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The bytes are never shown as text.
    QString displayText(const QVariant&, const QLocale&) const override { return {}; }

private:
    QMargins marges_;
};
