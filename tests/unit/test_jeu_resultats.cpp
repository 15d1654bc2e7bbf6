// Result sets held in memory: order, filter, master and detail, search copies, edits, and
// the grid model that shows them.
#include "Erreur_BDD.h"
#include "Formats.h"
#include "Jeu_Resultats.h"
#include "Modele_Jeu_Resultats.h"
#include "Operations_Jeu_Resultats.h"
#include "Table_Test.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
const auto table = Table_Test;

// The values of a field over the visible rows, as "a b c".
QString colonne(const Jeu_Resultats& jeu, const QString& champ) {
    QStringList r;
    // i counts visible rows from 0, so the text follows the current order and filter.
    for (int i = 0; i < jeu.nb_lignes(); ++i)
        r << jeu.texte(i, champ);
    return r.join(QLatin1Char(' '));
}

// Client 3 owns credits 10, 12 and 13, client 1 owns 11, and client 5 owns 14. Credit 12 alone has
// Type_ID -1, which the filters below use to drop it.
Donnees_Ptr credits() {
    return table({{"Credit_ID", Type_Champ::Entier},
                  {"Client_ID", Type_Champ::Entier},
                  {"Type_ID", Type_Champ::Entier},
                  {"Operation_Date", Type_Champ::Date},
                  {"Montant", Type_Champ::Reel}},
                 {{10, 3, 1, QDate(2024, 5, 2), 100.0},
                  {11, 1, 1, QDate(2024, 5, 1), 50.0},
                  {12, 3, -1, QDate(2024, 4, 30), 30.0},
                  {13, 3, 1, QDate(2024, 4, 1), 70.0},
                  {14, 5, 1, QDate(2024, 1, 1), 5.0}});
}
} // namespace

// The order itself is Ordre_Lignes's; here, what the list makes of it.
TEST(Jeu_Resultats, SortOrdersKeepTheCurrentRowAndOutliveAReload) {
    Jeu_Resultats jeu(QStringLiteral("Clients"));
    jeu.charger_donnees(Clients_Test());
    // One descending and one ascending index is made per orderable field, named in capitals, here
    // for Client_ID, Nom and Credit.
    Ajouter_Index_Tri(jeu);
    EXPECT_EQ(jeu.noms_index(), QStringList({"CLIENT_ID_DESC", "CLIENT_ID_ASC", "NOM_DESC", "NOM_ASC",
                                             "CREDIT_DESC", "CREDIT_ASC"}))
        << "a picture cannot be ordered";
    Ajouter_Index_Tri(jeu);
    EXPECT_EQ(jeu.noms_index().size(), 6) << "existing names are skipped";

    // Row numbers given to aller_a and read from numero start at 1, and 0 means no current row.
    jeu.aller_a(2); // Émile
    // Index names are matched whatever their letter case.
    jeu.selectionner_index(QStringLiteral("nom_asc"));
    EXPECT_EQ(jeu.index_courant(), "NOM_ASC");
    EXPECT_EQ(colonne(jeu, "Client_ID"), "6 3 4 2 1 5");
    EXPECT_EQ(jeu.texte("Nom"), "Émile") << "the current row stays the same row";
    // Émile, client 2, moves from second to fourth place under the name order, and the current row
    // moves with it.
    EXPECT_EQ(jeu.numero(), 4);
    // An empty name goes back to the load order.
    jeu.selectionner_index(QString());
    EXPECT_EQ(colonne(jeu, "Client_ID"), "1 2 3 4 5 6");
    EXPECT_THROW(jeu.selectionner_index(QStringLiteral("PRENOM_ASC")), Erreur_Jeu_Resultats);

    // The order survives a reload; a filter reuses it.
    jeu.selectionner_index(QStringLiteral("NOM_ASC"));
    jeu.charger_donnees(Clients_Test());
    EXPECT_EQ(colonne(jeu, "Client_ID"), "6 3 4 2 1 5");
    // The filter runs over the ordered rows, so clients 3, 1 and 5 stay in name order.
    jeu.definir_filtre(QStringLiteral("Credit > 0"));
    jeu.activer_filtre(true);
    EXPECT_EQ(colonne(jeu, "Client_ID"), "3 1 5");
}

