/*
 * A named list of rows loaded through a query registry, with a current row and a set of visible
 * rows derived from the loaded ones. recalculer rebuilds that set from the whole order, from the
 * group matching a master list's current row, or from the rows already visible when a filter only
 * narrows, then applies the active filter. courant_ is a position in visibles_, not a data row;
 * ligne_courante maps it back. Edits go through lignes_, mark the order and groups stale, and
 * either rebuild the visible rows or move just the edited row.
 */
#include "Jeu_Resultats.h"

#include "Formats.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <utility>

namespace {
// A NULL on either side or an invalid value never matches. Numbers compare as doubles, so 5 and
// 5.0 match; a date may be given as text in Format_Date.
bool egal(const Donnees& d, int l, int c, const QVariant& v) {
    if (d.est_nul(l, c) || !v.isValid() || v.isNull())
        return false;
    switch (d.champ(c).type) {
    case Type_Champ::Entier:
    case Type_Champ::Reel: {
        bool ok = false;
        const double x = v.toDouble(&ok);
        return ok && d.reel(l, c) == x;
    }
    case Type_Champ::Date: {
        QDate x = v.toDate();
        if (!x.isValid() && v.typeId() == QMetaType::QString)
            x = QDate::fromString(v.toString(), Format_Date);
        return d.date(l, c) == x;
    }
    case Type_Champ::Date_Heure:
        return d.date_heure(l, c) == v.toDateTime();
    case Type_Champ::Heure:
        return d.valeur(l, c).toTime() == v.toTime();
    case Type_Champ::Binaire:
        return d.binaire(l, c) == v.toByteArray();
    case Type_Champ::Texte:
        return d.colonne(c).textes.ligne(l) == v.toString();
    }
    return false;
}
} // namespace

// ---------------------------------------------------------------- the result set

Jeu_Resultats::Jeu_Resultats(const QString& nom, Registre_Requetes* registre, QObject* parent)
    : QObject(parent), nom_(nom), registre_(registre), visibles_(std::make_shared<const std::vector<int>>()) {
}

Jeu_Resultats::~Jeu_Resultats() = default;

void Jeu_Resultats::ouvrir() {
    if (!ouvert_)
        charger();
}

// If loading throws, an open list is closed first, so it does not go on showing the rows of an
// earlier load.
void Jeu_Resultats::charger() {
    if (!registre_)
        throw Erreur_Jeu_Resultats(QStringLiteral("La liste « %1 » n'a aucune requête.").arg(nom_));
    if (requete_.isEmpty())
        throw Erreur_Jeu_Resultats(
            QStringLiteral("La liste « %1 » n'est rattachée à aucune requête.").arg(nom_));
    Donnees_Ptr d;
    try {
        d = registre_->charger(requete_);
    } catch (...) {
        if (ouvert_)
            fermer();
        throw;
    }
    installer(std::move(d));
}

void Jeu_Resultats::charger_donnees(Donnees_Ptr donnees) {
    installer(std::move(donnees));
}

// The order and groups go stale and the filter is bound to the new fields; the visible rows are
// rebuilt, first row current, before any filter error is raised, so the list is settled when the
// caller catches it.
void Jeu_Resultats::installer(Donnees_Ptr d) {
    lignes_.installer(std::move(d));
    ouvert_ = true;
    donnees_changees();
    cle_suivie_valide_ = false;

    bool filtre_refuse = false;
    QString raison;
    try {
        lier_filtre();
        filtre_refuse_ = false;
    } catch (const Erreur_Filtre& e) {
        // A list that should be narrowed must not show every row as if it were: none shows
        // until the filter is replaced or switched off.
        filtre_ = Filtre();
        filtre_refuse_ = true;
        filtre_refuse = true;
        raison = e.raison();
    }
    recalculer({}, 0);
    if (filtre_refuse)
        throw Erreur_Filtre(raison, filtre_texte_);
}

