/*
 * The counter's sale logic. ventes_ holds the sales and their lines in memory; the search field
 * turns scans, typed quantities and words into lines; and Enregistrer validates the current sale
 * in one transaction that is guarded against a lost commit answer. A validated sale is locked
 * (Verouille = 1). Modifier reopens it, returning its stock and its credit, and keeps its id in
 * rouvertes_ until it is saved again, so that leaving it first asks the cashier. The cash period
 * in Session decides whether anything may change: Ouvrir_Exercice and Cloturer_Exercice move it,
 * and Reprendre_Ventes_En_Doute brings back the sales whose save this till left in doubt.
 */
#include "Comptoir.h"

#include "Codes_Internes.h"
#include "Controle_Stock.h"
#include "Credit.h"
#include "Doutes_Gardes.h"
#include "Droits_Acces.h"
#include "Erreur_BDD.h"
#include "Etat_Exercice.h"
#include "Exercice_En_Cours.h"
#include "Formats.h"
#include "Interlocuteur.h"
#include "Journal_Actions.h"
#include "Literaux.h"
#include "Montants.h"
#include "Saisie_Recherche.h"
#include "Sql.h"
#include "Transaction.h"

#include <QLocale>
#include <cmath>

namespace {
// The kind under which a sale's validation is kept on the till's disk while in doubt.
const QString Genre_Garde = QStringLiteral("Vente");
// Shown when a retry finds that the sale was already stored by an earlier attempt.
const QString Deja_Enregistree = QStringLiteral("Cette vente avait déjà été enregistrée.");
const QString Format_Montant_Vente = QStringLiteral("# ### ### ##0.00");
const QString Format_Credit = QStringLiteral("# ### ### ##0.00 DA");
// Line prices and amounts are shown with one decimal; credits and the amounts paid are shown with
// two.
const QString Format_Ligne = QStringLiteral("# ### ##0.0 DA");

// The in-memory columns of a sale and of its lines; Vente_ID is the key both share, tying each
// line to its sale.
Documents_En_Attente::Definition Definition_Vente() {
    using T = Type_Champ;
    Documents_En_Attente::Definition d;
    d.cle = QStringLiteral("Vente_ID");
    d.champs_document = {
        {QStringLiteral("Vente_ID"), T::Entier},
        {QStringLiteral("Code_Vente"), T::Texte},
        {QStringLiteral("Client_ID"), T::Entier},
        {QStringLiteral("Client"), T::Texte},
        {QStringLiteral("Credit_ID"), T::Entier},
        {QStringLiteral("Ancien_Credit_Client"), T::Reel},
        {QStringLiteral("Nouveau_Credit_Client"), T::Reel},
        {QStringLiteral("Montant_Total"), T::Reel},
        {QStringLiteral("Montant_Recu"), T::Reel},
        {QStringLiteral("Montant_Rendu"), T::Reel},
        {QStringLiteral("Difference_Montant"), T::Reel},
        {QStringLiteral("Verouille"), T::Entier},
        {QStringLiteral("DateHeure"), T::Texte},
    };
    // Qte_Initiale is the article's stock at the time of the scan. PU_Original keeps the catalogue
    // price, so a price typed at the counter remains visible as a difference.
    d.champs_ligne = {
        {QStringLiteral("Vente_ID"), T::Entier},
        {QStringLiteral("Article_ID"), T::Entier},
        {QStringLiteral("Quantite"), T::Reel},
        {QStringLiteral("Designation"), T::Texte},
        {QStringLiteral("Marque"), T::Texte},
        {QStringLiteral("Intitule"), T::Texte},
        {QStringLiteral("Peremption_Date"), T::Date},
        {QStringLiteral("Photo"), T::Binaire},
        {QStringLiteral("Prix_Achat"), T::Reel},
        {QStringLiteral("PU_Original"), T::Reel},
        {QStringLiteral("PU"), T::Reel},
        {QStringLiteral("Article_Parent_ID"), T::Entier},
        {QStringLiteral("Packet_Quantite_Unitaire"), T::Entier},
        {QStringLiteral("Qte_Initiale"), T::Reel},
    };
    return d;
}

// In the program's display formats, as every other date it shows, whatever the desktop's language.
QString Maintenant_Texte() {
    const QDateTime t = QDateTime::currentDateTime();
    // The date and time formats are joined by a space, the same pattern Ecrire_Vente uses for
    // Vente_Date.
    return t.toString(Format_Date + QLatin1Char(' ') + Format_Heure);
}
} // namespace

Comptoir::Comptoir(Interlocuteur& interlocuteur, Dialogues_Comptoir& dialogues, Session& session)
    : interlocuteur_(interlocuteur), dialogues_(dialogues), session_(session), ventes_(Definition_Vente()) {
    Jeu_Resultats& v = ventes_.documents();
    v.definir_format(QStringLiteral("Vente_ID"), QStringLiteral("N° # ### ### ##0"));
    for (const char* c : {"Ancien_Credit_Client", "Nouveau_Credit_Client", "Montant_Recu", "Montant_Rendu"})
        v.definir_format(QLatin1String(c), Format_Credit);
    v.definir_format(QStringLiteral("Montant_Total"), Format_Montant_Vente);

    Jeu_Resultats& l = ventes_.lignes();
    // Reads a line's real value by field name; the index is looked up again at each call.
    auto col = [](const Donnees& d, int ligne, const char16_t* nom) {
        return d.reel(ligne, d.indice_champ(nom));
    };
    l.ajouter_champ_calcule({QStringLiteral("Montant"), Type_Champ::Reel}, [col](const Donnees& d, int i) {
        // The line amount is computed to the cent through Montant_Line's cent arithmetic: PU 0.35
        // × Quantite 90 gives 31.50, not 31.499….
        return Montant_Ligne(col(d, i, u"PU"), col(d, i, u"Quantite"));
    });
    l.ajouter_champ_calcule({QStringLiteral("Remise"), Type_Champ::Entier}, [col](const Donnees& d, int i) {
        // The discount over the whole line, rounded to a whole unit. PU_Original 120, PU 100 and
        // Quantite 3 give 60; a raised price gives a negative value.
        return qint64(
            std::nearbyint((col(d, i, u"PU_Original") - col(d, i, u"PU")) * col(d, i, u"Quantite")));
    });
    l.ajouter_champ_calcule(
        {QStringLiteral("Qte_Restante"), Type_Champ::Reel}, [col](const Donnees& d, int i) {
            // A packet line (non-zero Article_Parent_ID) uses Packet_Quantite_Unitaire units of
            // stock for each quantity, and any other line uses one. For example, Qte_Initiale 50
            // with 2 packets of 6 leaves 38.
            const double unites =
                col(d, i, u"Article_Parent_ID") != 0 ? col(d, i, u"Packet_Quantite_Unitaire") : 1;
            return col(d, i, u"Qte_Initiale") - col(d, i, u"Quantite") * unites;
        });
    l.definir_format(QStringLiteral("Quantite"), Format_Quantite_Ligne);
    l.definir_format(QStringLiteral("PU"), Format_Ligne);
    l.definir_format(QStringLiteral("Montant"), Format_Ligne);
}

