#include "Inventaire.h"

#include "Codes_Internes.h"
#include "Erreur_BDD.h"
#include "Fiche_Article.h"
#include "Formats.h"
#include "Interlocuteur.h"
#include "Journal_Actions.h"
#include "Literaux.h"
#include "Modele_Jeu_Resultats.h"
#include "Operations_Jeu_Resultats.h"
#include "Pays_Origine.h"
#include "Saisie_Recherche.h"
#include "Sql.h"
#include "Transaction.h"

namespace {
const QString Article_ID = QStringLiteral("Article_ID");
const QString Format_Montant = QStringLiteral("# ### ##0.00 DA");
const QString Lecture_Drapeau =
    QStringLiteral("Select Inventaire_Ouvert FROM informations_personnelles_table");

// Only the columns the window shows, searches, exports or values: the whole table with its
// photos would be read again after every count.
const QString Requete_Inventaire = QStringLiteral(
    "SELECT Article_ID, Article_Parent_ID, Code_Article, Code_Externe, Designation, Marque, Intitule, "
    "Contenance, Quantite, Quantite_Theorique, Quantite_Reelle, Quantite_Modified, Prix_Achat, Prix_Vente, "
    "Supprime FROM article_table");

const QString Requete_Capital = QStringLiteral(
    "SELECT (SELECT COALESCE(SUM(Prix_Achat*Quantite_Theorique) , 0) FROM Article_Table WHERE "
    "Quantite_Theorique>0) AS Capital_Theorique,"
    "(SELECT COALESCE(SUM(Prix_Achat*Quantite_Reelle) , 0) FROM Article_Table WHERE Quantite_Reelle>0) AS "
    "Capital_Reel,"
    "(SELECT COALESCE(SUM(Prix_Vente*Quantite_Theorique) , 0) FROM Article_Table WHERE "
    "Quantite_Theorique>0) AS PU_Theorique,"
    "(SELECT COALESCE(SUM(Prix_Vente*Quantite_Reelle) , 0) FROM Article_Table WHERE Quantite_Reelle>0) AS "
    "PU_Reel,"
    "(SELECT PU_Theorique - PU_Reel) AS Ecart_Vente,"
    "(SELECT Capital_Theorique - Capital_Reel) AS Ecart_Achat");

bool drapeau_ouvert(const Donnees_Ptr& d) {
    return d && d->nb_lignes() > 0 && d->nb_champs() > 0 && !d->est_nul(0, 0) && d->reel(0, 0) != 0;
}

// Between the question and the answer another workstation may have opened or closed the
// inventory: the flag is read again under lock, so that an opening never wipes out the counts
// of an inventory opened meanwhile, nor a closing apply counts twice.
bool changer_etat(bool ouvrir) {
    Transaction t;
    if (drapeau_ouvert(Interroger_Transaction(Lecture_Drapeau + QStringLiteral(" FOR UPDATE"))) == ouvrir)
        return false;
    if (ouvrir) {
        Executer_SQL(QStringLiteral("UpDate informations_personnelles_table SET Inventaire_Ouvert=1"));
        Executer_SQL(
            QStringLiteral("UpDate Article_Table SET Quantite_Modified=0 , Quantite_Theorique=Quantite, "
                           "Quantite_Reelle=0, Quantite_Comptage=NULL"));
    } else {
        // The count is what the shelf held when it was typed: what was sold or received since
        // is added to it, or the day's sales would come back into the stock. A count typed
        // before the stock at that moment was kept (an older version) is taken as it is.
        const QString compte_et_mouvements = QStringLiteral(
            "Quantite_Reelle + (IFNULL(Quantite, 0) - IFNULL(Quantite_Comptage, IFNULL(Quantite, 0)))");
        // The record says how far the counted stock moved, article by article, read under lock
        // before it is applied: a sale waits for the close rather than slip between the two.
        const Donnees_Ptr e = Interroger_Transaction(
            QStringLiteral(
                "SELECT Article_ID, CONCAT_WS(' ', Designation, Marque, Intitule), IFNULL(Quantite, 0), "
                "%1 FROM Article_Table WHERE Quantite_Modified=1 ORDER BY Article_ID FOR UPDATE")
                .arg(compte_et_mouvements));
        double avant = 0, apres = 0;
        std::vector<Entree_Journal> comptes;
        comptes.reserve(size_t(e->nb_lignes()));
        for (int l = 0; l < e->nb_lignes(); ++l) {
            const double ancien = e->reel(l, 2), nouveau = e->est_nul(l, 3) ? 0 : e->reel(l, 3);
            avant += ancien;
            apres += nouveau;
            comptes.push_back({Document_Article(e->entier(l, 0), e->texte(l, 1)), Texte_Stock(ancien),
                               Texte_Stock(nouveau)});
        }
        Executer_SQL(QStringLiteral("UpDate informations_personnelles_table SET Inventaire_Ouvert=0"));
        Executer_SQL(QStringLiteral("UpDate Article_Table SET Quantite=%1 WHERE Quantite_Modified=1")
                         .arg(compte_et_mouvements));
        Journaliser_Action(Actions_Sensibles::Inventaire_Cloture,
                           e->nb_lignes() == 1 ? QStringLiteral("1 article compté")
                                               : QStringLiteral("%1 articles comptés").arg(e->nb_lignes()),
                           Texte_Stock(avant), Texte_Stock(apres));
        Journaliser_Actions(Actions_Sensibles::Stock_Compte, comptes);
    }
    t.valider();
    return true;
}

bool contient_litteral(const Donnees& d, int ligne, int champ, const QString& texte) {
    return champ >= 0 && !d.est_nul(ligne, champ) &&
           d.texte(ligne, champ).contains(texte, Qt::CaseInsensitive);
}
} // namespace

