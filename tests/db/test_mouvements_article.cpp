// An article's movements against a real server: a day of mixed documents moved by the stock
// procedures themselves, a change typed in the article window and an inventory close, and the
// movements read back must give, line after line, the stock the procedures left.
#include "Inventaire.h"
#include "Mouvements_Article.h"
#include "Operations_Catalogue.h"
#include "Serveur_Test.h"
#include "Session.h"
#include "Sql.h"

#include <QThread>
#include <cmath>
#include <gtest/gtest.h>

namespace {
constexpr qint64 Eau = 1;   // 100 in stock
constexpr qint64 Pack = 2;  // a pack of 6 of it
constexpr qint64 Autre = 3; // moves in the same documents, never in the water's movements

class Mouvements_Test : public ::testing::Test {
protected:
    void SetUp() override {
        Session_Courante() = Session();
        Session_Courante().utilisateur.id = 1;
        base.executer(
            QStringLiteral("INSERT INTO Exercice_Table (Exercice_ID, Ouverture_Date) VALUES (1, NOW())"));
        base.executer(QStringLiteral(
            "INSERT INTO Article_Table (Article_ID, Designation, Marque, Intitule, Quantite, "
            "Article_Parent_ID, "
            "Packet_Quantite_Unitaire, Prix_Vente, Prix_Achat) VALUES (1, 'EAU MINERALE', 'IFRI', '1.5L', "
            "100, "
            "0, 0, 50, 30), (2, 'EAU MINERALE', 'IFRI', '1.5L PACK DE 6', 0, 1, 6, 280, 170), (3, 'LAIT', "
            "'CANDIA', '1L', 40, 0, 0, 120, 100)"));
        base.executer(
            QStringLiteral("INSERT INTO User_Table (User_ID, Nom, UserName, Actif) VALUES (2, 'SAMIR', "
                           "'SAMIR', 1)"));
    }
    void TearDown() override { Session_Courante() = Session(); }

    double stock() {
        return base.reel(QStringLiteral("SELECT Quantite FROM Article_Table WHERE Article_ID=1"));
    }

    // A document of the day, its lines (article, quantity, packet units), moved by its procedure.
    // Its stamp is the moment given; a sale may carry the moment of its validation apart.
    void document(const char* table, const char* lignes, const char* procedure, qint64 id,
                  const QDateTime& quand, std::initializer_list<std::tuple<qint64, double, int>> l,
                  bool vente_datee = true) {
        const QString cle =
            QString::fromLatin1(table).replace(QStringLiteral("_Table"), QStringLiteral("_ID"));
        base.executer(
            QStringLiteral("INSERT INTO %1 (%2, User_ID, Exercice_ID, Operation_Date, DateHeure) VALUES "
                           "(%3, 2, 1, '%4', '%5')")
                .arg(QLatin1String(table), cle, QString::number(id), quand.date().toString(Qt::ISODate),
                     quand.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral(":7")));
        if (vente_datee && QLatin1String(table) == QLatin1String("Vente_Table"))
            base.executer(QStringLiteral("UPDATE Vente_Table SET Vente_Date='%1' WHERE Vente_ID=%2")
                              .arg(quand.toString(Qt::ISODate), QString::number(id)));
        for (const auto& [article, quantite, unites] : l)
            base.executer(
                QStringLiteral("INSERT INTO %1 (%2, Article_ID, Quantite, Article_Parent_ID, "
                               "Packet_Quantite_Unitaire, Prix_Achat) VALUES (%3, %4, %5, %6, %7, 10)")
                    .arg(QLatin1String(lignes), cle, QString::number(id), QString::number(article),
                         QString::number(quantite), QString::number(unites ? Eau : 0),
                         QString::number(unites)));
        Executer_SQL(QStringLiteral("call %1(%2)").arg(QLatin1String(procedure)).arg(id));
    }

    // The records have whole seconds: each action of the record gets a second of its own.
    static void seconde_suivante() {
        const qint64 s = QDateTime::currentSecsSinceEpoch();
        while (QDateTime::currentSecsSinceEpoch() == s)
            QThread::msleep(20);
    }

    Base_Test base{true};
};
} // namespace