Comptoir::Etat Comptoir::Etat_Comptoir() const {
    // A closed period overrides everything, so even a locked sale shows as Cloture.
    if (!session_.exercice.ouvert)
        return Etat::Cloture;
    return Verrouillee() ? Etat::Verrouillee : Etat::Modifiable;
}

bool Comptoir::Verrouillee() const {
    // With no sale at all, nothing is locked.
    return !ventes_.est_vide() && ventes_.documents().entier(QStringLiteral("Verouille")) == 1;
}

// --- Sales and lines

qint64 Comptoir::Creer_Nouvelle_Vente() {
    // The row and its stamp together, under a token: after an answer lost in the commit, the
    // next try takes the row made then instead of leaving it empty and making another.
    creation_vente_.enregistrer_avec_resultat(QByteArray::number(session_.utilisateur.id), [&] {
        const qint64 nouvel_id = Nouvel_ID(QStringLiteral("Vente_Table"));
        Executer_SQL(QStringLiteral("Update Vente_Table set Code_Vente= '%1', User_ID=%2, Operation_Date=%3, "
                                    "Exercice_ID=%4 WHERE Vente_ID=%5")
                         .arg(Echapper_Quotes(Generer_Code_Vente(QString::number(nouvel_id))),
                              QString::number(session_.utilisateur.id),
                              Date_Valeur_Vers_SQL(QDate::currentDate()),
                              QString::number(Exercice_En_Cours()), QString::number(nouvel_id)));
        return QVariant(nouvel_id);
    });
    // The id comes from the guarded result, so a retry reuses the row made by the earlier attempt
    // instead of creating a fresh one.
    const qint64 id = creation_vente_.resultat().toLongLong();
    // The code is derived from the id again with the same function, so it matches the code written
    // to the row.
    const QString code = Generer_Code_Vente(QString::number(id));
    ventes_.creer(id);
    Jeu_Resultats& v = ventes_.documents();
    v.definir_valeur(QStringLiteral("Code_Vente"), code);
    v.definir_valeur(QStringLiteral("DateHeure"), Maintenant_Texte());
    // A new sale starts as a passenger's, with no client id, no credit, a total of 0 and no lock.
    v.definir_valeur(QStringLiteral("Client_ID"), 0);
    v.definir_valeur(QStringLiteral("Client"), Nom_Passager);
    v.definir_valeur(QStringLiteral("Montant_Total"), 0.0);
    v.definir_valeur(QStringLiteral("Credit_ID"), 0);
    v.definir_valeur(QStringLiteral("Verouille"), 0);
    emit Lignes_Changees();
    emit Changement();
    return id;
}

void Comptoir::Nouveau() {
    // A current sale without lines is kept as it is: an empty sale is reused rather than a second
    // one created.
    if (!ventes_.a_des_lignes() && !ventes_.est_vide())
        return;
    if (!Quitter_Vente_Rouverte())
        return;
    Aller_Au_Dernier();
    // After the move to the last sale, a new one is created only if that last sale already has
    // lines; an empty last sale serves as the new one.
    if (ventes_.a_des_lignes())
        Creer_Nouvelle_Vente();
}

void Comptoir::Annuler() {
    // A locked sale's lines are stored: changing them in memory only would make the screen
    // and the printed copies disagree with the stock.
    if (Verrouillee() || !ventes_.a_des_lignes() || !Modification_Permise())
        return;
    // Money for a reopened sale is already in the drawer, so dropping its lines needs an explicit
    // yes.
    if (rouvertes_.contains(ventes_.cle_courante()) &&
        !interlocuteur_.question_prudente(
            QStringLiteral("La vente N° %1 a été rouverte et n'est pas enregistrée : l'argent reçu pour elle "
                           "est dans la caisse.\nAbandonner ses lignes quand même ?")
                .arg(ventes_.cle_courante())))
        return;
    ventes_.vider_lignes();
    // The total is stored again after every change to the lines, so Montant_Total always follows
    // them.
    Stocker_Total();
}

bool Comptoir::Quitter_Vente_Rouverte() {
    // True means the sale may be left: there is no sale, it is locked, or it was never reopened.
    if (ventes_.est_vide() || Verrouillee() || !rouvertes_.contains(ventes_.cle_courante()))
        return true;
    return interlocuteur_.question_prudente(
        QStringLiteral("La vente N° %1 a été rouverte et n'est pas enregistrée : l'argent reçu pour elle "
                       "est dans la caisse.\nLa laisser sans l'enregistrer ?")
            .arg(ventes_.cle_courante()));
}

void Comptoir::Supprimer_Ligne() {
    if (Verrouillee() || !ventes_.a_des_lignes() || !Modification_Permise())
        return;
    ventes_.supprimer_ligne();
    Stocker_Total();
}

void Comptoir::Premier() {
    if (!Quitter_Vente_Rouverte())
        return;
    ventes_.documents().premier();
    emit Lignes_Changees();
    emit Changement();
}

void Comptoir::Precedent() {
    // The position starts at 1, so at 1 there is no previous sale; Suivant stops the same way at
    // nb_lignes.
    if (ventes_.est_vide() || ventes_.documents().numero() <= 1 || !Quitter_Vente_Rouverte())
        return;
    ventes_.documents().precedent();
    emit Lignes_Changees();
    emit Changement();
}

