// Backups and restores against the real server: a shop with activity saved, changed and
// restored comes back table for table (CHECKSUM TABLE); a backup of an older version is
// upgraded at the next login; the refusals and failures say why in French; the command line
// through the launcher; the restore dialog; the closing that keeps its report and backs up.
#include "../support/Activite_Exemple.h"
#include "../support/Documents_Lus.h"
#include "Aide_Gui.h"
#include "Base_Donnees.h"
#include "Comptoir_Form.h"
#include "Connexion.h"
#include "Fichier_Ini.h"
#include "Fin_De_Journee.h"
#include "Impression.h"
#include "Impression_Rapport_Cloture.h"
#include "Rapport_Cloture.h"
#include "Rapport_Cloture_Form.h"
#include "Restaurer_Sauvegarde_Form.h"
#include "Sauvegarde.h"
#include "Serveur_Test.h"
#include "Session.h"
#include "Verification_Login.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
Sauvegardes::Acces acces() {
    Sauvegardes::Acces a;
    a.port = Serveur_Test::instance().port();
    return a;
}

std::map<QString, QString> sommes(Base_Test& base) {
    std::map<QString, QString> r;
    Connexion c;
    Connexion::Parametres p;
    p.hote = QStringLiteral("127.0.0.1");
    p.port = Serveur_Test::instance().port();
    c.definir_parametres(p);
    const Donnees_Ptr t = c.interroger(
        QStringLiteral("SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA='%1'")
            .arg(base.nom()));
    for (int l = 0; l < t->nb_lignes(); ++l) {
        const Donnees_Ptr s =
            c.interroger(QStringLiteral("CHECKSUM TABLE `%1`.`%2`").arg(base.nom(), t->texte(l, 0)));
        r[t->texte(l, 0)] = s->texte(0, 1);
        // Its columns and indexes, with their names and order: the restore adds the indexes
        // after the rows.
        const Donnees_Ptr d =
            c.interroger(QStringLiteral("SHOW CREATE TABLE `%1`.`%2`").arg(base.nom(), t->texte(l, 0)));
        r[t->texte(l, 0) + QStringLiteral(" (structure)")] = d->texte(0, 1);
    }
    return r;
}

void deconnecter_programme() {
    Base_Donnees::Lecture().deconnecter();
    Base_Donnees::Instructions().deconnecter();
}

class Sauvegarde_Test : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        Activite_Exemple::Remplir(base);
        admin = base.entier(QStringLiteral("SELECT CONNECTION_ID()"));
    }
    Base_Test base{true};
    QTemporaryDir dossier;
    qint64 admin = 0; // the test's own connection, which sits on the database
    Interlocuteur_Script script;
};
} // namespace

