#pragma once

#include "Documents_En_Attente.h"
#include "Fiche_Article.h"
#include "Paiement_Vente.h"
#include "Session.h"
#include "Vente_Imprimable.h"

#include <QDateTime>
#include <QObject>
#include <optional>

class Interlocuteur;

enum class Impression_Vente { Ticket, Facture, Bon_Livraison };

// The counter's own dialogs, beyond the plain questions of Interlocuteur: the window shows
// the real ones, tests answer from scripts.
class Dialogues_Comptoir {
public:
    virtual ~Dialogues_Comptoir() = default;
    // The change dialog; it writes nothing.
    virtual Reglement_Vente monnaie(const Vente_A_Payer& vente) = 0;
    // The client picker: the client, the walk-in client, or nothing when cancelled.
    virtual std::optional<Choix_Client> choisir_client() = 0;
    // The article picker on the typed words: the chosen article's id, or nothing.
    virtual std::optional<qint64> choisir_article(const QString& recherche) = 0;
    // The unit-price dialog: the new price as typed, or nothing.
    virtual std::optional<double> prix_unitaire(double prix_vente, double prix_achat) = 0;
    struct Ouverture {
        QDateTime date_heure;
        double montant = 0;
    };
    virtual std::optional<Ouverture> ouverture() = 0;
    virtual std::optional<double> cloture() = 0;
    virtual void imprimer(Impression_Vente quoi, const Vente_Imprimable& vente) = 0;
    // Money went into the till: the cash drawer opens.
    virtual void ouvrir_tiroir() {}
};

// The sales counter without its window: the sales of this run and their lines, what the
// search field's text does, validation with payment and the client's ledger row, "Modifier",
// and the cash period. Database errors are raised (Erreur_BDD) to the caller, which shows
// them; what a failed operation was storing is rolled back and the sale stays as it was.
class Comptoir : public QObject {
    Q_OBJECT
public:
    Comptoir(Interlocuteur& interlocuteur, Dialogues_Comptoir& dialogues,
             Session& session = Session_Courante());

    Documents_En_Attente& Ventes() { return ventes_; }
    Jeu_Resultats& Vente() { return ventes_.documents(); }
    Jeu_Resultats& Lignes() { return ventes_.lignes(); }
    const Session& Session_Comptoir() const { return session_; }

    enum class Etat { Cloture, Modifiable, Verrouillee };
    Etat Etat_Comptoir() const;
    bool Periode_Ouverte() const { return session_.exercice.ouvert; }
    bool Verrouillee() const; // the current sale is validated and stored

    // --- Sales and lines (memory; a new sale's row is created in the database)
    qint64 Creer_Nouvelle_Vente();
    // Moving away from a sale reopened by "Modifier" and not stored again, or emptying it,
    // asks first ("Non" keeps it): its money was counted in the drawer when it was stored.
    void Nouveau();
    void Annuler();         // every line of the current sale
    void Supprimer_Ligne(); // the current line
    void Premier();
    void Precedent();
    void Suivant();
    void Dernier();
    void Ligne_Precedente();
    void Ligne_Suivante();
    double Total() const { return ventes_.total(); }
    double Remise_Totale() const;

    // --- Search field
    // What Enter in the search field does with its text (scan, number, words, or nothing).
    void Traiter_Saisie(const QString& texte);
    void Traitement_Vide();
    void Traitement_Code_A_Barre(const QString& code);
    void Traitement_Nombre(const QString& texte);
    void Traitement_Text_Simple(const QString& texte);
    // The article as a line of the current sale (a new sale when there is none or the current
    // one is locked). False when it was refused (no stock).
    bool Inserer_ComptoirArticle(const Fiche_Article& article);
    void Modifier_Quantite();
    void Modifier_Le_PU_Temporairement();

    // --- Validation
    // Stock check of every line, change dialog, then the sale stored in one transaction
    // applied once, the sale locked and the documents printed as the switches ask. False
    // when it stopped (not allowed, stock, dialog cancelled).
    bool Enregistrer();
    bool Quantites_Suffisantes();
    // "Modifier": asks first ("Non" is the default); then the stock given back, the stored
    // lines and the ledger row deleted, in one transaction applied once; the sale editable
    // again, and reopened until it is stored again.
    bool Modifier();
    // The sales reopened by "Modifier" and not stored again, by number.
    const QList<qint64>& Rouvertes() const { return rouvertes_; }
    // "Client": the client picker; the chosen client becomes the sale's.
    void Choisir_Client();
    void Imprimer(Impression_Vente quoi);
    Vente_Imprimable Vente_A_Imprimer();

    // --- Cash period
    void Charger_Etat_Exercice();
    void Ouvrir_Exercice(const QDateTime& date_heure, double montant);
    void Cloturer_Exercice(double montant);
    // The counter became the active window. The sales this till was saving when it last
    // stopped come back on screen, each settled with the server and the cashier told.
    void Activation();
    void Commencer(); // "Commencer": the opening dialog, then the period opened
    void Cloturer();  // "Clôturer"

    // --- Display
    QString Texte_Entete() const;
    QString Texte_Client() const;
    QString Texte_Total() const; // "1 234.50" whatever the system's decimal mark

signals:
    // The state or the display of the current sale changed.
    void Changement();
    // The lines shown changed (one added, removed, or moved to another sale).
    void Lignes_Changees();
    // A period was closed and its closing stored: the closing report and the backup follow.
    void Exercice_Cloture(qint64 exercice_id);

private:
    void Stocker_Total();
    void Appliquer_Client(const Choix_Client& client);
    // Returns the payment as stored: its excess split settled on the balance read under lock.
    Reglement_Vente Ecrire_Vente(const Reglement_Vente& r, QStringList& alertes);
    void Finir_Validation_Deja_Appliquee(const QString& message);
    // Whether the current sale may change: false (with a message) while its save is in doubt
    // and the server cannot say, or when it says the sale was stored (then shown locked).
    bool Modification_Permise();
    // The sales this till was saving when it stopped, from its disk, shown again and settled.
    void Reprendre_Ventes_En_Doute();
    void Journaliser_Prix_Change(const QString& document, const QString& avant, const QString& apres,
                                 qint64 exercice);
    void Verrouiller(bool verrou);
    // Inside the close's transaction, the period's row locked: why it may not be closed (another
    // till closed it: who and when), empty when it may.
    static QString Cloture_Refusee(qint64 exercice);
    // True when the current sale may be left: not a reopened one, or the cashier said so.
    bool Quitter_Vente_Rouverte();
    void Aller_Au_Dernier();

    Interlocuteur& interlocuteur_;
    Dialogues_Comptoir& dialogues_;
    Session& session_;
    Documents_En_Attente ventes_;
    Enregistrement_En_Cours creation_vente_;     // the new empty sale row
    Enregistrement_En_Cours ouverture_exercice_; // the opening of a cash period
    QList<qint64> rouvertes_;
};
