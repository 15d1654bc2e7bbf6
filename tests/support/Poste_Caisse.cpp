// One till of the shop, in a process of its own so that two of them work side by side as two
// machines do: its own settings folder (read as the program reads it at start), its own two
// connections, the login of the program, then sales stored as the counter stores them.
//
//   zv_poste_caisse DOSSIER login UTILISATEUR MOT_DE_PASSE
//   zv_poste_caisse DOSSIER vendre UTILISATEUR MOT_DE_PASSE CODE_ARTICLE NOMBRE CLIENT_ID
//   zv_poste_caisse DOSSIER vendre_une_fois UTILISATEUR MOT_DE_PASSE CODE_ARTICLE CLIENT_ID JETON
//   zv_poste_caisse DOSSIER regler UTILISATEUR MOT_DE_PASSE FICHIER SECTION CLE VALEUR
//
// It first does what the program does with its database server at start (when DOSSIER is an
// installation whose settings name this machine, it starts the server there) and at exit.
// Prints "serveur=demarre", "serveur=aucun" or "serveur=echec", what the program told the
// user, one "dit=" line each and one "erreur=" line per error box (line breaks as "\n"), then
// "ventes=N" for a sale run. A "regler" run writes one key of a settings file after the login,
// as the settings windows do. A
// "vendre_une_fois" run saves one sale under the save token JETON, as a retried document does;
// it prints "en_cours" once the sale is under way and waits for a line on its input before
// going on, then "issue=applique" or "issue=deja_applique". Exit code 0 when everything asked
// was done.
#include "Base_Donnees.h"
#include "Codes_Internes.h"
#include "Configuration.h"
#include "Credit.h"
#include "Emplacements.h"
#include "Enregistrement_Unique.h"
#include "Erreur_BDD.h"
#include "Fiche_Article.h"
#include "Fichier_Ini.h"
#include "Interlocuteur_Script.h"
#include "Literaux.h"
#include "Poste_Local.h"
#include "Serveur_Local.h"
#include "Session.h"
#include "Sql.h"
#include "Transaction.h"
#include "Verification_Login.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <iostream>
#include <string>

