#pragma once

#include <QString>
#include <optional>

// The stock checks of a document's lines, shared by the counter and the stock windows. Both
// read the article as stored now; a packet counts in units of its parent.

// When the stock cannot give q of the article, the message to show ("La quantité demandé est
// superieure à la quantité en stock de l'article <name>!"); nothing when it can. It shows
// nothing itself: the caller does.
std::optional<QString> Quantite_Pas_Suffisante(qint64 article_id, double q);
// True (no message; the caller shows it) when taking q would bring the article's own stock
// down to its alert threshold; a threshold of 0 never alerts.
bool Quantite_Inferieur_A_Seil(qint64 article_id, double q);
// "La quantité de l'article <designation> <marque> <intitule> arrive à un seil alerte!"
QString Message_Seuil_Alerte(const QString& designation, const QString& marque, const QString& intitule);
