/*
 * Reads and writes the shop's details in informations_personnelles_table, lists the wilayas, and
 * prepares logo images for storage. A table that pairs column names with member pointers drives
 * both the SELECT and the UPDATE. The text columns are therefore read and written in the same
 * order, with Wilaya_ID and Logo placed right after them. Saving runs inside a transaction that
 * locks the table, so the single row is created only once.
 */
#include "Informations_Magasin.h"

#include "Literaux.h"
#include "Session.h"
#include "Sql.h"
#include "Transaction.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <iterator>

std::vector<Wilaya> Charger_Wilayas() {
    const Donnees_Ptr d =
        Interroger_SQL(QStringLiteral("SELECT Wilaya_ID, Wilaya_Nom FROM wilaya_table ORDER BY Wilaya_ID"));
    std::vector<Wilaya> r;
    r.reserve(size_t(d->nb_lignes()));
    for (int l = 0; l < d->nb_lignes(); ++l)
        r.push_back(Wilaya{int(d->entier(l, 0)), d->est_nul(l, 1) ? QString() : d->texte(l, 1)});
    return r;
}

namespace {
// The text columns, read and written alike; Wilaya_ID and Logo follow them.
struct Colonne_Texte {
    const char* nom;
    QString Informations_Magasin::*membre;
};
// Order matters here: loading reads result column c into entry c, and Wilaya_ID and Logo sit at
// indexes Nb_Textes and Nb_Textes + 1.
const Colonne_Texte Colonnes_Texte[] = {
    {"Raison_Sociale", &Informations_Magasin::raison_sociale},
    {"Adresse", &Informations_Magasin::adresse},
    {"RC", &Informations_Magasin::rc},
    {"IDentFisc", &Informations_Magasin::ident_fisc},
    {"ART", &Informations_Magasin::art},
    {"Ville", &Informations_Magasin::ville},
    {"Tel", &Informations_Magasin::tel},
    {"Fax", &Informations_Magasin::fax},
    {"Email", &Informations_Magasin::email},
    {"Postal_Code", &Informations_Magasin::code_postal},
};
constexpr int Nb_Textes = int(std::size(Colonnes_Texte));
} // namespace

Informations_Magasin Charger_Informations_Magasin() {
    QStringList colonnes;
    for (const Colonne_Texte& c : Colonnes_Texte)
        colonnes << QLatin1String(c.nom);
    // Only one row is read, and an empty table gives default details.
    const Donnees_Ptr d = Interroger_SQL(
        QStringLiteral("SELECT %1, Wilaya_ID, Logo FROM informations_personnelles_table LIMIT 1")
            .arg(colonnes.join(QStringLiteral(", "))));
    Informations_Magasin i;
    if (d->nb_lignes() == 0)
        return i;
    for (int c = 0; c < Nb_Textes; ++c)
        i.*Colonnes_Texte[c].membre = d->est_nul(0, c) ? QString() : d->texte(0, c);
    // Example: with the ten text columns above, Wilaya_ID is result column 10 and Logo is column
    // 11.
    if (!d->est_nul(0, Nb_Textes))
        i.wilaya_id = int(d->entier(0, Nb_Textes));
    if (!d->est_nul(0, Nb_Textes + 1))
        i.logo = d->binaire(0, Nb_Textes + 1);
    return i;
}

void Enregistrer_Informations_Magasin(const Informations_Magasin& i, Session& session) {
    QStringList valeurs;
    for (const Colonne_Texte& c : Colonnes_Texte)
        valeurs << QStringLiteral("%1='%2'").arg(QLatin1String(c.nom), Echapper_Quotes(i.*c.membre));
    valeurs << QStringLiteral("Wilaya_ID=%1")
                   .arg(i.wilaya_id ? QString::number(*i.wilaya_id) : QStringLiteral("NULL"));
    valeurs << QStringLiteral("Logo=%1").arg(Image_Vers_SQL(i.logo));

    Transaction transaction;
    // Read and locked on the statement connection: two workstations saving into an empty
    // table must not both add the row.
    const Donnees_Ptr n = Interroger_Transaction(
        QStringLiteral("SELECT COUNT(*) FROM informations_personnelles_table FOR UPDATE"));
    // When there is no row yet, a placeholder row is inserted so that the UPDATE below has
    // something to change.
    if (n->nb_lignes() == 0 || n->entier(0, 0) == 0)
        Executer_SQL(QStringLiteral(
            "INSERT INTO `informations_personnelles_table` (`Raison_Sociale`) VALUES ('vide')"));
    // No WHERE: every row gets the values, whichever one a reader takes first.
    Executer_SQL(QStringLiteral("UpDate informations_personnelles_table Set ") +
                 valeurs.join(QLatin1Char(',')));
    transaction.valider();
    // The session's copy of the company name is updated only after valider.
    session.utilisateur.raison_sociale = i.raison_sociale;
}

std::optional<QByteArray> Lire_Logo(const QString& chemin, QString* erreur) {
    auto refuser = [&](const QString& message) -> std::optional<QByteArray> {
        if (erreur)
            *erreur = message;
        return std::nullopt;
    };
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return refuser(
            QStringLiteral("Le fichier «%1» ne peut pas être lu : %2").arg(chemin, f.errorString()));
    const QByteArray octets = f.readAll();
    QImage image;
    if (octets.isEmpty() || !image.loadFromData(octets))
        return refuser(
            QStringLiteral("Le fichier «%1» n'est pas une image reconnue.\nChoisissez une image JPEG, "
                           "PNG ou BMP.")
                .arg(chemin));
    // Files within Taille_Max_Logo are stored byte for byte in their own format. Only larger files
    // are scaled and re-encoded.
    if (octets.size() <= Taille_Max_Logo)
        return octets;
    // The image is scaled to fit Cote_Max_Logo, keeping its aspect ratio, only when one of its
    // sides is larger. Otherwise it is only re-encoded.
    if (image.width() > Cote_Max_Logo || image.height() > Cote_Max_Logo)
        image = image.scaled(Cote_Max_Logo, Cote_Max_Logo, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (image.hasAlphaChannel()) {
        // JPEG has no transparency: what was transparent becomes white, as on paper.
        QImage fond(image.size(), QImage::Format_RGB32);
        fond.fill(Qt::white);
        QPainter peintre(&fond);
        peintre.drawImage(0, 0, image);
        peintre.end();
        image = fond;
    }
    // The image is encoded as JPEG at quality 90 into memory, with no file involved.
    QByteArray jpeg;
    QBuffer tampon(&jpeg);
    tampon.open(QIODevice::WriteOnly);
    if (!image.save(&tampon, "JPEG", 90))
        return refuser(QStringLiteral("L'image «%1» n'a pas pu être réduite.").arg(chemin));
    return jpeg;
}
