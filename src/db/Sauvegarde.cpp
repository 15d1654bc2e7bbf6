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
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/prctl.h>
#include <unistd.h>

namespace Sauvegardes {
namespace {
const QString Section = QStringLiteral("Sauvegarde");
const QString Cle_Dossier = QStringLiteral("Dossier_Sauvegarde");
const QString Cle_Copie = QStringLiteral("Dossier_Copie");
const QString Marque_Securite = QStringLiteral("_avant_restauration");
const QString Marque_Entete_Securite = QStringLiteral(" avant_restauration=1");
// The dump's own last line: a file without it was cut, even after a complete statement.
const QByteArray Fin_Dump = QByteArrayLiteral("-- Dump completed");
const QString Verrou_Restauration = QStringLiteral("zelvamor_restauration");
const QString Prefixe_Neuve = QStringLiteral("zv_rst_n_");
const QString Prefixe_Ancienne = QStringLiteral("zv_rst_a_");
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
// It also sends each database into its side database (noms: "base=side ..."), refusing a file
// that names any other (it would be loaded over a live one), and writes to manifeste what the
// file holds: every table with its rows, every trigger and routine, for the check after loading.
const QString Filtre_Restauration = QStringLiteral(R"AWK(
BEGIN {
    n = split(noms, paires, " ")
    for (i = 1; i <= n; i++) { split(paires[i], kv, "="); cible[kv[1]] = kv[2] }
    n = 0
}
function renommer(   debut, fin, nom) {
    debut = index($0, "`")
    fin = index(substr($0, debut + 1), "`")
    nom = tolower(substr($0, debut + 1, fin - 1))
    if (!debut || !fin || !(nom in cible)) {
        print "base inattendue dans le fichier: " nom > "/dev/stderr"
        refus = 1
        exit 3
    }
    $0 = substr($0, 1, debut) cible[nom] substr($0, debut + fin)
    base = nom
}
function ajouter_cles() {
    if (cles != "") print "ALTER TABLE " table " " cles ";"
    cles = ""
}
{ if (index($0, "DEFINER=")) gsub(/DEFINER=`[^`]*`@`[^`]*`/, "") }
/^\/\*!40000 DROP DATABASE |^CREATE DATABASE |^USE `/ { renommer() }
/^\/\*!50003 CREATE\*\/ .*TRIGGER / {
    # A trigger put back by an earlier restore names its database (the swap can only make it
    # so): sent to the side database like the rest, or it would be made over the live one. A
    # file naming any other database is refused.
    fin = index($0, " FOR EACH ROW")
    tete = fin ? substr($0, 1, fin - 1) : $0
    refaite = ""
    while (match(tete, /`[^`]*`\.`/)) {
        nom = tolower(substr(tete, RSTART + 1, RLENGTH - 4))
        if (!(nom in cible)) {
            print "base inattendue dans le fichier: " nom > "/dev/stderr"
            refus = 1
            exit 3
        }
        refaite = refaite substr(tete, 1, RSTART - 1) "`" cible[nom] "`.`"
        tete = substr(tete, RSTART + RLENGTH)
    }
    t = refaite tete
    $0 = t (fin ? substr($0, fin) : "")
    sub(/^.*TRIGGER +/, "", t)
    sub(/^`[^`]*`\./, "", t)
    sub(/ .*$/, "", t)
    gsub(/`/, "", t)
    objets["declencheur\t" base "\t" tolower(t)] = 1
}
/^CREATE +(PROCEDURE|FUNCTION) `/ {
    t = $0
    sub(/^CREATE +(PROCEDURE|FUNCTION) `/, "", t)
    sub(/`.*$/, "", t)
    objets["routine\t" base "\t" tolower(t)] = 1
}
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
/^INSERT INTO `/ {
    insertion = $0
    sub(/^INSERT INTO `/, "", insertion)
    sub(/`.*$/, "", insertion)
    insertion = tolower(insertion)
    # Rows after VALUES on the same line cannot be counted here.
    if ($0 !~ /VALUES$/) inconnues[base "\t" insertion] = 1
    print
    next
}
insertion != "" && /^\(/ {
    lignes[base "\t" insertion]++
    if ($0 ~ /\);$/) insertion = ""
    print
    next
}
/^CREATE TABLE `/ {
    nom_table = $0
    sub(/^CREATE TABLE `/, "", nom_table)
    sub(/`.*$/, "", nom_table)
    tables[base "\t" tolower(nom_table)] = 1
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
END {
    if (refus) exit 3
    ajouter_cles()
    for (k in tables) print "table\t" k "\t" ((k in inconnues) ? -1 : lignes[k] + 0) > manifeste
    for (k in objets) print k > manifeste
    close(manifeste)
}
)AWK");

// Folders to be read in a given order: the numbered files from the highest number, then
// those of older versions by the date in their names.
const QRegularExpression& motif_nom() {
    static const QRegularExpression m(QStringLiteral("^Zelvamor_(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)(?"
                                                     ":_(\\d{1,12}))?(_avant_restauration)?\\.sql\\.gz$"));
    return m;
}

// The tools end with this program: a restore killed midway must not leave a client loading on
// its own after the restore was taken back.
void lier(std::initializer_list<QProcess*> processus) {
    for (QProcess* p : processus)
        p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void supprimer_anciennes(const QString& dossier) {
    const std::vector<Fichier> f = Lister(dossier);
    for (size_t i = Nombre_Garde; i < f.size(); ++i)
        QFile::remove(f[i].chemin);
}

// A file that is renamed into place must be on the disk first, or a power cut right after
// may leave a whole-looking name over an empty or partial file; the rename itself is only
// kept once its folder is flushed in turn.
bool vider_sur_disque(const QString& chemin, bool dossier) {
    const int fd = ::open(QFile::encodeName(chemin).constData(), dossier ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Waits for a process, telling the progress of the file being written.
void attendre(QProcess& p, const QString& fichier, const std::function<void(qint64)>& progression) {
    while (!p.waitForFinished(progression ? 250 : -1))
        if (progression)
            progression(QFileInfo(fichier).size());
}

// Copies a whole backup into the second folder under the same name, flushed and renamed into
// place as the first; the second folder keeps its own newest 30. The reason when it cannot.
QString copier_vers(const QString& fichier, const QString& dossier) {
    const QDir d(dossier);
    if (!d.exists())
        return QStringLiteral("le dossier de copie « %1 » est introuvable (clé USB retirée, partage "
                              "réseau absent?)")
            .arg(QDir::toNativeSeparators(dossier));
    const QString nom = d.filePath(QFileInfo(fichier).fileName());
    const QString partiel = nom + QStringLiteral(".partiel");
    QFile::remove(partiel);
    QFile source(fichier), copie(partiel);
    if (!source.open(QIODevice::ReadOnly) || !copie.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("impossible d'écrire dans le dossier de copie « %1 » (%2)")
            .arg(QDir::toNativeSeparators(dossier), copie.errorString());
    while (!source.atEnd()) {
        const QByteArray bloc = source.read(1 << 20);
        if (bloc.isEmpty() || copie.write(bloc) != bloc.size()) {
            const QString e = copie.errorString();
            copie.close();
            QFile::remove(partiel);
            return QStringLiteral("la copie dans « %1 » a échoué (disque plein?) (%2)")
                .arg(QDir::toNativeSeparators(dossier), e);
        }
    }
    const bool vide = copie.flush() && ::fsync(copie.handle()) == 0;
    copie.close();
    if (!vide || !QFile::rename(partiel, nom)) {
        QFile::remove(partiel);
        return QStringLiteral("la copie dans « %1 » n'a pas pu être terminée")
            .arg(QDir::toNativeSeparators(dossier));
    }
    vider_sur_disque(dossier, true);
    supprimer_anciennes(dossier);
    return {};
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

QString Dossier_Copie() {
    return Fichier_Ini(QStringLiteral("Parametres.ini")).lire_texte(Section, Cle_Copie).trimmed();
}

void Ecrire_Dossier_Copie(const QString& dossier) {
    Fichier_Ini(QStringLiteral("Parametres.ini")).ecrire_texte(Section, Cle_Copie, dossier.trimmed());
}

std::vector<Fichier> Lister(const QString& dossier) {
    std::vector<Fichier> r;
    const QDir d(dossier);
    if (dossier.isEmpty() || !d.exists())
        return r;
    for (const QFileInfo& f : d.entryInfoList({Prefixe + QStringLiteral("*") + Suffixe}, QDir::Files)) {
        const QRegularExpressionMatch m = motif_nom().match(f.fileName());
        if (!m.hasMatch())
            continue;
        const QDateTime date = QDateTime::fromString(m.captured(1), Format_Nom);
        if (date.isValid())
            r.push_back(
                {f.absoluteFilePath(), date, m.captured(2).toLongLong(), !m.captured(3).isEmpty(), f.size()});
    }
    std::sort(r.begin(), r.end(), [](const Fichier& a, const Fichier& b) {
        return a.numero != b.numero ? a.numero > b.numero : a.date > b.date;
    });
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

QString Sauvegarder(const QString& dossier, const QStringList& bases, const Acces& acces,
                    const Options& options) {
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

    // The next number of the folder, whatever the clock says.
    qint64 numero = 1;
    for (const Fichier& f : Lister(dossier))
        numero = std::max(numero, f.numero + 1);
    QString nom;
    do {
        nom = d.filePath(QStringLiteral("%1%2_%3%4%5")
                             .arg(Prefixe, QDateTime::currentDateTime().toString(Format_Nom),
                                  QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0')),
                                  options.avant_restauration ? Marque_Securite : QString(), Suffixe));
        ++numero;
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
        gz.write((Entete + bases.join(QLatin1Char(',')) +
                  (options.avant_restauration ? Marque_Entete_Securite : QString()) + QLatin1Char('\n'))
                     .toUtf8());
        gz.closeWriteChannel();
        gz.waitForFinished(-1);
        if (gz.exitStatus() != QProcess::NormalExit || gz.exitCode() != 0 || !QFile::exists(partiel))
            throw echec(QStringLiteral("impossible d'écrire dans « %1 » (%2).")
                            .arg(QDir::toNativeSeparators(dossier), erreur_processus(gz)));
    }

    QProcess dump, gz;
    lier({&dump, &gz});
    dump.setProcessEnvironment(environnement(acces));
    dump.setStandardOutputProcess(&gz);
    gz.setStandardOutputFile(partiel, QIODevice::Append);
    QStringList args = arguments_connexion(acces);
    // One snapshot of every InnoDB table, without locking the tills out; routines and
    // triggers travel with their databases. A row as long as the server takes (pictures)
    // must not stop the dump. The dump ends with its completion line, which a restore checks.
    args << QStringLiteral("--single-transaction") << QStringLiteral("--max-allowed-packet=1G")
         << QStringLiteral("--routines") << QStringLiteral("--triggers") << QStringLiteral("--hex-blob")
         << QStringLiteral("--add-drop-database") << QStringLiteral("--comments")
         << QStringLiteral("--dump-date") << QStringLiteral("--databases") << bases;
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
    attendre(dump, partiel, options.progression);
    attendre(gz, partiel, options.progression);
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0)
        throw echec(QStringLiteral("le serveur n'a pas pu être lu (%1).").arg(erreur_processus(dump)));
    if (gz.exitStatus() != QProcess::NormalExit || gz.exitCode() != 0)
        throw echec(QStringLiteral("impossible d'écrire dans « %1 » (disque plein ou retiré?) (%2).")
                        .arg(QDir::toNativeSeparators(dossier), erreur_processus(gz)));
    if (!vider_sur_disque(partiel, false))
        throw echec(QStringLiteral("le fichier n'a pas pu être écrit sur le disque de « %1 ».")
                        .arg(QDir::toNativeSeparators(dossier)));
    if (!QFile::rename(partiel, nom))
        throw echec(
            QStringLiteral("impossible de nommer le fichier « %1 ».").arg(QDir::toNativeSeparators(nom)));
    vider_sur_disque(dossier, true);
    supprimer_anciennes(dossier);
    if (!options.dossier_copie.isEmpty() &&
        QDir::cleanPath(options.dossier_copie) != QDir::cleanPath(dossier)) {
        const QString e = copier_vers(nom, options.dossier_copie);
        if (!e.isEmpty()) {
            qWarning("Copie de la sauvegarde : %s", qPrintable(e));
            if (options.avertissement)
                *options.avertissement =
                    QStringLiteral("La sauvegarde est faite, mais pas sa copie: %1.").arg(e);
        }
    }
    return nom;
}

namespace {
struct Entete_Fichier {
    QStringList bases;
    bool avant_restauration = false;
};

Entete_Fichier lire_entete(const QString& fichier, const QByteArray& debut) {
    const QString ligne = QString::fromUtf8(debut.left(debut.indexOf('\n')));
    if (!ligne.startsWith(Entete))
        throw Erreur_Sauvegarde(QStringLiteral("Le fichier « %1 » n'est pas une sauvegarde de Zelvamor.")
                                    .arg(QDir::toNativeSeparators(fichier)));
    const QStringList mots = ligne.mid(Entete.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Entete_Fichier e;
    e.bases = mots.value(0).split(QLatin1Char(','));
    e.bases.removeAll(QString());
    e.avant_restauration = mots.contains(Marque_Entete_Securite.trimmed());
    // Names that reach SQL; a file made by hand must not smuggle anything else in.
    static const QRegularExpression nom_valide(QStringLiteral("^[A-Za-z0-9_]{1,50}$"));
    for (const QString& b : e.bases)
        if (!nom_valide.match(b).hasMatch())
            throw Erreur_Sauvegarde(QStringLiteral("Le fichier « %1 » n'est pas une sauvegarde de Zelvamor.")
                                        .arg(QDir::toNativeSeparators(fichier)));
    if (e.bases.isEmpty())
        throw Erreur_Sauvegarde(QStringLiteral("Le fichier « %1 » ne contient aucune base.")
                                    .arg(QDir::toNativeSeparators(fichier)));
    return e;
}
} // namespace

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
    return lire_entete(fichier, debut).bases;
}

QString Nom_Etape(Etape e) {
    switch (e) {
    case Etape::Verification:
        return QStringLiteral("vérification du fichier");
    case Etape::Espace:
        return QStringLiteral("vérification de l'espace disque");
    case Etape::Fermeture:
        return QStringLiteral("fermeture des autres postes");
    case Etape::Securite:
        return QStringLiteral("sauvegarde de l'état actuel");
    case Etape::Chargement:
        return QStringLiteral("chargement de la sauvegarde");
    case Etape::Controle:
        return QStringLiteral("contrôle des données chargées");
    case Etape::Echange:
        return QStringLiteral("mise en place des données restaurées");
    case Etape::Nettoyage:
        return QStringLiteral("suppression des anciennes données");
    }
    return {};
}

namespace {
// A step that failed, said in French; the server's or a tool's English goes to the log.
struct Echec_Etape {
    QString raison;
};

[[noreturn]] void echouer(const QString& raison, const QString& detail = {}) {
    if (!detail.isEmpty())
        qWarning("Restauration : %s : %s", qPrintable(raison), qPrintable(detail));
    throw Echec_Etape{raison};
}

QString nom_sql(const QString& nom) {
    return QStringLiteral("`%1`").arg(QString(nom).replace(QLatin1Char('`'), QStringLiteral("``")));
}

