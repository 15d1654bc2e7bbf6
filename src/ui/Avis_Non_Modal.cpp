/*
 * One notice frame, shown over a window or alone on the screen. Afficher reparents it to the given
 * window's top level when that changes, sets the text, places it at the bottom right and starts a
 * single-shot timer that hides it. A click hides it sooner. Instance makes it on first use and
 * deletes it when the application is about to quit.
 */
#include "Avis_Non_Modal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>

Avis_Non_Modal::Avis_Non_Modal() {
    setObjectName(QStringLiteral("Avis_Non_Modal"));
    setFocusPolicy(Qt::NoFocus);
    // Together with NoFocus, showing without activation lets key presses keep reaching the field
    // that had them.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#Avis_Non_Modal { background: #fff8d6; border: 1px solid #c9a227; }"));
    texte_ = new QLabel(this);
    texte_->setObjectName(QStringLiteral("Avis_Texte"));
    texte_->setWordWrap(true);
    texte_->setTextInteractionFlags(Qt::NoTextInteraction);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(12, 8, 12, 8);
    l->addWidget(texte_);
    fin_.setSingleShot(true);
    fin_.setInterval(Duree_Ms);
    // Afficher calls start each time, which restarts a running timer, so a second notice within
    // the ten seconds gets its full time.
    connect(&fin_, &QTimer::timeout, this, &QWidget::hide);
}

Avis_Non_Modal& Avis_Non_Modal::Instance() {
    // Parents change with the window it is shown over: owned here, and deleted before the
    // application object.
    static QPointer<Avis_Non_Modal> a;
    // The QPointer turns null if the frame was destroyed along with a parent window, and the next
    // call then builds a new one.
    if (!a) {
        a = new Avis_Non_Modal;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete a.data(); });
    }
    return *a;
}

QString Avis_Non_Modal::Texte() const {
    return isVisible() ? texte_->text() : QString();
}

void Avis_Non_Modal::Afficher(const QString& texte, QWidget* fenetre) {
    QWidget* hote = fenetre ? fenetre->window() : nullptr;
    if (parentWidget() != hote) {
        // Inside the window it tells about; alone, it must not become the active window.
        setParent(hote, hote ? Qt::Widget : Qt::ToolTip | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }
    texte_->setText(texte);
    Placer();
    show();
    raise();
    fin_.start();
}

void Avis_Non_Modal::Placer() {
    // The text is fixed at 520 minus the 24 pixels of side margins, so it wraps at 496 and
    // adjustSize only grows the height. The frame then sits 16 pixels from the right and bottom of
    // its window, or of the screen's available area.
    const int largeur = 520;
    texte_->setFixedWidth(largeur - 24);
    adjustSize();
    if (QWidget* hote = parentWidget()) {
        move(hote->width() - width() - 16, hote->height() - height() - 16);
        return;
    }
    if (const QScreen* ecran = QGuiApplication::primaryScreen()) {
        const QRect r = ecran->availableGeometry();
        move(r.right() - width() - 16, r.bottom() - height() - 16);
    }
}

void Avis_Non_Modal::mousePressEvent(QMouseEvent*) {
    hide();
}
