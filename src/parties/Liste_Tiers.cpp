/*
 * Builds the data behind the client or supplier window: the party list, a search copy that the
 * search field filters, and four detail lists (ledger credits, payments, documents and their
 * lines), each bound to a model. The constructor registers the party query, sets filters and
 * formats, and links the lines to the documents. Ouvrir and Actualiser reload the parties inside a
 * Suspension, so the many cursor moves of a reload trigger no detail read; each then calls
 * Charger_Details once. Later moves reach Courant_Change, which reads the details only when the
 * party differs from id_details_. Each write goes through Tiers.cpp and is followed by Actualiser.
 */
#include "Liste_Tiers.h"

#include "Erreur_BDD.h"
#include "Interlocuteur.h"
#include "Literaux.h"
#include "Operations_Jeu_Resultats.h"
#include "Sql.h"

#include <QDataStream>
#include <QIODevice>

namespace {
const QString Format_Montant = QStringLiteral("# ### ##0.00 DA");

// While a list is reloaded its current row moves several times; the current party's rows
// are read once, at the end.
class Suspension {
public:
    // compteur_ refers to the owner's suspendu_, and each guard adds one and removes one, so
    // guards can nest. Courant_Change acts only when the count is back to zero. The destructor
    // also runs when a reload throws, so an error never leaves the list suspended.
    explicit Suspension(int& compteur) : compteur_(compteur) { ++compteur_; }
    ~Suspension() { --compteur_; }
    Suspension(const Suspension&) = delete;
    Suspension& operator=(const Suspension&) = delete;

private:
    int& compteur_;
};

// The constructor registers the party query under this name, and Ouvrir and Actualiser pass the
// same name again, so all three take it from this one function.
QString nom_requete(Genre_Tiers genre) {
    return genre == Genre_Tiers::Client ? QStringLiteral("ClientProvider")
                                        : QStringLiteral("FournisseurProvider");
}
} // namespace

Liste_Tiers::Liste_Tiers(Genre_Tiers genre, QObject* parent)
    : QObject(parent), genre_(genre), tiers_(nom_requete(genre), &registre_),
      copie_(QStringLiteral("Recherche"), &registre_), credits_(QStringLiteral("Credits")),
      versements_(QStringLiteral("Versements")),
      documents_(genre == Genre_Tiers::Client ? QStringLiteral("Achats") : QStringLiteral("Arrivages")),
      lignes_(QStringLiteral("Lignes")) {
    // The search copy is registered as a copy of tiers_ under "SearchProvider", so it works on the
    // party list's rows.
    registre_.definir_sql(nom_requete(genre), Requete_Liste_Tiers(genre));
    registre_.definir_copie(QStringLiteral("SearchProvider"), &tiers_);
    tiers_.definir_format(QStringLiteral("Credit"), Format_Montant);

    const int personne = Definition().type_personne;
    // Charger_Details loads the same ledger rows into both lists. These filters split them by kind
    // of person, with Type_ID 1 for credits and -1 for payments.
    credits_.definir_filtre(QStringLiteral("Type_ID=1 and Type_Person_ID=%1").arg(personne));
    credits_.activer_filtre(true);
    versements_.definir_filtre(QStringLiteral("Type_ID=-1 and Type_Person_ID=%1").arg(personne));
    versements_.activer_filtre(true);
    for (Jeu_Resultats* j : {&credits_, &versements_})
        j->definir_format(QStringLiteral("Montant"), Format_Montant);

    const QString cle_document =
        genre == Genre_Tiers::Client ? QStringLiteral("Vente_ID") : QStringLiteral("Reception_ID");
    // Sales carry their lines by Vente_ID and receptions by Reception_ID. lignes_ is linked on
    // that key to documents_, its master.
    lignes_.definir_champs_lien(cle_document, cle_document);
    lignes_.definir_maitre(&documents_);
    // Sales have two amounts to format and receptions one.
    const QStringList montants_documents =
        genre == Genre_Tiers::Client
            ? QStringList{QStringLiteral("Montant_Total"), QStringLiteral("Montant_Recu")}
            : QStringList{QStringLiteral("Total")};
    for (const QString& c : montants_documents)
        documents_.definir_format(c, Format_Montant);
    lignes_.definir_format(genre == Genre_Tiers::Client ? QStringLiteral("PU") : QStringLiteral("Prix_Achat"),
                           Format_Montant);
    lignes_.definir_format(QStringLiteral("Montant"), Format_Montant);

    modele_credits_.lier(&credits_);
    modele_versements_.lier(&versements_);
    modele_documents_.lier(&documents_);
    modele_lignes_.lier(&lignes_);

    // A cursor move and a full replacement of the rows can both change the current party, so both
    // lead to Courant_Change.
    connect(&tiers_, &Jeu_Resultats::ligne_courante_changee, this, &Liste_Tiers::Courant_Change);
    connect(&tiers_, &Jeu_Resultats::lignes_remplacees, this, &Liste_Tiers::Courant_Change);
}

