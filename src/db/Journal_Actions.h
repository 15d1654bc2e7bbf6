#pragma once

#include "Session.h"

#include <QString>
#include <optional>
#include <vector>

// The record of sensitive actions: who did what to which document, with the value before and
// after. Each entry is written on the statement connection, inside the transaction of the
// action it records, so that an action rolled back leaves no entry and an entry never lacks
// its action. Rows are only ever added (the table's triggers refuse a change or a deletion).
namespace Actions_Sensibles {
inline const QString Modifier_Vente = QStringLiteral("Modification d'une vente validée");
inline const QString Prix_Change = QStringLiteral("Prix changé au comptoir");
inline const QString Ligne_Supprimee = QStringLiteral("Ligne supprimée (administration)");
inline const QString Mouvement_Caisse = QStringLiteral("Mouvement de caisse du propriétaire");
inline const QString Inventaire_Cloture = QStringLiteral("Inventaire clôturé");
inline const QString Droit_Change = QStringLiteral("Droit d'accès changé");
inline const QString Prix_Retour_Change = QStringLiteral("Prix de remboursement changé");
// The article window's own changes; a packet's prices too.
inline const QString Prix_Article_Change = QStringLiteral("Prix changé (fiche article)");
inline const QString Nom_Article_Change = QStringLiteral("Nom changé (fiche article)");
inline const QString Stock_Article_Change = QStringLiteral("Stock changé (fiche article)");
inline const QString Article_Supprime_Avec_Stock = QStringLiteral("Article supprimé avec du stock");
// One entry per article an inventory close counted, beside the close's own: what the close did
// to that article's stock, for its movements. Part of the close, not an action of its own.
inline const QString Stock_Compte = QStringLiteral("Stock compté (inventaire)");
// Who closed a period and when: another till that tries to close it too is told. Not counted
// among a report's sensitive actions, every period having one.
inline const QString Cloture_Exercice = QStringLiteral("Période de caisse clôturée");
} // namespace Actions_Sensibles

// The entry carries the period given, else the current one read inside the caller's
// transaction (Exercice_En_Cours), never the one the session read earlier: the entry and its
// action are then in the same period.
void Journaliser_Action(const QString& action, const QString& document, const QString& avant,
                        const QString& apres, const Session& session = Session_Courante(),
                        std::optional<qint64> exercice_id = std::nullopt);

// Several entries of one action at once, in that order, with the same moment, user and period.
struct Entree_Journal {
    QString document;
    QString avant;
    QString apres;
};
void Journaliser_Actions(const QString& action, const std::vector<Entree_Journal>& entrees,
                         const Session& session = Session_Courante(),
                         std::optional<qint64> exercice_id = std::nullopt);

// How an entry names an article: "Article N° 12, EAU MINERALE IFRI 1.5L". An article's
// movements find its entries by the text up to the comma, so that form never changes.
QString Document_Article(qint64 article_id, const QString& titre);
QString Debut_Document_Article(qint64 article_id);
// A stock as an entry's before and after hold it, "stock 12,5", and read back; nothing
// when the text is not one.
QString Texte_Stock(double quantite);
std::optional<double> Lire_Texte_Stock(const QString& texte);
