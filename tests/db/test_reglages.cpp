// Users, rights and passwords, and the shop's own information, as the settings windows
// write them.
#include "Base_Donnees.h"
#include "Erreur_BDD.h"
#include "Informations_Magasin.h"
#include "Interlocuteur_Script.h"
#include "Serveur_Test.h"
#include "Session.h"
#include "Utilisateurs.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {
class Reglages : public ::testing::Test {
protected:
    void SetUp() override {
        // Session_Courante is shared by every test, so the logged-in user is emptied before and
        // after each one; otherwise a user set by a password-change test would still be there in
        // the next test.
        Session_Courante().utilisateur = {};
        // The ADMIN row is already in the test database. Its id serves as the one manager the
        // later tests try to remove, and as the "edited user" id for the name checks.
        admin = base.entier(QStringLiteral("SELECT User_ID FROM User_Table WHERE UserName='ADMIN'"));
    }
    void TearDown() override { Session_Courante().utilisateur = {}; }

    // The stored hash is the server's hash of exactly this text.
    bool mot_de_passe_est(qint64 id, const QString& mot_de_passe) {
        // The password is sent as a hex literal (0x...), so quotes, backslashes or markers in it
        // cannot change the SQL text. The comparison yields 1 only when the stored hash equals the
        // server's PASSWORD() of those exact bytes.
        return base.entier(QStringLiteral("SELECT PassWord = PASSWORD(0x%1) FROM User_Table WHERE User_ID=%2")
                               .arg(QString::fromLatin1(mot_de_passe.toUtf8().toHex()))
                               .arg(id)) == 1;
    }
    // One row as a single '|'-joined string: names, hash, active flag, type, deleted flag and some
    // rights. Comparing it before and after a call shows whether that call wrote anything.
    QString ligne(qint64 id) {
        return base.valeur(QStringLiteral("SELECT CONCAT_WS('|', Nom, UserName, PassWord, Actif, Type_ID, "
                                          "Supprime, D1, D11, D16, D17) FROM User_Table WHERE User_ID=%1")
                               .arg(id));
    }
    // Gives the same text as both the password and its confirmation, so the dialog's check that
    // the two match always passes here.
    qint64 creer(const char* nom, const char* user_name, const QString& mot_de_passe) {
        return Creer_Utilisateur(
            {QString::fromUtf8(nom), QString::fromUtf8(user_name), mot_de_passe, mot_de_passe});
    }

    Base_Test base{true};
    Interlocuteur_Script script;
    qint64 admin = 0;
};
} // namespace

TEST_F(Reglages, AUserCardIsCheckedInTheDialogsOrder) {
    creer("CAISSIER UN", "CAISSE", QStringLiteral("x"));
    base.executer(
        QStringLiteral("INSERT INTO User_Table (Nom, UserName, Supprime) VALUES ('PARTI', 'PARTI', 1)"));
    const QString nom_vide = QStringLiteral("Le nom ne doit pas être vide!");
    const QString user_name_vide = QStringLiteral("Le UserName ne doit pas être vide!");
    const QString differents = QStringLiteral("Les deux mots de passe ne sont pas identiques!");
    const QString pris = QStringLiteral("Ce UserName est déjà utilisé par un autre utilisateur!");
    // modifie is the id of the user being edited, or 0 when the card is for a new user. faute is
    // the expected message; an empty QString means the card is accepted.
    const struct {
        Fiche_Utilisateur fiche;
        qint64 modifie;
        QString faute;
    } cas[] = {
        // Every fault at once: the name is told first, then the user name, then the passwords.
        {{"", "", "a", "b"}, 0, nom_vide},
        {{"ALI", "", "a", "b"}, 0, user_name_vide},
        {{"ALI", "ALI", "a", "b"}, 0, differents},
        {{"ALI", "CAISSE", "a", "a"}, 0, pris},
        {{"ALI", "caisse", "a", "a"}, 0, pris},
        // A deleted user's name is free again: the login no longer finds that user.
        {{"ALI", "PARTI", "a", "a"}, 0, QString()},
        {{"ALI", "ALI", "", ""}, 0, QString()},
        // The edited user keeps their own name.
        {{"ADMINISTRATEUR", "ADMIN", "a", "a"}, admin, QString()},
    };
    // The user name is streamed so that a failing case can be told apart from the others in the
    // output.
    for (const auto& c : cas)
        EXPECT_EQ(Controler_Fiche_Utilisateur(c.fiche, c.modifie), c.faute)
            << c.fiche.user_name.toStdString();
}