void Liste_Tiers::Ouvrir() {
    // The row to come back to, or 1 when the list is not open or has no current row. For example,
    // a list left on row 5 reopens on row 5; if only 3 rows remain, aller_a fails and premier
    // takes row 1.
    const int numero = tiers_.est_ouvert() && tiers_.numero() > 0 ? tiers_.numero() : 1;
    {
        // The guard is scoped to end before Charger_Details, which reads the details once, for the
        // final row.
        Suspension s(suspendu_);
        Reinitialiser_Jeu_Resultats(tiers_, nom_requete(genre_));
        Ouvrir_Jeu_Resultats(tiers_, &modele_tiers_, nullptr, vider_recherche_, &copie_);
        Ajouter_Index_Tri(tiers_);
        Ajouter_Index_Tri(copie_);
        const QString par_nom = QStringLiteral("NOM_ASC");
        tiers_.selectionner_index(par_nom);
        // tiers_ takes the name index unconditionally, while the copy takes it only when it has
        // one.
        if (copie_.contient_index(par_nom))
            copie_.selectionner_index(par_nom);
        if (!tiers_.aller_a(numero))
            tiers_.premier();
    }
    // A direct call rather than a call through Courant_Change, so the details are read even when
    // the party is unchanged. Database errors go up to the caller.
    Charger_Details();
}

void Liste_Tiers::Actualiser(std::optional<qint64> aller_a) {
    {
        Suspension s(suspendu_);
        Actualiser_Jeu_Resultats(tiers_, &modele_tiers_, nom_requete(genre_), vider_recherche_, &copie_,
                                 nullptr, Definition().cle);
        // localiser's result is ignored, so an id that is not in the list leaves the row where the
        // refresh put it.
        if (aller_a)
            tiers_.localiser(Definition().cle, *aller_a);
    }
    Charger_Details();
}

void Liste_Tiers::Courant_Change() {
    if (suspendu_ > 0)
        return;
    // -1 for an empty list, as in Charger_Details, so an empty list whose details are already
    // loaded counts as unchanged.
    const qint64 id = tiers_.est_vide() ? -1 : Id_Courant();
    // When the rows are replaced but the same party stays current, nothing is read again.
    if (id_details_ == id)
        return;
    try {
        Charger_Details();
    } catch (const Erreur_BDD& e) {
        // A move in a grid has no caller above to report it: say it here, and read the rows
        // again at the next move.
        id_details_.reset();
        Afficher_Erreur(e.message());
    }
}

// The id goes in as a number, with no quoting. Ordering by date and then by id keeps documents of
// the same day in the order they were entered.
QString Liste_Tiers::Requete_Documents(qint64 id) const {
    if (genre_ == Genre_Tiers::Client)
        return QStringLiteral(
                   "SELECT Vente_ID, Code_Vente, Client_ID, Operation_Date, Montant_Total, Montant_Recu, "
                   "Montant_Rendu FROM Vente_Table WHERE Client_ID=%1 ORDER BY Operation_Date, Vente_ID")
            .arg(id);
    return QStringLiteral("SELECT Reception_ID, Fournisseur_ID, Fournisseur, Operation_Date, Total FROM "
                          "Reception_Table WHERE Fournisseur_ID=%1 ORDER BY Operation_Date, Reception_ID")
        .arg(id);
}

