#include "Connexion.h"

#include "Erreur_BDD.h"
#include "Journal_Programme.h"

#include <QElapsedTimer>
#include <charconv>
#include <cstring>
#include <errmsg.h>
#include <mutex>
#include <mysql.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace {
void initialiser_bibliotheque() {
    static std::once_flag fait;
    std::call_once(fait, [] { mysql_library_init(0, nullptr, nullptr); });
}

Type_Champ type_de(const MYSQL_FIELD& f) {
    const bool binaire = f.charsetnr == 63;
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
    case MYSQL_TYPE_BIT:
        return Type_Champ::Entier;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return Type_Champ::Reel;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return Type_Champ::Date;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return Type_Champ::Date_Heure;
    case MYSQL_TYPE_TIME:
        return Type_Champ::Heure;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VARCHAR:
        return binaire ? Type_Champ::Binaire : Type_Champ::Texte;
    case MYSQL_TYPE_GEOMETRY:
        return Type_Champ::Binaire;
    default:
        return Type_Champ::Texte;
    }
}

int chiffres(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// "YYYY-MM-DD"; the zero date and other impossible dates read as NULL.
bool lire_date(const char* p, unsigned long n, qint64& jour) {
    if (n < 10)
        return false;
    const QDate d(chiffres(p, 4), chiffres(p + 5, 2), chiffres(p + 8, 2));
    if (!d.isValid())
        return false;
    jour = d.toJulianDay();
    return true;
}

bool lire_heure(const char* p, unsigned long n, qint64& ms) {
    if (n < 8)
        return false;
    const int h = chiffres(p, 2), m = chiffres(p + 3, 2), s = chiffres(p + 6, 2);
    if (h < 0 || m < 0 || s < 0)
        return false;
    int milli = 0;
    if (n > 9 && p[8] == '.') {
        int k = 0;
        for (unsigned long i = 9; i < n && k < 3; ++i, ++k)
            milli = milli * 10 + (p[i] - '0');
        for (; k < 3; ++k)
            milli *= 10;
    }
    ms = ((qint64(h) * 60 + m) * 60 + s) * 1000 + milli;
    return true;
}

// Converts the rows as they arrive, straight into the columns: no intermediate string per
// value, and with an unbuffered result the conversion overlaps the transfer.
Donnees_Ptr convertir(MYSQL_RES* res) {
    const unsigned nb = mysql_num_fields(res);
    MYSQL_FIELD* champs = mysql_fetch_fields(res);
    std::vector<Champ> liste;
    liste.reserve(nb);
    for (unsigned i = 0; i < nb; ++i)
        liste.push_back(
            Champ{QString::fromUtf8(champs[i].name, int(champs[i].name_length)), type_de(champs[i])});
    auto d = std::make_shared<Donnees>(std::move(liste));
    if (const my_ulonglong n = mysql_num_rows(res); n > 0)
        d->reserver(int(n));
    std::vector<Donnees::Colonne*> colonnes(nb);
    std::vector<Type_Champ> types(nb);
    for (unsigned c = 0; c < nb; ++c) {
        colonnes[c] = &d->colonne_a_remplir(int(c));
        types[c] = d->champ(int(c)).type;
    }
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* tailles = mysql_fetch_lengths(res);
        for (unsigned c = 0; c < nb; ++c) {
            Donnees::Colonne& col = *colonnes[c];
            const char* p = row[c];
            if (!p) {
                Donnees::ajouter_nul(col);
                continue;
            }
            const unsigned long n = tailles[c];
            switch (types[c]) {
            case Type_Champ::Entier: {
                qint64 v = 0;
                if (champs[c].type == MYSQL_TYPE_BIT) {
                    for (unsigned long i = 0; i < n; ++i)
                        v = (v << 8) | static_cast<unsigned char>(p[i]);
                } else {
                    std::from_chars(p, p + n, v);
                }
                col.entiers.push_back(v);
                col.nuls.push_back(0);
                break;
            }
            case Type_Champ::Reel: {
                double v = 0;
                std::from_chars(p, p + n, v);
                col.reels.push_back(v);
                col.nuls.push_back(0);
                break;
            }
            case Type_Champ::Date: {
                qint64 jour;
                if (!lire_date(p, n, jour)) {
                    Donnees::ajouter_nul(col);
                    break;
                }
                col.entiers.push_back(jour);
                col.nuls.push_back(0);
                break;
            }
            case Type_Champ::Date_Heure: {
                qint64 jour, ms = 0;
                if (!lire_date(p, n, jour)) {
                    Donnees::ajouter_nul(col);
                    break;
                }
                if (n >= 19)
                    lire_heure(p + 11, n - 11, ms);
                col.entiers.push_back((jour - 2440588) * 86400000LL + ms);
                col.nuls.push_back(0);
                break;
            }
            case Type_Champ::Heure: {
                qint64 ms;
                if (!lire_heure(p, n, ms)) {
                    Donnees::ajouter_nul(col);
                    break;
                }
                col.entiers.push_back(ms);
                col.nuls.push_back(0);
                break;
            }
            case Type_Champ::Texte:
                Donnees::ajouter_texte_utf8(col, p, qsizetype(n));
                break;
            case Type_Champ::Binaire:
                col.binaires.emplace_back(p, qsizetype(n));
                col.nuls.push_back(0);
                break;
            }
        }
        d->ligne_remplie();
    }
    d->remplissage_fini();
    return d;
}