bool Inventaire_Est_Ouvert() {
    return drapeau_ouvert(Interroger_SQL(Lecture_Drapeau));
}

bool Ouvrir_Inventaire_Base() {
    return changer_etat(true);
}

bool Cloturer_Inventaire_Base() {
    return changer_etat(false);
}

void Enregistrer_Comptage(qint64 article_id, double quantite) {
    // The stock of this moment, in the same statement: a sale committed just before counts in
    // it, one just after moves the stock after it.
    Executer_SQL(QStringLiteral("UpDate Article_Table SET Quantite_Modified=1, Quantite_Reelle=%1, "
                                "Quantite_Comptage=IFNULL(Quantite, 0) WHERE Article_ID=%2")
                     .arg(Reel_Vers_SQL(quantite))
                     .arg(article_id));
}

Inventaire::Inventaire(QObject* parent)
    : QObject(parent), liste_(QStringLiteral("Inventaire"), &requetes_),
      copie_(QStringLiteral("Search"), &requetes_), capital_(QStringLiteral("Capital"), &requetes_) {
    requetes_.definir_sql(Requete_Liste(), Requete_Inventaire);
    requetes_.definir_copie(QStringLiteral("SearchProvider"), &liste_);

    liste_.ajouter_champ_calcule(
        {QStringLiteral("Ecart"), Type_Champ::Reel},
        [](const Donnees& d, int l) {
            return QVariant(d.reel(l, d.indice_champ(u"Quantite_Theorique")) -
                            d.reel(l, d.indice_champ(u"Quantite_Reelle")));
        },
        [](const Donnees& d, Donnees::Colonne& ecart) {
            const int theorique = d.indice_champ(u"Quantite_Theorique"),
                      reelle = d.indice_champ(u"Quantite_Reelle");
            ecart.reels.reserve(size_t(d.nb_lignes()));
            ecart.nuls.assign(size_t(d.nb_lignes()), 0);
            for (int l = 0; l < d.nb_lignes(); ++l)
                ecart.reels.push_back(d.reel(l, theorique) - d.reel(l, reelle));
        });
    Ajouter_Champ_Pays_Origine(liste_);
    // A packet's stock is its parent's: it is counted there.
    liste_.definir_filtre(QStringLiteral("Article_Parent_ID=0"));
    liste_.activer_filtre(true);

    Options_Filtre o;
    o.sans_casse = true;
    o.comparaison_partielle = false;
    copie_.definir_options_filtre(o);

    for (const char* champ :
         {"Capital_Theorique", "Capital_Reel", "Ecart_Achat", "PU_Theorique", "PU_Reel", "Ecart_Vente"})
        capital_.definir_format(QLatin1String(champ), Format_Montant);
}

