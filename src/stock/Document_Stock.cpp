/*
 * Holds the logic shared by the stock document windows: a set of pending documents kept in
 * Documents_En_Attente, whose fields come from the kind's Modele, filled from what is typed or
 * scanned, and saved one at a time. Input goes through Traiter_Saisie to a barcode, number or text
 * handler, and each handler ends in Ajouter. Ajouter writes an article's values into a line, then
 * calls the window's hook and the kind's Apres_Ajout. Each change to a document first passes
 * Modification_Permise, so a document whose save is in doubt stays untouched until the server
 * answers. Enregistrer runs the kind's Preparer_Enregistrement, then its Ecrire inside the pending
 * set's save, then drops the document and selects the newest one.
 */
#include "Document_Stock.h"

#include "Choix_Article.h"
#include "Demandes_Stock.h"
#include "Erreur_BDD.h"
#include "Fiche_Article.h"
#include "Interlocuteur.h"
#include "Literaux.h"
#include "Montants.h"
#include "Saisie_Recherche.h"
#include "Sql.h"

namespace {
// The key comes first in both field lists, then the kind's document fields; lines then get the
// fields every kind writes, with the sale price column named by the model (Prix_Vente or PU), the
// expiry date only for kinds that keep one, and last the kind's own line fields.
Documents_En_Attente::Definition Definition_Depuis(const Document_Stock::Modele& m) {
    Documents_En_Attente::Definition d;
    d.cle = m.cle;
    d.champs_document.push_back({m.cle, Type_Champ::Entier});
    for (const Champ& c : m.champs_document)
        d.champs_document.push_back(c);
    d.champs_ligne = {
        {m.cle, Type_Champ::Entier},
        {QStringLiteral("Article_ID"), Type_Champ::Entier},
        {QStringLiteral("Designation"), Type_Champ::Texte},
        {QStringLiteral("Intitule"), Type_Champ::Texte},
        {QStringLiteral("Photo"), Type_Champ::Binaire},
        {QStringLiteral("Quantite"), Type_Champ::Reel},
        {QStringLiteral("Prix_Achat"), Type_Champ::Reel},
        {m.champ_vente, Type_Champ::Reel},
        {QStringLiteral("Article_Parent_ID"), Type_Champ::Entier},
        {QStringLiteral("Packet_Quantite_Unitaire"), Type_Champ::Entier},
    };
    if (m.peremption)
        d.champs_ligne.push_back({QStringLiteral("Peremption_Date"), Type_Champ::Date});
    for (const Champ& c : m.champs_ligne)
        d.champs_ligne.push_back(c);
    return d;
}

// Example with "Huile", "Extra", "5L": a scan gives "Huile Extra5L", and a search or the picker
// gives "Huile Extra 5L"; the blank after the designation is there on both paths.
QString Nom_Affiche(const QString& designation, const QString& marque, const QString& contenance,
                    Chemin_Article chemin) {
    return designation + QLatin1Char(' ') + marque +
           (chemin == Chemin_Article::Recherche ? QStringLiteral(" ") : QString()) + contenance;
}
} // namespace

Article_Ligne Article_Depuis_Fiche(const Fiche_Article& f, Chemin_Article chemin) {
    Article_Ligne a;
    a.article_id = f.article_id;
    a.designation = Nom_Affiche(f.designation, f.marque, f.contenance, chemin);
    a.intitule = f.intitule;
    a.photo = f.photo;
    a.prix_vente = f.prix_vente;
    a.prix_achat = f.prix_achat;
    a.parent_id = f.parent_id;
    a.unites_par_paquet = f.unites_par_paquet;
    // The expiry date is copied only when Date_Renseignee accepts it; otherwise it stays invalid
    // and Ajouter writes none.
    if (Date_Renseignee(f.peremption))
        a.peremption = f.peremption;
    return a;
}

Article_Ligne Article_Depuis_Choix(const Article_Choisi& c) {
    Article_Ligne a;
    a.article_id = c.article_id;
    a.designation = Nom_Affiche(c.designation, c.marque, c.contenance, Chemin_Article::Recherche);
    a.intitule = c.intitule;
    a.photo = c.photo;
    a.prix_vente = c.prix_vente;
    a.prix_achat = c.prix_achat;
    a.parent_id = c.parent_id;
    a.unites_par_paquet = c.unites_par_paquet;
    // A picked article comes without the expiry date of the goods at hand.
    return a;
}

// docs_ is built from modele_ and not from the moved-from parameter, which works only because
// modele_ is declared before docs_; reordering those two fields would hand Definition_Depuis an
// emptied model.
Document_Stock::Document_Stock(Modele modele, Demandes_Stock& demandes)
    : demandes_(demandes), modele_(std::move(modele)), docs_(Definition_Depuis(modele_)) {
    const QString prix = modele_.champ_prix_montant;
    // Montant is a computed line field built by Montant_Ligne from the model's amount price and
    // the quantity; the lambda keeps its own copy of the field name and looks up both column
    // indices on each call.
    docs_.lignes().ajouter_champ_calcule(
        {QStringLiteral("Montant"), Type_Champ::Reel}, [prix](const Donnees& d, int l) {
            return Montant_Ligne(d.reel(l, d.indice_champ(prix)), d.reel(l, d.indice_champ(u"Quantite")));
        });
}

