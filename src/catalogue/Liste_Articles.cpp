/*
 * Keeps the catalogue screen's article list and the four lists that follow its current row:
 * packets linked by Article_Parent_ID, and extra barcodes and sale and reception totals linked by
 * Article_ID. All of them read their SQL from one shared registry. Ouvrir must run first; it opens
 * the articles and then the detail lists against them, while sales and receptions are read only on
 * the first Charger_Ventes or Charger_Arrivages. The deletes write the database and then drop the
 * row, and the En_Memoire methods add or edit rows in the lists themselves, so the screen follows
 * without a full reread.
 */
#include "Liste_Articles.h"

#include "Codes_Internes.h"
#include "Fiche_Article.h"
#include "Formats.h"
#include "Interlocuteur.h"
#include "Modele_Jeu_Resultats.h"
#include "Operations_Jeu_Resultats.h"
#include "Pays_Origine.h"
#include "Recherche_Tapee.h"
#include "Saisie_Recherche.h"

#include <cmath>
#include <tuple>

namespace {
const QString Article_ID = QStringLiteral("Article_ID");
// Prices in the lists show one decimal; the amounts and quantities of the sale and reception
// totals show two.
const QString Format_Prix_Liste = QStringLiteral("# ### ##0.0 DA");
const QString Format_Montant = QStringLiteral("# ### ##0.00 DA");
const QString Format_Quantite = QStringLiteral("# ### ##0.00");

// Each group shows its total quantity and amounts: the lines of one price, summed.
const QString Requete_Ventes =
    QStringLiteral("SELECT\n Article_ID\n,PU \n,Prix_Achat\n,SUM(Quantite) AS "
                   "Quantite\n,SUM(PU * Quantite) AS Montant_Vente\n,SUM(Prix_Achat* "
                   "Quantite) AS Montant_Achat\n,SUM((PU - Prix_Achat)* Quantite) AS  "
                   "Montant_Benefice\nFROM VenteArticle_table\nGROUP BY Article_ID, PU, "
                   "Prix_Achat");
// Receptions are grouped by article and purchase price only, so each price paid gives one row with
// its total quantity and cost.
const QString Requete_Receptions = QStringLiteral(
    "SELECT\n *\n FROM\n(SELECT\n Article_ID\n,Prix_Achat \n,SUM(Quantite) AS Quantite\n,SUM(Prix_Achat* "
    "Quantite) AS Montant_Achat\nFROM ReceptionArticle_table\nGROUP BY Article_ID, Prix_Achat) AS AA");

// True as soon as one character lies outside 0 to 9; an empty text gives false, as a barcode does.
bool a_un_caractere_non_chiffre(const QString& t) {
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return true;
    return false;
}

// Appends a row to a detail list whatever its master shows: the row's link fields are
// set from the values, not from the master's current row.
void ajouter_ligne_detail(Jeu_Resultats& jeu, const std::vector<std::pair<QString, QVariant>>& valeurs) {
    // The master is unhooked only for the append and then restored, so the list follows the master
    // again afterwards.
    Jeu_Resultats* maitre = jeu.maitre();
    jeu.definir_maitre(nullptr);
    jeu.ajouter_ligne();
    for (const auto& [champ, valeur] : valeurs)
        jeu.definir_valeur(champ, valeur);
    jeu.definir_maitre(maitre);
}
} // namespace

