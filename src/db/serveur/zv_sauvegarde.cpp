// The command line of the backups, reached through the launcher:
//
//   mysql/bin/mysqld --sauvegarder [DOSSIER]   writes one backup, prints its path
//   mysql/bin/mysqld --restaurer FICHIER       restores one, all or nothing, printing each step
//
// Options: --port=N (else ZELVAMOR_PORT, else Port_ZV of the installation's Parametres.ini,
// else 3306); --bases=A,B (the shop databases that exist by default). A server that is not
// running is started for the job and stopped after it. Exits with 0 on success, else 1 with
// the reason in French on the error output (2 for a wrong command line).
#include "Acces_Serveur.h"
#include "Configuration.h"
#include "Connexion.h"
#include "Emplacements.h"
#include "Erreur_BDD.h"
#include "Fichier_Ini.h"
#include "Sauvegarde.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTextStream>

namespace {
QTextStream& sortie() {
    static QTextStream s(stdout);
    return s;
}
QTextStream& erreurs() {
    static QTextStream s(stderr);
    return s;
}

int echouer(const QString& texte, int code = 1) {
    erreurs() << "mysqld: " << texte << Qt::endl;
    return code;
}

// The program's account on the server the backup reaches.
void diriger(Connexion& c, const Sauvegardes::Acces& a) {
    Connexion::Parametres p;
    p.hote = a.hote;
    p.port = a.port;
    c.definir_parametres(p);
}

bool serveur_repond(const Sauvegardes::Acces& a) {
    Connexion c;
    diriger(c, a);
    try {
        c.connecter();
        return true;
    } catch (const Erreur_BDD&) {
        return false;
    }
}

QStringList bases_existantes(const Sauvegardes::Acces& a) {
    Connexion c;
    diriger(c, a);
    const Donnees_Ptr d = c.interroger(QStringLiteral("SHOW DATABASES"));
    QStringList r;
    for (const QString& b : {QStringLiteral("Zelvamor"), QStringLiteral("Zelvamor_Gros")})
        for (int l = 0; l < d->nb_lignes(); ++l)
            if (d->texte(l, 0).compare(b, Qt::CaseInsensitive) == 0)
                r << b;
    return r;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() ||
        (args.first() != QLatin1String("sauvegarder") && args.first() != QLatin1String("restaurer")))
        return echouer(QStringLiteral("usage: mysqld --sauvegarder [DOSSIER] | --restaurer FICHIER"), 2);
    const QString action = args.takeFirst();

    const QString bin = QCoreApplication::applicationDirPath();
    // mysql/bin/ -> the installation folder, where Parametres.ini lives.
    Definir_Dossier_Programme(QDir(bin + QStringLiteral("/../..")).absolutePath());
    // Backups of an installed till are the group's: the next cashier's run adds and prunes them.
    Appliquer_Masque_Installation();

    Sauvegardes::Acces acces;
    QStringList bases;
    QString cible;
    std::optional<QString> port_donne;
    for (const QString& a : args) {
        if (a.startsWith(QLatin1String("--port="))) {
            port_donne = a.mid(7);
        } else if (a.startsWith(QLatin1String("--bases="))) {
            bases = a.mid(8).split(QLatin1Char(','), Qt::SkipEmptyParts);
        } else if (a.startsWith(QLatin1String("--")) || !cible.isEmpty()) {
            return echouer(QStringLiteral("option inconnue « %1 »").arg(a), 2);
        } else {
            cible = a;
        }
    }
    // The port from --port, else ZELVAMOR_PORT, else Port_ZV: the one taken is checked, and one
    // that is no port is refused before anything starts.
    const Parametres_Demarrage reglages = Lire_Parametres_Demarrage();
    QString origine = QStringLiteral("--port");
    if (!port_donne && !qEnvironmentVariableIsEmpty("ZELVAMOR_PORT")) {
        port_donne = qEnvironmentVariable("ZELVAMOR_PORT");
        origine = QStringLiteral("ZELVAMOR_PORT");
    }
    if (!port_donne && !reglages.port_refuse.isEmpty()) {
        port_donne = reglages.port_refuse;
        origine = QStringLiteral("Port_ZV de Parametres.ini");
    }
    acces.port = reglages.port;
    if (port_donne) {
        const std::optional<int> port = Lire_Port(*port_donne);
        if (!port)
            return echouer(Message_Port_Refuse(*port_donne, origine), 2);
        acces.port = *port;
    }
    if (action == QLatin1String("restaurer") && cible.isEmpty())
        return echouer(QStringLiteral("indiquez le fichier de sauvegarde à restaurer"), 2);

    // A stopped server is started for the job, then stopped again as it was found.
    const QString lanceur = bin + QStringLiteral("/mysqld");
    bool demarre = false;
    if (!serveur_repond(acces)) {
        QProcess l;
        l.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        l.start(lanceur, {QStringLiteral("--port=%1").arg(acces.port)});
        if (!l.waitForFinished(-1) || l.exitCode() != 0 || !serveur_repond(acces))
            return echouer(QStringLiteral("le serveur de la boutique n'a pas pu démarrer sur le port %1")
                               .arg(acces.port));
        demarre = true;
    }
    // The structure travels with the rows (triggers, procedures), and a restore rebuilds it: the
    // maintenance account's work, which the launcher made (or has just made, starting the server).
    if (const std::optional<Compte_Serveur> entretien = Compte_Entretien()) {
        acces.utilisateur = entretien->utilisateur;
        acces.mot_de_passe = entretien->mot_de_passe;
    }
    int code = 0;
    try {
        // The accounts a restore cut short left closed are opened again first.
        try {
            Sauvegardes::Reprendre_Restauration_Interrompue(acces);
        } catch (const Erreur_BDD&) {
            // The job itself says what is wrong with the server.
        }
        if (action == QLatin1String("sauvegarder")) {
            if (bases.isEmpty())
                bases = bases_existantes(acces);
            const QString dossier = cible.isEmpty() ? Sauvegardes::Dossier() : cible;
            QString avertissement;
            Sauvegardes::Options o;
            o.dossier_copie = Sauvegardes::Dossier_Copie();
            o.avertissement = &avertissement;
            sortie() << QDir::toNativeSeparators(Sauvegardes::Sauvegarder(dossier, bases, acces, o))
                     << Qt::endl;
            if (!avertissement.isEmpty())
                erreurs() << "mysqld: " << avertissement << Qt::endl;
        } else {
            const Sauvegardes::Restauration r =
                Sauvegardes::Restaurer(cible, acces, Sauvegardes::Dossier(), [](Sauvegardes::Etape e) {
                    sortie() << "Étape: " << Sauvegardes::Nom_Etape(e) << Qt::endl;
                });
            sortie() << "Sauvegarde restaurée: " << QDir::toNativeSeparators(cible) << Qt::endl;
            if (!r.postes_fermes.isEmpty())
                sortie() << "Sessions fermées: " << r.postes_fermes.join(QStringLiteral(", ")) << Qt::endl;
            if (!r.securite.isEmpty())
                sortie() << "État d'avant gardé dans: " << QDir::toNativeSeparators(r.securite) << Qt::endl;
        }
    } catch (const Erreur_Sauvegarde& e) {
        code = echouer(e.texte());
    } catch (const Erreur_BDD& e) {
        code = echouer(QStringLiteral("erreur du serveur: %1").arg(e.message()));
    }
    if (demarre) {
        QProcess l;
        l.start(lanceur, {QStringLiteral("--arreter")});
        l.waitForFinished(-1);
    }
    return code;
}
