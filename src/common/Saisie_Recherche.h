#pragma once

#include <QString>
#include <functional>
#include <optional>

// What a search field receives: a scanned barcode, a typed number or typed words.

// A scanner set up for another layout types the AZERTY top row instead of digits: a text made
// only of those characters (and one decimal mark between them) is turned back into digits. Any
// other text is returned as it is, so that a typed word keeps its accents and hyphens.
QString Convertir_Clavier_AZERTY(const QString& texte);

enum Classe_Saisie { Saisie_Vide = 0, Saisie_Code_Barre = 1, Saisie_Nombre = 2, Saisie_Texte = 3 };
// 0 empty, 1 only digits and more than 5 of them, 2 only digits and 1 to 5 of them, 3 anything else.
int Classer_Saisie(const QString& texte);

// What Enter in a document's search field hands on: the class of the text, and the text
// itself, turned back into digits when it is a barcode or a number (words stay as typed). A
// number is a quantity: up to five digits, or a weight with a decimal mark and one to three
// decimals ("0,35", "1.5").
struct Saisie_Classee {
    QString texte;
    int classe = Saisie_Vide;
};
Saisie_Classee Preparer_Saisie(const QString& texte);
// The quantity of such a number ("12", "0,35", "-3"); nothing for zero or any other text.
std::optional<double> Lire_Quantite_Saisie(const QString& texte);

// What a document does with Enter in its search field, by class of text: an empty field, a
// barcode, a short number (a quantity), words. Each receives the text as Preparer_Saisie
// hands it on; one left empty ignores its class.
struct Traitements_Saisie {
    std::function<void()> vide;
    std::function<void(const QString& code)> code_barre;
    std::function<void(const QString& nombre)> nombre;
    std::function<void(const QString& mots)> texte;
};
void Distribuer_Saisie(const QString& texte, const Traitements_Saisie& traitements);

// The in-memory filter of an article list for one to three typed words, over Designation,
// Marque and Intitule: every word in one of them, in any order. Empty for no word or more
// than three.
QString Construire_Filtre_Recherche(const QString& texte);
// True when every row that the filter of `apres` keeps is kept by the filter of `avant`: the
// text grew at its end (letters, a space, a new word) and still has one to three words, so a
// list may test again only the rows it shows. False whenever that is not sure: a fourth word
// lifts the filter, a backslash escapes what follows it in a LIKE pattern.
bool Recherche_Restreinte(const QString& avant, const QString& apres);

int Compter_Espaces(const QString& texte);
QString Reduire_Espaces(const QString& texte);