void Comptoir::Suivant() {
    if (ventes_.est_vide() || ventes_.documents().numero() >= ventes_.documents().nb_lignes() ||
        !Quitter_Vente_Rouverte())
        return;
    ventes_.documents().suivant();
    emit Lignes_Changees();
    emit Changement();
}

void Comptoir::Dernier() {
    if (!Quitter_Vente_Rouverte())
        return;
    Aller_Au_Dernier();
}

// Asks nothing about a reopened sale. It is called directly only where the current sale is locked
// or absent, which Quitter_Vente_Rouverte would let go anyway, or after that question has been
// asked.
void Comptoir::Aller_Au_Dernier() {
    ventes_.documents().dernier();
    emit Lignes_Changees();
    emit Changement();
}

void Comptoir::Ligne_Precedente() {
    // Moves only the line cursor; no signal is emitted.
    ventes_.lignes().precedent();
}

void Comptoir::Ligne_Suivante() {
    ventes_.lignes().suivant();
}

double Comptoir::Remise_Totale() const {
    const Jeu_Resultats& l = ventes_.lignes();
    // The sum of each line's Remise, each one already rounded to a whole unit.
    double somme = 0;
    for (int i = 0; i < l.nb_lignes(); ++i)
        somme += l.valeur(i, QStringLiteral("Remise")).toDouble();
    return somme;
}

void Comptoir::Stocker_Total() {
    // With no sale, only Changement is emitted and nothing is stored.
    if (!ventes_.est_vide())
        ventes_.documents().definir_valeur(QStringLiteral("Montant_Total"), ventes_.total());
    emit Changement();
}

// --- Search field

void Comptoir::Traiter_Saisie(const QString& texte) {
    // While the period is closed, the search field is ignored entirely.
    if (!session_.exercice.ouvert)
        return;
    // The four handlers, in order: empty field, barcode, short number, words.
    Distribuer_Saisie(texte, {[this] { Traitement_Vide(); },
                              [this](const QString& code) { Traitement_Code_A_Barre(code); },
                              [this](const QString& nombre) { Traitement_Nombre(nombre); },
                              [this](const QString& mots) { Traitement_Text_Simple(mots); }});
}

void Comptoir::Traitement_Vide() {
    // Enter on an empty field validates the current sale when it has lines and may still be
    // changed.
    if (ventes_.a_des_lignes() && Etat_Comptoir() == Etat::Modifiable)
        Enregistrer();
}

void Comptoir::Traitement_Code_A_Barre(const QString& code) {
    // An unknown code gives a message and adds no line.
    if (const std::optional<Fiche_Article> a = Chercher_Article_Par_Code(code))
        Inserer_ComptoirArticle(*a);
    else
        interlocuteur_.message(QStringLiteral("Ce code a barre n'existe pas!"));
}

void Comptoir::Traitement_Nombre(const QString& texte) {
    // A sale whose save is in doubt says so (Modification_Permise) and keeps its quantity.
    if (!Verrouillee() && ventes_.a_des_lignes() && !Modification_Permise())
        return;
    // A whole number not taken as a quantity, such as one typed on a locked sale, is dropped
    // without a message; only a decimal one gets the explanation below.
    if (!Verrouillee() && ventes_.quantite_depuis_saisie(texte)) {
        Stocker_Total();
        return;
    }
    // A weight typed with its decimals was meant for a line: it is not dropped without a word.
    if (texte.contains(QLatin1Char(',')) || texte.contains(QLatin1Char('.')))
        interlocuteur_.message(
            QStringLiteral("La quantité %1 se donne à la ligne d'une vente en cours : scannez d'abord "
                           "l'article, puis tapez sa quantité et Entrée.")
                .arg(texte));
}

void Comptoir::Traitement_Text_Simple(const QString& texte) {
    // The choice may be cancelled, and the chosen article may no longer load; either way nothing
    // is added.
    const std::optional<qint64> id = dialogues_.choisir_article(texte);
    if (!id)
        return;
    if (const std::optional<Fiche_Article> a = Charger_Article(*id))
        Inserer_ComptoirArticle(*a);
}

bool Comptoir::Inserer_ComptoirArticle(const Fiche_Article& a) {
    // Only an empty stock: a weighed article with 0,35 kg left is still sold.
    if (a.stock_exact == 0) {
        interlocuteur_.message(QStringLiteral("la quantité de cet article est égale à zero!"));
        return false;
    }
    // A sale in doubt is settled before anything about it changes.
    if (!ventes_.est_vide() && !Verrouillee() && !Modification_Permise())
        return false;
    // A validated sale is never changed by a scan: the scan starts the next sale.
    if ((ventes_.a_des_lignes() && Verrouillee()) || ventes_.est_vide()) {
        Aller_Au_Dernier();
        Creer_Nouvelle_Vente();
    }
    const qint64 vente = ventes_.cle_courante();
    // Lignes_Changees is emitted only when a new line was made, and the total is stored again in
    // either case.
    const Documents_En_Attente::Ajout ajout = ventes_.ajouter_article(a.article_id, [&](Jeu_Resultats& l) {
        l.definir_valeur(QStringLiteral("Vente_ID"), vente);
        l.definir_valeur(QStringLiteral("Qte_Initiale"), a.stock_exact);
        l.definir_valeur(QStringLiteral("PU"), a.prix_vente);
        l.definir_valeur(QStringLiteral("PU_Original"), a.prix_vente);
        l.definir_valeur(QStringLiteral("Prix_Achat"), a.prix_achat);
        l.definir_valeur(QStringLiteral("Designation"), a.libelle);
        l.definir_valeur(QStringLiteral("Intitule"), a.intitule);
        l.definir_valeur(QStringLiteral("Peremption_Date"), a.peremption);
        l.definir_valeur(QStringLiteral("Article_Parent_ID"), a.parent_id);
        l.definir_valeur(QStringLiteral("Packet_Quantite_Unitaire"), a.unites_par_paquet);
        l.definir_valeur(QStringLiteral("Photo"), a.photo);
    });
    if (ajout == Documents_En_Attente::Ajout::Nouvelle_Ligne)
        emit Lignes_Changees();
    Stocker_Total();
    // An article is expired from its date onward; an unset date never counts. The message comes
    // after the line is added, so the article is still sold.
    if (Date_Renseignee(a.peremption) && QDate::currentDate() >= a.peremption)
        interlocuteur_.message(QStringLiteral("Cet article est périmé!"));
    return true;
}

