/*
 * Turns a filter expression into a syntax tree in two passes. decouper cuts the whole text into
 * lexemes ending with one Fin lexeme, and Analyseur then reads them by recursive descent: OR binds
 * loosest, then AND, then NOT, then a single comparison. The lexing runs in the constructor, so a
 * bad character or an unterminated text is raised before any grammar is checked. Every fault
 * throws Erreur_Filtre carrying the whole expression.
 */
#include "Filtre_Syntaxe.h"

#include "Filtre.h"

#include <algorithm>

namespace Filtrage {

namespace {

// ---------------------------------------------------------------- reading the text

enum class Genre_Lexeme { Fin, Mot, Texte, Nombre, Operateur, Ouvrante, Fermante, Moins };

// One token: its kind, its text (the unquoted content for Texte, the characters as written for
// Mot, Nombre and Operateur, empty otherwise) and its start offset.
struct Lexeme {
    Genre_Lexeme genre = Genre_Lexeme::Fin;
    QString texte;
    qsizetype position = 0;
};

bool est_chiffre(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
// A leading ASCII digit is taken as a number first, so a name can hold digits only after its first
// character.
bool est_lettre_de_nom(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Scans left to right, skipping spaces, and throws at the first character that starts no lexeme.
// The list always ends with one Fin lexeme placed at the text's length, so a blank expression
// gives just that one.
std::vector<Lexeme> decouper(const QString& e) {
    std::vector<Lexeme> lexemes;
    qsizetype i = 0;
    const qsizetype n = e.size();
    while (i < n) {
        const QChar c = e.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Lexeme j;
        j.position = i;
        // A text runs to the next lone apostrophe; a doubled one inside stands for one apostrophe,
        // so 'it''s' gives it's.
        if (c == QLatin1Char('\'')) {
            QString t;
            ++i;
            bool ferme = false;
            while (i < n) {
                if (e.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && e.at(i + 1) == QLatin1Char('\'')) {
                        t += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    ferme = true;
                    break;
                }
                t += e.at(i++);
            }
            if (!ferme)
                throw Erreur_Filtre(QStringLiteral("texte non terminé (apostrophe fermante manquante)"), e);
            j.genre = Genre_Lexeme::Texte;
            j.texte = t;
        } else if (est_chiffre(c) || (c == QLatin1Char('.') && i + 1 < n && est_chiffre(e.at(i + 1)))) {
            const qsizetype debut = i;
            while (i < n && est_chiffre(e.at(i)))
                ++i;
            if (i < n && e.at(i) == QLatin1Char('.')) {
                ++i;
                while (i < n && est_chiffre(e.at(i)))
                    ++i;
            }
            // A name character right after the digits makes the whole thing an error, quoted up to
            // and including that character: 12ab reports 12a.
            if (i < n && est_lettre_de_nom(e.at(i)))
                throw Erreur_Filtre(
                    QStringLiteral("nombre incorrect « %1 »").arg(e.mid(debut, i - debut + 1)), e);
            j.genre = Genre_Lexeme::Nombre;
            j.texte = e.mid(debut, i - debut);
        } else if (est_lettre_de_nom(c)) {
            const qsizetype debut = i;
            while (i < n && est_lettre_de_nom(e.at(i)))
                ++i;
            j.genre = Genre_Lexeme::Mot;
            j.texte = e.mid(debut, i - debut);
        } else if (c == QLatin1Char('(')) {
            j.genre = Genre_Lexeme::Ouvrante;
            ++i;
        } else if (c == QLatin1Char(')')) {
            j.genre = Genre_Lexeme::Fermante;
            ++i;
        } else if (c == QLatin1Char('-')) {
            j.genre = Genre_Lexeme::Moins;
            ++i;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
                   c == QLatin1Char('!')) {
            j.genre = Genre_Lexeme::Operateur;
            j.texte = c;
            ++i;
            // Two-character operators are <=, <>, >= and !=; any other following character is left
            // for the next lexeme, so =< reads as = then <.
            if (i < n) {
                const QChar s = e.at(i);
                if ((c == QLatin1Char('<') && (s == QLatin1Char('=') || s == QLatin1Char('>'))) ||
                    (c == QLatin1Char('>') && s == QLatin1Char('=')) ||
                    (c == QLatin1Char('!') && s == QLatin1Char('='))) {
                    j.texte += s;
                    ++i;
                }
            }
            if (j.texte == QLatin1String("!"))
                throw Erreur_Filtre(QStringLiteral("caractère inattendu « ! »"), e);
        } else {
            throw Erreur_Filtre(QStringLiteral("caractère inattendu « %1 »").arg(c), e);
        }
        lexemes.push_back(std::move(j));
    }
    Lexeme fin;
    fin.position = n;
    lexemes.push_back(fin);
    return lexemes;
}

// Only the seven texts the lexer forms reach here, so the last case can only be >=.
Operateur lire_operateur(const QString& t) {
    if (t == QLatin1String("="))
        return Operateur::Egal;
    if (t == QLatin1String("<>") || t == QLatin1String("!="))
        return Operateur::Different;
    if (t == QLatin1String("<"))
        return Operateur::Inferieur;
    if (t == QLatin1String(">"))
        return Operateur::Superieur;
    if (t == QLatin1String("<="))
        return Operateur::Inferieur_Egal;
    return Operateur::Superieur_Egal;
}

bool est_mot(const Lexeme& j, const char* mot) {
    // Keywords match in any letter case and only on a Mot lexeme: a quoted 'AND' is a text, not a
    // keyword.
    return j.genre == Genre_Lexeme::Mot && j.texte.compare(QLatin1String(mot), Qt::CaseInsensitive) == 0;
}

// These words can never be field names; UPPER is not among them and stays a field name unless (
// follows it.
bool est_mot_reserve(const Lexeme& j) {
    for (const char* m : {"AND", "OR", "NOT", "LIKE", "IS", "NULL"})
        if (est_mot(j, m))
            return true;
    return false;
}

QString decrire(const Lexeme& j) {
    switch (j.genre) {
    case Genre_Lexeme::Fin:
        return QStringLiteral("la fin du filtre");
    case Genre_Lexeme::Texte:
        return QStringLiteral("« '%1' »").arg(j.texte);
    case Genre_Lexeme::Ouvrante:
        return QStringLiteral("« ( »");
    case Genre_Lexeme::Fermante:
        return QStringLiteral("« ) »");
    case Genre_Lexeme::Moins:
        return QStringLiteral("« - »");
    default:
        return QStringLiteral("« %1 »").arg(j.texte);
    }
}

// i_ indexes the current lexeme and never moves past the final Fin, so courant() and suivant() are
// valid at every step.
class Analyseur {
public:
    explicit Analyseur(const QString& e) : e_(e), lexemes_(decouper(e)) {}

    // Reads one OR expression, then demands the end: a stray ) gets its own message, any other
    // leftover is quoted.
    std::unique_ptr<Syntaxe> analyser() {
        auto s = ou();
        if (courant().genre == Genre_Lexeme::Fermante)
            erreur(QStringLiteral("parenthèse fermante « ) » sans parenthèse ouvrante"));
        if (courant().genre != Genre_Lexeme::Fin)
            erreur(QStringLiteral("texte inattendu %1").arg(decrire(courant())));
        return s;
    }

private:
    const Lexeme& courant() const { return lexemes_[i_]; }
    const Lexeme& suivant() const { return lexemes_[std::min(i_ + 1, lexemes_.size() - 1)]; }
    void avancer() {
        if (i_ + 1 < lexemes_.size())
            ++i_;
    }
    [[noreturn]] void erreur(const QString& raison) const { throw Erreur_Filtre(raison, e_); }

    // Gathers a chain of ORs into one flat node: a=1 OR b=2 OR c=3 gives one Ou with three
    // children; a lone operand is returned with no Ou around it.
    std::unique_ptr<Syntaxe> ou() {
        auto g = et();
        if (!est_mot(courant(), "OR"))
            return g;
        auto n = std::make_unique<Syntaxe>();
        n->genre = Syntaxe::Ou;
        n->enfants.push_back(std::move(g));
        while (est_mot(courant(), "OR")) {
            avancer();
            n->enfants.push_back(et());
        }
        return n;
    }

    // Same as ou one level down, so AND binds tighter: a=1 OR b=2 AND c=3 gives Ou(a=1, Et(b=2,
    // c=3)).
    std::unique_ptr<Syntaxe> et() {
        auto g = non();
        if (!est_mot(courant(), "AND"))
            return g;
        auto n = std::make_unique<Syntaxe>();
        n->genre = Syntaxe::Et;
        n->enfants.push_back(std::move(g));
        while (est_mot(courant(), "AND")) {
            avancer();
            n->enfants.push_back(non());
        }
        return n;
    }

    // NOT recurses, so NOT NOT x=1 gives two Non nodes. Parentheses leave no node of their own;
    // the inner tree is returned as is.
    std::unique_ptr<Syntaxe> non() {
        if (est_mot(courant(), "NOT")) {
            avancer();
            auto n = std::make_unique<Syntaxe>();
            n->genre = Syntaxe::Non;
            n->enfants.push_back(non());
            return n;
        }
        if (courant().genre == Genre_Lexeme::Ouvrante) {
            avancer();
            auto s = ou();
            if (courant().genre != Genre_Lexeme::Fermante)
                erreur(courant().genre == Genre_Lexeme::Fin
                           ? QStringLiteral("parenthèse fermante « ) » manquante")
                           : QStringLiteral("« ) » attendue avant %1").arg(decrire(courant())));
            avancer();
            return s;
        }
        return comparaison();
    }

    // Reads the left operand, then an operator and right operand, IS [NOT] NULL, or [NOT] LIKE and
    // a pattern that may not be a field. j refers into lexemes_, which parsing never changes.
    std::unique_ptr<Syntaxe> comparaison() {
        auto n = std::make_unique<Syntaxe>();
        n->gauche = operande();
        const Lexeme& j = courant();
        if (j.genre == Genre_Lexeme::Operateur) {
            n->genre = Syntaxe::Comparaison;
            n->op = lire_operateur(j.texte);
            avancer();
            n->droite = operande();
            return n;
        }
        if (est_mot(j, "IS")) {
            avancer();
            n->genre = Syntaxe::Est_Nul;
            if (est_mot(courant(), "NOT")) {
                n->negation = true;
                avancer();
            }
            if (!est_mot(courant(), "NULL"))
                erreur(QStringLiteral("NULL attendu après IS, trouvé %1").arg(decrire(courant())));
            avancer();
            return n;
        }
        bool negation = false;
        // NOT is taken as part of NOT LIKE only when LIKE follows; otherwise it reaches the error
        // below as the unexpected word.
        if (est_mot(j, "NOT") && est_mot(suivant(), "LIKE")) {
            negation = true;
            avancer();
        }
        if (est_mot(courant(), "LIKE")) {
            avancer();
            n->genre = Syntaxe::Like;
            n->droite = operande();
            if (n->droite.genre == Operande_Syntaxe::Champ)
                erreur(QStringLiteral("LIKE attend un motif entre apostrophes"));
            if (!negation)
                return n;
            // x NOT LIKE 'ab' becomes Non over Like, the same shape as NOT x LIKE 'ab'.
            auto non = std::make_unique<Syntaxe>();
            non->genre = Syntaxe::Non;
            non->enfants.push_back(std::move(n));
            return non;
        }
        erreur(QStringLiteral("opérateur attendu (=, <>, <, >, <=, >=, LIKE, IS) à la place de %1")
                   .arg(decrire(j)));
    }

    // A minus is accepted only before a number and is written into the value: - 5 gives -5, the
    // space having been skipped by the lexer.
    Operande_Syntaxe operande() {
        const Lexeme j = courant();
        Operande_Syntaxe o;
        switch (j.genre) {
        case Genre_Lexeme::Texte:
            o.genre = Operande_Syntaxe::Texte;
            o.valeur = j.texte;
            avancer();
            return o;
        case Genre_Lexeme::Nombre:
            o.genre = Operande_Syntaxe::Nombre;
            o.valeur = j.texte;
            avancer();
            return o;
        case Genre_Lexeme::Moins:
            avancer();
            if (courant().genre != Genre_Lexeme::Nombre)
                erreur(QStringLiteral("nombre attendu après « - »"));
            o.genre = Operande_Syntaxe::Nombre;
            o.valeur = QLatin1Char('-') + courant().texte;
            avancer();
            return o;
        case Genre_Lexeme::Mot:
            // UPPER is a function only when ( follows; its argument is any operand, nested UPPER
            // included, returned marked majuscules.
            if (est_mot(j, "UPPER") && suivant().genre == Genre_Lexeme::Ouvrante) {
                avancer();
                avancer();
                o = operande();
                o.majuscules = true;
                if (courant().genre != Genre_Lexeme::Fermante)
                    erreur(QStringLiteral("parenthèse fermante « ) » manquante après UPPER("));
                avancer();
                return o;
            }
            if (est_mot_reserve(j))
                erreur(QStringLiteral("champ ou valeur attendu avant %1").arg(decrire(j)));
            o.genre = Operande_Syntaxe::Champ;
            o.valeur = j.texte;
            avancer();
            return o;
        default:
            erreur(QStringLiteral("champ ou valeur attendu à la place de %1").arg(decrire(j)));
        }
    }

    QString e_;
    std::vector<Lexeme> lexemes_;
    size_t i_ = 0;
};

} // namespace

// Turns an operator around so the operands can swap sides: 5 < x means x > 5. Equal and different
// read the same both ways and come back unchanged.
Operateur miroir(Operateur op) {
    switch (op) {
    case Operateur::Inferieur:
        return Operateur::Superieur;
    case Operateur::Superieur:
        return Operateur::Inferieur;
    case Operateur::Inferieur_Egal:
        return Operateur::Superieur_Egal;
    case Operateur::Superieur_Egal:
        return Operateur::Inferieur_Egal;
    default:
        return op;
    }
}

// A fresh Analyseur per call; a blank text fails in operande, naming the end of the filter.
std::unique_ptr<Syntaxe> Analyser_Filtre(const QString& expression) {
    return Analyseur(expression).analyser();
}

} // namespace Filtrage
