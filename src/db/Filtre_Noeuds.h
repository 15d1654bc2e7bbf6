#pragma once

#include "Donnees.h"
#include "Filtre_Syntaxe.h"

#include <QString>
#include <QStringView>
#include <memory>
#include <utility>
#include <vector>

// The evaluation of a bound filter, one row at a time. A tree of nodes is built once, for the
// fields of one structure (field indices and text sources are fixed at that time); it then
// evaluates any row of any block with the same fields, on several threads at once, without
// allocating, except the rare generic comparisons. A node must never be given a block with
// fewer fields than the structure it was bound to, nor a row outside the block.
namespace Filtrage {

inline bool appliquer(Operateur op, int comparaison) {
    switch (op) {
    case Operateur::Egal:
        return comparaison == 0;
    case Operateur::Different:
        return comparaison != 0;
    case Operateur::Inferieur:
        return comparaison < 0;
    case Operateur::Superieur:
        return comparaison > 0;
    case Operateur::Inferieur_Egal:
        return comparaison <= 0;
    case Operateur::Superieur_Egal:
        return comparaison >= 0;
    }
    return false;
}

template <typename T> int comparer(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A LIKE pattern cut at its "%": the text must start with `debut`, end with `fin`, and hold
// the `milieux` in order between them. Every character but "%" stands for itself.
struct Motif {
    bool joker = false;
    QString entier; // the whole pattern, when it has no "%"
    QString debut, fin;
    std::vector<QString> milieux;

    explicit Motif(const QString& m = {});
    bool correspond(QStringView t) const;
    // The texts every matching text holds (none for a pattern of "%" alone or empty).
    std::vector<QString> morceaux() const;
};

// What a row is evaluated against: the block, and the text columns the filter reads (each
// in the form it compares: stored, or upper case without accents), by source number.
struct Contexte {
    const Donnees* d = nullptr;
    std::vector<const Textes_Colonne*> sources; // one per text source of the filter
};

// A text that a passing row must hold somewhere among some text sources: a cheap test
// that rejects most rows before the expression is evaluated. A NULL field holds nothing.
struct Exigence {
    QString morceau;
    std::vector<std::pair<int, int>> sources; // (source, field)
};

struct Noeud {
    virtual ~Noeud() = default;
    virtual bool evaluer(const Contexte& x, int l) const = 0;
    // Texts a passing row holds without fail; a node that cannot promise any gives none
    // (never one that a passing row may lack).
    virtual std::vector<Exigence> exigences() const;
    // True when the node passes exactly the rows where one of its text sources holds
    // `morceau` (a search word alone): the scan of the columns then answers by itself.
    virtual bool contient_seulement(QString& morceau) const;
};
using Noeud_Ptr = std::unique_ptr<Noeud>;

struct Noeud_Et : Noeud {
    std::vector<Noeud_Ptr> enfants;
    bool evaluer(const Contexte& x, int l) const override;
    std::vector<Exigence> exigences() const override;
};

struct Noeud_Ou : Noeud {
    std::vector<Noeud_Ptr> enfants; // never empty
    bool evaluer(const Contexte& x, int l) const override;
    std::vector<Exigence> exigences() const override;
    bool contient_seulement(QString& morceau) const override;
};

struct Noeud_Non : Noeud {
    Noeud_Ptr enfant;
    bool evaluer(const Contexte& x, int l) const override;
};

struct Noeud_Constant : Noeud {
    bool valeur = false;
    bool evaluer(const Contexte& x, int l) const override;
};

struct Noeud_Est_Nul : Noeud {
    int champ = 0;
    bool negation = false;
    bool evaluer(const Contexte& x, int l) const override;
};

// Text field (or its upper-case copy, source) LIKE a pattern.
struct Noeud_Like_Texte : Noeud {
    int source = 0, champ = 0;
    Motif motif;
    bool evaluer(const Contexte& x, int l) const override;
    std::vector<Exigence> exigences() const override;
    bool contient_seulement(QString& morceau) const override;
};

// Text field against a literal, already in the form of the source it is compared with;
// with `prefixe`, "=" means "starts with" (and "<>" its negation).
struct Noeud_Compare_Texte : Noeud {
    int source = 0, champ = 0;
    Operateur op = Operateur::Egal;
    QString valeur;
    bool prefixe = false;
    bool evaluer(const Contexte& x, int l) const override;
    std::vector<Exigence> exigences() const override;
};

struct Noeud_Compare_Nombre : Noeud {
    int champ = 0;
    bool entier = false; // an Entier field, else a Reel one
    Operateur op = Operateur::Egal;
    double valeur = 0;
    bool evaluer(const Contexte& x, int l) const override;
};

// Dates, date-times and times, stored as integers; `valeur` in the field's own unit.
struct Noeud_Compare_Instant : Noeud {
    int champ = 0;
    Operateur op = Operateur::Egal;
    qint64 valeur = 0;
    bool evaluer(const Contexte& x, int l) const override;
};

// Everything else (field against field, literal against literal, LIKE over a number...):
// rare, so values are built per row.
struct Valeur {
    enum Genre { Nul, Nombre, Texte, Instant } genre = Nul;
    double nombre = 0;
    qint64 instant = 0;
    Type_Champ type_instant = Type_Champ::Date;
    QString texte;
};

struct Operande {
    int champ = -1; // -1: a literal
    bool majuscules = false;
    Valeur constante;

    Valeur lire(const Contexte& x, int l) const;
};

struct Noeud_Generique : Noeud {
    Operande gauche, droite;
    Operateur op = Operateur::Egal;
    bool sans_casse = false;
    bool prefixe = false; // droite is a text ending in "*" (already removed)
    bool like = false;
    Motif motif;

    bool evaluer(const Contexte& x, int l) const override;
};

} // namespace Filtrage
