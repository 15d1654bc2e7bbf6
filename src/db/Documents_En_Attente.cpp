/*
 * Holds the pending documents of one kind in two linked result sets: the document rows are the
 * master, and the lines are a detail on the definition's key, so moving the current document
 * changes which lines are seen. Lines are added, re-quantified and removed through the current
 * line. Each document's unfinished save is an Enregistrement_En_Cours kept in jetons_ under its
 * key. It is dropped once an outcome is known and stays after a failure, so a retry reuses it.
 * Snapshots written by instantane() are read back by reprendre() on a later run.
 */
#include "Documents_En_Attente.h"

#include "Montants.h"
#include "Saisie_Recherche.h"

#include <QDataStream>
#include <QIODevice>
#include <cmath>

Documents_En_Attente::Documents_En_Attente(Definition definition) : definition_(std::move(definition)) {
    documents_.charger_donnees(structure(definition_.champs_document));
    lignes_.charger_donnees(structure(definition_.champs_ligne));
    // The link uses the same field name on both sides, so a line belongs to the document whose key
    // equals its own.
    lignes_.definir_champs_lien(definition_.cle, definition_.cle);
    lignes_.definir_maitre(&documents_);
}

Donnees_Ptr Documents_En_Attente::structure(const std::vector<Champ>& champs) {
    return std::make_shared<const Donnees>(champs);
}

qint64 Documents_En_Attente::cle_courante() const {
    return documents_.est_vide() ? 0 : documents_.entier(definition_.cle);
}

void Documents_En_Attente::creer(qint64 cle) {
    documents_.ajouter_ligne();
    documents_.definir_valeur(definition_.cle, cle);
}

bool Documents_En_Attente::aller_au_document(qint64 cle) {
    return documents_.localiser(definition_.cle, cle);
}

void Documents_En_Attente::retirer_document_courant() {
    if (documents_.est_vide())
        return;
    // The token goes first, while cle_courante() still gives this document's key.
    jetons_.remove(cle_courante());
    vider_lignes();
    documents_.supprimer_ligne();
}

void Documents_En_Attente::vider() {
    jetons_.clear();
    while (!documents_.est_vide()) {
        vider_lignes();
        documents_.supprimer_ligne();
    }
}

QList<qint64> Documents_En_Attente::documents_avec_lignes() {
    QList<qint64> r;
    if (documents_.est_vide())
        return r;
    const qint64 courante = cle_courante();
    // The lines follow the current document: each one is visited in turn.
    for (int n = 1; n <= documents_.nb_lignes(); ++n) {
        // aller_a counts from 1, unlike the 0-based indices used in total() and contenu_courant().
        documents_.aller_a(n);
        if (!lignes_.est_vide())
            r << cle_courante();
    }
    // Returns to the previous document by key, since visiting every row left the last one current.
    aller_au_document(courante);
    return r;
}

bool Documents_En_Attente::aller_a_ligne_article(qint64 article_id) {
    return lignes_.localiser(QStringLiteral("Article_ID"), article_id);
}

Documents_En_Attente::Ajout
Documents_En_Attente::ajouter_article(qint64 article_id, const std::function<void(Jeu_Resultats&)>& remplir) {
    if (aller_a_ligne_article(article_id)) {
        // An article already present adds 1 through definir_quantite, so the sum is rounded like
        // any typed quantity.
        definir_quantite(lignes_.reel(QStringLiteral("Quantite")) + 1);
        return Ajout::Quantite_Augmentee;
    }
    lignes_.ajouter_ligne();
    lignes_.definir_valeur(QStringLiteral("Article_ID"), article_id);
    lignes_.definir_valeur(QStringLiteral("Quantite"), 1.0);
    // remplir runs after Article_ID and Quantite are set, so it can read them or override them.
    if (remplir)
        remplir(lignes_);
    return Ajout::Nouvelle_Ligne;
}

void Documents_En_Attente::definir_quantite(double quantite) {
    // The quantity dialog takes two decimals: the line keeps them, the stock procedures move
    // them and the amount is charged on them, so what is charged is what moves.
    lignes_.definir_valeur(QStringLiteral("Quantite"), Au_Centime(quantite));
}

void Documents_En_Attente::supprimer_ligne() {
    lignes_.supprimer_ligne();
}

void Documents_En_Attente::vider_lignes() {
    while (!lignes_.est_vide())
        lignes_.supprimer_ligne();
}

bool Documents_En_Attente::quantite_depuis_saisie(const QString& texte) {
    const std::optional<double> q = Lire_Quantite_Saisie(texte);
    if (!q || lignes_.est_vide())
        return false;
    definir_quantite(*q);
    return true;
}

double Documents_En_Attente::quantite_courante() const {
    return lignes_.reel(QStringLiteral("Quantite"));
}

bool Documents_En_Attente::modifier_quantite(std::optional<double> choisie) {
    if (lignes_.est_vide())
        return false;
    if (choisie)
        definir_quantite(*choisie);
    // This exact comparison applies to the value already passed through Au_Centime, so it is the
    // stored quantity that decides whether the line is removed.
    if (lignes_.reel(QStringLiteral("Quantite")) == 0)
        supprimer_ligne();
    return true;
}

double Documents_En_Attente::total() const {
    const int c = lignes_.indice_champ(definition_.champ_montant);
    const Donnees_Ptr d = lignes_.donnees();
    if (c < 0 || !d)
        return 0;
    double somme = 0;
    for (int i = 0; i < lignes_.nb_lignes(); ++i)
        somme += d->reel(lignes_.ligne_donnees(i), c);
    return Au_Centime(somme);
}

