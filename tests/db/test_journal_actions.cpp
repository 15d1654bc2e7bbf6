// The record of sensitive actions outside the counter: a history line deleted in the
// administration view, an owner's movement, an inventory closed, a right changed. Each entry
// carries who, which period and what changed, and an action that does not happen records
// nothing.
#include "Activite_Exemple.h"
#include "Administration.h"
#include "Credit.h"
#include "Droits_Acces.h"
#include "Interlocuteur_Script.h"
#include "Inventaire.h"
#include "Operations_Catalogue.h"
#include "Serveur_Test.h"
#include "Session.h"
#include "Utilisateurs.h"

#include <gtest/gtest.h>

using namespace Activite_Exemple;

namespace {
// Fills the sample data and sets the current session to Samir in period 2, which is why every
// expected entry ends in "|2|2". TearDown resets the session, which is global, so it does not
// carry into other tests.
class Journal_Test : public ::testing::Test {
protected:
    void SetUp() override {
        Remplir(base);
        Session_Courante() = Session();
        Session_Courante().utilisateur.id = Samir;
        Session_Courante().exercice.exercice_id = 2;
    }
    void TearDown() override { Session_Courante() = Session(); }

    // The entries since the last call: "action|document|before|after|user|period".
    QStringList nouvelles() {
        // Joins each entry's six fields with '|' and the entries with " ## ", in Action_ID order,
        // keeping only rows past vu.
        const QString t = base.valeur(
            QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', Action, Document, Avant, Apres, User_ID, "
                           "Exercice_ID) ORDER BY "
                           "Action_ID SEPARATOR ' ## ') FROM journal_actions_table WHERE Action_ID>%1")
                .arg(vu));
        // vu then moves to the current highest Action_ID, or to 0 when the table is empty, so the
        // next call sees only later entries.
        vu = base.entier(QStringLiteral("SELECT COALESCE(MAX(Action_ID), 0) FROM journal_actions_table"));
        // Without this check, splitting an empty result would give a list of one empty string
        // instead of no entries.
        return t.isEmpty() ? QStringList() : t.split(QStringLiteral(" ## "));
    }

    Base_Test base{true};
    Interlocuteur_Script script;
    // Starting at 0, the first call returns every entry in the table.
    qint64 vu = 0;
};
} // namespace

TEST_F(Journal_Test, EachSensitiveActionIsRecordedWithWhoAndWhat) {
    Administration a;
    a.Definir_Filtre({Jour_1, Jour_2, 0});
    a.Filterer_Historique(Administration::Retours);
    // Answers the confirmation that Supprimer_Ligne asks for. The entry keeps the line's quantity
    // and unit price as "before" and "supprimée" as "after".
    script.reponses = {true};
    ASSERT_TRUE(a.Supprimer_Ligne(Administration::Retours, script));
    EXPECT_EQ(nouvelles(),
              QStringList{QStringLiteral("Ligne supprimée (administration)|Retour N° 1, EAU MINERALE "
                                         "IFRI 1.5L|quantité 1, PU 55|supprimée|2|2")})
        << "the document by its number, no table";

    // The returned id names the document in the entry. The "before" field is empty, hence the two
    // bars side by side.
    const qint64 credit = Enregistrer_Mouvement_Proprietaire(Mouvement_Caisse::Retrait, 1500, Jour_1,
                                                             QStringLiteral("banque l'après-midi"));
    EXPECT_EQ(nouvelles(),
              QStringList{QStringLiteral("Mouvement de caisse du propriétaire|Retrait N° %1||1500 "
                                         "(banque l'après-midi)|2|2")
                              .arg(credit)});

    ASSERT_TRUE(Ouvrir_Inventaire_Base());
    // Marks article 1 as counted at 90 against a stock of 100. Closing then writes a summary entry
    // followed by one entry per counted article.
    base.executer(QStringLiteral("UPDATE Article_Table SET Quantite_Modified=1, Quantite_Reelle=90 WHERE "
                                 "Article_ID=1"));
    ASSERT_TRUE(Cloturer_Inventaire_Base());
    EXPECT_EQ(
        nouvelles(),
        (QStringList{QStringLiteral("Inventaire clôturé|1 article compté|stock 100|stock 90|2|2"),
                     QStringLiteral("Stock compté (inventaire)|Article N° 1, EAU MINERALE IFRI 1.5L|stock "
                                    "100|stock 90|2|2")}))
        << "and what it did to each article counted, for its movements";
    // A second close returns false and writes nothing.
    EXPECT_FALSE(Cloturer_Inventaire_Base()) << "already closed elsewhere";
    EXPECT_TRUE(nouvelles().isEmpty());

    ASSERT_TRUE(Ecrire_Droit(Samir, Droit::Parametres, false, script));
    EXPECT_EQ(nouvelles(), QStringList{QStringLiteral("Droit d'accès changé|Utilisateur SAMIR, droit « "
                                                      "Paramètres »|accordé|refusé|2|2")})
        << "the user and the right by their names";
}

