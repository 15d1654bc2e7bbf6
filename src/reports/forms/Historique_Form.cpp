/*
 * Builds the history window's tabs: seven grids, each with a strip of its totals, a chart page,
 * the two end-of-day tabs, and a scrolling recapitulation beside them. Every total label is stored
 * in valeurs_ under its field name, so a field such as Montant_Vente has one label in its strip
 * and one in the recapitulation. After each filtering, Apres_Filtrage fills all of them from row 0
 * of the period's result set, and redraws the chart when its tab is current. The chart is redrawn
 * only after its list's rows were replaced, which graphique_a_jour_ tracks. Exporting finds the
 * grid from the tab index, stepping over the chart page, or exports the chart's own list.
 */
#include "Historique_Form.h"

#include "Etiquettes_Graphique.h"
#include "Export_Tableur.h"
#include "Formats.h"
#include "Interlocuteur.h"
#include "Rangee_Pliable.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>

namespace {
using Totaux = QList<std::pair<QString, QString>>; // caption, field of the totals

// Sales and returns share these columns; only the captions of the amount and the last column
// change, and for returns that last column is the difference.
QList<Colonne_Grille> colonnes_ventes(const QString& vente, const QString& benefice) {
    return {Colonne_Historique(QStringLiteral("Qte"), QStringLiteral("Quantite"), 90, true),
            Colonne_Historique(QStringLiteral("Article"), QStringLiteral("Article"), 420),
            Colonne_Historique(QStringLiteral("PU"), QStringLiteral("PU"), 100, true),
            Colonne_Historique(QStringLiteral("Montant_Vente"), vente, 130, true),
            Colonne_Historique(QStringLiteral("Montant_Achat"), QStringLiteral("Montant Achat"), 130, true),
            Colonne_Historique(QStringLiteral("Montant_Benefice"), benefice, 140, true)};
}

// The columns shared by receptions and losses, which have no sale amount or profit.
QList<Colonne_Grille> colonnes_achats() {
    return {Colonne_Historique(QStringLiteral("Qte"), QStringLiteral("Quantite"), 90, true),
            Colonne_Historique(QStringLiteral("Article"), QStringLiteral("Article"), 420),
            Colonne_Historique(QStringLiteral("Prix_Achat"), QStringLiteral("Prix d'achat"), 110, true),
            Colonne_Historique(QStringLiteral("Montant_Achat"), QStringLiteral("Montant Achat"), 130, true)};
}

} // namespace

