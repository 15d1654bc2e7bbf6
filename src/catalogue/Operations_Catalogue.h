#pragma once

#include "Enregistrement_Unique.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// The statements of the catalogue: articles, packets and their barcodes. Every value reaches
// SQL through the literal builders; each save of more than one statement is one transaction
// (joined when the caller has one open), and the creations are applied once per token, so
// that a retry after an answer lost in the commit does not create a second article.
// Database errors are raised as Erreur_BDD with nothing stored.

// What the article dialog holds when "Valider" closes it.
struct Saisie_Article {
    QString code_barre; // Code_Externe
    QString designation;
    QString marque;
    QString intitule;
    QString contenance;
    double prix_vente = 0;
    double prix_achat = 0;
    double quantite = 0;  // a creation writes it as it is; the dialog shows its whole part
    double stock_min = 0; // its whole part is written
    QDate peremption;     // invalid: no expiry date
    QByteArray photo;     // empty: no photo

    bool operator==(const Saisie_Article&) const = default;
};

// What the packet dialog holds when "Valider" closes it.
struct Saisie_Paquet {
    QString code_barre;
    QString designation;     // the parent's
    QString marque;          // the parent's
    QString intitule_parent; // the packet's own wording is built from it
    QString contenance;
    QString nomenclature;
    double nombre = 1; // units of the parent in one packet; its whole part is written
    double prix_vente = 0;
    double prix_achat = 0;
    QByteArray photo; // the parent's
};

// A packet's wording: the parent's, the kind of packet and the count, "EAU 1L CARTON de 12".
QString Intitule_Paquet(const QString& intitule_parent, const QString& nomenclature, double nombre);

// Codes of five characters or fewer are never put in the barcode list.
bool Code_Barre_Enregistrable(const QString& code);
// The barcode list keeps at most this many characters per code.
inline constexpr int Longueur_Max_Code_Barre = 15;
// Why a code cannot be put in the barcode list (too long for it), or empty text when it can.
QString Refus_Code_Barre(const QString& code);

// Allocates the article, gives it its internal code and values, and puts its barcode in the
// barcode list (when recordable). Returns its Article_ID. The creations take the dialog's
// save when given (Enregistrement_En_Cours): a retry after an attempt that did commit returns
// what that attempt created, and its issue tells whether the values typed since were stored.
qint64 Creer_Article(const Saisie_Article& saisie, Enregistrement_En_Cours* enregistrement = nullptr);
// The article as it is stored now, for the dialog that edits it (not the window's row, which
// may be hours old); nothing when it is gone.
std::optional<Saisie_Article> Lire_Saisie_Article(qint64 article_id);
// Writes the values the user changed: avant is what the dialog showed when it opened (its
// quantity as read afresh then, of which the dialog shows the whole part), saisie what it
// holds at "Valider". A quantity typed is the owner's count at that moment: the stock moves by
// its difference from what was shown, so that what was sold or received while the dialog was
// open stays counted. Its internal code and its barcode list are left alone. Applied once per
// token: a retry of the same change after a lost answer moves nothing more.
void Modifier_Article(qint64 article_id, const Saisie_Article& avant, const Saisie_Article& saisie,
                      const QString& jeton = {});
// The same under the dialog's save: a retry of the same change reuses the token of the attempt
// in doubt; a changed one first asks the server whether that attempt went through, and is
// refused (Autre_Contenu_Deja_Applique) when it had, rather than move the stock twice.
Issue_Enregistrement Modifier_Article(qint64 article_id, const Saisie_Article& avant,
                                      const Saisie_Article& saisie, Enregistrement_En_Cours& enregistrement);
// Adds a code to an article's barcode list; returns its BC_ID, 0 when the code is too short
// to be recorded (nothing is sent then).
qint64 Ajouter_Code_Barre(qint64 article_id, const QString& code,
                          Enregistrement_En_Cours* enregistrement = nullptr);
// Allocates a packet of the parent article with its code, values and barcode; returns its id.
qint64 Creer_Paquet(qint64 parent_id, const Saisie_Paquet& saisie,
                    Enregistrement_En_Cours* enregistrement = nullptr);
// Writes the values the user changed from avant, what the dialog showed when it opened, so
// that a price another till or a reception set meanwhile stays; the parent's designation,
// brand and photo are copied from the parent's row as it is now.
void Modifier_Paquet(qint64 paquet_id, const Saisie_Paquet& avant, const Saisie_Paquet& saisie);

// An article is hidden (Supprime=1) and its barcodes removed; its packets stay.
void Supprimer_Article(qint64 article_id);
// A packet is removed for good, with its barcodes (left behind, a reused code would keep
// finding the vanished packet first).
void Supprimer_Paquet(qint64 paquet_id);
// Every row of that code for that article.
void Supprimer_Code_Barre(qint64 article_id, const QString& code);
// Rebuilds the barcode list from the articles' main barcodes (Code_Externe), deleted articles
// and packets included: every additional barcode is lost. A code too long for the list is
// left out.
void Remplir_Article_BC_Table();

// The brands and designations already used (deleted articles too), for the dialog's lists.
QStringList Lister_Marques();
QStringList Lister_Designations();
// Value of the stock at purchase price: every row with a positive quantity.
double Lire_Capital();

// Tells the open windows what changed in the catalogue behind their back, so that a barcode
// added from the reception appears in the article window's list without a reload.
class Avis_Catalogue : public QObject {
    Q_OBJECT
public:
    static Avis_Catalogue& Instance();

signals:
    void code_barre_ajoute(qint64 bc_id, qint64 article_id, const QString& code);
};