// The article window's changes an owner checks on: one entry per kind of change, with what it
// was and what it became; a change that leaves them alone records nothing.
TEST_F(Journal_Test, TheArticleWindowsPriceNameAndStockChangesAreRecorded) {
    // lue is what the window showed and is passed as the "before" state. The entries report each
    // change against it, naming the article by its new designation, in the order name, price,
    // stock.
    const Saisie_Article lue = *Lire_Saisie_Article(Eau);
    Saisie_Article s = lue;
    s.designation = QStringLiteral("EAU DE SOURCE");
    s.prix_vente = 55;
    s.quantite = 110; // shown 100
    s.stock_min = 12;
    Modifier_Article(Eau, lue, s);
    EXPECT_EQ(
        nouvelles(),
        (QStringList{
            QStringLiteral(
                "Nom changé (fiche article)|Article N° 1, EAU DE SOURCE IFRI 1.5L|EAU MINERALE IFRI "
                "1.5L|EAU DE SOURCE IFRI 1.5L|2|2"),
            QStringLiteral("Prix changé (fiche article)|Article N° 1, EAU DE SOURCE IFRI 1.5L|prix de vente "
                           "50|prix de vente 55|2|2"),
            QStringLiteral("Stock changé (fiche article)|Article N° 1, EAU DE SOURCE IFRI 1.5L|stock "
                           "100|stock 110|2|2")}));

    Saisie_Article t = *Lire_Saisie_Article(Eau);
    const Saisie_Article montree = t;
    // Changing only the minimum and the size writes no entry.
    t.stock_min = 3;
    t.contenance = QStringLiteral("1,5 L");
    Modifier_Article(Eau, montree, t);
    EXPECT_TRUE(nouvelles().isEmpty()) << "a minimum or a size is not watched";

    // A packet's prices too, named as a packet.
    base.executer(
        QStringLiteral("INSERT INTO Article_Table (Article_ID, Designation, Marque, Intitule, "
                       "Article_Parent_ID, Packet_Quantite_Unitaire, Prix_Vente, Prix_Achat, Nomenclature) "
                       "VALUES (9, 'EAU DE SOURCE', 'IFRI', '1.5L PACK de 6', 1, 6, 280, 170, 'PACK')"));
    // p matches the stored packet. Changing only the purchase price gives one entry whose document
    // is "Paquet N° 9", named with the packet's Intitule.
    Saisie_Paquet p{{},
                    QStringLiteral("EAU DE SOURCE"),
                    QStringLiteral("IFRI"),
                    QStringLiteral("1.5L"),
                    {},
                    QStringLiteral("PACK"),
                    6,
                    280,
                    170,
                    {}};
    Saisie_Paquet q = p;
    q.prix_achat = 165;
    Modifier_Paquet(9, p, q);
    EXPECT_EQ(nouvelles(),
              QStringList{QStringLiteral("Prix changé (fiche article)|Paquet N° 9, EAU DE SOURCE IFRI "
                                         "1.5L PACK de 6|prix d'achat 170|prix d'achat 165|2|2")});

    // A deletion is worth an entry while the article still had stock.
    base.executer(QStringLiteral("UPDATE Article_Table SET Quantite=0 WHERE Article_ID=2"));
    Supprimer_Article(Lait);
    EXPECT_TRUE(nouvelles().isEmpty());
    Supprimer_Article(Eau);
    EXPECT_EQ(nouvelles(),
              QStringList{QStringLiteral("Article supprimé avec du stock|Article N° 1, EAU DE SOURCE "
                                         "IFRI 1.5L|stock 110|supprimé|2|2")});
}

TEST_F(Journal_Test, ARefusedRightChangeRecordsNothing) {
    // ADMINISTRATEUR is the only active user with both management rights.
    base.executer(QStringLiteral("UPDATE User_Table SET D17=0 WHERE User_ID<>1"));
    // The refused change returns false, writes no entry and leaves the stored value at -1.
    EXPECT_FALSE(Ecrire_Droit(Admin, Droit::Administration, false, script));
    EXPECT_TRUE(nouvelles().isEmpty());
    EXPECT_EQ(base.entier(QStringLiteral("SELECT D17 FROM User_Table WHERE User_ID=1")), -1);
}
