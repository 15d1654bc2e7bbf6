/*
 * Keeps one settings file in memory as ordered sections of ordered key/value entries, parsed by
 * lire when the object is made. Reads look only at that copy through trouver. Each write changes
 * the copy and is also queued in modifications_; then, unless a Lot is open, enregistrer rereads
 * the file under a lock, replays the queue over what is on disk and writes the result in one step.
 * The queue is emptied and the copy replaced only when that write succeeds, so a failed save is
 * replayed by the next one.
 */
#include "Fichier_Ini.h"

#include "Interlocuteur.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {
// Section and key names match whatever their case, so "[Imprimante]" and "[imprimante]" are one
// section.
bool meme_nom(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Files written by hand on another system may not be UTF-8.
QString decoder(const QByteArray& octets) {
    // The whole buffer is tried as UTF-8; a single invalid sequence makes the whole file read as
    // Latin-1 instead, never a mix of both.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texte = utf8(octets);
    if (!utf8.hasError())
        return texte;
    return QString::fromLatin1(octets);
}
} // namespace

Fichier_Ini::Fichier_Ini(const QString& nom_fichier)
    : chemin_(QDir(Dossier_Reglages()).filePath(nom_fichier)) {
    sections_ = lire(chemin_);
}

std::vector<Fichier_Ini::Section> Fichier_Ini::lire(const QString& chemin) {
    std::vector<Section> sections;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return sections;
    QString texte = decoder(f.readAll());
    // A UTF-8 byte order mark decodes to U+FEFF at the very start; left there, it would stop the
    // first line from being seen as a "[...]" header.
    if (texte.startsWith(QChar(0xFEFF)))
        texte.remove(0, 1);
    Section* courante = nullptr;
    // Split on '\n' only: the '\r' of Windows line ends is removed by trimmed below.
    for (const QString& brute : texte.split(QLatin1Char('\n'))) {
        const QString ligne = brute.trimmed();
        if (ligne.isEmpty() || ligne.startsWith(QLatin1Char(';')) || ligne.startsWith(QLatin1Char('#')))
            continue;
        if (ligne.startsWith(QLatin1Char('[')) && ligne.endsWith(QLatin1Char(']'))) {
            const QString nom = ligne.mid(1, ligne.size() - 2).trimmed();
            // A name seen again, in any case, reopens the earlier section so its keys merge into
            // it. push_back can move every Section, but it only happens here, where courante is
            // set afresh.
            courante = nullptr;
            for (Section& s : sections)
                if (meme_nom(s.nom, nom))
                    courante = &s;
            if (!courante) {
                sections.push_back(Section{nom, {}});
                courante = &sections.back();
            }
            continue;
        }
        // Lines before any header, and lines with no '=' or starting with one (empty key), are
        // dropped; the value keeps any later '=', so "a=b=c" gives key "a", value "b=c".
        const qsizetype egal = ligne.indexOf(QLatin1Char('='));
        if (!courante || egal <= 0)
            continue;
        poser(*courante, ligne.left(egal).trimmed(), ligne.mid(egal + 1).trimmed());
    }
    return sections;
}

// An existing key keeps its first spelling and place and only takes the new value, so a key
// repeated in the file ends with its last value.
void Fichier_Ini::poser(Section& section, const QString& cle, const QString& valeur) {
    for (Entree& e : section.entrees)
        if (meme_nom(e.cle, cle)) {
            e.valeur = valeur;
            return;
        }
    section.entrees.push_back(Entree{cle, valeur});
}

void Fichier_Ini::poser(std::vector<Section>& sections, const QString& section, const QString& cle,
                        const QString& valeur) {
    for (Section& s : sections)
        if (meme_nom(s.nom, section)) {
            poser(s, cle, valeur);
            return;
        }
    sections.push_back(Section{section, {}});
    poser(sections.back(), cle, valeur);
}

// The pointer is into sections_ and holds only until a save replaces that vector.
const Fichier_Ini::Entree* Fichier_Ini::trouver(const QString& section, const QString& cle) const {
    for (const Section& s : sections_)
        if (meme_nom(s.nom, section))
            for (const Entree& e : s.entrees)
                if (meme_nom(e.cle, cle))
                    return &e;
    return nullptr;
}

