#pragma once

#include "Impression.h"
#include "Interlocuteur.h"

#include <QSizeF>
#include <QString>

class QPainter;
class QWidget;

// Self-adhesive labels of an article on the label printer, one label a page: the shop, the
// article's description, the EAN-13 symbol of its internal code, the code in text
// (optionally followed by the purchase price) and the selling price.

// The article as the label prints it: plain values the article window copies from its
// current article.
struct Article_Etiquette {
    QString code_article; // Code_Article: the symbol's code, never Code_Externe
    QString designation;
    QString marque;
    QString intitule;
    QString contenance; // "0" means none
    double prix_achat = 0;
    double prix_vente = 0;
};

// Paper of a label when labels become a PDF file.
inline const QSizeF Format_Etiquette_Mm(50, 30);

// designation + " " + brand + " " + title, then " " + contenance unless it is "0".
QString Description_Etiquette(const Article_Etiquette& article);
// The code, one blank, then the purchase price as a plain number when asked.
QString Ligne_Code_Etiquette(const Article_Etiquette& article, bool prix_achat);

// The "Code Barre" button of the article window: refuses an article without code, asks for
// the count and the purchase-price option, then prints. The shop name is the session's.
Issue_Impression Imprimer_CodBar(const Article_Etiquette& article,
                                 Interlocuteur& interlocuteur = Interlocuteur_Actif());

// Prints nombre labels (one when nombre is 1 or less) on the label printer, or into a PDF
// file in Temp. A failure is shown to the user and stops the job.
Issue_Impression Imrimer_Ticket(const Article_Etiquette& article, int nombre, bool prix_achat,
                                const QString& magasin, Interlocuteur& interlocuteur = Interlocuteur_Actif());

// Draws one label on a page W × H device pixels. Raises Erreur_Impression when the code is
// not a valid EAN-13.
void imprimer_code(QPainter& peintre, int W, int H, const Article_Etiquette& article, bool prix_achat,
                   const QString& magasin);