void Comptoir::Modifier_Quantite() {
    if (Verrouillee() || !ventes_.a_des_lignes() || !Modification_Permise())
        return;
    // The quantity dialog opens on the current line's quantity.
    ventes_.modifier_quantite(interlocuteur_.quantite(ventes_.quantite_courante()));
    Stocker_Total();
}

void Comptoir::Modifier_Le_PU_Temporairement() {
    if (Verrouillee() || !ventes_.a_des_lignes() || !Modification_Permise())
        return;
    // The right is checked only once the sale is known to be changeable.
    if (!Verifier_Acces(Droit::Changer_PU_Comptoir, true, interlocuteur_))
        return;
    Jeu_Resultats& l = ventes_.lignes();
    // The dialog shows the current price and the purchase price rounded to whole units: 99.6 is
    // shown as 100.
    const std::optional<double> pu = dialogues_.prix_unitaire(
        std::nearbyint(l.reel(QStringLiteral("PU"))), std::nearbyint(l.reel(QStringLiteral("Prix_Achat"))));
    if (!pu)
        return;
    // The stored price loses its fraction: 149.9 typed becomes 149. PU_Original is left as it was,
    // so the change is logged at validation.
    l.definir_valeur(QStringLiteral("PU"), std::trunc(*pu));
    Stocker_Total();
}

// --- Validation

bool Comptoir::Quantites_Suffisantes() {
    std::vector<Ligne_Stock> lignes;
    ventes_.pour_chaque_ligne([&](const Jeu_Resultats& l) {
        lignes.emplace_back(l.entier(QStringLiteral("Article_ID")), l.reel(QStringLiteral("Quantite")));
    });
    bool suffisantes = true;
    // Every missing quantity is reported, not only the first.
    for (const std::optional<QString>& message : Quantites_Pas_Suffisantes(lignes))
        if (message) {
            interlocuteur_.message(*message);
            suffisantes = false;
        }
    return suffisantes;
}

bool Comptoir::Enregistrer() {
    // Nothing is saved while the sale is locked, the period is closed, or the sale has no lines.
    if (Etat_Comptoir() != Etat::Modifiable || !ventes_.a_des_lignes())
        return false;
    // An earlier attempt whose answer was lost may have stored the sale: checking the stock
    // again would count it twice, and storing it again would move the stock twice.
    if (ventes_.enregistrement_en_suspens_abouti()) {
        Finir_Validation_Deja_Appliquee(Deja_Enregistree);
        return true;
    }
    if (!Quantites_Suffisantes())
        return false;

    Jeu_Resultats& v = ventes_.documents();
    Vente_A_Payer a;
    a.total = ventes_.total();
    a.client_id = v.entier(QStringLiteral("Client_ID"));
    a.client = v.texte(QStringLiteral("Client"));
    // A null Ancien_Credit_Client means no client was ever chosen, and ancien_credit is then left
    // unset.
    if (!v.est_nul(QStringLiteral("Ancien_Credit_Client")))
        a.ancien_credit = v.reel(QStringLiteral("Ancien_Credit_Client"));
    const Reglement_Vente r = dialogues_.monnaie(a);
    // A client chosen in the change dialog is written to the sale at once, even when the payment
    // is then cancelled.
    if (r.client_choisi)
        Appliquer_Client(r.client);
    if (!r.confirme)
        return false;

    ventes_.lignes().dernier();
    QStringList alertes;
    qint64 credit_id = 0;
    Reglement_Vente stocke = r;
    Issue_Enregistrement issue = Issue_Enregistrement::Applique;
    try {
        // The lambda may run more than once across retries, hence the reset of alertes and
        // credit_id at its start; stocke keeps the last run's result.
        issue = ventes_.enregistrer(
            [&] {
                alertes.clear();
                credit_id = 0;
                stocke = Ecrire_Vente(r, alertes);
                // The credit id is read back inside the same transaction, after Ecrire_Vente has
                // written it.
                credit_id = Interroger_Transaction(
                                QStringLiteral("SELECT Credit_ID FROM Vente_Table WHERE Vente_ID=%1")
                                    .arg(ventes_.cle_courante()))
                                ->entier(0, 0);
            },
            Genre_Garde);
    } catch (const Erreur_BDD& e) {
        // Another till closed the period: the counter shows it closed, the sale waits whole for
        // the next period.
        if (e.code() == Code_Exercice_Clos)
            Charger_Etat_Exercice();
        // The error is passed on to the caller; the sale stays unlocked and keeps its lines.
        throw;
    }
    // Any issue other than Applique means an earlier attempt stored the sale, so its stored
    // amounts are read back instead.
    if (issue != Issue_Enregistrement::Applique) {
        Finir_Validation_Deja_Appliquee(Deja_Enregistree);
        return true;
    }
    v.definir_valeur(QStringLiteral("Montant_Recu"), stocke.montant_recu);
    v.definir_valeur(QStringLiteral("Montant_Rendu"), stocke.montant_rendu);
    // Received minus given back: 2000 received and 350 given back give 1650.
    v.definir_valeur(QStringLiteral("Difference_Montant"), stocke.montant_recu - stocke.montant_rendu);
    v.definir_valeur(QStringLiteral("Credit_ID"), credit_id);
    // The balance after this sale counts what was paid; a sale no client was ever chosen
    // for has no balance to show.
    if (!v.est_nul(QStringLiteral("Ancien_Credit_Client"))) {
        if (stocke.ancien_credit)
            v.definir_valeur(QStringLiteral("Ancien_Credit_Client"), *stocke.ancien_credit);
        v.definir_valeur(QStringLiteral("Nouveau_Credit_Client"), stocke.nouveau_credit);
    }
    Verrouiller(true);
    // Regler_Sur_Solde works from the balance read under lock, so the change to give back can
    // differ from what the dialog showed; the cashier is told the stored amount.
    if (stocke.montant_rendu != r.montant_rendu)
        interlocuteur_.message(
            QStringLiteral(
                "Le solde du client a changé sur un autre poste : à rendre %1 DA (au lieu de %2 DA).")
                .arg(Formater_Nombre(stocke.montant_rendu, QStringLiteral("# ### ##0")),
                     Formater_Nombre(r.montant_rendu, QStringLiteral("# ### ##0"))));
    for (const QString& m : std::as_const(alertes))
        interlocuteur_.message(m);

    // The drawer opens only when money was received.
    if (r.montant_recu > 0)
        dialogues_.ouvrir_tiroir();
    // Each switch is independent, so one validation may print all three documents.
    const Drapeaux_Impression& p = session_.impression;
    if (p.ticket)
        Imprimer(Impression_Vente::Ticket);
    if (p.bon_livraison)
        Imprimer(Impression_Vente::Bon_Livraison);
    if (p.facture)
        Imprimer(Impression_Vente::Facture);
    return true;
}

