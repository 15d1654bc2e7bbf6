/*
 * Draws a label's text in a font shrunk until it fits the width. It also lowers the minimum width
 * the layout sees, so the label can be narrower than its text at full size.
 */
#include "Afficheur_Ajuste.h"

#include <QPainter>
#include <algorithm>

Afficheur_Ajuste::Afficheur_Ajuste(const QString& texte, QWidget* parent) : QLabel(texte, parent) {
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
}

QFont Afficheur_Ajuste::Police_Affichee() const {
    QFont f = font();
    // The size falls by half a unit per step. For a 12-point font whose text never fits, the loop
    // stops at 4 points after 16 steps.
    const int place = contentsRect().width() - 2 * margin() - 2;
    qreal taille = f.pointSizeF() > 0 ? f.pointSizeF() : qreal(f.pixelSize());
    const qreal plus_petite = taille / 3;
    while (taille > plus_petite && QFontMetrics(f).horizontalAdvance(text()) > place) {
        taille -= 0.5;
        if (f.pointSizeF() > 0)
            f.setPointSizeF(taille);
        else
            f.setPixelSize(int(taille));
    }
    return f;
}

QSize Afficheur_Ajuste::minimumSizeHint() const {
    // Its text shrinks: the layout may give it less than its text at full size.
    QSize s = QLabel::minimumSizeHint();
    // With no minimum width set, it uses a third of the full-size text width, to match the
    // smallest font.
    s.setWidth(std::min(s.width(), minimumWidth() > 0 ? minimumWidth() : s.width() / 3));
    return s;
}

void Afficheur_Ajuste::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawFrame(&p);
    p.setFont(Police_Affichee());
    p.setPen(palette().color(foregroundRole()));
    p.drawText(contentsRect().adjusted(margin(), margin(), -margin(), -margin()), int(alignment()), text());
}