QList<qint64> Document_Stock::Numeros() const {
    QList<qint64> n;
    for (int i = 0; i < docs_.documents().nb_lignes(); ++i)
        n << docs_.documents().valeur(i, modele_.cle).toLongLong();
    return n;
}

void Document_Stock::Creer_Nouveau() {
    // compteur_ is only ever incremented, so the first document is 1 and a number removed by
    // Annuler or a save is never handed out again; Initialiser_Document then lets the kind set its
    // default fields.
    docs_.creer(++compteur_);
    Initialiser_Document();
}

void Document_Stock::Nouveau() {
    if (docs_.est_vide()) {
        Creer_Nouveau();
        return;
    }
    // The newest document is checked, not the current one. Example: with pending 1 and 2, where 2
    // is empty, Nouveau just selects 2; once 2 holds a line, it creates 3.
    docs_.documents().dernier();
    if (docs_.a_des_lignes())
        Creer_Nouveau();
}

void Document_Stock::Annuler() {
    if (!Modification_Permise())
        return;
    docs_.retirer_document_courant();
    // Removing the only pending document opens a fresh one, so the window never has an empty set.
    if (docs_.est_vide())
        Creer_Nouveau();
}

bool Document_Stock::Aller_A(qint64 numero) {
    return docs_.aller_au_document(numero);
}

void Document_Stock::Aller_Au_Plus_Recent() {
    if (docs_.est_vide())
        Creer_Nouveau();
    else
        docs_.aller_au_document(compteur_);
}

Document_Stock::Suite Document_Stock::Traiter_Saisie(const QString& saisie) {
    // Only Enter on an empty field (the save itself) goes on while a save is in doubt.
    if (!saisie.isEmpty() && !Modification_Permise())
        return Suite::Rien;
    Suite suite = Suite::Rien;
    // Only the first callback, for an empty field, touches suite; the save is never run from here
    // but handed back to the caller as Suite::Enregistrer.
    Distribuer_Saisie(saisie, {[&] { suite = Suite::Enregistrer; },
                               [this](const QString& code) { Traitement_Code_A_Barre(code); },
                               [this](const QString& nombre) { Traitement_Nombre(nombre); },
                               [this](const QString& mots) { Traitement_Text_Simple(mots); }});
    return suite;
}

void Document_Stock::Traitement_Nombre(const QString& texte) {
    docs_.quantite_depuis_saisie(texte);
}

void Document_Stock::Traitement_Code_A_Barre(const QString& code) {
    if (const std::optional<Fiche_Article> f = Chercher_Article_Par_Code(code)) {
        Ajouter(Article_Depuis_Fiche(*f, Chemin_Article::Code_Barre));
        return;
    }
    // For an unknown code, a kind without creation_article stops with a message; the others open
    // the creation dialog. A cancelled dialog, or an article that cannot be loaded back, adds
    // nothing.
    if (!modele_.creation_article) {
        Afficher_Message(QStringLiteral("Ce code a barre n'existe pas!"));
        return;
    }
    const std::optional<qint64> id = demandes_.creer_article(code);
    if (!id)
        return;
    if (const std::optional<Fiche_Article> f = Charger_Article(*id)) {
        Article_Ligne a = Article_Depuis_Fiche(*f, Chemin_Article::Code_Barre);
        // The expiry date is cleared so that the new line carries none, whatever the loaded record
        // holds.
        a.peremption = QDate();
        Ajouter(a);
    }
}

void Document_Stock::Traitement_Text_Simple(const QString& texte) {
    // Deleted articles and packets are found too: the goods are in hand whatever the list says.
    // Each word in the designation, in any order (the server's collation ignores accents).
    QStringList mots = texte.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A text made only of blanks splits to nothing; it is then searched as typed, so the query
    // always has at least one condition.
    if (mots.isEmpty())
        mots << texte;
    QStringList conditions;
    for (const QString& mot : std::as_const(mots))
        conditions << QStringLiteral("Designation LIKE '%%1%'").arg(Echapper_Quotes(mot));
    const Donnees_Ptr d = Interroger_SQL(QStringLiteral("Select Article_ID from Article_Table WHERE ") +
                                         conditions.join(QStringLiteral(" AND ")));
    // Exactly one match is added directly, and if loading it fails nothing is added and the picker
    // is not opened; no match or several matches open the picker on the whole text.
    if (d->nb_lignes() == 1) {
        if (const std::optional<Fiche_Article> f = Charger_Article(d->entier(0, 0)))
            Ajouter(Article_Depuis_Fiche(*f, Chemin_Article::Recherche));
        return;
    }
    if (const std::optional<Article_Choisi> c = demandes_.choisir_article(texte, modele_.creation_article))
        Ajouter(Article_Depuis_Choix(*c));
}

