/*
 * Builds the window shared by the history and administration views: a bar of filter fields above a
 * tab widget whose grid tabs each show one list of the Vue_Historique it is given. Each field's
 * handler writes its part of the view's filter and calls Filterer, which has the view refresh the
 * current tab and then runs Apres_Filtrage. While en_preparation_ is set those handlers do
 * nothing, so values written by code trigger no loads. Ouvrir must run first; until it has
 * prepared users, period and dates, Filterer loads nothing.
 */
#include "Fenetre_Historique.h"

#include "Champs_Saisie.h"
#include "Export_Tableur.h"
#include "Formats.h"
#include "Interlocuteur.h"
#include "Interlocuteur_Fenetres.h"
#include "Liaison_Grille.h"
#include "Modele_Jeu_Resultats.h"
#include "Onglets_Clavier.h"
#include "Rangee_Pliable.h"
#include "Vue_Historique.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QLabel* etiquette(const QString& texte, QWidget* champ, QWidget* parent) {
    auto* l = new QLabel(texte, parent);
    l->setBuddy(champ);
    return l;
}
} // namespace

// The title is aligned like its cells: right for numbers, left otherwise.
Colonne_Grille Colonne_Historique(const QString& champ, const QString& titre, int largeur, bool nombre) {
    Colonne_Grille c;
    c.champ = champ;
    c.titre = titre;
    c.largeur = largeur;
    c.alignement = nombre ? Qt::AlignRight : Qt::AlignLeft;
    c.alignement_titre = c.alignement;
    return c;
}

// Cash movements show the amount and then the reason; customer and supplier tabs show the name and
// then the amount.
QList<Colonne_Grille> Colonnes_Credit(bool caisse) {
    QList<Colonne_Grille> c{Colonne_Historique(QStringLiteral("User"), QStringLiteral("Utilisateur"), 160),
                            Colonne_Historique(QStringLiteral("Operation_Date"), QStringLiteral("Date"), 120),
                            Colonne_Historique(QStringLiteral("Type"), QStringLiteral("Type"), 100)};
    if (caisse)
        c << Colonne_Historique(QStringLiteral("Montant"), QStringLiteral("Montant"), 130, true)
          << Colonne_Historique(QStringLiteral("Motif"), QStringLiteral("Motif"), 300);
    else
        c << Colonne_Historique(QStringLiteral("Nom"), QStringLiteral("Nom"), 260)
          << Colonne_Historique(QStringLiteral("Montant"), QStringLiteral("Montant"), 130, true);
    return c;
}

// Three outcomes: a valid date; no value while the text holds digits that make no date yet, so
// handlers ignore a date typed halfway; an invalid QDate when no digit is typed, which handlers
// pass on to the filter.
std::optional<QDate> Date_Filtre(const Champ_Date& champ) {
    const QDate d = champ.Date();
    if (d.isValid())
        return d;
    for (const QChar c : champ.text())
        if (c.isDigit())
            return std::nullopt; // typed in part
    return QDate();
}

