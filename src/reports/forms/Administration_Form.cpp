/*
 * Builds the administration window on the shared history window, handing the base its own
 * Administration object as the view. Tab i shows list i of that object, so the order of the
 * onglets array has to follow that object's lists. Each tab that Administration::Supprimable
 * accepts gets a "Supprimer" action on its grid, reached by the right-click menu or the Delete
 * key. The action leads to Supprimer, which checks the right before the logic deletes the current
 * line of that tab.
 */
#include "Administration_Form.h"

#include "Droits_Acces.h"
#include "Interlocuteur.h"
#include "Interlocuteur_Fenetres.h"

#include <QAction>
#include <QMenu>

namespace {
// Columns of a document-line tab; with an empty price field, as for losses, the price column is
// left out and three columns remain.
QList<Colonne_Grille> colonnes_lignes(const QString& prix, const QString& titre_prix) {
    QList<Colonne_Grille> c{
        Colonne_Historique(QStringLiteral("Quantite"), QStringLiteral("Quantité"), 90, true),
        Colonne_Historique(QStringLiteral("Article"), QStringLiteral("Article"), 480)};
    if (!prix.isEmpty())
        c << Colonne_Historique(prix, titre_prix, 110, true);
    c << Colonne_Historique(QStringLiteral("DateHeure"), QStringLiteral("Date et heure"), 200);
    return c;
}
} // namespace

Administration_Form::Administration_Form(QWidget* parent)
    : Fenetre_Historique(logique_, QStringLiteral("Administration_Form"), parent) {
    // Its tab beside the history's must say which one it is.
    setWindowTitle(QStringLiteral("Administration"));
    const Onglet onglets[] = {
        {QStringLiteral("   Ventes   "), QStringLiteral("Administration_Vente_DBGrid"),
         colonnes_lignes(QStringLiteral("PU"), QStringLiteral("PU"))},
        {QStringLiteral("   Retours   "), QStringLiteral("Administration_Retour_DBGrid"),
         colonnes_lignes(QStringLiteral("PU"), QStringLiteral("PU"))},
        {QStringLiteral("   Arrivages    "), QStringLiteral("Administration_Reception_DBGrid"),
         colonnes_lignes(QStringLiteral("Prix_Achat"), QStringLiteral("Prix d'achat"))},
        {QStringLiteral("Rebus / Perte"), QStringLiteral("Administration_Rebus_DBGrid"),
         colonnes_lignes({}, {})},
        {QStringLiteral("Crédit - Versement (Client)"), QStringLiteral("Administration_Client_DBGrid"),
         Colonnes_Credit(false)},
        {QStringLiteral("Crédit / Versement (Fournisseur)"),
         QStringLiteral("Administration_Fournisseur_DBGrid"), Colonnes_Credit(false)},
        {QStringLiteral("Mouvement Caisse"), QStringLiteral("Administration_Caisse_DBGrid"),
         Colonnes_Credit(true)},
    };
    for (int i = 0; i < Administration::Nb_Onglets; ++i) {
        // The list index passed is the tab index, so onglets[i] must describe list i.
        Grille* grille = Ajouter_Onglet(i, onglets[i]);
        if (!Administration::Supprimable(i))
            continue;
        // Owned by the grid; with WidgetShortcut below, Delete acts only while that grid has the
        // focus, not in another tab's grid.
        auto* supprimer = new QAction(QStringLiteral("Supprimer"), grille);
        supprimer->setShortcut(QKeySequence::Delete);
        supprimer->setShortcutContext(Qt::WidgetShortcut);
        // The menu's shortcut column sits two blanks from the text and read as one word with
        // it ("Supprimer  Suppr"); the key is named in the action's tip.
        supprimer->setShortcutVisibleInContextMenu(false);
        supprimer->setToolTip(QStringLiteral("Supprimer (touche Suppr)"));
        grille->addAction(supprimer);
        grille->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grille, &QWidget::customContextMenuRequested, this, [grille, supprimer](const QPoint& p) {
            QMenu menu(grille);
            menu.addAction(supprimer);
            // For a scroll area the request gives the point in viewport coordinates, so it is
            // mapped from the viewport to open the menu under the cursor.
            menu.exec(grille->viewport()->mapToGlobal(p));
        });
        // i is captured by value, so each action deletes from its own tab's list.
        connect(supprimer, &QAction::triggered, this, [this, i] { Supprimer(i); });
    }
    Finir_Onglets();
}

void Administration_Form::Supprimer(int onglet) {
    Executer_Protege([&] {
        // "Administration" withdrawn while the window is open counts from its next deletion.
        if (Verifier_Acces(Droit::Administration, true))
            logique_.Supprimer_Ligne(onglet, Interlocuteur_Actif());
    });
}
