#pragma once

#include "Sauvegarde.h"

#include <QString>
#include <QStringList>

class Comptoir_Form;
class Main_Form;
class QWidget;

// The end of the day: the closing report computed, kept, shown and printable when a period
// is closed, then a backup; a backup at exit when the last one is older than a day; the
// main window's warning when the last good backup is older than 7 days; and the settings
// entries "Sauvegarder maintenant", "Dossier des sauvegardes", "Dossier de copie des
// sauvegardes" and "Restaurer une sauvegarde".

// The server and databases of this run: the chosen database and the shop databases found
// beside it on the same server.
Sauvegardes::Acces Acces_Boutique();
QStringList Bases_Boutique();

// One backup into the chosen folder, and its copy into the second folder when one is set. A
// failure is told to the user (in French) and returns an empty path: the closing or the exit
// that asked for it goes on; a copy that failed is told too. With a parent, its progress is
// shown ("Sauvegarder maintenant").
QString Sauvegarder_Boutique(QWidget* parent = nullptr);

// After a period is closed: its report computed from its rows and kept (a failure is told
// and the report is still shown), shown on screen, then the backup.
void Terminer_Cloture(qint64 exercice_id, QWidget* parent);

// At exit, once someone logged in: a backup when the last one is older than a day. Not on an
// exit the system asked for (a signal): nobody would see its outcome.
void Sauvegarder_A_La_Sortie();
void Permettre_Sauvegarde_A_La_Sortie(bool permise);

// The warning text of the main window, empty when the last backup is recent.
QString Avertissement_Sauvegarde(const QString& dossier);

void Brancher_Fin_De_Journee(Main_Form& fenetre, Comptoir_Form& comptoir);