TEST(Jeu_Resultats, OrderByAFieldListAndCurrentRowAcrossFilters) {
    Jeu_Resultats jeu(QStringLiteral("Credits"));
    jeu.charger_donnees(credits());
    // Fields separated by ';' sort by client, then by date: client 1 gives 11, client 3 gives 13,
    // 12, 10 by date, and client 5 gives 14.
    jeu.trier_par(QStringLiteral("Client_ID;Operation_Date"));
    EXPECT_EQ(colonne(jeu, "Credit_ID"), "11 13 12 10 14");
    EXPECT_THROW(jeu.trier_par(QStringLiteral("Client_ID;Inconnu")), Erreur_Jeu_Resultats);

    // The current row was the first one loaded, credit 10, which sorting moved to fourth place.
    EXPECT_EQ(jeu.entier("Credit_ID"), 10) << "sorting keeps the current row";
    jeu.premier();
    int changements = 0;
    // The signal is connected after premier, so only the move done by localiser is counted.
    QObject::connect(&jeu, &Jeu_Resultats::ligne_courante_changee, [&] { ++changements; });
    ASSERT_TRUE(jeu.localiser(QStringLiteral("Credit_ID"), 10));
    EXPECT_EQ(jeu.numero(), 4);
    EXPECT_EQ(changements, 1);

    jeu.definir_filtre(QStringLiteral("Type_ID=1"));
    jeu.activer_filtre(true);
    EXPECT_EQ(colonne(jeu, "Credit_ID"), "11 13 10 14");
    EXPECT_EQ(jeu.entier("Credit_ID"), 10) << "a row still visible stays current";
    EXPECT_EQ(jeu.numero(), 3);

    // A new filter replaces the old one and applies at once while the filter is on. Credit 12
    // comes back although its Type_ID is -1, and the current credit 10, at 100, is filtered out.
    jeu.definir_filtre(QStringLiteral("Montant < 60"));
    EXPECT_EQ(colonne(jeu, "Credit_ID"), "11 12 14");
    EXPECT_EQ(jeu.entier("Credit_ID"), 11) << "a row filtered out gives way to the first row";

    // With no visible row, numero is 0, a field reads as NULL and 0, moving fails, and an unknown
    // field still throws.
    jeu.definir_filtre(QStringLiteral("Montant > 1000"));
    EXPECT_EQ(jeu.numero(), 0);
    EXPECT_TRUE(jeu.est_nul("Montant"));
    EXPECT_EQ(jeu.reel("Montant"), 0.0);
    EXPECT_FALSE(jeu.suivant());
    EXPECT_THROW(jeu.texte("Inconnu"), Erreur_Jeu_Resultats);

    jeu.activer_filtre(false);
    EXPECT_EQ(jeu.nb_lignes(), 5);
    EXPECT_TRUE(jeu.dernier());
    EXPECT_FALSE(jeu.suivant());
    // A move past the end fails and leaves the current row at 5; so does a key that no row holds.
    EXPECT_FALSE(jeu.aller_a(6));
    EXPECT_EQ(jeu.numero(), 5);
    EXPECT_FALSE(jeu.localiser(QStringLiteral("Credit_ID"), 99));
    EXPECT_EQ(jeu.numero(), 5);
}

TEST(Jeu_Resultats, DetailFollowsItsMaster) {
    Jeu_Resultats maitre(QStringLiteral("Clients")), detail(QStringLiteral("Credits"));
    maitre.charger_donnees(Clients_Test());
    detail.charger_donnees(credits());
    detail.trier_par(QStringLiteral("Client_ID;Operation_Date"));
    detail.definir_filtre(QStringLiteral("Type_ID<>-1"));
    detail.activer_filtre(true);
    // The detail is linked by Client_ID and shows only the rows of the master's current row, here
    // client 1, after its own filter has dropped credit 12.
    detail.definir_champs_lien(QStringLiteral("Client_ID"), QStringLiteral("Client_ID"));
    detail.definir_maitre(&maitre);
    EXPECT_EQ(colonne(detail, "Credit_ID"), "11");

    int remplacements = 0;
    QObject::connect(&detail, &Jeu_Resultats::lignes_remplacees, [&] { ++remplacements; });
    // Client 3 owns 13, 12 and 10; the filter drops 12 and the detail's date order puts 13 first.
    // The detail's rows are replaced once.
    maitre.aller_a(3);
    EXPECT_EQ(colonne(detail, "Credit_ID"), "13 10") << "the master's rows, filtered, in the detail's order";
    EXPECT_EQ(detail.numero(), 1);
    EXPECT_EQ(remplacements, 1);
    // Client 3 stays current and visible under the master's filter, so the detail is not reloaded.
    maitre.definir_filtre(QStringLiteral("Client_ID >= 3"));
    maitre.activer_filtre(true);
    EXPECT_EQ(remplacements, 1) << "the same master row: the detail does not move";
    // Among clients 3, 4, 5 and 6, row 2 is client 4.
    maitre.aller_a(2); // client 4, no credit
    EXPECT_TRUE(detail.est_vide());

    // A row added to the detail belongs to the master's current row.
    maitre.localiser(QStringLiteral("Client_ID"), 5);
    // The new row takes Client_ID 5 from the master; once dated in June, it sorts after credit 14.
    EXPECT_EQ(detail.ajouter_ligne(), 1) << "a row with no date sorts first";
    detail.definir_valeur(QStringLiteral("Type_ID"), 1);
    detail.definir_valeur(QStringLiteral("Credit_ID"), 15);
    detail.definir_valeur(QStringLiteral("Operation_Date"), QDate(2024, 6, 1));
    EXPECT_EQ(colonne(detail, "Credit_ID"), "14 15");
    EXPECT_EQ(detail.entier("Client_ID"), 5);

    // A master with no current row, whether filtered empty or closed, leaves the detail empty.
    maitre.definir_filtre(QStringLiteral("Client_ID > 100"));
    EXPECT_TRUE(detail.est_vide()) << "no master row, no detail row";
    maitre.fermer();
    EXPECT_TRUE(detail.est_vide());
    detail.definir_maitre(nullptr);
    // Unlinked, the detail shows all its filtered rows in its own order, the added credit 15
    // included.
    EXPECT_EQ(colonne(detail, "Credit_ID"), "11 13 10 14 15");
}

