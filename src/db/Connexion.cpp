#include "Connexion.h"

#include "Erreur_BDD.h"

#include <charconv>
#include <cstring>
#include <errmsg.h>
#include <mutex>
#include <mysql.h>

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
                              "(Paramètres > Serveur).\n\n%3")
            .arg(p.hote, QString::number(p.port), detail);
    case 1130: // ER_HOST_NOT_PRIVILEGED
        return QStringLiteral(
                   "Le serveur de base de données (%1, port %2) refuse les connexions de ce poste : "
                   "il n'admet que les postes des réseaux privés du magasin.\n\n%3")
            .arg(p.hote, QString::number(p.port), detail);
    case 1045: // ER_ACCESS_DENIED_ERROR
        if (!p.empreinte.isEmpty()) {
            qWarning("Connexion refusée : %s", qPrintable(detail));
            return QStringLiteral(
                       "Le poste serveur (%1, port %2) a refusé le compte de ce poste : ce poste a "
                       "été désappairé, ou le poste serveur a été réinstallé. Appairez-le de "
                       "nouveau (un code s'obtient sur le poste serveur, Paramètres > Serveur).")
                .arg(p.hote, QString::number(p.port));
        }
        return QStringLiteral(
                   "Le serveur de base de données (%1, port %2) a refusé le compte de connexion.\n\n%3")
            .arg(p.hote, QString::number(p.port), detail);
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
        return QStringLiteral("La base de données « %1 » n'existe pas sur le serveur.\n\n%2")
            .arg(p.base, detail);
    default:
        return detail;
    }
}

bool connexion_perdue(unsigned code) {
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == 4031 /* client idle timeout */;
}

// The client library lost track of the results it was owed: every later statement on the
// connection would fail the same way, so it is closed and opened afresh like a lost one.
bool connexion_a_rouvrir(unsigned code) {
    return connexion_perdue(code) || code == CR_COMMANDS_OUT_OF_SYNC;
}

QString message_reouverture(unsigned code, const Connexion::Parametres& p, const QString& detail) {
    if (code == CR_COMMANDS_OUT_OF_SYNC)
        return QStringLiteral("L'échange avec le serveur de base de données s'est désordonné ; la "
                              "connexion sera rouverte. Rien n'a été enregistré de cette opération : "
                              "réessayez.\n\n%1")
            .arg(detail);
    return message_connexion(code, p, detail);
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
    const unsigned delai = 5;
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
    regler(MYSQL_OPT_RECONNECT, &non, "MYSQL_OPT_RECONNECT");
    regler(MYSQL_SET_CHARSET_NAME, "utf8mb4", "MYSQL_SET_CHARSET_NAME");
    // Literals are escaped by doubling apostrophes only; the server must take a backslash as
    // the character it is, or a typed "\'" would end the literal and the rest become SQL.
    // Checked once connected (verifier_mode_sql).
    regler(MYSQL_INIT_COMMAND,
           "SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), 'NO_BACKSLASH_ESCAPES')",
           "MYSQL_INIT_COMMAND");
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
        throw Erreur_BDD(code, message_connexion(code, parametres_, detail));
    }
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
        const QString message = message_reouverture(code, parametres_, texte);
        deconnecter();
        throw Erreur_BDD(code, message);
    }
    if (code == 1213 /* ER_LOCK_DEADLOCK */ || code == 1205 /* ER_LOCK_WAIT_TIMEOUT */)
        // The server has given the transaction up for another workstation's: what the cashier
        // must read is that, not the server's English (Executer_Transaction retries it first).
        throw Erreur_BDD(code, QStringLiteral("Un autre poste utilisait les mêmes articles au même moment : "
                                              "l'enregistrement n'a pas pu se faire et rien n'a été "
                                              "enregistré. Réessayez.\n\n%1")
                                   .arg(texte));
    throw Erreur_BDD(code, texte);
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
    const bool relancable = mysql_ != nullptr && profondeur_ == 0 && est_lecture(sql);
    try {
        return interroger_une_fois(sql);
    } catch (const Erreur_BDD& e) {
        if (!relancable || !connexion_perdue(e.code()))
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
                    const QString message = message_reouverture(code, parametres_, texte);
                    deconnecter();
                    throw Erreur_BDD(code, message);
                }
                throw Erreur_BDD(code, texte);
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
