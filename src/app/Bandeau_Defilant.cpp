#include "Bandeau_Defilant.h"

#include <QPainter>

namespace {
constexpr int Intervalle_Ms = 33;
constexpr double Pixels_Par_Pas = 1.5;
} // namespace

Bandeau_Defilant::Bandeau_Defilant(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Magasin_Bandeau"));
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 2.0);
    f.setBold(true);
    f.setLetterSpacing(QFont::PercentageSpacing, 104);
    setFont(f);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    pas_.setInterval(Intervalle_Ms);
    connect(&pas_, &QTimer::timeout, this, [this] {
        decalage_ += Pixels_Par_Pas;
        const double boucle = width() + fontMetrics().horizontalAdvance(texte_);
        if (decalage_ >= boucle)
            decalage_ -= boucle;
        update();
    });
}

void Bandeau_Defilant::Definir_Texte(const QString& texte) {
    texte_ = texte;
    decalage_ = 0;
    update();
}

QSize Bandeau_Defilant::sizeHint() const {
    return {400, fontMetrics().height() + 8};
}

void Bandeau_Defilant::paintEvent(QPaintEvent*) {
    if (texte_.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QColor(0xff, 0xff, 0xff));
    const int base = (height() + fontMetrics().ascent() - fontMetrics().descent()) / 2;
    // The text enters at the right edge and leaves on the left, then comes round again.
    p.drawText(QPointF(width() - decalage_, base), texte_);
}

void Bandeau_Defilant::showEvent(QShowEvent* evenement) {
    QWidget::showEvent(evenement);
    // The name is readable at once, at the left edge, before it starts to run.
    if (decalage_ == 0)
        decalage_ = width();
    pas_.start();
}

void Bandeau_Defilant::hideEvent(QHideEvent* evenement) {
    pas_.stop();
    QWidget::hideEvent(evenement);
}