void Inventaire::Ouvrir() {
    const int numero = liste_.est_ouvert() && liste_.numero() > 0 ? liste_.numero() : 1;
    if (sources_.liste)
        sources_.liste->delier();
    Reinitialiser_Jeu_Resultats(liste_, Requete_Liste());
    Ouvrir_Jeu_Resultats(liste_, nullptr, nullptr, sources_.vider_recherche, &copie_);
    Calculer_Les_Capitaux();
    if (sources_.liste)
        sources_.liste->lier(&liste_);
    Ajouter_Index_Tri(liste_);
    Ajouter_Index_Tri(copie_);
    Suivre_Ordre_Liste();
    liste_.aller_a(numero);
}

void Inventaire::Recharger() {
    Actualiser_Jeu_Resultats(liste_, sources_.liste, Requete_Liste(), sources_.vider_recherche, &copie_,
                             nullptr, Article_ID);
    Suivre_Ordre_Liste();
    Calculer_Les_Capitaux();
}

void Inventaire::Capitaux::ajouter(double prix_achat, double prix_vente, double theorique, double reelle,
                                   double signe) {
    // As the server sums them: only positive quantities are valued (a NULL price values nothing).
    if (theorique > 0) {
        achat_theorique += signe * prix_achat * theorique;
        vente_theorique += signe * prix_vente * theorique;
    }
    if (reelle > 0) {
        achat_reel += signe * prix_achat * reelle;
        vente_reel += signe * prix_vente * reelle;
    }
}

void Inventaire::Calculer_Les_Capitaux() {
    capitaux_ = {};
    if (!liste_.est_ouvert()) {
        const Donnees_Ptr d = Interroger_SQL(Requete_Capital);
        if (d && d->nb_lignes() > 0)
            capitaux_ = {d->reel(0, 0), d->reel(0, 1), d->reel(0, 2), d->reel(0, 3)};
        Publier_Capitaux();
        return;
    }
    // The list holds every article with the four values the summary needs: summing them here
    // spares the server four scans of the table after each reload.
    const Donnees& d = *liste_.donnees();
    const int pa = d.indice_champ(u"Prix_Achat"), pv = d.indice_champ(u"Prix_Vente"),
              qt = d.indice_champ(u"Quantite_Theorique"), qr = d.indice_champ(u"Quantite_Reelle");
    for (int l = 0; l < d.nb_lignes(); ++l)
        capitaux_.ajouter(d.reel(l, pa), d.reel(l, pv), d.reel(l, qt), d.reel(l, qr), 1);
    Publier_Capitaux();
}

void Inventaire::Publier_Capitaux() {
    auto d =
        std::make_shared<Donnees>(std::vector<Champ>{{QStringLiteral("Capital_Theorique"), Type_Champ::Reel},
                                                     {QStringLiteral("Capital_Reel"), Type_Champ::Reel},
                                                     {QStringLiteral("PU_Theorique"), Type_Champ::Reel},
                                                     {QStringLiteral("PU_Reel"), Type_Champ::Reel},
                                                     {QStringLiteral("Ecart_Vente"), Type_Champ::Reel},
                                                     {QStringLiteral("Ecart_Achat"), Type_Champ::Reel}});
    const int l = d->ajouter_ligne();
    const Capitaux& c = capitaux_;
    const double valeurs[] = {c.achat_theorique,
                              c.achat_reel,
                              c.vente_theorique,
                              c.vente_reel,
                              c.vente_theorique - c.vente_reel,
                              c.achat_theorique - c.achat_reel};
    for (int i = 0; i < 6; ++i)
        d->definir_reel(l, i, valeurs[i]);
    capital_.charger_donnees(std::move(d));
}

bool Inventaire::Remplacer_Ligne(const Donnees& lu, int ligne) {
    const qint64 article_id = lu.entier(ligne, lu.indice_champ(Article_ID));
    if (!liste_.est_ouvert() ||
        !(liste_.entier(Article_ID) == article_id || liste_.localiser(Article_ID, article_id)))
        return false;
    const auto valoriser = [&](double signe) {
        capitaux_.ajouter(liste_.reel(QStringLiteral("Prix_Achat")),
                          liste_.reel(QStringLiteral("Prix_Vente")),
                          liste_.reel(QStringLiteral("Quantite_Theorique")),
                          liste_.reel(QStringLiteral("Quantite_Reelle")), signe);
    };
    valoriser(-1);
    for (int c = 0; c < lu.nb_champs(); ++c) {
        const QString& nom = lu.champ(c).nom;
        const QVariant avant = liste_.valeur(nom), apres = lu.valeur(ligne, c);
        if (avant.isNull() == apres.isNull() && (avant.isNull() || avant == apres))
            continue;
        liste_.definir_valeur(nom, apres);
        // The edit may move the row in the order; a row that leaves the list (it became a
        // packet meanwhile) is not followed: everything is read again.
        if (liste_.entier(Article_ID) != article_id)
            return false;
    }
    valoriser(1);
    return true;
}

