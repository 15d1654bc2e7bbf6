#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;
class Serveur_Appairage;

// On the server till: a pairing code, shown while this dialog is open and for a few minutes at
// most; the first till that gives it gets its own account (Appairage.h).
class Appairage_Serveur_Form : public QDialog {
    Q_OBJECT
public:
    // port: this server's database port (the pairing listens on the next one).
    explicit Appairage_Serveur_Form(int port, QWidget* parent = nullptr);
    ~Appairage_Serveur_Form() override;

    // Draws a code and waits for a till. False (and says why) when it cannot listen.
    bool Nouveau_Code();
    // How many tills were paired while it was open.
    int Appaires() const { return appaires_; }

    Serveur_Appairage& Serveur() { return *serveur_; }
    QLabel* Code_Label() const { return code_; }
    QLabel* Etat_Label() const { return etat_; }
    QPushButton* Bouton_Nouveau_Code() const { return nouveau_; }

private:
    void Afficher_Temps();
    void Dire(const QString& texte, bool alerte);

    int port_;
    Serveur_Appairage* serveur_;
    QLabel* code_;
    QLabel* adresses_;
    QLabel* temps_;
    QLabel* etat_;
    QPushButton* nouveau_;
    QTimer* horloge_;
    int appaires_ = 0;
};
