#include "Champs_Saisie.h"

#include "Formats.h"
#include "Garde_Scan.h"
#include "Interlocuteur.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QPainter>
#include <QTableView>
#include <QTimer>
#include <QValidator>
#include <cmath>

namespace {
// Blank thousands separators and the comma, as the shop's amounts are printed.
QLocale locale_montants() {
    QLocale l(QLocale::French, QLocale::France);
    l.setNumberOptions(QLocale::DefaultNumberOptions);
    return l;
}

QIcon icone_calendrier(const QColor& couleur) {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(couleur, 2.4));
    g.drawRoundedRect(QRectF(4, 7, 24, 21), 3, 3);
    g.fillRect(QRectF(4, 7, 24, 6), couleur);
    g.drawLine(QPointF(10, 3), QPointF(10, 9));
    g.drawLine(QPointF(22, 3), QPointF(22, 9));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            g.fillRect(QRectF(8 + c * 6, 16 + r * 6, 4, 3.5), couleur);
    return QIcon(p);
}

class Majuscules : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& texte, int&) const override {
        texte = texte.toUpper();
        return Acceptable;
    }
};

// Typed letters are put in upper case as they are typed; a text the window loads (a shop
// address written in mixed case elsewhere) is shown and saved back as it is. A validator
// would do the typing's work too, but QLineEdit also runs it over setText, and saving an
// unchanged address stored it upper-cased.
class Majuscules_Frappe : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() != QEvent::KeyPress)
            return false;
        auto* champ = qobject_cast<QLineEdit*>(objet);
        const auto* k = static_cast<QKeyEvent*>(evenement);
        const QString t = k->text();
        if (!champ || champ->isReadOnly() || t.isEmpty() || t == t.toUpper() ||
            (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        champ->insert(t.toUpper());
        return true;
    }
};

class Selection_Au_Clic : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (evenement->type() == QEvent::MouseButtonPress || evenement->type() == QEvent::FocusIn) {
            if (auto* champ = qobject_cast<QLineEdit*>(objet))
                QTimer::singleShot(0, champ, [champ] { champ->selectAll(); });
        }
        return false;
    }
};
} // namespace

// Put in front of the field's other filters (a dialog's "-" steps a quantity) each time the
// field takes the focus: the number row's key must have become its digit before anyone reads it.
class Rangee_Chiffres : public QObject {
public:
    explicit Rangee_Chiffres(Champ_Montant* champ) : QObject(champ), champ_(champ) {}

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (objet == champ_ && evenement->type() == QEvent::KeyPress)
            return champ_->Touche_Avant_Tout(static_cast<QKeyEvent*>(evenement));
        return false;
    }

private:
    Champ_Montant* champ_;
};

bool Champ_Montant::Touche_Avant_Tout(QKeyEvent* evenement) {
    const std::optional<QChar> chiffre = Chiffre_De_Touche(evenement);
    if (!chiffre || evenement->text() == QString(*chiffre))
        return false;
    // Sent anew as the digit, to this field and its filters; the scan guard has seen the key.
    QKeyEvent remplace(QEvent::KeyPress, Qt::Key_0 + (chiffre->unicode() - '0'),
                       evenement->modifiers() & ~Qt::ShiftModifier, QString(*chiffre),
                       evenement->isAutoRepeat());
    QApplication::sendEvent(this, &remplace);
    return true;
}

Champ_Montant::Champ_Montant(int decimales, QWidget* parent) : QDoubleSpinBox(parent) {
    setLocale(locale_montants());
    setDecimals(decimales);
    setRange(-999999999999.0, 999999999999.0);
    setGroupSeparatorShown(true);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAccelerated(true);
    setKeyboardTracking(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setValue(0);
    // A click lands in the inner line edit, never in the spin box itself: without this, a
    // click at the left of "0,00" puts the cursor before the zero and "12" gives "120,00".
    lineEdit()->installEventFilter(this);
    rangee_ = new Rangee_Chiffres(this);
    installEventFilter(rangee_);
}

bool Champ_Montant::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == lineEdit() && evenement->type() == QEvent::MouseButtonPress)
        QTimer::singleShot(0, this, [this] { selectAll(); });
    return QDoubleSpinBox::eventFilter(objet, evenement);
}

std::optional<double> Champ_Montant::Lire(const QString& texte) const {
    QString chiffres = texte;
    chiffres.remove(locale().groupSeparator())
        .remove(QLatin1Char(' '))
        .remove(QChar(0x00A0))
        .remove(QChar(0x202F));
    if (chiffres.endsWith(locale().decimalPoint()))
        chiffres.chop(1);
    bool nombre = false;
    const double v = locale().toDouble(chiffres, &nombre);
    if (!nombre)
        return std::nullopt;
    return v;
}