// The order of the calls below sets the tab indices. Apres_Filtrage and Exporter compare the
// current index with Historique::Graphique, so the chart page's tab must have that index.
Historique_Form::Historique_Form(QWidget* parent)
    : Fenetre_Historique(logique_, QStringLiteral("Historique_Form"), parent) {
    // One caption shared by the four strips that show a difference.
    const QString difference = QStringLiteral("Différence:");
    Ajouter_Onglet(Historique::Ventes,
                   {QStringLiteral("   Ventes   "), QStringLiteral("Historique_Vente_DBGrid"),
                    colonnes_ventes(QStringLiteral("Montant vente"), QStringLiteral("Montant bénéfice"))},
                   Bandeau({{QStringLiteral("Total ventes: "), QStringLiteral("Montant_Vente")},
                            {QStringLiteral("Total achats: "), QStringLiteral("Montant_Prix_Achat_Vente")},
                            {QStringLiteral("Bénéfice: "), QStringLiteral("Montant_Benefice_Vente")}}));
    Ajouter_Onglet(Historique::Retours,
                   {QStringLiteral("   Retours   "), QStringLiteral("Historique_Retour_DBGrid"),
                    colonnes_ventes(QStringLiteral("Montant retour"), QStringLiteral("Différence"))},
                   Bandeau({{QStringLiteral("Total retour: "), QStringLiteral("Montant_Retour")},
                            {QStringLiteral("Total achats: "), QStringLiteral("Montant_Prix_Achat_Retour")},
                            {difference, QStringLiteral("Montant_Difference_Retour")}}));
    Ajouter_Onglet(Historique::Arrivages,
                   {QStringLiteral("   Arrivages    "), QStringLiteral("Historique_Reception_DBGrid"),
                    colonnes_achats()},
                   Bandeau({{QStringLiteral("Total arrivage: "), QStringLiteral("Montant_Arrivage")}}));
    Ajouter_Onglet(
        Historique::Rebus,
        {QStringLiteral("Rebus / Perte"), QStringLiteral("Historique_Rebus_DBGrid"), colonnes_achats()},
        Bandeau({{QStringLiteral("Total pertes: "), QStringLiteral("Montant_Perte")}}));
    // Clients and suppliers use the same ledger columns with a name; only the cash tab below asks
    // for the reason column.
    Ajouter_Onglet(
        Historique::Clients,
        {QStringLiteral("Crédit - Versement (Client)"), QStringLiteral("Historique_Client_DBGrid"),
         Colonnes_Credit(false)},
        Bandeau({{QStringLiteral("Versement clients:"), QStringLiteral("Montant_Versement_Client")},
                 {QStringLiteral("Crédit clients:"), QStringLiteral("Montant_Credit_Client")},
                 {difference, QStringLiteral("Difference_Credit_Client")}}));
    Ajouter_Onglet(
        Historique::Fournisseurs,
        {QStringLiteral("Crédit / Versement (Fournisseur)"), QStringLiteral("Historique_Fournisseur_DBGrid"),
         Colonnes_Credit(false)},
        Bandeau({{QStringLiteral("Versement Fournisseur: "), QStringLiteral("Montant_Versement_Fournisseur")},
                 {QStringLiteral("Crédit Fournisseur:"), QStringLiteral("Montant_Credit_Fournisseur")},
                 {difference, QStringLiteral("Difference_Credit_Fournisseur")}}));
    Ajouter_Onglet(
        Historique::Caisse,
        {QStringLiteral("Mouvement Caisse"), QStringLiteral("Historique_Caisse_DBGrid"),
         Colonnes_Credit(true)},
        Bandeau({{QStringLiteral("Retrait caisse:"), QStringLiteral("Montant_Retrait_Caisse")},
                 {QStringLiteral("Alimentation caisse:"), QStringLiteral("Montant_Versement_Caisse")},
                 {difference, QStringLiteral("Difference_Caisse")}}));
    // The chart page comes after the seven grid tabs. Every grid tab added after it has a tab
    // index one higher than its index in grilles_.
    Ajouter_Page(QStringLiteral("Graphique"), Creer_Graphique());
    Ajouter_Onglets_Fin_De_Journee();

    // Drawn again only after its list was: coming back to the tab with the same filter costs
    // nothing, a reopening draws what the database holds now.
    connect(&logique_.Liste(Historique::Graphique), &Jeu_Resultats::lignes_remplacees, this,
            [this] { graphique_a_jour_ = false; });

    // The recapitulation goes beside the tabs in the body. Finir_Onglets comes last, once every
    // tab exists.
    recap_ = Creer_Recapitulation();
    Corps()->addWidget(recap_);
    Finir_Onglets();
}

// A bold, right-aligned, selectable label for one total. Its minimum width fits "-999 999 999,00",
// so the columns keep their place when the amounts change. It is added to the multimap, not put in
// place of an earlier label, so each label of the same field is filled.
QLabel* Historique_Form::Valeur(const QString& champ, QWidget* parent) {
    auto* v = new QLabel(parent);
    v->setObjectName(QStringLiteral("Valeur_") + champ);
    v->setProperty("champ", champ);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = v->font();
    f.setBold(true);
    v->setFont(f);
    v->setMinimumWidth(v->fontMetrics().horizontalAdvance(QStringLiteral("-999 999 999,00")));
    valeurs_.insert(champ, v);
    return v;
}

// Each total becomes a group of caption and value that stays together in the strip's foldable row.
// The values register themselves through Valeur.
QWidget* Historique_Form::Bandeau(const Totaux& totaux) {
    auto* bandeau = new QWidget(this);
    bandeau->setObjectName(QStringLiteral("Bandeau_Totaux"));
    bandeau->setContentsMargins(4, 2, 4, 2);
    QList<QList<QWidget*>> groupes;
    for (const auto& [legende, champ] : totaux)
        groupes.append(QList<QWidget*>{new QLabel(legende, bandeau), Valeur(champ, bandeau)});
    new Rangee_Pliable(bandeau, groupes, true);
    return bandeau;
}