TEST(Jeu_Resultats, SearchCopyReadsTheVisibleRowsOfItsList) {
    Registre_Requetes requetes;
    Jeu_Resultats liste(QStringLiteral("Inventaire"), &requetes), copie(QStringLiteral("Search"), &requetes);
    // A provider is a named function returning the rows; a copy provider takes its rows from
    // another set instead.
    requetes.definir_fournisseur(QStringLiteral("InventaireProvider"), [] { return Clients_Test(); });
    requetes.definir_copie(QStringLiteral("SearchProvider"), &liste);
    liste.definir_filtre(QStringLiteral("Client_ID <> 6"));
    liste.activer_filtre(true);
    // With the first option on, the LIKE below ignores letter case, as the expected clients 3 and
    // 4 show.
    copie.definir_options_filtre({true, false});
    copie.definir_filtre(QStringLiteral("Nom LIKE '%DUP%'"));

    QString champ = QStringLiteral("dup");
    const Vider_Recherche vider = [&] { champ.clear(); };
    liste.attacher_requete(QStringLiteral("InventaireProvider")); // as the window builds it
    Fermer_Jeu_Resultats(liste, QStringLiteral("InventaireProvider"));
    // Opening loads the list through its provider and calls the emptying callback. It then fills
    // the copy from the list's visible rows and switches the copy's filter on. Both sets end up
    // without an attached query.
    Ouvrir_Jeu_Resultats(liste, nullptr, nullptr, vider, &copie);
    EXPECT_EQ(champ, QString()) << "the search field is emptied";
    EXPECT_TRUE(copie.est_ouvert());
    EXPECT_TRUE(copie.filtre_actif());
    EXPECT_TRUE(copie.requete().isEmpty()) << "detached";
    EXPECT_TRUE(liste.requete().isEmpty());
    EXPECT_EQ(colonne(copie, "Client_ID"), "3 4") << "case ignored, over the list's visible rows";
    copie.activer_filtre(false);
    // Client 6, hidden by the list's filter, was never copied, so the copy has five rows even with
    // its filter off.
    EXPECT_EQ(copie.nb_lignes(), 5) << "the row the list hides is not copied";

    // The copy is a snapshot: later changes of the list do not reach it.
    liste.aller_a(1);
    // Deleting from the list after the copy was made leaves the copy's five rows.
    liste.supprimer_ligne();
    EXPECT_EQ(copie.nb_lignes(), 5);

    // Errors of the copy are ignored by the operation that opens the list.
    Jeu_Resultats orpheline(QStringLiteral("Orpheline"), nullptr);
    Fermer_Jeu_Resultats(liste, QStringLiteral("InventaireProvider"));
    EXPECT_NO_THROW(Ouvrir_Jeu_Resultats(liste, nullptr, nullptr, vider, &orpheline));
    EXPECT_TRUE(liste.est_ouvert());
    EXPECT_THROW(Recharger_Copie_Recherche(orpheline, QStringLiteral("SearchProvider"), nullptr),
                 Erreur_Jeu_Resultats);
    // Reinitialiser attaches a query name without checking it. The unknown name only fails on
    // ouvrir, whose message names it, and the set stays closed.
    Reinitialiser_Jeu_Resultats(liste, QStringLiteral("Inconnue"));
    try {
        liste.ouvrir();
        ADD_FAILURE() << "an unknown query opened";
    } catch (const Erreur_Jeu_Resultats& e) {
        EXPECT_EQ(e.message(), QStringLiteral("La requête « Inconnue » n'existe pas."));
    }
    EXPECT_FALSE(liste.est_ouvert());
}

