/*
 * Manages the server accounts of paired tills through the maintenance connection.
 * Parametres_Entretien builds local connection parameters from the maintenance account and raises
 * Erreur_BDD when none is found. Creer_Compte_Poste draws a random account name and password, then
 * calls the pairing procedure with only the password's hash. Listing reads the pairing table
 * oldest first, and unpairing calls the matching procedure.
 */
#include "Postes_Appaires.h"

#include "Acces_Serveur.h"
#include "Erreur_BDD.h"
#include "Literaux.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {
// The server's answer to CREATE USER of an account that exists.
constexpr unsigned Code_Compte_Existe = 1396;

// fillRange writes octets / 4 words, so callers pass multiples of four. Each byte becomes two hex
// digits: 4 bytes give 8 digits and 24 give 48.
QString hexa_aleatoire(int octets) {
    QByteArray b(octets, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(b.data()), octets / 4);
    return QString::fromLatin1(b.toHex());
}
} // namespace

Connexion::Parametres Parametres_Entretien(int port) {
    const std::optional<Compte_Serveur> c = Compte_Entretien();
    if (!c)
        throw Erreur_BDD(0,
                         QStringLiteral("Le compte d'entretien du serveur de ce poste est introuvable (%1) : "
                                        "seul le poste serveur appaire les autres postes, et son serveur "
                                        "doit avoir été démarré par cette version de Zelvamor.")
                             .arg(Dossier_Partage()));
    Connexion::Parametres p;
    p.hote = QStringLiteral("127.0.0.1");
    p.port = port;
    p.utilisateur = c->utilisateur;
    p.mot_de_passe = c->mot_de_passe;
    return p;
}

// The second SHA-1 hashes the raw 20-byte digest, not its hex. The result is always 41 characters:
// "*" followed by 40 upper-case hex digits.
QString Empreinte_Mot_De_Passe(const QString& mot_de_passe) {
    const QByteArray une = QCryptographicHash::hash(mot_de_passe.toUtf8(), QCryptographicHash::Sha1);
    return QLatin1Char('*') +
           QString::fromLatin1(QCryptographicHash::hash(une, QCryptographicHash::Sha1).toHex()).toUpper();
}

Compte_Poste Creer_Compte_Poste(Connexion& entretien, const QString& nom_poste, const QString& adresse) {
    // Only a clash with an existing account draws again. Any other error, or a fourth clash (essai
    // 3), is passed on.
    for (int essai = 0;; ++essai) {
        Compte_Poste c{QStringLiteral("zv_poste_") + hexa_aleatoire(4), hexa_aleatoire(24)};
        try {
            // The account name and the hash are hex and need no escaping. The name and address are
            // cut to 100 and 45 characters before they are escaped.
            entretien.executer(QStringLiteral("CALL zelvamor_postes.appairer_poste('%1', '%2', '%3', '%4')")
                                   .arg(c.compte, Empreinte_Mot_De_Passe(c.mot_de_passe),
                                        Echapper_Quotes(nom_poste.left(100)),
                                        Echapper_Quotes(adresse.left(45))));
            return c;
        } catch (const Erreur_BDD& e) {
            // Two tills drawing the same eight digits: another draw.
            if (e.code() != Code_Compte_Existe || essai > 2)
                throw;
        }
    }
}

QList<Poste_Appaire> Lister_Postes_Appaires(Connexion& entretien) {
    const Donnees_Ptr d =
        entretien.interroger(QStringLiteral("SELECT Compte, Nom, Adresse, Date_Appairage FROM "
                                            "zelvamor_postes.poste_table ORDER BY Date_Appairage"));
    QList<Poste_Appaire> r;
    // Columns are read by position, in the order the SELECT lists them.
    for (int l = 0; l < d->nb_lignes(); ++l)
        r << Poste_Appaire{d->texte(l, 0), d->texte(l, 1), d->texte(l, 2), d->date_heure(l, 3)};
    return r;
}

void Desappairer_Poste(Connexion& entretien, const QString& compte) {
    entretien.executer(
        QStringLiteral("CALL zelvamor_postes.desappairer_poste('%1')").arg(Echapper_Quotes(compte)));
}