QString message_connexion(unsigned code, const Connexion::Parametres& p, const QString& detail) {
    // A server that knows no account from this machine says so before the encrypted link
    // starts, where nobody can tell it from another machine at its address. No account of this
    // till's was sent.
    if (!p.empreinte.isEmpty() && detail.contains(QLatin1String("1130"))) {
        qWarning("Connexion refusée : %s", qPrintable(detail));
        return QStringLiteral(
                   "Le poste serveur (%1, port %2) refuse ce poste avant même la liaison chiffrée : ce poste "
                   "a été désappairé ou le poste serveur a été réinstallé, à moins qu'une autre machine "
                   "n'ait pris son adresse. Appairez ce poste de nouveau (un code s'obtient sur le poste "
                   "serveur, Paramètres > Serveur) ; si le poste serveur le montre encore parmi ses "
                   "postes appairés, prévenez le responsable du magasin.")
            .arg(p.hote, QString::number(p.port));
    }
    switch (code) {
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case CR_UNKNOWN_HOST:
    case CR_SERVER_LOST:
    case CR_SERVER_GONE_ERROR:
        return QStringLiteral("Impossible de joindre le serveur de base de données (%1, port %2).\n"
                              "Vérifiez que le serveur est démarré et que son adresse est correcte. "
                              "Quand il est sur un autre poste, ce poste doit être allumé, Zelvamor y "
                              "être lancé et « Partager ce serveur sur le réseau local » y être coché "
                              "(Paramètres > Serveur).")
            .arg(p.hote, QString::number(p.port));
    case 1130: // ER_HOST_NOT_PRIVILEGED
        return QStringLiteral(
                   "Le serveur de base de données (%1, port %2) refuse les connexions de ce poste : "
                   "il n'admet que les postes des réseaux privés du magasin.")
            .arg(p.hote, QString::number(p.port));
    case 1045: // ER_ACCESS_DENIED_ERROR
    // An account the server does not know (a till unpaired) may be answered with this one: the
    // server makes up an authentication for it, and the client's empty answer is refused so.
    case 1698: // ER_ACCESS_DENIED_NO_PASSWORD_ERROR
        if (!p.empreinte.isEmpty()) {
            qWarning("Connexion refusée : %s", qPrintable(detail));
            return QStringLiteral(
                       "Le poste serveur (%1, port %2) a refusé le compte de ce poste : ce poste a "
                       "été désappairé, ou le poste serveur a été réinstallé. Appairez-le de "
                       "nouveau (un code s'obtient sur le poste serveur, Paramètres > Serveur).")
                .arg(p.hote, QString::number(p.port));
        }
        qWarning("Compte refusé : %s", qPrintable(detail));
        return QStringLiteral("Le serveur de base de données (%1, port %2) a refusé le compte de connexion.")
            .arg(p.hote, QString::number(p.port));
    case CR_SSL_CONNECTION_ERROR:
        qWarning("Liaison chiffrée refusée : %s", qPrintable(detail));
        if (detail.contains(QLatin1String("finger"), Qt::CaseInsensitive))
            return QStringLiteral(
                       "La machine qui répond à l'adresse %1 (port %2) n'est pas le poste serveur auquel ce "
                       "poste a été appairé : son certificat ne correspond pas. Rien ne lui a été envoyé.\n"
                       "Si le poste serveur a été remplacé ou réinstallé, appairez ce poste de nouveau "
                       "(Paramètres > Serveur) ; sinon, une autre machine a pris son adresse : prévenez le "
                       "responsable du magasin.")
                .arg(p.hote, QString::number(p.port));
        return QStringLiteral("La liaison chiffrée avec le poste serveur (%1, port %2) n'a pas pu s'établir. "
                              "Vérifiez que le partage sur le réseau y est coché (Paramètres > Serveur) et "
                              "que Zelvamor y a été redémarré depuis.")
            .arg(p.hote, QString::number(p.port));
    case 1049: // ER_BAD_DB_ERROR
        return QStringLiteral("La base de données « %1 » n'existe pas sur le serveur.").arg(p.base);
    case 4151: // ER_ACCOUNT_HAS_BEEN_LOCKED: closed for the time of a restore
        qWarning("Compte fermé : %s", qPrintable(detail));
        return QStringLiteral(
            "Une sauvegarde est en cours de restauration sur le poste serveur : aucun poste ne peut "
            "travailler pendant ce temps. Ce qui est à l'écran est gardé : réessayez dans quelques "
            "minutes. Si cela dure, ouvrez Zelvamor sur le poste serveur.");
    default:
        return {};
    }
}

