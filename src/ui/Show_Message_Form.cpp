/*
 * A single fixed-width message dialog whose content is reset by Preparer on each use. Preparer
 * sets the title, icon and text, shows either the OK panel or the Yes/No panel and picks the
 * default button. It sizes the height from the lines the text wraps to, capped to the screen.
 * Afficher runs Preparer, then exec, and returns resultat_. Demander_Prudemment swaps the default
 * to No for one call, and Centrer_OK keeps the OK button centred through the panel's margins.
 */
#include "Show_Message_Form.h"

#include "Apparence.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {
constexpr int Marge_Texte = 14;
constexpr int Taille_Icone = 32;
constexpr int Espace_Icone = 12;
} // namespace

Show_Message_Form::Show_Message_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Show_Message_Form"));
    setWindowTitle(QStringLiteral("Message dialogue"));
    setAttribute(Qt::WA_QuitOnClose, false);
    // The fixed width is what lets Lignes_Affichees compute the wrapping before the window is
    // shown.
    setFixedWidth(Largeur);

    texte_ = new QTextEdit(this);
    texte_->setObjectName(QStringLiteral("Message_Texte"));
    texte_->setReadOnly(true);
    texte_->setFrameShape(QFrame::NoFrame);
    // The text never takes the focus, so keys go to the buttons.
    texte_->setFocusPolicy(Qt::NoFocus);
    texte_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    texte_->setLineWrapMode(QTextEdit::WidgetWidth);

    panneau_ok_ = new QWidget(this);
    panneau_ok_->setObjectName(QStringLiteral("Panneau_OK"));
    auto* l_ok = new QHBoxLayout(panneau_ok_);
    ok_ = new QPushButton(QStringLiteral("OK"), panneau_ok_);
    ok_->setFixedWidth(Largeur_OK);
    l_ok->addWidget(ok_);
    // Watches the panel's resizes so that Centrer_OK can follow its width.
    panneau_ok_->installEventFilter(this);

    panneau_question_ = new QWidget(this);
    panneau_question_->setObjectName(QStringLiteral("Panneau_Question"));
    auto* l_q = new QHBoxLayout(panneau_question_);
    oui_ = new QPushButton(QStringLiteral("Yes"), panneau_question_);
    non_ = new QPushButton(QStringLiteral("No"), panneau_question_);
    oui_->setMinimumWidth(Largeur_OK);
    non_->setMinimumWidth(Largeur_OK);
    l_q->addStretch();
    l_q->addWidget(oui_);
    l_q->addSpacing(12);
    l_q->addWidget(non_);
    l_q->addStretch();

    for (QWidget* p : {panneau_ok_, panneau_question_}) {
        p->setAttribute(Qt::WA_StyledBackground, true);
        p->setFixedHeight(48);
        p->layout()->setContentsMargins(0, 8, 0, 8);
    }

    icone_ = new QLabel(this);
    icone_->setPixmap(Icone_Information(Taille_Icone));
    icone_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    icone_->setFixedWidth(Taille_Icone);
    auto* haut = new QHBoxLayout;
    haut->setContentsMargins(Marge_Texte, 12, Marge_Texte, 0);
    haut->setSpacing(Espace_Icone);
    haut->addWidget(icone_);
    haut->addWidget(texte_, 1);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addLayout(haut, 1);
    l->addWidget(panneau_ok_);
    l->addWidget(panneau_question_);

    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    // OK and No leave resultat_ at the false that Preparer set; only Yes makes it true.
    connect(non_, &QPushButton::clicked, this, &QDialog::reject);
    connect(oui_, &QPushButton::clicked, this, [this] {
        resultat_ = true;
        accept();
    });
}

Show_Message_Form& Show_Message_Form::Instance() {
    static QPointer<Show_Message_Form> f;
    if (!f) {
        f = new Show_Message_Form;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete f.data(); });
    }
    return *f;
}

int Show_Message_Form::Lignes_Affichees() const {
    // Counted on a copy laid out at the text area's width, which is fixed with the window.
    texte_->ensurePolished(); // the style sheet sets its font
    // A separate document lays the text out without touching the visible one.
    QTextDocument d;
    d.setDefaultFont(texte_->font());
    d.setDocumentMargin(texte_->document()->documentMargin());
    d.setPlainText(texte_->toPlainText());
    // 460 − 2·14 − 32 − 12 = 388 pixels, the width the text area gets beside the icon.
    d.setTextWidth(Largeur - 2 * Marge_Texte - Taille_Icone - Espace_Icone);
    // Asking for the size forces the layout, without which lineCount would not be valid.
    d.size();
    int n = 0;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        n += qMax(1, b.layout() ? b.layout()->lineCount() : 1);
    return qMax(1, n);
}

void Show_Message_Form::Preparer(const QString& texte, bool question, Genre genre, const QString& titre) {
    // Cleared before each use, so a window closed without Yes returns false.
    resultat_ = false;
    setWindowTitle(titre.isEmpty() ? QStringLiteral("Message dialogue") : titre);
    icone_->setPixmap(genre == Genre::Erreur ? Icone_Erreur(Taille_Icone) : Icone_Information(Taille_Icone));
    texte_->setPlainText(texte);
    panneau_ok_->setVisible(!question);
    panneau_question_->setVisible(question);
    ok_->setDefault(!question);
    // Enter presses Yes, or No in prudent mode.
    oui_->setDefault(question && !prudente_);
    non_->setDefault(question && prudente_);
    // Example: three wrapped lines give 22·3 + 70 = 136 pixels.
    int hauteur = Hauteur_Ligne * Lignes_Affichees() + Hauteur_Fixe;
    // A very long text scrolls instead of pushing the buttons off the screen.
    if (const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen())
        hauteur = qMin(hauteur, ecran->availableGeometry().height() - 60);
    setFixedHeight(hauteur);
    Centrer_OK();
}

bool Show_Message_Form::Afficher(const QString& texte, bool question, Genre genre, const QString& titre) {
    Preparer(texte, question, genre, titre);
    exec();
    return resultat_;
}

bool Show_Message_Form::Demander_Prudemment(const QString& texte) {
    prudente_ = true;
    // Its destructor puts prudente_ back to false however Afficher returns, so the next question
    // defaults to Yes.
    struct Remise {
        bool& b;
        ~Remise() { b = false; }
    } remise{prudente_};
    return Afficher(texte, true);
}

void Show_Message_Form::showEvent(QShowEvent* evenement) {
    QDialog::showEvent(evenement);
    // The focus is set after the base show so that it lands on the shown button.
    if (panneau_ok_->isVisible())
        ok_->setFocus();
    else
        (prudente_ ? non_ : oui_)->setFocus();
}

void Show_Message_Form::Centrer_OK() {
    // Example: a panel 460 wide gives (460 − 77) / 2 = 191 on each side; a narrower panel gets
    // margins of 0.
    const int marge = (panneau_ok_->width() - Largeur_OK) / 2;
    auto* l = panneau_ok_->layout();
    const QMargins m = l->contentsMargins();
    l->setContentsMargins(qMax(0, marge), m.top(), qMax(0, marge), m.bottom());
}

bool Show_Message_Form::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == panneau_ok_ && evenement->type() == QEvent::Resize)
        Centrer_OK();
    // The event still goes on to the base filter.
    return QDialog::eventFilter(objet, evenement);
}