QString texte_sql(const QString& texte) {
    return QStringLiteral("'%1'").arg(Echapper_Quotes(texte));
}

// What a whole read of the file found.
struct Lecture_Fichier {
    Entete_Fichier entete;
    qint64 taille_sql = 0; // uncompressed
};

// Reads the whole file once: gzip checks every member against its checksum, the first line
// says what it holds, the last must be the dump's completion line. A tool that cannot run is
// told apart from a damaged file.
Lecture_Fichier lire_fichier(const QString& fichier) {
    if (!QFileInfo(fichier).isFile())
        echouer(QStringLiteral("le fichier « %1 » est introuvable").arg(QDir::toNativeSeparators(fichier)));
    QProcess gz;
    gz.start(nom_outil(QStringLiteral("gzip")), {QStringLiteral("-dc"), fichier});
    if (!gz.waitForStarted())
        echouer(non_lance(gz, QStringLiteral("gzip")));
    QByteArray debut, fin;
    qint64 taille = 0;
    auto lire = [&] {
        const QByteArray bloc = gz.readAllStandardOutput();
        taille += bloc.size();
        if (debut.size() < 4096)
            debut += bloc.left(4096 - debut.size());
        fin += bloc;
        if (fin.size() > 8192)
            fin = fin.right(4096);
    };
    while (gz.state() != QProcess::NotRunning) {
        gz.waitForReadyRead(1000);
        lire();
    }
    gz.waitForFinished(-1);
    lire();
    Lecture_Fichier r;
    r.entete = [&] {
        try {
            return lire_entete(fichier, debut);
        } catch (const Erreur_Sauvegarde& e) {
            echouer(e.texte());
        }
    }();
    if (gz.exitStatus() != QProcess::NormalExit || gz.exitCode() != 0)
        echouer(QStringLiteral("le fichier « %1 » est abîmé (%2)")
                    .arg(QDir::toNativeSeparators(fichier), erreur_processus(gz)));
    QByteArray derniere = fin.trimmed();
    derniere = derniere.mid(derniere.lastIndexOf('\n') + 1);
    if (!derniere.startsWith(Fin_Dump))
        echouer(QStringLiteral("le fichier « %1 » est incomplet: il s'arrête avant la fin de la sauvegarde "
                               "(copie interrompue?)")
                    .arg(QDir::toNativeSeparators(fichier)));
    r.taille_sql = taille;
    return r;
}