// One query reads the lines of every document of the party, and each line's Montant is its unit
// price times its quantity.
QString Liste_Tiers::Requete_Lignes(qint64 id) const {
    // CONCAT_WS rather than CONCAT: an article without a brand keeps its name.
    if (genre_ == Genre_Tiers::Client)
        return QStringLiteral(
                   "SELECT VenteArticle_Table.*, (SELECT CONCAT_WS(' ', Designation, Marque, Intitule) FROM "
                   "Article_Table WHERE VenteArticle_Table.Article_ID=Article_Table.Article_ID) AS Article, "
                   "(VenteArticle_Table.PU * VenteArticle_Table.Quantite) AS Montant FROM VenteArticle_Table "
                   "WHERE VenteArticle_Table.Vente_ID IN (SELECT Vente_ID FROM Vente_Table WHERE "
                   "Client_ID=%1)")
            .arg(id);
    return QStringLiteral(
               "SELECT ReceptionArticle_Table.*, (SELECT CONCAT_WS(' ', Designation, Marque, Intitule) FROM "
               "Article_Table WHERE ReceptionArticle_Table.Article_ID=Article_Table.Article_ID) AS Article, "
               "(ReceptionArticle_Table.Prix_Achat * ReceptionArticle_Table.Quantite) AS Montant FROM "
               "ReceptionArticle_Table WHERE ReceptionArticle_Table.Reception_ID IN (SELECT Reception_ID "
               "FROM "
               "Reception_Table WHERE Fournisseur_ID=%1)")
        .arg(id);
}

void Liste_Tiers::Charger_Details() {
    // Without a current party the lists still get their fields (no id is negative).
    const qint64 id = tiers_.est_vide() ? -1 : Id_Courant();
    // A single query feeds both ledger lists, and each list's Type_ID filter picks its own rows.
    // For an empty list, the -1 id matches no ledger row.
    const Donnees_Ptr mouvements = Interroger_SQL(
        QStringLiteral(
            "SELECT Credit_ID, Client_ID, Type_Person_ID, Type_ID, Montant, Operation_Date, Motif, "
            "DateHeure FROM Credit_Table WHERE Type_Person_ID=%1 AND Client_ID=%2 ORDER BY "
            "Operation_Date, Credit_ID")
            .arg(Definition().type_personne)
            .arg(id));
    credits_.charger_donnees(mouvements);
    versements_.charger_donnees(mouvements);
    documents_.charger_donnees(Interroger_SQL(Requete_Documents(id)));
    lignes_.charger_donnees(Interroger_SQL(Requete_Lignes(id)));
    // Putting documents_ on its first row makes the linked lines start at the first document.
    documents_.premier();
    // Set last, so it names a party only once all four lists are loaded.
    id_details_ = id;
}

qint64 Liste_Tiers::Id_Courant() const {
    // Returns 0 for an empty list. Charger_Details and Courant_Change test emptiness themselves
    // and use -1 instead.
    return tiers_.est_vide() ? 0 : tiers_.entier(Definition().cle);
}

QString Liste_Tiers::Nom_Courant() const {
    return tiers_.est_vide() ? QString() : tiers_.texte(QStringLiteral("Nom"));
}

Fiche_Tiers Liste_Tiers::Fiche_Courante() const {
    Fiche_Tiers f;
    // For an empty list, every field stays empty.
    if (tiers_.est_vide())
        return f;
    f.nom = tiers_.texte(QStringLiteral("Nom"));
    f.adresse = tiers_.texte(QStringLiteral("Adresse"));
    f.ville = tiers_.texte(QStringLiteral("Ville"));
    f.wilaya = tiers_.texte(QStringLiteral("Wilaya"));
    f.telephone = tiers_.texte(QStringLiteral("Telephone"));
    f.fax = tiers_.texte(QStringLiteral("Fax"));
    f.email = tiers_.texte(QStringLiteral("EMail"));
    return f;
}

void Liste_Tiers::Rechercher(const QString& texte) {
    // The text is stored before the open check, because Aller_Au_Suivant tests it on its own.
    texte_recherche_ = texte;
    if (!copie_.est_ouvert())
        return;
    // Each word of the name, in any order: "AHMED BENALI" finds "BENALI AHMED".
    QStringList mots = texte.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A text made only of spaces splits into no words; its uppercased whole is then used as the
    // single word, so "  " gives UPPER(Nom) Like '%  %'.
    if (mots.isEmpty())
        mots << texte.toUpper();
    QStringList conditions;
    // Each word is quote-escaped, and the conditions are joined with "and", so a name must contain
    // every word.
    for (const QString& mot : std::as_const(mots))
        conditions << QStringLiteral("UPPER(Nom) Like '%%1%'").arg(Echapper_Quotes(mot));
    copie_.definir_filtre(conditions.join(QStringLiteral(" and ")));
    copie_.activer_filtre(true);
    copie_.premier();
}

