#include "Sauvegarde.h"

#include "Connexion.h"
#include "Erreur_BDD.h"
#include "Fichier_Ini.h"
#include "Literaux.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace Sauvegardes {
namespace {
const QString Section = QStringLiteral("Sauvegarde");
const QString Cle_Dossier = QStringLiteral("Dossier_Sauvegarde");
const QString Prefixe = QStringLiteral("Zelvamor_");
const QString Suffixe = QStringLiteral(".sql.gz");
const QString Format_Nom = QStringLiteral("yyyy-MM-dd_HH-mm-ss");
const QString Entete = QStringLiteral("-- Zelvamor sauvegarde bases=");

QString nom_outil(const QString& nom) {
    // mariadb-dump and mariadb come with the client package, gzip with the system.
    const QString chemin = QStandardPaths::findExecutable(nom);
    return chemin.isEmpty() ? nom : chemin;
}

// The clients read the password from the environment: on their command line it would show
// in the process list of the machine.
QProcessEnvironment environnement(const Acces& acces) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("MYSQL_PWD"), acces.mot_de_passe);
    return e;
}

QStringList arguments_connexion(const Acces& acces) {
    return {QStringLiteral("--no-defaults"),
            QStringLiteral("--protocol=TCP"),
            QStringLiteral("--host=") + Hote_Reseau(acces.hote),
            QStringLiteral("--port=%1").arg(acces.port),
            QStringLiteral("--user=") + acces.utilisateur,
            QStringLiteral("--default-character-set=utf8mb4")};
}

// Why a tool did not start, as it is: missing from the system, or there but not runnable (the
// system's own reason). Any failure to start read as "missing" sends the user after the wrong
// cause.
QString non_lance(const QProcess& p, const QString& nom, const QString& paquet = {}) {
    if (QStandardPaths::findExecutable(nom).isEmpty())
        return paquet.isEmpty() ? QStringLiteral("%1 est introuvable.").arg(nom)
                                : QStringLiteral("%1 est introuvable (paquet %2).").arg(nom, paquet);
    return QStringLiteral("%1 n'a pas pu être lancé (%2).").arg(nom, p.errorString());
}

QString erreur_processus(QProcess& p) {
    QString e = QString::fromUtf8(p.readAllStandardError()).trimmed();
    if (e.isEmpty())
        e = p.errorString();
    return e.section(QLatin1Char('\n'), 0, 4);
}

Connexion::Parametres parametres(const Acces& acces) {
    Connexion::Parametres p;
    p.hote = acces.hote;
    p.port = acces.port;
    p.utilisateur = acces.utilisateur;
    p.mot_de_passe = acces.mot_de_passe;
    return p;
}