// Over an encrypted link, a connection whose link died mid-statement fails as a TLS error, not
// as a lost server: once connected, both leave the outcome of what was sent unknown alike.
bool connexion_perdue(unsigned code) {
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == CR_SSL_CONNECTION_ERROR ||
           code == 4031 /* client idle timeout */;
}

// The client library lost track of the results it was owed: every later statement on the
// connection would fail the same way, so it is closed and opened afresh like a lost one.
bool connexion_a_rouvrir(unsigned code) {
    return connexion_perdue(code) || code == CR_COMMANDS_OUT_OF_SYNC;
}

QString message_reouverture(unsigned code, const Connexion::Parametres& p) {
    if (code == CR_COMMANDS_OUT_OF_SYNC)
        return QStringLiteral("L'échange avec le serveur de base de données s'est désordonné ; la "
                              "connexion sera rouverte. Rien n'a été enregistré de cette opération : "
                              "réessayez.");
    return QStringLiteral("Le serveur ne répond plus (%1, port %2) : le réseau est coupé, ou le poste qui "
                          "garde la base de données est arrêté.\nCe qui est à l'écran est gardé : "
                          "réessayez quand le serveur répondra de nouveau.")
        .arg(p.hote, QString::number(p.port));
}

// What the user reads for any other refusal of the server: its own text is English, and goes
// to the log.
QString message_serveur(unsigned code) {
    switch (code) {
    case 1213: // ER_LOCK_DEADLOCK, once Executer_Transaction has tried again
        return QStringLiteral("Un autre poste utilisait les mêmes articles au même moment : l'enregistrement "
                              "n'a pas pu se faire et rien n'a été enregistré. Réessayez.");
    case 1180: // ER_ERROR_DURING_COMMIT
        return QStringLiteral("Le serveur de base de données n'a pas pu valider l'enregistrement : rien n'a "
                              "été enregistré. Réessayez.");
    case 1040: // ER_CON_COUNT_ERROR
        return QStringLiteral("Le serveur de base de données a trop de connexions ouvertes : réessayez dans "
                              "un instant.");
    default:
        return QStringLiteral("Le serveur de base de données a refusé l'opération (erreur %1) : elle n'a pas "
                              "été faite. Le détail est écrit dans le journal du programme (%2).")
            .arg(QString::number(code), Chemin_Journal());
    }
}

