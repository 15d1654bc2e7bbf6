#include "Fichier_Ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {
QString& dossier_force() {
    static QString d;
    return d;
}

bool meme_nom(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Files written by hand on another system may not be UTF-8.
QString decoder(const QByteArray& octets) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texte = utf8(octets);
    if (!utf8.hasError())
        return texte;
    return QString::fromLatin1(octets);
}
} // namespace

QString Dossier_Programme() {
    if (!dossier_force().isEmpty())
        return dossier_force();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void Definir_Dossier_Programme(const QString& dossier) {
    dossier_force() = dossier;
}

Fichier_Ini::Fichier_Ini(const QString& nom_fichier)
    : chemin_(QDir(Dossier_Programme()).filePath(nom_fichier)) {
    QFile f(chemin_);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QString texte = decoder(f.readAll());
    if (texte.startsWith(QChar(0xFEFF)))
        texte.remove(0, 1);
    Section* courante = nullptr;
    for (const QString& brute : texte.split(QLatin1Char('\n'))) {
        const QString ligne = brute.trimmed();
        if (ligne.isEmpty() || ligne.startsWith(QLatin1Char(';')) || ligne.startsWith(QLatin1Char('#')))
            continue;
        if (ligne.startsWith(QLatin1Char('[')) && ligne.endsWith(QLatin1Char(']'))) {
            const QString nom = ligne.mid(1, ligne.size() - 2).trimmed();
            courante = nullptr;
            for (Section& s : sections_)
                if (meme_nom(s.nom, nom))
                    courante = &s;
            if (!courante) {
                sections_.push_back(Section{nom, {}});
                courante = &sections_.back();
            }
            continue;
        }
        const qsizetype egal = ligne.indexOf(QLatin1Char('='));
        if (!courante || egal <= 0)
            continue;
        const QString cle = ligne.left(egal).trimmed();
        const QString valeur = ligne.mid(egal + 1).trimmed();
        bool remplace = false;
        for (Entree& e : courante->entrees)
            if (meme_nom(e.cle, cle)) {
                e.valeur = valeur;
                remplace = true;
            }
        if (!remplace)
            courante->entrees.push_back(Entree{cle, valeur});
    }
}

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
    const int n = lire_texte(section, cle).toInt(&ok);
    return ok ? n : defaut;
}

bool Fichier_Ini::lire_booleen(const QString& section, const QString& cle, bool defaut) const {
    return lire_entier(section, cle, defaut ? 1 : 0) != 0;
}

void Fichier_Ini::ecrire_texte(const QString& section, const QString& cle, const QString& valeur) {
    // A line break would split the value into a second, bogus line.
    QString v = valeur;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Section* s = nullptr;
    for (Section& x : sections_)
        if (meme_nom(x.nom, section))
            s = &x;
    if (!s) {
        sections_.push_back(Section{section, {}});
        s = &sections_.back();
    }
    Entree* e = nullptr;
    for (Entree& x : s->entrees)
        if (meme_nom(x.cle, cle))
            e = &x;
    if (e)
        e->valeur = v;
    else
        s->entrees.push_back(Entree{cle, v});
    modifie_ = true;
    if (lots_ == 0)
        enregistrer();
}

void Fichier_Ini::ecrire_entier(const QString& section, const QString& cle, int valeur) {
    ecrire_texte(section, cle, QString::number(valeur));
}

void Fichier_Ini::ecrire_booleen(const QString& section, const QString& cle, bool valeur) {
    ecrire_entier(section, cle, valeur ? 1 : 0);
}

void Fichier_Ini::enregistrer() const {
    modifie_ = false;
    QString texte;
    for (const Section& s : sections_) {
        if (!texte.isEmpty())
            texte += QLatin1Char('\n');
        texte += QLatin1Char('[') + s.nom + QStringLiteral("]\n");
        for (const Entree& e : s.entrees)
            texte += e.cle + QLatin1Char('=') + e.valeur + QLatin1Char('\n');
    }
    // Written aside then renamed: a crash never leaves half a settings file.
    QSaveFile f(chemin_);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(texte.toUtf8());
        f.commit();
    }
}
