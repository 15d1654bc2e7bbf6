#include "Garde_Scan.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

Rafale_Scan::Genre Rafale_Scan::Genre_De(const QKeyEvent* k) {
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
        return Genre::Entree;
    const QString t = k->text();
    if (t.size() == 1 && t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9'))
        return Genre::Chiffre;
    return Genre::Autre;
}

bool Rafale_Scan::En_Cours() const {
    return !chiffres_.isEmpty() && dernier_.isValid() && dernier_.elapsed() <= Ecart_Max_Ms;
}

bool Rafale_Scan::Chiffre(QChar c) {
    const bool nouvelle = !En_Cours();
    if (nouvelle)
        chiffres_.clear();
    chiffres_ += c;
    dernier_.start();
    return nouvelle;
}

QString Rafale_Scan::Entree() {
    QString r = En_Cours() && chiffres_.size() >= Longueur_Min ? chiffres_ : QString();
    chiffres_.clear();
    return r;
}

void Garde_Scan::Surveiller(QWidget* racine) {
    racine->installEventFilter(this);
    for (QWidget* w : racine->findChildren<QWidget*>())
        w->installEventFilter(this);
}

void Garde_Scan::Oublier() {
    garde_.clear();
    rafale_.Oublier();
}

void Garde_Scan::Retenir_Destinataire() {
    destinataire_ = QApplication::focusWidget();
}

void Garde_Scan::Rendre() {
    const QString texte = garde_;
    const QPointer<QWidget> destinataire = destinataire_;
    Oublier();
    destinataire_.clear();
    if (texte.isEmpty())
        return;
    // After the message's closing and the rest of its caller's code: the scan then reaches
    // the field it was meant for as if typed there, Enter last.
    QTimer::singleShot(0, qApp, [texte, destinataire] {
        for (const QString& code : texte.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QWidget* cible = destinataire && destinataire->isVisible() && destinataire->isEnabled()
                                 ? destinataire.data()
                                 : QApplication::focusWidget();
            if (!cible)
                return;
            for (const QChar c : code) {
                const int touche = Qt::Key_0 + (c.unicode() - '0');
                QKeyEvent appui(QEvent::KeyPress, touche, Qt::NoModifier, QString(c));
                QApplication::sendEvent(cible, &appui);
                QKeyEvent relache(QEvent::KeyRelease, touche, Qt::NoModifier, QString(c));
                QApplication::sendEvent(cible, &relache);
            }
            QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(cible, &entree);
            QKeyEvent fin(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(cible, &fin);
        }
    });
}

bool Garde_Scan::eventFilter(QObject*, QEvent* evenement) {
    if (evenement->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(evenement);
    switch (Rafale_Scan::Genre_De(k)) {
    case Rafale_Scan::Genre::Chiffre:
        rafale_.Chiffre(k->text().at(0));
        // A message has no use for digits: none reaches its buttons.
        return true;
    case Rafale_Scan::Genre::Entree:
        if (const QString code = rafale_.Entree(); !code.isEmpty()) {
            garde_ += code + QLatin1Char('\n');
            return true;
        }
        return false;
    case Rafale_Scan::Genre::Autre:
        rafale_.Oublier();
        return false;
    }
    return false;
}