double Champ_Montant::valueFromText(const QString& texte) const {
    const std::optional<double> v = Lire(texte);
    if (!v)
        return QDoubleSpinBox::valueFromText(texte);
    // Rounded as the program prints amounts, so that the value and its text agree.
    const QString motif =
        decimals() > 0 ? QStringLiteral("0.") + QString(decimals(), QLatin1Char('0')) : QStringLiteral("0");
    return Formater_Nombre(*v, motif, QLatin1Char('.')).toDouble();
}

QValidator::State Champ_Montant::validate(QString& texte, int& position) const {
    const QValidator::State etat = QDoubleSpinBox::validate(texte, position);
    if (etat != QValidator::Invalid)
        return etat;
    const std::optional<double> v = Lire(texte);
    if (v && std::fabs(*v) <= maximum()) {
        // More decimals than the field keeps: taken, and rounded in the value at once. The
        // spin box refused the digit silently, and "2000,75" was stored as 2000,7.
        const QString virgule = locale().decimalPoint();
        const qsizetype point = texte.indexOf(virgule);
        if (point >= 0 && texte.size() - point - 1 > decimals())
            return QValidator::Acceptable;
        // "2000," on its way to "2000,75": the decimals are still to come.
        if (point >= 0 && point == texte.size() - virgule.size())
            return QValidator::Intermediate;
        return etat;
    }
    // Digits beyond the largest amount are refused by the spin box without a word: say why.
    if (v && std::fabs(*v) > maximum() && !trop_grand_signale_) {
        trop_grand_signale_ = true;
        QTimer::singleShot(0, this, [this, refus = Garde_Scan::Scans_Retenus()] {
            // A scan under way: its Enter undoes it whole, and a message now would take
            // the rest of its digits and its Enter. Undone already, it needs no message.
            if (Garde_Scan::Rafale_En_Cours() || Garde_Scan::Scans_Retenus() != refus) {
                trop_grand_signale_ = false;
                return;
            }
            Afficher_Message(
                QStringLiteral("Le montant ne peut pas dépasser %1.").arg(textFromValue(maximum())));
            trop_grand_signale_ = false;
        });
    }
    return etat;
}

void Champ_Montant::Tout_Selectionner() {
    lineEdit()->selectAll();
}

void Champ_Montant::keyPressEvent(QKeyEvent* evenement) {
    const QString t = evenement->text();
    const QString virgule = locale().decimalPoint();
    if ((t == QLatin1String(".") || t == QLatin1String(",")) && t != virgule) {
        QKeyEvent remplace(evenement->type(), Qt::Key_Comma, evenement->modifiers(), virgule);
        QDoubleSpinBox::keyPressEvent(&remplace);
        return;
    }
    QDoubleSpinBox::keyPressEvent(evenement);
}