// A new user gets the counter alone: the other rights are given by someone who holds them.
TEST_F(Reglages, ANewUserIsActiveWithTheCountersRightAloneAndTheExactPassword) {
    // A quote, a backslash, a closing parenthesis and an SQL comment marker. The hash check below
    // passes only if all of them reach the server unchanged.
    const QString mot_de_passe = QStringLiteral("l'a\\b'); --");
    const qint64 id = creer("O'HARA Nadia", "O'HARA", mot_de_passe);
    // The new row must come after the seeded ADMIN row, so its id is larger.
    ASSERT_GT(id, admin);
    EXPECT_TRUE(mot_de_passe_est(id, mot_de_passe));
    // Of the rights listed, only D2 is set (-1). D1, D11, D16 and D17 stay 0, and the user is
    // active (1) and not deleted (0).
    EXPECT_EQ(base.valeur(QStringLiteral("SELECT CONCAT_WS('|', Nom, UserName, Actif, Type_ID, Supprime, D1, "
                                         "D2, D11, D16, D17) FROM User_Table WHERE User_ID=%1")
                              .arg(id)),
              QStringLiteral("O'HARA Nadia|O'HARA|1|1|0|0|-1|0|0|0"));
}

TEST_F(Reglages, ModifyingWithThePresetPasswordWritesNothing) {
    const qint64 id = creer("CAISSIER", "CAISSE", QStringLiteral("ancien"));
    // Type_ID is set by hand to 7. The second edit below must keep that column as it is.
    base.executer(QStringLiteral("UPDATE User_Table SET Type_ID=7 WHERE User_ID=%1").arg(id));
    const QString avant = ligne(id);
    // When both password fields hold Mot_De_Passe_Inchange, the call returns false. The whole row
    // stays the same, even though the names in the card differ.
    EXPECT_FALSE(Modifier_Utilisateur(id, {"AUTRE", "AUTRE", Mot_De_Passe_Inchange, Mot_De_Passe_Inchange}));
    EXPECT_EQ(ligne(id), avant);

    EXPECT_TRUE(Modifier_Utilisateur(id, {"CAISSIER", "CAISSE", "nou'veau\\", "nou'veau\\"}));
    EXPECT_TRUE(mot_de_passe_est(id, QStringLiteral("nou'veau\\")));
    EXPECT_EQ(
        base.valeur(QStringLiteral("SELECT CONCAT_WS('|', Nom, UserName, Type_ID) FROM User_Table WHERE "
                                   "User_ID=%1")
                        .arg(id)),
        QStringLiteral("CAISSIER|CAISSE|7"))
        << "the type nothing uses is kept as it is";
}