Connexion::Parametres parametres_base(const Acces& acces) {
    Connexion::Parametres p = parametres(acces);
    return p;
}

QStringList liste(Connexion& c, const QString& sql) {
    const Donnees_Ptr d = c.interroger(sql);
    QStringList r;
    for (int l = 0; l < d->nb_lignes(); ++l)
        r << d->texte(l, 0);
    return r;
}

QStringList bases_de_restauration(Connexion& c) {
    return liste(c, QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME "
                                   "LIKE 'zv!_rst!_%' ESCAPE '!'"));
}

void supprimer_bases_de_restauration(Connexion& c) {
    for (const QString& b : bases_de_restauration(c))
        c.executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(nom_sql(b)));
}

// One object of a database as the swap recreates it: its name, and the statement that makes it
// in a given database.
struct Objet {
    QString nom;
    QString mode_sql;
    std::function<QString(const QString& base)> creation;
};

std::vector<Objet> declencheurs(Connexion& c, const QString& base) {
    const Donnees_Ptr d = c.interroger(
        QStringLiteral("SELECT TRIGGER_NAME, ACTION_TIMING, EVENT_MANIPULATION, EVENT_OBJECT_TABLE, "
                       "ACTION_STATEMENT, SQL_MODE FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA=%1 "
                       "ORDER BY EVENT_OBJECT_TABLE, ACTION_ORDER")
            .arg(texte_sql(base)));
    std::vector<Objet> r;
    for (int l = 0; l < d->nb_lignes(); ++l) {
        const QString nom = d->texte(l, 0), quand = d->texte(l, 1), quoi = d->texte(l, 2),
                      table = d->texte(l, 3), corps = d->texte(l, 4);
        r.push_back({nom, d->texte(l, 5), [=](const QString& b) {
                         return QStringLiteral("CREATE TRIGGER %1.%2 %3 %4 ON %1.%5 FOR EACH ROW %6")
                             .arg(nom_sql(b), nom_sql(nom), quand, quoi, nom_sql(table), corps);
                     }});
    }
    return r;
}

