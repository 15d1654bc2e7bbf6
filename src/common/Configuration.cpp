/*
 * Reads and writes the program's settings through Fichier_Ini, one key per function, each opening
 * the file it needs. Parametres.ini holds the start-up values, the server address, network
 * sharing, printer names and the direct ticket printer's settings. Structure.ini holds the login
 * choice, the first-run flag and the print switches. Readers fall back to a default when a key is
 * absent and correct out-of-range values instead of failing. Lire_Port is the single check for
 * port text, used here and by message builders elsewhere.
 */
#include "Configuration.h"

#include "Fichier_Ini.h"

Parametres_Demarrage Lire_Parametres_Demarrage() {
    const Fichier_Ini ini(Config::Parametres);
    Parametres_Demarrage p;
    p.en_developpement =
        ini.lire_booleen(Config::Section_Parametres, QStringLiteral("En_Developpement"), false);
    p.adresse_serveur =
        ini.lire_texte(Config::Section_Parametres, Config::Cle_Adresse_Serveur, QStringLiteral("LOCALHOST"));
    const QString port = ini.lire_texte(Config::Section_Parametres, QStringLiteral("Port_ZV"));
    // A blank or absent Port_ZV keeps the default; "99999" is refused by Lire_Port, so port stays
    // 3306 and port_refuse holds "99999" for the start to report.
    if (!port.trimmed().isEmpty()) {
        if (const std::optional<int> n = Lire_Port(port))
            p.port = *n;
        else
            p.port_refuse = port;
    }
    p.partage_reseau = ini.lire_booleen(Config::Section_Parametres, Config::Cle_Partage_Reseau, false);
    return p;
}

QString Lire_Adresse_Serveur_Reglee() {
    return Fichier_Ini(Config::Parametres)
        .lire_texte(Config::Section_Parametres, Config::Cle_Adresse_Serveur, QStringLiteral("127.0.0.1"));
}

void Ecrire_Adresse_Serveur(const QString& adresse) {
    Fichier_Ini(Config::Parametres)
        .ecrire_texte(Config::Section_Parametres, Config::Cle_Adresse_Serveur, adresse);
}

bool Lire_Partage_Reseau() {
    return Fichier_Ini(Config::Parametres)
        .lire_booleen(Config::Section_Parametres, Config::Cle_Partage_Reseau, false);
}

void Ecrire_Partage_Reseau(bool partage) {
    Fichier_Ini(Config::Parametres)
        .ecrire_booleen(Config::Section_Parametres, Config::Cle_Partage_Reseau, partage);
}

Choix_Login Lire_Choix_Login() {
    const Fichier_Ini ini(Config::Structure);
    Choix_Login c;
    // A workstation where nobody logged in yet proposes no name: no user "TEST" exists, and the
    // field waits for the user's own.
    c.nom_utilisateur = ini.lire_texte(Config::Section_Login, QStringLiteral("UserName_ZV"), QString());
    c.base = ini.lire_entier(Config::Section_Login, QStringLiteral("BDD"), 0);
    // Any stored value other than 0 or 1, e.g. 2, falls back to 0.
    if (c.base != 0 && c.base != 1)
        c.base = 0;
    return c;
}

void Ecrire_Connexion_Structure(const QString& hote, int base) {
    Fichier_Ini ini(Config::Structure);
    ini.ecrire_texte(Config::Section_Parametres, QStringLiteral("Server_Adress"), hote);
    ini.ecrire_entier(Config::Section_Login, QStringLiteral("BDD"), base);
}

void Ecrire_Nom_Utilisateur_Structure(const QString& nom) {
    Fichier_Ini(Config::Structure).ecrire_texte(Config::Section_Login, QStringLiteral("UserName_ZV"), nom);
}

bool Lire_Et_Effacer_Premiere_Fois() {
    Fichier_Ini ini(Config::Structure);
    // An absent key reads as true and is then written as false, so only the first call on a
    // workstation returns true.
    const bool premiere = ini.lire_booleen(Config::Section_Parametres, QStringLiteral("Premiere_Fois"), true);
    ini.ecrire_booleen(Config::Section_Parametres, QStringLiteral("Premiere_Fois"), false);
    return premiere;
}