// What the restore sends to the server, from the dump:
//  - the dump names the account that created each trigger and procedure (root, when the
//    launcher made the databases); the program's account may not create objects in another
//    account's name, so the names are dropped and the objects become the restorer's;
//  - a table is made without its plain secondary indexes, which are added once its rows are
//    in: one sorted build per table instead of every row going into every index (most of a
//    restore's time went there). The table ends with the same indexes, names and order.
//    Tables with a foreign key keep theirs in place (the key would make an index of its
//    own), and so does anything between DELIMITER lines (procedure and trigger bodies).
// A line of data never starts like a line of a table's definition: the dump writes each row
// on a line starting with "(" and escapes the line breaks inside values.
const QString Filtre_Restauration = QStringLiteral(R"AWK(
function ajouter_cles() {
    if (cles != "") print "ALTER TABLE " table " " cles ";"
    cles = ""
}
{ if (index($0, "DEFINER=")) gsub(/DEFINER=`[^`]*`@`[^`]*`/, "") }
/^DELIMITER / { corps = ($2 != ";") }
corps { print; next }
definition && /^\)/ {
    if (etrangere) {
        for (i = 1; i <= n; i++) print lignes[i]
    } else {
        cles = ""
        dernier = 0
        for (i = 1; i <= n; i++) if (!cle[i]) dernier = i
        for (i = 1; i <= n; i++) {
            l = lignes[i]
            if (cle[i]) {
                sub(/,$/, "", l)
                cles = cles (cles == "" ? "" : ", ") "ADD " substr(l, 3)
            } else {
                if (i == dernier) sub(/,$/, "", l)
                print l
            }
        }
    }
    definition = 0
    print
    next
}
definition {
    lignes[++n] = $0
    cle[n] = ($0 ~ /^  KEY `/)
    if ($0 ~ /FOREIGN KEY/) etrangere = 1
    next
}
/^CREATE TABLE `/ {
    ajouter_cles()
    table = $0
    sub(/^CREATE TABLE /, "", table)
    sub(/ \($/, "", table)
    definition = 1
    etrangere = 0
    n = 0
    print
    next
}
/^UNLOCK TABLES;/ { print; ajouter_cles(); next }
/^DROP TABLE |^CREATE DATABASE |^USE |^\/\*!50003 CREATE|^\/\*!50001 / { ajouter_cles() }
{ print }
END { ajouter_cles() }
)AWK");

void supprimer_anciennes(const QString& dossier) {
    const std::vector<Fichier> f = Lister(dossier);
    for (size_t i = Nombre_Garde; i < f.size(); ++i)
        QFile::remove(f[i].chemin);
}
} // namespace

// Beside the settings: the program's own folder in a folder installation, /var/lib/zelvamor once
// installed by the package, where the program's folder is read-only.
QString Dossier_Par_Defaut() {
    return QDir(Dossier_Reglages()).filePath(QStringLiteral("Sauvegardes"));
}

QString Dossier() {
    const QString d =
        Fichier_Ini(QStringLiteral("Parametres.ini")).lire_texte(Section, Cle_Dossier).trimmed();
    return d.isEmpty() ? Dossier_Par_Defaut() : d;
}

void Ecrire_Dossier(const QString& dossier) {
    Fichier_Ini(QStringLiteral("Parametres.ini")).ecrire_texte(Section, Cle_Dossier, dossier.trimmed());
}

std::vector<Fichier> Lister(const QString& dossier) {
    std::vector<Fichier> r;
    const QDir d(dossier);
    if (dossier.isEmpty() || !d.exists())
        return r;
    for (const QFileInfo& f : d.entryInfoList({Prefixe + QStringLiteral("*") + Suffixe}, QDir::Files)) {
        const QString horodatage = f.fileName().mid(Prefixe.size()).chopped(Suffixe.size());
        const QDateTime date = QDateTime::fromString(horodatage, Format_Nom);
        if (date.isValid())
            r.push_back({f.absoluteFilePath(), date, f.size()});
    }
    std::sort(r.begin(), r.end(), [](const Fichier& a, const Fichier& b) { return a.date > b.date; });
    return r;
}

std::optional<QDateTime> Derniere(const QString& dossier) {
    const std::vector<Fichier> f = Lister(dossier);
    if (f.empty())
        return std::nullopt;
    return f.front().date;
}

bool En_Retard(const QString& dossier, const QDateTime& maintenant) {
    const std::optional<QDateTime> d = Derniere(dossier);
    return !d || d->addDays(Jours_Avant_Alerte) < maintenant;
}

bool Due_A_La_Sortie(const QString& dossier, const QDateTime& maintenant) {
    const std::optional<QDateTime> d = Derniere(dossier);
    return !d || d->addDays(1) < maintenant;
}

QString Sauvegarder(const QString& dossier, const QStringList& bases, const Acces& acces) {
    if (dossier.trimmed().isEmpty())
        throw Erreur_Sauvegarde(QStringLiteral("Aucun dossier de sauvegarde n'est choisi."));
    QDir d(dossier);
    // The default folder is made on first use; a chosen one that is missing is most likely a
    // USB stick that is not plugged in, and a folder made in its place would fill the disk
    // the stick was meant to protect.
    if (!d.exists() && QDir::cleanPath(dossier) == QDir::cleanPath(Dossier_Par_Defaut()))
        QDir().mkpath(dossier);
    if (!d.exists())
        throw Erreur_Sauvegarde(
            QStringLiteral("La sauvegarde a échoué: le dossier « %1 » est introuvable (clé USB retirée?).")
                .arg(QDir::toNativeSeparators(dossier)));
    if (bases.isEmpty())
        throw Erreur_Sauvegarde(QStringLiteral("La sauvegarde a échoué: aucune base à sauvegarder."));

    // Two backups within the same second (a close, then an exit) must not share a name.
    QDateTime quand = QDateTime::currentDateTime();
    QString nom;
    do {
        nom = d.filePath(Prefixe + quand.toString(Format_Nom) + Suffixe);
        quand = quand.addSecs(1);
    } while (QFile::exists(nom));
    const QString partiel = nom + QStringLiteral(".partiel");
    QFile::remove(partiel);

    auto echec = [&](const QString& pourquoi) {
        QFile::remove(partiel);
        return Erreur_Sauvegarde(QStringLiteral("La sauvegarde a échoué: %1").arg(pourquoi));
    };

    // Made here first: a folder this account may not write into is then said as such, where
    // the compressor could only fail to start on an output it cannot open.
    {
        QFile f(partiel);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw echec(QStringLiteral("impossible d'écrire dans « %1 » (%2).")
                            .arg(QDir::toNativeSeparators(dossier), f.errorString()));
    }
    // The first member: what the file holds.
    {
        QProcess gz;
        gz.setStandardOutputFile(partiel, QIODevice::Truncate);
        gz.start(nom_outil(QStringLiteral("gzip")), {QStringLiteral("-c")});
        if (!gz.waitForStarted())
            throw echec(non_lance(gz, QStringLiteral("gzip")));
        gz.write((Entete + bases.join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8());
        gz.closeWriteChannel();
        gz.waitForFinished(-1);
        if (gz.exitStatus() != QProcess::NormalExit || gz.exitCode() != 0 || !QFile::exists(partiel))
            throw echec(QStringLiteral("impossible d'écrire dans « %1 » (%2).")
                            .arg(QDir::toNativeSeparators(dossier), erreur_processus(gz)));
    }

    QProcess dump, gz;
    dump.setProcessEnvironment(environnement(acces));
    dump.setStandardOutputProcess(&gz);
    gz.setStandardOutputFile(partiel, QIODevice::Append);
    QStringList args = arguments_connexion(acces);
    // One snapshot of every InnoDB table, without locking the tills out; routines and
    // triggers travel with their databases, which are dropped and made again on restore. A
    // row as long as the server takes (pictures) must not stop the dump.
    args << QStringLiteral("--single-transaction") << QStringLiteral("--max-allowed-packet=1G")
         << QStringLiteral("--routines") << QStringLiteral("--triggers") << QStringLiteral("--hex-blob")
         << QStringLiteral("--add-drop-database") << QStringLiteral("--databases") << bases;
    // The fastest level: the default one spent twice the dump's own time compressing, to make
    // the file a sixth smaller. Still plain gzip, which every restore and gunzip reads.
    gz.start(nom_outil(QStringLiteral("gzip")), {QStringLiteral("-1"), QStringLiteral("-c")});
    dump.start(nom_outil(QStringLiteral("mariadb-dump")), args);
    const bool gz_lance = gz.waitForStarted();
    const bool dump_lance = dump.waitForStarted();
    if (!gz_lance || !dump_lance) {
        dump.kill();
        gz.kill();
        dump.waitForFinished();
        gz.waitForFinished();
        throw echec(gz_lance
                        ? non_lance(dump, QStringLiteral("mariadb-dump"), QStringLiteral("mariadb-client"))
                        : non_lance(gz, QStringLiteral("gzip")));
    }
    dump.waitForFinished(-1);
    gz.waitForFinished(-1);
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0)
        throw echec(QStringLiteral("le serveur n'a pas pu être lu (%1).").arg(erreur_processus(dump)));
    if (gz.exitStatus() != QProcess::NormalExit || gz.exitCode() != 0)
        throw echec(QStringLiteral("impossible d'écrire dans « %1 » (disque plein ou retiré?) (%2).")
                        .arg(QDir::toNativeSeparators(dossier), erreur_processus(gz)));
    if (!QFile::rename(partiel, nom))
        throw echec(
            QStringLiteral("impossible de nommer le fichier « %1 ».").arg(QDir::toNativeSeparators(nom)));
    supprimer_anciennes(dossier);
    return nom;
}

QStringList Bases_Du_Fichier(const QString& fichier) {
    if (!QFileInfo(fichier).isFile())
        throw Erreur_Sauvegarde(
            QStringLiteral("Le fichier « %1 » est introuvable.").arg(QDir::toNativeSeparators(fichier)));
    QProcess gz;
    gz.start(nom_outil(QStringLiteral("gzip")), {QStringLiteral("-dc"), fichier});
    if (!gz.waitForStarted())
        throw Erreur_Sauvegarde(QStringLiteral("La lecture de la sauvegarde est impossible: %1")
                                    .arg(non_lance(gz, QStringLiteral("gzip"))));
    QByteArray debut;
    while (!debut.contains('\n') && debut.size() < 4096) {
        if (!gz.waitForReadyRead(10000))
            break;
        debut += gz.readAllStandardOutput();
    }
    gz.kill();
    gz.waitForFinished();
    const QString ligne = QString::fromUtf8(debut.left(debut.indexOf('\n')));
    if (!ligne.startsWith(Entete))
        throw Erreur_Sauvegarde(QStringLiteral("Le fichier « %1 » n'est pas une sauvegarde de Zelvamor.")
                                    .arg(QDir::toNativeSeparators(fichier)));
    QStringList bases = ligne.mid(Entete.size()).section(QLatin1Char(' '), 0, 0).split(QLatin1Char(','));
    bases.removeAll(QString());
    // Names that reach SQL; a file made by hand must not smuggle anything else in.
    static const QRegularExpression nom_valide(QStringLiteral("^[A-Za-z0-9_]+$"));
    for (const QString& b : bases)
        if (!nom_valide.match(b).hasMatch())
            throw Erreur_Sauvegarde(QStringLiteral("Le fichier « %1 » n'est pas une sauvegarde de Zelvamor.")
                                        .arg(QDir::toNativeSeparators(fichier)));
    if (bases.isEmpty())
        throw Erreur_Sauvegarde(QStringLiteral("Le fichier « %1 » ne contient aucune base.")
                                    .arg(QDir::toNativeSeparators(fichier)));
    return bases;
}

QStringList Postes_Connectes(const QStringList& bases, const Acces& acces, const QList<qint64>& exclues) {
    Connexion c;
    c.definir_parametres(parametres(acces));
    QStringList noms;
    for (const QString& b : bases)
        noms << QStringLiteral("'%1'").arg(Echapper_Quotes(b.toLower()));
    QStringList ids{QStringLiteral("CONNECTION_ID()")};
    for (qint64 id : exclues)
        ids << QString::number(id);
    const Donnees_Ptr d = c.interroger(
        QStringLiteral(
            "SELECT DISTINCT SUBSTRING_INDEX(HOST, ':', 1), DB FROM information_schema.PROCESSLIST "
            "WHERE LOWER(DB) IN (%1) AND ID NOT IN (%2) ORDER BY 1, 2")
            .arg(noms.join(QLatin1Char(',')), ids.join(QLatin1Char(','))));
    QStringList r;
    for (int l = 0; l < d->nb_lignes(); ++l)
        r << QStringLiteral("%1 (%2)").arg(d->texte(l, 0), d->texte(l, 1));
    return r;
}

QString Restaurer(const QString& fichier, const Acces& acces, const QString& dossier_securite,
                  const QList<qint64>& exclues) {
    const QStringList bases = Bases_Du_Fichier(fichier);
    QStringList postes;
    try {
        // A connection closed a moment ago (the caller's own, a backup's) stays in the server's
        // list until its thread has ended: asked again for a short while before refusing. A
        // till that is really connected is still there.
        for (int essai = 0; essai < 15; ++essai) {
            postes = Postes_Connectes(bases, acces, exclues);
            if (postes.isEmpty())
                break;
            QThread::msleep(200);
        }
    } catch (const Erreur_BDD& e) {
        throw Erreur_Sauvegarde(
            QStringLiteral("La restauration est impossible: le serveur ne répond pas (%1).")
                .arg(e.message()));
    }
    if (!postes.isEmpty())
        throw Erreur_Sauvegarde(QStringLiteral("La restauration est refusée: d'autres postes sont connectés "
                                               "(%1). Fermez le programme sur ces postes puis recommencez.")
                                    .arg(postes.join(QStringLiteral(", "))));

    // A damaged or cut file (a stick pulled out during a copy) is found before anything is
    // dropped: gzip checks the whole file against its checksums, in about a second.
    {
        QProcess test;
        test.start(nom_outil(QStringLiteral("gzip")), {QStringLiteral("-t"), fichier});
        if (!test.waitForStarted())
            throw Erreur_Sauvegarde(QStringLiteral("La restauration est impossible: %1")
                                        .arg(non_lance(test, QStringLiteral("gzip"))));
        test.waitForFinished(-1);
        if (test.exitStatus() != QProcess::NormalExit || test.exitCode() != 0)
            throw Erreur_Sauvegarde(
                QStringLiteral(
                    "La restauration est impossible: le fichier « %1 » est abîmé (%2). Rien n'a été "
                    "changé.")
                    .arg(QDir::toNativeSeparators(fichier), erreur_processus(test)));
    }

    // The state being replaced is kept first: a restore of the wrong file can be undone.
    // Only the databases that exist are saved (a restore onto a fresh server has none).
    QStringList existantes;
    {
        Connexion c;
        c.definir_parametres(parametres(acces));
        const Donnees_Ptr d = c.interroger(QStringLiteral("SHOW DATABASES"));
        for (int l = 0; l < d->nb_lignes(); ++l)
            for (const QString& b : bases)
                if (d->texte(l, 0).compare(b, Qt::CaseInsensitive) == 0)
                    existantes << b;
    }
    QString securite;
    if (!existantes.isEmpty()) {
        try {
            securite = Sauvegarder(dossier_securite, existantes, acces);
        } catch (const Erreur_Sauvegarde& e) {
            throw Erreur_Sauvegarde(
                QStringLiteral("La restauration est annulée: la sauvegarde de l'état actuel "
                               "a échoué.\n%1")
                    .arg(e.texte()));
        }
    }

    QProcess gz, filtre, client;
    gz.setStandardOutputProcess(&filtre);
    filtre.setStandardOutputProcess(&client);
    client.setProcessEnvironment(environnement(acces));
    gz.start(nom_outil(QStringLiteral("gzip")), {QStringLiteral("-dc"), fichier});
    filtre.start(nom_outil(QStringLiteral("awk")), {Filtre_Restauration});
    // Rows as long as the server takes; a connection lost midway stops the restore (and says
    // so) rather than going on with the rest on a new one.
    client.start(nom_outil(QStringLiteral("mariadb")), arguments_connexion(acces)
                                                           << QStringLiteral("--max-allowed-packet=1G")
                                                           << QStringLiteral("--skip-reconnect"));
    const struct {
        QProcess* processus;
        QString nom, paquet;
    } outils[] = {{&gz, QStringLiteral("gzip"), {}},
                  {&filtre, QStringLiteral("awk"), {}},
                  {&client, QStringLiteral("mariadb"), QStringLiteral("mariadb-client")}};
    for (const auto& o : outils) {
        if (o.processus->waitForStarted())
            continue;
        for (QProcess* p : {&gz, &filtre, &client}) {
            p->kill();
            p->waitForFinished();
        }
        throw Erreur_Sauvegarde(
            QStringLiteral("La restauration a échoué: %1").arg(non_lance(*o.processus, o.nom, o.paquet)));
    }
    gz.waitForFinished(-1);
    filtre.waitForFinished(-1);
    client.waitForFinished(-1);
    if (gz.exitStatus() != QProcess::NormalExit || gz.exitCode() != 0)
        throw Erreur_Sauvegarde(QStringLiteral("La restauration a échoué: le fichier est abîmé (%1). L'état "
                                               "d'avant est dans « %2 ».")
                                    .arg(erreur_processus(gz), QDir::toNativeSeparators(securite)));
    if (filtre.exitStatus() != QProcess::NormalExit || filtre.exitCode() != 0)
        throw Erreur_Sauvegarde(
            QStringLiteral("La restauration a échoué (%1). L'état d'avant est dans « %2 ».")
                .arg(erreur_processus(filtre), QDir::toNativeSeparators(securite)));
    if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
        throw Erreur_Sauvegarde(
            QStringLiteral("La restauration a échoué (%1). L'état d'avant est dans « %2 ».")
                .arg(erreur_processus(client), QDir::toNativeSeparators(securite)));
    return securite;
}

QString Texte_Taille(qint64 octets) {
    if (octets < 1024)
        return QStringLiteral("%1 o").arg(octets);
    if (octets < 1024 * 1024)
        return QStringLiteral("%1 Ko").arg(QString::number(octets / 1024.0, 'f', 1).replace('.', ','));
    return QStringLiteral("%1 Mo").arg(QString::number(octets / (1024.0 * 1024.0), 'f', 1).replace('.', ','));
}
} // namespace Sauvegardes