void Inventaire::Actualiser_Article(qint64 article_id) {
    const Donnees_Ptr lu =
        Interroger_SQL(Requete_Inventaire + QStringLiteral(" WHERE Article_ID=%1").arg(article_id));
    if (!lu || lu->nb_lignes() != 1 || lu->entier(0, lu->indice_champ(Article_ID)) != article_id ||
        !Remplacer_Ligne(*lu, 0)) {
        Recharger();
        return;
    }
    Publier_Capitaux();
    if (sources_.vider_recherche)
        sources_.vider_recherche();
}

void Inventaire::Actualiser_Comptes() {
    // A close changes the stock of the counted articles alone (through the index of the counted
    // flag): their rows read again and put in the list cost little beside the whole list read
    // again, unless most of the catalogue was counted. The summary values the frozen and
    // counted quantities, which a close leaves as they are; it is moved row by row all the same.
    const Donnees_Ptr lu = Interroger_SQL(Requete_Inventaire + QStringLiteral(" WHERE Quantite_Modified=1"));
    if (!lu || lu->nb_lignes() > Lignes_Max_Sans_Relecture || !liste_.est_ouvert()) {
        Recharger();
        return;
    }
    const qint64 courant = liste_.est_vide() ? 0 : liste_.entier(Article_ID);
    for (int l = 0; l < lu->nb_lignes(); ++l)
        if (!Remplacer_Ligne(*lu, l)) {
            Recharger();
            return;
        }
    if (courant != 0)
        liste_.localiser(Article_ID, courant);
    Publier_Capitaux();
    if (sources_.vider_recherche)
        sources_.vider_recherche();
}

QString Inventaire::Texte_Capital(const QString& champ) const {
    if (!capital_.est_ouvert() || capital_.est_vide())
        return QStringLiteral("----");
    return Formater_Nombre(capital_.reel(champ), Format_Montant);
}

QString Inventaire::Texte_Ligne() const {
    const int total = liste_.est_ouvert() ? liste_.nb_lignes() : 0;
    const int numero = liste_.est_ouvert() ? liste_.numero() : 0;
    return QStringLiteral("Ligne %1 sur %2 enregistrements").arg(numero).arg(total);
}

bool Inventaire::Cloture_ButtonClick(Interlocuteur& interlocuteur) {
    // When the answer is yes, an opening reads the list and its summary again, a close reads
    // back the counted rows; either way the flag ends as asked (changed here or on another
    // workstation meanwhile, and then the whole list is read again).
    if (Inventaire_Est_Ouvert())
        return !Cloturer_Inventaire(interlocuteur);
    return Ouvrir_Inventaire(interlocuteur);
}

bool Inventaire::Ouvrir_Inventaire(Interlocuteur& interlocuteur) {
    if (!interlocuteur.alerte(QStringLiteral("Voulez vous vraiment ouvrir un nouvel inventaire?")))
        return false;
    if (!Ouvrir_Inventaire_Base())
        interlocuteur.message(QStringLiteral("Un inventaire vient d'être ouvert sur un autre poste."));
    Recharger();
    return true;
}

bool Inventaire::Cloturer_Inventaire(Interlocuteur& interlocuteur) {
    if (!interlocuteur.alerte(
            QStringLiteral("La clôture de l'inventaire écrasera les anciennes quantités\n\rpar "
                           "les nouvelles quantités\n\rVoulez vous vraiment clôturer "
                           "l'inventaire en cours?")))
        return false;
    if (!Cloturer_Inventaire_Base()) {
        interlocuteur.message(QStringLiteral("L'inventaire vient d'être clôturé sur un autre poste."));
        Recharger();
        return true;
    }
    Actualiser_Comptes();
    return true;
}

bool Inventaire::Modifier_Quantite(Interlocuteur& interlocuteur) {
    if (!Inventaire_Est_Ouvert() || !liste_.est_ouvert() || liste_.est_vide())
        return false;
    const qint64 id = Article_Courant_ID();
    const std::optional<double> q = interlocuteur.quantite(liste_.reel(QStringLiteral("Quantite_Theorique")));
    if (!q)
        return false;
    Enregistrer_Comptage(id, *q);
    Actualiser_Article(id);
    return true;
}

