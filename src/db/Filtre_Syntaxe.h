#pragma once

#include <QString>
#include <memory>
#include <vector>

// The syntax of the in-memory filter language (see Filtre.h for the grammar), read apart
// from any fields: what the expression says, not yet what it means for a block of rows.
namespace Filtrage {

enum class Operateur { Egal, Different, Inferieur, Superieur, Inferieur_Egal, Superieur_Egal };

// "a < b" read from the other side.
Operateur miroir(Operateur op);

struct Operande_Syntaxe {
    enum Genre { Champ, Texte, Nombre } genre = Texte;
    // The field's name as written, the text with its doubled quotes made single, or the
    // number as written ("-" in front when negative).
    QString valeur;
    bool majuscules = false; // inside UPPER(...)
};

// One node of the tree. Ou and Et have two children or more, Non exactly one; Comparaison
// uses gauche, op and droite; Like gauche and droite (never a field: the pattern); Est_Nul
// gauche and negation. NOT LIKE comes as Non over Like.
struct Syntaxe {
    enum Genre { Ou, Et, Non, Comparaison, Like, Est_Nul } genre = Comparaison;
    std::vector<std::unique_ptr<Syntaxe>> enfants;
    Operande_Syntaxe gauche, droite;
    Operateur op = Operateur::Egal;
    bool negation = false; // IS NOT NULL
};

// Reads the whole expression; it must not be blank (a blank filter is no filter, the caller
// says so). Raises Erreur_Filtre, with a reason a user can act on, at the first fault: an
// unknown character, an unterminated text, a missing parenthesis, an operand or operator
// missing, or text left over. Names are not checked here (no fields are known).
std::unique_ptr<Syntaxe> Analyser_Filtre(const QString& expression);

} // namespace Filtrage