TEST_F(Reglages, MarkersTypedInNamesAndPasswordsAreStoredAsTyped) {
    // A "%2" in a password once came back as the user's id: its owner was locked out.
    const QString textes[] = {QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("a%3b"),
                              QStringLiteral("%1%2%3%4"), QStringLiteral("x%1'%2")};
    Session& s = Session_Courante();
    int n = 0;
    for (const QString& t : textes) {
        // The "U" prefix and the running count keep every user name unique across the loop. Each
        // name still carries the marker text.
        const QString user_name = QStringLiteral("U") + QString::number(++n) + t;
        const qint64 id = Creer_Utilisateur({t, user_name, t, t});
        EXPECT_TRUE(mot_de_passe_est(id, t)) << t.toStdString();
        EXPECT_EQ(base.valeur(QStringLiteral("SELECT CONCAT_WS('|', Nom, UserName) FROM User_Table WHERE "
                                             "User_ID=") +
                              QString::number(id)),
                  t + QLatin1Char('|') + user_name);

        const QString autre = t + QStringLiteral("!");
        // A second write through Modifier_Utilisateur, with a password that still contains the
        // marker.
        EXPECT_TRUE(Modifier_Utilisateur(id, {t, user_name, autre, autre}));
        EXPECT_TRUE(mot_de_passe_est(id, autre)) << t.toStdString();

        // Changer_Mot_De_Passe checks the current password against the session. So the session is
        // filled with this user's id, name and the password just written.
        s.utilisateur.id = id;
        s.utilisateur.nom_utilisateur = user_name;
        s.utilisateur.mot_de_passe = autre;
        // The new user name also ends in "%2", so the rename path is checked for markers as well.
        const QString nouveau_nom = user_name + QStringLiteral("%2");
        ASSERT_TRUE(Changer_Mot_De_Passe(s, nouveau_nom, autre, t, t, script)) << t.toStdString();
        EXPECT_TRUE(mot_de_passe_est(id, t)) << t.toStdString();
        EXPECT_EQ(base.valeur(QStringLiteral("SELECT UserName FROM User_Table WHERE User_ID=") +
                              QString::number(id)),
                  nouveau_nom);
    }
}

TEST_F(Reglages, PasswordChangeRefusesInOrderThenASecondChangeAsksForTheNewOne) {
    const qint64 id = creer("CAISSIER", "CAISSE", QStringLiteral("un"));
    creer("AUTRE", "AUTRE", QStringLiteral("x"));
    Session& s = Session_Courante();
    s.utilisateur.id = id;
    s.utilisateur.nom_utilisateur = QStringLiteral("CAISSE");
    s.utilisateur.mot_de_passe = QStringLiteral("un");

    // The cases are ordered so that each one fixes the fault reported by the case before it. This
    // shows which check wins when several faults are present.
    const struct {
        const char *user_name, *actuel, *nouveau, *confirmation, *message;
    } refus[] = {
        {"", "faux", "a", "b", "Le UserName ne doit pas être vide!"},
        {"CAISSE", "faux", "a", "b", "Le mot de passe en cours n'est pas valide!"},
        {"CAISSE", "un", "a", "b", "Le nouveau mot de passe et la confirmation ne sont pas identique!"},
        {"AUTRE", "un", "a", "a", "Ce UserName est déjà utilisé par un autre utilisateur!"},
    };
    for (const auto& r : refus) {
        // Cleared for each case, so the list must hold exactly one message: the first refusal, and
        // nothing else.
        script.dits.clear();
        EXPECT_FALSE(Changer_Mot_De_Passe(s, QString::fromUtf8(r.user_name), QString::fromUtf8(r.actuel),
                                          QString::fromUtf8(r.nouveau), QString::fromUtf8(r.confirmation),
                                          script));
        EXPECT_EQ(script.dits, QStringList{QString::fromUtf8(r.message)});
    }
    // After four refusals the stored password is still the original one.
    EXPECT_TRUE(mot_de_passe_est(id, QStringLiteral("un")));

    script.dits.clear();
    ASSERT_TRUE(Changer_Mot_De_Passe(s, QStringLiteral("CAISSE2"), QStringLiteral("un"),
                                     QStringLiteral("d'eux"), QStringLiteral("d'eux"), script));
    EXPECT_TRUE(mot_de_passe_est(id, QStringLiteral("d'eux")));
    EXPECT_EQ(base.valeur(QStringLiteral("SELECT UserName FROM User_Table WHERE User_ID=%1").arg(id)),
              "CAISSE2");
    // A successful change also renames the user inside the session, not only in the table.
    EXPECT_EQ(s.utilisateur.nom_utilisateur, QStringLiteral("CAISSE2"));

    // The same run: the password typed at login is no longer the current one.
    EXPECT_FALSE(Changer_Mot_De_Passe(s, QStringLiteral("CAISSE2"), QStringLiteral("un"),
                                      QStringLiteral("trois"), QStringLiteral("trois"), script));
    // The session now holds "d'eux", so the password typed at login ("un") is refused.
    EXPECT_EQ(script.dits, QStringList{QStringLiteral("Le mot de passe en cours n'est pas valide!")});
    EXPECT_TRUE(Changer_Mot_De_Passe(s, QStringLiteral("CAISSE2"), QStringLiteral("d'eux"),
                                     QStringLiteral("trois"), QStringLiteral("trois"), script));
    EXPECT_TRUE(mot_de_passe_est(id, QStringLiteral("trois")));
}

