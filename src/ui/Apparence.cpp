/*
 * Sets the program-wide look: the Fusion style, a list of font families at 10 points, a palette,
 * and a style sheet. The sheet comes from one template whose placeholders take the shared colour
 * constants, so parts drawn from the palette and parts drawn from the sheet match. It also draws
 * the message icons as pixmaps in those colours. Appliquer_Apparence sets the palette before the
 * sheet.
 */
#include "Apparence.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>

namespace {
// The program's colours, named once so the style sheet and the palette agree.
const char* const Fond = "#eef1f5";
const char* const Bordure = "#b9c3cf";
const char* const Accent = "#1d64d8";
const char* const Accent_Fonce = "#1851b0";
// Used in the sheet for the main window's header band and the login band, both edged below in the
// accent colour.
const char* const Nuit = "#1c2a3a";
} // namespace

// Colours appear in the literal as %NAME% tokens and are substituted afterwards, so each constant
// is written once for both the sheet and the palette.
QString Feuille_De_Style() {
    QString s = QStringLiteral(R"(
QWidget { color: #1b2430; }
QDialog, QMainWindow { background: %FOND%; }

QPushButton {
    background: #fbfcfd; border: 1px solid %BORDURE%; border-radius: 4px;
    padding: 5px 16px; min-height: 20px; min-width: 64px;
}
QPushButton:hover { background: #eaf1fb; border-color: #8fa9cc; }
QPushButton:pressed { background: #dbe6f5; }
QPushButton:focus { border: 1px solid %ACCENT%; }
/* Not bold: a button becomes the default when it takes the focus, and its size was reckoned
   in the regular font, so a bold caption lost its first and last letters. */
QPushButton:default { background: %ACCENT%; color: white; border: 1px solid %ACCENT_FONCE%; }
QPushButton:default:hover { background: %ACCENT_FONCE%; }
QPushButton:disabled { color: #9aa5b1; background: #f1f3f6; border-color: #d3d9e0; }

QLineEdit, QAbstractSpinBox, QComboBox, QPlainTextEdit {
    background: white; border: 1px solid %BORDURE%; border-radius: 4px;
    padding: 4px 6px; selection-background-color: %ACCENT%; selection-color: white;
}
QLineEdit { lineedit-password-character: 42; } /* passwords show as "*" */
QLineEdit:focus, QAbstractSpinBox:focus, QComboBox:focus { border: 1px solid %ACCENT%; }
QLineEdit:read-only { background: #f3f5f8; color: #3a4656; }
QLineEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled { background: #eef1f5; color: #7d8896; }

QTableView {
    background: white; alternate-background-color: #f5f8fc; gridline-color: #e2e7ee;
    border: 1px solid %BORDURE%; selection-background-color: %ACCENT%; selection-color: white;
}
QHeaderView::section {
    background: #e7ecf2; border: none; border-right: 1px solid #d3dae3; border-bottom: 1px solid %BORDURE%;
    padding: 4px 6px;
}

#Message_Texte { background: transparent; border: none; font-size: 10.5pt; }
#Panneau_OK, #Panneau_Question { background: #e2e7ee; border-top: 1px solid #cdd5df; }

QDialogButtonBox { dialogbuttonbox-buttons-have-icons: 0; }

QMenu { background: white; border: 1px solid %BORDURE%; padding: 4px; }
QMenu::item { padding: 6px 26px 6px 24px; border-radius: 3px; }
QMenu::item:selected { background: %ACCENT%; color: white; }
QMenu::item:disabled { color: #a0a9b4; }
QMenu::separator { height: 1px; background: #dde3ea; margin: 4px 8px; }


/* Main window: the header band and the column of module buttons. */
#Entete { background: %NUIT%; border-bottom: 3px solid %ACCENT%; }
#Entete QLabel { color: #d6e4f5; }
#Utilisateur_Label { font-size: 11pt; }
#Horloge_Label { font-size: 11pt; font-family: "DejaVu Sans Mono", monospace; }
#Barre_Modules { background: #24364b; }
#Barre_Modules QPushButton {
    background: transparent; color: #e9f0f8; border: none; border-left: 3px solid transparent;
    border-radius: 0px; text-align: left; padding: 8px 14px; min-height: 22px; font-size: 10.5pt;
}
#Barre_Modules QPushButton:hover { background: #2f4760; }
#Barre_Modules QPushButton:pressed { background: #38557a; }
#Barre_Modules QPushButton:focus { border-left: 3px solid #5aa2ff; background: #2c4259; }
#Barre_Modules QPushButton:checked { border-left: 3px solid #5aa2ff; background: #324c69; }
#Barre_Modules #Touche_Module { color: #8fa8c4; font-size: 8pt; background: transparent; }

/* Login window. */
#Login_Bandeau { background: %NUIT%; border-bottom: 3px solid %ACCENT%; }
#Login_Bandeau QLabel { color: white; }
#Login_Titre { font-size: 15pt; font-weight: bold; }
#Login_Sous_Titre { color: #b8cbe2; }
#Version_Label { color: #6b7785; font-size: 8.5pt; }
)");
    s.replace(QStringLiteral("%FOND%"), QLatin1String(Fond));
    s.replace(QStringLiteral("%BORDURE%"), QLatin1String(Bordure));
    s.replace(QStringLiteral("%ACCENT_FONCE%"), QLatin1String(Accent_Fonce));
    s.replace(QStringLiteral("%ACCENT%"), QLatin1String(Accent));
    s.replace(QStringLiteral("%NUIT%"), QLatin1String(Nuit));
    return s;
}

void Appliquer_Apparence(QApplication& application) {
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont police;
    // The first family in the list that is installed is used; the rest serve as fallbacks in
    // order, so the same code gives a close sans-serif on each platform.
    police.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Segoe UI"),
                        QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    police.setPointSizeF(10);
    application.setFont(police);

    // Starting from the style's standard palette leaves every role not set here at Fusion's
    // colour. AlternateBase and Button repeat the sheet's #f5f8fc and #fbfcfd as literal values,
    // not through the constants, so changing one means changing both.
    QPalette p = application.style()->standardPalette();
    p.setColor(QPalette::Window, QColor(QLatin1String(Fond)));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xf5, 0xf8, 0xfc));
    p.setColor(QPalette::Highlight, QColor(QLatin1String(Accent)));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Button, QColor(0xfb, 0xfc, 0xfd));
    application.setPalette(p);
    // The sheet is set after the palette. Properties the sheet styles take its values, and
    // whatever it leaves alone keeps the palette's colours.
    application.setStyleSheet(Feuille_De_Style());
}

namespace {
// Draws a badge of taille logical pixels backed by twice as many physical pixels. For taille 32,
// the pixmap is 64×64 with a ratio of 2, so it is laid out as 32×32. The shape fills 1..31, and
// the sign is set in a bold font of int(32×0.62) = 19 pixels, in white.
QPixmap icone(int taille, const QColor& fond, const QString& signe, bool triangle) {
    const qreal r = 2; // drawn at twice the size, for high-density screens
    QPixmap p(int(taille * r), int(taille * r));
    p.setDevicePixelRatio(r);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(fond);
    // A one-pixel inset on every side keeps the antialiased edge of the shape inside the pixmap.
    const QRectF zone(1, 1, taille - 2, taille - 2);
    if (triangle) {
        QPainterPath t;
        t.moveTo(zone.center().x(), zone.top());
        t.lineTo(zone.right(), zone.bottom());
        t.lineTo(zone.left(), zone.bottom());
        t.closeSubpath();
        g.drawPath(t);
    } else {
        g.drawEllipse(zone);
    }
    QFont f;
    f.setBold(true);
    f.setPixelSize(int(taille * 0.62));
    g.setFont(f);
    g.setPen(Qt::white);
    // In the triangle, the sign's box starts 18% of the size lower, where the shape is wider than
    // at its apex; for 32, that is 5.76 pixels.
    g.drawText(triangle ? zone.adjusted(0, taille * 0.18, 0, 0) : zone, Qt::AlignCenter, signe);
    return p;
}
} // namespace

QPixmap Icone_Information(int taille) {
    return icone(taille, QColor(QLatin1String(Accent)), QStringLiteral("i"), false);
}

// The alert and error icons both show "!", and differ by shape and colour.
QPixmap Icone_Alerte(int taille) {
    return icone(taille, QColor(0xe0, 0x8a, 0x12), QStringLiteral("!"), true);
}

QPixmap Icone_Erreur(int taille) {
    return icone(taille, QColor(0xc6, 0x2b, 0x2b), QStringLiteral("!"), false);
}