Fenetre_Historique::Fenetre_Historique(Vue_Historique& vue, const QString& nom, QWidget* parent)
    : QWidget(parent), vue_(vue) {
    setObjectName(nom);
    setWindowTitle(QStringLiteral("Historique"));

    periode_ = new QComboBox(this);
    periode_->setObjectName(QStringLiteral("Periode"));
    periode_->addItems(Libelles_Periodes());
    date_du_ = new Champ_Date(this);
    date_du_->setObjectName(QStringLiteral("Date_Du"));
    date_au_ = new Champ_Date(this);
    date_au_->setObjectName(QStringLiteral("Date_Au"));
    utilisateur_ = new QComboBox(this);
    utilisateur_->setObjectName(QStringLiteral("Utilisateur"));
    utilisateur_->setMinimumWidth(200);
    utilisateur_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    exercice_ = new QComboBox(this);
    exercice_->setObjectName(QStringLiteral("Exercice"));
    exercice_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    exercice_->setToolTip(QStringLiteral(
        "Une seule période de caisse, avec son propre montant d'ouverture, à la place des dates"));
    export_ = new QPushButton(QStringLiteral("Export Excel (Ctrl+E)"), this);
    export_->setObjectName(QStringLiteral("Boutton_Excel"));
    export_->setAutoDefault(false);
    export_->setToolTip(QStringLiteral("Exporter l'onglet affiché vers le tableur (Ctrl+E)"));
    // WidgetWithChildrenShortcut makes Ctrl+E work wherever the focus is in this window, a grid
    // included; it clicks the button, so both paths run the same export.
    auto* raccourci_export = new QShortcut(QKeySequence(QStringLiteral("Ctrl+E")), this);
    raccourci_export->setContext(Qt::WidgetWithChildrenShortcut);
    connect(raccourci_export, &QShortcut::activated, export_, &QPushButton::click);

    auto* filtres = new QWidget(this);
    new Rangee_Pliable(filtres,
                       {{etiquette(QStringLiteral("Période"), periode_, this), periode_},
                        {etiquette(QStringLiteral("Date du"), date_du_, this), date_du_},
                        {etiquette(QStringLiteral("Au"), date_au_, this), date_au_},
                        {etiquette(QStringLiteral("Utilisateur"), utilisateur_, this), utilisateur_},
                        {etiquette(QStringLiteral("Exercice"), exercice_, this), exercice_}},
                       false, 12);
    // Kept so that Finir_Onglets can insert the keys' note between the button and the stretch.
    colonne_export_ = new QVBoxLayout;
    colonne_export_->setSpacing(2);
    colonne_export_->addWidget(export_);
    colonne_export_->addStretch();
    auto* barre = new QHBoxLayout;
    barre->setSpacing(8);
    barre->addWidget(filtres, 1);
    barre->addLayout(colonne_export_);

    onglets_ = new QTabWidget(this);
    onglets_->setObjectName(QStringLiteral("Onglets"));
    // Eight captions, some long: a point smaller, they all fit beside the totals on a
    // common screen instead of scrolling.
    QFont police_onglets = onglets_->tabBar()->font();
    police_onglets.setPointSizeF(police_onglets.pointSizeF() - 1);
    onglets_->tabBar()->setFont(police_onglets);
    corps_ = new QHBoxLayout;
    corps_->setSpacing(8);
    corps_->addWidget(onglets_, 1);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(10, 8, 10, 10);
    l->setSpacing(8);
    l->addLayout(barre);
    l->addLayout(corps_, 1);

    connect(periode_, &QComboBox::currentIndexChanged, this, &Fenetre_Historique::Periode_Changee);
    // textChanged also fires when code sets a date, which is why the date handlers test
    // en_preparation_.
    connect(date_du_, &QLineEdit::textChanged, this, &Fenetre_Historique::Date_Du_Changee);
    connect(date_au_, &QLineEdit::textChanged, this, &Fenetre_Historique::Date_Au_Changee);
    connect(utilisateur_, &QComboBox::currentIndexChanged, this, &Fenetre_Historique::Utilisateur_Change);
    connect(exercice_, &QComboBox::currentIndexChanged, this, &Fenetre_Historique::Exercice_Change);
    // Changing tabs goes through Filterer, so a tab reloads only when its statements differ from
    // those its rows came from.
    connect(onglets_, &QTabWidget::currentChanged, this, [this] { Filterer(); });
    connect(export_, &QPushButton::clicked, this, [this] { Exporter(); });
}

Grille* Fenetre_Historique::Ajouter_Onglet(int liste, const Onglet& onglet, QWidget* dessous) {
    auto* page = new QWidget(onglets_);
    auto* grille = new Grille(page);
    auto* modele = new Modele_Jeu_Resultats(&vue_.Liste(liste), grille);
    grille->Definir_Colonnes(onglet.colonnes);
    grille->Definir_Nom(onglet.nom_grille);
    Lier_Grille(*grille, *modele);
    QHeaderView* h = grille->horizontalHeader();
    h->setSortIndicatorShown(false);
    connect(h, &QHeaderView::sectionClicked, this, [this, grille](int section) { Trier(grille, section); });

    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(6, 6, 6, 6);
    l->setSpacing(6);
    l->addWidget(grille, 1);
    if (dessous)
        l->addWidget(dessous);
    onglets_->addTab(page, onglet.titre);
    // These three vectors follow the tab order. Exporter indexes grilles_ by tab, and the base
    // view reads the tab index as a list index, so grid tabs come before pages added by
    // Ajouter_Page.
    grilles_.push_back(grille);
    modeles_.push_back(modele);
    listes_.push_back(liste);
    return grille;
}

void Fenetre_Historique::Ajouter_Page(const QString& titre, QWidget* page) {
    onglets_->addTab(page, titre);
}