TEST_F(Reglages, TheLastUserWhoCanManageTheShopCannotBeTakenOut) {
    // ADMIN manages alone; CAISSE has neither "Paramètres" nor "Administration".
    const qint64 caisse = creer("CAISSIER", "CAISSE", QStringLiteral("x"));
    // D11=0 takes away the "Paramètres" right. ADMIN is then the only user holding both D11 and
    // D17.
    base.executer(QStringLiteral("UPDATE User_Table SET D11=0 WHERE User_ID=%1").arg(caisse));
    const QString refus = QStringLiteral(
        "Impossible : «ADMINISTRATEUR» est le dernier utilisateur actif qui a les droits «Paramètres» et "
        "«Administration».\nDonnez d'abord ces deux droits à un autre utilisateur actif.");
    // Each refused attempt below must leave ADMIN's row exactly like this.
    const QString avant = ligne(admin);
    // The refusal is told once the transaction is over: while it is on screen, another
    // workstation can lock the users' rows.
    struct Temoin : Interlocuteur_Script {
        Base_Test* base = nullptr;
        bool rangees_libres = false;
        // The lock check runs while the refusal is being shown. If the rows are still locked,
        // NOWAIT makes the query fail at once instead of waiting; the Erreur_BDD then leaves
        // rangees_libres false.
        void information(const QString& t) override {
            Interlocuteur_Script::information(t);
            try {
                base->valeur(QStringLiteral("SELECT COUNT(*) FROM User_Table FOR UPDATE NOWAIT"));
                rangees_libres = true;
            } catch (const Erreur_BDD&) {
                rangees_libres = false;
            }
        }
    } temoin;
    temoin.base = &base;
    // Four ways to take ADMIN out of the managers: deletion, deactivation, and removing right 11
    // or right 17.
    const struct {
        const char* quoi;
        std::function<bool()> faire;
    } retraits[] = {
        {"supprimer", [&] { return Supprimer_Utilisateur(admin, temoin); }},
        {"désactiver",
         [&] { return Basculer_Activation(admin, QStringLiteral("ADMINISTRATEUR"), true, temoin); }},
        {"ôter Paramètres", [&] { return Ecrire_Droit(admin, 11, false, temoin); }},
        {"ôter Administration", [&] { return Ecrire_Droit(admin, 17, false, temoin); }},
    };
    for (const auto& r : retraits) {
        temoin.dits.clear();
        // The first answer is yes, so the confirmation question is passed and the manager check is
        // reached. The refusal is therefore the last message said, after the question.
        temoin.reponses = {true};
        // Reset for each attempt, so a true left over from an earlier attempt cannot hide a
        // refusal shown while the rows were locked.
        temoin.rangees_libres = false;
        EXPECT_FALSE(r.faire()) << r.quoi;
        EXPECT_EQ(temoin.dits.last(), refus) << r.quoi;
        EXPECT_TRUE(temoin.rangees_libres) << r.quoi;
        EXPECT_EQ(ligne(admin), avant) << r.quoi;
    }
    // Other rights, and other users, stay free to change.
    EXPECT_TRUE(Ecrire_Droit(admin, 16, false, script));
    script.reponses = {true};
    // CAISSE has no manager rights, so deleting it needs only the yes answer.
    EXPECT_TRUE(Supprimer_Utilisateur(caisse, script));

    // With a second manager, the first may go.
    const qint64 second = creer("GERANT", "GERANT", QStringLiteral("x"));
    EXPECT_TRUE(Ecrire_Droit(second, 11, true, script));
    EXPECT_TRUE(Ecrire_Droit(second, 17, true, script));
    // GERANT now holds both rights, so ADMIN can lose D17. After that, ADMIN keeps D11 but no
    // longer counts as a manager.
    EXPECT_TRUE(Ecrire_Droit(admin, 17, false, script));
    EXPECT_EQ(base.entier(QStringLiteral("SELECT D17 FROM User_Table WHERE User_ID=%1").arg(admin)), 0);
    // Now the second is the last one: deactivating them is refused.
    script.reponses = {true};
    // GERANT is now the only active user with both rights. Even with a yes answer, the
    // deactivation is refused and Actif stays 1.
    EXPECT_FALSE(Basculer_Activation(second, QStringLiteral("GERANT"), true, script));
    EXPECT_EQ(base.entier(QStringLiteral("SELECT Actif FROM User_Table WHERE User_ID=%1").arg(second)), 1);
}