namespace {
QString cle_interrupteur(Interrupteur_Impression quoi) {
    switch (quoi) {
    case Interrupteur_Impression::Ticket:
        return QStringLiteral("Impr_Tick");
    case Interrupteur_Impression::Bon_Livraison:
        return QStringLiteral("Impr_Bon");
    case Interrupteur_Impression::Facture:
        // Facture and any value outside the enum both reach the return after the switch, so every
        // input gets a key.
        break;
    }
    return QStringLiteral("Impr_Fact");
}

QString cle_imprimante(Genre_Imprimante genre) {
    switch (genre) {
    case Genre_Imprimante::Ticket:
        return QStringLiteral("Nom_Imprimante_Ticket");
    case Genre_Imprimante::A4:
        return QStringLiteral("Nom_Imprimante_A4");
    case Genre_Imprimante::Code_Barre:
        // As above, Code_Barre and any unlisted value map to the bar-code printer key.
        break;
    }
    return QStringLiteral("Nom_Imprimante_Code_Barre");
}
} // namespace

bool Lire_Interrupteur_Impression(Interrupteur_Impression quoi) {
    return Fichier_Ini(Config::Structure)
        .lire_booleen(Config::Section_Parametres, cle_interrupteur(quoi), false);
}

void Ecrire_Interrupteur_Impression(Interrupteur_Impression quoi, bool valeur) {
    Fichier_Ini(Config::Structure).ecrire_booleen(Config::Section_Parametres, cle_interrupteur(quoi), valeur);
}

QString Lire_Nom_Imprimante(Genre_Imprimante genre) {
    // Printer names live in Parametres.ini, whereas the print switches above live in
    // Structure.ini.
    return Fichier_Ini(Config::Parametres).lire_texte(Config::Section_Imprimantes, cle_imprimante(genre));
}

void Ecrire_Nom_Imprimante(Genre_Imprimante genre, const QString& nom) {
    Fichier_Ini(Config::Parametres).ecrire_texte(Config::Section_Imprimantes, cle_imprimante(genre), nom);
}

Impression_Directe Lire_Impression_Directe() {
    const Fichier_Ini ini(Config::Parametres);
    const QString& s = Config::Section_Imprimantes;
    Impression_Directe r;
    // Each key falls back to the struct's own default, so an absent section yields
    // Impression_Directe{}.
    r.active = ini.lire_booleen(s, QStringLiteral("Ticket_Direct"), r.active);
    r.peripherique = ini.lire_texte(s, QStringLiteral("Ticket_Peripherique"), r.peripherique);
    // Any width other than 58, e.g. 76 or a missing key, is stored in the struct as 80.
    r.rouleau_mm = ini.lire_entier(s, QStringLiteral("Ticket_Rouleau"), r.rouleau_mm) == 58 ? 58 : 80;
    r.page_code = ini.lire_texte(s, QStringLiteral("Ticket_Page_Code"), r.page_code);
    r.tiroir = ini.lire_booleen(s, QStringLiteral("Ticket_Tiroir"), r.tiroir);
    return r;
}

void Ecrire_Impression_Directe(const Impression_Directe& r) {
    Fichier_Ini ini(Config::Parametres);
    // The Lot object lives until the function returns, so all five writes happen while it is held
    // on ini.
    const Fichier_Ini::Lot lot(ini);
    const QString& s = Config::Section_Imprimantes;
    ini.ecrire_booleen(s, QStringLiteral("Ticket_Direct"), r.active);
    ini.ecrire_texte(s, QStringLiteral("Ticket_Peripherique"), r.peripherique);
    ini.ecrire_entier(s, QStringLiteral("Ticket_Rouleau"), r.rouleau_mm);
    ini.ecrire_texte(s, QStringLiteral("Ticket_Page_Code"), r.page_code);
    ini.ecrire_booleen(s, QStringLiteral("Ticket_Tiroir"), r.tiroir);
}

std::optional<int> Lire_Port(const QString& texte) {
    const QString t = texte.trimmed();
    // The length check comes before toInt, so text too long to be a port is rejected before any
    // conversion.
    if (t.isEmpty() || t.size() > 5)
        return std::nullopt;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int n = t.toInt();
    // Five digits can still exceed the range: "65536" and "0" are refused here.
    if (n < 1 || n > 65535)
        return std::nullopt;
    return n;
}

QString Message_Port_Refuse(const QString& texte, const QString& origine) {
    return QStringLiteral("port invalide « %1 » (%2) : un port est un nombre de 1 à 65535")
        .arg(texte, origine);
}
