#include "Base_Donnees.h"

#include "Configuration.h"
#include "Session.h"

namespace {
struct Connexions {
    Connexion lecture;
    Connexion instructions;
};

Connexions& connexions() {
    static Connexions c;
    return c;
}

void appliquer(const QString& hote, int port, const QString& nom_base, int choix) {
    Base_En_Usage& b = Session_Courante().base;
    b.hote = hote;
    b.port = port;
    b.nom = nom_base;
    b.choix = choix == 1 ? 1 : 0;
    Connexion::Parametres p;
    p.hote = hote;
    p.port = port;
    p.base = nom_base;
    connexions().lecture.definir_parametres(p);
    connexions().instructions.definir_parametres(p);
    connexions().lecture.sur_connexion([] {
        const Base_En_Usage& b = Session_Courante().base;
        Ecrire_Connexion_Structure(b.hote, b.choix);
    });
}
} // namespace

namespace Base_Donnees {
Connexion& Lecture() {
    return connexions().lecture;
}
Connexion& Instructions() {
    return connexions().instructions;
}

QString Nom_Base_Selon_Choix(int choix) {
    return choix == 1 ? QStringLiteral("Zelvamor_Gros") : QStringLiteral("Zelvamor");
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