void Document_Stock::Ajouter(const Article_Ligne& a) {
    if (!Modification_Permise())
        return;
    const QString vente = modele_.champ_vente;
    const bool peremption = modele_.peremption;
    docs_.ajouter_article(a.article_id, [&](Jeu_Resultats& l) {
        l.definir_valeur(QStringLiteral("Designation"), a.designation);
        l.definir_valeur(QStringLiteral("Intitule"), a.intitule);
        l.definir_valeur(QStringLiteral("Photo"), a.photo);
        l.definir_valeur(QStringLiteral("Prix_Achat"), a.prix_achat);
        l.definir_valeur(vente, a.prix_vente);
        l.definir_valeur(QStringLiteral("Article_Parent_ID"), a.parent_id);
        l.definir_valeur(QStringLiteral("Packet_Quantite_Unitaire"), a.unites_par_paquet);
        // A date is written only for kinds that keep one, since only their lines have
        // Peremption_Date, and only when the article carries a valid date.
        if (peremption && a.peremption.isValid())
            l.definir_valeur(QStringLiteral("Peremption_Date"), a.peremption);
    });
    if (suivi_ajout_)
        suivi_ajout_();
    Apres_Ajout();
}

bool Document_Stock::Modifier_Quantite() {
    if (!Modification_Permise() || !docs_.a_des_lignes())
        return false;
    // The quantity dialog starts from the current line's quantity, and its answer goes to
    // modifier_quantite, whose result is returned.
    return docs_.modifier_quantite(Interlocuteur_Actif().quantite(docs_.quantite_courante()));
}

void Document_Stock::Supprimer_Ligne() {
    if (!Modification_Permise())
        return;
    docs_.supprimer_ligne();
}

void Document_Stock::Ligne_Precedente() {
    docs_.lignes().precedent();
}

void Document_Stock::Ligne_Suivante() {
    docs_.lignes().suivant();
}

bool Document_Stock::Enregistrer() {
    // A document without lines is neither saved nor asked about.
    if (!docs_.a_des_lignes())
        return false;
    // An earlier attempt whose answer was lost may have stored it: then only its end is left,
    // without asking again for a payment that was already written.
    if (docs_.enregistrement_en_suspens_abouti()) {
        Finir_Deja_Enregistre(Issue_Enregistrement::Deja_Applique);
        return true;
    }
    // A refused question or dialog calls Apres_Refus and leaves the document as it was.
    if (!Preparer_Enregistrement()) {
        Apres_Refus();
        return false;
    }
    // Ecrire runs inside enregistrer. Any issue other than Applique means the statements had been
    // stored at an earlier attempt, so the document leaves as saved and the user gets a message.
    const Issue_Enregistrement issue = docs_.enregistrer([this] { Ecrire(); });
    if (issue != Issue_Enregistrement::Applique) {
        Finir_Deja_Enregistre(issue);
        return true;
    }
    // Only after a save applied now is the document dropped and the newest pending one selected.
    docs_.retirer_document_courant();
    Aller_Au_Plus_Recent();
    return true;
}

void Document_Stock::Finir_Deja_Enregistre(Issue_Enregistrement issue) {
    // The stored outcome is forgotten first, then the document is dropped and the newest one
    // selected; Message_Deja_Enregistre builds the notice from the issue and the default text.
    docs_.oublier_enregistrement_abouti();
    docs_.retirer_document_courant();
    Aller_Au_Plus_Recent();
    Afficher_Message(Message_Deja_Enregistre(issue, QStringLiteral("Ce document avait déjà été enregistré")));
}

bool Document_Stock::Modification_Permise() {
    if (!docs_.enregistrement_en_doute())
        return true;
    bool abouti = false;
    try {
        abouti = docs_.lever_doute();
    } catch (const Erreur_BDD&) {
        Afficher_Message(QStringLiteral(
            "L'enregistrement de ce document n'a pas pu être confirmé : la connexion au serveur a été "
            "perdue. Enregistrez-le à nouveau avant de le modifier ou de l'annuler."));
        return false;
    }
    // The server says the earlier attempt did not go through, so the change may proceed.
    if (!abouti)
        return true;
    // The earlier attempt had gone through, so the document leaves as saved and the caller's
    // change is refused.
    Finir_Deja_Enregistre(Issue_Enregistrement::Deja_Applique);
    return false;
}

qint64 Document_Stock::Inserer_Document(const QString& table) {
    // Only the creation stamp is inserted; the caller then fills the row through the returned id
    // within the same save.
    return Inserer_Et_Lire_ID(QStringLiteral("Insert INTO %1 (DateHeure) VALUES ('%2')")
                                  .arg(table, Echapper_Quotes(Horodatage_DateHeure())));
}