TEST_F(Reglages, ActivationAndDeletionAskFirst) {
    const qint64 id = creer("CAISSIER", "CAISSE", QStringLiteral("x"));
    script.reponses = {false};
    // true asks to deactivate. The answer no leaves the row untouched and makes the call return
    // false. The question names the user as given by the caller.
    EXPECT_FALSE(Basculer_Activation(id, QStringLiteral("CAISSIER"), true, script));
    EXPECT_EQ(script.dits,
              QStringList{QStringLiteral("Voulez vous vraiment désactiver l'utilisateur «CAISSIER»?")});
    script.reponses = {true};
    EXPECT_TRUE(Basculer_Activation(id, QStringLiteral("CAISSIER"), true, script));
    EXPECT_EQ(base.entier(QStringLiteral("SELECT Actif FROM User_Table WHERE User_ID=%1").arg(id)), 0);
    script.dits.clear();
    script.reponses = {true};
    // false asks to activate. The question then uses the capitalised "Activer".
    EXPECT_TRUE(Basculer_Activation(id, QStringLiteral("CAISSIER"), false, script));
    EXPECT_EQ(script.dits,
              QStringList{QStringLiteral("Voulez vous vraiment Activer l'utilisateur «CAISSIER»?")});
    EXPECT_EQ(base.entier(QStringLiteral("SELECT Actif FROM User_Table WHERE User_ID=%1").arg(id)), 1);

    script.dits.clear();
    script.reponses = {false};
    EXPECT_FALSE(Supprimer_Utilisateur(id, script));
    EXPECT_EQ(script.dits, QStringList{QStringLiteral("Voulez vous vraiment supprimer cet utilisateur?")});
    script.reponses = {true};
    EXPECT_TRUE(Supprimer_Utilisateur(id, script));
    EXPECT_EQ(base.entier(QStringLiteral("SELECT Supprime FROM User_Table WHERE User_ID=%1").arg(id)), 1)
        << "the row stays, deleted softly";
}

// ---------------------------------------------------------------- shop information

namespace {
// The values hold apostrophes, accented letters, a backslash (in fax) and a binary logo. Together
// they test quoting on every path through the save.
Informations_Magasin infos_typees() {
    Informations_Magasin i;
    i.raison_sociale = QStringLiteral("L'ÉPICERIE D'EL HARRACH");
    i.adresse = QStringLiteral("12, RUE DE L'INDÉPENDANCE");
    i.rc = QStringLiteral("16/00-1234567 B 19");
    i.ident_fisc = QStringLiteral("001916000000000");
    i.art = QStringLiteral("16011234567");
    i.wilaya_id = 16;
    i.ville = QStringLiteral("EL HARRACH");
    i.tel = QStringLiteral("023 45 67 89");
    i.fax = QStringLiteral("0'1\\");
    i.email = QStringLiteral("contact@epicerie.dz");
    i.code_postal = QStringLiteral("16200");
    // The explicit length of 12 keeps the bytes after the embedded zero byte. Without it, the
    // array would stop at the zero byte.
    i.logo = QByteArray("\x89PNG-ish\x00\x01'\\", 12);
    return i;
}
} // namespace

