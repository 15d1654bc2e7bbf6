#pragma once

#include "Doutes_Gardes.h"
#include "Enregistrement_Unique.h"
#include "Jeu_Resultats.h"

#include <QHash>
#include <functional>
#include <optional>
#include <vector>

// Documents built in memory before they are stored: a sale at the counter, a reception, a
// return, a loss. One kind's pending documents are the rows of one result set, in creation
// order; their lines are the rows of another, a detail of the first on the document's key,
// in insertion order, so that it always shows the lines of the current document (and a grid
// over it shows them too). Nothing here touches the database but enregistrer().
class Documents_En_Attente {
public:
    struct Definition {
        QString cle;                                       // the document's key, also the link of its lines
        std::vector<Champ> champs_document;                // the key among them
        std::vector<Champ> champs_ligne;                   // the key, Article_ID and Quantite among them
        QString champ_montant = QStringLiteral("Montant"); // summed into the total
    };

    explicit Documents_En_Attente(Definition definition);
    Documents_En_Attente(const Documents_En_Attente&) = delete;
    Documents_En_Attente& operator=(const Documents_En_Attente&) = delete;

    Jeu_Resultats& documents() { return documents_; }
    Jeu_Resultats& lignes() { return lignes_; }
    const Jeu_Resultats& documents() const { return documents_; }
    const Jeu_Resultats& lignes() const { return lignes_; }
    const Definition& definition() const { return definition_; }

    // --- Documents
    int nb_documents() const { return documents_.nb_lignes(); }
    bool est_vide() const { return documents_.est_vide(); }
    // The current document's key; 0 when there is none.
    qint64 cle_courante() const;
    // Appends a document with that key (its other fields NULL) and makes it current.
    void creer(qint64 cle);
    bool aller_au_document(qint64 cle);
    // Removes the current document and its lines; the next one (or the previous one, at the
    // end) becomes current.
    void retirer_document_courant();
    // Every document and line.
    void vider();
    // The keys of the documents that hold lines (what closing or quitting would lose); the
    // current document stays current.
    QList<qint64> documents_avec_lignes();

    // --- Lines of the current document
    int nb_lignes() const { return lignes_.nb_lignes(); }
    bool a_des_lignes() const { return !lignes_.est_vide(); }
    // Moves to the line of that article; false when the document has none.
    bool aller_a_ligne_article(qint64 article_id);

    enum class Ajout { Nouvelle_Ligne, Quantite_Augmentee };
    // An article already in the document gets one more; otherwise a line of quantity 1 is
    // appended (remplir sets its other fields) and becomes current.
    Ajout ajouter_article(qint64 article_id, const std::function<void(Jeu_Resultats& ligne)>& remplir);
    void definir_quantite(double quantite); // of the current line (made whole when the kind says so)
    void supprimer_ligne();                 // the current one, if any
    void vider_lignes();                    // every line of the current document
    // A number typed in the search field ("12", "0,35"): the current line's quantity. False
    // (nothing changed) when it is no such number, is 0, or there is no line.
    bool quantite_depuis_saisie(const QString& texte);
    // The current line's quantity; 0 when there is no line.
    double quantite_courante() const;
    // What the quantity dialog gave for the current line (nothing when it was cancelled); a
    // line left at 0 is removed (a negative quantity stays). False when there is no line.
    bool modifier_quantite(std::optional<double> choisie);
    // Sum of the amount field over the current document's lines (0 without lines).
    double total() const;
    // Calls f for each line of the current document, in insertion order, as the current line.
    void pour_chaque_ligne(const std::function<void(const Jeu_Resultats& ligne)>& f);

    // --- Storing
    // Runs ecrire (the statements that store the current document) in one transaction that
    // is applied once only: the document keeps its token from a failed attempt, so that a
    // retry after an answer lost in a commit finds the work done (Deja_Applique) instead of
    // storing it twice. The token stands for the document's content (its row and lines): a
    // retry of changed content is stored as a new save when the failed attempt had not
    // committed, and refused (Autre_Contenu_Deja_Applique) when it had. A database error goes
    // to the caller with nothing stored; the document stays as it is, ready to be saved again.
    //
    // With garder (a kind, "Vente"), each attempt is kept on this till's disk until its outcome
    // is known, with the document as it is (instantane()), so that a till that dies meanwhile
    // settles it at its next start (reprendre()).
    Issue_Enregistrement enregistrer(const std::function<void()>& ecrire, const QString& garder = {});
    // An attempt to store the current document failed and whether it committed is not known:
    // the document must not change before that is settled.
    bool enregistrement_en_doute() const;
    // Whether an earlier attempt to store the current document did commit though its answer
    // was lost (checked before anything that the stored document would change, such as a
    // stock check).
    bool enregistrement_en_suspens_abouti();
    // Settles the doubt: asks the server whether the attempt committed (then true) and forgets
    // its token either way. Erreur_BDD when the server cannot say; the doubt stays.
    bool lever_doute();
    // Forgets the token of the current document once that earlier attempt is known to have
    // committed, so that the document's next save is a new one.
    void oublier_enregistrement_abouti();
    // The current document's row and lines, as bytes that change whenever any value does.
    QByteArray contenu_courant() const;
    // The current document's row and lines by field name, for a later run of the same program
    // to show again (reprendre()).
    QByteArray instantane() const;
    // A document kept on the disk by an earlier run whose save was in doubt: shown again as it
    // was (appended, made current) with its save in doubt under the kept token. Its key when
    // done; 0 when the kept bytes cannot be read or a document with that key is already here.
    qint64 reprendre(const Doute_Garde& doute);

private:
    static Donnees_Ptr structure(const std::vector<Champ>& champs);

    Definition definition_;
    Jeu_Resultats documents_;
    Jeu_Resultats lignes_;
    QHash<qint64, Enregistrement_En_Cours> jetons_; // document key -> its unfinished save
};