Liste_Articles::Liste_Articles(QObject* parent)
    : QObject(parent), article_(QStringLiteral("Article"), &requetes_),
      paquets_(QStringLiteral("Packet"), &requetes_), code_bar_(QStringLiteral("CodeBar"), &requetes_),
      vente_(QStringLiteral("VenteArticle"), &requetes_),
      reception_(QStringLiteral("ReceptionArticle"), &requetes_) {
    // Rows flagged Supprime are left out of the article list.
    requetes_.definir_sql(Requete_Article(), QStringLiteral("select * from Article_Table WHERE Supprime<>1"));
    // Only rows with a parent are ever shown as a packet of the current article: the rest of
    // the table would be loaded for nothing.
    requetes_.definir_sql(QStringLiteral("PacketProvider"),
                          QStringLiteral("select * from Article_Table WHERE Article_Parent_ID<>0"));
    requetes_.definir_sql(QStringLiteral("CodeBarProvider"),
                          QStringLiteral("SELECT * FROM Article_BC_Table"));
    // Sales of one article at the same PU and purchase price form one row: lines of 3 and 1 at PU
    // 100 with Prix_Achat 80 give Quantite 4, Montant_Vente 400, Montant_Achat 320 and
    // Montant_Benefice 80; a different price starts a new row.
    requetes_.definir_sql(QStringLiteral("VenteArticleProvider"), Requete_Ventes);
    requetes_.definir_sql(QStringLiteral("ReceptionArticleProvider"), Requete_Receptions);

    Ajouter_Champ_Pays_Origine(article_);
    article_.definir_format(QStringLiteral("Quantite"), QStringLiteral("# ### ### #### ##0.00"));
    article_.definir_format(QStringLiteral("Prix_Achat"), Format_Prix_Liste);
    article_.definir_format(QStringLiteral("Prix_Vente"), Format_Prix_Liste);
    // Words are found however they are typed: "CAFÉ" finds "Café", "CAFE" and "café".
    article_.definir_options_filtre({true, true});
    // Ordinary articles only, until the user types in the search field.
    article_.definir_filtre(QStringLiteral("Article_Parent_ID=0"));
    article_.activer_filtre(true);

    // Packets follow the current article through their parent's id; the other three lists follow
    // it through the same Article_ID.
    paquets_.definir_champs_lien(QStringLiteral("Article_Parent_ID"), Article_ID);
    paquets_.definir_format(QStringLiteral("Prix_Achat"), Format_Prix_Liste);
    paquets_.definir_format(QStringLiteral("Prix_Vente"), Format_Prix_Liste);
    code_bar_.definir_champs_lien(Article_ID, Article_ID);
    vente_.definir_champs_lien(Article_ID, Article_ID);
    reception_.definir_champs_lien(Article_ID, Article_ID);
    for (Jeu_Resultats* j : {&vente_, &reception_}) {
        j->definir_format(QStringLiteral("Quantite"), Format_Quantite);
        for (const char* champ : {"PU", "Prix_Achat", "Montant_Vente", "Montant_Achat", "Montant_Benefice"})
            j->definir_format(QLatin1String(champ), Format_Montant);
    }

    // Each code_barre_ajoute notice adds the row to the barcode list; see
    // ajouter_code_barre_en_memoire.
    connect(&Avis_Catalogue::Instance(), &Avis_Catalogue::code_barre_ajoute, this,
            &Liste_Articles::ajouter_code_barre_en_memoire);
}

void Liste_Articles::Ouvrir() {
    // The row to return to: the current number when the list is open on a row, else 1, so a first
    // opening starts on the first article.
    const int numero = article_.est_ouvert() && article_.numero() > 0 ? article_.numero() : 1;
    // The grid keeps its last rows until the list is whole again.
    if (sources_.article)
        sources_.article->delier();
    // Reinitialiser rather than Fermer: at the first opening the sets are closed and have no
    // query yet.
    Reinitialiser_Jeu_Resultats(article_, Requete_Article());
    Ouvrir_Jeu_Resultats(article_, nullptr);
    Reinitialiser_Jeu_Resultats(paquets_, QStringLiteral("PacketProvider"));
    Ouvrir_Jeu_Resultats(paquets_, sources_.paquets, &article_);
    // The barcode list is read only when closed: Tout_Relire closes it first to force a new read,
    // while a plain Ouvrir keeps the rows it has.
    if (!code_bar_.est_ouvert()) {
        Reinitialiser_Jeu_Resultats(code_bar_, QStringLiteral("CodeBarProvider"));
        Ouvrir_Jeu_Resultats(code_bar_, sources_.code_bar, &article_);
    }
    if (sources_.article)
        sources_.article->lier(&article_);
    Ajouter_Index_Tri(article_);
    // The row number is restored, not the article, so after a reread a different article may sit
    // at that number.
    article_.aller_a(numero);
    Calculer_Capital();
}

void Liste_Articles::Tout_Relire() {
    code_bar_.fermer();
    Ouvrir();
    // Sales and receptions are read again only if they were already loaded; otherwise they wait
    // for Charger_Ventes or Charger_Arrivages.
    for (auto [jeu, requete, charge] :
         {std::tuple{&vente_, QStringLiteral("VenteArticleProvider"), ventes_chargees_},
          std::tuple{&reception_, QStringLiteral("ReceptionArticleProvider"), arrivages_chargees_}})
        if (charge) {
            Reinitialiser_Jeu_Resultats(*jeu, requete);
            Ouvrir_Jeu_Resultats(*jeu, jeu == &vente_ ? sources_.vente : sources_.reception, &article_);
        }
}