bool Inventaire::Traitement_Nombre(const QString& texte) {
    if (!Inventaire_Est_Ouvert() || !liste_.est_ouvert() || liste_.est_vide())
        return false;
    // A weight counted keeps its decimals ("0,35" as "0.35").
    QString t = texte.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double n = t.toDouble(&ok);
    const qint64 id = Article_Courant_ID();
    Enregistrer_Comptage(id, ok ? n : 0);
    Actualiser_Article(id);
    return true;
}

QString Filtre_Recherche_Inventaire(const QString& texte) {
    const QStringList mots = texte.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (mots.size() <= 1)
        return QStringLiteral("Code_Article = '%%1%' or Code_Externe Like '%%1%' or "
                              "Designation Like '%%1%' or Marque Like '%%1%'")
            .arg(texte);
    // Several words: each of them somewhere, in any order ("THE MENTHE" finds "THE A LA
    // MENTHE"); a code has no spaces.
    QStringList conditions;
    for (const QString& mot : mots)
        conditions << QStringLiteral(
                          "(Code_Externe Like '%%1%' or Designation Like '%%1%' or Marque Like '%%1%')")
                          .arg(mot);
    return conditions.join(QStringLiteral(" and "));
}

void Inventaire::Rechercher(const QString& texte) {
    if (!copie_.est_ouvert())
        return;
    // Any block but the one a literal search left is the whole copy, as last reloaded.
    if (copie_.donnees() != sous_ensemble_)
        copie_entiere_ = copie_.donnees();
    const QString t = Echapper_Quotes(texte.toUpper());
    if (!texte.contains(QLatin1Char('%'))) {
        if (copie_entiere_ && copie_.donnees() != copie_entiere_)
            copie_.charger_donnees(copie_entiere_);
        const QString filtre = Filtre_Recherche_Inventaire(t);
        try {
            // A letter typed at the end narrows the copy: only the rows it shows are tested
            // again. Exact while no internal code holds a "%": the code's equality to "%text%"
            // then finds nothing, and each "contains" finds a part of what it found before.
            if (!recherche_.isEmpty() && texte.startsWith(recherche_) && !texte.contains(QLatin1Char('\\')) &&
                copie_.filtre() == recherche_filtre_ && copie_.donnees() == recherche_donnees_.lock() &&
                !Codes_Avec_Pourcent())
                copie_.restreindre_filtre(filtre);
            else
                copie_.definir_filtre(filtre);
            copie_.activer_filtre(true);
            recherche_ = texte;
            recherche_filtre_ = filtre;
            recherche_donnees_ = copie_.donnees();
        } catch (const Erreur_Filtre&) {
            // Typing goes on; the copy keeps its previous filter.
        }
    } else {
        // "%" is a wildcard of the filter language, with no escape: typed by the user it is
        // looked for as a character, here, and the copy shows only those rows.
        const Donnees& d = *copie_entiere_;
        const int code = d.indice_champ(u"Code_Article"), externe = d.indice_champ(u"Code_Externe"),
                  designation = d.indice_champ(u"Designation"), marque = d.indice_champ(u"Marque");
        const QString cherche = texte.toUpper();
        const QString code_egal = QLatin1Char('%') + cherche + QLatin1Char('%');
        std::vector<int> lignes;
        for (int l = 0; l < d.nb_lignes(); ++l)
            if ((code >= 0 && !d.est_nul(l, code) &&
                 d.texte(l, code).compare(code_egal, Qt::CaseInsensitive) == 0) ||
                contient_litteral(d, l, externe, cherche) || contient_litteral(d, l, designation, cherche) ||
                contient_litteral(d, l, marque, cherche))
                lignes.push_back(l);
        sous_ensemble_ = std::make_shared<Donnees>(d.extraire_lignes(lignes));
        copie_.definir_filtre(QString());
        copie_.charger_donnees(sous_ensemble_);
    }
    Suivre_Ordre_Liste();
    copie_.premier();
}

