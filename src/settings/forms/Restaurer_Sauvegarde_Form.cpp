#include "Restaurer_Sauvegarde_Form.h"

#include "Base_Donnees.h"
#include "Erreur_BDD.h"
#include "Formats.h"
#include "Interlocuteur.h"
#include "Sql.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// This program's own connections are not "another till".
QList<qint64> connexions_du_programme() {
    QList<qint64> ids;
    try {
        ids << Interroger_SQL(QStringLiteral("SELECT CONNECTION_ID()"))->entier(0, 0);
        ids << Interroger_Transaction(QStringLiteral("SELECT CONNECTION_ID()"))->entier(0, 0);
    } catch (const Erreur_BDD&) {
        // Not connected: nothing of ours to leave out.
    }
    return ids;
}
} // namespace

Restaurer_Sauvegarde_Form::Restaurer_Sauvegarde_Form(const Sauvegardes::Acces& acces,
                                                     std::function<void()> apres_restauration,
                                                     QWidget* parent)
    : QDialog(parent), acces_(acces), apres_(std::move(apres_restauration)) {
    setObjectName(QStringLiteral("Restaurer_Sauvegarde_Form"));
    setWindowTitle(QStringLiteral("Restaurer une sauvegarde"));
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
        "L'état actuel est d'abord sauvegardé. Les autres postes doivent être fermés."));
    avis->setWordWrap(true);
    restaurer_ = new QPushButton(QStringLiteral("Restaurer"));
    auto* fermer = new QPushButton(QStringLiteral("Fermer"));
    // Enter closes; replacing the shop's data takes a click.
    restaurer_->setAutoDefault(false);
    fermer->setDefault(true);
    restaurer_->setMinimumWidth(restaurer_->sizeHint().width() + 24);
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

void Restaurer_Sauvegarde_Form::Charger(const QString& dossier) {
    dossier_ = dossier;
    fichiers_ = Sauvegardes::Lister(dossier);
    titre_->setText(
        fichiers_.empty()
            ? QStringLiteral("Aucune sauvegarde dans le dossier « %1 ».")
                  .arg(QDir::toNativeSeparators(dossier))
            : QStringLiteral("Sauvegardes du dossier « %1 »:").arg(QDir::toNativeSeparators(dossier)));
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
    if (i < 0 || i >= int(fichiers_.size()))
        return false;
    const Sauvegardes::Fichier f = fichiers_[size_t(i)];
    if (!Demander_Alerte(
            QStringLiteral("Voulez-vous vraiment restaurer la sauvegarde du %1? Toutes les données "
                           "actuelles de la boutique seront remplacées.")
                .arg(f.date.toString(Format_Date + QStringLiteral(" à ") + Format_Heure))))
        return false;
    try {
        const QString securite =
            Sauvegardes::Restaurer(f.chemin, acces_, dossier_, connexions_du_programme());
        Afficher_Message(QStringLiteral("La sauvegarde est restaurée (l'état d'avant est gardé dans « %1 »). "
                                        "Le programme va se fermer: relancez-le et reconnectez-vous.")
                             .arg(QDir::toNativeSeparators(securite)));
    } catch (const Erreur_Sauvegarde& e) {
        Afficher_Erreur(e.texte());
        Charger(dossier_);
        return false;
    }
    if (apres_)
        apres_();
    return true;
}
