/*
 * A framed photo field. It keeps a picture's raw bytes and the image decoded from them, and paints
 * that image centred and fitted, or a hint when there is none. It emits Double_Clic only when
 * editable and enabled. Charger_Fichier turns an image file into the bytes that Definir_Photo
 * takes.
 */
#include "Cadre_Photo.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>

Cadre_Photo::Cadre_Photo(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(64, 64);
}

void Cadre_Photo::Definir_Photo(const QByteArray& octets) {
    // Each keystroke of a search shows the current row again, most often the same one: its
    // picture is neither decoded nor drawn again.
    if (octets == octets_)
        return;
    octets_ = octets;
    image_ = QImage();
    // Empty bytes, or bytes that fail to decode, leave a null image, which is painted as the hint.
    if (!octets.isEmpty())
        image_.loadFromData(octets);
    update();
}

// Returns empty bytes when the file cannot be read as an image. Otherwise the picture is stretched
// to exactly largeur×hauteur, its proportions ignored, and encoded as BMP.
QByteArray Cadre_Photo::Charger_Fichier(const QString& chemin, int largeur, int hauteur) {
    const QImage source(chemin);
    if (source.isNull())
        return {};
    const QImage image = source.convertToFormat(QImage::Format_RGB32)
                             .scaled(largeur, hauteur, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "BMP");
    return octets;
}

void Cadre_Photo::paintEvent(QPaintEvent* evenement) {
    QFrame::paintEvent(evenement);
    QPainter p(this);
    const QRect zone = contentsRect().adjusted(3, 3, -3, -3);
    if (image_.isNull()) {
        p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        p.drawText(zone, Qt::AlignCenter | Qt::TextWordWrap,
                   lecture_seule_ || !isEnabled() ? QStringLiteral("Pas de photo")
                                                  : QStringLiteral("Double-clic pour une photo"));
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // A 100×50 image in a 400×400 zone would scale to 400×200, more than double its size. It
        // is capped at 200×100 and drawn at offset (100, 150) inside the zone.
        QSize taille = image_.size().scaled(zone.size(), Qt::KeepAspectRatio);
        if (taille.width() > image_.width() * 2 || taille.height() > image_.height() * 2)
            taille = image_.size() * 2; // a small photo stays sharp rather than blurred to the frame
        const QRect cible(zone.x() + (zone.width() - taille.width()) / 2,
                          zone.y() + (zone.height() - taille.height()) / 2, taille.width(), taille.height());
        p.drawImage(cible, image_);
    }
    // The frame takes focus by Tab or click under StrongFocus, so a dotted rectangle shows when it
    // has focus.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void Cadre_Photo::mouseDoubleClickEvent(QMouseEvent* evenement) {
    // Accepting the event even when read-only keeps the double-click from reaching the parent
    // widget.
    evenement->accept();
    if (!lecture_seule_ && isEnabled())
        emit Double_Clic();
}