void Liste_Articles::Calculer_Capital() {
    capital_ = Lire_Capital();
    capital_connu_ = true;
}

QString Liste_Articles::Texte_Capital() const {
    // Shows "----" until Calculer_Capital has run once.
    if (!capital_connu_)
        return QStringLiteral("----");
    return QStringLiteral("Capital=") + Formater_Nombre(capital_, Format_Montant);
}

QString Liste_Articles::Texte_Ligne() const {
    if (!article_.est_ouvert())
        return QStringLiteral("----");
    if (article_.est_vide())
        return QStringLiteral("Pas d'article");
    // For example "Article 3 sur 120": the current row number, then the row count of the list.
    return QStringLiteral("Article %1 sur %2").arg(article_.numero()).arg(article_.nb_lignes());
}

bool Liste_Articles::Article_Est_Paquet() const {
    // A packet is any row whose Article_Parent_ID is not 0; an empty list gives false.
    return !article_.est_vide() && article_.entier(QStringLiteral("Article_Parent_ID")) != 0;
}

void Liste_Articles::Appliquer_Recherche(const QString& texte) {
    // Any non-digit character means a word search through Recherche_Tapee with the filter on. Only
    // digits, or an empty text, turn the filter off and clear it, so every row shows, packets
    // included.
    if (a_un_caractere_non_chiffre(texte)) {
        article_.activer_filtre(true);
        recherche_.Appliquer(article_, texte);
    } else {
        // A barcode being typed or scanned: every row, for the exact look-ups of Enter.
        article_.activer_filtre(false);
        article_.definir_filtre(QString());
    }
}

Liste_Articles::Action_Scan Liste_Articles::Traiter_Scan(const QString& texte) {
    Action_Scan action;
    // Text not classed as a barcode returns the action as it was constructed, with nothing set.
    if (Classer_Saisie(texte) != Saisie_Code_Barre)
        return action;
    // The search runs first, so for a digit code the look-ups below see every row.
    Appliquer_Recherche(texte);
    // An internal code is looked for in the list itself, by external code and then by article
    // code. If it is found, the action edits that article; if not, it creates one with the code
    // and sets cacher_associer.
    if (Est_Code_Interne(texte)) {
        if (article_.localiser(QStringLiteral("Code_Externe"), texte) ||
            article_.localiser(QStringLiteral("Code_Article"), texte)) {
            action.genre = Action_Scan::Modifier;
            action.article_id = article_.entier(Article_ID);
        } else {
            action.genre = Action_Scan::Creer;
            action.code = texte;
            action.cacher_associer = true;
        }
        return action;
    }
    // Any other code is looked up in the database. The action becomes Modifier only when the
    // article and that code are both found in the lists; otherwise the action is returned unset.
    if (const std::optional<Fiche_Article> fiche = Chercher_Article_Par_Code(texte)) {
        if (article_.localiser(Article_ID, fiche->article_id) &&
            code_bar_.localiser(QStringLiteral("CodeBar"), texte)) {
            action.genre = Action_Scan::Modifier;
            action.article_id = fiche->article_id;
        }
        return action;
    }
    // No article has the code, so an article carrying it is to be created.
    action.genre = Action_Scan::Creer;
    action.code = texte;
    return action;
}

Saisie_Article Liste_Articles::Saisie_Article_Courant() const {
    Saisie_Article s;
    // With an empty list, every field keeps its default.
    if (article_.est_vide())
        return s;
    s.code_barre = article_.texte(QStringLiteral("Code_Externe"));
    s.designation = article_.texte(QStringLiteral("Designation"));
    s.marque = article_.texte(QStringLiteral("Marque"));
    s.intitule = article_.texte(QStringLiteral("Intitule"));
    s.contenance = article_.texte(QStringLiteral("Contenance"));
    s.prix_vente = article_.reel(QStringLiteral("Prix_Vente"));
    s.prix_achat = article_.reel(QStringLiteral("Prix_Achat"));
    s.quantite = article_.reel(QStringLiteral("Quantite"));
    s.stock_min = article_.reel(QStringLiteral("Stock_Min"));
    s.peremption = article_.date(QStringLiteral("Peremption_Date"));
    s.photo = article_.binaire(QStringLiteral("Photo"));
    return s;
}

