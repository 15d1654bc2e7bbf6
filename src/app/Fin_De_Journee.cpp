/*
 * Wires the end of the day into the main window: a period's close leads to Terminer_Cloture, which
 * computes, records and shows the closing report and then takes a backup, and the settings entries
 * choose the backup folders, take a backup on demand or restore one. Every backup goes through
 * Sauvegarder_Boutique, which runs only on the server till and gets its access from Acces_Boutique
 * and its database list from Bases_Boutique. A status-bar label, held in file-level state, warns
 * when backups are overdue. It is refreshed after each backup or folder change, at each login and
 * every minute. Sauvegarder_A_La_Sortie backs up at exit only while the flag set by
 * Permettre_Sauvegarde_A_La_Sortie allows it and someone is logged in.
 */
#include "Fin_De_Journee.h"

#include "Acces_Serveur.h"
#include "Base_Donnees.h"
#include "Comptoir.h"
#include "Comptoir_Form.h"
#include "Demarrage.h"
#include "Erreur_BDD.h"
#include "Formats.h"
#include "Interlocuteur.h"
#include "Main_Form.h"
#include "Rapport_Cloture.h"
#include "Rapport_Cloture_Form.h"
#include "Restaurer_Sauvegarde_Form.h"
#include "Session.h"
#include "Sql.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTimer>

namespace {
// A QPointer, so actualiser_avertissement does nothing before Brancher_Fin_De_Journee creates the
// label or after the main window has destroyed it.
QPointer<QLabel> avertissement;
// True from the start; only Permettre_Sauvegarde_A_La_Sortie changes it.
bool sauvegarde_sortie_permise = true;

void actualiser_avertissement() {
    if (!avertissement)
        return;
    // On any other till the text stays empty, so the label stays hidden there whatever the age of
    // the folder's backups.
    const QString t =
        Base_Donnees::Serveur_Sur_Ce_Poste() ? Avertissement_Sauvegarde(Sauvegardes::Dossier()) : QString();
    avertissement->setText(t);
    avertissement->setVisible(!t.isEmpty());
}
} // namespace

Sauvegardes::Acces Acces_Boutique() {
    Sauvegardes::Acces a;
    a.hote = Base_Donnees::Parametres_Serveur(Base_Donnees::Hote(), Base_Donnees::Port()).hote;
    a.port = Base_Donnees::Port();
    // A backup carries the databases' structure with their rows (triggers, procedures) and a
    // restore rebuilds it: the maintenance account's work, on the server till.
    if (const std::optional<Compte_Serveur> e = Compte_Entretien()) {
        // Without a maintenance account, the user and password keep the defaults of
        // Sauvegardes::Acces.
        a.utilisateur = e->utilisateur;
        a.mot_de_passe = e->mot_de_passe;
    }
    return a;
}

QStringList Bases_Boutique() {
    // The chosen database always comes first. The names for choices 0 and 1 are added when SHOW
    // DATABASES lists them, compared without case. For example, if retail's database is the chosen
    // one, choice 0 is skipped and wholesale's is added only if the server has it.
    QStringList bases{Base_Donnees::Nom_Base()};
    const Donnees_Ptr d = Interroger_SQL(QStringLiteral("SHOW DATABASES"));
    for (int choix : {0, 1}) {
        const QString b = Base_Donnees::Nom_Base_Selon_Choix(choix);
        if (bases.contains(b, Qt::CaseInsensitive))
            continue;
        for (int l = 0; l < d->nb_lignes(); ++l)
            if (d->texte(l, 0).compare(b, Qt::CaseInsensitive) == 0)
                bases << b;
    }
    return bases;
}

