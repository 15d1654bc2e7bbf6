#pragma once

#include "Configuration.h"

#include <QMainWindow>
#include <QMap>
#include <QTimer>
#include <functional>
#include <vector>

class Bandeau_Defilant;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;

// The frame of the program after login: a header with the shop, the user and a clock, a
// column of module buttons, and the module windows inside a multi-document area. Each
// button checks its right first; module windows plug in through Brancher_Module.
class Main_Form : public QMainWindow {
    Q_OBJECT
public:
    struct Module {
        QString libelle;
        int droit = 0;
        std::function<QWidget*()> fenetre; // the module's window, when it has one
        std::function<void()> ouvrir;      // reloads its lists and shows it
        std::function<void()> liberer;     // at exit
        std::function<QString()> en_attente; // work that quitting would lose, or empty
    };

    explicit Main_Form(QWidget* parent = nullptr);
    ~Main_Form() override;

    // The thirteen module buttons, top to bottom.
    static const QStringList& Libelles_Modules();

    // Gives a module its window and its opening. The window is created once, by the caller.
    void Brancher_Module(const QString& libelle, std::function<QWidget*()> fenetre,
                         std::function<void()> ouvrir, std::function<void()> liberer = {});
    // What a module button does: the right first, then its opening, which brings the window
    // to the front and reads again what other modules may have changed, even when it is
    // already the active child.
    void Ouvrir_Module(const QString& libelle);
    // What the module would lose if the program quit now (a pending document), in a few
    // words, or an empty text; asked before quitting.
    void Definir_Attente(const QString& libelle, std::function<QString()> en_attente);
    // Shows a module window as a child of the frame and makes it the active one.
    QMdiSubWindow* Afficher_Enfant(QWidget* fenetre);
    bool Est_Enfant_Actif(const QWidget* fenetre) const;

    // An entry of the settings or cash menu by its caption; Brancher_Action enables it.
    QAction* Action(const QString& libelle) const;
    void Brancher_Action(const QString& libelle, std::function<void()> faire);
    QAction* Action_Impression(Interrupteur_Impression quoi) const;

    // The shop display shows the shop name the session holds (after the shop information is saved).
    void Actualiser_Magasin();

    // Run after login, before "Comptoir" is pressed (the counter and the stock windows are
    // created there).
    void Sur_Entree(std::function<void()> faire);
    // After login: fills the header and shows the frame maximised.
    void Entrer();
    // Then: the windows created after login, and "Comptoir" pressed.
    void Commencer();
    // The last step of the exit sequence (stopping the local server).
    void Definir_Arret(std::function<void()> arret);
    // The exit sequence without asking about pending work (a termination signal: nobody may
    // be there to answer).
    void Quitter_Sans_Demander();
    // What the modules hold unsaved, one line each.
    QStringList Documents_Non_Enregistres();

    // The activation statement, and the clock started.
    void Activation();

    QPushButton* Bouton(const QString& libelle) const { return boutons_.value(libelle); }
    QMdiArea* Zone() const { return zone_; }
    QMenu* Menu_Caisse() const { return menu_caisse_; }
    QMenu* Menu_Parametres() const { return menu_parametres_; }
    QLabel* Utilisateur_Label() const { return utilisateur_; }
    QLabel* Horloge_Label() const { return horloge_; }
    QLabel* Base_Label() const { return base_; }
    QLabel* Copie_Label() const { return copie_; }
    QPushButton* Bouton_Quitter() const { return quitter_; }
    Bandeau_Defilant* Magasin() const { return magasin_; }

protected:
    bool event(QEvent* evenement) override;
    void closeEvent(QCloseEvent* evenement) override;

private:
    QWidget* Creer_Entete();
    QWidget* Creer_Barre_Modules();
    void Creer_Menus();
    void Ouvrir_Menu(QMenu* menu, const QString& libelle);
    void Tic_Horloge();
    // The live copy's state, asked of the server now and then: hidden when the shop has none.
    void Actualiser_Copie();
    void Enfant_Active(QMdiSubWindow* sous);
    QString Module_De(const QWidget* fenetre) const;
    bool Quitter_Permis();

    QMdiArea* zone_;
    Bandeau_Defilant* magasin_ = nullptr;
    QLabel* utilisateur_ = nullptr;
    QLabel* horloge_ = nullptr;
    QLabel* base_ = nullptr;
    QLabel* copie_ = nullptr;
    QPushButton* quitter_ = nullptr;
    QTimer horloge_pas_;
    QTimer copie_pas_;
    QMap<QString, QPushButton*> boutons_;
    QMap<QString, Module> modules_;
    QMenu* menu_caisse_ = nullptr;
    QMenu* menu_parametres_ = nullptr;
    QMap<QString, QAction*> actions_;
    QMap<int, QAction*> impression_;
    std::vector<std::function<void()>> sur_entree_;
    std::function<void()> arret_;
    bool activation_en_echec_ = false;
    // The module window last brought to the front, and whether an opening is under way (its
    // own activation must not open it a second time).
    const QWidget* devant_ = nullptr;
    bool ouverture_en_cours_ = false;
    bool sans_question_ = false;
};