Saisie_Paquet Liste_Articles::Saisie_Paquet_Nouveau() const {
    Saisie_Paquet s;
    // A new packet takes its parent's text and photo; FARDEAU and a count of 1 are only starting
    // values.
    s.designation = article_.texte(QStringLiteral("Designation"));
    s.marque = article_.texte(QStringLiteral("Marque"));
    s.intitule_parent = article_.texte(QStringLiteral("Intitule"));
    s.contenance = article_.texte(QStringLiteral("Contenance"));
    s.photo = article_.binaire(QStringLiteral("Photo"));
    s.nomenclature = QStringLiteral("FARDEAU");
    s.nombre = 1;
    return s;
}

Saisie_Paquet Liste_Articles::Saisie_Paquet_Courant() const {
    // Packaging, codes, prices and count come from the current packet, while designation, brand,
    // wording, contents and photo stay the parent's; the count loses its fraction, so 12.7 gives
    // 12.
    Saisie_Paquet s = Saisie_Paquet_Nouveau();
    if (paquets_.est_vide())
        return s;
    s.nomenclature = paquets_.texte(QStringLiteral("Nomenclature"));
    s.code_barre = paquets_.texte(QStringLiteral("Code_Externe"));
    s.prix_vente = paquets_.reel(QStringLiteral("Prix_Vente"));
    s.prix_achat = paquets_.reel(QStringLiteral("Prix_Achat"));
    s.nombre = std::trunc(paquets_.reel(QStringLiteral("Packet_Quantite_Unitaire")));
    return s;
}

qint64 Liste_Articles::Article_Courant_ID() const {
    // 0 stands for no row.
    return article_.est_vide() ? 0 : article_.entier(Article_ID);
}

qint64 Liste_Articles::Paquet_Courant_ID() const {
    return paquets_.est_vide() ? 0 : paquets_.entier(Article_ID);
}

void Liste_Articles::Recharger_Articles(qint64 article_id) {
    Actualiser_Jeu_Resultats(article_, sources_.article, Requete_Article(), nullptr, nullptr, nullptr,
                             Article_ID);
    // After the reread, the given article is made current again; if it is gone, the result of
    // localiser is ignored.
    article_.localiser(Article_ID, article_id);
}

void Liste_Articles::Ajouter_Paquet_En_Memoire(qint64 paquet_id, const QString& code_article,
                                               const Saisie_Paquet& s) {
    if (!paquets_.est_ouvert())
        return;
    // The parent id is taken from the current article, so that article must be current. The
    // wording is built by Intitule_Paquet from the parent's wording, the packaging and the count.
    ajouter_ligne_detail(
        paquets_, {{Article_ID, paquet_id},
                   {QStringLiteral("Article_Parent_ID"), article_.entier(Article_ID)},
                   {QStringLiteral("Nomenclature"), s.nomenclature},
                   {QStringLiteral("Code_Article"), code_article},
                   {QStringLiteral("Code_Externe"), s.code_barre},
                   {QStringLiteral("Designation"), s.designation},
                   {QStringLiteral("Marque"), s.marque},
                   {QStringLiteral("Intitule"), Intitule_Paquet(s.intitule_parent, s.nomenclature, s.nombre)},
                   {QStringLiteral("Contenance"), s.contenance},
                   {QStringLiteral("Prix_Vente"), s.prix_vente},
                   {QStringLiteral("Prix_Achat"), s.prix_achat},
                   {QStringLiteral("Packet_Quantite_Unitaire"), std::trunc(s.nombre)},
                   {QStringLiteral("Photo"), s.photo}});
    // The new packet becomes the current one.
    paquets_.localiser(Article_ID, paquet_id);
}

void Liste_Articles::Modifier_Paquet_En_Memoire(const Saisie_Paquet& s) {
    if (paquets_.est_vide())
        return;
    // The id is kept so the edited packet can be made current again after its fields change;
    // designation and brand are left as they are.
    const qint64 id = paquets_.entier(Article_ID);
    paquets_.definir_valeur(QStringLiteral("Code_Externe"), s.code_barre);
    paquets_.definir_valeur(QStringLiteral("Prix_Vente"), s.prix_vente);
    paquets_.definir_valeur(QStringLiteral("Prix_Achat"), s.prix_achat);
    paquets_.definir_valeur(QStringLiteral("Nomenclature"), s.nomenclature);
    paquets_.definir_valeur(QStringLiteral("Packet_Quantite_Unitaire"), std::trunc(s.nombre));
    paquets_.definir_valeur(QStringLiteral("Photo"), s.photo);
    paquets_.definir_valeur(QStringLiteral("Contenance"), s.contenance);
    paquets_.definir_valeur(QStringLiteral("Intitule"),
                            Intitule_Paquet(s.intitule_parent, s.nomenclature, s.nombre));
    paquets_.localiser(Article_ID, id);
}

