#pragma once

#include "Jeu_Resultats.h"
#include "Operations_Jeu_Resultats.h"

#include <QObject>
#include <QPointer>
#include <QString>

class Interlocuteur;
class Modele_Jeu_Resultats;

// The inventory's state lives in the database, shared by every workstation and kept across
// restarts: one flag for the shop, and per article the stock frozen at the opening
// (Quantite_Theorique), the count (Quantite_Reelle) and whether it was counted
// (Quantite_Modified).

// The flag, read afresh: no row or 0 reads as closed, any other value as open.
bool Inventaire_Est_Ouvert();

// Opening freezes every article's stock (deleted ones and packets too) and forgets the
// counts; closing makes each counted article's stock its count plus what moved since the
// count was typed (the shop sells while it counts). Each is one transaction, the flag and the
// articles together. False, and nothing written, when another workstation already changed the
// flag to the state asked for.
bool Ouvrir_Inventaire_Base();
bool Cloturer_Inventaire_Base();

// The search copy's filter for a text already in upper case with its quotes doubled: the
// text in a code, the designation or the brand; several words each somewhere, in any order.
QString Filtre_Recherche_Inventaire(const QString& texte);

// The count of one article in the open inventory, with the stock of that moment; a second
// count replaces the first.
void Enregistrer_Comptage(qint64 article_id, double quantite);

// The inventory window without its widgets: the list (every article but packets, with its
// gap and country of origin), the search copy that Enter walks through, the stock summary,
// and what the buttons and the search field do. The window shows the dialogs it is asked for.
class Inventaire : public QObject {
    Q_OBJECT
public:
    // The grid model of the list and what empties the search field at each reload; either
    // may be null.
    struct Sources {
        Modele_Jeu_Resultats* liste = nullptr;
        Vider_Recherche vider_recherche;
    };

    explicit Inventaire(QObject* parent = nullptr);

    void Definir_Sources(const Sources& sources) { sources_ = sources; }

    Registre_Requetes& Requetes() { return requetes_; }
    Jeu_Resultats& Liste() { return liste_; }
    Jeu_Resultats& Copie() { return copie_; }
    Jeu_Resultats& Capital() { return capital_; }
    const Jeu_Resultats& Liste() const { return liste_; }
    static QString Requete_Liste() { return QStringLiteral("InventaireProvider"); }

    // Opening from the main window: the list and its copy read again with their sort orders,
    // the summary computed, back on the same row number.
    void Ouvrir();
    // After a change: the list read again on the same article (the search field emptied and
    // the copy refilled), then the summary.
    void Recharger();
    // The summary of the rows loaded (every article: packets and deleted ones too), computed
    // in memory; from the server while the list is not open.
    void Calculer_Les_Capitaux();
    // After a count of this article: its row alone read again and put in the list (it moves
    // in the order as an edit does), the summary moved by the row's difference and the search
    // field emptied. Other workstations' counts show at the next reload. When the row cannot
    // be followed (gone, or no longer listed) the whole list is read again.
    void Actualiser_Article(qint64 article_id);
    // After this workstation's close: the rows of the counted articles read again and put in
    // the list as after a count; the whole list read again when they are too many for that
    // (Lignes_Max_Sans_Relecture), or one of them cannot be followed.
    void Actualiser_Comptes();
    static constexpr int Lignes_Max_Sans_Relecture = 300;
    // A value of the summary as shown ("# ### ##0.00 DA"), "----" before the first computation.
    QString Texte_Capital(const QString& champ) const;
    // "Ligne 3 sur 250 enregistrements".
    QString Texte_Ligne() const;

    // "Ouvrir" or "Clôturer", from the flag as it reads now, each asking first. Returns
    // whether the inventory is open afterwards.
    bool Cloture_ButtonClick(Interlocuteur& interlocuteur);
    bool Ouvrir_Inventaire(Interlocuteur& interlocuteur);
    bool Cloturer_Inventaire(Interlocuteur& interlocuteur);

    // "Quantité" (and F2): the count of the current article, asked from its theoretical
    // quantity. Nothing while the inventory is closed. True when a count was written.
    bool Modifier_Quantite(Interlocuteur& interlocuteur);
    // A number typed and Enter: the count of the current article.
    bool Traitement_Nombre(const QString& texte);

    // Every change of the search text: the copy keeps the articles whose barcode, designation
    // or brand holds the text (or each of its words), in the list's order, and Enter starts
    // again from the first.
    void Rechercher(const QString& texte);
    // Enter on words: the list goes to the copy's current article, the copy moves on (back to
    // the first after the last). False, with a message, when nothing matches.
    bool Aller_Au_Suivant(Interlocuteur& interlocuteur);

    // Enter in the search field. A number is a count, words a search, a barcode the count of
    // its article; an internal code that no article has asks the window to create one.
    struct Resultat_Entree {
        enum Genre { Rien, Compte, Recherche, Creer } genre = Rien;
        QString code; // the converted text, for Creer
    };
    Resultat_Entree Search_EditEntree(const QString& texte, Interlocuteur& interlocuteur);

    // A click on a column title: that field ascending, or descending when it already was.
    void Trier_Par(const QString& champ);
    void Suivre_Ordre_Liste();

    qint64 Article_Courant_ID() const;

private:
    // One row read again put in the list's row of the same article, the summary moved by its
    // difference (not published). False when that row cannot be followed: the caller reads
    // the whole list again.
    bool Remplacer_Ligne(const Donnees& lu, int ligne);
    // The list's row of the article with this code (a packet's code: its parent's row).
    bool Aller_A_Code(const QString& champ, const QString& code);

    // The four sums of the summary, kept to be moved by one row's difference.
    struct Capitaux {
        double achat_theorique = 0, achat_reel = 0, vente_theorique = 0, vente_reel = 0;
        void ajouter(double prix_achat, double prix_vente, double theorique, double reelle, double signe);
    };
    void Publier_Capitaux();

    Sources sources_;
    Capitaux capitaux_;
    Registre_Requetes requetes_;
    Jeu_Resultats liste_;
    Jeu_Resultats copie_;
    Jeu_Resultats capital_;
    Donnees_Ptr copie_entiere_; // the copy's rows as last reloaded
    Donnees_Ptr sous_ensemble_; // what a search for "%" left in the copy
    // The last search without "%", to narrow it as the user types on.
    // (Held weakly: the rows of a reloaded copy are freed at once.)
    QString recherche_, recherche_filtre_;
    std::weak_ptr<const Donnees> recherche_donnees_;
    // Whether an internal code of the whole copy holds a "%" (then a search is never narrowed).
    bool Codes_Avec_Pourcent();
    std::weak_ptr<const Donnees> codes_verifies_;
    bool codes_avec_pourcent_ = false;
};