bool Fichier_Ini::contient(const QString& section, const QString& cle) const {
    return trouver(section, cle) != nullptr;
}

QString Fichier_Ini::lire_texte(const QString& section, const QString& cle, const QString& defaut) const {
    const Entree* e = trouver(section, cle);
    return e ? e->valeur : defaut;
}

int Fichier_Ini::lire_entier(const QString& section, const QString& cle, int defaut) const {
    bool ok = false;
    // A missing key gives an empty text whose toInt fails, hence the default; "abc" or "2.5" also
    // give the default.
    const int n = lire_texte(section, cle).toInt(&ok);
    return ok ? n : defaut;
}

bool Fichier_Ini::lire_booleen(const QString& section, const QString& cle, bool defaut) const {
    // Any nonzero integer reads as true; "oui" or "true" are not integers and give the default.
    return lire_entier(section, cle, defaut ? 1 : 0) != 0;
}

bool Fichier_Ini::ecrire_texte(const QString& section, const QString& cle, const QString& valeur) {
    // A line break would split the value into a second, bogus line.
    QString v = valeur;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Applied to sections_ at once so reads see it before any save, and queued so the save can
    // replay it over the file as it is then.
    poser(sections_, section, cle, v);
    modifications_.push_back(Modification{section, cle, v});
    modifie_ = true;
    // Inside a Lot the save waits for the last Lot's destructor, and true only means the value is
    // held in memory.
    if (lots_ == 0)
        return enregistrer();
    return true;
}

bool Fichier_Ini::ecrire_entier(const QString& section, const QString& cle, int valeur) {
    return ecrire_texte(section, cle, QString::number(valeur));
}

bool Fichier_Ini::ecrire_booleen(const QString& section, const QString& cle, bool valeur) {
    return ecrire_entier(section, cle, valeur ? 1 : 0);
}

bool Fichier_Ini::enregistrer() {
    // Cleared first and set back only on failure, so a Lot ending after a successful save does not
    // write again.
    modifie_ = false;
    // Another program (a second Zelvamor, the other program of the shop) may have written the
    // file since it was read: its keys are kept, ours laid over them, under a lock so that
    // two saves never interleave.
    QLockFile verrou(chemin_ + QStringLiteral(".verrou"));
    // A lock left by a program that died is taken over after 10 s; if none is had within 5 s the
    // save goes ahead unlocked.
    verrou.setStaleLockTime(10000);
    const bool verrouille = verrou.tryLock(5000);
    std::vector<Section> sections = lire(chemin_);
    for (const Modification& m : modifications_)
        poser(sections, m.section, m.cle, m.valeur);
    QString texte;
    for (const Section& s : sections) {
        if (!texte.isEmpty())
            texte += QLatin1Char('\n');
        // Sections are written in file order, one blank line between them, with the spelling each
        // name or key first had.
        texte += QLatin1Char('[') + s.nom + QStringLiteral("]\n");
        for (const Entree& e : s.entrees)
            texte += e.cle + QLatin1Char('=') + e.valeur + QLatin1Char('\n');
    }
    // Written aside then renamed: a crash never leaves half a settings file.
    QSaveFile f(chemin_);
    // Short-circuits: commit, which puts the new content in place of the old, runs only if open
    // and write both succeeded.
    const bool ecrit = f.open(QIODevice::WriteOnly) && f.write(texte.toUtf8()) >= 0 && f.commit();
    if (verrouille)
        verrou.unlock();
    if (!ecrit) {
        // Kept in memory, to be tried again with the next write; said once per file and run,
        // not at every column a grid resizes.
        modifie_ = true;
        // Shared by every Fichier_Ini of the run and keyed by path, so two objects on one file
        // report once between them.
        static QStringList deja_signales;
        if (deja_signales.contains(chemin_))
            return false;
        deja_signales << chemin_;
        Afficher_Erreur(QStringLiteral("Les réglages n'ont pas pu être enregistrés dans « %1 » : %2")
                            .arg(QDir::toNativeSeparators(chemin_), f.errorString()));
        return false;
    }
    // Only now is the queue dropped and the merged file, other programs' keys included, taken as
    // this object's view.
    modifications_.clear();
    sections_ = std::move(sections);
    return true;
}