// A sale reopened and saved again carries the price it was given the first time: that is
// still the one change, recorded once (two lines of it in one sale too).
void Comptoir::Journaliser_Prix_Change(const QString& document, const QString& avant, const QString& apres,
                                       qint64 exercice) {
    // An identical row is one with the same action, the same before and after prices, and the same
    // document compared on its first 100 characters; when one exists, nothing more is logged.
    const Donnees_Ptr deja = Interroger_Transaction(
        QStringLiteral("SELECT COUNT(*) FROM journal_actions_table WHERE Action='%1' AND Document='%2' AND "
                       "Avant='%3' AND Apres='%4'")
            .arg(Echapper_Quotes(Actions_Sensibles::Prix_Change), Echapper_Quotes(document.left(100)),
                 Echapper_Quotes(avant), Echapper_Quotes(apres)));
    if (deja->entier(0, 0) == 0)
        Journaliser_Action(Actions_Sensibles::Prix_Change, document, avant, apres, session_, exercice);
}

Reglement_Vente Comptoir::Ecrire_Vente(const Reglement_Vente& paiement, QStringList& alertes) {
    // The sale, its ledger row and its records all carry the period read here, under the lock
    // that makes a close wait for this save: the period the sale was started in may have been
    // closed since (then it is refused, Code_Exercice_Clos).
    const qint64 exercice = Exercice_Ouvert_En_Cours();
    const qint64 id = ventes_.cle_courante();
    const qint64 client = ventes_.documents().entier(QStringLiteral("Client_ID"));
    // For a client, the payment is worked out again against the balance read under lock; a
    // passenger pays exactly what the dialog took.
    const Reglement_Vente r =
        client != 0 ? Regler_Sur_Solde(paiement, Solde_Credit_Verrouille(Personne::Client, client))
                    : paiement;
    const QDate aujourdhui = QDate::currentDate();
    // A credit row is written only for a client; for a passenger, Credit_ID stays 0.
    const qint64 credit = client != 0 ? Enregistrer_Ecart_Credit(Personne::Client, client, aujourdhui,
                                                                 r.ecart_credit, session_, exercice)
                                      : 0;
    // The ledger row's id is kept with the sale: a retry that finds the sale stored reads it
    // back, so that "Modifier" can still remove that row. The day is the day the money moved;
    // Vente_Date, which nothing else fills, the moment the stock moved: a sale may stay open
    // while other documents move the same articles, and the article's movements follow it.
    const QTime heure = QTime::currentTime();
    // montant_du, as settled against the locked balance, is what becomes Montant_Total.
    Executer_SQL(
        QStringLiteral("Update Vente_Table set Montant_Total=%1,Montant_Recu=%2,Montant_Rendu=%3,"
                       "Credit_ID=%4,Exercice_ID=%5,Operation_Date=%6,Vente_Date=%7 WHERE Vente_ID=%8")
            .arg(Reel_Vers_SQL(r.montant_du), Reel_Vers_SQL(r.montant_recu), Reel_Vers_SQL(r.montant_rendu),
                 QString::number(credit), QString::number(exercice), Date_Valeur_Vers_SQL(aujourdhui),
                 Date_Heure_Vers_SQL(aujourdhui.toString(Format_Date), heure.toString(Format_Heure)),
                 QString::number(id)));
    std::vector<Ligne_Stock> lignes;
    QStringList messages;
    ventes_.pour_chaque_ligne([&](const Jeu_Resultats& l) {
        const qint64 article = l.entier(QStringLiteral("Article_ID"));
        const double quantite = l.reel(QStringLiteral("Quantite"));
        Executer_SQL(QStringLiteral("Insert INTO ventearticle_table (Vente_ID, Article_ID, Quantite, PU, "
                                    "Prix_Achat, Article_Parent_ID, Packet_Quantite_Unitaire) VALUES ('%1', "
                                    "'%2', '%3', '%4', '%5', '%6', '%7')")
                         .arg(id)
                         .arg(article)
                         .arg(Reel_Vers_SQL(quantite), Reel_Vers_SQL(l.reel(QStringLiteral("PU"))),
                              Reel_Vers_SQL(l.reel(QStringLiteral("Prix_Achat"))))
                         .arg(l.entier(QStringLiteral("Article_Parent_ID")))
                         .arg(l.entier(QStringLiteral("Packet_Quantite_Unitaire"))));
        // A price typed at the counter instead of the catalogue's is recorded with the sale
        // that carries it.
        const int original = l.indice_champ(u"PU_Original");
        if (original >= 0 && !l.est_nul(QStringLiteral("PU_Original")) &&
            l.reel(QStringLiteral("PU_Original")) != l.reel(QStringLiteral("PU")))
            Journaliser_Prix_Change(QStringLiteral("Vente %1, %2")
                                        .arg(ventes_.documents().texte(QStringLiteral("Code_Vente")),
                                             l.texte(QStringLiteral("Designation"))),
                                    Texte_Reel_Simple(l.reel(QStringLiteral("PU_Original"))),
                                    Texte_Reel_Simple(l.reel(QStringLiteral("PU"))), exercice);
        lignes.emplace_back(article, quantite);
        // One message for every line, in the same order as lignes, so seuils[i] selects
        // messages[i].
        messages << Message_Seuil_Alerte(l.texte(QStringLiteral("Designation")),
                                         l.texte(QStringLiteral("Marque")),
                                         l.texte(QStringLiteral("Intitule")));
    });
    // The thresholds read from the stock as stored (another connection: the lines written
    // here move it only at the commit), all the lines' at once.
    const std::vector<bool> seuils = Quantites_Inferieures_Au_Seuil(lignes);
    for (size_t i = 0; i < seuils.size(); ++i)
        if (seuils[i])
            alertes << messages[qsizetype(i)];
    // The procedure is called only after every line has been inserted.
    Executer_SQL(QStringLiteral("call Validation_Vente(%1)").arg(id));
    return r;
}

