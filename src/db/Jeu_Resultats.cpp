#include "Jeu_Resultats.h"

#include "Formats.h"
#include "Sql.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

// ---------------------------------------------------------------- queries of a window

void Registre_Requetes::definir_sql(const QString& nom, const QString& sql) {
    entrees_[nom.toUpper()] = Entree{sql, [sql] { return Interroger_SQL(sql); }};
}

void Registre_Requetes::definir_copie(const QString& nom, Jeu_Resultats* source) {
    const QPointer<Jeu_Resultats> p(source);
    entrees_[nom.toUpper()] =
        Entree{{}, [p, nom] {
                   if (!p)
                       throw Erreur_Jeu_Resultats(
                           QStringLiteral("La liste que lit la requête « %1 » n'existe plus.").arg(nom));
                   return p->copie_lignes_visibles();
               }};
}

void Registre_Requetes::definir_fournisseur(const QString& nom, Fournisseur fournisseur) {
    entrees_[nom.toUpper()] = Entree{{}, std::move(fournisseur)};
}

bool Registre_Requetes::contient(const QString& nom) const {
    return entrees_.contains(nom.toUpper());
}

QString Registre_Requetes::sql(const QString& nom) const {
    return entrees_.value(nom.toUpper()).sql;
}

Donnees_Ptr Registre_Requetes::charger(const QString& nom) const {
    const auto it = entrees_.constFind(nom.toUpper());
    if (it == entrees_.constEnd() || !it->fournisseur)
        throw Erreur_Jeu_Resultats(QStringLiteral("La requête « %1 » n'existe pas.").arg(nom));
    Donnees_Ptr d = it->fournisseur();
    return d ? d : std::make_shared<const Donnees>();
}

// ---------------------------------------------------------------- display text

QString Texte_Affiche(const Donnees& d, int ligne, int champ, const QString& motif) {
    if (d.est_nul(ligne, champ))
        return QString();
    switch (d.champ(champ).type) {
    case Type_Champ::Entier:
        return motif.isEmpty() ? QString::number(d.colonne(champ).entiers[size_t(ligne)])
                               : Formater_Nombre(d.reel(ligne, champ), motif);
    case Type_Champ::Reel: {
        const double v = d.colonne(champ).reels[size_t(ligne)];
        if (!motif.isEmpty())
            return Formater_Nombre(v, motif);
        QString t = QString::number(v, 'g', 15);
        t.replace(QLatin1Char('.'), Separateur_Decimal());
        return t;
    }
    case Type_Champ::Date:
        return d.date(ligne, champ).toString(Format_Date);
    case Type_Champ::Date_Heure:
        return d.date_heure(ligne, champ).toString(Format_Date + QLatin1Char(' ') + Format_Heure);
    case Type_Champ::Heure:
        return QTime::fromMSecsSinceStartOfDay(int(d.colonne(champ).entiers[size_t(ligne)]))
            .toString(Format_Heure);
    case Type_Champ::Texte:
        return d.colonne(champ).textes.ligne(ligne).toString();
    case Type_Champ::Binaire:
        return QString(); // a picture has no text
    }
    return QString();
}