TEST_F(Sauvegarde_Test, ARestoredShopHasEveryTableAsItWasSaved) {
    const auto avant = sommes(base);
    ASSERT_GT(avant.size(), 15u);
    const QString fichier = Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, acces());
    ASSERT_TRUE(QFile::exists(fichier));
    EXPECT_EQ(Sauvegardes::Bases_Du_Fichier(fichier), QStringList{base.nom()});
    ASSERT_EQ(Sauvegardes::Lister(dossier.path()).size(), 1u);
    EXPECT_EQ(Sauvegardes::Lister(dossier.path())[0].taille, QFileInfo(fichier).size());

    base.executer(QStringLiteral("UPDATE Article_Table SET Quantite=0, Designation='CHANGE'"));
    base.executer(QStringLiteral("DELETE FROM Credit_Table"));
    base.executer(QStringLiteral("DELETE FROM VenteArticle_Table WHERE Vente_ID=1"));
    base.executer(QStringLiteral("INSERT INTO Client_Table (Nom) VALUES ('NOUVEAU')"));
    base.executer(QStringLiteral("INSERT INTO journal_actions_table (Action) VALUES ('après')"));
    EXPECT_NE(sommes(base), avant);

    // The program's own connections count as another till for a restore made elsewhere.
    Base_Donnees::Lecture().interroger(QStringLiteral("SELECT 1"));
    try {
        Sauvegardes::Restaurer(fichier, acces(), dossier.path(), {admin});
        ADD_FAILURE() << "restored while another till was connected";
    } catch (const Erreur_Sauvegarde& e) {
        EXPECT_TRUE(e.texte().contains(
            QStringLiteral("d'autres postes sont connectés (127.0.0.1 (%1))").arg(base.nom())))
            << e.texte().toStdString();
    }
    EXPECT_EQ(Sauvegardes::Lister(dossier.path()).size(), 1u) << "a refusal takes no backup";

    deconnecter_programme();
    const QString securite = Sauvegardes::Restaurer(fichier, acces(), dossier.path(), {admin});
    EXPECT_EQ(sommes(base), avant);
    // The state it replaced was kept first, and restores in turn.
    ASSERT_TRUE(QFile::exists(securite));
    EXPECT_EQ(Sauvegardes::Lister(dossier.path()).size(), 2u);
    Sauvegardes::Restaurer(securite, acces(), dossier.path(), {admin});
    EXPECT_EQ(base.valeur(QStringLiteral("SELECT Nom FROM Client_Table WHERE Nom='NOUVEAU'")), "NOUVEAU");
}

TEST_F(Sauvegarde_Test, FailuresSayWhyInFrenchAndLeaveNoFile) {
    const QString absent = dossier.filePath(QStringLiteral("cle_usb"));
    try {
        Sauvegardes::Sauvegarder(absent, {base.nom()}, acces());
        ADD_FAILURE();
    } catch (const Erreur_Sauvegarde& e) {
        EXPECT_TRUE(e.texte().startsWith(
            QStringLiteral("La sauvegarde a échoué: le dossier « %1 » est introuvable").arg(absent)))
            << e.texte().toStdString();
    }
    EXPECT_FALSE(QDir(absent).exists()) << "a missing stick is not replaced by a folder";

    Sauvegardes::Acces mort = acces();
    mort.port = Serveur_Test::port_libre();
    try {
        Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, mort);
        ADD_FAILURE();
    } catch (const Erreur_Sauvegarde& e) {
        EXPECT_TRUE(
            e.texte().startsWith(QStringLiteral("La sauvegarde a échoué: le serveur n'a pas pu être lu")))
            << e.texte().toStdString();
    }
    EXPECT_TRUE(QDir(dossier.path()).entryList(QDir::Files).isEmpty()) << "no partial file left";

    // A file that is not one of ours is never sent to the server.
    const QString faux = dossier.filePath(QStringLiteral("Zelvamor_2024-01-01_00-00-00.sql.gz"));
    QFile f(faux);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("DROP DATABASE mysql;\n");
    f.close();
    EXPECT_THROW(Sauvegardes::Restaurer(faux, acces(), dossier.path(), {admin}), Erreur_Sauvegarde);
    EXPECT_THROW(Sauvegardes::Restaurer(dossier.filePath(QStringLiteral("absent.sql.gz")), acces(),
                                        dossier.path(), {admin}),
                 Erreur_Sauvegarde);

    // A backup cut short (a stick pulled out during a copy) is refused before anything is
    // dropped or saved.
    QFile::remove(faux);
    const QString fichier = Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, acces());
    QFile coupe(fichier);
    ASSERT_TRUE(coupe.open(QIODevice::ReadWrite));
    ASSERT_TRUE(coupe.resize(coupe.size() / 2));
    coupe.close();
    const auto avant = sommes(base);
    try {
        Sauvegardes::Restaurer(fichier, acces(), dossier.path(), {admin});
        ADD_FAILURE() << "a cut file was restored";
    } catch (const Erreur_Sauvegarde& e) {
        EXPECT_TRUE(
            e.texte().startsWith(QStringLiteral("La restauration est impossible: le fichier « %1 » est "
                                                "abîmé")
                                     .arg(QDir::toNativeSeparators(fichier))))
            << e.texte().toStdString();
    }
    EXPECT_EQ(sommes(base), avant);
    EXPECT_EQ(Sauvegardes::Lister(dossier.path()).size(), 1u) << "no backup of the current state";
}

