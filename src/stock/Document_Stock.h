#pragma once

#include "Documents_En_Attente.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class Demandes_Stock;
struct Article_Choisi;
struct Fiche_Article;

// An article as a stock line takes it.
struct Article_Ligne {
    qint64 article_id = 0;
    QString designation; // the display name
    QString intitule;
    QByteArray photo;
    double prix_vente = 0;
    double prix_achat = 0;
    qint64 parent_id = 0;
    int unites_par_paquet = 0;
    QDate peremption; // invalid when none
};

// The display name of a line: after a scan the contents follow the brand directly, after a
// search or the picker a blank separates them (the shop's lists have always read so).
enum class Chemin_Article { Code_Barre, Recherche };
Article_Ligne Article_Depuis_Fiche(const Fiche_Article& fiche, Chemin_Article chemin);
Article_Ligne Article_Depuis_Choix(const Article_Choisi& choix);

// A stock document window's logic: receptions, returns and losses. Pending documents are
// numbered 1, 2, 3... for the whole run (a number is never given twice), each holds its
// lines; what is typed or scanned in the search field adds articles; the save stores the
// current one in one transaction, applied once, and moves to the next.
//
// Each kind states only where it differs: its fields, what follows an addition, what F2
// does, what an unknown barcode does, and its save (the question or dialog before it, its
// statements).
class Document_Stock {
public:
    struct Modele {
        QString cle;                        // the pending number's field: "Reception_ID"
        std::vector<Champ> champs_document; // besides the key
        QString champ_vente;                // the line's sale price: "Prix_Vente" or "PU"
        QString champ_prix_montant;         // priced into the amount: "Prix_Achat" or "PU"
        bool peremption = false;            // the lines carry an expiry date
        bool creation_article = false;      // an unknown barcode creates the article
        std::vector<Champ> champs_ligne = {}; // the line's own, besides the common ones
    };

    Document_Stock(Modele modele, Demandes_Stock& demandes);
    virtual ~Document_Stock() = default;
    Document_Stock(const Document_Stock&) = delete;
    Document_Stock& operator=(const Document_Stock&) = delete;

    Documents_En_Attente& Documents() { return docs_; }
    const Documents_En_Attente& Documents() const { return docs_; }
    Jeu_Resultats& Lignes() { return docs_.lignes(); }
    const Modele& Modele_Document() const { return modele_; }

    // --- Pending documents
    qint64 Numero_Courant() const { return docs_.cle_courante(); }
    qint64 Compteur() const { return compteur_; }
    QList<qint64> Numeros() const;
    void Creer_Nouveau();
    // "Nouveau": to the newest; a new one only when the newest has lines.
    void Nouveau();
    // "Annuler" and Esc: the current one goes with its lines; there is always one left.
    void Annuler();
    bool Aller_A(qint64 numero);
    // The pending documents that hold lines, the current one staying current.
    QList<qint64> Documents_Avec_Lignes() { return docs_.documents_avec_lignes(); }

    // --- What is typed in the search field
    enum class Suite { Rien, Enregistrer };
    // Enter in the search field: an empty field asks for the save (Suite::Enregistrer).
    Suite Traiter_Saisie(const QString& texte);
    void Traitement_Code_A_Barre(const QString& code);
    void Traitement_Nombre(const QString& texte);
    void Traitement_Text_Simple(const QString& texte);
    void Ajouter(const Article_Ligne& article);

    // --- Lines of the current document
    bool A_Des_Lignes() const { return docs_.a_des_lignes(); }
    bool Modifier_Quantite(); // "*" and a double click on the quantity
    void Supprimer_Ligne();
    void Ligne_Precedente();
    void Ligne_Suivante();
    double Total() const { return docs_.total(); }
    virtual void F2() {}
    // Called when a line was just added, before the dialog that may follow it, so that a
    // window shows the line and its total behind that dialog.
    void Definir_Suivi_Ajout(std::function<void()> suivi) { suivi_ajout_ = std::move(suivi); }

    // --- Saving
    // The save chain of the current document: its question or dialog, then its statements
    // in one transaction. True when it was stored (the next pending document is then
    // current). A database error goes to the caller with nothing stored and the document
    // left whole, ready to be saved again. A save that had in fact gone through at an earlier
    // attempt is told to the user, and the document leaves as saved.
    bool Enregistrer();
    // False while an attempt to save the current document failed and whether the server
    // stored it is not known: the document must not change, nor be dropped by "Annuler", or
    // saving it again would store it twice or drop what was added. The server is asked first:
    // when the attempt had gone through, the user is told and the document leaves as saved;
    // when it had not, the change goes ahead. When the server cannot say, the user is told to
    // save the document again first.
    bool Modification_Permise();

protected:
    virtual void Initialiser_Document() {}
    virtual void Apres_Ajout() {}
    // False stops the save with nothing stored.
    virtual bool Preparer_Enregistrement() = 0;
    virtual void Apres_Refus() {}
    // The statements that store the current document, inside the save's transaction.
    virtual void Ecrire() = 0;
    // The newest pending document when it is still there; else the selection stays.
    void Aller_Au_Plus_Recent();
    // The end of a save that had gone through at an earlier attempt.
    void Finir_Deja_Enregistre(Issue_Enregistrement issue);

    // Inserts the document's row by its creation stamp and returns the id the server gave.
    static qint64 Inserer_Document(const QString& table);

    Demandes_Stock& demandes_;

private:
    Modele modele_;
    Documents_En_Attente docs_;
    qint64 compteur_ = 0;
    std::function<void()> suivi_ajout_;
};
