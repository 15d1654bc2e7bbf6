// One till of the shop, in a process of its own so that two of them work side by side as two
// machines do: its own settings folder (read as the program reads it at start), its own two
// connections, the login of the program, then sales stored as the counter stores them.
//
//   zv_poste_caisse DOSSIER login UTILISATEUR MOT_DE_PASSE
//   zv_poste_caisse DOSSIER vendre UTILISATEUR MOT_DE_PASSE CODE_ARTICLE NOMBRE CLIENT_ID
//   zv_poste_caisse DOSSIER vendre_une_fois UTILISATEUR MOT_DE_PASSE CODE_ARTICLE CLIENT_ID JETON [fin]
//   zv_poste_caisse DOSSIER comptoir UTILISATEUR MOT_DE_PASSE
//   zv_poste_caisse DOSSIER appairage_serveur [VALIDITE_S]
//   zv_poste_caisse DOSSIER appairer ADRESSE CODE
//   zv_poste_caisse DOSSIER sql
//   zv_poste_caisse DOSSIER etat_copie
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
// going on, then "issue=applique" or "issue=deja_applique"; with "fin" it pauses at the end of
// the sale instead, its rows locked, just before the commit.
//
// A "comptoir" run is the program's counter (its own logic, with scripted dialogs: the change
// dialog takes the exact amount): it opens as after a login (a period opened when none is,
// the sales it was saving when it last stopped brought back and settled), then reads commands
// on its input, one a line, and answers each with its "dit=" lines, then "fait=<command>" and
// "ms=<its duration>", or "erreur=<the message shown>":
//   scan CODE    what a scan does     valider   "Enregistrer" (Enter on an empty field)
//   lire         a look-up (the article list's count)      etat    "etat=<lines> <total> <locked> <in doubt>"
//   quitter      the program ends
//   vendre_pendant SECONDES FICHIER   sales of 20 different articles drawn from the barcodes
//                of FICHIER (one a line), each scanned then validated, one after the other until
//                SECONDES have passed; then "ventes=", "unites=", "enregistrements=" (each
//                validation's milliseconds, comma-separated) and "erreurs=" (what the cashier
//                was shown, the first one as "premiere_erreur="). A failed validation is tried
//                again, as a cashier would, up to three times.
// Exit code 0 when everything asked was done; 3 when Port_ZV is no port.
//
// "appairage_serveur", on the server till, shows a pairing code as Paramètres > Serveur does:
// prints "code=ABCD-EFGH", then "appaire=NAME", "perdu=REASON" or "expire=1" (exit 0 only for a
// till paired). "appairer" pairs this till with the server till at ADRESSE (exit 0 when done,
// else the reason as "dit="). "sql" sends each line of its input, with this till's own account,
// to the shop's retail database and prints "ok" or "refus=CODE" for each. "etat_copie" prints
// "resultat=" and the live copy's state as the till's header shows it (empty: none).
#include "Appairage.h"
#include "Base_Donnees.h"
#include "Codes_Internes.h"
#include "Comptoir.h"
#include "Configuration.h"
#include "Credit.h"
#include "Emplacements.h"
#include "Enregistrement_Unique.h"
#include "Erreur_BDD.h"
#include "Etat_Copie.h"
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
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <unistd.h>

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
                      const std::function<void()>& pendant = {}, const std::function<void()>& a_la_fin = {}) {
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
    if (a_la_fin)
        a_la_fin();
    t.valider();
}

void attendre_une_ligne() {
    dire(QStringLiteral("en_cours"), QStringLiteral("1"));
    std::string ligne;
    std::getline(std::cin, ligne);
}

// The counter's dialogs as a cashier answers them: the exact amount taken, nothing printed.
struct Caissier : Interlocuteur_Script, Dialogues_Comptoir {
    Reglement_Vente monnaie(const Vente_A_Payer& v) override {
        Paiement_Vente p(v);
        p.Definir_Montant_Recu(std::ceil(v.total));
        p.Valider(*this);
        return p.Resultat();
    }
    std::optional<Choix_Client> choisir_client() override { return std::nullopt; }
    std::optional<qint64> choisir_article(const QString&) override { return std::nullopt; }
    std::optional<double> prix_unitaire(double, double) override { return std::nullopt; }
    std::optional<Ouverture> ouverture() override { return Ouverture{QDateTime::currentDateTime(), 0}; }
    std::optional<double> cloture() override { return std::nullopt; }
    void imprimer(Impression_Vente, const Vente_Imprimable&) override {}
    void dire_tout() {
        for (const QString& d : std::as_const(dits))
            dire(QStringLiteral("dit"), d);
        dits.clear();
    }
};