namespace {
// The current row's article, once the user agreed: the database first, so that a refused
// delete leaves the row where the user sees it.
bool supprimer_courant(Jeu_Resultats& jeu, Interlocuteur& interlocuteur, void (*supprimer)(qint64)) {
    if (jeu.est_vide())
        return false;
    const qint64 id = jeu.entier(Article_ID);
    if (!interlocuteur.alerte(QStringLiteral("Voulez vous vraiment supprimer cet article?")))
        return false;
    supprimer(id);
    // The row is found again by the id read before the question, and is removed only if it is
    // still there.
    if (jeu.localiser(Article_ID, id))
        jeu.supprimer_ligne();
    return true;
}
} // namespace

bool Liste_Articles::Supprimer_Article(Interlocuteur& interlocuteur) {
    // ::Supprimer_Article is the database step, not this method.
    return supprimer_courant(article_, interlocuteur, &::Supprimer_Article);
}

bool Liste_Articles::Supprimer_Paquet(Interlocuteur& interlocuteur) {
    return supprimer_courant(paquets_, interlocuteur, &::Supprimer_Paquet);
}

bool Liste_Articles::Supprimer_Code_Barre(Interlocuteur& interlocuteur) {
    if (code_bar_.est_vide())
        return false;
    // The article and the code are both kept before the question, for the database statement.
    const qint64 id = code_bar_.entier(Article_ID);
    const QString code = code_bar_.texte(QStringLiteral("CodeBar"));
    if (!interlocuteur.alerte(QStringLiteral("Voulez vous vraiment supprimer ce code a barres?")))
        return false;
    ::Supprimer_Code_Barre(id, code);
    // The statement removed every row of that code for the article: so does the list.
    code_bar_.supprimer_ligne();
    // localiser moves to each remaining row of that code until none is left.
    while (code_bar_.localiser(QStringLiteral("CodeBar"), code))
        code_bar_.supprimer_ligne();
    return true;
}

bool Liste_Articles::Remplir_Article_BC_Table(Interlocuteur& interlocuteur) {
    if (!interlocuteur.alerte(
            QStringLiteral("Reconstruire la liste des codes à barres à partir du code à barres "
                           "principal de chaque article? Les codes à barres ajoutés seront "
                           "perdus.")))
        return false;
    ::Remplir_Article_BC_Table();
    // The rebuilt table is read again and linked to the articles, as in Ouvrir.
    Reinitialiser_Jeu_Resultats(code_bar_, QStringLiteral("CodeBarProvider"));
    Ouvrir_Jeu_Resultats(code_bar_, sources_.code_bar, &article_);
    return true;
}

void Liste_Articles::Charger_Ventes() {
    // Sales are read once. Later calls do nothing, and Tout_Relire reloads them because this flag
    // is set.
    if (ventes_chargees_)
        return;
    Reinitialiser_Jeu_Resultats(vente_, QStringLiteral("VenteArticleProvider"));
    Ouvrir_Jeu_Resultats(vente_, sources_.vente, &article_);
    ventes_chargees_ = true;
}

void Liste_Articles::Charger_Arrivages() {
    if (arrivages_chargees_)
        return;
    Reinitialiser_Jeu_Resultats(reception_, QStringLiteral("ReceptionArticleProvider"));
    Ouvrir_Jeu_Resultats(reception_, sources_.reception, &article_);
    arrivages_chargees_ = true;
}

void Liste_Articles::ajouter_code_barre_en_memoire(qint64 bc_id, qint64 article_id, const QString& code) {
    // A closed barcode list is not opened for one row.
    if (!code_bar_.est_ouvert())
        return;
    try {
        // The row goes in through ajouter_ligne_detail, so its article id is the one given even
        // when another article is current; the list then moves to the code.
        ajouter_ligne_detail(
            code_bar_,
            {{QStringLiteral("BC_ID"), bc_id}, {Article_ID, article_id}, {QStringLiteral("CodeBar"), code}});
        code_bar_.localiser(QStringLiteral("CodeBar"), code);
    } catch (...) {
        // The list only misses a row until it is read again.
    }
}
