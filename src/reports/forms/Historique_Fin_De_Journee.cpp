// The history's tabs of the end of the day: the record of sensitive actions and the closings,
// whose reports are shown and printed again from here.
#include "Boutons_Dialogue.h"
#include "Historique_Form.h"
#include "Interlocuteur.h"
#include "Interlocuteur_Fenetres.h"
#include "Rapport_Cloture.h"
#include "Rapport_Cloture_Form.h"
#include "Session.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QTabWidget>

// Adds two grid tabs: the sensitive actions, then the closings with a strip below holding the
// report button. They come after the chart page that the constructor adds first, so each sits one
// tab index past its own grid index, and Exporter relies on that shift.
void Historique_Form::Ajouter_Onglets_Fin_De_Journee() {
    Ajouter_Onglet(Historique::Actions,
                   {QStringLiteral("Actions sensibles"),
                    QStringLiteral("Historique_Actions_DBGrid"),
                    {Colonne_Historique(QStringLiteral("Date_Action"), QStringLiteral("Date et heure"), 150),
                     Colonne_Historique(QStringLiteral("User"), QStringLiteral("Utilisateur"), 150),
                     Colonne_Historique(QStringLiteral("Action"), QStringLiteral("Action"), 240),
                     Colonne_Historique(QStringLiteral("Document"), QStringLiteral("Document"), 220),
                     Colonne_Historique(QStringLiteral("Avant"), QStringLiteral("Avant"), 160),
                     Colonne_Historique(QStringLiteral("Apres"), QStringLiteral("Après"), 160)}});

    // The strip under the closings grid: the stretch pushes the single button to the right end.
    auto* bas = new QWidget(this);
    auto* l = new QHBoxLayout(bas);
    l->setContentsMargins(4, 2, 4, 2);
    l->addStretch();
    auto* afficher = new QPushButton(QStringLiteral("Rapport de clôture"), bas);
    afficher->setObjectName(QStringLiteral("Rapport_Cloture_Button"));
    Donner_Touche(afficher, QKeySequence(QStringLiteral("Alt+R")));
    l->addWidget(afficher);
    Grille* g = Ajouter_Onglet(
        Historique::Clotures,
        {QStringLiteral("Clôtures"),
         QStringLiteral("Historique_Clotures_DBGrid"),
         {Colonne_Historique(QStringLiteral("Exercice_ID"), QStringLiteral("N°"), 70, true),
          Colonne_Historique(QStringLiteral("Ouverture_Date"), QStringLiteral("Ouverture"), 160),
          Colonne_Historique(QStringLiteral("Ouverture_Montant"), QStringLiteral("Montant ouverture"), 140,
                             true),
          Colonne_Historique(QStringLiteral("Cloture_Date"), QStringLiteral("Clôture"), 110),
          Colonne_Historique(QStringLiteral("Cloture_Montant"), QStringLiteral("Montant déclaré"), 140, true),
          Colonne_Historique(QStringLiteral("Rapport"), QStringLiteral("Rapport gardé"), 110)}},
        bas);
    // The button and a double click on a row open the same report; the clicked index is not used,
    // because the row comes from the closings list's current position.
    connect(afficher, &QPushButton::clicked, this, [this] { Afficher_Rapport_Selectionne(); });
    connect(g, &QAbstractItemView::doubleClicked, this, [this] { Afficher_Rapport_Selectionne(); });
}

// Reads the current row of the closings list and gives 0 when the list is not open, is empty, or
// has no current row (numero() <= 0). The const_cast is needed only because Liste is not const;
// the row is only read.
qint64 Historique_Form::Exercice_Selectionne() const {
    const Jeu_Resultats& j = const_cast<Historique&>(logique_).Liste(Historique::Clotures);
    if (!j.est_ouvert() || j.est_vide() || j.numero() <= 0)
        return 0;
    return j.entier(QStringLiteral("Exercice_ID"));
}

// An id of 0 means no row is chosen, so nothing opens. The report is loaded inside
// Executer_Protege: if that fails, r stays empty and no window is shown.
void Historique_Form::Afficher_Rapport_Selectionne() {
    const qint64 id = Exercice_Selectionne();
    if (id == 0)
        return;
    std::optional<Rapport_Cloture> r;
    Executer_Protege([&] { r = Rapport_Exercice(id); });
    if (r)
        Rapport_Cloture_Form::Afficher(*r, Session_Courante().utilisateur.raison_sociale, this);
}
