#pragma once

#include "Session.h"

#include <QString>
#include <optional>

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