TEST_F(Reglages, ShopInformationSavedIntoAnEmptyOrAFilledTable) {
    for (const bool vide : {true, false}) {
        SCOPED_TRACE(vide ? "empty table" : "filled table");
        // Each pass starts from an empty table. In the filled pass, one old row is added with
        // Inventaire_Ouvert=1.
        base.executer(QStringLiteral("DELETE FROM informations_personnelles_table"));
        if (!vide)
            base.executer(QStringLiteral("INSERT INTO informations_personnelles_table (Raison_Sociale, "
                                         "Inventaire_Ouvert) VALUES ('ANCIEN NOM', 1)"));
        // Set to the old name, so the test can see that a save copies the new name into the
        // session.
        Session_Courante().utilisateur.raison_sociale = QStringLiteral("ANCIEN NOM");
        const Informations_Magasin i = infos_typees();
        Enregistrer_Informations_Magasin(i, Session_Courante());

        EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM informations_personnelles_table")), 1)
            << "one row, whatever the number of saves";
        // Reading the row back must give a value equal to everything that was saved, logo bytes
        // included.
        EXPECT_EQ(Charger_Informations_Magasin(), i);
        EXPECT_EQ(base.valeur(QStringLiteral("SELECT Raison_Sociale FROM informations_personnelles_table")),
                  QStringLiteral("L'ÉPICERIE D'EL HARRACH"))
            << "the apostrophes stored once";
        // The save does not touch Inventaire_Ouvert. It stays 1 when it was 1, and a row created
        // from empty has 0.
        EXPECT_EQ(
            base.entier(QStringLiteral("SELECT Inventaire_Ouvert FROM informations_personnelles_table")),
            vide ? 0 : 1)
            << "an open inventory stays open";
        EXPECT_EQ(Session_Courante().utilisateur.raison_sociale, i.raison_sociale);

        // Saved again, without a province or a logo.
        Informations_Magasin j = i;
        // An empty wilaya_id and an empty logo are stored as NULL. ISNULL gives 1 for each column,
        // hence "11".
        j.wilaya_id.reset();
        j.logo.clear();
        Enregistrer_Informations_Magasin(j, Session_Courante());
        EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM informations_personnelles_table")), 1);
        EXPECT_EQ(base.valeur(QStringLiteral("SELECT CONCAT(ISNULL(Wilaya_ID), ISNULL(Logo)) FROM "
                                             "informations_personnelles_table")),
                  QStringLiteral("11"));
    }
}

TEST_F(Reglages, AFailedShopSaveLeavesTheTableAsItWas) {
    base.executer(QStringLiteral("DELETE FROM informations_personnelles_table"));
    Session_Courante().utilisateur.raison_sociale = QStringLiteral("AVANT");
    Informations_Magasin i = infos_typees();
    i.code_postal = QStringLiteral("1234567"); // one character too many for the column
    // The save throws. The checks below show that neither the table nor the session were changed
    // by it.
    EXPECT_ANY_THROW(Enregistrer_Informations_Magasin(i, Session_Courante()));
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM informations_personnelles_table")), 0)
        << "no lone \"vide\" row left behind";
    EXPECT_EQ(Session_Courante().utilisateur.raison_sociale, QStringLiteral("AVANT"));
}

