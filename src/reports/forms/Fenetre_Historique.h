#pragma once

#include "Export_Tableur.h"
#include "Filtre_Historique.h"
#include "Grille.h"

#include <QList>
#include <QWidget>
#include <optional>
#include <vector>

class Champ_Date;
class Modele_Jeu_Resultats;
class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class Vue_Historique;

// What the history and administration windows share: the filter bar ("Période", "Date du",
// "Au", "Utilisateur", "Exercice", "Export Excel"), a tab per list with its grid, and the events that
// refresh the current tab when a filter value changes. Caption "Historique".
class Fenetre_Historique : public QWidget {
    Q_OBJECT
public:
    struct Onglet {
        QString titre;      // the tab's caption
        QString nom_grille; // the grid's layout file
        QList<Colonne_Grille> colonnes;
    };

    // The window's opening from the main window: the first time, the users, "JOUR" from
    // today and the first tab; every time, every list read again from the database.
    void Ouvrir();

    QComboBox* Periode() const { return periode_; }
    Champ_Date* Date_Du() const { return date_du_; }
    Champ_Date* Date_Au() const { return date_au_; }
    QComboBox* Utilisateur() const { return utilisateur_; }
    QComboBox* Exercice() const { return exercice_; }
    QPushButton* Bouton_Export() const { return export_; }
    QTabWidget* Onglets() const { return onglets_; }
    Grille* Grille_Onglet(int i) const { return grilles_.at(size_t(i)); }
    bool Est_Preparee() const { return preparee_; }

protected:
    Fenetre_Historique(Vue_Historique& vue, const QString& nom, QWidget* parent);

    // Adds a tab over list i of the view; below the grid, the widget given (or nothing).
    Grille* Ajouter_Onglet(int liste, const Onglet& onglet, QWidget* dessous = nullptr);
    // Adds a tab that is not a grid (the chart).
    void Ajouter_Page(const QString& titre, QWidget* page);
    // Once every tab is added: their keys, shown.
    void Finir_Onglets();
    // The area below the filter bar, where the tabs go (and beside them what the window adds).
    QHBoxLayout* Corps() const { return corps_; }

    // After each refresh of the current tab, to show what depends on it.
    virtual void Apres_Filtrage() {}
    // "Export Excel" of the current tab.
    virtual void Exporter();
    // The export of the tab of that caption: named after the window and the tab, with the
    // period the filter shows.
    Options_Export Options_Export_Onglet(const QString& onglet) const;

    void Filterer();

private:
    Genre_Periode Genre() const;
    // Both dates at once, the window refreshed once.
    void Definir_Dates(const QDate& du, const QDate& au);
    void Periode_Changee();
    void Date_Du_Changee();
    void Date_Au_Changee();
    void Utilisateur_Change();
    void Exercice_Change();
    void Remplir_Exercices();
    void Trier(Grille* grille, int section);

    Vue_Historique& vue_;
    QComboBox* periode_;
    Champ_Date* date_du_;
    Champ_Date* date_au_;
    QComboBox* utilisateur_;
    QComboBox* exercice_;
    QPushButton* export_;
    QVBoxLayout* colonne_export_;
    QTabWidget* onglets_;
    QHBoxLayout* corps_;
    std::vector<Grille*> grilles_;
    std::vector<Modele_Jeu_Resultats*> modeles_;
    std::vector<int> listes_; // the view's list of each grid tab
    bool preparee_ = false;
    bool en_preparation_ = false;
};

// A column of the history grids; numbers are right-aligned, titles too.
Colonne_Grille Colonne_Historique(const QString& champ, const QString& titre, int largeur,
                                  bool nombre = false);
// The ledger's grids, the same in both windows: a client's or supplier's movements, or the
// cash drawer's (with its reason instead of a name).
QList<Colonne_Grille> Colonnes_Credit(bool caisse);

// The date a date field holds: an empty field gives an invalid date (an open side), a date
// typed only in part gives nothing (the filter waits for the rest).
std::optional<QDate> Date_Filtre(const Champ_Date& champ);
