#pragma once

#include <QString>
#include <optional>

// An IPv4 address as the server settings window takes it: four decimal numbers from 0 to 255
// joined by ".". Returns it written without leading zeros ("192.168.001.010" gives
// "192.168.1.10", which a connection reads the same way), or nothing when it is not one.
std::optional<QString> Normaliser_IPv4(const QString& texte);

// The pattern a typed address must keep matching while it is typed: at most four numbers of
// at most three digits, each at most 255.
QString Motif_IPv4();