void Champ_Montant::focusInEvent(QFocusEvent* evenement) {
    removeEventFilter(rangee_);
    installEventFilter(rangee_);
    QDoubleSpinBox::focusInEvent(evenement);
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

void Champ_Montant::mousePressEvent(QMouseEvent* evenement) {
    // The rest of the box (its frame, its margins) selects too.
    QDoubleSpinBox::mousePressEvent(evenement);
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

Champ_Date::Champ_Date(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
    setMaximumWidth(170);
    QAction* ouvrir =
        addAction(icone_calendrier(palette().color(QPalette::Highlight)), QLineEdit::TrailingPosition);
    ouvrir->setToolTip(QStringLiteral("Calendrier (F4)"));
    connect(ouvrir, &QAction::triggered, this, &Champ_Date::Ouvrir_Calendrier);

    calendrier_ = new QCalendarWidget(this);
    calendrier_->setWindowFlags(Qt::Popup);
    calendrier_->setGridVisible(false);
    calendrier_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendrier_->setLocale(QLocale(QLocale::French, QLocale::France));
    calendrier_->setFirstDayOfWeek(Premier_Jour_Semaine);
    calendrier_->installEventFilter(this);
    auto choisir = [this](const QDate& d) {
        Definir_Date(d);
        calendrier_->hide();
        setFocus();
    };
    connect(calendrier_, &QCalendarWidget::clicked, this, choisir);
    connect(calendrier_, &QCalendarWidget::activated, this, choisir);
}

QDate Champ_Date::Date() const {
    return QDate::fromString(text(), Format_Date);
}

void Champ_Date::Definir_Date(const QDate& date) {
    setText(date.isValid() ? date.toString(Format_Date) : QString());
}

void Champ_Date::Ouvrir_Calendrier() {
    const QDate d = Date();
    calendrier_->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    // The style sheet gives the day cells more height than the calendar's own size allows for:
    // sized by itself, it cuts the day names and the last week. Its grid gets room for every
    // row and column at their smallest, and the calendar grows around it.
    if (auto* grille = calendrier_->findChild<QTableView*>()) {
        grille->ensurePolished();
        grille->horizontalHeader()->ensurePolished();
        grille->verticalHeader()->ensurePolished();
        const QFontMetrics mesure(grille->font());
        const QAbstractItemModel* jours = grille->model();
        int hauteur = std::max(grille->verticalHeader()->minimumSectionSize(), mesure.height() + 4);
        int largeur = std::max(grille->horizontalHeader()->minimumSectionSize(),
                               mesure.horizontalAdvance(QStringLiteral("00")) + 8);
        for (int c = 0; c < jours->columnCount(); ++c)
            largeur = std::max(largeur, mesure.horizontalAdvance(jours->index(0, c).data().toString()) + 8);
        const int bord = 2 * grille->frameWidth();
        grille->setMinimumSize(largeur * jours->columnCount() + bord, hauteur * jours->rowCount() + bord);
    }
    if (QLayout* l = calendrier_->layout()) {
        l->invalidate();
        l->activate();
    }
    calendrier_->resize(calendrier_->sizeHint().expandedTo(calendrier_->minimumSize()));
    calendrier_->move(mapToGlobal(QPoint(0, height())));
    calendrier_->show();
    calendrier_->setFocus();
}

// A click or Tab into the field makes it ready for a whole date typed from its first digit:
// the mask's caret would otherwise sit where the click fell, or after the last digit, and
// what was typed went nowhere. The calendar opens from its button, F4 or Alt+Down.
void Champ_Date::mousePressEvent(QMouseEvent* evenement) {
    QLineEdit::mousePressEvent(evenement);
    if (evenement->button() == Qt::LeftButton)
        Preparer_Saisie();
}

void Champ_Date::mouseReleaseEvent(QMouseEvent* evenement) {
    // A second click on the selected date ends a drag that never began: the line edit drops the
    // selection there, and the digits would go nowhere.
    QLineEdit::mouseReleaseEvent(evenement);
    if (evenement->button() == Qt::LeftButton && !hasSelectedText())
        Preparer_Saisie();
}

void Champ_Date::focusInEvent(QFocusEvent* evenement) {
    QLineEdit::focusInEvent(evenement);
    if (evenement->reason() != Qt::PopupFocusReason && evenement->reason() != Qt::ActiveWindowFocusReason)
        Preparer_Saisie();
}

void Champ_Date::Preparer_Saisie() {
    // At once, not after the event: digits typed fast behind the click or the Tab must find
    // the field ready.
    if (!calendrier_->isVisible()) {
        setCursorPosition(0);
        selectAll();
    }
}

void Champ_Date::keyPressEvent(QKeyEvent* evenement) {
    if (evenement->key() == Qt::Key_F4 ||
        (evenement->key() == Qt::Key_Down && (evenement->modifiers() & Qt::AltModifier))) {
        Ouvrir_Calendrier();
        return;
    }
    QLineEdit::keyPressEvent(evenement);
}

bool Champ_Date::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == calendrier_ && evenement->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evenement)->key() == Qt::Key_Escape) {
        calendrier_->hide();
        setFocus();
        return true;
    }
    // Digits typed while the calendar is open are a date typed: they go to the field, from its
    // first digit.
    if (objet == calendrier_ && evenement->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evenement);
        if (!k->text().isEmpty() && k->text().at(0).isDigit()) {
            calendrier_->hide();
            setFocus(Qt::PopupFocusReason);
            setCursorPosition(0);
            selectAll();
            QKeyEvent copie(k->type(), k->key(), k->modifiers(), k->text());
            QLineEdit::keyPressEvent(&copie);
            return true;
        }
    }
    return QLineEdit::eventFilter(objet, evenement);
}

void Selectionner_Au_Clic(QLineEdit* champ) {
    champ->installEventFilter(new Selection_Au_Clic(champ));
}

void Saisir_En_Majuscules(QLineEdit* champ) {
    champ->setValidator(new Majuscules(champ));
}

void Taper_En_Majuscules(QLineEdit* champ) {
    champ->installEventFilter(new Majuscules_Frappe(champ));
}
