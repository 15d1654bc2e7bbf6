#pragma once

#include <QString>
#include <optional>

// Every settings file, section and key the program reads or writes, with its default.
namespace Config {
inline const QString Parametres = QStringLiteral("Parametres.ini");
inline const QString Parametre = QStringLiteral("Parametre.ini"); // upgrade flags only
inline const QString Structure = QStringLiteral("Structure.ini");

inline const QString Section_Parametres = QStringLiteral("Parametres");
inline const QString Section_MAJ = QStringLiteral("MAJ");
inline const QString Section_Imprimantes =
    QStringLiteral("Imrimantes"); // sic: other workstations read this name
inline const QString Section_Login = QStringLiteral("Login");
inline const QString Cle_Adresse_Serveur = QStringLiteral("Server_Adress_ZV");
// Read by the server's launcher at each start too (mysql/bin/mysqld).
inline const QString Cle_Partage_Reseau = QStringLiteral("Partage_Reseau_ZV");

inline constexpr int Port_Par_Defaut = 3306;
} // namespace Config

// Read once at start-up and kept for the whole run.
struct Parametres_Demarrage {
    bool en_developpement = false;
    QString adresse_serveur = QStringLiteral("LOCALHOST");
    int port = Config::Port_Par_Defaut; // "Port_ZV": lets a machine whose 3306 is taken use another port
    bool partage_reseau = false;        // the local server is opened to the shop's network
    // Port_ZV as written when it is no port (the port then stays the default, unused: the
    // start refuses to go on with it).
    QString port_refuse;
};

Parametres_Demarrage Lire_Parametres_Demarrage();

// A port as typed in a setting, an option or the environment: a whole number from 1 to 65535
// (spaces around it allowed); nothing otherwise. A server given 99999 would take 65535, and
// given 0 its default, and fail only after its whole wait.
std::optional<int> Lire_Port(const QString& texte);
// Why a start does not go on with a port written that way, in French, as the launcher says it
// ("port invalide « 99999 » (--port) : …"; origine names where it was written).
QString Message_Port_Refuse(const QString& texte, const QString& origine);

// Server_Adress_ZV as the server settings window shows it ("127.0.0.1" when absent), and its
// write; the start-up reads the same key.
QString Lire_Adresse_Serveur_Reglee();
void Ecrire_Adresse_Serveur(const QString& adresse);
// Whether this installation's server is opened to the shop's network (off when absent); the
// launcher follows it from its next start.
bool Lire_Partage_Reseau();
void Ecrire_Partage_Reseau(bool partage);

// Structure.ini: what the login offers at the next start, and the print switches.
struct Choix_Login {
    QString nom_utilisateur;
    int base = 0; // 0 retail, 1 wholesale
};
Choix_Login Lire_Choix_Login();
void Ecrire_Connexion_Structure(const QString& hote, int base);
void Ecrire_Nom_Utilisateur_Structure(const QString& nom);
// Reads the first-run flag and records that the next run is not the first.
bool Lire_Et_Effacer_Premiere_Fois();

enum class Interrupteur_Impression { Ticket, Bon_Livraison, Facture };
bool Lire_Interrupteur_Impression(Interrupteur_Impression quoi);
void Ecrire_Interrupteur_Impression(Interrupteur_Impression quoi, bool valeur);

enum class Genre_Imprimante { Ticket = 1, A4 = 2, Code_Barre = 3 };
QString Lire_Nom_Imprimante(Genre_Imprimante genre);
void Ecrire_Nom_Imprimante(Genre_Imprimante genre, const QString& nom);

// The ticket printer spoken to in its own language (ESC/POS) rather than through a driver:
// a receipt printer on a queue without driver, or on its device file. Kept per workstation,
// beside the ticket printer's name.
struct Impression_Directe {
    bool active = false;
    QString peripherique; // a device file (/dev/usb/lp0); empty: the ticket printer's queue
    int rouleau_mm = 80;  // 80 or 58
    QString page_code = QStringLiteral("CP858");
    bool tiroir = true; // the cash drawer, wired to the printer, opens on each cash payment
};
Impression_Directe Lire_Impression_Directe();
void Ecrire_Impression_Directe(const Impression_Directe& reglage);