QString Sauvegarder_Boutique(QWidget* parent) {
    // Backups are the server till's: the database is there, and so is the account that may
    // read its structure. Another till's account may not, and its link carries rows only.
    if (!Base_Donnees::Serveur_Sur_Ce_Poste())
        return {};
    QString chemin, avertissement;
    // Shown only for a backup asked for now: the others happen at a close or at the exit.
    std::unique_ptr<QProgressDialog> progression;
    // Without a parent (a close or the exit) there is no dialog, and the progress callback below
    // is never set.
    if (parent) {
        progression = std::make_unique<QProgressDialog>(QStringLiteral("Sauvegarde en cours..."), QString(),
                                                        0, 0, parent);
        progression->setWindowTitle(QStringLiteral("Sauvegarder maintenant"));
        progression->setWindowModality(Qt::WindowModal);
        progression->setMinimumDuration(0);
        progression->show();
        // Lets the dialog paint before the backup takes over the thread; user input is left out so
        // no click reaches another window meanwhile.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    try {
        Sauvegardes::Options o;
        o.dossier_copie = Sauvegardes::Dossier_Copie();
        o.avertissement = &avertissement;
        // The callback uses the dialog by reference, so it is set only when the dialog exists.
        if (progression)
            o.progression = [&](qint64 octets) {
                progression->setLabelText(QStringLiteral("Sauvegarde en cours... %1 écrits")
                                              .arg(Sauvegardes::Texte_Taille(octets)));
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            };
        chemin = Sauvegardes::Sauvegarder(Sauvegardes::Dossier(), Bases_Boutique(), Acces_Boutique(), o);
    } catch (const Erreur_Sauvegarde& e) {
        // The progress dialog is closed before the error box opens. chemin stays empty, which
        // callers read as a failure.
        progression.reset();
        Afficher_Erreur(e.texte());
    } catch (const Erreur_BDD& e) {
        progression.reset();
        Afficher_Erreur(QStringLiteral("La sauvegarde a échoué: %1").arg(e.message()));
    }
    progression.reset();
    // Filled through o.avertissement (for example a copy that failed), so it is shown whether the
    // backup itself succeeded or not.
    if (!avertissement.isEmpty())
        Afficher_Erreur(avertissement);
    // A new backup can clear the overdue warning at once.
    actualiser_avertissement();
    return chemin;
}

void Terminer_Cloture(qint64 exercice_id, QWidget* parent) {
    // Called as the close is confirmed: its moment is now (the period keeps only its day).
    const QDateTime moment = QDateTime::currentDateTime();
    std::optional<Rapport_Cloture> rapport;
    try {
        rapport = Calculer_Rapport_Cloture(exercice_id, moment);
        if (!Enregistrer_Rapport_Cloture(*rapport))
            rapport = Rapport_Exercice(exercice_id); // the one kept first is the one shown
    } catch (const Erreur_BDD& e) {
        Afficher_Erreur(
            QStringLiteral("Le rapport de clôture n'a pas pu être enregistré: %1").arg(e.message()));
    }
    // If the computation succeeded and only saving or reading back failed, the computed report is
    // still shown. Only a failed computation leaves nothing to show.
    if (rapport)
        Rapport_Cloture_Form::Afficher(*rapport, Session_Courante().utilisateur.raison_sociale, parent);
    // No parent: no progress dialog, and a failed backup is told without stopping the close.
    Sauvegarder_Boutique();
}

void Permettre_Sauvegarde_A_La_Sortie(bool permise) {
    sauvegarde_sortie_permise = permise;
}

void Sauvegarder_A_La_Sortie() {
    // A user id of 0 means nobody has logged in, so there is nothing of this run to back up.
    if (!sauvegarde_sortie_permise || Session_Courante().utilisateur.id == 0)
        return;
    if (Sauvegardes::Due_A_La_Sortie(Sauvegardes::Dossier()))
        Sauvegarder_Boutique();
}

QString Avertissement_Sauvegarde(const QString& dossier) {
    // An empty text hides the label (see actualiser_avertissement).
    if (!Sauvegardes::En_Retard(dossier))
        return {};
    const std::optional<QDateTime> d = Sauvegardes::Derniere(dossier);
    // With a last backup, the warning gives its date and the alert threshold in days; with none,
    // it names the folder searched.
    return d ? QStringLiteral("Attention: la dernière sauvegarde date du %1 (plus de %2 jours).")
                   .arg(d->date().toString(Format_Date))
                   .arg(Sauvegardes::Jours_Avant_Alerte)
             : QStringLiteral("Attention: aucune sauvegarde dans « %1 ».")
                   .arg(QDir::toNativeSeparators(dossier));
}

