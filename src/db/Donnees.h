#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <algorithm>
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

// The values of one number, date, picture or NULL-flag column, in blocks of
// Textes_Colonne::Lignes_Par_Tranche rows, as the texts are: blocks are shared between copies
// of a column, and writing a value copies its one block, not the column (a grid that shares
// the rows of a wholesaler's list would otherwise have an edit copy megabytes). Reading
// never copies; only the writers below may change a value. Every block but the last is
// full.
template <typename T> class Valeurs_Colonne {
public:
    static constexpr int Bits = Textes_Colonne::Bits_Tranche;
    static constexpr size_t Par_Bloc = size_t(1) << Bits;

    size_t size() const { return taille_; }
    bool empty() const { return taille_ == 0; }
    const T& operator[](size_t i) const { return adresses_[i >> Bits][i & (Par_Bloc - 1)]; }
    const T& back() const { return (*this)[taille_ - 1]; }
    // Room held, every block together.
    size_t capacity() const {
        size_t n = 0;
        for (const auto& b : blocs_)
            n += b->capacity();
        return n;
    }

    void push_back(T v) {
        // A load appends every value of a column here: the common case, room left in a block
        // of its own, costs no call.
        if ((taille_ & (Par_Bloc - 1)) != 0) {
            auto& p = blocs_.back();
            if (p->size() < p->capacity() && p.use_count() == 1) {
                p->push_back(std::move(v));
                ++taille_;
                return;
            }
        }
        std::vector<T>& b = bloc_d_ajout();
        b.push_back(std::move(v));
        adresses_.back() = b.data();
        ++taille_;
    }
    template <typename... A> void emplace_back(A&&... a) { push_back(T(std::forward<A>(a)...)); }
    // The room a known number of rows needs, taken block by block as they fill.
    void reserve(size_t n) {
        prevues_ = n;
        blocs_.reserve((n + Par_Bloc - 1) >> Bits);
        adresses_.reserve((n + Par_Bloc - 1) >> Bits);
    }
    void assign(size_t n, const T& v) {
        blocs_.clear();
        adresses_.clear();
        taille_ = 0;
        reserve(n);
        while (taille_ < n)
            push_back(v);
    }
    // Grows to n values, the new ones T().
    void resize(size_t n) {
        reserve(n);
        while (taille_ < n)
            push_back(T());
    }
    // The last block gives back its spare room (the others are full).
    void shrink_to_fit() {
        if (blocs_.empty() || blocs_.back()->capacity() == blocs_.back()->size())
            return;
        std::vector<T>& b = bloc_ecrit(blocs_.size() - 1);
        b.shrink_to_fit();
        adresses_.back() = b.data();
    }
    T& a_ecrire(size_t i) { return bloc_ecrit(i >> Bits)[i & (Par_Bloc - 1)]; }
    void ecrire(size_t i, T v) { a_ecrire(i) = std::move(v); }
    // Removes the value at i: the values after it move back by one, their blocks copied
    // when shared.
    void erase(size_t i) {
        const size_t k0 = i >> Bits;
        std::vector<T>& premier = bloc_ecrit(k0);
        premier.erase(premier.begin() + qint64(i & (Par_Bloc - 1)));
        for (size_t k = k0 + 1; k < blocs_.size(); ++k) {
            std::vector<T>& b = bloc_ecrit(k);
            std::vector<T>& avant = *blocs_[k - 1];
            avant.push_back(std::move(b.front()));
            adresses_[k - 1] = avant.data();
            b.erase(b.begin());
        }
        if (blocs_.back()->empty()) {
            blocs_.pop_back();
            adresses_.pop_back();
        }
        --taille_;
    }

private:
    std::vector<T>& bloc_ecrit(size_t k) {
        auto& p = blocs_[k];
        if (p.use_count() > 1) {
            p = std::make_shared<std::vector<T>>(*p);
            adresses_[k] = p->data();
        }
        return *p;
    }
    Q_NEVER_INLINE std::vector<T>& bloc_d_ajout() {
        if ((taille_ & (Par_Bloc - 1)) == 0) {
            // After a full block the column is a large one: the next ones get their whole room
            // at once, and are never moved as they fill.
            auto b = std::make_shared<std::vector<T>>();
            const size_t reste = prevues_ > taille_ ? prevues_ - taille_ : 0;
            b->reserve(reste > 0 ? std::min(Par_Bloc, reste) : blocs_.empty() ? 8 : Par_Bloc);
            adresses_.push_back(b->data());
            blocs_.push_back(std::move(b));
            return *blocs_.back();
        }
        std::vector<T>& b = bloc_ecrit(blocs_.size() - 1);
        if (b.size() == b.capacity())
            b.reserve(std::min(Par_Bloc, b.capacity() * 2));
        return b;
    }

    std::vector<std::shared_ptr<std::vector<T>>> blocs_;
    std::vector<const T*> adresses_; // blocs_[k]->data(), one load less for every read
    size_t taille_ = 0;
    size_t prevues_ = 0;
};

// Rows as the server sent them, stored by column: one typed vector per field, so that
// a catalogue of a hundred thousand articles stays compact and a filter scans one column.
// Once published a block of rows is never written: it is shared read-only between a result
// set, its grids and its copies. Copying a block shares its columns; writing to a copy
// copies the one column's list of blocks and the one block of rows written.
class Donnees {
public:
    struct Colonne {
        Champ champ;
        Valeurs_Colonne<qint64> entiers; // Entier; Date as Julian day; Date_Heure as its wall-clock reading
                                         // in ms since epoch, taken as UTC; Heure as ms of day
        Valeurs_Colonne<double> reels;
        Textes_Colonne textes;    // Texte; a NULL row is empty
        Textes_Colonne recherche; // Texte: Texte_Recherche of each row, kept with the texts
        Valeurs_Colonne<QByteArray> binaires;
        Valeurs_Colonne<quint8> nuls;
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