// Announces an empty list with number 0.
void Jeu_Resultats::fermer() {
    ouvert_ = false;
    lignes_.vider();
    donnees_changees();
    visibles_ = std::make_shared<const std::vector<int>>();
    courant_ = -1;
    cle_suivie_valide_ = false;
    emit lignes_remplacees();
    emit ligne_courante_changee(0);
}

// ---------------------------------------------------------------- fields

int Jeu_Resultats::nb_champs() const {
    return lignes_->nb_champs();
}
QString Jeu_Resultats::nom_champ(int champ) const {
    return lignes_->champ(champ).nom;
}
Type_Champ Jeu_Resultats::type_champ(int champ) const {
    return lignes_->champ(champ).type;
}
int Jeu_Resultats::indice_champ(QStringView nom) const {
    return lignes_->indice_champ(nom);
}

// Each value getter calls this before looking at the current row, so an unknown field throws even
// when no row is current.
int Jeu_Resultats::champ_exige(const QString& nom) const {
    const int c = lignes_->indice_champ(nom);
    if (c < 0)
        throw Erreur_Jeu_Resultats(
            QStringLiteral("Le champ « %1 » n'existe pas dans la liste « %2 ».").arg(nom, nom_));
    return c;
}

void Jeu_Resultats::ajouter_champ_calcule(const Champ& champ,
                                          std::function<QVariant(const Donnees&, int)> calcul,
                                          Champs_Calcules::Remplissage remplissage) {
    lignes_.calcules().ajouter(champ, std::move(calcul), std::move(remplissage));
    if (ouvert_)
        champs_calcules_ajoutes();
}

void Jeu_Resultats::ajouter_champ_joint(const QString& nom, const QStringList& champs, QChar separateur) {
    lignes_.calcules().ajouter_joint(nom, champs, separateur);
    if (ouvert_)
        champs_calcules_ajoutes();
}

// A calculated field added after the load is filled at once; the current row is kept where still
// visible.
void Jeu_Resultats::champs_calcules_ajoutes() {
    lignes_.recalculer_champs();
    donnees_changees();
    recalculer({ligne_courante()});
}

void Jeu_Resultats::definir_format(const QString& champ, const QString& motif) {
    formats_.definir(champ, motif);
    emit formats_changes();
}

QString Jeu_Resultats::format(int champ) const {
    return formats_.motif(nom_champ(champ));
}

// ---------------------------------------------------------------- navigation

int Jeu_Resultats::ligne_courante() const {
    // courant_ is -1 when no row is visible.
    return courant_ >= 0 ? (*visibles_)[size_t(courant_)] : -1;
}

// indice must be a position among the visible rows; it is not checked.
int Jeu_Resultats::ligne_donnees(int indice) const {
    return (*visibles_)[size_t(indice)];
}

// A move to the same position emits nothing.
void Jeu_Resultats::changer_courant(int indice) {
    if (indice == courant_)
        return;
    courant_ = indice;
    emit ligne_courante_changee(numero());
}

// Numbers count from 1: aller_a(3) makes the third visible row current; 0 or past the end leaves
// the position and returns false.
bool Jeu_Resultats::aller_a(int numero) {
    if (numero < 1 || numero > nb_lignes())
        return false;
    changer_courant(numero - 1);
    return true;
}

bool Jeu_Resultats::premier() {
    return aller_a(1);
}
bool Jeu_Resultats::dernier() {
    return aller_a(nb_lignes());
}
// Both fail with no current row; precedent also fails on the first row.
bool Jeu_Resultats::suivant() {
    return courant_ >= 0 && aller_a(numero() + 1);
}
bool Jeu_Resultats::precedent() {
    return courant_ > 0 && aller_a(numero() - 1);
}