TEST_F(Mouvements_Test, EachLineGivesTheStockTheProceduresLeft) {
    const QDateTime maintenant = QDateTime::currentDateTime();
    const QDateTime avant = maintenant.addSecs(-4 * 3600), apres = maintenant.addSecs(3600);
    struct Attendu {
        QString genre;
        QString document;
        double quantite;
        double stock;
    };
    std::vector<Attendu> attendus;
    const auto suivre = [&](const char* genre, const QString& document, double quantite) {
        attendus.push_back({QLatin1String(genre), document, quantite, stock()});
    };

    document("Reception_Table", "ReceptionArticle_Table", "Validation_Reception", 1, avant,
             {{Pack, 4, 6}, {Eau, 10, 0}, {Autre, 5, 0}});
    suivre("Arrivage", QStringLiteral("Arrivage N° 1"), 34);
    // Started before this version kept the moment of validation: its stamp stands for it.
    document("Vente_Table", "VenteArticle_Table", "Validation_Vente", 1, avant.addSecs(600),
             {{Eau, 3, 0}, {Pack, 1, 6}, {Eau, 0.5, 0}, {Autre, 2, 0}}, false);
    suivre("Vente", QStringLiteral("Vente N° 1"), -9.5);
    document("Perte_Table", "PerteArticle_Table", "Validation_Perte", 1, avant.addSecs(1200),
             {{Eau, 1.25, 0}});
    suivre("Perte", QStringLiteral("Perte N° 1"), -1.25);
    document("Retour_Table", "RetourArticle_Table", "Validation_Retour", 1, avant.addSecs(1800),
             {{Pack, 1, 6}});
    suivre("Retour", QStringLiteral("Retour N° 1"), 6);
    // Another article's document moves nothing here.
    document("Perte_Table", "PerteArticle_Table", "Validation_Perte", 2, avant.addSecs(1900),
             {{Autre, 1, 0}});

    // The owner's count in the article window: 20 more than the whole part he was shown.
    seconde_suivante();
    Saisie_Article montree = *Lire_Saisie_Article(Eau);
    Saisie_Article saisie = montree;
    saisie.quantite = std::trunc(montree.quantite) + 20;
    Modifier_Article(Eau, montree, saisie);
    const double avant_changement = attendus.back().stock;
    suivre("Fiche article", QStringLiteral("Stock changé à la main"), stock() - avant_changement);

    // An inventory counts 120 and closes.
    seconde_suivante();
    ASSERT_TRUE(Ouvrir_Inventaire_Base());
    Enregistrer_Comptage(Eau, 120);
    Enregistrer_Comptage(Autre, 41);
    const double avant_cloture = stock();
    ASSERT_TRUE(Cloturer_Inventaire_Base());
    suivre("Inventaire", QStringLiteral("Clôture d'inventaire"), 120 - avant_cloture);

    document("Vente_Table", "VenteArticle_Table", "Validation_Vente", 2, apres, {{Eau, 7, 0}});
    suivre("Vente", QStringLiteral("Vente N° 2"), -7);

    // From the packet as from its parent: the packet's stock is the parent's.
    for (const qint64 depuis : {Eau, Pack}) {
        SCOPED_TRACE(depuis);
        Mouvements_Article m;
        ASSERT_TRUE(m.Charger(depuis));
        EXPECT_EQ(m.Article_ID(), Eau);
        EXPECT_EQ(m.Titre(), QStringLiteral("EAU MINERALE IFRI 1.5L"));
        EXPECT_DOUBLE_EQ(m.Stock_Actuel(), stock());
        EXPECT_DOUBLE_EQ(m.Stock_Depart(), 100) << "what the article held before its first movement";
        const Jeu_Resultats& l = m.Liste();
        ASSERT_EQ(l.nb_lignes(), int(attendus.size()));
        for (int i = 0; i < l.nb_lignes(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(l.texte(i, QStringLiteral("Genre")), attendus[size_t(i)].genre);
            EXPECT_TRUE(l.texte(i, QStringLiteral("Document")).startsWith(attendus[size_t(i)].document))
                << l.texte(i, QStringLiteral("Document")).toStdString();
            EXPECT_NEAR(l.valeur(i, QStringLiteral("Quantite")).toDouble(), attendus[size_t(i)].quantite,
                        1e-9);
            EXPECT_NEAR(l.valeur(i, QStringLiteral("Stock_Apres")).toDouble(), attendus[size_t(i)].stock,
                        1e-9);
        }
        EXPECT_EQ(l.texte(0, QStringLiteral("Utilisateur")), QStringLiteral("SAMIR"));
        EXPECT_EQ(l.valeur(0, QStringLiteral("Moment")).toDateTime(),
                  QDateTime(avant.date(),
                            QTime(avant.time().hour(), avant.time().minute(), avant.time().second())));
    }

    Mouvements_Article inconnu;
    EXPECT_FALSE(inconnu.Charger(999));
    EXPECT_EQ(inconnu.Liste().nb_lignes(), 0);
}