// A tool that does not start is named with its own reason: missing from the system, or there
// but not runnable. A folder the account may not write into is said as such (the package's
// test shows it with two cashiers' accounts).
TEST_F(Sauvegarde_Test, AToolThatDoesNotStartIsNamedWithItsReason) {
    const QString fichier = Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, acces());
    const QString sauvegardes = dossier.filePath(QStringLiteral("neuves"));
    ASSERT_TRUE(QDir().mkpath(sauvegardes));
    enum class Outils { Aucun, Gzip_Inexecutable, Gzip_Seul };
    const struct {
        const char* cas;
        Outils outils;
        bool restaurer;
        QString debut;
    } cas[] = {
        {"rien", Outils::Aucun, false, QStringLiteral("La sauvegarde a échoué: gzip est introuvable.")},
        {"un gzip qui ne se lance pas", Outils::Gzip_Inexecutable, false,
         QStringLiteral("La sauvegarde a échoué: gzip n'a pas pu être lancé (")},
        {"gzip sans le client", Outils::Gzip_Seul, false,
         QStringLiteral("La sauvegarde a échoué: mariadb-dump est introuvable (paquet mariadb-client).")},
        {"restauration sans gzip", Outils::Aucun, true,
         QStringLiteral("La lecture de la sauvegarde est impossible: gzip est introuvable.")},
    };
    const QByteArray chemin = qgetenv("PATH");
    const QString gzip = QStandardPaths::findExecutable(QStringLiteral("gzip"));
    ASSERT_FALSE(gzip.isEmpty());
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        QTemporaryDir outils;
        ASSERT_TRUE(outils.isValid());
        const QString g = outils.filePath(QStringLiteral("gzip"));
        if (c.outils == Outils::Gzip_Seul) {
            ASSERT_TRUE(QFile::link(gzip, g));
        }
        if (c.outils == Outils::Gzip_Inexecutable) {
            QFile script(g);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/nulle/part/sh\n");
            script.close();
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        qputenv("PATH", outils.path().toLocal8Bit());
        QString texte;
        try {
            if (c.restaurer)
                Sauvegardes::Restaurer(fichier, acces(), sauvegardes, {admin});
            else
                Sauvegardes::Sauvegarder(sauvegardes, {base.nom()}, acces());
        } catch (const Erreur_Sauvegarde& e) {
            texte = e.texte();
        }
        qputenv("PATH", chemin);
        EXPECT_TRUE(texte.startsWith(c.debut)) << texte.toStdString();
        EXPECT_TRUE(QDir(sauvegardes).entryList(QDir::Files).isEmpty()) << "no partial file left";
    }
}

