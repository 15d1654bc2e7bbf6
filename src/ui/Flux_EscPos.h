#pragma once

#include "Configuration.h"
#include "Interlocuteur.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// A receipt printer spoken to in its own language, ESC/POS: text in the printer's own font,
// as wide as the roll holds, French letters in the printer's code page, bold and inverse
// rather than colours, the paper cut at the end, and the cash drawer's kick. A raw queue
// handed a PDF prints it as a column of garbage: what goes there is this.

// The code pages a receipt printer offers for French, with the number ESC t selects them by
// (Epson's numbering, which most receipt printers follow).
struct Page_Code_EscPos {
    const char* nom; // as iconv names it, and as the settings file keeps it
    int numero;
    const char* libelle;
};
const std::vector<Page_Code_EscPos>& Pages_Code_EscPos();

// Characters per line in the printer's standard font (12 dots wide at 203 dpi).
int Colonnes_Rouleau(int rouleau_mm);

class Flux_EscPos {
public:
    // Starts with the printer's reset and the choice of its code page.
    Flux_EscPos(const QString& page_code, int colonnes);

    int Colonnes() const { return colonnes_; }
    const QByteArray& Octets() const { return octets_; }

    // A row of text (cut to the line's width by the caller), then a line feed.
    Flux_EscPos& Ligne(const QString& texte = {});
    Flux_EscPos& Gras(bool oui);
    // White on black: what stands out on a printer without colours.
    Flux_EscPos& Inverse(bool oui);
    // Characters twice as high (the width stays, so the columns hold).
    Flux_EscPos& Double_Hauteur(bool oui);
    Flux_EscPos& Centre(bool oui);
    // Feeds the last rows past the cutter, then cuts.
    Flux_EscPos& Couper();
    // The pulse that opens a cash drawer plugged into the printer.
    Flux_EscPos& Ouvrir_Tiroir();

    // The text in rows of at most largeur characters, cut between words (inside a word only
    // when it alone is wider).
    static QStringList Rangees(const QString& texte, int largeur);
    // gauche and droite on one row of largeur characters, droite ending at its right end;
    // gauche cut when both cannot fit.
    static QString Deux_Cotes(const QString& gauche, const QString& droite, int largeur);

private:
    QByteArray encoder(const QString& texte) const;

    QString page_code_;
    int colonnes_;
    QByteArray octets_;
};

// Sends the bytes to a ticket printer set for direct printing: to its device file when one
// is set, else, raw, to the queue named (the configured ticket printer's when empty).
// Raises Erreur_Impression in French.
void Envoyer_Direct(const Impression_Directe& reglage, const QString& titre, const QByteArray& octets,
                    const QString& file = {});

// Opens the cash drawer through the ticket printer when direct printing and the drawer are
// set (nothing otherwise); a failure is told to the user.
void Ouvrir_Tiroir_Caisse(Interlocuteur& interlocuteur = Interlocuteur_Actif());