void Documents_En_Attente::pour_chaque_ligne(const std::function<void(const Jeu_Resultats&)>& f) {
    for (int n = 1; n <= lignes_.nb_lignes(); ++n) {
        lignes_.aller_a(n);
        // The line is made current before each call, and the last line stays current afterwards.
        f(lignes_);
    }
}

Issue_Enregistrement Documents_En_Attente::enregistrer(const std::function<void()>& ecrire,
                                                       const QString& garder) {
    const qint64 cle = cle_courante();
    // operator[] creates a token when none exists yet, or reuses the one left by a failed attempt.
    Enregistrement_En_Cours& e = jetons_[cle];
    if (!garder.isEmpty())
        e.garder_sur_disque(garder, instantane());
    // If this throws, the remove below is skipped and the token survives for the retry.
    const Issue_Enregistrement issue = e.enregistrer(contenu_courant(), ecrire);
    jetons_.remove(cle);
    return issue;
}

bool Documents_En_Attente::enregistrement_en_doute() const {
    const auto it = jetons_.constFind(cle_courante());
    return it != jetons_.constEnd() && it->en_doute();
}

bool Documents_En_Attente::enregistrement_en_suspens_abouti() {
    const auto it = jetons_.find(cle_courante());
    if (it == jetons_.end() || !it->en_doute())
        return false;
    // Asked without settling: a save that had not committed keeps its token, and the retry
    // that follows reuses it.
    return it->a_abouti();
}

bool Documents_En_Attente::lever_doute() {
    const qint64 cle = cle_courante();
    const auto it = jetons_.find(cle);
    if (it == jetons_.end())
        return false;
    // If the server cannot answer, this throws before the remove, so the doubt and its token
    // remain.
    const bool abouti = it->lever_doute();
    jetons_.remove(cle);
    return abouti;
}

void Documents_En_Attente::oublier_enregistrement_abouti() {
    const auto it = jetons_.find(cle_courante());
    if (it == jetons_.end())
        return;
    it->oublier();
    jetons_.erase(it);
}

// The stream has no version or field names. The bytes serve only to compare contents within one
// run, in the order of nb_champs.
QByteArray Documents_En_Attente::contenu_courant() const {
    QByteArray octets;
    QDataStream flux(&octets, QIODevice::WriteOnly);
    const auto ecrire_ligne = [&flux](const Jeu_Resultats& j, int indice) {
        for (int c = 0; c < j.nb_champs(); ++c)
            flux << j.valeur(indice, j.nom_champ(c));
    };
    if (!documents_.est_vide())
        ecrire_ligne(documents_, documents_.numero() - 1);
    for (int i = 0; i < lignes_.nb_lignes(); ++i)
        ecrire_ligne(lignes_, i);
    return octets;
}

namespace {
// Written first in every snapshot. reprendre() refuses any other value.
constexpr qint32 Version_Instantane = 1;

QVariantMap champs_de(const Jeu_Resultats& j, int indice, const std::vector<Champ>& champs) {
    QVariantMap m;
    for (const Champ& c : champs)
        m.insert(c.nom, j.valeur(indice, c.nom));
    return m;
}

void remplir(Jeu_Resultats& j, const QVariantMap& m, const std::vector<Champ>& champs) {
    for (const Champ& c : champs)
        if (const QVariant v = m.value(c.nom); v.isValid() && !v.isNull())
            j.definir_valeur(c.nom, v);
}
} // namespace

QByteArray Documents_En_Attente::instantane() const {
    QByteArray octets;
    if (documents_.est_vide())
        return octets;
    QDataStream flux(&octets, QIODevice::WriteOnly);
    // A fixed stream version keeps the bytes readable by a later run built against a newer Qt.
    flux.setVersion(QDataStream::Qt_6_0);
    flux << Version_Instantane << champs_de(documents_, documents_.numero() - 1, definition_.champs_document);
    flux << qint32(lignes_.nb_lignes());
    for (int i = 0; i < lignes_.nb_lignes(); ++i)
        flux << champs_de(lignes_, i, definition_.champs_ligne);
    return octets;
}

qint64 Documents_En_Attente::reprendre(const Doute_Garde& doute) {
    QDataStream flux(doute.donnees);
    flux.setVersion(QDataStream::Qt_6_0);
    qint32 version = 0, nb = 0;
    QVariantMap document;
    flux >> version >> document >> nb;
    QList<QVariantMap> lignes;
    // Stops at the first read error. The status check below then rejects the whole snapshot.
    for (qint32 i = 0; i < nb && flux.status() == QDataStream::Ok; ++i) {
        QVariantMap l;
        flux >> l;
        lignes << l;
    }
    const qint64 cle = document.value(definition_.cle).toLongLong();
    // A key of 0 is refused because cle_courante() uses 0 to mean that there is no document.
    if (version != Version_Instantane || flux.status() != QDataStream::Ok || cle == 0)
        return 0;
    const qint64 courante = cle_courante();
    if (aller_au_document(cle)) {
        // The document is already here: the earlier current document is restored and nothing is
        // added.
        aller_au_document(courante);
        return 0;
    }
    creer(cle);
    remplir(documents_, document, definition_.champs_document);
    for (const QVariantMap& l : std::as_const(lignes)) {
        lignes_.ajouter_ligne();
        remplir(lignes_, l, definition_.champs_ligne);
    }
    // The token's content is taken from the rebuilt rows, so a retry of the unchanged document
    // matches it.
    jetons_[cle].reprendre(doute.jeton, contenu_courant(), doute.genre, doute.donnees);
    return cle;
}
