#pragma once

#include <QString>

// Settings files live beside the executable. Tests point this folder elsewhere so that
// they never touch a real workstation's settings.
QString Dossier_Programme();
void Definir_Dossier_Programme(const QString& dossier);

// An INI file of the program's folder. Booleans are stored as 1/0 and read as integers,
// so files written by other workstations' versions read the same; a missing file,
// section or key gives the caller's default. Every write reaches the disk at once.
class Fichier_Ini {
public:
    explicit Fichier_Ini(const QString& nom_fichier);

    QString chemin() const { return chemin_; }

    bool contient(const QString& section, const QString& cle) const;
    QString lire_texte(const QString& section, const QString& cle, const QString& defaut = {}) const;
    int lire_entier(const QString& section, const QString& cle, int defaut = 0) const;
    bool lire_booleen(const QString& section, const QString& cle, bool defaut = false) const;

    void ecrire_texte(const QString& section, const QString& cle, const QString& valeur);
    void ecrire_entier(const QString& section, const QString& cle, int valeur);
    void ecrire_booleen(const QString& section, const QString& cle, bool valeur);

private:
    QString chemin_;
};