QWidget* Historique_Form::Creer_Recapitulation() {
    const QString difference = QStringLiteral("Différence:");
    // The recapitulation's groups, top to bottom. Most fields repeat those of the strips and so
    // get a second label. Total_Caisse, Montant_Benefice, Montant_Ouverture and Total_Operations
    // appear only here.
    const std::pair<QString, Totaux> groupes[] = {
        {QStringLiteral("Récap générale"),
         {{QStringLiteral("Total caisse: "), QStringLiteral("Total_Caisse")},
          {QStringLiteral("Total bénéfice"), QStringLiteral("Montant_Benefice")},
          {QStringLiteral("Montant ouverture: "), QStringLiteral("Montant_Ouverture")},
          {QStringLiteral("Total operations: "), QStringLiteral("Total_Operations")}}},
        {QStringLiteral("Retrait / Versement (Caisse)"),
         {{QStringLiteral("Retrait caisse:"), QStringLiteral("Montant_Retrait_Caisse")},
          {QStringLiteral("Alimentation caisse:"), QStringLiteral("Montant_Versement_Caisse")},
          {difference, QStringLiteral("Difference_Caisse")}}},
        {QStringLiteral("Pertes / Rebus"),
         {{QStringLiteral("Total pertes: "), QStringLiteral("Montant_Perte")}}},
        {QStringLiteral("Retours"),
         {{QStringLiteral("Total retour:"), QStringLiteral("Montant_Retour")},
          {QStringLiteral("Total achat: "), QStringLiteral("Montant_Prix_Achat_Retour")},
          {difference, QStringLiteral("Montant_Difference_Retour")}}},
        {QStringLiteral("Ventes"),
         {{QStringLiteral("Total ventes: "), QStringLiteral("Montant_Vente")},
          {QStringLiteral("Total achats: "), QStringLiteral("Montant_Prix_Achat_Vente")},
          {QStringLiteral("Différence: "), QStringLiteral("Montant_Benefice_Vente")}}},
        {QStringLiteral("Arrivages"),
         {{QStringLiteral("Total arrivage: "), QStringLiteral("Montant_Arrivage")}}},
        {QStringLiteral("Crédits / Versement (Fournisseur)"),
         {{QStringLiteral("Versement Fournisseur: "), QStringLiteral("Montant_Versement_Fournisseur")},
          {QStringLiteral("Crédit Fournisseur:"), QStringLiteral("Montant_Credit_Fournisseur")},
          {difference, QStringLiteral("Difference_Credit_Fournisseur")}}},
        {QStringLiteral("Crédits / Versement (Client)"),
         {{QStringLiteral("Versement clients:"), QStringLiteral("Montant_Versement_Client")},
          {QStringLiteral("Crédit clients:"), QStringLiteral("Montant_Credit_Client")},
          {difference, QStringLiteral("Difference_Credit_Client")}}},
    };
    // Created without a parent; setWidget below gives it to the scroll area.
    auto* contenu = new QWidget;
    contenu->setObjectName(QStringLiteral("Recapitulation"));
    auto* l = new QVBoxLayout(contenu);
    l->setContentsMargins(0, 0, 4, 0);
    l->setSpacing(6);
    for (const auto& [titre, totaux] : groupes) {
        auto* g = new QGroupBox(titre, contenu);
        auto* f = new QFormLayout(g);
        f->setContentsMargins(8, 4, 8, 6);
        f->setVerticalSpacing(2);
        f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        for (const auto& [legende, champ] : totaux)
            f->addRow(legende, Valeur(champ, g));
        l->addWidget(g);
    }
    l->addStretch();
    // Always visible: on a short screen it scrolls rather than squeezing its rows.
    auto* defilement = new QScrollArea(this);
    defilement->setObjectName(QStringLiteral("Recapitulation_Defilement"));
    defilement->setWidget(contenu);
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Width fixed to the content's preferred width plus 18 pixels. With the horizontal bar off,
    // the rows never scroll sideways and only the vertical bar can appear.
    defilement->setFixedWidth(contenu->sizeHint().width() + 18);
    return defilement;
}

