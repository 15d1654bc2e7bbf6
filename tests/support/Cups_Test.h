#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

// A private print system for one test program: a cupsd of its own, listening only on a Unix
// socket in a temporary folder (no TCP port), with its own configuration, spool, state and
// logs, so that it never meets the machine's print system nor another test's. libcups in
// this process (Qt's printers and the program's jobs) and the commands run through
// commande() speak to it. A cupsd that cannot start fails the test.
class Cups_Test {
public:
    Cups_Test();
    ~Cups_Test();
    Cups_Test(const Cups_Test&) = delete;
    Cups_Test& operator=(const Cups_Test&) = delete;

    bool pret() const { return pret_; }
    const QString& erreur() const { return erreur_; }
    QString dossier() const { return dossier_.path(); }

    // A queue whose device is a file of the folder (returned): what a printer would receive.
    // ppd: the text of its driver's PPD (cupsd writes nothing of a raw job to a file).
    QString ajouter_file(const QString& nom, const QByteArray& ppd);
    // A queue on a device of another kind ("schema:/"), through a backend of the folder that
    // only writes what it gets into the returned file, as a USB printer's would hand it on:
    // a PDF writer's "cups-pdf:/", or a receipt printer's. ppd empty: a raw queue, without
    // driver.
    QString ajouter_file_appareil(const QString& nom, const QByteArray& ppd, const QString& schema);
    // Runs a CUPS command (lpadmin, cupsdisable, lpstat…) on this system; its exit code,
    // its output in sortie.
    int commande(const QString& programme, const QStringList& arguments, QString* sortie = nullptr) const;
    // Jobs of the queue not yet completed, cancelled or aborted.
    int travaux_en_cours(const QString& file) const;
    QString journal() const;

private:
    QString ajouter(const QString& nom, const QByteArray& ppd, const QString& uri);

    QTemporaryDir dossier_;
    std::unique_ptr<QProcess> cupsd_;
    QString socket_;
    bool pret_ = false;
    QString erreur_;
};

// The PPD of a printer of that paper (millimetres), its printable area margin on each side,
// at 203 dpi in black only, whose driver hands the printer the raster CUPS makes, as a
// thermal printer's does. longueur_libre: a roll that takes any length of paper.
QByteArray PPD_Papier(const QString& modele, double largeur_mm, double hauteur_mm, double marge_mm,
                      bool longueur_libre);

// A page of CUPS raster, as the printer's driver receives it.
struct Page_Raster {
    double largeur_pt = 0, hauteur_pt = 0; // the paper, in points
    double marge_gauche_pt = 0;
    int resolution = 0;
    QImage image; // the printable area, ink black on white (Format_Grayscale8)

    // The inked rectangle (null when the page is blank).
    QRect encre() const;
};
std::vector<Page_Raster> Lire_Raster(const QString& fichier);