void Comptoir::Finir_Validation_Deja_Appliquee(const QString& message) {
    // Read outside any transaction, as the server holds the sale now.
    const Donnees_Ptr d =
        Interroger_SQL(QStringLiteral("SELECT Montant_Recu, Montant_Rendu, Credit_ID FROM Vente_Table WHERE "
                                      "Vente_ID=%1")
                           .arg(ventes_.cle_courante()));
    Jeu_Resultats& v = ventes_.documents();
    // With no row, the amounts in memory stay as they were, and the sale is still locked and the
    // message still shown.
    if (d->nb_lignes() > 0) {
        v.definir_valeur(QStringLiteral("Montant_Recu"), d->reel(0, 0));
        v.definir_valeur(QStringLiteral("Montant_Rendu"), d->reel(0, 1));
        v.definir_valeur(QStringLiteral("Difference_Montant"), d->reel(0, 0) - d->reel(0, 1));
        v.definir_valeur(QStringLiteral("Credit_ID"), d->entier(0, 2));
    }
    ventes_.oublier_enregistrement_abouti();
    Verrouiller(true);
    interlocuteur_.message(message);
}

bool Comptoir::Modification_Permise() {
    // A sale whose save is in doubt may be stored already: changed first, the screen would show
    // what was never stored (a line more, another quantity, an empty sale) while the stock has
    // moved for what was. The server is asked before anything changes.
    if (!ventes_.enregistrement_en_doute())
        return true;
    bool abouti = false;
    try {
        abouti = ventes_.enregistrement_en_suspens_abouti();
    } catch (const Erreur_BDD& e) {
        interlocuteur_.message(QStringLiteral("L'enregistrement de cette vente n'a pas pu être confirmé : "
                                              "validez-la à nouveau quand le serveur répondra, avant de la "
                                              "modifier ou de l'annuler.\n\n") +
                               e.message());
        return false;
    }
    // Not stored means the doubt is settled the other way, and the change goes ahead.
    if (!abouti)
        return true;
    Finir_Validation_Deja_Appliquee(Deja_Enregistree +
                                    QStringLiteral(" Elle est affichée telle qu'elle a été enregistrée ; "
                                                   "la modification demandée n'a pas été faite."));
    return false;
}

void Comptoir::Reprendre_Ventes_En_Doute() {
    // Doubts are kept on the till's disk under the kind "Vente"; with none, nothing is emitted.
    const QList<Doute_Garde> doutes = Doutes_Gardes(Genre_Garde);
    if (doutes.isEmpty())
        return;
    // The current sale is remembered so the display can return to it once every doubt has been
    // shown.
    const qint64 courante = ventes_.cle_courante();
    for (const Doute_Garde& d : doutes) {
        // 0: shown already (a doubt of this run, settled before its sale changes), or unreadable.
        const qint64 cle = ventes_.reprendre(d);
        if (cle == 0)
            continue;
        emit Lignes_Changees();
        const QString vente = QStringLiteral("La vente N° %1").arg(cle);
        // Each doubt is settled on its own, so a server error on one does not stop the next.
        try {
            if (ventes_.enregistrement_en_suspens_abouti()) {
                Finir_Validation_Deja_Appliquee(
                    vente +
                    QStringLiteral(" était en cours d'enregistrement quand ce poste s'est arrêté : elle "
                                   "avait bien été enregistrée. Elle est affichée telle qu'elle a été "
                                   "enregistrée ; ne la saisissez pas à nouveau."));
            } else {
                interlocuteur_.message(
                    vente +
                    QStringLiteral(" était en cours d'enregistrement quand ce poste s'est arrêté : elle "
                                   "n'avait pas été enregistrée. Elle est revenue à l'écran : "
                                   "validez-la pour l'enregistrer."));
            }
        } catch (const Erreur_BDD&) {
            interlocuteur_.message(
                vente + QStringLiteral(" était en cours d'enregistrement quand ce poste s'est arrêté, et le "
                                       "serveur ne répond pas pour dire si elle l'a été. Elle est revenue à "
                                       "l'écran : validez-la quand il répondra, elle ne sera enregistrée "
                                       "qu'une fois."));
        }
    }
    // 0 means there was no current sale before, and the display stays on the last one brought
    // back.
    if (courante != 0)
        ventes_.aller_au_document(courante);
    emit Lignes_Changees();
    emit Changement();
}

void Comptoir::Verrouiller(bool verrou) {
    // A saved sale no longer counts as reopened, so leaving it asks nothing.
    if (verrou)
        rouvertes_.removeAll(ventes_.cle_courante());
    ventes_.documents().definir_valeur(QStringLiteral("Verouille"), verrou ? 1 : 0);
    emit Changement();
}

