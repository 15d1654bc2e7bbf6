#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// A real X screen for a test, as a shop's till has one: Xvfb on a display it picks itself
// (-displayfd, so that tests and people on other displays never meet), a window manager
// (openbox: without one a window is not activated again after a dialog closes), a keymap set
// by setxkbmap, and xdotool to type and click as a cashier or a scanner does. Screenshots are
// taken with ImageMagick. Everything is stopped when the object goes.
//
// The program under test is started with environnement(): it then draws on this screen
// through the real X platform, not offscreen.
class Ecran_X {
public:
    struct Options {
        int largeur = 1366;
        int hauteur = 768;
    };
    explicit Ecran_X(Options options);
    Ecran_X() : Ecran_X(Options{}) {}
    ~Ecran_X();
    Ecran_X(const Ecran_X&) = delete;
    Ecran_X& operator=(const Ecran_X&) = delete;

    // False when the server or the window manager did not start; erreur() says why.
    bool pret() const { return pret_; }
    const QString& erreur() const { return erreur_; }
    QString affichage() const { return affichage_; } // ":N"
    // DISPLAY set, the X platform asked for; to start a program on this screen.
    QProcessEnvironment environnement() const;

    // The keyboard's layout: "us", "fr" (AZERTY)... False when setxkbmap refused it.
    bool disposition(const QString& nom);

    // One xdotool invocation (its commands chained: "type", "key", "mousemove"...); false
    // when it failed.
    bool xdotool(const QStringList& arguments, QString* sortie = nullptr) const;
    // What a person types: characters far enough apart to never be taken for a scanner.
    bool taper(const QString& texte) const;
    // Keys by their X names ("Return", "ctrl+F1", "quotedbl"), one after the other.
    bool touches(const QStringList& noms, int delai_ms = 60) const;
    // A scanner: the characters of the code within a few milliseconds, then Enter, as the
    // keyboard's layout types them (with Shift for AZERTY digits).
    bool scanner(const QString& code) const;
    // A scanner set up for another layout than the desk's: its keys by their X names (the
    // AZERTY top row's "ampersand eacute..." on a US desk's scanner...), then Enter.
    bool scanner_touches(const QStringList& noms) const;
    bool cliquer(int x, int y) const;

    // The name of the window that has the keyboard, or empty.
    QString fenetre_active() const;
    // The names of the windows shown.
    QStringList fenetres_visibles() const;
    // Waits (up to secondes) until the window that has the keyboard is named so (a regular
    // expression, anchored by the caller); false when it never was.
    bool attendre_active(const QString& motif, int secondes = 30) const;
    // Waits until no window shown is named so.
    bool attendre_disparue(const QString& motif, int secondes = 30) const;

    // The whole screen as a PNG file; its path, or empty when it could not be taken.
    QString capture(const QString& chemin) const;

    // Polls condition every 50 ms up to secondes; its last answer.
    static bool attendre(const std::function<bool()>& condition, int secondes = 30);

private:
    bool lancer_outil(const QString& programme, const QStringList& arguments, QString* sortie,
                      const QByteArray& entree = {}) const;

    Options options_;
    std::unique_ptr<QProcess> serveur_;
    std::unique_ptr<QProcess> gestionnaire_;
    QString affichage_;
    QString erreur_;
    bool pret_ = false;
};
