#pragma once

#include "Emplacements.h"

#include <QString>
#include <QStringList>
#include <vector>

// An INI file of the settings folder (Dossier_Reglages), read when the object is made. Section and key names
// are compared without letter case and values are kept exactly as written (a printer name
// may hold commas), as the files of other workstations expect. Booleans are stored as 1/0
// and read as integers; a missing file, section or key gives the caller's default. Every
// write reaches the disk at once: the file is read again and this object's changes laid
// over it, so that two programs writing the same file keep each other's keys. A write that
// fails is told to the user (and returns false).
class Fichier_Ini {
public:
    explicit Fichier_Ini(const QString& nom_fichier);

    QString chemin() const { return chemin_; }

    bool contient(const QString& section, const QString& cle) const;
    QString lire_texte(const QString& section, const QString& cle, const QString& defaut = {}) const;
    int lire_entier(const QString& section, const QString& cle, int defaut = 0) const;
    bool lire_booleen(const QString& section, const QString& cle, bool defaut = false) const;

    bool ecrire_texte(const QString& section, const QString& cle, const QString& valeur);
    bool ecrire_entier(const QString& section, const QString& cle, int valeur);
    bool ecrire_booleen(const QString& section, const QString& cle, bool valeur);

    // Several writes, one save: while a batch lives, writes stay in memory and the file is
    // written once when the batch ends (a grid's layout is dozens of keys).
    class Lot {
    public:
        explicit Lot(Fichier_Ini& fichier) : fichier_(fichier) { ++fichier_.lots_; }
        ~Lot() {
            if (--fichier_.lots_ == 0 && fichier_.modifie_)
                fichier_.enregistrer();
        }
        Lot(const Lot&) = delete;
        Lot& operator=(const Lot&) = delete;

    private:
        Fichier_Ini& fichier_;
    };

private:
    struct Entree {
        QString cle;
        QString valeur;
    };
    struct Section {
        QString nom;
        std::vector<Entree> entrees;
    };
    struct Modification {
        QString section, cle, valeur;
    };
    static std::vector<Section> lire(const QString& chemin);
    static void poser(Section& section, const QString& cle, const QString& valeur);
    static void poser(std::vector<Section>& sections, const QString& section, const QString& cle,
                      const QString& valeur);
    const Entree* trouver(const QString& section, const QString& cle) const;
    bool enregistrer();

    QString chemin_;
    std::vector<Section> sections_;
    std::vector<Modification> modifications_; // not yet saved
    int lots_ = 0;
    mutable bool modifie_ = false;
};