TEST(Jeu_Resultats, OperationsFollowTheirSteps) {
    Registre_Requetes requetes;
    int chargements = 0;
    bool en_panne = false;
    auto donnees = credits();
    // The provider counts its loads and throws a connection error while en_panne is set. It
    // returns whatever donnees points to at call time, so swapping donnees changes what the next
    // load returns.
    requetes.definir_fournisseur(QStringLiteral("CreditProvider"), [&] {
        ++chargements;
        if (en_panne)
            throw Erreur_BDD(2013, QStringLiteral("Lost connection to server during query"));
        return donnees;
    });
    requetes.definir_fournisseur(QStringLiteral("ClientProvider"), [] { return Clients_Test(); });
    Jeu_Resultats jeu(QStringLiteral("Credits"), &requetes), maitre(QStringLiteral("Clients"), &requetes);
    maitre.attacher_requete(QStringLiteral("ClientProvider"));
    maitre.ouvrir();
    jeu.definir_champs_lien(QStringLiteral("Client_ID"), QStringLiteral("Client_ID"));

    // Fermer acts only on an open set.
    jeu.definir_tag(7);
    // On a set that is not open, Fermer changes nothing: the tag stays and no query is attached.
    Fermer_Jeu_Resultats(jeu, QStringLiteral("CreditProvider"));
    EXPECT_EQ(jeu.tag(), 7);
    EXPECT_TRUE(jeu.requete().isEmpty());
    // Reinitialiser clears the tag and attaches the query, so the next open loads through it.
    Reinitialiser_Jeu_Resultats(jeu, QStringLiteral("CreditProvider"));
    EXPECT_EQ(jeu.tag(), 0);
    // With a master, the set opens linked to it and shows client 1's credit 11.
    Ouvrir_Jeu_Resultats(jeu, nullptr, &maitre);
    EXPECT_EQ(jeu.maitre(), &maitre);
    EXPECT_EQ(colonne(jeu, "Credit_ID"), "11");
    jeu.definir_tag(3);
    // On an open set, Fermer clears the tag and the master and leaves the query attached; only one
    // load has happened so far.
    Fermer_Jeu_Resultats(jeu, QStringLiteral("CreditProvider"));
    EXPECT_EQ(jeu.tag(), 0);
    EXPECT_EQ(jeu.maitre(), nullptr);
    EXPECT_EQ(jeu.requete(), QStringLiteral("CreditProvider"));
    EXPECT_EQ(chargements, 1);

    // Actualiser: reload from the query and come back to the same key.
    Ouvrir_Jeu_Resultats(jeu, nullptr);
    jeu.localiser(QStringLiteral("Credit_ID"), 13);
    // The next load returns a copy where credit 13's amount is 71, and a new row with Credit_ID 9
    // is appended.
    auto modifiees = std::make_shared<Donnees>(*donnees);
    modifiees->definir(3, 4, 71.0);
    const int ajout = modifiees->ajouter_ligne();
    modifiees->definir(ajout, 0, 9);
    donnees = modifiees;
    Modele_Jeu_Resultats modele(&jeu);
    // Actualiser reloads and finds credit 13 again by the key field; it is the fourth of six rows,
    // which the model reports as 3, counting from 0.
    Actualiser_Jeu_Resultats(jeu, &modele, QStringLiteral("CreditProvider"), nullptr, nullptr, nullptr,
                             QStringLiteral("Credit_ID"));
    EXPECT_EQ(jeu.entier("Credit_ID"), 13);
    EXPECT_EQ(jeu.reel("Montant"), 71.0);
    EXPECT_EQ(modele.rowCount(), 6);
    EXPECT_EQ(modele.ligne_courante(), 3);
    EXPECT_TRUE(modele.est_lie());

    // Rouvrir: a failed load still relinks the display, then reaches the caller.
    en_panne = true;
    modele.delier();
    Reinitialiser_Jeu_Resultats(jeu, QStringLiteral("CreditProvider"));
    // The failed load reaches the caller only after the model has been linked again, showing no
    // rows; the set stays closed.
    EXPECT_THROW(Rouvrir_Jeu_Resultats(jeu, &modele), Erreur_BDD);
    EXPECT_TRUE(modele.est_lie());
    EXPECT_EQ(modele.rowCount(), 0);
    EXPECT_FALSE(jeu.est_ouvert());

    // Rouvrir does not reload an open set.
    en_panne = false;
    jeu.attacher_requete(QStringLiteral("CreditProvider"));
    jeu.ouvrir();
    const int avant = chargements;
    // An open set is not reloaded: the load count does not move.
    Rouvrir_Jeu_Resultats(jeu, &modele);
    EXPECT_EQ(chargements, avant);
}

