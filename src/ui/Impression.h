#pragma once

#include "Configuration.h"

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

class Interlocuteur;
class QPaintDevice;
class QPainter;
class QPrinter;
class QTemporaryDir;

// The printing layer of the tickets, labels and other pages drawn by the program: the
// installed printers, the choice of one by its configured name, text at device
// coordinates with measured sizes, and the PDF fallback.

// Offered beside the installed printers: a job sent to it becomes a PDF file in Temp.
extern const QString Imprimante_PDF;

// Names of the installed printers, in the system's order.
QStringList Imprimantes_Installees();
// Position of the printer of that name: the last one when several bear it; -1 when none.
int Index_Imprimante(const QStringList& imprimantes, const QString& nom);

// Faces of the printed pages: the one asked for when installed, else the closest one
// (Liberation Mono has Courier New's metrics; DejaVu Sans is close to Tahoma). Chosen once.
QString Famille_Courier_New();
QString Famille_Tahoma();
QFont Police_Impression(const QString& famille, qreal points, bool gras = false, bool italique = false);
// The ticket's sizes are those of the 72 mm printed on an 80 mm roll; on a narrower roll (48 mm
// of a 58 mm one) its rows would run into each other: the factor its sizes take there, as a
// receipt printer's own font does (1 from 72 mm up).
qreal Echelle_Rouleau(QPaintDevice* appareil, int largeur);

// A job that cannot start or a symbol that cannot be drawn; the text is French.
class Erreur_Impression : public std::runtime_error {
public:
    explicit Erreur_Impression(const QString& texte)
        : std::runtime_error(texte.toStdString()), texte_(texte) {}
    const QString& texte() const { return texte_; }

private:
    QString texte_;
};

// How a job ended. reussie: the pages went to the printer, or to the PDF file named here.
// Otherwise nothing was printed: there was nothing to print, or the failure was already
// shown to the user.
struct Issue_Impression {
    bool reussie = false;
    QString fichier_pdf;
};

// The paper a job has when it becomes a PDF file: a label's size, or a roll's width and a
// length that follows what is drawn.
struct Papier_PDF {
    QSizeF millimetres;
    bool rouleau = false;
};
// The till's roll when tickets become a PDF.
inline const Papier_PDF Papier_Rouleau_PDF{QSizeF(80, 297), true};

// One print job of a kind of printer. The configured name is read again from the settings
// file; the installed printer of that name is used (the last one when several bear it),
// else the current (default) printer. With no printer installed, when the configured one
// is the PDF entry, or when the printer found is itself a PDF writer, the pages go to a new
// PDF file in Temp named after the document (never replacing an earlier one), and the user
// is told where it is.
//
// On a printer, the page is the printer's own paper (its driver's default size and
// printable area, at its resolution): a ticket on a roll, a label on label stock, full size.
// Qt's printer kept A4 there, and the system shrank that page onto the roll. The pages are
// sent to the system's queue by this job itself, which then watches them for a few seconds:
// a queue that refuses them or keeps them waiting is told, in French.
class Travail_Impression {
public:
    Travail_Impression(Genre_Imprimante genre, const QString& document, const Papier_PDF& papier);
    // On the printer of that name (the printer settings' test page, before it is kept).
    Travail_Impression(const QString& nom_imprimante, const QString& document, const Papier_PDF& papier);
    ~Travail_Impression(); // an unfinished job is abandoned, its PDF removed
    Travail_Impression(const Travail_Impression&) = delete;
    Travail_Impression& operator=(const Travail_Impression&) = delete;

    bool Vers_PDF() const { return pdf_; }
    // The printer's name, or the PDF entry.
    QString Nom_Imprimante() const;
    // The device, to measure text before the job starts.
    QPrinter& Imprimante() { return *imprimante_; }
    // Whether the page's length may follow what is drawn: a roll (a PDF ticket, or a roll
    // printer whose driver takes a length of paper).
    bool Longueur_Libre() const { return longueur_libre_; }
    // Cuts the page to hauteur device pixels of drawing, when its length is free.
    void Ajuster_Longueur(int hauteur);
    // Whether colours print as colours: a receipt printer prints black only, and a red
    // line dithers into faint dots there.
    bool Couleur() const { return couleur_; }
    // Width and height of the drawable page, in device pixels.
    int Largeur() const;
    int Hauteur() const;
    int Resolution() const;

    // Starts the job; raises Erreur_Impression.
    QPainter& Commencer();
    QPainter& Peintre() { return *peintre_; }
    void Nouvelle_Page();
    // Sends the pages. For a PDF, tells the user where it went and returns its path. Raises
    // Erreur_Impression when the queue refuses them or keeps them waiting.
    QString Terminer(Interlocuteur& interlocuteur);

private:
    QString document_;
    QString file_; // the system's queue; empty for a PDF in Temp
    bool pdf_ = false;
    bool longueur_libre_ = false;
    bool couleur_ = true;
    bool taille_personnalisee_ = false;
    QString cle_papier_;
    std::unique_ptr<QPrinter> imprimante_;
    std::unique_ptr<QPainter> peintre_;
    QString fichier_;
    std::unique_ptr<QTemporaryDir> dossier_envoi_;
    bool termine_ = false;
};

// Text with its top-left corner at (x, y), or ending at x when alignement is 'D', on an
// opaque background; returns the height of a line of that font.
int Imprimer_Texte_Aligne(QPainter& peintre, const QString& texte, const QFont& police, int x,
                          QChar alignement, int y);
int Largeur_Texte(QPaintDevice* appareil, const QFont& police, const QString& texte);
int Hauteur_Texte(QPaintDevice* appareil, const QFont& police);
// The longest beginning of texte that fits in largeur.
QString Debut_Qui_Tient(QPaintDevice* appareil, const QFont& police, const QString& texte, int largeur);

// Opens a finished document with the desktop's application for its kind; false when none
// could. Tests put their own opening in its place.
bool Ouvrir_Document(const QString& chemin);
void Definir_Ouverture_Documents(std::function<bool(const QString&)> ouvrir);
