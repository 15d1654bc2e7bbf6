#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The stock checks of a document's lines, shared by the counter and the stock windows. Both
// read the articles as stored now, all the lines' in one statement; a packet counts in units
// of its parent. Each line is checked on its own, as if it were the document's only one.

// One line: the article and the quantity taken.
using Ligne_Stock = std::pair<qint64, double>;

// For each line, in order: when the stock cannot give its quantity, the message to show ("La
// quantité demandé est superieure à la quantité en stock de l'article <name>!"); nothing when
// it can or the article is unknown. It shows nothing itself: the caller does.
std::vector<std::optional<QString>> Quantites_Pas_Suffisantes(const std::vector<Ligne_Stock>& lignes);
// For each line, in order: true (no message; the caller shows it) when taking its quantity
// would bring the article's own stock down to its alert threshold; a threshold of 0 never
// alerts.
std::vector<bool> Quantites_Inferieures_Au_Seuil(const std::vector<Ligne_Stock>& lignes);
// "La quantité de l'article <designation> <marque> <intitule> arrive à un seil alerte!"
QString Message_Seuil_Alerte(const QString& designation, const QString& marque, const QString& intitule);
