/*
 * Lists the backups of a folder and restores the chosen one. Charger fills the table from
 * Sauvegardes::Lister, with row i showing fichiers_[i], and selects the first row.
 * Restaurer_Selection maps the current row back to that entry, asks for confirmation, runs
 * Sauvegardes::Restaurer while a progress dialog follows its steps, reports the result and then
 * calls the after-restore callback. After a failure it shows the error, reloads the folder and
 * leaves the dialog open. Charger must be called before the dialog is shown.
 */
#include "Restaurer_Sauvegarde_Form.h"

#include "Formats.h"
#include "Interlocuteur.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Restaurer_Sauvegarde_Form::Restaurer_Sauvegarde_Form(const Sauvegardes::Acces& acces,
                                                     std::function<void()> apres_restauration,
                                                     QWidget* parent)
    : QDialog(parent), acces_(acces), apres_(std::move(apres_restauration)) {
    setObjectName(QStringLiteral("Restaurer_Sauvegarde_Form"));
    setWindowTitle(QStringLiteral("Restaurer une sauvegarde"));
    // These widgets have no parent yet; the layout set on this dialog below reparents them.
    titre_ = new QLabel;
    titre_->setWordWrap(true);
    liste_ = new QTableWidget(0, 3);
    liste_->setHorizontalHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Taille"), QStringLiteral("Fichier")});
    liste_->setSelectionBehavior(QAbstractItemView::SelectRows);
    liste_->setSelectionMode(QAbstractItemView::SingleSelection);
    liste_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liste_->verticalHeader()->hide();
    liste_->horizontalHeader()->setStretchLastSection(true);
    auto* avis = new QLabel(QStringLiteral(
        "La restauration remplace toutes les données de la boutique par celles de la sauvegarde. "
        "L'état actuel est d'abord sauvegardé. Pendant la restauration, aucun poste ne peut travailler : "
        "les postes connectés sont déconnectés et prévenus."));
    avis->setWordWrap(true);
    restaurer_ = new QPushButton(QStringLiteral("Restaurer"));
    auto* fermer = new QPushButton(QStringLiteral("Fermer"));
    // Enter closes; replacing the shop's data takes a click.
    restaurer_->setAutoDefault(false);
    fermer->setDefault(true);
    restaurer_->setMinimumWidth(restaurer_->sizeHint().width() + 24);
    // The dialog closes only after a successful restore; a refusal or a failure keeps it open for
    // another choice.
    connect(restaurer_, &QPushButton::clicked, this, [this] {
        if (Restaurer_Selection())
            accept();
    });
    connect(fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(liste_, &QTableWidget::itemSelectionChanged, this,
            [this] { restaurer_->setEnabled(liste_->currentRow() >= 0); });
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(restaurer_);
    boutons->addWidget(fermer);
    auto* v = new QVBoxLayout(this);
    v->addWidget(titre_);
    v->addWidget(liste_);
    v->addWidget(avis);
    v->addLayout(boutons);
    resize(620, 420);
}

// The folder is remembered for Restaurer_Selection and for the reload after a failed restore. With
// no backups, the title says so and Restaurer stays disabled.
void Restaurer_Sauvegarde_Form::Charger(const QString& dossier) {
    dossier_ = dossier;
    fichiers_ = Sauvegardes::Lister(dossier);
    titre_->setText(
        fichiers_.empty()
            ? QStringLiteral("Aucune sauvegarde dans le dossier « %1 ».")
                  .arg(QDir::toNativeSeparators(dossier))
            : QStringLiteral("Sauvegardes du dossier « %1 »:").arg(QDir::toNativeSeparators(dossier)));
    // setRowCount sets the exact count, so rows from an earlier load beyond it are dropped and the
    // others get new items. Sorting is never enabled, so row i keeps matching fichiers_[i].
    liste_->setRowCount(int(fichiers_.size()));
    for (int i = 0; i < int(fichiers_.size()); ++i) {
        const Sauvegardes::Fichier& f = fichiers_[size_t(i)];
        liste_->setItem(
            i, 0, new QTableWidgetItem(f.date.toString(Format_Date + QStringLiteral(" ") + Format_Heure)));
        auto* taille = new QTableWidgetItem(Sauvegardes::Texte_Taille(f.taille));
        taille->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        liste_->setItem(i, 1, taille);
        liste_->setItem(i, 2, new QTableWidgetItem(QFileInfo(f.chemin).fileName()));
    }
    liste_->resizeColumnsToContents();
    if (!fichiers_.empty())
        liste_->selectRow(0);
    restaurer_->setEnabled(!fichiers_.empty());
}

bool Restaurer_Sauvegarde_Form::Restaurer_Selection() {
    const int i = liste_->currentRow();
    // Guards against no current row (-1) and against a row with no matching entry.
    if (i < 0 || i >= int(fichiers_.size()))
        return false;
    const Sauvegardes::Fichier f = fichiers_[size_t(i)];
    if (!Demander_Alerte(
            QStringLiteral("Voulez-vous vraiment restaurer la sauvegarde du %1? Toutes les données "
                           "actuelles de la boutique seront remplacées.")
                .arg(f.date.toString(Format_Date + QStringLiteral(" à ") + Format_Heure))))
        return false;
    // The null cancel text means no cancel button. The maximum is one past Nettoyage, so the bar
    // never reads full while a step is running.
    QProgressDialog progression(QStringLiteral("Restauration..."), QString(), 0,
                                int(Sauvegardes::Etape::Nettoyage) + 1, this);
    progression.setWindowTitle(QStringLiteral("Restaurer une sauvegarde"));
    progression.setWindowModality(Qt::WindowModal);
    progression.setMinimumDuration(0);
    try {
        const Sauvegardes::Restauration r =
            Sauvegardes::Restaurer(f.chemin, acces_, dossier_, [&](Sauvegardes::Etape e) {
                progression.setValue(int(e));
                progression.setLabelText(
                    QStringLiteral("Restauration : %1...").arg(Sauvegardes::Nom_Etape(e)));
                // Lets the progress dialog repaint between steps while keeping clicks and keys
                // away from every window during the restore.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        // Hides the progress dialog before the result message, and does the same before the error.
        progression.reset();
        QString texte = QStringLiteral("La sauvegarde est restaurée.");
        if (!r.securite.isEmpty())
            texte += QStringLiteral(" L'état d'avant est gardé dans « %1 ».")
                         .arg(QDir::toNativeSeparators(r.securite));
        if (!r.postes_fermes.isEmpty())
            texte += QStringLiteral("\nSessions fermées pendant la restauration : %1.")
                         .arg(r.postes_fermes.join(QStringLiteral(", ")));
        texte +=
            QStringLiteral("\nLe programme va redémarrer pour repartir des données restaurées ; les autres "
                           "postes le font d'eux-mêmes.");
        Afficher_Message(texte);
    } catch (const Erreur_Sauvegarde& e) {
        progression.reset();
        Afficher_Erreur(e.texte());
        // Reloads from disk so the list matches the folder after the failed attempt; returning
        // false keeps the dialog open.
        Charger(dossier_);
        return false;
    }
    // Runs only after a successful restore and after the message, and only if a callback was
    // given.
    if (apres_)
        apres_();
    return true;
}
