/*
 * Keeps the history filter and one result set per list definition, each registered in the shared
 * statement registry under its own name. Filtrer_DataSet builds a list's statement from its
 * template and the filter, registers and attaches it, loads, detaches, then formats and indexes
 * the rows. It skips the load when the statement equals the one remembered for that list;
 * Oublier_Requetes and Actualiser clear what is remembered, so the next refresh reloads. Users and
 * cash periods are read by their own queries, apart from the lists.
 */
#include "Vue_Historique.h"

#include "Formats.h"
#include "Operations_Jeu_Resultats.h"
#include "Sql.h"

namespace {
const QString Requete_Utilisateurs =
    QStringLiteral("SELECT \nUser_ID , \nNom \nFROM User_Table \nWHERE Actif=1");
} // namespace

// Each list's set gets the definition's name and a pointer to registre_, which is declared before
// listes_ and is therefore destroyed after the sets that point to it.
Vue_Historique::Vue_Historique(const std::vector<Definition_Liste>& listes)
    : utilisateurs_(QStringLiteral("User")) {
    for (const Definition_Liste& d : listes) {
        Liste_Chargee l;
        l.nom = d.nom;
        l.modele = d.modele;
        l.jeu = std::make_unique<Jeu_Resultats>(d.nom, &registre_);
        listes_.push_back(std::move(l));
    }
}

Vue_Historique::~Vue_Historique() = default;

void Vue_Historique::Remplir_Les_Utilisateurs() {
    const Donnees_Ptr lus = Interroger_SQL(Requete_Utilisateurs);
    // The field definitions are copied in column order, so lus and d share column numbers and each
    // value below is copied by its number.
    std::vector<Champ> champs;
    for (int c = 0; c < lus->nb_champs(); ++c)
        champs.push_back(lus->champ(c));
    auto d = std::make_shared<Donnees>(champs);
    const int id = d->indice_champ(u"User_ID"), nom = d->indice_champ(u"Nom");
    // The "TOUS" row is added before any read row, with User_ID 0, so it heads the drop-down; with
    // no active user it is the only row.
    const int tous = d->ajouter_ligne();
    d->definir(tous, id, 0);
    d->definir(tous, nom, QStringLiteral("TOUS"));
    for (int l = 0; l < lus->nb_lignes(); ++l) {
        const int r = d->ajouter_ligne();
        for (int c = 0; c < lus->nb_champs(); ++c)
            d->definir(r, c, lus->valeur(l, c));
    }
    utilisateurs_.charger_donnees(std::move(d));
}

std::vector<std::pair<qint64, QString>> Vue_Historique::Choix_Utilisateurs() const {
    std::vector<std::pair<qint64, QString>> r;
    for (int i = 0; i < utilisateurs_.nb_lignes(); ++i) {
        const QVariant nom = utilisateurs_.valeur(i, QStringLiteral("Nom"));
        if (!nom.isNull())
            r.emplace_back(utilisateurs_.valeur(i, QStringLiteral("User_ID")).toLongLong(), nom.toString());
    }
    return r;
}

std::vector<std::pair<qint64, QString>> Vue_Historique::Lister_Exercices() const {
    // A copy with no period chosen, so that the periods offered depend on the dates alone and not
    // on the period chosen now.
    Filtre_Historique dates = filtre_;
    dates.exercice = 0;
    const Expressions_Filtre e = Formuler_Expressions(dates);
    // The inner select names each period's opening day Operation_Date so the filter's from and to
    // expressions (%1, %2) apply to it; the third column is 1 while the period has no closing
    // date.
    const Donnees_Ptr d = Interroger_SQL(
        QStringLiteral(
            "SELECT Exercice_ID, Ouverture_Date, Cloture_Date IS NULL FROM (SELECT Exercice_ID, "
            "Ouverture_Date, Cloture_Date, DATE(Ouverture_Date) AS Operation_Date FROM Exercice_Table) "
            "AS Periodes WHERE Ouverture_Date IS NOT NULL AND (%1) AND (%2) ORDER BY Exercice_ID")
            .arg(e.du, e.au));
    std::vector<std::pair<qint64, QString>> r;
    for (int l = 0; l < d->nb_lignes(); ++l) {
        const QDateTime ouverture = d->date_heure(l, 1);
        r.emplace_back(d->entier(l, 0),
                       QStringLiteral("N° %1 du %2%3")
                           .arg(QString::number(d->entier(l, 0)),
                                ouverture.toString(Format_Date + QStringLiteral(" hh:mm")),
                                d->entier(l, 2) != 0 ? QStringLiteral(" (en cours)") : QString()));
    }
    return r;
}

QString Vue_Historique::Requete(int i) const {
    return Formuler_La_Requette(Modele(i), Formuler_Expressions(filtre_));
}

bool Vue_Historique::Filtrer_DataSet(int i) {
    Liste_Chargee& l = listes_.at(size_t(i));
    const QString requete = Requete(i);
    // After Oublier_Requetes the remembered statement is empty, so it differs from any non-empty
    // statement and the list reloads.
    if (requete == l.requete)
        return false;
    l.requete = requete;
    registre_.definir_sql(l.nom, requete);
    l.jeu->attacher_requete(l.nom);
    // Counted before the load, so a statement whose load fails still counts as sent.
    ++envoyees_;
    try {
        l.jeu->charger();
    } catch (...) {
        // Detached, then passed on to the handler that shows it.
        l.jeu->detacher_requete();
        throw;
    }
    l.jeu->detacher_requete();
    Mise_En_Forme_Champs(*l.jeu);
    // The sort orders the grids pick by column; those a previous load added are kept.
    Ajouter_Index_Tri(*l.jeu);
    return true;
}

void Vue_Historique::Filterer_Historique(int onglet) {
    // A negative index or one past the lists loads nothing, and whether a list was sent is not
    // passed on.
    if (onglet >= 0 && onglet < Nb_Listes())
        Filtrer_DataSet(onglet);
}

void Vue_Historique::Actualiser(int onglet) {
    Oublier_Requetes();
    Filterer_Historique(onglet);
}

void Vue_Historique::Oublier_Requetes() {
    for (Liste_Chargee& l : listes_)
        l.requete.clear();
}

void Mise_En_Forme_Champs(Jeu_Resultats& jeu) {
    for (int c = 0; c < jeu.nb_champs(); ++c) {
        // Columns of any other type keep the format they have.
        if (jeu.type_champ(c) == Type_Champ::Entier)
            jeu.definir_format(jeu.nom_champ(c), QStringLiteral("# ### ##0"));
        else if (jeu.type_champ(c) == Type_Champ::Reel)
            jeu.definir_format(jeu.nom_champ(c), QStringLiteral("# ### ##0.00"));
    }
}