// Sets up an empty chart and its footer once. The series and axes are built on each redraw in
// Dessiner_Graphique.
QWidget* Historique_Form::Creer_Graphique() {
    auto* page = new QWidget(this);
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Amounts on the axis as the shop reads them: "250 000", not "250000".
    chart->setLocale(QLocale(QLocale::French, QLocale::France));
    chart->setLocalizeNumbers(true);
    // Room on the right for half of the last label, which stands centred under the last bars.
    chart->setMargins(QMargins(6, 6, 24, 6));
    vue_graphique_ = new QChartView(chart, page);
    vue_graphique_->setObjectName(QStringLiteral("Graphique"));
    vue_graphique_->setRenderHint(QPainter::Antialiasing);
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(6, 6, 6, 6);
    l->setSpacing(6);
    l->addWidget(vue_graphique_, 1);
    // The chart's own totals, summed from the bars it draws: the period's totals of the other
    // tabs also count returns and losses, and a footer that disagrees with its bars reads as
    // a wrong chart.
    auto* bandeau = new QWidget(page);
    bandeau->setObjectName(QStringLiteral("Bandeau_Graphique"));
    bandeau->setContentsMargins(4, 2, 4, 2);
    QList<QList<QWidget*>> groupes;
    // Each label is written through the member pointer, so Dessiner_Graphique can set the sums
    // later. The width fits an amount with its "DA".
    for (auto [legende, etiquette] : {std::pair{QStringLiteral("Total ventes: "), &total_ventes_},
                                      std::pair{QStringLiteral("Total bénéfice: "), &total_benefice_}}) {
        auto* v = new QLabel(bandeau);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont f = v->font();
        f.setBold(true);
        v->setFont(f);
        v->setMinimumWidth(v->fontMetrics().horizontalAdvance(QStringLiteral("-999 999 999,00 DA")));
        *etiquette = v;
        groupes.append(QList<QWidget*>{new QLabel(legende, bandeau), v});
    }
    new Rangee_Pliable(bandeau, groupes, true);
    // Named only after the loop, since the members are set inside it.
    total_ventes_->setObjectName(QStringLiteral("Total_Graphique_Ventes"));
    total_benefice_->setObjectName(QStringLiteral("Total_Graphique_Benefice"));
    l->addWidget(bandeau);
    return page;
}

// The totals refresh on every filtering. The chart is drawn only when its tab is showing, and
// Dessiner_Graphique skips it again if its list has not changed.
void Historique_Form::Apres_Filtrage() {
    Afficher_Totaux();
    if (Onglets()->currentIndex() == Historique::Graphique)
        Dessiner_Graphique();
}

// Only row 0 of the period's set is read. When the set is closed or empty, or lacks the field
// (indice_champ gives -1), the label is emptied rather than left with an earlier period's value.
void Historique_Form::Afficher_Totaux() {
    const Jeu_Resultats& e = logique_.Exercice();
    const bool charge = e.est_ouvert() && !e.est_vide();
    for (auto it = valeurs_.cbegin(); it != valeurs_.cend(); ++it) {
        const int champ = charge ? e.indice_champ(it.key()) : -1;
        it.value()->setText(champ >= 0 ? e.texte_affiche(0, champ) : QString());
    }
}

