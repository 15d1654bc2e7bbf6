#pragma once

#include <QStyledItemDelegate>

// A line's name over its wording ("Intitule") in one cell: the name in bold, the wording
// below it. The three variants of one article (a bottle of 1,5 L, of 0,5 L, a pack of 6)
// differ only by their wording, so it must be read on the line itself. Texts longer than the
// cell are drawn smaller (down to three quarters of the font), then elided at their end,
// never cut in the middle of a glyph; the whole text is the cell's tooltip.
class Delegue_Designation : public QStyledItemDelegate {
public:
    Delegue_Designation(int colonne_intitule, QObject* parent);

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* evenement, QAbstractItemView* vue, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The width a cell needs to show both texts whole in this font.
    static int Largeur_Texte(const QFont& police, const QString& designation, const QString& intitule);

private:
    QString Intitule(const QModelIndex& index) const;
    int intitule_;
};
