#include "Base_Donnees.h"

#include "Acces_Serveur.h"
#include "Configuration.h"
#include "Erreur_BDD.h"
#include "Poste_Local.h"
#include "Session.h"

#include <optional>

namespace {
struct Connexions {
    Connexion lecture;
    Connexion instructions;
};

Connexions& connexions() {
    static Connexions c;
    return c;
}

// The count of restores made on the server, as this run first saw it: what the run keeps in
// memory (sale numbers, pending documents) belongs to that state of the data.
std::optional<qint64> restaurations_vues;
std::function<void()> sur_restauration;

// At each connection: a restore made since (the server till closed every session for it)
// leaves nothing of this run to write into the restored data. The connection is refused, and
// every later one, until the program starts again.
void verifier_restauration(Connexion& c) {
    qint64 n = 0;
    try {
        n = c.interroger(QStringLiteral("CALL zelvamor_serveur.numero_restauration()"))->entier(0, 0);
    } catch (const Erreur_BDD&) {
        return; // a server started by an older launcher keeps no count
    }
    if (!restaurations_vues) {
        restaurations_vues = n;
        return;
    }
    if (n == *restaurations_vues)
        return;
    c.deconnecter();
    if (sur_restauration)
        sur_restauration();
    throw Erreur_BDD(
        Base_Donnees::Code_Restauration,
        QStringLiteral("Une sauvegarde a été restaurée sur le poste serveur : ce qui est en cours sur "
                       "ce poste appartient aux données d'avant et n'est pas enregistré. Le "
                       "programme doit redémarrer."));
}

void appliquer(const QString& hote, int port, const QString& nom_base, int choix) {
    Base_En_Usage& b = Session_Courante().base;
    b.hote = hote;
    b.port = port;
    b.nom = nom_base;
    b.choix = choix == 1 ? 1 : 0;
    Connexion::Parametres p = Base_Donnees::Parametres_Serveur(hote, port);
    p.base = nom_base;
    connexions().lecture.definir_parametres(p);
    connexions().instructions.definir_parametres(p);
    restaurations_vues.reset();
    connexions().lecture.sur_connexion([] {
        verifier_restauration(connexions().lecture);
        const Base_En_Usage& b = Session_Courante().base;
        Ecrire_Connexion_Structure(b.hote, b.choix);
    });
    connexions().instructions.sur_connexion([] { verifier_restauration(connexions().instructions); });
}
} // namespace

namespace Base_Donnees {
Connexion::Parametres Parametres_Serveur(const QString& hote, int port) {
    Connexion::Parametres p;
    p.hote = hote;
    p.port = port;
    if (Adresse_De_Ce_Poste(hote)) {
        // The fixed account is known to the server from the loopback only: this machine named
        // by its network address or its name is reached there too.
        const QString h = Hote_Reseau(hote);
        if (!h.startsWith(QLatin1String("127.")))
            p.hote = QStringLiteral("127.0.0.1");
        return p;
    }
    const std::optional<Appairage> a = Lire_Appairage();
    p.utilisateur.clear();
    p.mot_de_passe.clear();
    if (!a) {
        p.non_appaire = true;
        return p;
    }
    p.utilisateur = a->compte;
    p.mot_de_passe = a->mot_de_passe;
    p.empreinte = a->empreinte;
    return p;
}

bool Serveur_Sur_Ce_Poste() {
    return Adresse_De_Ce_Poste(Hote());
}

void Avec_Compte_Entretien(const std::function<void()>& faire) {
    const std::optional<Compte_Serveur> entretien =
        Serveur_Sur_Ce_Poste() ? Compte_Entretien() : std::nullopt;
    if (!entretien) {
        faire();
        return;
    }
    Connexion& l = Lecture();
    Connexion& i = Instructions();
    const Connexion::Parametres avant_l = l.parametres(), avant_i = i.parametres();
    Connexion::Parametres p = avant_i;
    p.utilisateur = entretien->utilisateur;
    p.mot_de_passe = entretien->mot_de_passe;
    // Back to the program's own account whatever happens: the rest of the run must never
    // write with the maintenance account's rights.
    struct Retour {
        Connexion& l;
        Connexion& i;
        const Connexion::Parametres& pl;
        const Connexion::Parametres& pi;
        ~Retour() {
            l.definir_parametres(pl);
            i.definir_parametres(pi);
        }
    } retour{l, i, avant_l, avant_i};
    l.definir_parametres(p);
    i.definir_parametres(p);
    faire();
}

Connexion& Lecture() {
    return connexions().lecture;
}
Connexion& Instructions() {
    return connexions().instructions;
}

QString Nom_Base_Selon_Choix(int choix) {
    return choix == 1 ? QStringLiteral("Zelvamor_Gros") : QStringLiteral("Zelvamor");
}

void Sur_Restauration(std::function<void()> rappel) {
    sur_restauration = std::move(rappel);
}

void Choisir(const QString& hote, int port, int choix) {
    appliquer(hote, port, Nom_Base_Selon_Choix(choix), choix);
}

void Definir(const QString& hote, int port, const QString& nom_base) {
    appliquer(hote, port, nom_base,
              nom_base.compare(QLatin1String("Zelvamor_Gros"), Qt::CaseInsensitive) == 0 ? 1 : 0);
}

void Definir(const QString& hote, int port, const QString& nom_base, int choix) {
    appliquer(hote, port, nom_base, choix);
}

QString Nom_Base() {
    return Session_Courante().base.nom;
}
QString Hote() {
    return Session_Courante().base.hote;
}
int Port() {
    return Session_Courante().base.port;
}
} // namespace Base_Donnees