// The flag is set before drawing and cleared only by the list's lignes_remplacees. A second call
// with the same rows returns at once.
void Historique_Form::Dessiner_Graphique() {
    if (graphique_a_jour_)
        return;
    graphique_a_jour_ = true;
    QChart* chart = vue_graphique_->chart();
    chart->removeAllSeries();
    // removeAxis hands each axis back to the caller, so it is deleted here; removeAllSeries above
    // already deleted the series.
    for (QAbstractAxis* axe : chart->axes())
        chart->removeAxis(axe), delete axe;

    const auto points = logique_.Points_Graphique();
    const bool par_mois = logique_.Graphique_Par_Mois();
    chart->setTitle(par_mois ? QStringLiteral("Ventes et bénéfice par mois")
                             : QStringLiteral("Ventes et bénéfice par jour"));
    auto* ventes = new QBarSet(QStringLiteral("Ventes"));
    auto* benefice = new QBarSet(QStringLiteral("Bénéfice"));
    ventes->setColor(QColor(0x3b, 0x6e, 0xa8));
    benefice->setColor(QColor(0x4c, 0xa8, 0x6b));
    // bas and haut start at 0, so the zero line is always in range. Example: sales of 500 with a
    // profit of -50 give bas -50 and haut 500; sales only above zero keep bas at 0.
    double bas = 0, haut = 0, somme_ventes = 0, somme_benefice = 0;
    std::vector<QDate> jours;
    for (const Historique::Point_Graphique& p : points) {
        *ventes << p.ventes;
        *benefice << p.benefice;
        somme_ventes += p.ventes;
        somme_benefice += p.benefice;
        jours.push_back(p.debut);
        bas = std::min({bas, p.ventes, p.benefice});
        haut = std::max({haut, p.ventes, p.benefice});
    }
    // The footer shows sums of the drawn bars, formatted with thousands groups and "DA".
    total_ventes_->setText(Formater_Nombre(somme_ventes, QStringLiteral("# ### ### ##0.00 DA")));
    total_benefice_->setText(Formater_Nombre(somme_benefice, QStringLiteral("# ### ### ##0.00 DA")));
    auto* serie = new QBarSeries;
    serie->setBarWidth(0.8);
    serie->append(ventes);
    serie->append(benefice);
    chart->addSeries(serie);

    // Bar group i stands at the value i: a value axis with labels on chosen values gives a
    // label the room of the groups up to the next one, where a category axis cuts each label
    // to its own group's width.
    auto* x = new QCategoryAxis;
    // The labels are fitted to the view's width less 140 pixels, never below 300, with the view's
    // font.
    const Etiquettes_Axe etiquettes = Etiquettes_Graphique(jours, par_mois, vue_graphique_->font(),
                                                           std::max(300, vue_graphique_->width() - 140));
    const int n = int(etiquettes.textes.size());
    // Group i is centred on value i. Example: 30 groups give a range of -0.5 to 29.5; no groups
    // still give -0.5 to 0.5.
    x->setRange(-0.5, std::max(0, n - 1) + 0.5);
    x->setStartValue(-0.5);
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // One label every pas groups. Example: pas 7 over 30 days puts labels on groups 0, 7, 14, 21
    // and 28.
    for (int i = 0; i < n; i += etiquettes.pas)
        x->append(etiquettes.textes[i], i);
    x->setGridLineVisible(false);
    x->setTitleText(etiquettes.titre);
    chart->addAxis(x, Qt::AlignBottom);
    serie->attachAxis(x);
    auto* y = new QValueAxis;
    // Whole dinars on the axis: a span under 100 DA (a period without sales spans 0 to 1) put
    // the same rounded label on several lines ("0, 0, 0, 1, 1, 1").
    y->setRange(bas, std::max(haut, bas + 100));
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setTitleText(QStringLiteral("DA"));
    chart->addAxis(y, Qt::AlignLeft);
    serie->attachAxis(y);
    chart->legend()->setVisible(true);
}

// Tabs after the chart page map to grid index minus one. Example: with the chart at index k, the
// closings tab at k + 2 exports grid k + 1. Tabs before it go to the base export, and the chart
// page exports its list.
void Historique_Form::Exporter() {
    if (Onglets()->currentIndex() > Historique::Graphique) {
        // Grids after the chart's page: the page has no grid, so they sit one place lower.
        Exporter_Grille(*Grille_Onglet(Onglets()->currentIndex() - 1), Interlocuteur_Actif(),
                        Options_Export_Onglet(Onglets()->tabText(Onglets()->currentIndex())), this);
        return;
    }
    if (Onglets()->currentIndex() != Historique::Graphique) {
        Fenetre_Historique::Exporter();
        return;
    }
    // The chart's page exports the figures it draws from.
    Options_Export options = Options_Export_Onglet(QStringLiteral("Graphique"));
    // Three columns fit upright, so the chart's export is portrait.
    options.paysage = false;
    Exporter_Tableur(logique_.Liste(Historique::Graphique),
                     {{QStringLiteral("Jour"), QStringLiteral("Jour")},
                      {QStringLiteral("Montant_Vente"), QStringLiteral("Ventes")},
                      {QStringLiteral("Montant_Benefice"), QStringLiteral("Bénéfice")}},
                     Interlocuteur_Actif(), options, this);
}
