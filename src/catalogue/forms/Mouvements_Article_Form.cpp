/*
 * Shows one article's stock movements in a modal dialog: a title, a one-line summary and a grid,
 * with an export to a spreadsheet. The grid's model reads the rows straight from the
 * Mouvements_Article member, so Charger must fill that member before the labels and the grid
 * reflect anything. Afficher is the usual entry point: it builds a dialog on the stack, loads it
 * and runs it modally only when loading succeeds. The export button, and Ctrl+E through it, hand
 * the grid to Exporter_Grille with a title built from the article's title.
 */
#include "Mouvements_Article_Form.h"

#include "Export_Tableur.h"
#include "Formats.h"
#include "Grille.h"
#include "Interlocuteur.h"
#include "Interlocuteur_Fenetres.h"
#include "Liaison_Grille.h"
#include "Modele_Jeu_Resultats.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

Mouvements_Article_Form::Mouvements_Article_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Mouvements_Article_Form"));
    setWindowTitle(QStringLiteral("Mouvements de l'article"));

    titre_ = new QLabel(this);
    titre_->setObjectName(QStringLiteral("Titre_Label"));
    titre_->setWordWrap(true);
    QFont gras = titre_->font();
    gras.setBold(true);
    gras.setPointSizeF(gras.pointSizeF() + 2);
    titre_->setFont(gras);
    resume_ = new QLabel(this);
    resume_->setObjectName(QStringLiteral("Resume_Label"));
    resume_->setWordWrap(true);

    // The grid is created before the model so the model can take it as its Qt parent and be
    // deleted with it; the model is given the address of logique_'s list, so it reads whatever
    // Charger last loaded there.
    grille_ = new Grille(this);
    grille_->setObjectName(QStringLiteral("Mouvements_DBGrid"));
    modele_ = new Modele_Jeu_Resultats(&logique_.Liste(), grille_);
    grille_->Definir_Colonnes(
        {Colonne_Champ(QStringLiteral("Moment"), QStringLiteral("Date et heure"), 150),
         Colonne_Champ(QStringLiteral("Genre"), QStringLiteral("Mouvement"), 100),
         Colonne_Champ(QStringLiteral("Document"), QStringLiteral("Document"), 250),
         Colonne_Champ(QStringLiteral("Utilisateur"), QStringLiteral("Utilisateur"), 130),
         Colonne_Champ(QStringLiteral("Quantite"), QStringLiteral("Quantité"), 90, true),
         Colonne_Champ(QStringLiteral("Stock_Apres"), QStringLiteral("Stock après"), 100, true)});
    grille_->Definir_Nom(QStringLiteral("Mouvements_DBGrid"));
    Lier_Grille(*grille_, *modele_);

    export_ = new QPushButton(QStringLiteral("Export (Ctrl+E)"), this);
    export_->setObjectName(QStringLiteral("Export_Button"));
    // Neither button is auto-default, so Enter pressed in the grid does not trigger the export or
    // close the dialog.
    export_->setAutoDefault(false);
    export_->setToolTip(QStringLiteral("Exporter les mouvements vers un tableur"));
    auto* fermer = new QPushButton(QStringLiteral("Fermer (Échap)"), this);
    fermer->setObjectName(QStringLiteral("Fermer_Button"));
    fermer->setAutoDefault(false);
    // Executer_Protege runs the export as a callable. The Ctrl+E shortcut clicks this same button,
    // so both paths go through it.
    connect(export_, &QPushButton::clicked, this, [this] { Executer_Protege([this] { Exporter(); }); });
    connect(fermer, &QPushButton::clicked, this, &QDialog::reject);
    auto* raccourci = new QShortcut(QKeySequence(QStringLiteral("Ctrl+E")), this);
    connect(raccourci, &QShortcut::activated, export_, &QPushButton::click);

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(export_);
    boutons->addStretch();
    boutons->addWidget(fermer);
    auto* l = new QVBoxLayout(this);
    l->addWidget(titre_);
    l->addWidget(resume_);
    l->addWidget(grille_, 1);
    l->addLayout(boutons);

    // As wide as its columns where the screen allows, never wider than the screen.
    const QRect ecran = (parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    // Width and height are capped at 900 by 600 and shrink to the screen's free area minus a
    // margin: on an 800 by 600 free area the dialog becomes 760 by 540.
    resize(std::min(900, ecran.width() - 40), std::min(600, ecran.height() - 60));
}

bool Mouvements_Article_Form::Charger(qint64 article_id) {
    // When the logic cannot load the article, the labels and grid are left as they were and false
    // tells Afficher not to show the dialog.
    if (!logique_.Charger(article_id))
        return false;
    titre_->setText(logique_.Titre());
    const int n = logique_.Liste().nb_lignes();
    // With no rows only the current stock means anything; otherwise the count and both stock
    // levels are shown, e.g. "3 mouvements. Stock avant le premier : 10 ; stock actuel : 7."
    resume_->setText(n == 0
                         ? QStringLiteral("Aucun mouvement enregistré. Stock actuel : %1.")
                               .arg(Texte_Reel_Simple(logique_.Stock_Actuel()))
                         : QStringLiteral("%1 mouvements. Stock avant le premier : %2 ; stock actuel : %3.")
                               .arg(QString::number(n), Texte_Reel_Simple(logique_.Stock_Depart()),
                                    Texte_Reel_Simple(logique_.Stock_Actuel())));
    // Rows run oldest first, so scrolling to the bottom puts the most recent movement in view.
    grille_->scrollToBottom();
    return true;
}

void Mouvements_Article_Form::Afficher(qint64 article_id, QWidget* parent) {
    Mouvements_Article_Form f(parent);
    bool trouve = false;
    // trouve starts false and is set only by a Charger call that returns, so a load that returns
    // false or never returns leaves the dialog unshown.
    Executer_Protege([&] { trouve = f.Charger(article_id); });
    if (!trouve)
        return;
    f.exec();
}

void Mouvements_Article_Form::Exporter() {
    Options_Export o;
    o.quoi = QStringLiteral("Mouvements ") + logique_.Titre();
    o.feuille = QStringLiteral("Mouvements");
    // quoi names the export after the article's title, and the sheet is always named "Mouvements".
    Exporter_Grille(*grille_, Interlocuteur_Actif(), o, this);
}