TEST(Jeu_Resultats, CalculatedFieldsAndEditsInMemory) {
    const Donnees_Ptr source = table({{"Article_ID", Type_Champ::Entier},
                                      {"Designation", Type_Champ::Texte},
                                      {"Marque", Type_Champ::Texte},
                                      {"Quantite", Type_Champ::Reel},
                                      {"PU", Type_Champ::Reel}},
                                     {{1, "EAU", "IFRI", 2.0, 30.0},
                                      {2, "LAIT", "CANDIA", 1.0, 90.0},
                                      {3, "Crème", QVariant(), 1.0, 1.0}});
    Jeu_Resultats lignes(QStringLiteral("Lignes"));
    // Titre joins Designation and Marque with a space; a NULL Marque still leaves the space, so
    // row 3 reads 'Crème '.
    lignes.ajouter_champ_joint(QStringLiteral("Titre"), {"Designation", "Marque"}, QLatin1Char(' '));
    // Montant is computed per data row from Quantite and PU: 2 × 30 = 60 on the first row.
    lignes.ajouter_champ_calcule({"Montant", Type_Champ::Reel}, [](const Donnees& d, int l) {
        return QVariant(d.reel(l, d.indice_champ(u"Quantite")) * d.reel(l, d.indice_champ(u"PU")));
    });
    lignes.charger_donnees(source);
    EXPECT_EQ(colonne(lignes, "Titre"), "EAU IFRI LAIT CANDIA Crème ");
    EXPECT_EQ(lignes.reel("Montant"), 60.0);
    // The joined field is searched and ordered as any text, accents ignored.
    lignes.definir_options_filtre({true, true});
    // With both options on, '%CREME%' finds 'Crème ', so accents and case are ignored on the
    // joined field.
    lignes.definir_filtre(QStringLiteral("Titre LIKE '%CREME%'"));
    lignes.activer_filtre(true);
    EXPECT_EQ(colonne(lignes, "Article_ID"), "3");
    lignes.activer_filtre(false);
    lignes.trier_par(QStringLiteral("Titre"));
    // Ordered by Titre, 'Crème ' comes before 'EAU IFRI' and 'LAIT CANDIA'.
    EXPECT_EQ(colonne(lignes, "Article_ID"), "3 1 2");
    lignes.trier_par(QString());
    lignes.aller_a(3);
    // Deleting row 3 removes Crème from the set only; the source keeps its three rows.
    EXPECT_TRUE(lignes.supprimer_ligne());

    int modifiees = -1;
    QObject::connect(&lignes, &Jeu_Resultats::ligne_modifiee, [&](int i) { modifiees = i; });
    lignes.aller_a(2);
    lignes.definir_valeur(QStringLiteral("Quantite"), 3);
    EXPECT_EQ(lignes.reel("Montant"), 270.0);
    // The signal carries the row counted from 0: row 2 of the list, LAIT, is reported as 1, and
    // its amount becomes 3 × 90 = 270.
    EXPECT_EQ(modifiees, 1);
    EXPECT_EQ(source->reel(1, 3), 1.0) << "the loaded rows are never written";

    // A new row goes after the two left and becomes row 3. Its joined title and amount follow the
    // values set: 2 × 1.5 = 3.
    EXPECT_EQ(lignes.ajouter_ligne(), 3);
    lignes.definir_valeur(QStringLiteral("Designation"), QStringLiteral("SUCRE"));
    lignes.definir_valeur(QStringLiteral("Quantite"), 2);
    lignes.definir_valeur(QStringLiteral("PU"), 1.5);
    EXPECT_EQ(lignes.texte("Titre"), "SUCRE ");
    EXPECT_EQ(lignes.reel("Montant"), 3.0);

    lignes.aller_a(2);
    EXPECT_TRUE(lignes.supprimer_ligne());
    EXPECT_EQ(colonne(lignes, "Designation"), "EAU SUCRE");
    EXPECT_EQ(lignes.texte("Designation"), "SUCRE") << "the next row becomes current";
    EXPECT_TRUE(lignes.supprimer_ligne());
    EXPECT_EQ(lignes.texte("Designation"), "EAU") << "after the last row, the one before it";
    EXPECT_TRUE(lignes.supprimer_ligne());
    EXPECT_EQ(lignes.numero(), 0);
    // With no row left, deleting or setting a value reports failure instead of throwing.
    EXPECT_FALSE(lignes.supprimer_ligne());
    EXPECT_FALSE(lignes.definir_valeur(QStringLiteral("PU"), 1));
    EXPECT_EQ(source->nb_lignes(), 3);
}

