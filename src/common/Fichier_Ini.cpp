#include "Fichier_Ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace {
QString& dossier_force() {
    static QString d;
    return d;
}

QString cle_complete(const QString& section, const QString& cle) { return section + QLatin1Char('/') + cle; }
} // namespace

QString Dossier_Programme() {
    if (!dossier_force().isEmpty())
        return dossier_force();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void Definir_Dossier_Programme(const QString& dossier) { dossier_force() = dossier; }

Fichier_Ini::Fichier_Ini(const QString& nom_fichier) : chemin_(QDir(Dossier_Programme()).filePath(nom_fichier)) {}

bool Fichier_Ini::contient(const QString& section, const QString& cle) const {
    QSettings s(chemin_, QSettings::IniFormat);
    return s.contains(cle_complete(section, cle));
}

QString Fichier_Ini::lire_texte(const QString& section, const QString& cle, const QString& defaut) const {
    QSettings s(chemin_, QSettings::IniFormat);
    const QVariant v = s.value(cle_complete(section, cle));
    if (!v.isValid())
        return defaut;
    // QSettings splits unquoted values at commas; the shop's texts are single values.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

int Fichier_Ini::lire_entier(const QString& section, const QString& cle, int defaut) const {
    bool ok = false;
    const int n = lire_texte(section, cle).trimmed().toInt(&ok);
    return ok ? n : defaut;
}

bool Fichier_Ini::lire_booleen(const QString& section, const QString& cle, bool defaut) const {
    return lire_entier(section, cle, defaut ? 1 : 0) != 0;
}

void Fichier_Ini::ecrire_texte(const QString& section, const QString& cle, const QString& valeur) {
    QSettings s(chemin_, QSettings::IniFormat);
    s.setValue(cle_complete(section, cle), valeur);
    s.sync();
}

void Fichier_Ini::ecrire_entier(const QString& section, const QString& cle, int valeur) {
    ecrire_texte(section, cle, QString::number(valeur));
}

void Fichier_Ini::ecrire_booleen(const QString& section, const QString& cle, bool valeur) {
    ecrire_entier(section, cle, valeur ? 1 : 0);
}
