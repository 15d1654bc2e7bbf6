/*
 * Caches the style's drawing of the bar in a pixmap, together with every value that drawing
 * depends on. It draws again only when one of those values differs; while the bar is hovered or
 * dragged, the style paints directly instead.
 */
#include "Barre_Defilement.h"

#include <QPainter>
#include <QStyleOptionSlider>

Barre_Defilement::Barre_Defilement(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

void Barre_Defilement::paintEvent(QPaintEvent* event) {
    // Under the mouse or dragged, a part of the bar is lit or pressed: the style draws it.
    if (underMouse() || isSliderDown()) {
        // Dropping the picture forces a fresh drawing once the hover ends, so the lit part does
        // not linger even when the compared state looks unchanged.
        image_ = QPixmap();
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    const Etat etat{size(),         devicePixelRatioF(),       option.minimum,
                    option.maximum, option.sliderPosition,     option.pageStep,
                    option.state,   option.palette.cacheKey(), style()};
    if (image_.isNull() || etat != dessine_) {
        // Sized in device pixels: at ratio 2, a 400×16 bar gets an 800×32 picture that is drawn
        // back at 400×16.
        QPixmap image(size() * etat.echelle);
        image.setDevicePixelRatio(etat.echelle);
        image.fill(Qt::transparent);
        QPainter p(&image);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &p, this);
        p.end();
        image_ = std::move(image);
        dessine_ = etat;
    }
    QPainter p(this);
    p.drawPixmap(0, 0, image_);
}