constexpr int Lignes_Rafale = 20;

void vendre_pendant(Comptoir& c, Caissier& caissier, int secondes, const QString& fichier) {
    QFile f(fichier);
    QStringList codes;
    if (f.open(QIODevice::ReadOnly))
        codes = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (codes.size() < Lignes_Rafale) {
        dire(QStringLiteral("erreur"),
             QStringLiteral("moins de %1 codes dans %2").arg(QString::number(Lignes_Rafale), fichier));
        return;
    }
    std::mt19937 alea(static_cast<unsigned>(::getpid()));
    int ventes = 0, unites = 0, erreurs = 0;
    QString premiere;
    QStringList temps;
    const auto erreur = [&](const QString& message) {
        if (erreurs++ == 0)
            premiere = message;
    };
    QElapsedTimer duree;
    duree.start();
    while (duree.elapsed() < qint64(secondes) * 1000) {
        std::shuffle(codes.begin(), codes.end(), alea);
        for (int i = 0; i < Lignes_Rafale; ++i)
            c.Traiter_Saisie(codes[i]);
        for (const QString& d : std::as_const(caissier.dits))
            erreur(d);
        caissier.dits.clear();
        bool enregistree = false;
        for (int essai = 0; essai < 3 && !enregistree; ++essai) {
            QElapsedTimer t;
            t.start();
            try {
                c.Traiter_Saisie(QString());
                enregistree = c.Verrouillee();
                if (!enregistree)
                    erreur(QStringLiteral("vente non enregistrée"));
            } catch (const Erreur_BDD& e) {
                erreur(e.message());
            }
            temps << QString::number(double(t.nsecsElapsed()) / 1e6, 'f', 3);
            for (const QString& d : std::as_const(caissier.dits))
                erreur(d);
            caissier.dits.clear();
        }
        if (!enregistree)
            break;
        ++ventes;
        unites += c.Ventes().nb_lignes();
    }
    dire(QStringLiteral("ventes"), QString::number(ventes));
    dire(QStringLiteral("unites"), QString::number(unites));
    dire(QStringLiteral("enregistrements"), temps.join(QLatin1Char(',')));
    dire(QStringLiteral("erreurs"), QString::number(erreurs));
    dire(QStringLiteral("premiere_erreur"), premiere);
}

int comptoir() {
    Caissier caissier;
    Comptoir c(caissier, caissier);
    try {
        c.Charger_Etat_Exercice();
        if (!c.Periode_Ouverte())
            c.Ouvrir_Exercice(QDateTime::currentDateTime(), 0);
        c.Activation();
    } catch (const Erreur_BDD& e) {
        dire(QStringLiteral("erreur"), e.message());
        return 1;
    }
    caissier.dire_tout();
    dire(QStringLiteral("pret"), QStringLiteral("1"));
    for (std::string ligne; std::getline(std::cin, ligne);) {
        const QStringList mots = QString::fromStdString(ligne).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (mots.isEmpty())
            continue;
        if (mots[0] == QLatin1String("quitter"))
            break;
        QElapsedTimer duree;
        duree.start();
        try {
            if (mots[0] == QLatin1String("scan") && mots.size() > 1)
                c.Traiter_Saisie(mots[1]);
            else if (mots[0] == QLatin1String("valider"))
                c.Traiter_Saisie(QString());
            else if (mots[0] == QLatin1String("vendre_pendant") && mots.size() > 2)
                vendre_pendant(c, caissier, mots[1].toInt(), mots[2]);
            else if (mots[0] == QLatin1String("lire"))
                Interroger_SQL(QStringLiteral("SELECT COUNT(*) FROM Article_Table"));
            else if (mots[0] == QLatin1String("etat"))
                dire(QStringLiteral("etat"), QStringLiteral("%1 %2 %3 %4")
                                                 .arg(QString::number(c.Ventes().nb_lignes()),
                                                      c.Texte_Total(), QString::number(c.Verrouillee()),
                                                      QString::number(c.Ventes().enregistrement_en_doute())));
            caissier.dire_tout();
            dire(QStringLiteral("fait"), mots[0]);
        } catch (const Erreur_BDD& e) {
            caissier.dire_tout();
            dire(QStringLiteral("erreur"), e.message());
        }
        dire(QStringLiteral("ms"), QString::number(duree.elapsed()));
    }
    return 0;
}
} // namespace

