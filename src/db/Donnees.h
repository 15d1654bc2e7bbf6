#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <array>
#include <memory>
#include <vector>

enum class Type_Champ { Entier, Reel, Texte, Date, Date_Heure, Heure, Binaire };

struct Champ {
    QString nom;
    Type_Champ type = Type_Champ::Texte;
};

// The form of a text that case-blind comparisons and orders use: upper case, accents
// removed ("Crème brûlée" gives "CREME BRULEE"), as the server's collation compares them.
QString Texte_Recherche(QStringView texte);

// The text with its accents and other combining marks removed, letter case kept.
QString Sans_Accents(const QString& texte);

// The texts of one column, row after row, in blocks of Lignes_Par_Tranche rows, each block
// one run of characters: a load allocates per block rather than per value, a scan reads
// memory in order, and an edit copies one block, not the column. Blocks are shared between
// copies of a column and copied before one is written while shared.
class Textes_Colonne {
public:
    static constexpr int Bits_Tranche = 12;
    static constexpr int Lignes_Par_Tranche = 1 << Bits_Tranche;
    struct Tranche {
        std::vector<char16_t> caracteres;
        std::vector<quint32> debuts{0}; // one per row, plus the end
        int nb_lignes() const { return int(debuts.size()) - 1; }
        QStringView ligne(int i) const {
            const quint32 d = debuts[size_t(i)];
            return QStringView(caracteres.data() + d, qsizetype(debuts[size_t(i) + 1] - d));
        }
    };

    int nb_lignes() const { return nb_lignes_; }
    QStringView ligne(int l) const {
        return tranches_[size_t(l) >> Bits_Tranche]->ligne(l & (Lignes_Par_Tranche - 1));
    }
    int nb_tranches() const { return int(tranches_.size()); }
    const Tranche& tranche(int t) const { return *tranches_[size_t(t)]; }

    void ajouter(QStringView texte);
    // Appends `nombre` rows of `source` from its row `premiere`, copied by runs of characters.
    void ajouter_lignes(const Textes_Colonne& source, int premiere, int nombre);
    // The characters are added by the caller to the returned block, then fin_ligne() closes
    // the row (what a load does, without an intermediate string).
    std::vector<char16_t>& debut_ligne();
    void fin_ligne();
    void definir(int l, QStringView texte);
    void supprimer(int l);
    // Appends a whole block of rows put together apart; the rows before it must fill whole
    // blocks.
    void ajouter_tranche(Tranche tranche);
    // Makes `copie`'s blocks that hold the same rows as `modele`'s the very blocks of
    // `modele`, shared (all of them, or only the last one): the search forms of codes, dates
    // and upper-case names are the texts themselves, and are then stored once.
    static void partager_egales(Textes_Colonne& copie, const Textes_Colonne& modele, bool derniere_seule);

private:
    Tranche& derniere();
    std::vector<std::shared_ptr<Tranche>> tranches_;
    int nb_lignes_ = 0;
};

// Rows as the server sent them, stored by column: one typed vector per field, so that
// a catalogue of a hundred thousand articles stays compact and a filter scans one column.
// Once published a block of rows is never written: it is shared read-only between a result
// set, its grids and its copies. Copying a block shares its columns; writing to a copy
// copies the one column written (and, for texts, the one block of rows).
class Donnees {
public:
    struct Colonne {
        Champ champ;
        std::vector<qint64> entiers; // Entier; Date as Julian day; Date_Heure as its wall-clock reading in ms
                                     // since epoch, taken as UTC; Heure as ms of day
        std::vector<double> reels;
        Textes_Colonne textes;    // Texte; a NULL row is empty
        Textes_Colonne recherche; // Texte: Texte_Recherche of each row, kept with the texts
        std::vector<QByteArray> binaires;
        std::vector<quint8> nuls;
    };

    Donnees() = default;
    explicit Donnees(std::vector<Champ> champs);

    int nb_champs() const { return int(colonnes_.size()); }
    int nb_lignes() const { return nb_lignes_; }
    const Champ& champ(int c) const { return colonnes_[size_t(c)]->champ; }
    const Colonne& colonne(int c) const { return *colonnes_[size_t(c)]; }
    // Field names are compared without regard to letter case, as the server does. -1 when absent.
    int indice_champ(QStringView nom) const;

    bool est_nul(int ligne, int c) const { return colonnes_[size_t(c)]->nuls[size_t(ligne)] != 0; }
    QVariant valeur(int ligne, int c) const;
    qint64 entier(int ligne, int c) const;
    double reel(int ligne, int c) const;
    QString texte(int ligne, int c) const;
    QDate date(int ligne, int c) const;
    QDateTime date_heure(int ligne, int c) const;
    QByteArray binaire(int ligne, int c) const;

    // Building and editing.
    void reserver(int n);
    int ajouter_ligne(); // a row of NULLs; returns its number
    void definir(int ligne, int c, const QVariant& v);
    void definir_nul(int ligne, int c);
    void definir_entier(int ligne, int c, qint64 v);
    void definir_reel(int ligne, int c, double v);
    void definir_texte(int ligne, int c, QString v);
    void definir_binaire(int ligne, int c, QByteArray v);
    void supprimer_ligne(int ligne);
    // Adds a field (a calculated one, say) filled with NULLs; returns its index.
    int ajouter_champ(const Champ& champ);
    // A block with the same fields holding the given rows, in that order (values are
    // shared, not deep-copied).
    Donnees extraire_lignes(const std::vector<int>& lignes) const;

    // Filling a new block column by column, as a load does: the caller appends one value
    // (or a NULL) to every column, then calls ligne_remplie(). A text column's two forms
    // are appended with ajouter_texte_utf8.
    Colonne& colonne_a_remplir(int c);
    static void ajouter_texte_utf8(Colonne& col, const char* utf8, qsizetype n);
    static void ajouter_nul(Colonne& col);
    // Any value, converted to the column's type (NULL when it does not convert).
    static void ajouter_valeur(Colonne& col, const QVariant& v);
    void ligne_remplie() { ++nb_lignes_; }
    // Once the rows are all filled: the columns give back their spare room, and the search
    // forms equal to their texts are shared with them (a load does it block by block as it
    // goes, this finishes the last block).
    void remplissage_fini();
    // Replaces a field's values by a column filled apart (one value per row).
    void remplacer_colonne(int c, Colonne colonne);

    // The texts of a text column as stored, or in the form of case-blind comparisons.
    const Textes_Colonne& textes(int c, bool recherche) const {
        const Colonne& col = *colonnes_[size_t(c)];
        return recherche ? col.recherche : col.textes;
    }

private:
    Colonne& modifiable(int c);
    std::vector<std::shared_ptr<Colonne>> colonnes_;
    int nb_lignes_ = 0;
};

using Donnees_Ptr = std::shared_ptr<const Donnees>;
