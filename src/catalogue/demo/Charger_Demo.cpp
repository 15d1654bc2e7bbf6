// Loads the demo shop into the shop's own database server:
//
//   Charger_Demo [--gros] [--hote ADRESSE] [--port N] [DOSSIER]
//
// DOSSIER holds the demo's files (by default "demo" beside the program); the server's
// address and port are those of Parametres.ini beside the program unless given. The
// database is "Zelvamor" (Détail), or "Zelvamor_Gros" with --gros; one that already holds
// articles is left untouched.
#include "Base_Donnees.h"
#include "Boutique_Demo.h"
#include "Configuration.h"
#include "Erreur_BDD.h"
#include "Fichier_Ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

namespace {
void ecrire(FILE* f, const QString& texte) {
    std::fputs(texte.toUtf8().constData(), f);
    std::fputc('\n', f);
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Parametres_Demarrage parametres = Lire_Parametres_Demarrage();
    QString hote = parametres.adresse_serveur;
    int port = parametres.port;
    int choix = 0;
    QString dossier = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("demo"));
    const QStringList arguments = app.arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--gros")) {
            choix = 1;
        } else if (a == QLatin1String("--hote") && i + 1 < arguments.size()) {
            hote = arguments[++i];
        } else if (a == QLatin1String("--port") && i + 1 < arguments.size()) {
            port = arguments[++i].toInt();
        } else if (!a.startsWith(QLatin1String("--"))) {
            dossier = a;
        } else {
            ecrire(stderr, QStringLiteral("Charger_Demo [--gros] [--hote ADRESSE] [--port N] [DOSSIER]"));
            return 2;
        }
    }
    // The settings of the program's folder are the user's: this tool writes none of them.
    QTemporaryDir reglages;
    Definir_Dossier_Programme(reglages.path());
    Base_Donnees::Choisir(hote, port, choix);
    try {
        const Bilan_Demo b = Charger_Boutique_Demo(dossier);
        ecrire(stdout,
               QStringLiteral("Boutique de démonstration chargée dans « %1 » : %2 articles, %3 paquets, %4 "
                              "codes à barres, %5 clients, %6 fournisseurs.")
                   .arg(Base_Donnees::Nom_Base(), QString::number(b.articles), QString::number(b.paquets),
                        QString::number(b.codes_barres), QString::number(b.clients),
                        QString::number(b.fournisseurs)));
        return 0;
    } catch (const Erreur_Demo& e) {
        ecrire(stderr, e.message());
    } catch (const Erreur_BDD& e) {
        ecrire(stderr, QStringLiteral("Erreur du serveur de données : %1").arg(e.message()));
    }
    return 1;
}