TEST(Jeu_Resultats, GridModelShowsASnapshotAndFreezesWhileUnlinked) {
    Jeu_Resultats jeu(QStringLiteral("Clients"));
    jeu.charger_donnees(Clients_Test());
    // The pattern is set under a lower-case name and applies to the Credit column.
    jeu.definir_format(QStringLiteral("credit"), QStringLiteral("# ### ##0.00 DA"));
    Modele_Jeu_Resultats modele;
    int resets = 0, changements = 0, dispositions = 0;
    QObject::connect(&modele, &QAbstractItemModel::modelReset, [&] { ++resets; });
    // The same rows filtered or sorted anew change the rows' layout only, never the columns.
    QObject::connect(&modele, &QAbstractItemModel::layoutChanged,
                     [&](const QList<QPersistentModelIndex>&, QAbstractItemModel::LayoutChangeHint indice) {
                         // Every layout change must carry the vertical sort hint: filtering and
                         // sorting move rows, never columns.
                         EXPECT_EQ(indice, QAbstractItemModel::VerticalSortHint);
                         ++dispositions;
                     });
    QObject::connect(&modele, &QAbstractItemModel::dataChanged, [&] { ++changements; });
    modele.lier(&jeu);
    EXPECT_EQ(modele.jeu(), &jeu);
    ASSERT_EQ(modele.rowCount(), 6);
    ASSERT_EQ(modele.columnCount(), 4);
    EXPECT_EQ(modele.headerData(1, Qt::Horizontal, Role_Nom_Champ).toString(), "Nom");
    EXPECT_EQ(modele.headerData(3, Qt::Horizontal).toString(), "Credit");
    // Column lookup ignores letter case.
    EXPECT_EQ(modele.colonne(u"CREDIT"), 3);
    // Display text goes through the pattern, the edit role gives the raw number, and NULL shows as
    // nothing.
    EXPECT_EQ(modele.data(modele.index(2, 3)).toString(), Formater_Nombre(2500.5, "# ### ##0.00 DA"));
    EXPECT_EQ(modele.data(modele.index(2, 3), Qt::EditRole).toDouble(), 2500.5);
    EXPECT_EQ(modele.data(modele.index(1, 3)).toString(), QString()) << "NULL shows empty";
    // Numbers are right aligned and texts left aligned; only the horizontal bits are compared.
    EXPECT_EQ(modele.data(modele.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(modele.data(modele.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);

    resets = 0;
    jeu.definir_filtre(QStringLiteral("Credit > 0"));
    EXPECT_EQ(dispositions, 0) << "a filter switched off changes nothing until it is switched on";
    jeu.activer_filtre(true);
    EXPECT_EQ(dispositions, 1);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(modele.rowCount(), 3);
    // Without an order, the visible clients are 1, 3 and 5 in load order, so grid row 1, counted
    // from 0, shows 3.
    EXPECT_EQ(modele.data(modele.index(1, 0)).toString(), "3");

    jeu.aller_a(2);
    // Client 3 was current as the second visible row; with the filter emptied every row shows, and
    // it becomes row 3 again.
    jeu.definir_filtre(QString()); // keeps row 3 current, shows all rows
    jeu.activer_filtre(false);
    changements = 0;
    jeu.definir_valeur(QStringLiteral("Nom"), QStringLiteral("DURAND"));
    // An edit that moves no row gives one dataChanged and no reset.
    EXPECT_EQ(changements, 1);
    EXPECT_EQ(modele.data(modele.index(2, 1)).toString(), "DURAND");

    // Unlinked: the model keeps its rows while the set is reloaded and filtered.
    modele.delier();
    EXPECT_EQ(modele.jeu(), nullptr);
    resets = 0;
    jeu.charger_donnees(credits());
    jeu.definir_filtre(QStringLiteral("Type_ID=1"));
    dispositions = 0;
    jeu.activer_filtre(true);
    EXPECT_EQ(resets + dispositions, 0);
    EXPECT_EQ(modele.rowCount(), 6);
    EXPECT_EQ(modele.columnCount(), 4);
    EXPECT_EQ(modele.data(modele.index(2, 1)).toString(), "DURAND");

    modele.lier(&jeu);
    // Relinking to different data resets once. The grid then shows the four credits with Type_ID 1
    // and the credit columns, Operation_Date as dd/MM/yyyy.
    EXPECT_EQ(resets, 1) << "other rows: the columns are read again";
    EXPECT_EQ(modele.rowCount(), 4);
    EXPECT_EQ(modele.headerData(3, Qt::Horizontal).toString(), "Operation_Date");
    EXPECT_EQ(modele.data(modele.index(0, 3)).toString(), "02/05/2024");

    // The snapshot outlives the set.
    auto temporaire = std::make_unique<Jeu_Resultats>(QStringLiteral("Temporaire"));
    temporaire->charger_donnees(Clients_Test());
    modele.lier(temporaire.get());
    // Destroying the set unlinks the model, which keeps showing its snapshot.
    temporaire.reset();
    EXPECT_FALSE(modele.est_lie());
    EXPECT_EQ(modele.rowCount(), 6);
    EXPECT_EQ(modele.data(modele.index(0, 1)).toString(), "martin");
}

// An edit puts back only the edited row; the rows it shows must be those a fresh sort and
// filter of the same values would show, whichever way the row moves.
TEST(Jeu_Resultats, EditsGiveTheRowsOfAFreshSortAndFilter) {
    std::vector<std::vector<QVariant>> valeurs;
    const char* noms[] = {"Émile", "emile", "BRAHIM", "zoé", "Ali", "ali", "Yacine", "ÉCOLE", "ecole"};
    // Forty rows cycle through nine names that differ in case and accents, with credits (i × 7)
    // mod 11, so ties and near-equal names are common.
    for (int i = 0; i < 40; ++i)
        valeurs.push_back({i, QString::fromUtf8(noms[i % 9]), double((i * 7) % 11)});
    const Donnees_Ptr source = table(
        {{"ID", Type_Champ::Entier}, {"Nom", Type_Champ::Texte}, {"Credit", Type_Champ::Reel}}, valeurs);
    struct Cas {
        const char* ordre;
        const char* filtre;
    } cas[] = {{"Nom;Credit", "Credit > 3"}, {"Credit", ""}, {"", "Nom LIKE '%E%'"}, {"", ""}};
    for (const Cas& c : cas) {
        Jeu_Resultats jeu(QStringLiteral("Liste"));
        jeu.charger_donnees(source);
        jeu.trier_par(QString::fromUtf8(c.ordre));
        jeu.definir_options_filtre({true, true});
        jeu.definir_filtre(QString::fromUtf8(c.filtre));
        jeu.activer_filtre(true);
        Modele_Jeu_Resultats modele(&jeu);
        for (int k = 0; k < 60 && jeu.nb_lignes() > 0; ++k) {
            // Up to 60 edits fall on rows spread by 1 + 13k mod n: with 40 visible rows, k = 1
            // edits row 14.
            jeu.aller_a(1 + (k * 13) % jeu.nb_lignes());
            const qint64 id = jeu.entier("ID");
            const Donnees_Ptr avant = jeu.donnees(); // what the grid showed
            // ligne_donnees maps the visible row, counted from 0, to its row in the data.
            const int l = jeu.ligne_donnees(jeu.numero() - 1);
            const QString nom = avant->texte(l, 1);
            const double credit = avant->reel(l, 2);
            // Odd steps rename and even steps change the credit, so both the name sort and the
            // credit filter are crossed.
            if (k % 2)
                jeu.definir_valeur(QStringLiteral("Nom"), QString::fromUtf8(noms[(k * 5) % 9]));
            else
                jeu.definir_valeur(QStringLiteral("Credit"), double((k * 3) % 11));
            // The rows taken before the edit keep their old values: an edit does not write into
            // the shared rows.
            EXPECT_EQ(avant->texte(l, 1), nom);
            EXPECT_EQ(avant->reel(l, 2), credit);

            // A fresh set over the edited data, with the same order and filter, is the reference
            // the edited set must match row for row.
            Jeu_Resultats frais(QStringLiteral("Frais"));
            frais.charger_donnees(jeu.donnees());
            frais.trier_par(QString::fromUtf8(c.ordre));
            frais.definir_options_filtre({true, true});
            frais.definir_filtre(QString::fromUtf8(c.filtre));
            frais.activer_filtre(true);
            ASSERT_EQ(colonne(jeu, "ID"), colonne(frais, "ID"))
                << c.ordre << " / " << c.filtre << " edit " << k;
            ASSERT_EQ(modele.rowCount(), jeu.nb_lignes());
            for (int i = 0; i < jeu.nb_lignes(); ++i)
                ASSERT_EQ(modele.data(modele.index(i, 1)).toString(), jeu.texte(i, "Nom"));
            // The current row is only checked while the edited row is still visible after the
            // edit.
            if (frais.localiser(QStringLiteral("ID"), id))
                EXPECT_EQ(jeu.entier("ID"), id) << "the edited row stays current while visible";
        }
    }
    EXPECT_EQ(source->texte(0, 1), QString::fromUtf8("Émile")) << "the loaded rows are never written";
}

// A row that does not move only changes in place: no reset of the grid, and the rows the
// grid held before stay as they were.
TEST(Jeu_Resultats, AnEditInPlaceKeepsTheGridsSnapshot) {
    Jeu_Resultats jeu(QStringLiteral("Clients"));
    jeu.charger_donnees(Clients_Test());
    jeu.trier_par(QStringLiteral("Nom"));
    Modele_Jeu_Resultats modele(&jeu);
    int resets = 0, changements = 0;
    QObject::connect(&modele, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&modele, &QAbstractItemModel::dataChanged, [&] { ++changements; });
    // The first name is empty, then come DUPONT, dupont, Émile, martin and Zoé.
    ASSERT_EQ(colonne(jeu, "Nom"), QString::fromUtf8(" DUPONT dupont Émile martin Zoé"));
    const Donnees_Ptr avant = jeu.donnees();
    jeu.aller_a(4);
    // Row 4 is Émile; as EMILIE it still sorts between dupont and martin. So the name and credit
    // edits stay in place, with two dataChanged and no reset, and the old snapshot still reads
    // Émile.
    jeu.definir_valeur(QStringLiteral("Nom"), QStringLiteral("EMILIE"));
    jeu.definir_valeur(QStringLiteral("Credit"), 1.0);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(changements, 2);
    EXPECT_EQ(avant->texte(1, 1), QString::fromUtf8("Émile"));
    EXPECT_EQ(modele.data(modele.index(3, 1)).toString(), "EMILIE");
    // AARON sorts before DUPONT, so the row moves to place 2 and the grid resets once.
    jeu.definir_valeur(QStringLiteral("Nom"), QStringLiteral("AARON"));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(jeu.numero(), 2);
    EXPECT_EQ(colonne(jeu, "Nom"), QString::fromUtf8(" AARON DUPONT dupont martin Zoé"));
}

// Narrowing a filter tests only the visible rows, and gives the rows, order and current row
// that setting it would; where it cannot hold (filter off) it is setting it.
TEST(Jeu_Resultats, ANarrowedFilterGivesWhatSettingItGives) {
    const Donnees_Ptr d =
        table({{"Designation", Type_Champ::Texte}, {"Prix", Type_Champ::Reel}}, {{"EAU IFRI", 30.0},
                                                                                 {"EAU MINERALE IFRI", 35.0},
                                                                                 {"eau de javel", 120.0},
                                                                                 {"CAFÉ", 250.0},
                                                                                 {"EAU GAZEUSE", 40.0},
                                                                                 {"LAIT", 90.0}});
    // Both sets get the same data, the name order and an active empty filter, and start on the
    // last row.
    Jeu_Resultats pose, restreint;
    for (Jeu_Resultats* j : {&pose, &restreint}) {
        j->charger_donnees(d);
        j->definir_options_filtre({true, true});
        j->trier_par(QStringLiteral("Designation"));
        j->activer_filtre(true);
        j->dernier();
    }
    // Each pattern is narrower than the one before. One set sets it and the other narrows it, and
    // their rows and current row must agree at each step.
    for (const char* f : {"Designation LIKE '%E%'", "Designation LIKE '%EA%'", "Designation LIKE '%EAU%'",
                          "Designation LIKE '%EAU%I%'", "Designation LIKE '%EAU%IFRI%'"}) {
        pose.definir_filtre(QString::fromLatin1(f));
        restreint.restreindre_filtre(QString::fromLatin1(f));
        EXPECT_EQ(colonne(restreint, QStringLiteral("Designation")),
                  colonne(pose, QStringLiteral("Designation")))
            << f;
        EXPECT_EQ(restreint.numero(), pose.numero()) << f;
    }
    // Only the two Designations with EAU followed by IFRI remain.
    EXPECT_EQ(colonne(restreint, QStringLiteral("Designation")),
              QStringLiteral("EAU IFRI EAU MINERALE IFRI"));

    // Switched off, the filter is only given: every row stays, and switching it on applies it.
    restreint.activer_filtre(false);
    restreint.restreindre_filtre(QStringLiteral("Designation LIKE '%LAIT%'"));
    EXPECT_EQ(restreint.nb_lignes(), 6);
    // Switched on, only LAIT shows, so the narrowed filter replaced the earlier EAU pattern rather
    // than being combined with it.
    restreint.activer_filtre(true);
    EXPECT_EQ(colonne(restreint, QStringLiteral("Designation")), QStringLiteral("LAIT"));
}
