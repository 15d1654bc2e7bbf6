/*
 * Watches every key the application receives in order to tell barcode-scanner bursts from typing
 * and to route each scan. Touche feeds digits to a Rafale_Scan timed by Instant, photographing the
 * target fields when a burst starts. On Enter, Scan_Complet decides: leave the scan in a text
 * field with its digits corrected, give it to a dialog's taker, or undo what it typed and queue
 * it. Livrer later types queued codes into the field Destination picks, as synthetic key events,
 * once no dialog is in front and the event loop is back at the level a dialog was shown from. One
 * instance holds all this state.
 */
#include "Garde_Scan.h"

#include "Saisie_Recherche.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QThread>
#include <QTimer>

namespace {
// Only the ASCII digits 0 to 9: Livrer turns each digit into Qt::Key_0 plus its value.
bool est_chiffre(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A dynamic property name; a widget carrying it keeps scans even inside a dialog.
constexpr const char* Propriete_Champ_De_Code = "zv_champ_de_code";

// X numbers the keys of a PC keyboard's number row 10 ("1") to 19 ("0"), on every layout.
constexpr quint32 Premiere_Touche_Rangee = 10;
// Example: keycode 12 gives "1234567890"[2], the digit '3'.
constexpr quint32 Derniere_Touche_Rangee = 19;

// A dialog, a popup or a tooltip: not a place where the cashier works between scans.
bool dans_un_dialogue(const QWidget* w) {
    const QWidget* f = w->window();
    return f->isModal() || qobject_cast<const QDialog*>(f) || f->windowType() == Qt::Popup ||
           f->windowType() == Qt::ToolTip;
}

// Only top-level modal windows and popups: the ones whose loop level is recorded on Show.
bool modale_ou_menu(const QWidget* w) {
    return w->isWindow() && (w->isModal() || w->windowType() == Qt::Popup);
}

// A popup is checked first, since a menu can open on top of a modal dialog.
QWidget* dialogue_devant() {
    if (QWidget* p = QApplication::activePopupWidget())
        return p;
    return QApplication::activeModalWidget();
}

// A spin box, or a child of one such as its inner line edit, where the keys actually land.
QAbstractSpinBox* boite_numerique(QWidget* w) {
    if (!w)
        return nullptr;
    if (auto* b = qobject_cast<QAbstractSpinBox*>(w))
        return b;
    return qobject_cast<QAbstractSpinBox*>(w->parentWidget());
}
} // namespace

std::optional<QChar> Chiffre_De_Touche(const QKeyEvent* touche) {
    if (touche->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    const QString t = touche->text();
    // Plain text wins first; the keycode is tried only when the text is not a digit, and not for
    // keypad keys, whose keycodes lie outside the row.
    if (t.size() == 1 && est_chiffre(t.at(0)))
        return t.at(0);
    const quint32 code = touche->nativeScanCode();
    if (code >= Premiere_Touche_Rangee && code <= Derniere_Touche_Rangee &&
        !(touche->modifiers() & Qt::KeypadModifier))
        return QLatin1Char("1234567890"[code - Premiere_Touche_Rangee]);
    // Keycode 0 means the window system gave no position, so the typed character alone is
    // converted.
    if (code == 0 && t.size() == 1 && t.at(0) != QLatin1Char('-')) {
        const QString c = Convertir_Clavier_AZERTY(t);
        if (c.size() == 1 && est_chiffre(c.at(0)))
            return c.at(0);
    }
    return std::nullopt;
}

bool Est_Touche_Modificatrice(const QKeyEvent* touche) {
    switch (touche->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Mode_switch:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    case 0:
    case Qt::Key_unknown:
        // A level shift the toolkit has no name for (ISO_Level5_Shift...).
        return touche->text().isEmpty();
    default:
        return false;
    }
}

bool Rafale_Scan::En_Cours(qint64 instant) const {
    // instant >= dernier_ rejects a clock that went back. Example: last digit at 1000 ms, still in
    // the burst at 1040 and not at 1041.
    return !chiffres_.isEmpty() && instant >= dernier_ && instant - dernier_ <= Ecart_Max_Ms;
}

bool Rafale_Scan::Chiffre(QChar c, qint64 instant) {
    // A digit arriving after the gap starts a fresh burst, and the stale digits are dropped first.
    const bool nouvelle = !En_Cours(instant);
    if (nouvelle)
        chiffres_.clear();
    chiffres_ += c;
    dernier_ = instant;
    return nouvelle;
}

QString Rafale_Scan::Entree(qint64 instant) {
    // The Enter itself must come within the gap, and there must be at least 8 digits: 13 quick
    // digits return the code, 7 return empty. The burst is cleared either way.
    QString r = En_Cours(instant) && chiffres_.size() >= Longueur_Min ? chiffres_ : QString();
    chiffres_.clear();
    return r;
}

Garde_Scan& Garde_Scan::Instance() {
    // A QPointer, so if the application deletes the instance, the next call makes a new one.
    static QPointer<Garde_Scan> g;
    if (!g) {
        g = new Garde_Scan;
        g->horloge_.start();
        if (qApp)
            g->setParent(qApp);
    }
    return *g;
}

void Garde_Scan::Installer() {
    Garde_Scan& g = Instance();
    // Removing first leaves a single registration however often Installer is called.
    qApp->removeEventFilter(&g);
    qApp->installEventFilter(&g);
}

void Garde_Scan::Declarer_Champ(QLineEdit* champ) {
    Garde_Scan& g = Instance();
    // Drops pointers to destroyed fields; declaration order matters to Destination's last resort.
    g.champs_.removeAll(QPointer<QLineEdit>());
    if (!g.champs_.contains(champ))
        g.champs_ << champ;
}

void Garde_Scan::Declarer_Preneur(QWidget* dialogue, std::function<bool(const QString&)> preneur) {
    Garde_Scan& g = Instance();
    if (!g.preneurs_.contains(dialogue))
        connect(dialogue, &QObject::destroyed, &g, [&g, dialogue] { g.preneurs_.remove(dialogue); });
    g.preneurs_.insert(dialogue, std::move(preneur));
}

void Garde_Scan::Declarer_Champ_De_Code(QWidget* champ) {
    champ->setProperty(Propriete_Champ_De_Code, true);
}

bool Garde_Scan::Rafale_En_Cours() {
    const Garde_Scan& g = Instance();
    // Measured on the program's clock from the last digit rather than on event timestamps, so it
    // can be asked outside key handling.
    return g.rafale_.Longueur() > 1 && g.depuis_chiffre_.isValid() &&
           g.depuis_chiffre_.elapsed() <= Rafale_Scan::Ecart_Max_Ms;
}

int Garde_Scan::Scans_Retenus() {
    return Instance().retenus_;
}

qint64 Garde_Scan::Instant(const QKeyEvent* touche) {
    // The window system's own time of the key when it gives one: a burst typed while the
    // program was busy arrives all at once, a person's keys stay as far apart as typed.
    const bool horodatee = touche->timestamp() != 0;
    // Timestamped and untimestamped instants come from different clocks, so switching between them
    // forgets the burst rather than compare them.
    if (horodatee != horodatage_) {
        rafale_.Oublier();
        horodatage_ = horodatee;
    }
    return horodatee ? qint64(touche->timestamp()) : horloge_.elapsed();
}

Garde_Scan::Avant_Rafale Garde_Scan::Photographier(QWidget* champ) {
    Avant_Rafale a;
    // For a spin box its value is kept too, since Restaurer sets the value back rather than the
    // text.
    if (QAbstractSpinBox* b = boite_numerique(champ)) {
        a.champ = b;
        if (auto* d = qobject_cast<QDoubleSpinBox*>(b))
            a.valeur = d->value();
        else if (auto* s = qobject_cast<QSpinBox*>(b))
            a.valeur = s->value();
        a.texte = b->text();
        return a;
    }
    if (auto* l = qobject_cast<QLineEdit*>(champ)) {
        a.champ = l;
        a.texte = l->text();
        a.curseur = l->cursorPosition();
        if (l->hasSelectedText()) {
            a.selection = l->selectionStart();
            a.longueur_selection = int(l->selectedText().size());
        }
    }
    return a;
}

void Garde_Scan::Restaurer(const Avant_Rafale& avant) {
    if (!avant.champ)
        return;
    if (auto* b = qobject_cast<QAbstractSpinBox*>(avant.champ.data())) {
        if (auto* d = qobject_cast<QDoubleSpinBox*>(b); d && avant.valeur)
            d->setValue(*avant.valeur);
        else if (auto* s = qobject_cast<QSpinBox*>(b); s && avant.valeur)
            s->setValue(int(*avant.valeur));
        // Selecting all leaves the next keys replacing the restored value.
        b->selectAll();
        return;
    }
    if (auto* l = qobject_cast<QLineEdit*>(avant.champ.data())) {
        l->setText(avant.texte);
        if (avant.selection >= 0)
            l->setSelection(avant.selection, avant.longueur_selection);
        else
            l->setCursorPosition(avant.curseur);
    }
}

bool Garde_Scan::eventFilter(QObject* objet, QEvent* evenement) {
    switch (evenement->type()) {
    case QEvent::KeyPress:
        // Only keys from the window system count: Livrer's sendEvent keys are not spontaneous, so
        // they are never read again as a burst.
        if (evenement->spontaneous())
            return Touche(objet, static_cast<QKeyEvent*>(evenement));
        break;
    case QEvent::FocusIn:
        if (auto* w = qobject_cast<QWidget*>(objet); w && !dans_un_dialogue(w))
            dernier_focus_ = w;
        break;
    case QEvent::Show:
        if (auto* w = qobject_cast<QWidget*>(objet); w && modale_ou_menu(w))
            niveaux_.insert(w, QThread::currentThread()->loopLevel());
        break;
    case QEvent::Hide:
        if (auto* w = qobject_cast<QWidget*>(objet); w && niveaux_.contains(w)) {
            // Delivery waits until the loop is back to the lowest level any hidden dialog was
            // shown from.
            niveau_livraison_ = std::min(niveau_livraison_, niveaux_.take(w));
            if (!file_.isEmpty())
                QTimer::singleShot(0, this, [this] { Livrer(); });
        }
        break;
    default:
        break;
    }
    return false;
}

bool Garde_Scan::Touche(QObject* objet, QKeyEvent* touche) {
    // The window system's key reaches the window object first, then the widget it is for:
    // the widget's copy is the one read.
    auto* w = qobject_cast<QWidget*>(objet);
    if (!w)
        return false;
    // The same key handed on to a parent that the widget it was meant for left it to.
    if (touche == derniere_touche_ && dernier_receveur_ && dernier_receveur_ != objet) {
        auto* avant = qobject_cast<QWidget*>(dernier_receveur_.data());
        // Skipped when the earlier receiver is a descendant, so one physical key counts once
        // however far it propagates.
        if (avant && w->isAncestorOf(avant))
            return false;
    }
    derniere_touche_ = touche;
    dernier_receveur_ = objet;

    if (Est_Touche_Modificatrice(touche))
        return false;
    const qint64 instant = Instant(touche);
    if (touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter) {
        const QString code = rafale_.Entree(instant);
        // With Ctrl or Alt the Enter goes through unhandled, though Entree has already forgotten
        // the burst.
        if (code.isEmpty() || (touche->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        return Scan_Complet(w, code);
    }
    if (const std::optional<QChar> c = Chiffre_De_Touche(touche)) {
        if (rafale_.Chiffre(*c, instant)) {
            // The first digit records the field before it changes, and the window's declared field
            // when that is another one; frappes_ restarts.
            avant_ = Photographier(w);
            QWidget* champ = Champ_Pour(w);
            avant_champ_ = champ && champ != avant_.champ ? Photographier(champ) : Avant_Rafale{};
            frappes_.clear();
        } else if (Avant_Rafale ici = Photographier(w); ici.champ && ici.champ != avant_.champ) {
            // The focus reached a field during the burst (a module opened by its key a
            // moment before the scan): its first digits went to the window, or another
            // control passed them on to the end of this field. The scan is the field's, whole,
            // and the other field gets back what it held.
            if (!frappes_.isEmpty() && ici.texte.endsWith(frappes_)) {
                // The digits that ended up in this field are cut off so the restored state is what
                // it held before.
                ici.texte.chop(frappes_.size());
                ici.curseur = int(ici.texte.size());
                ici.selection = -1;
            }
            Restaurer(avant_);
            avant_ = ici;
        }
        frappes_ += touche->text();
        depuis_chiffre_.start();
        // Digits are never swallowed; undoing happens on Enter, when the burst proves to be a
        // scan.
        return false;
    }
    // Any other key, a letter for instance, ends the burst.
    rafale_.Oublier();
    return false;
}

bool Garde_Scan::Scan_Complet(QWidget* receveur, const QString& code) {
    const bool champ_de_code = receveur && receveur->property(Propriete_Champ_De_Code).toBool();
    // Returning true swallows the Enter, so a dialog never acts on a scan it did not take.
    if (QWidget* haut = dialogue_devant(); haut && !champ_de_code) {
        Restaurer(avant_);
        // receveur's own window is asked first, since the taker is keyed by dialog.
        QWidget* dialogue = receveur ? receveur->window() : haut;
        const auto preneur = preneurs_.constFind(dialogue);
        if (preneur != preneurs_.constEnd() && (*preneur)(code))
            return true;
        Retenir(code);
        return true;
    }
    auto* ligne = qobject_cast<QLineEdit*>(receveur);
    if (ligne && !boite_numerique(ligne) && !ligne->isReadOnly()) {
        // Typed where a code goes: the field holds the digits the scanner meant, whatever
        // the layout turned them into.
        if (avant_.champ == ligne) {
            // Rebuilds what the field should hold: its old text with the selection replaced by the
            // code. Example: "12", cursor 2, code "37601" gives "1237601", cursor 7; if the layout
            // produced "12&é...", the text is set to that.
            QString attendu = avant_.texte;
            int position = avant_.curseur;
            if (avant_.selection >= 0) {
                attendu.remove(avant_.selection, avant_.longueur_selection);
                position = avant_.selection;
            }
            attendu.insert(position, code);
            if (ligne->text() != attendu) {
                ligne->setText(attendu);
                ligne->setCursorPosition(position + int(code.size()));
            }
        }
        // false lets the Enter reach the field, which handles the code itself.
        return false;
    }
    // An amount, a quantity, a button: the code goes to its window's field, typed there.
    if (!boite_numerique(receveur) && !Champ_Pour(receveur))
        return false;
    Restaurer(avant_);
    // Both fields photographed at the burst's start get back what they held before it.
    Restaurer(avant_champ_);
    Retenir(code);
    QTimer::singleShot(0, this, [this] { Livrer(); });
    return true;
}

void Garde_Scan::Retenir(const QString& code) {
    file_ << code;
    // Never reset: it counts every kept code since the start.
    ++retenus_;
}

QWidget* Garde_Scan::Champ_De_Fenetre(QWidget* fenetre) {
    return Instance().Champ_Pour(fenetre);
}

QWidget* Garde_Scan::Champ_Pour(QWidget* depart) const {
    for (QWidget* a = depart; a; a = a->parentWidget()) {
        bool contient = false;
        for (const QPointer<QLineEdit>& f : champs_) {
            // Only declared fields inside the ancestor, or the ancestor itself, are candidates.
            if (!f || (f != a && !a->isAncestorOf(f)))
                continue;
            contient = true;
            if (f->isVisible() && f->isEnabled())
                return f;
        }
        // The window's own field, off now (a closed period): not another window's.
        if (contient)
            return nullptr;
    }
    return nullptr;
}

QWidget* Garde_Scan::Destination() const {
    // Order: the declared field around the last focus, then the last focused editable plain line
    // edit, then the first visible enabled declared field.
    if (QWidget* c = Champ_Pour(dernier_focus_))
        return c;
    if (auto* l = qobject_cast<QLineEdit*>(dernier_focus_.data());
        l && !boite_numerique(l) && !l->isReadOnly() && l->isVisible() && l->isEnabled())
        return l;
    for (const QPointer<QLineEdit>& f : champs_)
        if (f && f->isVisible() && f->isEnabled())
            return f;
    return nullptr;
}

void Garde_Scan::Livrer() {
    // livraison_ stops nesting: a key sent below may open a dialog whose loop calls Livrer again.
    // A dialog in front waits, and its Hide schedules delivery.
    if (livraison_ || file_.isEmpty() || dialogue_devant())
        return;
    // Example: a dialog shown from level 1 by exec() hides while level 2 still runs, so delivery
    // retries every 10 ms until exec() returns.
    if (QThread::currentThread()->loopLevel() > niveau_livraison_) {
        QTimer::singleShot(10, this, [this] { Livrer(); });
        return;
    }
    livraison_ = true;
    while (!file_.isEmpty() && !dialogue_devant()) {
        QWidget* cible = Destination();
        if (!cible) {
            // No field to take it (the counter closed): it would have done nothing there.
            file_.clear();
            break;
        }
        const QString code = file_.takeFirst();
        if (auto* l = qobject_cast<QLineEdit*>(cible)) {
            // The code is appended at the end of the field, not over a selection.
            l->deselect();
            l->end(false);
        }
        // Focus is set only in the active window, so another application does not lose focus.
        if (cible->window()->isActiveWindow() && !cible->hasFocus())
            cible->setFocus();
        const QPointer<QWidget> garde(cible);
        // As the scanner would have typed it there, Enter last; the field's keys do the rest
        // (an unknown code's message, the next sale...), scans kept meanwhile waiting.
        for (const QChar c : code) {
            const int cle = Qt::Key_0 + (c.unicode() - '0');
            QKeyEvent appui(QEvent::KeyPress, cle, Qt::NoModifier, QString(c));
            QApplication::sendEvent(cible, &appui);
            QKeyEvent relache(QEvent::KeyRelease, cle, Qt::NoModifier, QString(c));
            QApplication::sendEvent(cible, &relache);
            // A key may close the field's window: the rest of the code is dropped, and the Enter
            // is skipped below.
            if (!garde)
                break;
        }
        if (!garde)
            continue;
        QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(cible, &entree);
        if (garde) {
            QKeyEvent fin(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(cible, &fin);
        }
    }
    livraison_ = false;
    if (file_.isEmpty())
        niveau_livraison_ = 1 << 30;
}
