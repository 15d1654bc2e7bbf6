#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

// Filling of word-processor templates (.docx): each text is written right after the end of
// its named bookmark, in the formatting of the paragraph it lands in.
//
// A list (one text per sale line) placed in a table row makes that row repeat once per
// text, every list of the row taking its own i-th text, so that each line of the sale gets
// a row of its own whose cells stay side by side however long a designation grows. A list
// placed elsewhere is written as lines, one under the other. Line breaks inside a text
// become line breaks of the document; characters XML cannot carry are dropped, and "&", "<"
// or quotes are escaped, so the document stays valid for any text. Bookmarks missing from
// the template are skipped; only the first bookmark of a name is filled.

struct Signet_Docx {
    QString nom;
    QStringList textes; // one text, or one per line for a list
    bool liste = false;
    // The table row that holds the bookmark is left out, its caption with it: a walk-in
    // sale's invoice has no balances to print, and empty "Ancien solde" rows read as missing.
    bool sans_rangee = false;
};

// A template that cannot be read or a copy that cannot be written; the text is French.
class Erreur_Modele : public std::runtime_error {
public:
    explicit Erreur_Modele(const QString& texte) : std::runtime_error(texte.toStdString()), texte_(texte) {}
    const QString& texte() const { return texte_; }

private:
    QString texte_;
};

// The template's main part ("word/document.xml") filled; raises Erreur_Modele when the XML is
// not well-formed.
QByteArray Remplir_Document_Xml(const QByteArray& xml, const std::vector<Signet_Docx>& signets);

// Writes into sortie (an existing file, replaced) the template with its main part filled.
// Raises Erreur_Modele; sortie is then left as it was.
void Remplir_Modele_Docx(const QString& modele, const QString& sortie,
                         const std::vector<Signet_Docx>& signets);

// One part of a .docx (or any zip) as bytes; raises Erreur_Modele when it cannot be read.
QByteArray Lire_Partie_Docx(const QString& fichier, const QString& partie);