std::vector<Objet> routines(Connexion& c, const QString& base) {
    const Donnees_Ptr d = c.interroger(
        QStringLiteral(
            "SELECT name, type, CONVERT(param_list USING utf8mb4), CONVERT(returns USING utf8mb4), "
            "CONVERT(body USING utf8mb4), security_type, sql_data_access, is_deterministic, "
            "comment, sql_mode FROM mysql.proc WHERE db=%1 AND type IN ('PROCEDURE','FUNCTION') "
            "ORDER BY name")
            .arg(texte_sql(base.toLower())));
    std::vector<Objet> r;
    for (int l = 0; l < d->nb_lignes(); ++l) {
        const QString nom = d->texte(l, 0), genre = d->texte(l, 1), parametres_ = d->texte(l, 2),
                      retour = d->texte(l, 3), corps = d->texte(l, 4);
        QString caracteres =
            QStringLiteral(" SQL SECURITY %1 %2%3")
                .arg(d->texte(l, 5), QString(d->texte(l, 6)).replace(QLatin1Char('_'), QLatin1Char(' ')),
                     d->texte(l, 7) == QLatin1String("YES") ? QStringLiteral(" DETERMINISTIC") : QString());
        if (!d->texte(l, 8).isEmpty())
            caracteres += QStringLiteral(" COMMENT ") + texte_sql(d->texte(l, 8));
        r.push_back({nom, d->texte(l, 9), [=](const QString& b) {
                         return QStringLiteral("CREATE %1 %2.%3(%4)%5%6 %7")
                             .arg(genre, nom_sql(b), nom_sql(nom), parametres_,
                                  genre == QLatin1String("FUNCTION") ? QStringLiteral(" RETURNS ") + retour
                                                                     : QString(),
                                  caracteres, corps);
                     }});
    }
    return r;
}