void Fenetre_Historique::Finir_Onglets() {
    // The keys' note under "Export Excel": beside the tabs it would take their room.
    colonne_export_->insertWidget(1, Onglets_Au_Clavier(onglets_, this, true, false), 0, Qt::AlignRight);
}

void Fenetre_Historique::Trier(Grille* grille, int section) {
    // A click on a title sorts by that column, a second click the other way.
    const QString champ =
        grille->Modele_Source()->headerData(section, Qt::Horizontal, Role_Nom_Champ).toString();
    auto* modele = qobject_cast<Modele_Jeu_Resultats*>(grille->Modele_Source());
    Jeu_Resultats* jeu = modele ? modele->jeu() : nullptr;
    if (!jeu || champ.isEmpty())
        return;
    // Index names are the upper-cased field plus _ASC or _DESC. With "ARTICLE_ASC" current, a
    // click on Article picks "ARTICLE_DESC"; from any other index, that column's descending one
    // included, it picks ascending.
    const QString croissant = champ.toUpper() + QStringLiteral("_ASC");
    const QString decroissant = champ.toUpper() + QStringLiteral("_DESC");
    const bool descendre = jeu->index_courant() == croissant;
    const QString index = descendre ? decroissant : croissant;
    // If the set has no such index the column is not sortable, and the click changes nothing, the
    // indicator included.
    if (!jeu->contient_index(index))
        return;
    Executer_Protege([&] { jeu->selectionner_index(index); });
    QHeaderView* h = grille->horizontalHeader();
    h->setSortIndicatorShown(true);
    h->setSortIndicator(section, descendre ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void Fenetre_Historique::Ouvrir() {
    if (!preparee_) {
        // The first call fills the users and sets a one-day period of today; en_preparation_ keeps
        // these fields' signals from filtering, so the view's filter is written directly instead.
        en_preparation_ = true;
        Executer_Protege([&] {
            vue_.Remplir_Les_Utilisateurs();
            utilisateur_->clear();
            for (const auto& [id, nom] : vue_.Choix_Utilisateurs())
                utilisateur_->addItem(nom, id);
            utilisateur_->setCurrentIndex(0);
            vue_.Definir_Utilisateur(0);
            // The combo's index is the Genre_Periode value, as Genre reads it back.
            periode_->setCurrentIndex(int(Genre_Periode::Jour));
            const QDate aujourdhui = QDate::currentDate();
            date_du_->Definir_Date(aujourdhui);
            date_au_->Definir_Date(aujourdhui);
            vue_.Definir_Du(aujourdhui);
            vue_.Definir_Au(aujourdhui);
            onglets_->setCurrentIndex(0);
            preparee_ = true;
        });
        en_preparation_ = false;
        // preparee_ is set only at the end of the lambda, so after a failed preparation nothing
        // loads and the next Ouvrir prepares again.
        if (!preparee_)
            return;
    }
    Remplir_Exercices();
    // Every call forgets the remembered statements, so the current tab is read from the database
    // again.
    Executer_Protege([&] { vue_.Actualiser(onglets_->currentIndex()); });
    Apres_Filtrage();
}

void Fenetre_Historique::Filterer() {
    if (en_preparation_ || !preparee_)
        return;
    Executer_Protege([&] { vue_.Filterer_Historique(onglets_->currentIndex()); });
    Apres_Filtrage();
}

Genre_Periode Fenetre_Historique::Genre() const {
    // With no item chosen the index is -1, which is read as the first kind.
    return Genre_Periode(std::max(0, periode_->currentIndex()));
}

void Fenetre_Historique::Periode_Changee() {
    if (en_preparation_)
        return;
    // A period "so far" ends today.
    const QDate aujourdhui = QDate::currentDate();
    // A period kind that starts relative to today moves both dates at once. Otherwise the kind
    // gives a to-date from the current from-date; when neither applies, nothing changes.
    if (const std::optional<QDate> du = Debut_Periode(aujourdhui, Genre())) {
        Definir_Dates(*du, aujourdhui);
        return;
    }
    // The new to-date refreshes the window through its own change.
    if (const std::optional<QDate> au = Changer_Periode(vue_.Filtre().du, Genre()))
        date_au_->Definir_Date(*au);
}

void Fenetre_Historique::Definir_Dates(const QDate& du, const QDate& au) {
    // The fields' handlers are silenced while both dates are written, so the view's filter is set
    // once and the window filters once rather than after each field.
    en_preparation_ = true;
    date_du_->Definir_Date(du);
    date_au_->Definir_Date(au);
    en_preparation_ = false;
    vue_.Definir_Du(du);
    vue_.Definir_Au(au);
    Remplir_Exercices();
    Filterer();
}

void Fenetre_Historique::Date_Du_Changee() {
    const std::optional<QDate> du = Date_Filtre(*date_du_);
    if (en_preparation_ || !du)
        return;
    vue_.Definir_Du(*du);
    // Setting the to-date runs Date_Au_Changee, which filters already; the Filterer below then
    // sends nothing unless the statements changed in between.
    if (const std::optional<QDate> au = Changer_Periode(*du, Genre()))
        date_au_->Definir_Date(*au);
    Remplir_Exercices();
    Filterer();
}

void Fenetre_Historique::Date_Au_Changee() {
    const std::optional<QDate> au = Date_Filtre(*date_au_);
    if (en_preparation_ || !au)
        return;
    // A period "so far" follows its last day.
    if (const std::optional<QDate> du = Debut_Periode(*au, Genre()); du && *du != vue_.Filtre().du) {
        Definir_Dates(*du, *au);
        return;
    }
    vue_.Definir_Au(*au);
    Remplir_Exercices();
    Filterer();
}

void Fenetre_Historique::Utilisateur_Change() {
    if (en_preparation_ || utilisateur_->currentIndex() < 0)
        return;
    // The item's data is the user id, 0 for "TOUS".
    vue_.Definir_Utilisateur(utilisateur_->currentData().toLongLong());
    Filterer();
}

void Fenetre_Historique::Exercice_Change() {
    if (en_preparation_ || exercice_->currentIndex() < 0)
        return;
    vue_.Definir_Exercice(exercice_->currentData().toLongLong());
    Filterer();
}

void Fenetre_Historique::Remplir_Exercices() {
    // The periods of the dates shown; the one chosen stays chosen while it is listed.
    const qint64 choisi = vue_.Filtre().exercice;
    // Blocked so that clearing and refilling the list does not run Exercice_Change for each
    // passing index.
    const QSignalBlocker muet(exercice_);
    exercice_->clear();
    exercice_->addItem(QStringLiteral("TOUTES"), qint64(0));
    Executer_Protege([&] {
        for (const auto& [id, libelle] : vue_.Lister_Exercices())
            exercice_->addItem(libelle, id);
    });
    // findData gives 0 for "TOUTES", the row of a period still listed, or -1 when the chosen one
    // is not among the new dates' periods, in which case the filter falls back to 0. Nothing is
    // filtered here; callers refresh after.
    const int i = exercice_->findData(choisi);
    exercice_->setCurrentIndex(std::max(i, 0));
    vue_.Definir_Exercice(i > 0 ? choisi : 0);
}

void Fenetre_Historique::Exporter() {
    const int i = onglets_->currentIndex();
    // Tabs without a grid export nothing.
    if (i < 0 || i >= int(grilles_.size()))
        return;
    Exporter_Grille(*grilles_[size_t(i)], Interlocuteur_Actif(), Options_Export_Onglet(onglets_->tabText(i)),
                    this);
}

Options_Export Fenetre_Historique::Options_Export_Onglet(const QString& onglet) const {
    Options_Export o;
    // Decided by the object name passed to the constructor; Administration_Form's name begins with
    // "Administration".
    const QString fenetre = objectName().startsWith(QLatin1String("Administration"))
                                ? QStringLiteral("Administration")
                                : QStringLiteral("Historique");
    // Captions are padded with blanks on screen, and "&" marks their key.
    const QString tab = QString(onglet).remove(QLatin1Char('&')).simplified();
    // Example: "   Ventes   " in the administration window gives quoi "Administration Ventes" and
    // the sheet "Ventes".
    o.quoi = fenetre + QLatin1Char(' ') + tab;
    o.feuille = tab;
    o.paysage = true;
    const QDate du = date_du_->Date(), au = date_au_->Date();
    QStringList periode{periode_->currentText()};
    if (du.isValid())
        periode << QStringLiteral("du ") + du.toString(Format_Date);
    if (au.isValid())
        periode << QStringLiteral("au ") + au.toString(Format_Date);
    // Empty dates are left out; trimmed so that an empty period label leaves no leading blank.
    o.periode = periode.join(QLatin1Char(' ')).trimmed();
    return o;
}
