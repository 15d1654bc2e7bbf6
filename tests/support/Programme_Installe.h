#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class Ecran_X;

// The program as a shop has it: this build installed (cmake --install) into a folder of its
// own, its database server started by its own launcher on a free port, the program itself
// started on an X screen and logged in from the keyboard as ADMIN. The database is read
// and written with the mariadb client over TCP, as the program's account.
class Programme_Installe {
public:
    // construction: the build folder; cmake: the cmake program that installs it.
    Programme_Installe(const QString& construction, const QString& cmake);
    ~Programme_Installe();
    Programme_Installe(const Programme_Installe&) = delete;
    Programme_Installe& operator=(const Programme_Installe&) = delete;

    // Installs, writes the workstation's settings (the port, the user remembered at the
    // login, then structure's lines in Structure.ini: "[Parametres]\nImpr_Tick=1\n" prints
    // a ticket, as a PDF in Temp/, for each sale) and starts the server with both shop
    // databases. False with erreur() on failure.
    bool preparer(const QString& structure = {});
    const QString& erreur() const { return erreur_; }
    QString dossier() const { return dossier_->path(); }
    int port() const { return port_; }

    // Statements as the program's account on "Zelvamor"; the rows as tab-separated lines.
    bool executer(const QString& sql, QString* sortie = nullptr);
    QString valeur(const QString& sql);

    // Starts the program on the screen, in that language (LANG), and logs in; false with
    // erreur() when the main window did not come.
    bool demarrer(const Ecran_X& ecran, const QString& langue);
    // Ends the program as the system ends it (SIGTERM: it closes as its window would).
    void arreter();
    // What the program wrote on its error output so far.
    QString journal();

private:
    QString construction_;
    QString cmake_;
    std::unique_ptr<QTemporaryDir> dossier_;
    std::unique_ptr<QProcess> programme_;
    QString sortie_programme_;
    int port_ = 0;
    QString erreur_;
};
