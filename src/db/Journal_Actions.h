#pragma once

#include "Session.h"

#include <QString>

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
} // namespace Actions_Sensibles

void Journaliser_Action(const QString& action, const QString& document, const QString& avant,
                        const QString& apres, const Session& session = Session_Courante());