QString drop(const QString& genre, const QString& base, const QString& nom) {
    return QStringLiteral("DROP %1 IF EXISTS %2.%3").arg(genre, nom_sql(base), nom_sql(nom));
}

// A statement of the swap run through EXECUTE IMMEDIATE (a procedure may not create another
// directly), under the sql_mode its object was made with.
QString dynamique(const QString& sql, const QString& mode = {}) {
    QString r;
    if (!mode.isNull())
        r += QStringLiteral("SET SESSION sql_mode = %1;\n").arg(texte_sql(mode));
    return r + QStringLiteral("EXECUTE IMMEDIATE %1;\n").arg(texte_sql(sql));
}

// Runs on, whatever fails: for putting things back.
QString quoi_qu_il_arrive(const QString& sql) {
    return QStringLiteral("BEGIN DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END; %1 END;\n").arg(sql);
}

struct Paire {
    QString base, neuve, ancienne;
    QStringList tables_base, tables_neuves;
    std::vector<Objet> declencheurs_base, routines_base, declencheurs_neufs, routines_neuves;
};

// The whole swap, as one procedure: the server runs it to its end even if the program that
// called it dies meanwhile, and a failure inside puts back what it had changed.
QString procedure_echange(const QString& nom, const std::vector<Paire>& paires) {
    QString avant, renommer, retour, routines_ote, creer, defaire_neufs, refaire_routines, refaire_decl;
    QStringList vers, depuis;
    for (const Paire& p : paires) {
        for (const Objet& o : p.declencheurs_base) {
            avant += drop(QStringLiteral("TRIGGER"), p.base, o.nom) + QStringLiteral(";\n");
            refaire_decl += quoi_qu_il_arrive(dynamique(o.creation(p.base), o.mode_sql));
        }
        for (const Objet& o : p.declencheurs_neufs)
            avant += drop(QStringLiteral("TRIGGER"), p.neuve, o.nom) + QStringLiteral(";\n");
        for (const QString& t : p.tables_base)
            vers << QStringLiteral("%1.%3 TO %2.%3").arg(nom_sql(p.base), nom_sql(p.ancienne), nom_sql(t));
        for (const QString& t : p.tables_neuves)
            vers << QStringLiteral("%1.%3 TO %2.%3").arg(nom_sql(p.neuve), nom_sql(p.base), nom_sql(t));
        for (const QString& t : p.tables_neuves)
            depuis << QStringLiteral("%2.%3 TO %1.%3").arg(nom_sql(p.neuve), nom_sql(p.base), nom_sql(t));
        for (const QString& t : p.tables_base)
            depuis << QStringLiteral("%2.%3 TO %1.%3").arg(nom_sql(p.base), nom_sql(p.ancienne), nom_sql(t));
        for (const Objet& o : p.routines_base) {
            const QString genre = o.creation(p.base).section(QLatin1Char(' '), 1, 1);
            routines_ote += dynamique(drop(genre, p.base, o.nom));
            refaire_routines += quoi_qu_il_arrive(dynamique(o.creation(p.base), o.mode_sql));
        }
        for (const Objet& o : p.routines_neuves) {
            const QString genre = o.creation(p.base).section(QLatin1Char(' '), 1, 1);
            creer += dynamique(o.creation(p.base), o.mode_sql);
            defaire_neufs += quoi_qu_il_arrive(dynamique(drop(genre, p.base, o.nom)));
        }
        for (const Objet& o : p.declencheurs_neufs) {
            creer += dynamique(o.creation(p.base), o.mode_sql);
            defaire_neufs +=
                quoi_qu_il_arrive(drop(QStringLiteral("TRIGGER"), p.base, o.nom) + QLatin1Char(';'));
        }
    }
    if (!vers.isEmpty()) {
        renommer = QStringLiteral("RENAME TABLE %1;\n").arg(vers.join(QStringLiteral(",\n  ")));
        retour =
            quoi_qu_il_arrive(QStringLiteral("RENAME TABLE %1;").arg(depuis.join(QStringLiteral(",\n  "))));
    }
    return QStringLiteral("CREATE PROCEDURE %1()\nBEGIN\n"
                          "DECLARE etape INT DEFAULT 0;\n"
                          "DECLARE EXIT HANDLER FOR SQLEXCEPTION\nBEGIN\n"
                          "IF etape >= 3 THEN\n%2END IF;\n"
                          "IF etape >= 2 THEN\n%3%4END IF;\n"
                          "%5"
                          "RESIGNAL;\nEND;\n"
                          "%6SET etape = 1;\n%7SET etape = 2;\n%8SET etape = 3;\n%9SET etape = 4;\nEND")
        .arg(nom, defaire_neufs, refaire_routines, retour, refaire_decl, avant, renommer, routines_ote,
             creer);
}