// The server till's pairing listener, until one till has used its code or it ran out.
int appairage_serveur(QCoreApplication& application, int port, int validite) {
    Serveur_Appairage serveur([port](const QString& nom, const QString& adresse) {
        Connexion c;
        c.definir_parametres(Parametres_Entretien(port));
        return Creer_Compte_Poste(c, nom, adresse);
    });
    QString erreur;
    if (!serveur.Demarrer(quint16(Port_Appairage(port)), &erreur, validite)) {
        dire(QStringLiteral("perdu"), erreur);
        return 1;
    }
    QObject::connect(&serveur, &Serveur_Appairage::Poste_Appaire, [&](const QString& nom, const QString&) {
        dire(QStringLiteral("appaire"), nom);
        application.exit(0);
    });
    QObject::connect(&serveur, &Serveur_Appairage::Code_Perdu, [&](const QString& raison) {
        dire(QStringLiteral("perdu"), raison);
        application.exit(1);
    });
    QObject::connect(&serveur, &Serveur_Appairage::Expire, [&] {
        dire(QStringLiteral("expire"), QStringLiteral("1"));
        application.exit(1);
    });
    dire(QStringLiteral("code"), serveur.Code());
    return application.exec();
}

int sql_du_poste() {
    std::string ligne;
    while (std::getline(std::cin, ligne)) {
        if (ligne.empty())
            continue;
        try {
            Base_Donnees::Instructions().executer(QString::fromStdString(ligne));
            dire(QStringLiteral("resultat"), QStringLiteral("ok"));
        } catch (const Erreur_BDD& e) {
            dire(QStringLiteral("resultat"), QStringLiteral("refus=%1").arg(e.code()));
        }
    }
    return 0;
}

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList a = application.arguments();
    if (a.size() >= 3 && (a[2] == QLatin1String("appairage_serveur") || a[2] == QLatin1String("appairer") ||
                          a[2] == QLatin1String("sql") || a[2] == QLatin1String("etat_copie"))) {
        Definir_Dossier_Programme(a[1]);
        QDir::setCurrent(a[1]);
        const Parametres_Demarrage parametres = Lire_Parametres_Demarrage();
        if (a[2] == QLatin1String("appairage_serveur"))
            return appairage_serveur(application, parametres.port,
                                     a.size() > 3 ? a[3].toInt() : Duree_Code_Secondes);
        if (a[2] == QLatin1String("sql")) {
            Base_Donnees::Choisir(parametres.adresse_serveur, parametres.port, 0);
            return sql_du_poste();
        }
        if (a[2] == QLatin1String("etat_copie")) {
            Base_Donnees::Choisir(parametres.adresse_serveur, parametres.port, 0);
            try {
                Base_Donnees::Lecture().connecter();
            } catch (const Erreur_BDD& e) {
                dire(QStringLiteral("dit"), e.message());
                return 1;
            }
            dire(QStringLiteral("resultat"),
                 Lire_Etat_Copie(Base_Donnees::Lecture()).value_or(Etat_Copie{}).texte());
            return 0;
        }
        if (a.size() < 5)
            return 2;
        const Issue_Appairage issue =
            Appairer_Ce_Poste(a[3], parametres.port, a[4], QStringLiteral("CAISSE DEUX"));
        QString erreur;
        if (!issue.reussi || !Enregistrer_Appairage(issue.appairage, &erreur)) {
            dire(QStringLiteral("dit"), issue.reussi ? erreur : issue.message);
            return 1;
        }
        return 0;
    }
    if (a.size() < 5) {
        std::fprintf(stderr, "usage: %s DOSSIER login|vendre UTILISATEUR MOT_DE_PASSE [...]\n", argv[0]);
        return 2;
    }
    // This till's own folder, as the program's folder is for a real till.
    Definir_Dossier_Programme(a[1]);
    QDir::setCurrent(a[1]);
    Appliquer_Masque_Installation();
    const Parametres_Demarrage parametres = Lire_Parametres_Demarrage();
    if (!parametres.port_refuse.isEmpty()) {
        dire(QStringLiteral("dit"), Message_Port_Refuse(parametres.port_refuse, QStringLiteral("Port_ZV")));
        return 3;
    }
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
    if (a[2] == QLatin1String("comptoir"))
        return comptoir();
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
            const bool a_la_fin = a.size() > 8 && a[8] == QLatin1String("fin");
            const Issue_Enregistrement issue = Enregistrer_Une_Fois(a[7], [&] {
                vendre_une_unite(*article, a[6].toLongLong(),
                                 a_la_fin ? std::function<void()>() : attendre_une_ligne,
                                 a_la_fin ? attendre_une_ligne : std::function<void()>());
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
