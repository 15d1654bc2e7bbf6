#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>
#include <QStyledItemDelegate>

// Draws a grid's cells as the style does (background, selection, alternate rows, focus, the
// cell's font, colour, alignment and elision), but with each text shaped once: a keystroke
// that filters a catalogue redraws every visible cell, and shaping every text again (one text
// layout per cell) was most of that repaint. Shaped texts are kept by text, font, width and
// elision, so an edited value or a resized column simply shapes a new one.
//
// Cells with a picture, a check box or several lines are left to the style, and so is every
// cell of a grid with a style sheet of its own (QTableView::item:selected { color: ... }): the
// text colour drawn here is the palette's (highlighted text on a selected row).
class Delegue_Cellules : public QStyledItemDelegate {
public:
    explicit Delegue_Cellules(QObject* parent = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    using QStyledItemDelegate::initStyleOption;

    // Whether a cell, its option filled from the model, is one line of text on a plain or
    // selected background, which a grid may draw itself: background, then Dessiner_Texte.
    static bool Texte_Seul(const QStyleOptionViewItem& o);
    // The colours a cell takes from its state: disabled, or active or not.
    static QPalette::ColorGroup Groupe(const QStyleOptionViewItem& o);
    // The space the style leaves on each side of a cell's text.
    static int Marge(const QStyle* style, const QWidget* widget);
    // A cell's text as paint() draws it, over a background already drawn. Leaves the painter's
    // pen and font set, so that a grid drawing many cells in one colour sets them once.
    void Dessiner_Texte(QPainter* p, const QStyleOptionViewItem& o, int marge) const;

private:
    struct Cle {
        QString texte;
        QFont police;
        int largeur;
        int elision;
        bool operator==(const Cle&) const = default;
    };
    friend size_t qHash(const Cle& c, size_t graine) {
        return qHashMulti(graine, c.texte, c.police, c.largeur, c.elision);
    }
    const QStaticText& forme(const QString& texte, const QFont& police, int largeur,
                             Qt::TextElideMode elision) const;

    mutable QHash<Cle, QStaticText> formes_;
};
