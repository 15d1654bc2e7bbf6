#include "Delegue_Cellules.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace {
// A few screens of cells: enough to scroll back and forth without shaping again, small
// enough that a long session's searches do not pile up.
constexpr qsizetype Formes_Max = 4000;
} // namespace

Delegue_Cellules::Delegue_Cellules(QObject* parent) : QStyledItemDelegate(parent) {}

const QStaticText& Delegue_Cellules::forme(const QString& texte, const QFont& police, int largeur,
                                           Qt::TextElideMode elision) const {
    Cle cle{texte, police, largeur, int(elision)};
    if (const auto it = formes_.constFind(cle); it != formes_.cend())
        return *it;
    if (formes_.size() >= Formes_Max)
        formes_.clear();
    // Shaped once whole; only a text too wide is elided and shaped again.
    QStaticText s(texte);
    s.setTextFormat(Qt::PlainText);
    s.prepare(QTransform(), police);
    if (elision != Qt::ElideNone && s.size().width() > largeur) {
        s.setText(QFontMetrics(police).elidedText(texte, elision, largeur));
        s.prepare(QTransform(), police);
    }
    return *formes_.insert(std::move(cle), std::move(s));
}

QPalette::ColorGroup Delegue_Cellules::Groupe(const QStyleOptionViewItem& o) {
    if (!(o.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return o.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

namespace {
bool une_ligne(const QStyleOptionViewItem& o) {
    return !(o.features & (QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator |
                           QStyleOptionViewItem::WrapText)) &&
           (o.showDecorationSelected || !(o.state & QStyle::State_Selected)) &&
           !o.text.contains(QLatin1Char('\n')) && !o.text.contains(QChar::LineSeparator);
}
} // namespace

bool Delegue_Cellules::Texte_Seul(const QStyleOptionViewItem& o) {
    return une_ligne(o) && !(o.state & QStyle::State_HasFocus) && o.backgroundBrush.style() == Qt::NoBrush;
}

int Delegue_Cellules::Marge(const QStyle* style, const QWidget* widget) {
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
}

void Delegue_Cellules::paint(QPainter* p, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    // Pictures, check boxes and texts of several lines keep the style's own drawing.
    // So do views that highlight only the text of a selected cell (a table highlights it whole).
    // A grid's own style sheet may colour its items in ways the palette does not carry.
    if (!une_ligne(o) || (o.widget && !o.widget->styleSheet().isEmpty())) {
        QStyledItemDelegate::paint(p, option, index);
        return;
    }
    const QWidget* w = o.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    // The background as the style fills it (the selection; the base and the alternate rows'
    // colours are the view's own, drawn before), without its layout of a check box, a picture
    // and a text per cell. A focused cell, or one the model gives a background, keeps the
    // style's drawing.
    if (Texte_Seul(o)) {
        if (o.state & QStyle::State_Selected)
            p->fillRect(o.rect, o.palette.brush(Groupe(o), QPalette::Highlight));
    } else {
        QStyleOptionViewItem fond = o;
        fond.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &fond, p, w);
    }
    p->save();
    Dessiner_Texte(p, o, Marge(style, w));
    p->restore();
}

void Delegue_Cellules::Dessiner_Texte(QPainter* p, const QStyleOptionViewItem& o, int marge) const {
    // The style's own text zone: without a picture or a check box it is the whole cell, less
    // the margins (asking the style for it would lay the text out once more).
    const QRect zone = o.rect.adjusted(marge, 0, -marge, 0);
    if (o.text.isEmpty() || zone.width() <= 0)
        return;
    const QPalette::ColorGroup groupe = Groupe(o);
    const QColor couleur = o.palette.color(
        groupe, o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
    const QStaticText& s = forme(o.text, o.font, zone.width(), o.textElideMode);
    const QSize taille = s.size().toSize();
    const QRect place = QStyle::alignedRect(
        o.direction, QStyle::visualAlignment(o.direction, o.displayAlignment), taille, zone);
    if (p->pen().color() != couleur || p->pen().style() == Qt::NoPen)
        p->setPen(couleur);
    if (p->font() != o.font)
        p->setFont(o.font);
    if (taille.width() > zone.width()) { // not elided: cut at the cell's edge, as the style does
        p->save();
        p->setClipRect(zone, Qt::IntersectClip);
        p->drawStaticText(place.topLeft(), s);
        p->restore();
    } else {
        p->drawStaticText(place.topLeft(), s);
    }
}
