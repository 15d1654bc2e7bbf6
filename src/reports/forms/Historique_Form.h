#pragma once

#include "Fenetre_Historique.h"
#include "Historique.h"

#include <QMap>

class QChart;
class QChartView;
class QLabel;
class QWidget;

// The history window: for the chosen period and user, the sales, returns, receptions,
// losses and ledger movements in seven tabs with their totals below each grid, a
// recapitulation of every total on the right, and a chart of the sales and profit per day
// in a tab of its own after the seven.
class Historique_Form : public Fenetre_Historique {
    Q_OBJECT
public:
    explicit Historique_Form(QWidget* parent = nullptr);

    Historique& Logique() { return logique_; }
    // The labels that show a total (in the strips, the recapitulation and the chart's page).
    QList<QLabel*> Valeurs(const QString& champ) const { return valeurs_.values(champ); }
    QChartView* Vue_Graphique() const { return vue_graphique_; }
    QWidget* Recapitulation() const { return recap_; }
    // The chart's totals, summed from its bars.
    QLabel* Total_Graphique_Ventes() const { return total_ventes_; }
    QLabel* Total_Graphique_Benefice() const { return total_benefice_; }

protected:
    void Apres_Filtrage() override;
    void Exporter() override;

private:
    QWidget* Bandeau(const QList<std::pair<QString, QString>>& totaux);
    // The record of sensitive actions and the closings (Historique_Fin_De_Journee.cpp).
    void Ajouter_Onglets_Fin_De_Journee();

public:
    // The closing report of the period on the current row of the closings' tab, shown with
    // its "Imprimer"; nothing without a row.
    void Afficher_Rapport_Selectionne();
    // The period of that row, 0 when none.
    qint64 Exercice_Selectionne() const;

private:
    QWidget* Creer_Recapitulation();
    QWidget* Creer_Graphique();
    QLabel* Valeur(const QString& champ, QWidget* parent);
    void Afficher_Totaux();
    void Dessiner_Graphique();

    Historique logique_;
    QMultiMap<QString, QLabel*> valeurs_;
    QWidget* recap_ = nullptr;
    QChartView* vue_graphique_ = nullptr;
    QLabel* total_ventes_ = nullptr;
    QLabel* total_benefice_ = nullptr;
    bool graphique_a_jour_ = false; // drawn from the chart's list as last loaded
};