namespace {
// The same value whatever the field's type on each side of a master link: 5, 5.0 and
// "5" all give "5".
void ajouter_cle(QString& cle, const Donnees& d, int l, int c) {
    cle += QChar(0x1f);
    const Donnees::Colonne& col = d.colonne(c);
    switch (col.champ.type) {
    case Type_Champ::Reel: {
        const double r = col.reels[size_t(l)];
        if (r == std::floor(r) && std::fabs(r) < 9e15)
            cle += QString::number(qint64(r));
        else
            cle += QString::number(r, 'g', 17);
        break;
    }
    case Type_Champ::Texte:
        cle += col.textes.ligne(l);
        break;
    case Type_Champ::Binaire:
        cle += QString::fromLatin1(col.binaires[size_t(l)].toHex());
        break;
    default:
        cle += QString::number(col.entiers[size_t(l)]);
    }
}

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

QStringList liste_champs(const QString& texte) {
    QStringList r;
    for (const QString& n : texte.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            r << n.trimmed();
    return r;
}
} // namespace

// ---------------------------------------------------------------- the result set

Jeu_Resultats::Jeu_Resultats(const QString& nom, Registre_Requetes* registre, QObject* parent)
    : QObject(parent), nom_(nom), registre_(registre), donnees_(std::make_shared<const Donnees>()),
      visibles_(std::make_shared<const std::vector<int>>()) {}

Jeu_Resultats::~Jeu_Resultats() = default;

void Jeu_Resultats::ouvrir() {
    if (!ouvert_)
        charger();
}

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

void Jeu_Resultats::installer(Donnees_Ptr d) {
    propre_.reset();
    if (!d)
        d = std::make_shared<const Donnees>();
    if (!calcules_.empty()) {
        // The copy shares the loaded columns: only the calculated ones are new.
        auto copie = std::make_shared<Donnees>(*d);
        remplir_champs_calcules(*copie);
        propre_ = copie;
        d = std::move(copie);
    }
    donnees_ = std::move(d);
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

void Jeu_Resultats::fermer() {
    ouvert_ = false;
    donnees_ = std::make_shared<const Donnees>();
    propre_.reset();
    donnees_changees();
    visibles_ = std::make_shared<const std::vector<int>>();
    courant_ = -1;
    cle_suivie_valide_ = false;
    emit lignes_remplacees();
    emit ligne_courante_changee(0);
}

// ---------------------------------------------------------------- fields

int Jeu_Resultats::nb_champs() const {
    return donnees_->nb_champs();
}
QString Jeu_Resultats::nom_champ(int champ) const {
    return donnees_->champ(champ).nom;
}
Type_Champ Jeu_Resultats::type_champ(int champ) const {
    return donnees_->champ(champ).type;
}
int Jeu_Resultats::indice_champ(QStringView nom) const {
    return donnees_->indice_champ(nom);
}

int Jeu_Resultats::champ_exige(const QString& nom) const {
    const int c = donnees_->indice_champ(nom);
    if (c < 0)
        throw Erreur_Jeu_Resultats(
            QStringLiteral("Le champ « %1 » n'existe pas dans la liste « %2 ».").arg(nom, nom_));
    return c;
}

void Jeu_Resultats::ajouter_champ_calcule(const Champ& champ,
                                          std::function<QVariant(const Donnees&, int)> calcul) {
    ajouter_calcule(Champ_Calcule{champ, std::move(calcul)});
}

void Jeu_Resultats::ajouter_champ_joint(const QString& nom, const QStringList& champs, QChar separateur) {
    Champ_Calcule cc{{nom, Type_Champ::Texte}, [champs, separateur](const Donnees& d, int l) {
                         QString t;
                         for (qsizetype i = 0; i < champs.size(); ++i) {
                             if (i > 0)
                                 t += separateur;
                             const int c = d.indice_champ(champs[i]);
                             if (c >= 0)
                                 t += d.texte(l, c);
                         }
                         return QVariant(t);
                     }};
    cc.parties = champs;
    cc.separateur = separateur;
    ajouter_calcule(std::move(cc));
}

void Jeu_Resultats::ajouter_calcule(Champ_Calcule calcule) {
    calcules_.push_back(std::move(calcule));
    if (!ouvert_)
        return;
    remplir_champs_calcules(modifiable());
    donnees_changees();
    recalculer({ligne_courante()});
}

bool Jeu_Resultats::remplir_champ_joint(Donnees& d, const Champ_Calcule& cc) {
    std::vector<const Donnees::Colonne*> sources;
    for (const QString& n : cc.parties) {
        const int c = d.indice_champ(n);
        if (c < 0 || d.champ(c).type != Type_Champ::Texte)
            return false;
        sources.push_back(&d.colonne(c));
    }
    // Every text column holds its rows in blocks of the same size: the joined column is
    // built block by block, each sized once and filled by copies.
    const QString separateur(cc.separateur);
    const QString separateur_recherche = Texte_Recherche(separateur);
    const auto joindre = [&](int t, bool recherche) {
        const QStringView sep = recherche ? separateur_recherche : separateur;
        std::vector<const Textes_Colonne::Tranche*> parties;
        size_t taille = 0;
        for (const Donnees::Colonne* c : sources) {
            parties.push_back(&(recherche ? c->recherche : c->textes).tranche(t));
            taille += parties.back()->caracteres.size();
        }
        const int lignes = parties.front()->nb_lignes();
        taille += size_t(lignes) * (parties.size() - 1) * size_t(sep.size());
        Textes_Colonne::Tranche j;
        j.caracteres.resize(taille);
        j.debuts.resize(size_t(lignes) + 1);
        char16_t* p = j.caracteres.data();
        for (int i = 0; i < lignes; ++i) {
            for (size_t k = 0; k < parties.size(); ++k) {
                if (k > 0) {
                    std::memcpy(p, sep.utf16(), size_t(sep.size()) * sizeof(char16_t));
                    p += sep.size();
                }
                // A NULL is stored as an empty text in both forms.
                const QStringView v = parties[k]->ligne(i);
                std::memcpy(p, v.utf16(), size_t(v.size()) * sizeof(char16_t));
                p += v.size();
            }
            j.debuts[size_t(i) + 1] = quint32(p - j.caracteres.data());
        }
        return j;
    };
    Donnees::Colonne col;
    col.champ = d.champ(cc.indice);
    col.nuls.assign(size_t(d.nb_lignes()), 0);
    if (!sources.empty())
        for (int t = 0; t < sources.front()->textes.nb_tranches(); ++t) {
            col.textes.ajouter_tranche(joindre(t, false));
            col.recherche.ajouter_tranche(joindre(t, true));
        }
    d.remplacer_colonne(cc.indice, std::move(col));
    return true;
}

void Jeu_Resultats::remplir_champs_calcules(Donnees& d) {
    for (Champ_Calcule& cc : calcules_) {
        cc.indice = d.indice_champ(cc.champ.nom);
        if (cc.indice < 0)
            cc.indice = d.ajouter_champ(cc.champ);
    }
    // Column after column, each filled from its start: a row is never written in the
    // middle of a block of texts.
    for (const Champ_Calcule& cc : calcules_) {
        if (!cc.parties.isEmpty() && remplir_champ_joint(d, cc))
            continue;
        Donnees::Colonne col;
        col.champ = d.champ(cc.indice);
        for (int l = 0; l < d.nb_lignes(); ++l)
            Donnees::ajouter_valeur(col, cc.calcul(d, l));
        d.remplacer_colonne(cc.indice, std::move(col));
    }
}

void Jeu_Resultats::calculer_champs(Donnees& d, int ligne) const {
    for (const Champ_Calcule& cc : calcules_)
        d.definir(ligne, cc.indice, cc.calcul(d, ligne));
}

void Jeu_Resultats::definir_format(const QString& champ, const QString& motif) {
    formats_[champ.toUpper()] = motif;
    emit formats_changes();
}

QString Jeu_Resultats::format(int champ) const {
    return formats_.value(nom_champ(champ).toUpper());
}

// ---------------------------------------------------------------- navigation

int Jeu_Resultats::ligne_courante() const {
    return courant_ >= 0 ? (*visibles_)[size_t(courant_)] : -1;
}

int Jeu_Resultats::ligne_donnees(int indice) const {
    return (*visibles_)[size_t(indice)];
}

void Jeu_Resultats::changer_courant(int indice) {
    if (indice == courant_)
        return;
    courant_ = indice;
    emit ligne_courante_changee(numero());
}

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
bool Jeu_Resultats::suivant() {
    return courant_ >= 0 && aller_a(numero() + 1);
}
bool Jeu_Resultats::precedent() {
    return courant_ > 0 && aller_a(numero() - 1);
}

bool Jeu_Resultats::localiser(const QString& champ, const QVariant& valeur) {
    const int c = champ_exige(champ);
    const std::vector<int>& v = *visibles_;
    for (size_t i = 0; i < v.size(); ++i) {
        if (egal(*donnees_, v[i], c, valeur)) {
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
    return l < 0 || donnees_->est_nul(l, c);
}

QVariant Jeu_Resultats::valeur(const QString& champ) const {
    const int c = champ_exige(champ);
    const int l = ligne_courante();
    return l < 0 ? QVariant() : donnees_->valeur(l, c);
}

qint64 Jeu_Resultats::entier(const QString& champ) const {
    const int c = champ_exige(champ);
    const int l = ligne_courante();
    return l < 0 ? 0 : donnees_->entier(l, c);
}

double Jeu_Resultats::reel(const QString& champ) const {
    const int c = champ_exige(champ);
    const int l = ligne_courante();
    return l < 0 ? 0.0 : donnees_->reel(l, c);
}

QString Jeu_Resultats::texte(const QString& champ) const {
    const int c = champ_exige(champ);
    const int l = ligne_courante();
    return l < 0 ? QString() : donnees_->texte(l, c);
}

QDate Jeu_Resultats::date(const QString& champ) const {
    const int c = champ_exige(champ);
    const int l = ligne_courante();
    return l < 0 ? QDate() : donnees_->date(l, c);
}

QDateTime Jeu_Resultats::date_heure(const QString& champ) const {
    const int c = champ_exige(champ);
    const int l = ligne_courante();
    return l < 0 ? QDateTime() : donnees_->date_heure(l, c);
}

QByteArray Jeu_Resultats::binaire(const QString& champ) const {
    const int c = champ_exige(champ);
    const int l = ligne_courante();
    return l < 0 ? QByteArray() : donnees_->binaire(l, c);
}

QString Jeu_Resultats::texte_affiche(const QString& champ) const {
    const int c = champ_exige(champ);
    const int l = ligne_courante();
    return l < 0 ? QString() : Texte_Affiche(*donnees_, l, c, format(c));
}

QVariant Jeu_Resultats::valeur(int indice, const QString& champ) const {
    return donnees_->valeur(ligne_donnees(indice), champ_exige(champ));
}

QString Jeu_Resultats::texte(int indice, const QString& champ) const {
    return donnees_->texte(ligne_donnees(indice), champ_exige(champ));
}

QString Jeu_Resultats::texte_affiche(int indice, int champ) const {
    return Texte_Affiche(*donnees_, ligne_donnees(indice), champ, format(champ));
}

Donnees_Ptr Jeu_Resultats::copie_lignes_visibles() const {
    if (!ouvert_)
        throw Erreur_Jeu_Resultats(QStringLiteral("La liste « %1 » n'est pas ouverte.").arg(nom_));
    return std::make_shared<const Donnees>(donnees_->extraire_lignes(*visibles_));
}

// ---------------------------------------------------------------- filter

void Jeu_Resultats::lier_filtre() {
    filtre_ = Filtre(filtre_texte_, *donnees_, options_);
}

void Jeu_Resultats::definir_filtre(const QString& expression) {
    if (ouvert_) {
        if (expression == filtre_texte_ && filtre_.expression() == expression &&
            filtre_.options() == options_)
            return; // a key that does not change the text must not move the list
        Filtre f(expression, *donnees_, options_);
        filtre_texte_ = expression;
        filtre_ = std::move(f);
        const bool refuse = filtre_refuse_;
        filtre_refuse_ = false;
        if (filtre_actif_ || refuse)
            recalculer({ligne_courante()});
    } else {
        Filtre::verifier_syntaxe(expression);
        filtre_texte_ = expression;
        filtre_ = Filtre();
    }
}

void Jeu_Resultats::activer_filtre(bool actif) {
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
    lier_filtre();
    if (filtre_actif_)
        recalculer({ligne_courante()});
}

// ---------------------------------------------------------------- order

bool Jeu_Resultats::ajouter_index(const Index_Tri& index) {
    if (index.nom.isEmpty() || contient_index(index.nom) || index.champs.isEmpty())
        return false;
    if (ouvert_) {
        for (const QString& n : index.champs) {
            const int c = donnees_->indice_champ(n);
            if (c < 0 || donnees_->champ(c).type == Type_Champ::Binaire)
                return false;
        }
    }
    index_.push_back(index);
    return true;
}

bool Jeu_Resultats::contient_index(const QString& nom) const {
    return std::any_of(index_.begin(), index_.end(),
                       [&](const Index_Tri& i) { return i.nom.compare(nom, Qt::CaseInsensitive) == 0; });
}

QStringList Jeu_Resultats::noms_index() const {
    QStringList r;
    for (const Index_Tri& i : index_)
        r << i.nom;
    return r;
}

void Jeu_Resultats::selectionner_index(const QString& nom) {
    QString choisi;
    if (!nom.isEmpty()) {
        const auto it = std::find_if(index_.begin(), index_.end(), [&](const Index_Tri& i) {
            return i.nom.compare(nom, Qt::CaseInsensitive) == 0;
        });
        if (it == index_.end())
            throw Erreur_Jeu_Resultats(
                QStringLiteral("L'ordre de tri « %1 » n'existe pas dans la liste « %2 ».").arg(nom, nom_));
        choisi = it->nom;
    }
    if (choisi == index_courant_ && ordre_champs_.isEmpty())
        return;
    index_courant_ = choisi;
    ordre_champs_.clear();
    ordre_valide_ = false;
    if (ouvert_)
        recalculer({ligne_courante()});
}

void Jeu_Resultats::trier_par(const QString& champs) {
    if (ouvert_)
        for (const QString& n : liste_champs(champs))
            champ_exige(n);
    if (champs == ordre_champs_ && index_courant_.isEmpty())
        return;
    ordre_champs_ = champs;
    index_courant_.clear();
    ordre_valide_ = false;
    if (ouvert_)
        recalculer({ligne_courante()});
}

std::vector<int> Jeu_Resultats::champs_ordre(bool& descendant, bool& sans_casse) const {
    QStringList noms;
    descendant = false;
    sans_casse = true;
    if (!index_courant_.isEmpty()) {
        for (const Index_Tri& i : index_)
            if (i.nom == index_courant_) {
                noms = i.champs;
                descendant = i.descendant;
                sans_casse = i.sans_casse;
            }
    } else {
        noms = liste_champs(ordre_champs_);
    }
    std::vector<int> r;
    for (const QString& n : noms) {
        const int c = donnees_->indice_champ(n);
        if (c >= 0 && donnees_->champ(c).type != Type_Champ::Binaire)
            r.push_back(c);
    }
    return r;
}

namespace {
// The first eight characters of a text, one byte each, packed in order: most comparisons end
// there, without reading the texts. A character beyond one byte ends the packing (as 0xff),
// so that two texts whose packings differ compare as their packings do, and equal packings
// leave the comparison to the texts.
quint64 prefixe(QStringView t) {
    quint64 p = 0;
    int i = 0;
    while (i < 8 && i < t.size()) {
        const char16_t c = t[i].unicode();
        p = (p << 8) | (c < 0xff ? c : 0xffu);
        ++i;
        if (c >= 0xff)
            break;
    }
    return i == 0 ? 0 : p << (8 * (8 - i));
}

// A value whose unsigned order is the order of a number field's values.
quint64 cle_nombre(const Donnees::Colonne& col, int l) {
    constexpr quint64 signe = quint64(1) << 63;
    if (col.champ.type == Type_Champ::Reel) {
        double x = col.reels[size_t(l)];
        if (x == 0.0)
            x = 0.0; // -0 sorts with 0
        quint64 bits;
        std::memcpy(&bits, &x, sizeof bits);
        return (bits & signe) ? ~bits : bits | signe;
    }
    return quint64(col.entiers[size_t(l)]) ^ signe;
}
} // namespace

// Compares two rows on the keys of the current order (texts ignoring case on their search
// form: "ÉCOLE" sorts with "ECOLE", not after "Z"); rows with equal keys keep the order of
// the load.
struct Jeu_Resultats::Comparateur {
    struct Cle {
        const Donnees::Colonne* col = nullptr;
        const Textes_Colonne* textes = nullptr;
        const std::vector<quint64>* prefixes = nullptr;
    };
    std::vector<Cle> cles;
    bool descendant = false;

    int cles_comparees(int a, int b) const {
        for (const Cle& k : cles) {
            const bool na = k.col->nuls[size_t(a)], nb = k.col->nuls[size_t(b)];
            int r = 0;
            if (na || nb) {
                r = na == nb ? 0 : (na ? -1 : 1); // NULL first
            } else if (k.textes) {
                const quint64 x = (*k.prefixes)[size_t(a)], y = (*k.prefixes)[size_t(b)];
                r = x < y ? -1 : (y < x ? 1 : k.textes->ligne(a).compare(k.textes->ligne(b)));
            } else if (k.col->champ.type == Type_Champ::Reel) {
                const double x = k.col->reels[size_t(a)], y = k.col->reels[size_t(b)];
                r = x < y ? -1 : (y < x ? 1 : 0);
            } else {
                const qint64 x = k.col->entiers[size_t(a)], y = k.col->entiers[size_t(b)];
                r = x < y ? -1 : (y < x ? 1 : 0);
            }
            if (r != 0)
                return descendant ? -r : r;
        }
        return 0;
    }
    bool operator()(int a, int b) const {
        const int r = cles_comparees(a, b);
        return r != 0 ? r < 0 : a < b;
    }
};

Jeu_Resultats::Comparateur Jeu_Resultats::comparateur() const {
    Comparateur k;
    k.descendant = ordre_descendant_;
    for (const Cle_Tri& c : cles_tri_) {
        Comparateur::Cle cle;
        cle.col = &donnees_->colonne(c.champ);
        if (cle.col->champ.type == Type_Champ::Texte) {
            cle.textes = &donnees_->textes(c.champ, ordre_sans_casse_);
            cle.prefixes = &c.prefixes;
        }
        k.cles.push_back(cle);
    }
    return k;
}

const std::vector<int>& Jeu_Resultats::ordre() {
    if (ordre_valide_)
        return ordre_;
    const Donnees& d = *donnees_;
    ordre_.resize(size_t(d.nb_lignes()));
    std::iota(ordre_.begin(), ordre_.end(), 0);
    bool descendant = false, sans_casse = true;
    const std::vector<int> champs = champs_ordre(descendant, sans_casse);
    ordre_descendant_ = descendant;
    ordre_sans_casse_ = sans_casse;
    cles_tri_.clear();
    for (const int c : champs) {
        Cle_Tri k;
        k.champ = c;
        if (d.champ(c).type == Type_Champ::Texte) {
            const Textes_Colonne& t = d.textes(c, sans_casse);
            k.prefixes.resize(ordre_.size());
            for (size_t l = 0; l < ordre_.size(); ++l)
                k.prefixes[l] = prefixe(t.ligne(int(l)));
        }
        cles_tri_.push_back(std::move(k));
    }
    if (!cles_tri_.empty())
        trier(ordre_);
    ordre_valide_ = true;
    groupes_valides_ = false;
    return ordre_;
}

// Sorts (first key, row) pairs, which lie in order in memory, and compares the rows
// themselves only where their first keys are equal. A text's key is the rank of its text
// among the column's distinct texts: a catalogue repeats its designations, which are then
// compared once each rather than at every meeting. The rows whose first key is NULL come
// first (last in a descending order).
void Jeu_Resultats::trier(std::vector<int>& lignes) const {
    struct Element {
        quint64 cle;
        int ligne;
    };
    const Comparateur k = comparateur();
    Comparateur reste = k; // the keys after the first, equal in the rows it compares
    reste.cles.erase(reste.cles.begin());
    const Cle_Tri& premiere = cles_tri_.front();
    const Donnees::Colonne& col = donnees_->colonne(premiere.champ);
    const quint64 sens = ordre_descendant_ ? ~quint64(0) : 0;

    std::vector<Element> elements;
    elements.reserve(lignes.size());
    std::vector<int> nuls;
    for (const int l : lignes) {
        if (col.nuls[size_t(l)])
            nuls.push_back(l);
        else
            elements.push_back({0, l});
    }
    if (col.champ.type == Type_Champ::Texte) {
        const Textes_Colonne& textes = donnees_->textes(premiere.champ, ordre_sans_casse_);
        struct Hachage {
            size_t operator()(QStringView t) const { return qHash(t); }
        };
        std::unordered_map<QStringView, quint32, Hachage> numeros;
        numeros.reserve(elements.size());
        std::vector<QStringView> distincts;
        for (Element& e : elements) {
            const QStringView t = textes.ligne(e.ligne);
            const auto [it, nouveau] = numeros.try_emplace(t, quint32(distincts.size()));
            if (nouveau)
                distincts.push_back(t);
            e.cle = it->second;
        }
        std::vector<Element> rangs(distincts.size());
        for (size_t i = 0; i < distincts.size(); ++i)
            rangs[i] = {prefixe(distincts[i]), int(i)};
        std::sort(rangs.begin(), rangs.end(), [&](const Element& a, const Element& b) {
            return a.cle != b.cle ? a.cle < b.cle
                                  : distincts[size_t(a.ligne)].compare(distincts[size_t(b.ligne)]) < 0;
        });
        std::vector<quint64> rang(distincts.size());
        for (size_t i = 0; i < rangs.size(); ++i)
            rang[size_t(rangs[i].ligne)] = i;
        for (Element& e : elements)
            e.cle = rang[size_t(e.cle)] ^ sens;
    } else {
        for (Element& e : elements)
            e.cle = cle_nombre(col, e.ligne) ^ sens;
    }
    std::sort(elements.begin(), elements.end(), [&reste](const Element& a, const Element& b) {
        return a.cle != b.cle ? a.cle < b.cle : reste(a.ligne, b.ligne);
    });
    std::sort(nuls.begin(), nuls.end(), k);
    auto sortie = lignes.begin();
    if (!ordre_descendant_)
        sortie = std::copy(nuls.begin(), nuls.end(), sortie);
    for (const Element& e : elements)
        *sortie++ = e.ligne;
    if (ordre_descendant_)
        std::copy(nuls.begin(), nuls.end(), sortie);
}

// ---------------------------------------------------------------- master and detail

void Jeu_Resultats::definir_champs_lien(const QString& champs_detail, const QString& champs_maitre) {
    lien_detail_ = liste_champs(champs_detail);
    lien_maitre_ = liste_champs(champs_maitre);
    groupes_valides_ = false;
    cle_suivie_valide_ = false;
    if (ouvert_ && maitre_)
        recalculer({ligne_courante()});
}

void Jeu_Resultats::definir_maitre(Jeu_Resultats* maitre) {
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

QString Jeu_Resultats::cle_lien(const Donnees& d, int ligne, const std::vector<int>& champs) const {
    QString cle;
    for (const int c : champs) {
        if (d.est_nul(ligne, c))
            return QString(); // NULL equals nothing
        ajouter_cle(cle, d, ligne, c);
    }
    return cle;
}

QString Jeu_Resultats::cle_maitre() const {
    if (!maitre_ || !maitre_->ouvert_)
        return QString();
    const int l = maitre_->ligne_courante();
    if (l < 0 || lien_maitre_.size() != lien_detail_.size())
        return QString();
    const Donnees& d = *maitre_->donnees_;
    std::vector<int> champs;
    for (const QString& n : lien_maitre_) {
        const int c = d.indice_champ(n);
        if (c < 0)
            return QString();
        champs.push_back(c);
    }
    return cle_lien(d, l, champs);
}

void Jeu_Resultats::suivre_maitre() {
    if (!ouvert_ || lien_detail_.isEmpty())
        return;
    const QString cle = cle_maitre();
    if (cle_suivie_valide_ && cle == cle_suivie_ && cle.isNull() == cle_suivie_.isNull())
        return;
    recalculer({}, 0);
}

void Jeu_Resultats::grouper(const std::vector<int>& o) {
    groupes_.clear();
    groupes_par_entier_.clear();
    lignes_groupees_.clear();
    groupes_entiers_ = false;
    groupes_valides_ = true;
    std::vector<int> champs;
    for (const QString& n : lien_detail_)
        champs.push_back(donnees_->indice_champ(n));
    if (std::find(champs.begin(), champs.end(), -1) != champs.end())
        return;
    const Donnees::Colonne& col = donnees_->colonne(champs.front());
    const Type_Champ type = col.champ.type;
    groupes_entiers_ = champs.size() == 1 && type != Type_Champ::Reel && type != Type_Champ::Texte &&
                       type != Type_Champ::Binaire;
    if (!groupes_entiers_) {
        for (const int l : o) {
            const QString k = cle_lien(*donnees_, l, champs);
            if (!k.isNull())
                groupes_[k].push_back(l);
        }
        return;
    }
    // (value, place in the order) pairs sorted: each value's rows end up together, in order.
    std::vector<std::pair<qint64, int>> paires;
    paires.reserve(o.size());
    for (size_t i = 0; i < o.size(); ++i)
        if (!col.nuls[size_t(o[i])])
            paires.emplace_back(col.entiers[size_t(o[i])], int(i));
    std::sort(paires.begin(), paires.end());
    lignes_groupees_.reserve(paires.size());
    for (const auto& [valeur, place] : paires)
        lignes_groupees_.push_back(o[size_t(place)]);
    for (size_t debut = 0, fin = 0; debut < paires.size(); debut = fin) {
        while (fin < paires.size() && paires[fin].first == paires[debut].first)
            ++fin;
        groupes_par_entier_.emplace(paires[debut].first, std::pair{int(debut), int(fin - debut)});
    }
}

// The rows whose link key is `cle` (as cle_lien writes it), in order.
std::vector<int> Jeu_Resultats::groupe(const QString& cle) const {
    if (!groupes_entiers_) {
        const auto it = groupes_.constFind(cle);
        return it != groupes_.constEnd() ? *it : std::vector<int>();
    }
    // A whole number's key is its plain writing: any other key ("5.5", "abc") matches none.
    const QStringView chiffres = QStringView(cle).mid(1);
    bool ok = false;
    const qint64 valeur = chiffres.toLongLong(&ok);
    if (!ok || QString::number(valeur) != chiffres)
        return {};
    const auto it = groupes_par_entier_.find(valeur);
    if (it == groupes_par_entier_.end())
        return {};
    const auto debut = lignes_groupees_.begin() + it->second.first;
    return std::vector<int>(debut, debut + it->second.second);
}

// ---------------------------------------------------------------- visible rows

void Jeu_Resultats::donnees_changees() {
    ordre_valide_ = false;
    groupes_valides_ = false;
    cles_tri_.clear();
}

void Jeu_Resultats::recalculer(std::initializer_list<int> lignes_a_garder, int indice_sinon) {
    std::vector<int> v;
    if (ouvert_) {
        if (maitre_ && !lien_detail_.isEmpty()) {
            const QString cle = cle_maitre();
            cle_suivie_ = cle;
            cle_suivie_valide_ = true;
            if (!cle.isNull()) {
                const std::vector<int>& o = ordre();
                if (!groupes_valides_)
                    grouper(o);
                v = groupe(cle);
            }
        } else {
            v = ordre();
        }
        if (filtre_actif_ && filtre_refuse_)
            v.clear();
        else if (filtre_actif_)
            filtre_.filtrer(*donnees_, v);
    }
    visibles_ = std::make_shared<const std::vector<int>>(std::move(v));
    courant_ = -1;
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

Donnees& Jeu_Resultats::modifiable() {
    // A block someone else holds (the query's result, a grid's snapshot, a copy) is never
    // written: propre_ and donnees_ are the two references this set owns.
    if (!propre_ || propre_.use_count() > 2) {
        propre_ = std::make_shared<Donnees>(*donnees_);
        donnees_ = propre_;
    }
    return *propre_;
}

int Jeu_Resultats::ajouter_ligne() {
    if (!ouvert_)
        throw Erreur_Jeu_Resultats(QStringLiteral("La liste « %1 » n'est pas ouverte.").arg(nom_));
    const int avant = ligne_courante();
    std::vector<std::pair<int, QVariant>> lien;
    if (maitre_ && maitre_->ouvert_ && maitre_->ligne_courante() >= 0 &&
        lien_maitre_.size() == lien_detail_.size())
        for (int i = 0; i < lien_detail_.size(); ++i) {
            const int cm = maitre_->donnees_->indice_champ(lien_maitre_[i]);
            const int cd = donnees_->indice_champ(lien_detail_[i]);
            if (cm >= 0 && cd >= 0)
                lien.emplace_back(cd, maitre_->donnees_->valeur(maitre_->ligne_courante(), cm));
        }
    Donnees& d = modifiable();
    const int l = d.ajouter_ligne();
    for (const auto& [c, v] : lien)
        d.definir(l, c, v);
    calculer_champs(d, l);
    donnees_changees();
    recalculer({l, avant});
    return ligne_courante() == l ? numero() : 0;
}

bool Jeu_Resultats::definir_valeur(const QString& champ, const QVariant& valeur) {
    const int c = champ_exige(champ);
    const int l = ligne_courante();
    if (l < 0)
        return false;
    Donnees& d = modifiable();
    d.definir(l, c, valeur);
    calculer_champs(d, l);
    if (maitre_ && !lien_detail_.isEmpty()) {
        // A detail's rows are few: its groups are rebuilt.
        donnees_changees();
        recalculer({l}, courant_);
        return true;
    }
    replacer_ligne(l);
    return true;
}

// After an edit of row l (the current one): only that row is put back in the order and
// tested against the filter; the visible rows are copied only when it moves or leaves.
void Jeu_Resultats::replacer_ligne(int l) {
    const bool a_jour = ordre_valide_;
    ordre();
    const bool ordonne = !cles_tri_.empty();
    if (ordonne && a_jour) {
        for (Cle_Tri& k : cles_tri_)
            if (donnees_->champ(k.champ).type == Type_Champ::Texte)
                k.prefixes[size_t(l)] = prefixe(donnees_->textes(k.champ, ordre_sans_casse_).ligne(l));
        ordre_.erase(std::find(ordre_.begin(), ordre_.end(), l));
        ordre_.insert(std::upper_bound(ordre_.begin(), ordre_.end(), l, comparateur()), l);
    }
    const bool passe = !filtre_actif_ || (!filtre_refuse_ && filtre_.accepte(*donnees_, l));
    const std::vector<int>& v = *visibles_;
    const auto plus_tot = [&](int a, int b) { return ordonne ? comparateur()(a, b) : a < b; };
    const int i = courant_;
    const bool en_place = passe && (i == 0 || plus_tot(v[size_t(i) - 1], l)) &&
                          (size_t(i) + 1 >= v.size() || plus_tot(l, v[size_t(i) + 1]));
    if (en_place) {
        emit ligne_modifiee(courant_);
        return;
    }
    std::vector<int> nouvelles = v;
    nouvelles.erase(nouvelles.begin() + i);
    if (passe) {
        const Comparateur k = comparateur();
        const auto position = ordonne ? std::upper_bound(nouvelles.begin(), nouvelles.end(), l, k)
                                      : std::upper_bound(nouvelles.begin(), nouvelles.end(), l);
        courant_ = int(nouvelles.insert(position, l) - nouvelles.begin());
    } else {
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
    const int position = courant_;
    modifiable().supprimer_ligne(l);
    donnees_changees();
    recalculer({}, position);
    return true;
}