// Scans the visible rows in shown order and stops at the first match; with none, the current row
// does not move.
bool Jeu_Resultats::localiser(const QString& champ, const QVariant& valeur) {
    const int c = champ_exige(champ);
    const std::vector<int>& v = *visibles_;
    for (size_t i = 0; i < v.size(); ++i) {
        if (egal(*lignes_, v[i], c, valeur)) {
            changer_courant(int(i));
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- values

bool Jeu_Resultats::est_nul(const QString& champ) const {
    const int c = champ_exige(champ);
    const int l = ligne_courante();
    // With no current row every field counts as NULL.
    return l < 0 || lignes_->est_nul(l, c);
}

QVariant Jeu_Resultats::valeur(const QString& champ) const {
    const int c = champ_exige(champ);
    const int l = ligne_courante();
    return l < 0 ? QVariant() : lignes_->valeur(l, c);
}

qint64 Jeu_Resultats::entier(const QString& champ) const {
    const int c = champ_exige(champ);
    const int l = ligne_courante();
    return l < 0 ? 0 : lignes_->entier(l, c);
}

double Jeu_Resultats::reel(const QString& champ) const {
    const int c = champ_exige(champ);
    const int l = ligne_courante();
    return l < 0 ? 0.0 : lignes_->reel(l, c);
}

QString Jeu_Resultats::texte(const QString& champ) const {
    const int c = champ_exige(champ);
    const int l = ligne_courante();
    return l < 0 ? QString() : lignes_->texte(l, c);
}

QDate Jeu_Resultats::date(const QString& champ) const {
    const int c = champ_exige(champ);
    const int l = ligne_courante();
    return l < 0 ? QDate() : lignes_->date(l, c);
}

QDateTime Jeu_Resultats::date_heure(const QString& champ) const {
    const int c = champ_exige(champ);
    const int l = ligne_courante();
    return l < 0 ? QDateTime() : lignes_->date_heure(l, c);
}

QByteArray Jeu_Resultats::binaire(const QString& champ) const {
    const int c = champ_exige(champ);
    const int l = ligne_courante();
    return l < 0 ? QByteArray() : lignes_->binaire(l, c);
}

QString Jeu_Resultats::texte_affiche(const QString& champ) const {
    const int c = champ_exige(champ);
    const int l = ligne_courante();
    // Uses the pattern set for the field's name, if any.
    return l < 0 ? QString() : Texte_Affiche(*lignes_, l, c, format(c));
}

QVariant Jeu_Resultats::valeur(int indice, const QString& champ) const {
    return lignes_->valeur(ligne_donnees(indice), champ_exige(champ));
}

QString Jeu_Resultats::texte(int indice, const QString& champ) const {
    return lignes_->texte(ligne_donnees(indice), champ_exige(champ));
}

QString Jeu_Resultats::texte_affiche(int indice, int champ) const {
    return Texte_Affiche(*lignes_, ligne_donnees(indice), champ, format(champ));
}

Donnees_Ptr Jeu_Resultats::copie_lignes_visibles() const {
    if (!ouvert_)
        throw Erreur_Jeu_Resultats(QStringLiteral("La liste « %1 » n'est pas ouverte.").arg(nom_));
    // The copy holds the visible rows in their visible order.
    return std::make_shared<const Donnees>(lignes_->extraire_lignes(*visibles_));
}

// ---------------------------------------------------------------- filter

void Jeu_Resultats::lier_filtre() {
    // Binding checks the expression against the loaded fields and may throw Erreur_Filtre.
    filtre_ = Filtre(filtre_texte_, *lignes_, options_);
}

void Jeu_Resultats::definir_filtre(const QString& expression) {
    if (ouvert_) {
        if (expression == filtre_texte_ && filtre_.expression() == expression &&
            filtre_.options() == options_)
            return; // a key that does not change the text must not move the list
        // Built before anything is assigned, so a rejected expression leaves the previous text and
        // filter in place. An inactive filter does not move the list unless it replaces a refused
        // one.
        Filtre f(expression, *lignes_, options_);
        filtre_texte_ = expression;
        filtre_ = std::move(f);
        const bool refuse = filtre_refuse_;
        filtre_refuse_ = false;
        if (filtre_actif_ || refuse)
            recalculer({ligne_courante()});
    } else {
        // With no rows only the syntax can be checked; field names are checked when installer
        // binds the filter.
        Filtre::verifier_syntaxe(expression);
        filtre_texte_ = expression;
        filtre_ = Filtre();
    }
}

void Jeu_Resultats::restreindre_filtre(const QString& expression) {
    // Falls back to a full definir_filtre when closed, when the filter is off or refused, or with
    // a master.
    if (!ouvert_ || !filtre_actif_ || filtre_refuse_ || maitre_) {
        definir_filtre(expression);
        return;
    }
    if (expression == filtre_texte_ && filtre_.expression() == expression && filtre_.options() == options_)
        return;
    Filtre f(expression, *lignes_, options_);
    filtre_texte_ = expression;
    filtre_ = std::move(f);
    // restreint_ makes the next recalculer filter the rows already visible instead of the full
    // order: the new expression is taken to keep a subset of what the old one kept.
    restreint_ = true;
    recalculer({ligne_courante()});
}

void Jeu_Resultats::activer_filtre(bool actif) {
    // Switching off also lifts a refusal, even when the filter was already off.
    const bool leve_refus = filtre_refuse_ && !actif;
    if (actif == filtre_actif_ && !leve_refus)
        return;
    filtre_actif_ = actif;
    if (!actif)
        filtre_refuse_ = false;
    if (ouvert_)
        recalculer({ligne_courante()});
}

void Jeu_Resultats::definir_options_filtre(Options_Filtre options) {
    if (options == options_)
        return;
    options_ = options;
    if (!ouvert_)
        return;
    // Bound again so the filter applies the new options.
    lier_filtre();
    if (filtre_actif_)
        recalculer({ligne_courante()});
}

// ---------------------------------------------------------------- order

bool Jeu_Resultats::ajouter_index(const Index_Tri& index) {
    return ordre_.ajouter_index(index, ouvert_ ? &*lignes_ : nullptr);
}

bool Jeu_Resultats::contient_index(const QString& nom) const {
    return ordre_.contient_index(nom);
}

QStringList Jeu_Resultats::noms_index() const {
    return ordre_.noms_index();
}

void Jeu_Resultats::selectionner_index(const QString& nom) {
    QString choisi;
    // An empty name chooses no index. The found index's own name is passed on; the list is rebuilt
    // only when the choice changed.
    if (!nom.isEmpty()) {
        const Index_Tri* i = ordre_.trouver_index(nom);
        if (!i)
            throw Erreur_Jeu_Resultats(
                QStringLiteral("L'ordre de tri « %1 » n'existe pas dans la liste « %2 ».").arg(nom, nom_));
        choisi = i->nom;
    }
    if (ordre_.choisir_index(choisi) && ouvert_)
        recalculer({ligne_courante()});
}

void Jeu_Resultats::trier_par(const QString& champs) {
    // Every field is checked first, so an unknown name throws with the old order intact.
    if (ouvert_)
        for (const QString& n : Liste_Champs(champs))
            champ_exige(n);
    if (ordre_.trier_par(champs) && ouvert_)
        recalculer({ligne_courante()});
}

// The order, computed again when the rows or the order changed; the master's groups are
// built from it and go with it.
const std::vector<int>& Jeu_Resultats::ordre() {
    // Stale order means stale groups, since grouper builds them from the order.
    if (!ordre_.valide())
        groupes_.invalider();
    return ordre_.lignes(*lignes_);
}

// ---------------------------------------------------------------- master and detail

void Jeu_Resultats::definir_champs_lien(const QString& champs_detail, const QString& champs_maitre) {
    groupes_.definir_champs(champs_detail, champs_maitre);
    cle_suivie_valide_ = false;
    if (ouvert_ && maitre_)
        recalculer({ligne_courante()});
}

void Jeu_Resultats::definir_maitre(Jeu_Resultats* maitre) {
    // A list cannot be its own master: a self link means no master. The same master set again does
    // nothing.
    if (maitre == this)
        maitre = nullptr;
    if (maitre == maitre_ && (maitre || connexions_maitre_.empty()))
        return;
    for (const auto& c : connexions_maitre_)
        disconnect(c);
    connexions_maitre_.clear();
    maitre_ = maitre;
    cle_suivie_valide_ = false;
    if (maitre) {
        // The detail follows the master's moves and its edits to the current row, through
        // suivre_maitre.
        connexions_maitre_.push_back(
            connect(maitre, &Jeu_Resultats::ligne_courante_changee, this, [this] { suivre_maitre(); }));
        connexions_maitre_.push_back(
            connect(maitre, &Jeu_Resultats::ligne_modifiee, this, [this] { suivre_maitre(); }));
        connexions_maitre_.push_back(connect(maitre, &QObject::destroyed, this, [this] {
            connexions_maitre_.clear();
            cle_suivie_valide_ = false;
            if (ouvert_)
                recalculer({ligne_courante()});
        }));
    }
    if (ouvert_)
        recalculer({ligne_courante()});
}

QString Jeu_Resultats::cle_maitre() const {
    // No master, or a closed one, gives the null key, which shows no detail rows.
    if (!maitre_ || !maitre_->ouvert_)
        return QString();
    return groupes_.cle_maitre(*maitre_->lignes_, maitre_->ligne_courante());
}

void Jeu_Resultats::suivre_maitre() {
    if (!ouvert_ || !groupes_.lie())
        return;
    const QString cle = cle_maitre();
    // Only a different key, nullness included, rebuilds; the new group opens on its first row.
    if (cle_suivie_valide_ && cle == cle_suivie_ && cle.isNull() == cle_suivie_.isNull())
        return;
    recalculer({}, 0);
}

// ---------------------------------------------------------------- visible rows

void Jeu_Resultats::donnees_changees() {
    ordre_.invalider();
    groupes_.invalider();
}

void Jeu_Resultats::recalculer(std::initializer_list<int> lignes_a_garder, int indice_sinon) {
    std::vector<int> v;
    // restreint_ holds for one rebuild only and is cleared whichever branch runs.
    const bool restreint = std::exchange(restreint_, false);
    if (ouvert_) {
        if (restreint) {
            // The visible rows are already in order, and the new filter keeps fewer of them.
            v = *visibles_;
        } else if (maitre_ && groupes_.lie()) {
            const QString cle = cle_maitre();
            cle_suivie_ = cle;
            cle_suivie_valide_ = true;
            // A null key shows no rows.
            if (!cle.isNull())
                v = groupes_.groupe(*lignes_, ordre(), cle);
        } else {
            v = ordre();
        }
        // A refused filter empties the list only while the filter is on.
        if (filtre_actif_ && filtre_refuse_)
            v.clear();
        else if (filtre_actif_)
            filtre_.filtrer(*lignes_, v);
    }
    visibles_ = std::make_shared<const std::vector<int>>(std::move(v));
    courant_ = -1;
    // The first row to keep that is still visible becomes current; otherwise indice_sinon,
    // clamped: with four rows left, position 4 becomes 3.
    for (const int l : lignes_a_garder) {
        if (l < 0)
            continue;
        const auto it = std::find(visibles_->begin(), visibles_->end(), l);
        if (it != visibles_->end()) {
            courant_ = int(it - visibles_->begin());
            break;
        }
    }
    if (courant_ < 0 && !visibles_->empty())
        courant_ = std::clamp(indice_sinon, 0, int(visibles_->size()) - 1);
    emit lignes_remplacees();
    emit ligne_courante_changee(numero());
}

// ---------------------------------------------------------------- editing

int Jeu_Resultats::ajouter_ligne() {
    if (!ouvert_)
        throw Erreur_Jeu_Resultats(QStringLiteral("La liste « %1 » n'est pas ouverte.").arg(nom_));
    const int avant = ligne_courante();
    std::vector<std::pair<int, QVariant>> lien;
    // A new detail row takes the link values of the master's current row, so it falls in the group
    // shown.
    if (maitre_ && maitre_->ouvert_)
        lien = groupes_.valeurs_lien(*maitre_->lignes_, maitre_->ligne_courante(), *lignes_);
    const int l = lignes_.ajouter_ligne(lien);
    donnees_changees();
    recalculer({l, avant});
    // The new row's number when it is visible and current; 0 when, say, the filter hides it.
    return ligne_courante() == l ? numero() : 0;
}

bool Jeu_Resultats::definir_valeur(const QString& champ, const QVariant& valeur) {
    const int c = champ_exige(champ);
    const int l = ligne_courante();
    if (l < 0)
        return false;
    lignes_.definir(l, c, valeur);
    if (maitre_ && groupes_.lie()) {
        // A detail's rows are few: its groups are rebuilt.
        donnees_changees();
        // The edited row stays current if still in the group, else the same position does.
        recalculer({l}, courant_);
        return true;
    }
    replacer_ligne(l);
    return true;
}

// After an edit of row l (the current one): only that row is put back in the order and
// tested against the filter; the visible rows are copied only when it moves or leaves.
void Jeu_Resultats::replacer_ligne(int l) {
    // If the order was valid, ordre() returns it unchanged and only row l is moved in it; if not,
    // ordre() rebuilds it with l already placed.
    const bool a_jour = ordre_.valide();
    ordre();
    if (a_jour)
        ordre_.replacer(*lignes_, l);
    const bool ordonne = ordre_.ordonne();
    const bool passe = !filtre_actif_ || (!filtre_refuse_ && filtre_.accepte(*lignes_, l));
    const std::vector<int>& v = *visibles_;
    const auto plus_tot = [&](int a, int b) { return ordonne ? ordre_.comparateur(*lignes_)(a, b) : a < b; };
    const int i = courant_;
    // The row stays put when it still passes and sorts strictly between its neighbours: with keys
    // 1, 3, 5 and the middle set to 4 nothing is copied. An equal neighbour counts as out of
    // place, and the row goes after its equals.
    const bool en_place = passe && (i == 0 || plus_tot(v[size_t(i) - 1], l)) &&
                          (size_t(i) + 1 >= v.size() || plus_tot(l, v[size_t(i) + 1]));
    if (en_place) {
        emit ligne_modifiee(courant_);
        return;
    }
    // Otherwise the row is taken out and, if it passes, put back by binary search under the same
    // comparison: set to 6, it goes after 5 at position 2. With no order, rows sort by data index.
    std::vector<int> nouvelles = v;
    nouvelles.erase(nouvelles.begin() + i);
    if (passe) {
        const Ordre_Lignes::Comparateur k = ordre_.comparateur(*lignes_);
        const auto position = ordonne ? std::upper_bound(nouvelles.begin(), nouvelles.end(), l, k)
                                      : std::upper_bound(nouvelles.begin(), nouvelles.end(), l);
        courant_ = int(nouvelles.insert(position, l) - nouvelles.begin());
    } else {
        // A row that leaves the filter hands the position to the row now there, or the last one,
        // or none.
        courant_ = nouvelles.empty() ? -1 : std::min(i, int(nouvelles.size()) - 1);
    }
    visibles_ = std::make_shared<const std::vector<int>>(std::move(nouvelles));
    emit lignes_remplacees();
    emit ligne_courante_changee(numero());
}

bool Jeu_Resultats::supprimer_ligne() {
    const int l = ligne_courante();
    if (l < 0)
        return false;
    // The position, not the row, is kept: deleting the last of five makes the new last row,
    // position 3, current.
    const int position = courant_;
    lignes_.supprimer(l);
    donnees_changees();
    recalculer({}, position);
    return true;
}