// No fixture here: Lire_Logo works only on files and needs no database.
TEST(Logo_Magasin, AFileIsKeptSmallAndAnythingElseRefused) {
    QTemporaryDir dossier;
    auto ecrire = [&](const char* nom, const QImage& image, const char* format) {
        const QString chemin = QDir(dossier.path()).filePath(QLatin1String(nom));
        EXPECT_TRUE(image.save(chemin, format));
        return chemin;
    };
    QImage petite(120, 60, QImage::Format_RGB32);
    petite.fill(QColor(200, 30, 30));
    const QString png = ecrire("logo.png", petite, "PNG");
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A picture this small is returned as the file's own bytes, not re-encoded.
    EXPECT_EQ(Lire_Logo(png), f.readAll()) << "a small picture is stored as it is";

    // A large photo is reduced to a JPEG that fits the preview's bounds.
    // Noise, so that the file is large; its left band transparent.
    QImage grande(1600, 800, QImage::Format_ARGB32);
    // A fixed seed, so the noisy picture, and therefore the file size, is the same on every run.
    QRandomGenerator bruit(16);
    for (int y = 0; y < grande.height(); ++y)
        for (int x = 0; x < grande.width(); ++x)
            grande.setPixel(x, y, (bruit.generate() & 0xFFFFFF) | (x < 100 ? 0u : 0xFF000000u));
    const std::optional<QByteArray> reduite = Lire_Logo(ecrire("photo.png", grande, "PNG"));
    ASSERT_TRUE(reduite);
    // FF D8 is the start marker of every JPEG file.
    EXPECT_TRUE(reduite->startsWith("\xFF\xD8")) << "JPEG";
    EXPECT_LE(reduite->size(), Taille_Max_Logo);
    const QImage relue = QImage::fromData(*reduite);
    // The 1600x800 source is 2:1. Scaling the width to Cote_Max_Logo therefore gives a height of
    // Cote_Max_Logo / 2.
    EXPECT_EQ(relue.size(), QSize(Cote_Max_Logo, Cote_Max_Logo / 2));
    // Pixel (2,2) lies inside the transparent band even after scaling. A gray level above 240
    // means the band was painted white before the JPEG step.
    EXPECT_GT(qGray(relue.pixel(2, 2)), 240) << "transparency becomes white, not black";

    QString erreur;
    const QString texte = QDir(dossier.path()).filePath(QStringLiteral("notes.txt"));
    QFile t(texte);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("pas une image");
    t.close();
    // A file with no image in it returns no value. The reason is written into erreur.
    EXPECT_FALSE(Lire_Logo(texte, &erreur));
    EXPECT_TRUE(erreur.contains(QStringLiteral("n'est pas une image reconnue"))) << erreur.toStdString();
    // A path that does not exist gives a different message from a file that is not an image.
    EXPECT_FALSE(Lire_Logo(QDir(dossier.path()).filePath(QStringLiteral("absent.png")), &erreur));
    EXPECT_TRUE(erreur.contains(QStringLiteral("ne peut pas être lu"))) << erreur.toStdString();
}

TEST_F(Reglages, TheRefusalIsShownOnceTheManagersRowsAreFreeAgain) {
    // While the message is on screen another workstation changes a manager's row: it must not
    // wait for this one's user to close the message.
    struct Autre_Poste : Interlocuteur_Script {
        Connexion autre;
        QString pendant;
        void information(const QString& t) override {
            Interlocuteur_Script::information(t);
            try {
                // With a one-second lock wait, the update fails quickly if ADMIN's row is still
                // locked. The error text is then kept in pendant instead of the test hanging.
                autre.executer("SET SESSION innodb_lock_wait_timeout = 1");
                autre.executer("UPDATE User_Table SET Nom=Nom WHERE UserName='ADMIN'");
            } catch (const Erreur_BDD& e) {
                pendant = e.message();
            }
        }
    } poste;
    // The second connection uses the same server parameters as the code under test, but is a
    // separate session, as another workstation would be.
    poste.autre.definir_parametres(Base_Donnees::Instructions().parametres());
    poste.reponses = {true};
    EXPECT_FALSE(Supprimer_Utilisateur(admin, poste));
    // Two messages: the deletion question, answered yes, and then the refusal, during which the
    // other connection tried its update.
    ASSERT_EQ(poste.dits.size(), 2) << "the question, then the refusal";
    // An empty pendant means the other connection's update went through while the refusal was on
    // screen.
    EXPECT_EQ(poste.pendant, QString()) << "the other workstation waited on the rows";
}
