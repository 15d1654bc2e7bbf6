#pragma once

#include "Donnees.h"

#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

// A filter expression that cannot be parsed or bound to the fields of a result set. The
// result set keeps the filter it had before.
class Erreur_Filtre : public std::runtime_error {
public:
    Erreur_Filtre(const QString& raison, const QString& expression);

    // "Filtre incorrect : <raison>" followed by the expression on a second line.
    const QString& message() const { return message_; }
    const QString& raison() const { return raison_; }
    const QString& expression() const { return expression_; }

private:
    QString raison_;
    QString expression_;
    QString message_;
};

struct Options_Filtre {
    // Texts, LIKE patterns included, are compared without regard to letter case or
    // accents, as the server's collation compares them: "creme" finds "Crème".
    bool sans_casse = false;
    // "Champ = 'ABC*'" means "starts with ABC" (and <> its negation). On by default, as
    // every in-memory filter of the program expects.
    bool comparaison_partielle = true;
    bool operator==(const Options_Filtre&) const = default;
};

// The in-memory filter language of the result sets.
//
//   expression := terme { OR terme }          (NOT binds tighter than AND, AND than OR)
//   terme      := facteur { AND facteur }
//   facteur    := NOT facteur | '(' expression ')' | comparaison
//   comparaison:= operande ( ('=' | '<>' | '!=' | '<' | '>' | '<=' | '>=') operande
//                          | [NOT] LIKE 'motif'
//                          | IS [NOT] NULL )
//   operande   := champ | 'texte' | nombre | UPPER '(' operande ')'
//
// UPPER(x) compares x in upper case, accents removed. Keywords and field names ignore
// letter case. A quote inside a text is doubled. In a LIKE
// pattern "%" matches any run of characters (the empty one too); every other character,
// "_" included, stands for itself. A literal compared with a field takes the field's type:
// a date field reads 'DD/MM/YYYY' or 'YYYY-MM-DD', a date-time field the same followed by
// " hh:mm[:ss]", a number field a number.
//
// NULL: a NULL field equals nothing and differs from everything: "<>" is true, "=", "<",
// ">", "<=", ">=" and LIKE are false. So "Supprime<>1" keeps the rows never flagged.
//
// A filter is parsed once and bound to field indices; it then evaluates rows of any block
// that has the same fields, without allocating per row.
class Filtre {
public:
    // The empty filter: every row passes.
    Filtre() = default;
    // Parses and binds to the fields of `structure` (only its fields are read). An empty or
    // blank expression gives the empty filter. Raises Erreur_Filtre.
    Filtre(const QString& expression, const Donnees& structure, Options_Filtre options = {});

    // Checks the syntax only, for a result set whose fields are not known yet.
    static void verifier_syntaxe(const QString& expression);

    bool est_vide() const { return !compile_; }
    const QString& expression() const { return expression_; }
    Options_Filtre options() const { return options_; }

    bool accepte(const Donnees& donnees, int ligne) const;
    // Keeps, in their order, the rows of `lignes` that pass.
    void filtrer(const Donnees& donnees, std::vector<int>& lignes) const;

    struct Compile;

private:
    QString expression_;
    Options_Filtre options_;
    std::shared_ptr<const Compile> compile_;
};
