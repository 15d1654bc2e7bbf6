#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

struct Session;

// The shop's own identity: the first row of informations_personnelles_table.
struct Informations_Magasin {
    QString raison_sociale;
    QString adresse;
    QString rc;
    QString ident_fisc; // "IF"
    QString art;
    std::optional<int> wilaya_id;
    QString ville;
    QString tel;
    QString fax;
    QString email;
    QString code_postal;
    QByteArray logo; // the picture's bytes as stored; empty when none

    bool operator==(const Informations_Magasin&) const = default;
};

// The width of each text column: a longer text would be refused by the server.
namespace Longueur_Magasin {
inline constexpr int Raison_Sociale = 100;
inline constexpr int Adresse = 100;
inline constexpr int RC = 50;
inline constexpr int IDentFisc = 50;
inline constexpr int ART = 50;
inline constexpr int Ville = 50;
inline constexpr int Tel = 15;
inline constexpr int Fax = 15;
inline constexpr int Email = 50;
inline constexpr int Postal_Code = 6;
} // namespace Longueur_Magasin

struct Wilaya {
    int id;
    QString nom;
};
// The provinces, in their official numbering.
std::vector<Wilaya> Charger_Wilayas();

// The first row, or empty fields when the table holds none.
Informations_Magasin Charger_Informations_Magasin();

// Stores the information in one transaction: a row is first created when the table holds
// none, then every row gets the values (readers take the first one). The session's shop
// name follows once the transaction is committed.
void Enregistrer_Informations_Magasin(const Informations_Magasin& infos, Session& session);

// The bytes to store for a picture file chosen as the logo, or nothing when the file is not
// a picture this program can show (message in erreur). A small picture is kept as it is
// (a bitmap becomes JPEG when stored); one larger than Taille_Max_Logo is reduced to fit
// Cote_Max_Logo pixels and stored as JPEG, so that a camera photo does not make every save
// of the shop information a statement of many megabytes.
inline constexpr qsizetype Taille_Max_Logo = 512 * 1024;
inline constexpr int Cote_Max_Logo = 600;
std::optional<QByteArray> Lire_Logo(const QString& chemin, QString* erreur = nullptr);