// The tills named by their address as the server sees it; the server's own machine connects
// through its loopback.
QString nommer_postes(const QStringList& adresses) {
    QStringList noms;
    for (const QString& a : adresses) {
        const QString nom =
            a == QLatin1String("127.0.0.1") || a == QLatin1String("localhost") || a == QLatin1String("::1")
                ? QStringLiteral("le poste du serveur")
                : QStringLiteral("le poste ") + a;
        if (!noms.contains(nom))
            noms << nom;
    }
    return noms.join(QStringLiteral(", "));
}

QString message_verrou(const QStringList& postes) {
    if (postes.isEmpty())
        return QStringLiteral("Un autre poste enregistre en ce moment les mêmes articles : rien n'a été "
                              "enregistré ici. Réessayez dans un instant.");
    return QStringLiteral("Les mêmes articles sont en cours d'enregistrement sur %1 depuis plusieurs "
                          "secondes : rien n'a été enregistré ici. Réessayez dans un instant ; un poste "
                          "arrêté ou coupé du réseau au milieu d'un enregistrement est libéré par le serveur "
                          "au bout de quelques secondes.")
        .arg(nommer_postes(postes));
}

// The French message raised, with the server's text written to the log beside it.
Erreur_BDD erreur(unsigned code, const QString& message, const QString& detail,
                  const Connexion::Parametres& p) {
    Journaliser(QStringLiteral("Serveur %1, port %2, erreur %3 : %4 — message affiché : %5")
                    .arg(p.hote, QString::number(p.port), QString::number(code), detail, message));
    return Erreur_BDD(code, message, detail);
}

// Bounded waits for a connection whose other end is gone without a word (a cable pulled, a
// machine switched off): keepalive probes after 2 s of silence, and whatever stays
// unacknowledged for 5 s (a statement sent into a dead link, or the probes) ends the
// connection. The connection then fails as lost, within seconds rather than the system's
// two hours.
void borner_attentes(int prise) {
    const int oui = 1;
    const int repos = Delais_Connexion::Keepalive_Repos_s;
    const int intervalle = Delais_Connexion::Keepalive_Intervalle_s;
    const int essais = Delais_Connexion::Keepalive_Essais;
    const unsigned silence = Delais_Connexion::Silence_Reseau_ms;
    ::setsockopt(prise, SOL_SOCKET, SO_KEEPALIVE, &oui, sizeof oui);
    ::setsockopt(prise, IPPROTO_TCP, TCP_KEEPIDLE, &repos, sizeof repos);
    ::setsockopt(prise, IPPROTO_TCP, TCP_KEEPINTVL, &intervalle, sizeof intervalle);
    ::setsockopt(prise, IPPROTO_TCP, TCP_KEEPCNT, &essais, sizeof essais);
    ::setsockopt(prise, IPPROTO_TCP, TCP_USER_TIMEOUT, &silence, sizeof silence);
}

// A statement that only reads, which can be sent again without harm.
bool est_lecture(const QString& sql) {
    QStringView t = QStringView(sql).trimmed();
    while (t.startsWith(u'('))
        t = t.mid(1).trimmed();
    for (const char16_t* mot : {u"SELECT", u"SHOW", u"DESCRIBE", u"EXPLAIN"})
        if (t.startsWith(QStringView(mot), Qt::CaseInsensitive))
            return true;
    return false;
}
} // namespace

bool Issue_Inconnue(unsigned code) {
    return connexion_a_rouvrir(code);
}

