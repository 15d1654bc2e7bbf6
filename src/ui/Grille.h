#pragma once

#include "Modele_Jeu_Resultats.h" // Role_Nom_Champ

#include <QIdentityProxyModel>
#include <QList>
#include <QString>
#include <QTableView>
#include <vector>

// Role of a model's horizontal header that names the result-set field of each column.

// Font style kept in layout files as four "1"/"0" characters: bold, italic, underlined,
// struck out ("1000" is bold only).
struct Style_Police {
    bool gras = false;
    bool italique = false;
    bool souligne = false;
    bool barre = false;
    bool operator==(const Style_Police&) const = default;
};
// A text shorter than four characters turns on only the styles it spells out.
Style_Police Style_Depuis_Texte(const QString& texte);
QString Texte_Depuis_Style(const Style_Police& style);
void Appliquer_Style(QFont& police, const Style_Police& style);

// Alignment letters: "G" left, "D" right, "C" centred; anything else reads as left.
Qt::Alignment Alignement_Depuis_Lettre(const QString& lettre);
QString Lettre_Depuis_Alignement(Qt::Alignment alignement);

// One column of a grid: which field it shows, and how.
struct Colonne_Grille {
    QString champ;
    QString titre;
    Style_Police style;
    Style_Police style_titre;
    Qt::Alignment alignement_titre = Qt::AlignLeft;
    Qt::Alignment alignement = Qt::AlignLeft;
    int largeur = 100;
    bool operator==(const Colonne_Grille&) const = default;
};

// A column of a field; a number is aligned right, its title too.
Colonne_Grille Colonne_Champ(const QString& champ, const QString& titre, int largeur, bool nombre = false);

class Grille;

// Gives the model's cells and titles the fonts, alignments and titles of the grid's columns.
class Modele_Grille : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit Modele_Grille(Grille* grille);
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void Colonnes_Changees();

private:
    Grille* grille_;
};

// A list of a module window: a table over a result-set model whose columns are described
// by field name, and whose layout (order, widths, titles, fonts, alignments) the user
// changes with the mouse and finds again at the next start, in "<name>.ini".
class Grille : public QTableView {
    Q_OBJECT
public:
    explicit Grille(QWidget* parent = nullptr);

    // The built-in columns, in their built-in order. Without any, every field is shown.
    void Definir_Colonnes(const QList<Colonne_Grille>& colonnes);
    // The name of the layout file; the layout is loaded once both name and model are known.
    void Definir_Nom(const QString& nom);
    void Definir_Modele(QAbstractItemModel* modele);

    QString Nom() const { return objectName(); }
    QAbstractItemModel* Modele_Source() const { return source_; }

    // The columns in their current order, with their current widths.
    QList<Colonne_Grille> Colonnes() const;
    // Replaces the columns (order included) and shows them.
    void Appliquer_Colonnes(const QList<Colonne_Grille>& colonnes);
    const Colonne_Grille* Colonne_Pour_Source(int colonne_source) const;

    void Charger_Disposition();
    void Enregistrer_Disposition() const;

    // The source row of the current row, -1 when none.
    int Ligne_Courante() const;
    void Selectionner_Ligne(int ligne);

signals:
    void Ligne_Courante_Changee(int ligne);

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void paintEvent(QPaintEvent* evenement) override;

private:
    int Source_Du_Champ(const QString& champ) const;
    void Afficher_Colonnes();
    void Section_Deplacee();
    void Section_Redimensionnee(int section, int ancienne, int nouvelle);
    void Indexer();

    QList<Colonne_Grille> colonnes_;
    std::vector<int> par_source_; // source column -> index in colonnes_, -1 when not shown
    QAbstractItemModel* source_ = nullptr;
    Modele_Grille* modele_;
    bool chargee_ = false;
    bool application_ = false;
    bool redimensionnee_ = false;
};