namespace {
void dire(const QString& cle, const QString& valeur) {
    QString v = valeur;
    v.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    std::printf("%s=%s\n", qPrintable(cle), v.toUtf8().constData());
    std::fflush(stdout);
}

// One walk-in sale of one unit, left on the client's credit: the sale row, its line, the
// ledger row and the stock, all or nothing. pendant runs once the sale row exists.
void vendre_une_unite(const Fiche_Article& article, qint64 client_id,
                      const std::function<void()>& pendant = {}) {
    const Session& s = Session_Courante();
    Transaction t;
    const qint64 vente_id = Nouvel_ID(QStringLiteral("Vente_Table"));
    if (pendant)
        pendant();
    const QDateTime maintenant = QDateTime::currentDateTime();
    const qint64 credit_id =
        Enregistrer_Ecart_Credit(Personne::Client, client_id, maintenant.date(), article.prix_vente);
    Executer_SQL(
        QStringLiteral("UpDate Vente_Table SET Code_Vente='%1', User_ID=%2, Exercice_ID=%3, "
                       "Operation_Date=%4, Vente_Date='%5', Client_ID=%6, Montant_Total=%7, "
                       "Montant_Recu=0, Montant_Rendu=0, Credit_ID=%8, Verouille=1 WHERE Vente_ID=%9")
            .arg(Generer_Code_Vente(QString::number(vente_id)))
            .arg(s.utilisateur.id)
            .arg(s.exercice.exercice_id)
            .arg(Date_Valeur_Vers_SQL(maintenant.date()),
                 maintenant.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
            .arg(client_id)
            .arg(Reel_Vers_SQL(article.prix_vente))
            .arg(credit_id)
            .arg(vente_id));
    Executer_SQL(
        QStringLiteral("Insert INTO ventearticle_table (Vente_ID, Article_ID, Quantite, PU, Prix_Achat, "
                       "Article_Parent_ID, Packet_Quantite_Unitaire) VALUES ('%1', '%2', '1', '%3', "
                       "'%4', '%5', '%6')")
            .arg(vente_id)
            .arg(article.article_id)
            .arg(Reel_Vers_SQL(article.prix_vente), Reel_Vers_SQL(article.prix_achat))
            .arg(article.parent_id)
            .arg(article.unites_par_paquet));
    Executer_SQL(QStringLiteral("call Validation_Vente(%1)").arg(vente_id));
    t.valider();
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList a = application.arguments();
    if (a.size() < 5) {
        std::fprintf(stderr, "usage: %s DOSSIER login|vendre UTILISATEUR MOT_DE_PASSE [...]\n", argv[0]);
        return 2;
    }
    // This till's own folder, as the program's folder is for a real till.
    Definir_Dossier_Programme(a[1]);
    QDir::setCurrent(a[1]);
    Appliquer_Masque_Installation();
    const Parametres_Demarrage parametres = Lire_Parametres_Demarrage();
    const Role_Serveur_Local role = Role_Du_Serveur_Local(parametres);
    if (role.demarrer && QFileInfo::exists(QDir(a[1]).filePath(QStringLiteral("mysql/bin/mysqld"))))
        dire(QStringLiteral("serveur"),
             Demarrer_Serveur_Local(parametres.port) ? QStringLiteral("demarre") : QStringLiteral("echec"));
    else
        dire(QStringLiteral("serveur"), QStringLiteral("aucun"));
    // As the program's exit: the server stopped unless other tills may need it.
    struct Sortie {
        bool arreter;
        ~Sortie() {
            if (arreter)
                Arreter_Serveur_Local();
        }
    } sortie{role.arreter_a_la_sortie};
    Base_Donnees::Choisir(parametres.adresse_serveur, parametres.port, Lire_Choix_Login().base);

    Interlocuteur_Script script;
    Verification_Login verification(script);
    const Resultat_Login r = verification.Valider(a[3], a[4], Lire_Choix_Login().base);
    const auto rendre_compte = [&script] {
        for (const QString& d : script.dits)
            dire(QStringLiteral("dit"), d);
        for (const QString& e : script.erreurs)
            dire(QStringLiteral("erreur"), e);
        script.dits.clear();
        script.erreurs.clear();
    };
    if (r != Resultat_Login::Accepte) {
        rendre_compte();
        return 1;
    }
    verification.Entrer(a[3]);
    rendre_compte();
    if (a[2] == QLatin1String("login"))
        return 0;
    if (a[2] == QLatin1String("regler") && a.size() >= 9) {
        const bool ecrit = Fichier_Ini(a[5]).ecrire_texte(a[6], a[7], a[8]);
        rendre_compte();
        return ecrit ? 0 : 1;
    }

    if (a[2] == QLatin1String("vendre_une_fois") && a.size() >= 8) {
        try {
            const std::optional<Fiche_Article> article = Chercher_Article_Par_Code(a[5]);
            if (!article)
                return 1;
            const Issue_Enregistrement issue = Enregistrer_Une_Fois(a[7], [&] {
                vendre_une_unite(*article, a[6].toLongLong(), [] {
                    dire(QStringLiteral("en_cours"), QStringLiteral("1"));
                    std::string ligne;
                    std::getline(std::cin, ligne);
                });
            });
            dire(QStringLiteral("issue"), issue == Issue_Enregistrement::Applique
                                              ? QStringLiteral("applique")
                                              : QStringLiteral("deja_applique"));
        } catch (const Erreur_BDD& e) {
            std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
            return 1;
        }
        return 0;
    }
    if (a[2] != QLatin1String("vendre") || a.size() < 8)
        return 2;
    try {
        const std::optional<Fiche_Article> article = Chercher_Article_Par_Code(a[5]);
        if (!article) {
            std::fprintf(stderr, "article %s introuvable\n", qPrintable(a[5]));
            return 1;
        }
        const int nombre = a[6].toInt();
        for (int i = 0; i < nombre; ++i)
            vendre_une_unite(*article, a[7].toLongLong());
        dire(QStringLiteral("ventes"), QString::number(nombre));
    } catch (const Erreur_BDD& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