bool Liste_Tiers::Aller_Au_Suivant(Interlocuteur& interlocuteur) {
    if (texte_recherche_.isEmpty() || !copie_.est_ouvert())
        return false;
    if (copie_.est_vide()) {
        interlocuteur.message(QStringLiteral("La recherche n'a donné aucun résultat!"));
        return false;
    }
    // For matches A, B and C, successive Enters go to A, B, C, then A again.
    const QString cle = Definition().cle;
    tiers_.localiser(cle, copie_.valeur(cle));
    if (!copie_.suivant())
        copie_.premier();
    return true;
}

// Index names are the field in upper case plus _ASC or _DESC. For "nom", a current index of
// NOM_ASC gives NOM_DESC, and any other index gives NOM_ASC. A field without that index leaves the
// order as it is.
void Liste_Tiers::Trier_Par(const QString& champ) {
    const QString base = champ.toUpper();
    const QString nom =
        tiers_.index_courant().compare(base + QStringLiteral("_ASC"), Qt::CaseInsensitive) == 0
            ? base + QStringLiteral("_DESC")
            : base + QStringLiteral("_ASC");
    if (!tiers_.contient_index(nom))
        return;
    tiers_.selectionner_index(nom);
    if (copie_.contient_index(nom))
        copie_.selectionner_index(nom);
}

Issue_Enregistrement Liste_Tiers::Creer(const Fiche_Tiers& fiche, Enregistrement_En_Cours& enregistrement) {
    QByteArray contenu;
    // The kind and all seven fields make up the attempt's content, so a retry with the same values
    // is recognised as the same save.
    QDataStream(&contenu, QIODevice::WriteOnly)
        << int(genre_) << fiche.nom << fiche.adresse << fiche.ville << fiche.wilaya << fiche.telephone
        << fiche.fax << fiche.email;
    const Issue_Enregistrement issue = enregistrement.enregistrer_avec_resultat(
        contenu, [&] { return QVariant(Creer_Tiers(genre_, fiche)); });
    // Runs for every outcome and moves to the id that enregistrement holds, whichever attempt
    // stored it.
    Actualiser(enregistrement.resultat().toLongLong());
    return issue;
}

void Liste_Tiers::Modifier(const Fiche_Tiers& avant, const Fiche_Tiers& fiche) {
    if (tiers_.est_vide())
        return;
    // An edit sent twice leaves the same row: no token needed.
    Modifier_Tiers(genre_, Id_Courant(), avant, fiche);
    // Called without an id, so the reload stays on the edited party.
    Actualiser();
}

QString Liste_Tiers::Question_Suppression(Genre_Tiers genre) {
    return genre == Genre_Tiers::Client ? QStringLiteral("Voulez vous vraiment supprimer ce client?")
                                        : QStringLiteral("Voulez vous vraiment supprimer ce Fournisseur?");
}

bool Liste_Tiers::Supprimer(Interlocuteur& interlocuteur) {
    if (tiers_.est_vide() || !interlocuteur.alerte(Question_Suppression(genre_)))
        return false;
    // For example, deleting row 4 of 10 lands on the party now at row 4, while deleting row 10 of
    // 10 fails aller_a(10) and takes the last row, 9.
    const int numero = tiers_.numero();
    Supprimer_Tiers(genre_, Id_Courant());
    Actualiser();
    // The party that took its place in the list, rather than the first one.
    if (!tiers_.aller_a(numero))
        tiers_.dernier();
    return true;
}

Issue_Enregistrement Liste_Tiers::Enregistrer_Mouvement(int type_id, double montant, const QDate& date,
                                                        Enregistrement_En_Cours& enregistrement,
                                                        const Session& session) {
    // With no current party, nothing is written and the outcome is Applique.
    if (tiers_.est_vide())
        return Issue_Enregistrement::Applique;
    const qint64 personne = Id_Courant();
    QByteArray contenu;
    // The party is read once before the save, so the content and the lambda use the same id.
    QDataStream(&contenu, QIODevice::WriteOnly) << int(genre_) << personne << type_id << montant << date;
    const Issue_Enregistrement issue = enregistrement.enregistrer_avec_resultat(contenu, [&] {
        return QVariant(Enregistrer_Mouvement_Tiers(genre_, personne, type_id, montant, date, session));
    });
    Actualiser();
    // type_id 1 selects credits_ and any other value selects versements_. If the new row is not
    // found by Credit_ID, the last row is taken; the ledger is ordered by date and then by id.
    Jeu_Resultats& liste = type_id == 1 ? credits_ : versements_;
    if (!liste.localiser(QStringLiteral("Credit_ID"), enregistrement.resultat()))
        liste.dernier();
    return issue;
}
