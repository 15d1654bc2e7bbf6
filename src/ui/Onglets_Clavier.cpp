/*
 * Gives a tab widget keyboard navigation and shows the keys on the tabs. Onglets_Au_Clavier draws
 * a key cap and sets a tooltip for each of the first ten tabs. It creates the note and registers
 * shortcuts on the window: next and previous wrap round, and with numeros each tab also gets Ctrl
 * plus its digit or the matching AZERTY key. A Touches_Selon_Largeur filter, owned by the tab
 * widget, hides or restores the caps whenever the widget is resized or shown.
 */
#include "Onglets_Clavier.h"

#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <vector>

namespace {
// The digits' keys, then the same keys on a French keyboard without Shift, from 1 to 0.
constexpr int Chiffres[10] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5,
                              Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_0};
// Kept index for index with Chiffres, so Numero_Onglet and the shortcuts find a digit and its
// AZERTY key at the same position.
constexpr int Rangee_Azerty[10] = {Qt::Key_Ampersand, Qt::Key_Eacute, Qt::Key_QuoteDbl, Qt::Key_Apostrophe,
                                   Qt::Key_ParenLeft, Qt::Key_Minus,  Qt::Key_Egrave,   Qt::Key_Underscore,
                                   Qt::Key_Ccedilla,  Qt::Key_Agrave};

// Draws the digit inside a rounded frame on an 18×16 transparent pixmap, the size later given to
// the tabs' icons. The half-pixel offset puts the 1-pixel line on whole pixels, so antialiasing
// keeps it sharp.
QIcon touche(const QString& chiffre, const QColor& couleur) {
    QPixmap p(18, 16);
    p.fill(Qt::transparent);
    QPainter peintre(&p);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(QPen(couleur, 1));
    peintre.drawRoundedRect(QRectF(0.5, 0.5, 16, 14), 3, 3);
    QFont f = peintre.font();
    f.setPixelSize(11);
    f.setBold(true);
    peintre.setFont(f);
    peintre.drawText(QRectF(0, 0, 17, 15), Qt::AlignCenter, chiffre);
    return QIcon(p);
}

// The key caps go when the bar cannot show every caption with them: a caption cut to its first
// letter says less than a digit (the note and the tooltips still give the keys).
class Touches_Selon_Largeur : public QObject {
public:
    Touches_Selon_Largeur(QTabWidget* onglets, std::vector<QIcon> icones)
        : QObject(onglets), onglets_(onglets), icones_(std::move(icones)) {
        onglets->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (objet == onglets_ && (evenement->type() == QEvent::Resize || evenement->type() == QEvent::Show))
            Ajuster();
        return QObject::eventFilter(objet, evenement);
    }

private:
    void Ajuster() {
        QTabBar* barre = onglets_->tabBar();
        const int n = std::min(barre->count(), int(icones_.size()));
        // The bar's own hint is every tab at its full caption.
        int besoin = barre->sizeHint().width();
        // When the caps are hidden the hint lacks them, so each is counted back with 6 pixels of
        // spacing: 5 tabs with 18-pixel icons add 120. Without this, showing and hiding would
        // alternate on each resize.
        if (!avec_)
            besoin += n * (onglets_->iconSize().width() + 6);
        // The room is the widget's width less 4 pixels and less any visible corner widget, such as
        // the note.
        int place = onglets_->width() - 4;
        if (QWidget* coin = onglets_->cornerWidget(Qt::TopRightCorner); coin && coin->isVisible())
            place -= coin->width();
        const bool avec = besoin <= place;
        if (avec == avec_)
            return;
        avec_ = avec;
        for (int i = 0; i < n; ++i)
            onglets_->setTabIcon(i, avec ? icones_[size_t(i)] : QIcon());
    }

    QTabWidget* onglets_;
    std::vector<QIcon> icones_;
    // Starts true because Onglets_Au_Clavier has just set every cap.
    bool avec_ = true;
};

void raccourci(QWidget* fenetre, const QKeySequence& touches, std::function<void()> faire) {
    auto* r = new QShortcut(touches, fenetre);
    // The shortcut acts only while the focus is inside fenetre or its children, so two windows
    // with their own tabs do not take each other's keys.
    r->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(r, &QShortcut::activated, fenetre, std::move(faire));
}
} // namespace

int Numero_Onglet(int touche) {
    for (int i = 0; i < 10; ++i)
        if (touche == Chiffres[i] || touche == Rangee_Azerty[i])
            return i;
    return -1;
}

QLabel* Onglets_Au_Clavier(QTabWidget* onglets, QWidget* fenetre, bool numeros, bool au_coin) {
    const QColor couleur = onglets->palette().color(QPalette::WindowText);
    const int n = std::min(onglets->count(), 10);
    std::vector<QIcon> icones;
    for (int i = 0; i < n; ++i) {
        // (i + 1) % 10 makes the tenth tab's digit 0, following the keyboard's order 1 to 9 then
        // 0. The note's n % 10 does the same for its last number.
        const QString chiffre = QString::number((i + 1) % 10);
        icones.push_back(touche(chiffre, couleur));
        onglets->setTabIcon(i, icones.back());
        // The caption whole (a narrow bar shortens it) and its key.
        onglets->setTabToolTip(i,
                               QStringLiteral("%1 (Ctrl+%2)").arg(onglets->tabText(i).simplified(), chiffre));
    }
    onglets->setIconSize(QSize(18, 16));
    new Touches_Selon_Largeur(onglets, std::move(icones));

    auto* note = new QLabel(QStringLiteral("Onglets : Ctrl+1 à Ctrl+%1, Ctrl+Tab").arg(n % 10), fenetre);
    note->setObjectName(QStringLiteral("Note_Onglets"));
    note->setToolTip(
        QStringLiteral("Ctrl+1 à Ctrl+%1 : l'onglet de ce numéro ; Ctrl+Tab ou Ctrl+Page suivante : "
                       "l'onglet suivant ; Ctrl+Maj+Tab ou Ctrl+Page précédente : le précédent")
            .arg(n % 10));
    note->setStyleSheet(QStringLiteral("color: #6b7785; font-size: 8.5pt; padding: 0 6px;"));
    if (au_coin)
        onglets->setCornerWidget(note, Qt::TopRightCorner);

    // Adding c before % keeps the index non-negative: on tab 0 of 4, a step back gives (0 - 1 + 4)
    // % 4 = 3.
    const auto aller = [onglets](int pas) {
        const int c = onglets->count();
        if (c > 0)
            onglets->setCurrentIndex((onglets->currentIndex() + pas + c) % c);
    };
    for (const char* t : {"Ctrl+Tab", "Ctrl+PgDown"})
        raccourci(fenetre, QKeySequence(QLatin1String(t)), [aller] { aller(1); });
    // Several spellings of the backward shortcut are registered, because with Shift held, Tab may
    // arrive as Backtab.
    for (const char* t : {"Ctrl+Shift+Tab", "Ctrl+Shift+Backtab", "Ctrl+Backtab", "Ctrl+PgUp"})
        raccourci(fenetre, QKeySequence(QLatin1String(t)), [aller] { aller(-1); });
    if (numeros)
        for (int i = 0; i < n; ++i)
            for (const int k : {Chiffres[i], Rangee_Azerty[i]})
                raccourci(fenetre, QKeySequence(Qt::CTRL | Qt::Key(k)),
                          [onglets, i] { onglets->setCurrentIndex(i); });
    return note;
}