// The accounts of the program, opened again whatever happened (the count of restores goes up
// when one took place, which tells the tills to drop what they kept from before).
void ouvrir_comptes(Connexion& c, bool restauree) {
    try {
        c.executer(QStringLiteral("CALL zelvamor_serveur.ouvrir_comptes(%1)").arg(restauree ? 1 : 0));
    } catch (const Erreur_BDD& e) {
        qWarning("Restauration : les comptes n'ont pas pu être rouverts : %s", qPrintable(e.detail()));
    }
}
} // namespace

bool Reprendre_Restauration_Interrompue(const Acces& acces) {
    Connexion c;
    c.definir_parametres(parametres(acces));
    // A restore that runs holds the lock; one whose program died released it with its connection.
    if (c.interroger(QStringLiteral("SELECT GET_LOCK(%1, 0)").arg(texte_sql(Verrou_Restauration)))
            ->entier(0, 0) != 1)
        return false;
    supprimer_bases_de_restauration(c);
    ouvrir_comptes(c, false);
    c.executer(QStringLiteral("DO RELEASE_LOCK(%1)").arg(texte_sql(Verrou_Restauration)));
    return true;
}

Restauration Restaurer(const QString& fichier, const Acces& acces, const QString& dossier_securite,
                       const std::function<void(Etape)>& suivi) {
    Etape etape = Etape::Verification;
    auto commencer = [&](Etape e) {
        etape = e;
        if (suivi)
            suivi(e);
    };
    auto raison_finale = [&](QString raison, bool change) {
        while (raison.endsWith(QLatin1Char('.')))
            raison.chop(1);
        return Erreur_Sauvegarde(
            QStringLiteral("La restauration a échoué à l'étape « %1 »: %2.%3")
                .arg(Nom_Etape(etape), raison,
                     change ? QString() : QStringLiteral(" Rien n'a été changé dans la boutique.")));
    };

    Restauration resultat;
    Lecture_Fichier lu;
    Connexion c;
    c.definir_parametres(parametres_base(acces));
    bool verrouille = false, restauree = false;
    try {
        commencer(Etape::Verification);
        lu = lire_fichier(fichier);
        const QStringList& bases = lu.entete.bases;

        commencer(Etape::Espace);
        try {
            if (c.interroger(QStringLiteral("SELECT GET_LOCK(%1, 0)").arg(texte_sql(Verrou_Restauration)))
                    ->entier(0, 0) != 1)
                echouer(QStringLiteral("une autre restauration est en cours"));
        } catch (const Erreur_BDD& e) {
            echouer(QStringLiteral("le serveur ne répond pas (%1)").arg(e.message()), e.detail());
        }
        supprimer_bases_de_restauration(c); // what a restore cut short left
        {
            // The databases loaded beside the shop's take about the room of the text they come
            // from; the copy of the current state about that of the file.
            const QString donnees = c.interroger(QStringLiteral("SELECT @@datadir"))->texte(0, 0);
            const QStorageInfo disque(donnees);
            const qint64 il_faut = lu.taille_sql + lu.taille_sql / 2 +
                                   (lu.entete.avant_restauration ? 0 : QFileInfo(fichier).size() * 2);
            if (disque.isValid() && disque.bytesAvailable() >= 0 && disque.bytesAvailable() < il_faut)
                echouer(QStringLiteral("il faut environ %1 de libre sur le disque des données (%2), il en "
                                       "reste %3")
                            .arg(Texte_Taille(il_faut), QDir::toNativeSeparators(disque.rootPath()),
                                 Texte_Taille(disque.bytesAvailable())));
        }

        commencer(Etape::Fermeture);
        verrouille = true;
        auto fermer = [&] {
            QStringList noms;
            const Donnees_Ptr d = c.interroger(QStringLiteral("CALL zelvamor_serveur.fermer_comptes()"));
            // Said as the owner knows them: the paired till by the name it was paired under.
            for (int l = 0; l < d->nb_lignes(); ++l) {
                const QString compte = d->texte(l, 0);
                const QString qui = !d->est_nul(l, 3) && !d->texte(l, 3).isEmpty()
                                        ? QStringLiteral("poste « %1 »").arg(d->texte(l, 3))
                                    : compte == QLatin1String("kadorune")
                                        ? QStringLiteral("programme du poste serveur")
                                    : compte == QLatin1String("zv_entretien") ? QStringLiteral("maintenance")
                                                                              : compte;
                noms << QStringLiteral("%1 (%2%3)")
                            .arg(qui, d->texte(l, 1),
                                 d->est_nul(l, 2) ? QString() : QStringLiteral(", ") + d->texte(l, 2));
            }
            noms.removeDuplicates();
            // A session ended finishes its statement first: waited for, so that nothing of it
            // lands after the copy of the current state.
            for (int essai = 0; essai < 100; ++essai) {
                if (c.interroger(
                         QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID <> "
                                        "CONNECTION_ID() AND (USER IN ('kadorune', 'zv_entretien') OR "
                                        "USER LIKE 'zv!_poste!_%' ESCAPE '!')"))
                        ->entier(0, 0) == 0)
                    return noms;
                QThread::msleep(100);
            }
            echouer(QStringLiteral("des postes restent connectés malgré leur fermeture"));
        };
        try {
            resultat.postes_fermes = fermer();
        } catch (const Erreur_BDD& e) {
            echouer(QStringLiteral("les postes n'ont pas pu être fermés (%1)").arg(e.message()), e.detail());
        }
        qInfo("Restauration de %s : postes fermés : %s", qPrintable(fichier),
              qPrintable(resultat.postes_fermes.join(QStringLiteral(", "))));

        QStringList existantes;
        const QStringList toutes = liste(c, QStringLiteral("SHOW DATABASES"));
        for (const QString& b : bases)
            for (const QString& t : toutes)
                if (t.compare(b, Qt::CaseInsensitive) == 0)
                    existantes << b;

        commencer(Etape::Chargement);
        std::vector<Paire> paires;
        QStringList noms;
        for (const QString& b : bases) {
            Paire p;
            p.base = b.toLower();
            p.neuve = Prefixe_Neuve + p.base;
            p.ancienne = Prefixe_Ancienne + p.base;
            noms << QStringLiteral("%1=%2").arg(p.base, p.neuve);
            paires.push_back(p);
        }
        QTemporaryDir travail;
        const QString manifeste = travail.filePath(QStringLiteral("manifeste"));
        // The load runs while the current state is backed up: the two touch different databases,
        // and nobody writes any more.
        QProcess gz, filtre, client;
        lier({&gz, &filtre, &client});
        // A step that fails while the load runs ends it first.
        struct Arret {
            std::initializer_list<QProcess*> p;
            ~Arret() {
                for (QProcess* x : p)
                    if (x->state() != QProcess::NotRunning) {
                        x->kill();
                        x->waitForFinished();
                    }
            }
        } arret{{&client, &filtre, &gz}};
        gz.setStandardOutputProcess(&filtre);
        filtre.setStandardOutputProcess(&client);
        client.setProcessEnvironment(environnement(acces));
        gz.start(nom_outil(QStringLiteral("gzip")), {QStringLiteral("-dc"), fichier});
        filtre.start(nom_outil(QStringLiteral("awk")),
                     {QStringLiteral("-v"), QStringLiteral("noms=") + noms.join(QLatin1Char(' ')),
                      QStringLiteral("-v"), QStringLiteral("manifeste=") + manifeste, Filtre_Restauration});
        // Rows as long as the server takes; a connection lost midway stops the load rather than
        // going on with the rest on a new one.
        client.start(nom_outil(QStringLiteral("mariadb")), arguments_connexion(acces)
                                                               << QStringLiteral("--max-allowed-packet=1G")
                                                               << QStringLiteral("--skip-reconnect")
                                                               // procedure bodies keep their comments
                                                               << QStringLiteral("--comments"));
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
            echouer(non_lance(*o.processus, o.nom, o.paquet));
        }

        commencer(Etape::Securite);
        // The state being replaced is kept first, taken once nobody writes any more: a restore
        // of the wrong file can be undone. Restoring that copy itself makes no other one (it would
        // be the state it was taken to undo), so that it also works on a full disk.
        if (!existantes.isEmpty() && !lu.entete.avant_restauration) {
            Options o;
            o.avant_restauration = true;
            try {
                resultat.securite = Sauvegarder(dossier_securite, existantes, acces, o);
            } catch (const Erreur_Sauvegarde& e) {
                echouer(e.texte());
            }
        }

        etape = Etape::Chargement; // what is left to wait for
        {
            gz.waitForFinished(-1);
            filtre.waitForFinished(-1);
            client.waitForFinished(-1);
            // Downstream first: a process that stops early takes the one feeding it down with a
            // broken pipe, which would hide the cause behind its echo.
            if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
                echouer(
                    QStringLiteral("le serveur a refusé une partie de la sauvegarde (le détail est dans le "
                                   "journal du programme)"),
                    erreur_processus(client));
            if (filtre.exitStatus() != QProcess::NormalExit || filtre.exitCode() != 0)
                echouer(filtre.exitCode() == 3
                            ? QStringLiteral("le fichier contient une base qu'il ne déclare pas")
                            : QStringLiteral("le fichier n'a pas pu être lu"),
                        erreur_processus(filtre));
            if (gz.exitStatus() != QProcess::NormalExit || gz.exitCode() != 0)
                echouer(QStringLiteral("le fichier n'a pas pu être relu"), erreur_processus(gz));
        }

        commencer(Etape::Controle);
        {
            QFile f(manifeste);
            if (!f.open(QIODevice::ReadOnly))
                echouer(QStringLiteral("le contenu du fichier n'a pas pu être relevé"));
            std::map<QString, std::set<QString>> tables_attendues, declencheurs_attendus, routines_attendues;
            std::map<QString, qint64> lignes_attendues;
            for (const QString& ligne :
                 QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QStringList c_ = ligne.split(QLatin1Char('\t'));
                if (c_.size() < 3)
                    continue;
                if (c_[0] == QLatin1String("table") && c_.size() == 4) {
                    tables_attendues[c_[1]].insert(c_[2]);
                    lignes_attendues[c_[1] + QLatin1Char('.') + c_[2]] = c_[3].toLongLong();
                } else if (c_[0] == QLatin1String("declencheur")) {
                    declencheurs_attendus[c_[1]].insert(c_[2]);
                } else if (c_[0] == QLatin1String("routine")) {
                    routines_attendues[c_[1]].insert(c_[2]);
                }
            }
            for (Paire& p : paires) {
                const QStringList tables =
                    liste(c, QStringLiteral("SELECT LOWER(TABLE_NAME) FROM information_schema.TABLES WHERE "
                                            "TABLE_SCHEMA=%1 AND TABLE_TYPE='BASE TABLE'")
                                 .arg(texte_sql(p.neuve)));
                const std::set<QString> chargees(tables.begin(), tables.end());
                if (tables_attendues[p.base].empty())
                    echouer(QStringLiteral("le fichier ne contient aucune table de la base %1").arg(p.base));
                if (chargees != tables_attendues[p.base])
                    echouer(
                        QStringLiteral("la base %1 chargée n'a pas les tables du fichier (%2 au lieu de %3)")
                            .arg(p.base)
                            .arg(chargees.size())
                            .arg(tables_attendues[p.base].size()));
                for (const QString& t : tables) {
                    const qint64 attendu = lignes_attendues[p.base + QLatin1Char('.') + t];
                    if (attendu < 0)
                        continue;
                    const qint64 n =
                        c.interroger(
                             QStringLiteral("SELECT COUNT(*) FROM %1.%2").arg(nom_sql(p.neuve), nom_sql(t)))
                            ->entier(0, 0);
                    if (n != attendu)
                        echouer(QStringLiteral("la table %1 chargée a %2 lignes au lieu des %3 du fichier")
                                    .arg(t)
                                    .arg(n)
                                    .arg(attendu));
                }
                p.tables_neuves = tables;
                p.declencheurs_neufs = declencheurs(c, p.neuve);
                p.routines_neuves = routines(c, p.neuve);
                std::set<QString> d, r;
                for (const Objet& o : p.declencheurs_neufs)
                    d.insert(o.nom.toLower());
                for (const Objet& o : p.routines_neuves)
                    r.insert(o.nom.toLower());
                if (d != declencheurs_attendus[p.base])
                    echouer(
                        QStringLiteral("la base %1 chargée n'a pas les déclencheurs du fichier").arg(p.base));
                if (r != routines_attendues[p.base])
                    echouer(
                        QStringLiteral("la base %1 chargée n'a pas les procédures du fichier").arg(p.base));
                // What the swap replaces, to put it back if it fails.
                c.executer(QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET utf8mb4 COLLATE "
                                          "utf8mb4_general_ci")
                               .arg(nom_sql(p.base)));
                c.executer(QStringLiteral("CREATE DATABASE %1").arg(nom_sql(p.ancienne)));
                p.tables_base =
                    liste(c, QStringLiteral(
                                 "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA=%1 "
                                 "AND TABLE_TYPE='BASE TABLE'")
                                 .arg(texte_sql(p.base)));
                p.declencheurs_base = declencheurs(c, p.base);
                p.routines_base = routines(c, p.base);
            }
        }

        commencer(Etape::Echange);
        {
            const QString procedure = QStringLiteral("%1.zv_echanger").arg(nom_sql(paires.front().ancienne));
            c.executer(procedure_echange(procedure, paires));
            // A session that slipped in since the accounts were closed is ended too.
            fermer();
            try {
                c.executer(QStringLiteral("CALL %1()").arg(procedure));
            } catch (const Erreur_BDD& e) {
                echouer(QStringLiteral("le serveur a refusé l'échange (%1)").arg(e.message()), e.detail());
            }
            restauree = true;
        }

        commencer(Etape::Nettoyage);
        try {
            supprimer_bases_de_restauration(c);
        } catch (const Erreur_BDD& e) {
            // Done: what is left is dropped by the next restore.
            qWarning("Restauration : les anciennes données n'ont pas pu être supprimées : %s",
                     qPrintable(e.detail()));
        }
    } catch (const Echec_Etape& e) {
        if (verrouille || c.est_connectee()) {
            try {
                if (!restauree)
                    supprimer_bases_de_restauration(c);
            } catch (const Erreur_BDD& x) {
                qWarning("Restauration : %s", qPrintable(x.detail()));
            }
        }
        if (verrouille)
            ouvrir_comptes(c, restauree);
        throw raison_finale(e.raison, restauree);
    } catch (const Erreur_BDD& e) {
        try {
            if (!restauree)
                supprimer_bases_de_restauration(c);
        } catch (const Erreur_BDD&) {
        }
        if (verrouille)
            ouvrir_comptes(c, restauree);
        qWarning("Restauration : %s", qPrintable(e.detail()));
        throw raison_finale(e.message(), restauree);
    } catch (...) {
        // Not ours to tell (a tool or memory failure): tidied up like the others, then passed on.
        try {
            if (!restauree)
                supprimer_bases_de_restauration(c);
        } catch (const Erreur_BDD&) {
        }
        if (verrouille)
            ouvrir_comptes(c, restauree);
        throw;
    }
    ouvrir_comptes(c, restauree);
    return resultat;
}

QString Texte_Taille(qint64 octets) {
    if (octets < 1024)
        return QStringLiteral("%1 o").arg(octets);
    if (octets < 1024 * 1024)
        return QStringLiteral("%1 Ko").arg(QString::number(octets / 1024.0, 'f', 1).replace('.', ','));
    return QStringLiteral("%1 Mo").arg(QString::number(octets / (1024.0 * 1024.0), 'f', 1).replace('.', ','));
}
} // namespace Sauvegardes