QString Hote_Reseau(const QString& hote) {
    const QString h = hote.trimmed();
    if (h.isEmpty() || h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("127.0.0.1");
    return h;
}

Connexion::Connexion() {
    initialiser_bibliotheque();
}

Connexion::~Connexion() {
    deconnecter();
}

void Connexion::definir_parametres(const Parametres& p) {
    if (p == parametres_)
        return;
    deconnecter();
    parametres_ = p;
}

void Connexion::connecter() {
    if (mysql_)
        return;
    if (parametres_.non_appaire)
        throw Erreur_BDD(
            Code_Poste_Non_Appaire,
            QStringLiteral(
                "Ce poste n'est pas encore appairé au poste serveur (%1, port %2) : il ne peut pas "
                "utiliser sa base.\nSur le poste serveur, ouvrez Paramètres > Serveur et cliquez "
                "« Appairer un poste… » ; puis, ici, cliquez « Appairer ce poste… » et tapez le "
                "code affiché.")
                .arg(parametres_.hote, QString::number(parametres_.port)));
    MYSQL* m = mysql_init(nullptr);
    if (!m)
        throw Erreur_BDD(CR_OUT_OF_MEMORY, QStringLiteral("Mémoire insuffisante pour ouvrir la connexion."));
    const unsigned protocole = MYSQL_PROTOCOL_TCP;
    const unsigned delai = Delais_Connexion::Connexion_s;
    const unsigned lecture = Delais_Connexion::Lecture_s;
    const unsigned ecriture = Delais_Connexion::Ecriture_s;
    const my_bool non = 0;
    // A refused option would leave a connection that is not the one the program relies on
    // (the wrong character set, a reconnection behind a transaction's back).
    const auto regler = [m](mysql_option option, const void* valeur, const char* nom) {
        if (mysql_options(m, option, valeur) != 0) {
            mysql_close(m);
            throw Erreur_BDD(CR_UNKNOWN_ERROR,
                             QStringLiteral("La bibliothèque cliente MariaDB a refusé l'option de "
                                            "connexion %1 : la connexion n'est pas ouverte.")
                                 .arg(QLatin1String(nom)));
        }
    };
    regler(MYSQL_OPT_PROTOCOL, &protocole, "MYSQL_OPT_PROTOCOL");
    regler(MYSQL_OPT_CONNECT_TIMEOUT, &delai, "MYSQL_OPT_CONNECT_TIMEOUT");
    // A server that answers nothing while its machine does (a frozen server) is given up after
    // these; a dead link or machine is found much sooner (borner_attentes).
    regler(MYSQL_OPT_READ_TIMEOUT, &lecture, "MYSQL_OPT_READ_TIMEOUT");
    regler(MYSQL_OPT_WRITE_TIMEOUT, &ecriture, "MYSQL_OPT_WRITE_TIMEOUT");
    regler(MYSQL_OPT_RECONNECT, &non, "MYSQL_OPT_RECONNECT");
    regler(MYSQL_SET_CHARSET_NAME, "utf8mb4", "MYSQL_SET_CHARSET_NAME");
    // Literals are escaped by doubling apostrophes only; the server must take a backslash as
    // the character it is, or a typed "\'" would end the literal and the rest become SQL.
    // Checked once connected (verifier_mode_sql).
    regler(MYSQL_INIT_COMMAND,
           "SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), 'NO_BACKSLASH_ESCAPES')",
           "MYSQL_INIT_COMMAND");
    // A row another till holds is waited for a few seconds, then the user is told which till it
    // is; a transaction of this program left idle (its till frozen or cut off mid-save) is ended
    // by the server with its locks, whatever the server's own settings.
    static const QByteArray delais_session =
        QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1, SESSION idle_transaction_timeout = %2")
            .arg(Delais_Connexion::Attente_Verrou_s)
            .arg(Delais_Connexion::Transaction_Inactive_s)
            .toUtf8();
    regler(MYSQL_INIT_COMMAND, delais_session.constData(), "MYSQL_INIT_COMMAND");
    const QByteArray empreinte = parametres_.empreinte.toLatin1();
    if (!empreinte.isEmpty()) {
        // TLS or no connection; the server's certificate is compared with the pinned one before
        // the account's name and answer are sent.
        const my_bool oui = 1;
        regler(MYSQL_OPT_SSL_ENFORCE, &oui, "MYSQL_OPT_SSL_ENFORCE");
        regler(MARIADB_OPT_TLS_PEER_FP, empreinte.constData(), "MARIADB_OPT_TLS_PEER_FP");
    }
    const QByteArray hote = Hote_Reseau(parametres_.hote).toUtf8();
    const QByteArray util = parametres_.utilisateur.toUtf8();
    const QByteArray mdp = parametres_.mot_de_passe.toUtf8();
    const QByteArray base = parametres_.base.toUtf8();
    if (!mysql_real_connect(m, hote.constData(), util.constData(), mdp.constData(),
                            base.isEmpty() ? nullptr : base.constData(), unsigned(parametres_.port), nullptr,
                            CLIENT_MULTI_RESULTS)) {
        const unsigned code = mysql_errno(m);
        const QString detail = QString::fromUtf8(mysql_error(m));
        mysql_close(m);
        QString message = message_connexion(code, parametres_, detail);
        if (message.isEmpty())
            message = message_serveur(code);
        throw erreur(code, message, detail, parametres_);
    }
    borner_attentes(mysql_get_socket(m));
    if (!mode_sql_sur(m)) {
        mysql_close(m);
        throw Erreur_BDD(CR_UNKNOWN_ERROR,
                         QStringLiteral("Le serveur de base de données (%1, port %2) n'a pas pris le mode "
                                        "NO_BACKSLASH_ESCAPES pour cette connexion : elle est refusée, car "
                                        "les textes saisis n'y seraient plus écrits tels quels.")
                             .arg(parametres_.hote)
                             .arg(parametres_.port));
    }
    mysql_ = m;
    if (rappel_connexion_)
        rappel_connexion_();
}

bool Connexion::mode_sql_sur(st_mysql* m) {
    // Read back rather than trusted: every literal's escaping depends on it, and an init
    // command can be lost or undone (a proxy, a server's own init_connect).
    static const char requete[] = "SELECT @@SESSION.sql_mode";
    if (mysql_real_query(m, requete, sizeof requete - 1) != 0)
        return false;
    MYSQL_RES* r = mysql_store_result(m);
    if (!r)
        return false;
    bool sur = false;
    if (MYSQL_ROW ligne = mysql_fetch_row(r); ligne && ligne[0]) {
        const QList<QByteArray> modes = QByteArray(ligne[0]).toUpper().split(',');
        sur = modes.contains(QByteArrayLiteral("NO_BACKSLASH_ESCAPES"));
    }
    mysql_free_result(r);
    return sur;
}

void Connexion::deconnecter() {
    if (mysql_) {
        mysql_close(mysql_);
        mysql_ = nullptr;
        if (profondeur_ > 0)
            perdue_ = true;
    }
}

void Connexion::entrer_transaction() {
    if (profondeur_ == 0)
        perdue_ = gachee_ = false;
    ++profondeur_;
}

void Connexion::sortir_transaction() {
    if (profondeur_ > 0 && --profondeur_ == 0)
        perdue_ = gachee_ = false;
}

void Connexion::lever_erreur() {
    const unsigned code = mysql_errno(mysql_);
    const QString texte = QString::fromUtf8(mysql_error(mysql_));
    if (connexion_a_rouvrir(code)) {
        const QString message = message_reouverture(code, parametres_);
        deconnecter();
        throw erreur(code, message, texte, parametres_);
    }
    if (code == 1205 /* ER_LOCK_WAIT_TIMEOUT */)
        throw erreur(code, message_verrou(postes_bloquants()), texte, parametres_);
    // Raised by our own triggers and procedures (SIGNAL): their text is ours, in French.
    if (code == 1644 /* ER_SIGNAL_EXCEPTION */)
        throw erreur(code, texte, texte, parametres_);
    throw erreur(code, message_serveur(code), texte, parametres_);
}

QStringList Connexion::postes_bloquants() {
    // Asked of the server's own procedure (made by its launcher, which alone may read every
    // session): the tills whose open transaction is older than the wait that just ended. A
    // server without it (started by another launcher) names nobody.
    QStringList adresses;
    static const QByteArray q =
        QByteArrayLiteral("CALL zelvamor_serveur.postes_bloquants(@@SESSION.innodb_lock_wait_timeout - 1)");
    if (mysql_real_query(mysql_, q.constData(), static_cast<unsigned long>(q.size())) != 0)
        return adresses;
    do {
        if (MYSQL_RES* r = mysql_store_result(mysql_)) {
            while (MYSQL_ROW ligne = mysql_fetch_row(r))
                if (ligne[0])
                    adresses << QString::fromUtf8(ligne[0]);
            mysql_free_result(r);
        }
    } while (mysql_next_result(mysql_) == 0);
    return adresses;
}

bool Connexion::fermee_par_le_serveur() const {
    // Nothing is owed on an idle connection: anything to read is the server's goodbye (its
    // idle timeout's error, the end of a restarted server's connection) or an error the
    // keepalive found.
    pollfd p{mysql_get_socket(mysql_), POLLIN | POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0;
}

void Connexion::envoyer(const QString& sql) {
    if (perdue_)
        throw Erreur_BDD(
            CR_SERVER_LOST,
            QStringLiteral("La connexion au serveur a été perdue pendant l'enregistrement : rien "
                           "n'a été enregistré de cette opération. Réessayez."));
    if (gachee_)
        throw Erreur_BDD(0,
                         QStringLiteral("Une étape de l'enregistrement a échoué : rien n'a été enregistré."));
    // A connection the server closed while it sat idle is opened again before anything is sent
    // on it; inside a transaction that is a lost transaction (deconnecter() marks it).
    if (mysql_ && fermee_par_le_serveur()) {
        deconnecter();
        if (perdue_)
            throw erreur(
                CR_SERVER_LOST,
                QStringLiteral("La connexion au serveur a été perdue pendant l'enregistrement : rien "
                               "n'a été enregistré de cette opération. Réessayez."),
                QStringLiteral("connection closed by the server while idle"), parametres_);
    }
    connecter();
    const QByteArray q = sql.toUtf8();
    if (mysql_real_query(mysql_, q.constData(), static_cast<unsigned long>(q.size())) != 0)
        lever_erreur();
}

void Connexion::executer(const QString& sql) {
    envoyer(sql);
    for (;;) {
        if (MYSQL_RES* r = mysql_store_result(mysql_))
            mysql_free_result(r);
        else if (mysql_field_count(mysql_) != 0)
            lever_erreur();
        const int suite = mysql_next_result(mysql_);
        if (suite == -1)
            break;
        if (suite > 0)
            lever_erreur();
    }
}

Donnees_Ptr Connexion::interroger(const QString& sql) {
    // A connection found dead by its first statement (the server restarted, or dropped it
    // while idle) is opened again and a read sent once more, without troubling the user: a
    // read changes nothing. Never inside a transaction, which the server has rolled back, and
    // never for a statement that writes, which the server may have applied.
    // Only a failure met at once: one that came after a wait (the network or the server gone
    // silent) would only be waited for a second time.
    const bool relancable = mysql_ != nullptr && profondeur_ == 0 && est_lecture(sql);
    QElapsedTimer duree;
    duree.start();
    try {
        return interroger_une_fois(sql);
    } catch (const Erreur_BDD& e) {
        if (!relancable || !connexion_perdue(e.code()) || duree.elapsed() > 1000)
            throw;
    }
    return interroger_une_fois(sql);
}

Donnees_Ptr Connexion::interroger_une_fois(const QString& sql) {
    envoyer(sql);
    Donnees_Ptr premier;
    for (;;) {
        // Unbuffered: the rows are converted as they arrive, and never held twice.
        if (MYSQL_RES* r = mysql_use_result(mysql_)) {
            try {
                if (!premier)
                    premier = convertir(r);
                else
                    while (mysql_fetch_row(r)) {
                    }
            } catch (...) {
                // Released, then passed on to the caller unchanged.
                mysql_free_result(r);
                throw;
            }
            // A transfer cut short is a failure, not a shorter list.
            if (const unsigned code = mysql_errno(mysql_); code != 0) {
                const QString texte = QString::fromUtf8(mysql_error(mysql_));
                mysql_free_result(r);
                if (connexion_a_rouvrir(code)) {
                    const QString message = message_reouverture(code, parametres_);
                    deconnecter();
                    throw erreur(code, message, texte, parametres_);
                }
                throw erreur(code, message_serveur(code), texte, parametres_);
            }
            mysql_free_result(r);
        } else if (mysql_field_count(mysql_) != 0) {
            lever_erreur();
        }
        const int suite = mysql_next_result(mysql_);
        if (suite == -1)
            break;
        if (suite > 0)
            lever_erreur();
    }
    return premier ? premier : std::make_shared<const Donnees>();
}

quint64 Connexion::dernier_id() const {
    return mysql_ ? mysql_insert_id(mysql_) : 0;
}