void Brancher_Fin_De_Journee(Main_Form& fenetre, Comptoir_Form& comptoir) {
    // Queued: the report and the backup run from the event loop once the counter's signal has
    // returned. Using &fenetre as the context drops the connection when the window is destroyed.
    QObject::connect(
        &comptoir.Logique(), &Comptoir::Exercice_Cloture, &fenetre,
        [&fenetre](qint64 id) { Terminer_Cloture(id, &fenetre); }, Qt::QueuedConnection);

    // Owned by the main window; the file-level QPointer clears itself when the window deletes it.
    avertissement = new QLabel(&fenetre);
    avertissement->setObjectName(QStringLiteral("Avertissement_Sauvegarde"));
    avertissement->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    avertissement->hide();
    fenetre.statusBar()->addPermanentWidget(avertissement);
    // Run by Main_Form::Commencer at each login, so the warning matches the folder as soon as the
    // window opens.
    fenetre.Sur_Entree([] { actualiser_avertissement(); });
    // A backup taken from the command line (cron) clears the warning within a minute.
    auto* veille = new QTimer(avertissement);
    veille->setInterval(60000);
    QObject::connect(veille, &QTimer::timeout, [] { actualiser_avertissement(); });
    veille->start();

    fenetre.Brancher_Action(QStringLiteral("Dossier des sauvegardes"), [&fenetre] {
        const QString d = QFileDialog::getExistingDirectory(
            &fenetre, QStringLiteral("Dossier des sauvegardes"), Sauvegardes::Dossier());
        // Cancelling the dialog returns an empty path and leaves the folder unchanged.
        if (d.isEmpty())
            return;
        Sauvegardes::Ecrire_Dossier(d);
        actualiser_avertissement();
    });
    fenetre.Brancher_Action(QStringLiteral("Sauvegarder maintenant"), [&fenetre] {
        if (!Base_Donnees::Serveur_Sur_Ce_Poste()) {
            Message_Simple(
                QStringLiteral("Les sauvegardes se font sur le poste serveur, qui garde la base de "
                               "données : faites-la depuis ce poste-là."));
            return;
        }
        const QString chemin = Sauvegarder_Boutique(&fenetre);
        if (!chemin.isEmpty())
            Afficher_Message(
                QStringLiteral("La sauvegarde est faite : « %1 ».").arg(QDir::toNativeSeparators(chemin)));
    });
    fenetre.Brancher_Action(QStringLiteral("Dossier de copie des sauvegardes"), [&fenetre] {
        const QString actuel = Sauvegardes::Dossier_Copie();
        // When a copy folder is set, confirming stops the copy. Declining goes on to choose a
        // different copy folder.
        if (!actuel.isEmpty() &&
            Confirmer_Message(QStringLiteral("Chaque sauvegarde est aussi copiée dans « %1 ». Arrêter cette "
                                             "copie ?")
                                  .arg(QDir::toNativeSeparators(actuel)))) {
            Sauvegardes::Ecrire_Dossier_Copie(QString());
            return;
        }
        const QString d = QFileDialog::getExistingDirectory(
            &fenetre, QStringLiteral("Dossier de copie des sauvegardes (clé USB, partage réseau)"),
            actuel.isEmpty() ? Sauvegardes::Dossier() : actuel);
        if (d.isEmpty())
            return;
        Sauvegardes::Ecrire_Dossier_Copie(d);
        actualiser_avertissement();
    });
    fenetre.Brancher_Action(QStringLiteral("Restaurer une sauvegarde"), [&fenetre] {
        if (!Base_Donnees::Serveur_Sur_Ce_Poste()) {
            Message_Simple(
                QStringLiteral("Les sauvegardes se restaurent sur le poste serveur, qui garde la base "
                               "de données : faites-le depuis ce poste-là."));
            return;
        }
        // The callback runs once the restore is done: it lists the unsaved documents that are
        // being dropped, then restarts the program.
        Restaurer_Sauvegarde_Form f(
            Acces_Boutique(),
            [&fenetre] {
                const QStringList pertes = fenetre.Documents_Non_Enregistres();
                if (!pertes.isEmpty())
                    Afficher_Message(QStringLiteral("Ces documents non enregistrés appartiennent aux données "
                                                    "d'avant la restauration et sont abandonnés :\n%1")
                                         .arg(pertes.join(QLatin1Char('\n'))));
                Redemarrer_Programme();
            },
            &fenetre);
        // The form lists the backups found in the chosen folder before it opens.
        f.Charger(Sauvegardes::Dossier());
        f.exec();
    });
}
