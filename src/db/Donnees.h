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

// Rows as the server sent them, stored by column: one typed vector per field, so that
// a catalogue of a hundred thousand articles stays compact and a filter scans one column.
// Once loaded a block of rows is shared read-only between a result set, its grid and its
// copies; editing makes a private copy first.
class Donnees {
public:
    struct Colonne {
        Champ champ;
        std::vector<qint64> entiers; // Entier; Date as Julian day; Date_Heure as its wall-clock reading in ms
                                     // since epoch, taken as UTC; Heure as ms of day
        std::vector<double> reels;
        std::vector<QString> textes;
        std::vector<QByteArray> binaires;
        std::vector<quint8> nuls;
    };

    Donnees() = default;
    explicit Donnees(std::vector<Champ> champs);

    int nb_champs() const { return int(colonnes_.size()); }
    int nb_lignes() const { return nb_lignes_; }
    const Champ& champ(int c) const { return colonnes_[size_t(c)].champ; }
    const Colonne& colonne(int c) const { return colonnes_[size_t(c)]; }
    // Field names are compared without regard to letter case, as the server does. -1 when absent.
    int indice_champ(QStringView nom) const;

    bool est_nul(int ligne, int c) const { return colonnes_[size_t(c)].nuls[size_t(ligne)] != 0; }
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

    // Upper-case copy of a text column, built on first use, for filters that ignore case.
    const std::vector<QString>& textes_majuscules(int c) const;

    // A text column as one block of characters, row after row, so that a scan of every row
    // reads memory in order instead of one allocation per row. Built on first use, as it is
    // or in upper case (the same upper case as textes_majuscules); a NULL row is empty.
    struct Texte_Continu {
        std::vector<char16_t> caracteres;
        std::vector<qsizetype> debuts; // one per row, plus the end
        QStringView ligne(int l) const {
            const qsizetype d = debuts[size_t(l)];
            return QStringView(caracteres.data() + d, debuts[size_t(l) + 1] - d);
        }
    };
    const Texte_Continu& texte_continu(int c, bool majuscules) const;

private:
    std::vector<Colonne> colonnes_;
    int nb_lignes_ = 0;
    mutable std::vector<std::shared_ptr<std::vector<QString>>> majuscules_;
    mutable std::vector<std::array<std::shared_ptr<const Texte_Continu>, 2>> continus_;
};

using Donnees_Ptr = std::shared_ptr<const Donnees>;
