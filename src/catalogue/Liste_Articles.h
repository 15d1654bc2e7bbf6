#pragma once

#include "Jeu_Resultats.h"
#include "Recherche_Tapee.h"
#include "Operations_Catalogue.h"

#include <QObject>
#include <QString>

class Interlocuteur;
class Modele_Jeu_Resultats;

// The lists of the article window and what it does with them, without a widget: the
// articles (not deleted), the packets of the current article, its barcodes, its sales and its
// receptions grouped by price, and the value of the stock. The window binds its grids to
// these sets and shows the dialogs this class asks for.
class Liste_Articles : public QObject {
    Q_OBJECT
public:
    // The grid models that show the lists; any may be null.
    struct Sources {
        Modele_Jeu_Resultats* article = nullptr;
        Modele_Jeu_Resultats* paquets = nullptr;
        Modele_Jeu_Resultats* code_bar = nullptr;
        Modele_Jeu_Resultats* vente = nullptr;
        Modele_Jeu_Resultats* reception = nullptr;
    };

    explicit Liste_Articles(QObject* parent = nullptr);

    void Definir_Sources(const Sources& sources) { sources_ = sources; }

    Registre_Requetes& Requetes() { return requetes_; }
    Jeu_Resultats& Article() { return article_; }
    Jeu_Resultats& Paquets() { return paquets_; }
    Jeu_Resultats& CodeBar() { return code_bar_; }
    Jeu_Resultats& VenteArticle() { return vente_; }
    Jeu_Resultats& ReceptionArticle() { return reception_; }
    const Jeu_Resultats& Article() const { return article_; }
    static QString Requete_Article() { return QStringLiteral("ArticleProvider"); }

    // Opening from the main window: the articles and their packets read again, the barcodes
    // read the first time only (the barcode operations keep them up to date afterwards), the
    // sort orders added, the same row number as before, and the capital.
    void Ouvrir();
    // Everything read again, barcodes, sales and receptions included (the articles were
    // renumbered).
    void Tout_Relire();
    // The capital read again; Texte_Capital shows it.
    void Calculer_Capital();
    QString Texte_Capital() const; // "----" until computed, then "Capital=1 234,00 DA"
    // "Pas d'article", or "Article 3 sur 250"; "----" before the first opening.
    QString Texte_Ligne() const;
    bool A_Un_Article() const { return !article_.est_vide(); }
    bool Article_Est_Paquet() const;
    bool A_Des_Paquets() const { return !paquets_.est_vide(); }
    bool A_Des_Codes_Barres() const { return !code_bar_.est_vide(); }

    // The search field's text after a key: words filter the articles and their packets on
    // designation, brand and wording; no text, or only digits, lists every article and packet.
    void Appliquer_Recherche(const QString& texte);

    // Enter in the search field on a barcode (only digits, more than five): what the window
    // does next. The list is positioned on the article found.
    struct Action_Scan {
        enum Genre { Aucune, Modifier, Creer } genre = Aucune;
        qint64 article_id = 0;        // Modifier
        QString code;                 // Creer: the barcode given to the creation
        bool cacher_associer = false; // Creer: an internal code is never attached to another article
    };
    Action_Scan Traiter_Scan(const QString& texte);

    // The current article's or packet's values, to fill the dialogs.
    Saisie_Article Saisie_Article_Courant() const;
    Saisie_Paquet Saisie_Paquet_Nouveau() const; // the current article as parent
    Saisie_Paquet Saisie_Paquet_Courant() const;
    qint64 Article_Courant_ID() const;
    qint64 Paquet_Courant_ID() const;

    // After a creation or a modification: the articles read again, on that article.
    void Recharger_Articles(qint64 article_id);
    // A new packet of the current article, and the changed values of the current packet.
    void Ajouter_Paquet_En_Memoire(qint64 paquet_id, const QString& code_article,
                                   const Saisie_Paquet& saisie);
    void Modifier_Paquet_En_Memoire(const Saisie_Paquet& saisie);

    // Each asks its question first (Oui/Non), and tells whether something was deleted.
    bool Supprimer_Article(Interlocuteur& interlocuteur);
    bool Supprimer_Paquet(Interlocuteur& interlocuteur);
    bool Supprimer_Code_Barre(Interlocuteur& interlocuteur);
    // Rebuilds the barcode list from the main barcodes, once the user agreed, and shows it.
    bool Remplir_Article_BC_Table(Interlocuteur& interlocuteur);

    // The sales and receptions of the current article, read the first time their tab shows.
    void Charger_Ventes();
    void Charger_Arrivages();
    bool Ventes_Chargees() const { return ventes_chargees_; }
    bool Arrivages_Chargees() const { return arrivages_chargees_; }

private:
    void ajouter_code_barre_en_memoire(qint64 bc_id, qint64 article_id, const QString& code);

    Sources sources_;
    Registre_Requetes requetes_;
    Jeu_Resultats article_, paquets_, code_bar_, vente_, reception_;
    Recherche_Tapee recherche_;
    bool capital_connu_ = false;
    double capital_ = 0;
    bool ventes_chargees_ = false;
    bool arrivages_chargees_ = false;
};