bool Inventaire::Codes_Avec_Pourcent() {
    if (!copie_entiere_ || codes_verifies_.lock() != copie_entiere_) {
        codes_verifies_ = copie_entiere_;
        codes_avec_pourcent_ = false;
        const int code = copie_entiere_ ? copie_entiere_->indice_champ(u"Code_Article") : -1;
        for (int l = 0; code >= 0 && l < copie_entiere_->nb_lignes() && !codes_avec_pourcent_; ++l)
            codes_avec_pourcent_ = copie_entiere_->texte(l, code).contains(QLatin1Char('%'));
    }
    return codes_avec_pourcent_;
}

void Inventaire::Suivre_Ordre_Liste() {
    if (!copie_.est_ouvert())
        return;
    const QString& index = liste_.index_courant();
    if (!index.isEmpty() && copie_.contient_index(index))
        copie_.selectionner_index(index);
    else if (!liste_.ordre_champs().isEmpty())
        copie_.trier_par(liste_.ordre_champs());
    else
        copie_.selectionner_index(QString());
}

bool Inventaire::Aller_Au_Suivant(Interlocuteur& interlocuteur) {
    if (!copie_.est_ouvert() || copie_.est_vide()) {
        interlocuteur.message(QStringLiteral("La recherche n'a donné aucun résultat!"));
        return false;
    }
    liste_.localiser(Article_ID, copie_.valeur(Article_ID));
    if (!copie_.suivant())
        copie_.premier();
    return true;
}

bool Inventaire::Aller_A_Code(const QString& champ, const QString& code) {
    if (liste_.localiser(champ, code))
        return true;
    // Packets are not listed: their code counts their parent. The additional barcodes of an
    // article find it as they do at the counter.
    std::optional<Fiche_Article> fiche = Chercher_Article_Par_Code(code);
    if (!fiche && champ == QLatin1String("Code_Externe")) {
        const Donnees_Ptr d = Interroger_SQL(
            QStringLiteral("SELECT Article_ID FROM Article_Table WHERE Code_Externe='%1' LIMIT 1")
                .arg(Echapper_Quotes(code)));
        if (d && d->nb_lignes() > 0)
            fiche = Charger_Article(d->entier(0, 0));
    }
    if (!fiche)
        return false;
    const qint64 id = fiche->parent_id != 0 ? fiche->parent_id : fiche->article_id;
    return liste_.localiser(Article_ID, id);
}

Inventaire::Resultat_Entree Inventaire::Search_EditEntree(const QString& texte,
                                                          Interlocuteur& interlocuteur) {
    Resultat_Entree r;
    if (texte.isEmpty())
        return r;
    // A weight ("0,35") is a count as much as "12" is.
    const Saisie_Classee saisie = Preparer_Saisie(texte);
    const QString& converti = saisie.texte;
    switch (saisie.classe) {
    case Saisie_Nombre:
        // The converted text: "&é" typed with the top row unshifted means 12, not 0.
        if (Traitement_Nombre(converti))
            r.genre = Resultat_Entree::Compte;
        break;
    case Saisie_Texte:
        if (Aller_Au_Suivant(interlocuteur))
            r.genre = Resultat_Entree::Recherche;
        break;
    case Saisie_Code_Barre:
        if (Est_Code_Interne(converti)) {
            if (Aller_A_Code(QStringLiteral("Code_Article"), converti)) {
                if (Modifier_Quantite(interlocuteur))
                    r.genre = Resultat_Entree::Compte;
            } else {
                r.genre = Resultat_Entree::Creer;
                r.code = converti;
            }
        } else if (Aller_A_Code(QStringLiteral("Code_Externe"), converti)) {
            if (Modifier_Quantite(interlocuteur))
                r.genre = Resultat_Entree::Compte;
        } else {
            interlocuteur.message(QStringLiteral("Cet article n'existe pas dans la base de données!"));
        }
        break;
    default:
        break;
    }
    return r;
}

void Inventaire::Trier_Par(const QString& champ) {
    const QString base = champ.toUpper();
    const QString nom =
        liste_.index_courant().compare(base + QStringLiteral("_ASC"), Qt::CaseInsensitive) == 0
            ? base + QStringLiteral("_DESC")
            : base + QStringLiteral("_ASC");
    if (!liste_.contient_index(nom))
        return;
    liste_.selectionner_index(nom);
    Suivre_Ordre_Liste();
}

qint64 Inventaire::Article_Courant_ID() const {
    return liste_.est_ouvert() && !liste_.est_vide() ? liste_.entier(Article_ID) : 0;
}