TEST_F(Sauvegarde_Test, TheLastThirtyAreKeptAndTheAgeDecidesTheWarnings) {
    const QDateTime maintenant = QDateTime::currentDateTime();
    EXPECT_TRUE(Sauvegardes::En_Retard(dossier.path(), maintenant)) << "no backup at all";
    for (int i = 0; i < 31; ++i) {
        QFile f(dossier.filePath(QStringLiteral("Zelvamor_%1.sql.gz")
                                     .arg(QDateTime(QDate(2024, 1, 1).addDays(i), QTime(20, 0))
                                              .toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QDateTime derniere(QDate(2024, 1, 31), QTime(20, 0));
    EXPECT_EQ(Sauvegardes::Derniere(dossier.path()), derniere);
    EXPECT_FALSE(Sauvegardes::En_Retard(dossier.path(), derniere.addDays(7)));
    EXPECT_TRUE(Sauvegardes::En_Retard(dossier.path(), derniere.addDays(7).addSecs(1)));
    EXPECT_FALSE(Sauvegardes::Due_A_La_Sortie(dossier.path(), derniere.addSecs(23 * 3600)));
    EXPECT_TRUE(Sauvegardes::Due_A_La_Sortie(dossier.path(), derniere.addDays(1).addSecs(1)));
    EXPECT_TRUE(Avertissement_Sauvegarde(dossier.path()).contains(QStringLiteral("31/01/2024")));

    Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, acces());
    const auto restantes = Sauvegardes::Lister(dossier.path());
    ASSERT_EQ(restantes.size(), 30u);
    EXPECT_EQ(restantes.back().date, QDateTime(QDate(2024, 1, 3), QTime(20, 0))) << "the two oldest went";
    EXPECT_TRUE(Avertissement_Sauvegarde(dossier.path()).isEmpty());
}

TEST_F(Sauvegarde_Test, ABackupOfAnOlderVersionIsUpgradedAtTheNextLogin) {
    const QString ancienne = Base_Test::creer_base_vide(QStringLiteral("Ancienne"));
    {
        Connexion c;
        Connexion::Parametres p;
        p.hote = QStringLiteral("127.0.0.1");
        p.port = Serveur_Test::instance().port();
        p.base = ancienne;
        c.definir_parametres(p);
        QFile f(QStringLiteral(ZV_SOURCES_TESTS "/db/fixtures/ancienne_structure.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString courante;
        for (const QString& ligne : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            if (ligne.trimmed().startsWith(QLatin1String("--")))
                continue;
            courante += ligne + QLatin1Char('\n');
            if (ligne.trimmed().endsWith(QLatin1Char(';'))) {
                c.executer(courante.trimmed().chopped(1));
                courante.clear();
            }
        }
    }
    const QString fichier = Sauvegardes::Sauvegarder(dossier.path(), {ancienne}, acces());
    Base_Test::supprimer_base(ancienne);
    // Onto a server without the database: nothing to keep first.
    EXPECT_EQ(Sauvegardes::Restaurer(fichier, acces(), dossier.path(), {admin}), QString());

    Verification_Login v(script, [ancienne](int) { return ancienne; });
    EXPECT_EQ(v.Valider(QStringLiteral("ADMIN"), QString(), 0), Resultat_Login::Accepte)
        << script.dits.join(QLatin1Char('\n')).toStdString();
    Connexion c;
    Connexion::Parametres p;
    p.hote = QStringLiteral("127.0.0.1");
    p.port = Serveur_Test::instance().port();
    p.base = ancienne;
    c.definir_parametres(p);
    EXPECT_EQ(c.interroger(QStringLiteral("SELECT COUNT(*) FROM maj_appliquee_table"))->texte(0, 0), "27");
    EXPECT_EQ(c.interroger(QStringLiteral("SELECT COUNT(*) FROM journal_actions_table"))->texte(0, 0), "0");
    c.deconnecter();
    deconnecter_programme();
    Base_Test::supprimer_base(ancienne);
}

TEST_F(Sauvegarde_Test, TheCommandLineWritesAndRestoresThroughTheLauncher) {
    const QString installation = Serveur_Test::instance().dossier_installation();
    const QString port = QStringLiteral("--port=%1").arg(Serveur_Test::instance().port());
    const QString bases = QStringLiteral("--bases=") + base.nom();
    QString sortie;
    ASSERT_EQ(Serveur_Test::lancer(installation,
                                   {QStringLiteral("--sauvegarder"), dossier.path(), port, bases}, &sortie),
              0)
        << sortie.toStdString();
    const QString fichier = sortie.trimmed();
    EXPECT_TRUE(QFile::exists(fichier)) << sortie.toStdString();

    struct Cas {
        QStringList arguments;
        int code;
        QString raison;
    };
    const Cas cas[] = {
        {{QStringLiteral("--restaurer"), port}, 2, QStringLiteral("indiquez le fichier de sauvegarde")},
        {{QStringLiteral("--restaurer"), dossier.filePath(QStringLiteral("absent.sql.gz")), port},
         1,
         QStringLiteral("est introuvable")},
        // The test's connection sits on the database: another till.
        {{QStringLiteral("--restaurer"), fichier, port}, 1, QStringLiteral("d'autres postes sont connectés")},
        {{QStringLiteral("--sauvegarder"), dossier.filePath(QStringLiteral("absent")), port, bases},
         1,
         QStringLiteral("est introuvable")},
        {{QStringLiteral("--sauvegarder"), QStringLiteral("--port=abc")}, 2, QStringLiteral("port invalide")},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(Serveur_Test::lancer(installation, c.arguments, &sortie), c.code) << sortie.toStdString();
        EXPECT_TRUE(sortie.contains(c.raison)) << sortie.toStdString();
    }

    base.executer(QStringLiteral("DELETE FROM Credit_Table"));
    base.executer(QStringLiteral("USE mysql"));
    deconnecter_programme();
    EXPECT_EQ(Serveur_Test::lancer(installation, {QStringLiteral("--restaurer"), fichier, port}, &sortie), 0)
        << sortie.toStdString();
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM Credit_Table")), 7);
}

TEST_F(Sauvegarde_Test, TheRestoreDialogListsAsksAndRestores) {
    const QString fichier = Sauvegardes::Sauvegarder(dossier.path(), {base.nom()}, acces());
    base.executer(QStringLiteral("DELETE FROM Credit_Table"));
    bool fini = false;
    Restaurer_Sauvegarde_Form f(acces(), [&] { fini = true; });
    f.Charger(dossier.path());
    ASSERT_EQ(f.Liste()->rowCount(), 1);
    EXPECT_EQ(f.Liste()->item(0, 0)->text(),
              Sauvegardes::Lister(dossier.path())[0].date.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    EXPECT_TRUE(f.Liste()->item(0, 1)->text().endsWith(QStringLiteral(" Ko")));

    // "Non" changes nothing.
    script.reponses = {false};
    EXPECT_FALSE(f.Restaurer_Selection());
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM Credit_Table")), 0);

    base.executer(QStringLiteral("USE mysql")); // the test's connection leaves the database
    script.reponses = {true};
    EXPECT_TRUE(f.Restaurer_Selection()) << script.erreurs.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(fini);
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM Credit_Table")), 7);
    EXPECT_TRUE(script.dits.last().startsWith(QStringLiteral("La sauvegarde est restaurée")));
    EXPECT_EQ(Sauvegardes::Lister(dossier.path()).size(), 2u);
    EXPECT_TRUE(QFile::exists(fichier));
}

TEST_F(Sauvegarde_Test, ClosingAPeriodKeepsItsReportShowsItAndBacksUp) {
    Fichier_Ini(QStringLiteral("Parametres.ini"))
        .ecrire_texte(QStringLiteral("Sauvegarde"), QStringLiteral("Dossier_Sauvegarde"), dossier.path());
    EXPECT_EQ(Sauvegardes::Dossier(), dossier.path());
    Session_Courante().utilisateur.raison_sociale = QStringLiteral("ÉPICERIE DU PARC");
    QString ecart;
    bool rouge = false;
    Repondre_Modal_De<Rapport_Cloture_Form>([&](Rapport_Cloture_Form* r) {
        if (auto* e = r->findChild<QLabel*>(QStringLiteral("Ecart"))) {
            ecart = e->text();
            rouge = e->styleSheet().contains(QStringLiteral("red"));
        }
        r->accept();
    });
    // Closed today: the report carries the moment of the close, not only its day.
    const QDate aujourd_hui = QDate::currentDate();
    base.executer(QStringLiteral("UPDATE Exercice_Table SET Cloture_Date='%1', Cloture_Montant=4200 "
                                 "WHERE Exercice_ID=2")
                      .arg(aujourd_hui.toString(Qt::ISODate)));
    const QDateTime avant = QDateTime::currentDateTime().addSecs(-1);
    Terminer_Cloture(2, nullptr);
    EXPECT_TRUE(script.erreurs.isEmpty()) << script.erreurs.join(QLatin1Char('\n')).toStdString();
    // The period's rows: opening 5000, movement -795 (the history's two days) plus the 9999
    // withdrawn on the third day and the sale of 500 made then: 5000 - 795 + 500 - 9999 = -5294.
    EXPECT_EQ(ecart, QStringLiteral("9 494,00 DA (excédent)"));
    EXPECT_TRUE(rouge);
    ASSERT_TRUE(Lire_Rapport_Cloture(2).has_value());
    EXPECT_DOUBLE_EQ(Lire_Rapport_Cloture(2)->montant_declare.value_or(0), 4200);
    if (QDate::currentDate() == aujourd_hui) { // not across midnight
        EXPECT_TRUE(Lire_Rapport_Cloture(2)->heure_cloture);
        EXPECT_GE(Lire_Rapport_Cloture(2)->cloture, avant);
    }
    EXPECT_EQ(Sauvegardes::Lister(dossier.path()).size(), 1u);
}

TEST_F(Sauvegarde_Test, TheReportTicketPrintsEveryFigure) {
    Definir_Dossier_Programme(dossier.path());
    Ecrire_Nom_Imprimante(Genre_Imprimante::Ticket, Imprimante_PDF);
    base.executer(QStringLiteral("UPDATE Exercice_Table SET Cloture_Date='2024-03-05', Cloture_Montant=-1294 "
                                 "WHERE Exercice_ID=2"));
    const Rapport_Cloture r = Calculer_Rapport_Cloture(2, QDateTime(QDate(2024, 3, 5), QTime(18, 30, 0)));
    const Issue_Impression issue = Imprimer_Rapport_Cloture(r, QStringLiteral("ÉPICERIE DU PARC"), script);
    ASSERT_TRUE(issue.reussie);
    const QString texte = Texte_PDF(issue.fichier_pdf);
    const QStringList attendus = {
        QStringLiteral("Magasin: ÉPICERIE DU PARC"),
        QStringLiteral("Rapport de clôture N° 2"),
        QStringLiteral("Clôture:"),
        QStringLiteral("05/03/2024 18:30:00"),
        QStringLiteral("Montant d'ouverture:"),
        QStringLiteral("5 000,00 DA"),
        QStringLiteral("Total ventes:"),
        QStringLiteral("1 230,00 DA"),
        QStringLiteral("Retraits caisse:"),
        QStringLiteral("10 999,00 DA"),
        QStringLiteral("Attendu en caisse:"),
        QStringLiteral("-5 294,00 DA"),
        QStringLiteral("Montant déclaré:"),
        QStringLiteral("-1 294,00 DA"),
        QStringLiteral("Écart:"),
        QStringLiteral("4 000,00 DA (excédent)"),
        QStringLiteral("Caissier: SAMIR"),
        QStringLiteral("Caissier: ADMINISTRATEUR"),
    };
    for (const QString& a : attendus)
        EXPECT_TRUE(texte.contains(a)) << a.toStdString() << "\n" << texte.toStdString();
    // The difference is printed in red, and only when there is one.
    auto points_rouges = [&](const Issue_Impression& i) {
        const QImage page(Image_Page(i.fichier_pdf, 1, dossier.path()));
        int n = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                n += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        return n;
    };
    EXPECT_GT(points_rouges(issue), 100);
    Rapport_Cloture juste = r;
    juste.montant_declare = juste.Attendu();
    const Issue_Impression sans_ecart =
        Imprimer_Rapport_Cloture(juste, QStringLiteral("ÉPICERIE DU PARC"), script);
    ASSERT_TRUE(sans_ecart.reussie);
    EXPECT_TRUE(Texte_PDF(sans_ecart.fichier_pdf).contains(QStringLiteral("Écart:")));
    EXPECT_EQ(points_rouges(sans_ecart), 0);
}