bool Comptoir::Modifier() {
    if (!Verrouillee())
        return false;
    const qint64 id = ventes_.cle_courante();
    if (!interlocuteur_.question_prudente(
            QStringLiteral(
                "La vente N° %1 est enregistrée. La rouvrir pour la modifier ?\nSon stock sera rendu "
                "et ses lignes retirées jusqu'à ce qu'elle soit enregistrée à nouveau.")
                .arg(id)))
        return false;
    // The ledger row's id is read before the transaction; the steps inside cancel that row.
    const qint64 credit = ventes_.documents().entier(QStringLiteral("Credit_ID"));
    const Jeu_Resultats& v = ventes_.documents();
    const QString vente = QStringLiteral("Vente ") + v.texte(QStringLiteral("Code_Vente"));
    const QString montant =
        QStringLiteral("validée, ") + Texte_Reel_Simple(v.reel(QStringLiteral("Montant_Total")));
    ventes_.enregistrer([&] {
        // A sale of a closed period is in its report: reopened, it would take its money and
        // stock out of a drawer already counted.
        const Donnees_Ptr p = Interroger_Transaction(
            QStringLiteral(
                "SELECT Exercice_Table.Exercice_ID, Exercice_Table.Cloture_Date IS NULL FROM "
                "Vente_Table JOIN Exercice_Table ON Exercice_Table.Exercice_ID=Vente_Table.Exercice_ID "
                "WHERE Vente_ID=%1 LOCK IN SHARE MODE")
                .arg(id));
        // The second column is Cloture_Date IS NULL, so 0 means the period is closed. A sale with
        // no matching period passes this test.
        if (p->nb_lignes() > 0 && p->entier(0, 1) == 0)
            throw Erreur_BDD(Code_Exercice_Clos,
                             QStringLiteral("Cette vente appartient à une période de caisse clôturée : elle "
                                            "ne peut plus être modifiée."));
        // The log row carries the sale's period when one was found.
        Journaliser_Action(Actions_Sensibles::Modifier_Vente, vente, montant, QStringLiteral("rouverte"),
                           session_,
                           p->nb_lignes() > 0 ? std::optional<qint64>(p->entier(0, 0)) : std::nullopt);
        // The stock is returned first, then the credit row is cancelled, then the sale's Credit_ID
        // is set to 0 so the stored sale no longer points at the cancelled row.
        Executer_SQL(QStringLiteral("call Annulation_Vente(%1)").arg(id));
        Annuler_Credit(credit);
        Executer_SQL(QStringLiteral("UPDATE Vente_Table SET Credit_ID=0 WHERE Vente_ID=%1").arg(id));
    });
    ventes_.documents().definir_valeur(QStringLiteral("Credit_ID"), 0);
    // An id is listed once, even when the sale is reopened again.
    if (!rouvertes_.contains(id))
        rouvertes_ << id;
    Verrouiller(false);
    return true;
}

void Comptoir::Appliquer_Client(const Choix_Client& c) {
    if (ventes_.est_vide())
        return;
    // The client is written to the stored row at once, before any validation.
    Executer_SQL(
        QStringLiteral("UpDate Vente_Table SET Client_ID=%1,Client='%2' WHERE Vente_ID=%3")
            .arg(QString::number(c.id), Echapper_Quotes(c.nom), QString::number(ventes_.cle_courante())));
    Jeu_Resultats& v = ventes_.documents();
    v.definir_valeur(QStringLiteral("Client_ID"), c.id);
    v.definir_valeur(QStringLiteral("Client"), c.nom);
    // Setting the balance makes Ancien_Credit_Client non-null, which marks the sale as having a
    // client.
    v.definir_valeur(QStringLiteral("Ancien_Credit_Client"), c.solde);
    emit Changement();
}

void Comptoir::Choisir_Client() {
    // The doubt is settled only for a sale with lines; an empty sale cannot have been stored with
    // lines.
    if (Etat_Comptoir() != Etat::Modifiable || (ventes_.a_des_lignes() && !Modification_Permise()))
        return;
    const std::optional<Choix_Client> c = dialogues_.choisir_client();
    if (!c)
        return;
    // Choosing a client with no sale at all first creates a sale.
    if (ventes_.est_vide()) {
        Dernier();
        Creer_Nouvelle_Vente();
    }
    Appliquer_Client(*c);
}

Vente_Imprimable Comptoir::Vente_A_Imprimer() {
    Vente_Imprimable p;
    // With no sale, an empty object is returned.
    if (ventes_.est_vide())
        return p;
    const Jeu_Resultats& v = ventes_.documents();
    p.magasin = Lire_Magasin_Imprimable();
    p.vente_id = v.entier(QStringLiteral("Vente_ID"));
    p.code_vente = v.texte(QStringLiteral("Code_Vente"));
    p.client = v.texte(QStringLiteral("Client"));
    // A balance that is null in the sale stays unset on the printout.
    if (!v.est_nul(QStringLiteral("Ancien_Credit_Client")))
        p.ancien_solde = v.reel(QStringLiteral("Ancien_Credit_Client"));
    if (!v.est_nul(QStringLiteral("Nouveau_Credit_Client")))
        p.nouveau_solde = v.reel(QStringLiteral("Nouveau_Credit_Client"));
    p.caissier = session_.utilisateur.nom_complet;
    p.montant_recu = v.reel(QStringLiteral("Montant_Recu"));
    p.montant_rendu = v.reel(QStringLiteral("Montant_Rendu"));
    const Jeu_Resultats& l = ventes_.lignes();
    for (int i = 0; i < l.nb_lignes(); ++i) {
        Ligne_Imprimable li;
        li.quantite = l.valeur(i, QStringLiteral("Quantite")).toDouble();
        li.designation = l.texte(i, QStringLiteral("Designation"));
        li.marque = l.texte(i, QStringLiteral("Marque"));
        li.intitule = l.texte(i, QStringLiteral("Intitule"));
        li.pu = l.valeur(i, QStringLiteral("PU")).toDouble();
        // Montant and Remise are computed fields, read through valeur like the stored ones.
        li.montant = l.valeur(i, QStringLiteral("Montant")).toDouble();
        li.remise = l.valeur(i, QStringLiteral("Remise")).toDouble();
        p.lignes.push_back(li);
    }
    return p;
}

void Comptoir::Imprimer(Impression_Vente quoi) {
    if (ventes_.est_vide() || !ventes_.a_des_lignes())
        return;
    dialogues_.imprimer(quoi, Vente_A_Imprimer());
}

// --- Cash period

void Comptoir::Charger_Etat_Exercice() {
    ::Charger_Etat_Exercice(session_);
    emit Lignes_Changees();
    emit Changement();
}

