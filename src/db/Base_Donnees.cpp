#include "Base_Donnees.h"

#include "Configuration.h"

namespace {
struct Etat {
    Connexion lecture;
    Connexion instructions;
    QString hote = QStringLiteral("LOCALHOST");
    int port = Config::Port_Par_Defaut;
    QString base = QStringLiteral("Zelvamor");
    int choix = 0;
};

Etat& etat() {
    static Etat e;
    return e;
}

void appliquer() {
    Etat& e = etat();
    Connexion::Parametres p;
    p.hote = e.hote;
    p.port = e.port;
    p.base = e.base;
    e.lecture.definir_parametres(p);
    e.instructions.definir_parametres(p);
    e.lecture.sur_connexion([] { Ecrire_Connexion_Structure(etat().hote, etat().choix); });
}
} // namespace

namespace Base_Donnees {
Connexion& Lecture() {
    return etat().lecture;
}
Connexion& Instructions() {
    return etat().instructions;
}

QString Nom_Base_Selon_Choix(int choix) {
    return choix == 1 ? QStringLiteral("Zelvamor_Gros") : QStringLiteral("Zelvamor");
}

void Choisir(const QString& hote, int port, int choix) {
    etat().hote = hote;
    etat().port = port;
    etat().choix = choix == 1 ? 1 : 0;
    etat().base = Nom_Base_Selon_Choix(etat().choix);
    appliquer();
}

void Definir(const QString& hote, int port, const QString& nom_base) {
    etat().hote = hote;
    etat().port = port;
    etat().base = nom_base;
    etat().choix = nom_base.compare(QLatin1String("Zelvamor_Gros"), Qt::CaseInsensitive) == 0 ? 1 : 0;
    appliquer();
}

void Definir(const QString& hote, int port, const QString& nom_base, int choix) {
    etat().hote = hote;
    etat().port = port;
    etat().base = nom_base;
    etat().choix = choix == 1 ? 1 : 0;
    appliquer();
}

QString Nom_Base() {
    return etat().base;
}
QString Hote() {
    return etat().hote;
}
int Port() {
    return etat().port;
}
} // namespace Base_Donnees