void Comptoir::Ouvrir_Exercice(const QDateTime& date_heure, double montant) {
    // The opening amount is cut to whole units; the closing amount is stored as given.
    const QString sql =
        QStringLiteral("Insert into Exercice_Table (Ouverture_Date , Ouverture_Montant) VALUES (%1,%2)")
            .arg(Date_Heure_Vers_SQL(date_heure.date().toString(Format_Date),
                                     date_heure.time().toString(Format_Heure)))
            .arg(Reel_Vers_SQL(std::trunc(montant)));
    // Under a token: an opening retried after an answer lost in its commit opens no second period.
    // Another till may have opened one since this one saw the period closed: two open periods
    // would leave the first without a close and without a report, so that one is taken.
    bool deja_ouverte = false;
    // The token is the SQL text itself, so only an identical opening counts as a retry.
    const Issue_Enregistrement issue = ouverture_exercice_.enregistrer(sql.toUtf8(), [&] {
        const Donnees_Ptr d = Interroger_Transaction(
            QStringLiteral("SELECT Ouverture_Date IS NOT NULL AND Cloture_Date IS NULL FROM Exercice_Table "
                           "ORDER BY Exercice_ID DESC LIMIT 1 FOR UPDATE"));
        // Open means an opening date is set and no closing date is.
        deja_ouverte = d->nb_lignes() > 0 && d->entier(0, 0) != 0;
        if (!deja_ouverte)
            Executer_SQL(sql);
    });
    // The state is reloaded on every outcome, so the counter shows whichever period is now
    // current.
    Charger_Etat_Exercice();
    if (issue != Issue_Enregistrement::Applique)
        interlocuteur_.message(Message_Deja_Enregistre(
            issue, QStringLiteral("L'ouverture de la période avait déjà été enregistrée")));
    else if (deja_ouverte)
        interlocuteur_.message(QStringLiteral(
            "Une période de caisse venait d'être ouverte sur un autre poste : elle continue ici."));
    // Doubtful sales come back only into an open period.
    if (session_.exercice.ouvert)
        Reprendre_Ventes_En_Doute();
}

QString Comptoir::Cloture_Refusee(qint64 exercice) {
    const Donnees_Ptr p = Interroger_Transaction(
        QStringLiteral("SELECT Cloture_Date FROM Exercice_Table WHERE Exercice_ID=%1 FOR UPDATE")
            .arg(exercice));
    // No row, or no closing date, gives an empty refusal, and the close proceeds.
    if (p->nb_lignes() == 0 || p->est_nul(0, 0))
        return {};
    // Who closed it, when the close was recorded (a period closed by an older version was not).
    const Donnees_Ptr j = Interroger_Transaction(
        QStringLiteral(
            "SELECT (SELECT Nom FROM User_Table WHERE User_Table.User_ID=journal_actions_table.User_ID), "
            "Date_Action FROM journal_actions_table WHERE Exercice_ID=%1 AND Action='%2' "
            "ORDER BY Action_ID LIMIT 1")
            .arg(QString::number(exercice), Echapper_Quotes(Actions_Sensibles::Cloture_Exercice)));
    // Without a close in the log, the message gives only the closing date.
    if (j->nb_lignes() == 0 || j->est_nul(0, 1))
        return QStringLiteral("Cette période de caisse a déjà été clôturée le %1 : rien n'a été enregistré.")
            .arg(p->date(0, 0).toString(Format_Date));
    const QDateTime quand = j->date_heure(0, 1);
    return QStringLiteral("Cette période de caisse a déjà été clôturée par %1 le %2 à %3 : rien n'a été "
                          "enregistré.")
        .arg(j->est_nul(0, 0) ? QStringLiteral("un autre utilisateur") : j->texte(0, 0),
             quand.date().toString(Format_Date), quand.time().toString(Format_Heure));
}

void Comptoir::Cloturer_Exercice(double montant) {
    const qint64 cloture = session_.exercice.exercice_id;
    // A period is closed once: another till's close stays as it was counted, with its report.
    QString refus;
    // With no period, there is no transaction; refus stays empty and the sales are still cleared.
    if (cloture != 0)
        Executer_Transaction([&] {
            refus = Cloture_Refusee(cloture);
            if (!refus.isEmpty())
                return;
            Executer_SQL(
                QStringLiteral(
                    "UpDate Exercice_Table Set Cloture_Montant=%1, Cloture_Date=%2 WHERE Exercice_ID=%3")
                    .arg(Reel_Vers_SQL(montant), Date_Valeur_Vers_SQL(QDate::currentDate()),
                         QString::number(cloture)));
            Journaliser_Action(Actions_Sensibles::Cloture_Exercice,
                               QStringLiteral("Période N° %1").arg(cloture), QString(),
                               Texte_Reel_Simple(montant), session_, cloture);
        });
    // Told once the transaction is over, and this till's unfinished sales kept for the next
    // period: nothing of this close was written.
    if (!refus.isEmpty()) {
        Charger_Etat_Exercice();
        interlocuteur_.message(refus);
        return;
    }
    // The sales in memory and the list of reopened ones are cleared only after a close that went
    // through.
    ventes_.vider();
    rouvertes_.clear();
    Charger_Etat_Exercice();
    // The signal is emitted only when a period existed and the reloaded state shows it closed.
    if (cloture != 0 && !session_.exercice.ouvert)
        emit Exercice_Cloture(cloture);
}

void Comptoir::Activation() {
    // The first run on a workstation starts the first period by itself; once one exists the
    // cashier opens and closes them.
    if (session_.utilisateur.premiere_fois && session_.exercice.exercice_id == 0)
        Ouvrir_Exercice(QDateTime::currentDateTime(), 0);
    if (session_.exercice.ouvert)
        Reprendre_Ventes_En_Doute();
}

void Comptoir::Commencer() {
    // A cancelled dialog changes nothing.
    if (const std::optional<Dialogues_Comptoir::Ouverture> o = dialogues_.ouverture())
        Ouvrir_Exercice(o->date_heure, o->montant);
}

void Comptoir::Cloturer() {
    if (const std::optional<double> m = dialogues_.cloture())
        Cloturer_Exercice(*m);
}

// --- Display

QString Comptoir::Texte_Entete() const {
    // The heading and the client line are empty when there is no sale.
    return ventes_.est_vide() ? QString() : QStringLiteral(" Vente N° %1").arg(ventes_.cle_courante());
}

QString Comptoir::Texte_Client() const {
    return ventes_.est_vide()
               ? QString()
               : QStringLiteral("Client: ") + ventes_.documents().texte(QStringLiteral("Client"));
}

QString Comptoir::Texte_Total() const {
    // With no sale, the total shown is 0.
    const double total = ventes_.est_vide() ? 0 : ventes_.documents().reel(QStringLiteral("Montant_Total"));
    return Formater_Nombre(total, Format_Montant_Vente, QLatin1Char('.'));
}
