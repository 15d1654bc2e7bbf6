/*
 * Runs both ends of pairing over one TLS connection, as compact JSON messages of one line each. On
 * the server till, Serveur_Appairage owns a listening Ecoute and at most one Session at a time.
 * Demarrer loads the certificate and key, draws the code and starts the timer. Each Session reads
 * the till's greeting and then its proof, and every ending goes through Fin_Session, while Arreter
 * closes the listener and clears the code. On the till, Appairer_Ce_Poste drives the same exchange
 * with blocking calls under one deadline, and Enregistrer_Appairage then stores the result and
 * repoints the settings and the database connection.
 */
#include "Appairage.h"

#include "Base_Donnees.h"
#include "Configuration.h"
#include "Erreur_BDD.h"
#include "Fichier_Ini.h"
#include "Session.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

namespace {
// These are the characters a code is drawn from. Normaliser_Code_Appairage also uses this list to
// reject anything a generated code could not contain.
const QByteArray Alphabet = QByteArrayLiteral("ABCDEFGHJKMNPQRSTUVWXYZ23456789");
// This fixed prefix of the PBKDF2 salt is followed by both random values, so each session derives
// a different key from the same code.
const QByteArray Sel = QByteArrayLiteral("zelvamor-appairage");
// A line longer than this is nobody's message: the session ends.
constexpr qint64 Ligne_Max = 4096;
// A session (from the connection to the last answer) that takes longer is abandoned.
constexpr int Delai_Session_Ms = 30000;
// Size in bytes of each side's random value. It must be a multiple of 4, because alea fills it as
// 32-bit words.
constexpr int Taille_Alea = 32;

QByteArray alea() {
    QByteArray b(Taille_Alea, Qt::Uninitialized);
    // Fills Taille_Alea / 4 = 8 words of 4 bytes each, which is exactly the 32 bytes of b.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(b.data()), Taille_Alea / 4);
    return b;
}

// Both sides call this with the normalized code and the two random values in the same order. They
// therefore reach the same 32-byte key only when they hold the same code.
QByteArray cle_de(const QString& code, const QByteArray& alea_poste, const QByteArray& alea_serveur) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, code.toUtf8(),
                                              Sel + alea_poste + alea_serveur, Tours_Derivation, 32);
}

// qui names the sender ("poste" or "serveur"), so the till's proof cannot be sent back as the
// server's. empreinte binds the proof to the certificate that each side sees.
QByteArray preuve(const QByteArray& cle, const char* qui, const QByteArray& empreinte,
                  const QByteArray& alea_poste, const QByteArray& alea_serveur) {
    return QMessageAuthenticationCode::hash(QByteArray(qui) + empreinte + alea_poste + alea_serveur, cle,
                                            QCryptographicHash::Sha256);
}

// In a time that does not depend on where they differ.
bool egales(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    // Differences are ORed into d over the whole length, instead of returning at the first byte
    // that differs.
    unsigned char d = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        d |= static_cast<unsigned char>(a[i] ^ b[i]);
    return d == 0;
}

QByteArray ligne_json(const QJsonObject& o) {
    // canReadLine on the other side waits for this trailing newline, and Compact keeps the JSON
    // itself on a single line.
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray octets_hexa(const QJsonObject& o, const char* cle, qsizetype taille) {
    // A missing key, text that is not hex or a wrong length all give an empty array, which callers
    // treat as a malformed message.
    const QByteArray b = QByteArray::fromHex(o.value(QLatin1String(cle)).toString().toLatin1());
    return b.size() == taille ? b : QByteArray();
}

// A dual-stack listener can report an IPv4 peer as an IPv4-mapped IPv6 address. This returns the
// plain IPv4 form when the conversion succeeds, and the address unchanged otherwise.
QString sans_ipv4_mappee(const QHostAddress& a) {
    bool ok = false;
    const QHostAddress v4(a.toIPv4Address(&ok));
    return ok ? v4.toString() : a.toString();
}

// Sent as the refusal when the proof is wrong or arrives after the code's time has ended.
const QString Refus_Code = QStringLiteral(
    "Le code d'appairage est faux, expiré ou déjà utilisé. Affichez un nouveau code sur le poste serveur "
    "(Paramètres > Serveur, « Appairer un poste… ») et recommencez.");
} // namespace

// Draws eight characters from Alphabet with the system generator and inserts a dash before the
// fifth, which gives the "ABCD-EFGH" shape.
QString Nouveau_Code_Appairage() {
    QString c;
    for (int i = 0; i < 8; ++i) {
        if (i == 4)
            c += QLatin1Char('-');
        c += QLatin1Char(Alphabet[QRandomGenerator::system()->bounded(int(Alphabet.size()))]);
    }
    return c;
}

// Skips spaces and dashes, upper-cases the other characters and fails on the first one outside
// Alphabet; the result must then have exactly eight characters. Example: " k7qm-3txa " gives
// "K7QM3TXA", while "K7QM-3TX" gives an empty text.
QString Normaliser_Code_Appairage(const QString& saisi) {
    QString c;
    for (const QChar ch : saisi) {
        if (ch.isSpace() || ch == QLatin1Char('-'))
            continue;
        const QChar m = ch.toUpper();
        // Characters beyond ASCII are rejected before the char cast, so that cast never truncates
        // them onto an ASCII letter.
        if (m.unicode() > 127 || !Alphabet.contains(char(m.unicode())))
            return {};
        c += m;
    }
    return c.size() == 8 ? c : QString();
}

// The listening socket: each connection becomes a TLS session.
class Serveur_Appairage::Ecoute : public QTcpServer {
public:
    explicit Ecoute(Serveur_Appairage& serveur) : serveur_(serveur) {}

protected:
    // Hands each accepted descriptor to the server, which decides whether to open a session or
    // drop the connection.
    void incomingConnection(qintptr descripteur) override { serveur_.Nouvelle_Connexion(descripteur); }

private:
    Serveur_Appairage& serveur_;
};

// One till's attempt, from its connection to the server's answer.
class Serveur_Appairage::Session : public QObject {
public:
    // The session is a child of the server, so it goes when the server does. It also removes
    // itself through finir.
    Session(Serveur_Appairage& serveur, qintptr descripteur) : QObject(&serveur), serveur_(serveur) {
        socket_ = new QSslSocket(this);
        // Caps what Qt buffers from this peer at two maximal lines, so a peer that never sends a
        // newline cannot fill memory.
        socket_->setReadBufferSize(Ligne_Max * 2);
        if (!socket_->setSocketDescriptor(descripteur)) {
            // finir is deferred so that the constructor returns and Nouvelle_Connexion stores
            // session_ before Fin_Session clears it. Otherwise session_ would point at a session
            // that has already ended.
            QTimer::singleShot(0, this, [this] { finir(); });
            return;
        }
        adresse_ = sans_ipv4_mappee(socket_->peerAddress());
        socket_->setLocalCertificate(serveur.certificat_);
        socket_->setPrivateKey(serveur.cle_);
        // The till presents no certificate. Only the server's certificate matters here, through
        // its fingerprint inside the proofs.
        socket_->setPeerVerifyMode(QSslSocket::VerifyNone);
        empreinte_ = serveur.certificat_.digest(QCryptographicHash::Sha256);
        connect(socket_, &QSslSocket::readyRead, this, [this] { lire(); });
        connect(socket_, &QSslSocket::disconnected, this, [this] { finir(); });
        connect(socket_, &QSslSocket::errorOccurred, this, [this] { finir(); });
        // This deadline covers the whole session from the connection, so a till that stalls
        // between messages is dropped after Delai_Session_Ms.
        QTimer::singleShot(Delai_Session_Ms, this, [this] { finir(); });
        socket_->startServerEncryption();
    }

private:
    void lire() {
        // Handles every complete line already buffered. socket_ becomes null once lacher_socket
        // hands the socket off, and fini_ stops the loop after the session has ended.
        while (socket_ && socket_->canReadLine()) {
            const QJsonObject o = QJsonDocument::fromJson(socket_->readLine(Ligne_Max)).object();
            // The first line is taken as the greeting, recognized by the till's random value still
            // being empty. Every later line is taken as the proof.
            if (alea_poste_.isEmpty())
                bonjour(o);
            else
                verifier(o);
            if (fini_)
                return;
        }
        // A partial line that passes Ligne_Max without a newline ends the session.
        if (socket_ && socket_->bytesAvailable() > Ligne_Max)
            finir();
    }

    void bonjour(const QJsonObject& o) {
        alea_poste_ = octets_hexa(o, "alea", Taille_Alea);
        // Rejects a greeting that lacks "appairage": 1 or a 32-byte random value. In that case
        // alea_poste_ stays empty and the session ends.
        if (o.value(QLatin1String("appairage")).toInt() != 1 || alea_poste_.isEmpty()) {
            finir();
            return;
        }
        // The name is cut to 100 characters, the same limit the till applies before sending.
        nom_ = o.value(QLatin1String("poste")).toString().left(100);
        alea_serveur_ = alea();
        socket_->write(ligne_json({{QStringLiteral("alea"), QString::fromLatin1(alea_serveur_.toHex())}}));
    }

    void verifier(const QJsonObject& o) {
        // A malformed proof ends the session without spending the code, because nothing about the
        // code has been tested yet.
        const QByteArray recue = octets_hexa(o, "preuve", 32);
        if (recue.isEmpty()) {
            finir();
            return;
        }
        // From here on the code is spent, whatever the answer.
        const QString code = Normaliser_Code_Appairage(serveur_.code_);
        // fin_ is kept in local time. Both sides are converted to UTC, so the comparison does not
        // depend on the time zone.
        const bool a_temps = QDateTime::currentDateTimeUtc() <= serveur_.fin_.toUTC();
        const QByteArray cle = cle_de(code, alea_poste_, alea_serveur_);
        // Any mismatch or lateness goes through refuser, which stops the listener and clears the
        // code, so a peer gets only one guess.
        if (!a_temps || !egales(recue, preuve(cle, "poste", empreinte_, alea_poste_, alea_serveur_))) {
            refuser(Refus_Code);
            emit serveur_.Code_Perdu(
                a_temps
                    ? QStringLiteral("Le poste %1 a donné un code faux : ce code ne sert plus.").arg(adresse_)
                    : QStringLiteral("Le code a expiré."));
            return;
        }
        Compte_Poste compte;
        try {
            // creer_ is called only after the proof has checked out. An Erreur_BDD raised here
            // also spends the code.
            compte = serveur_.creer_(nom_, adresse_);
        } catch (const Erreur_BDD& e) {
            qWarning("Appairage : le compte du poste n'a pas pu être créé : %s", qPrintable(e.message()));
            refuser(
                QStringLiteral("Le poste serveur n'a pas pu créer le compte de ce poste. Réessayez avec un "
                               "nouveau code."));
            emit serveur_.Code_Perdu(
                QStringLiteral("Le compte du poste %1 n'a pas pu être créé : %2").arg(adresse_, e.message()));
            return;
        }
        // The server's proof, the account and the password travel in one line. The till checks the
        // proof before it takes the account.
        socket_->write(ligne_json(
            {{QStringLiteral("preuve"),
              QString::fromLatin1(preuve(cle, "serveur", empreinte_, alea_poste_, alea_serveur_).toHex())},
             {QStringLiteral("compte"), compte.compte},
             {QStringLiteral("mot_de_passe"), compte.mot_de_passe}}));
        lacher_socket();
        // finir hands the session to deleteLater, so the values the signal needs are copied first
        // and the server is reached through a local reference.
        const QString nom = nom_, adresse = adresse_;
        Serveur_Appairage& serveur = serveur_;
        finir();
        // Listening stops here, so no other till can use the code that was just spent.
        serveur.Arreter();
        emit serveur.Poste_Appaire(nom, adresse);
    }

    void refuser(const QString& raison) {
        socket_->write(ligne_json({{QStringLiteral("refus"), raison}}));
        lacher_socket();
        Serveur_Appairage& serveur = serveur_;
        finir();
        serveur.Arreter();
    }

    // The last answer goes out before anyone is told (a program may end right after), and the
    // socket lives on, alone, until the other side has it.
    void lacher_socket() {
        // Blocks for up to 5 seconds per wait until the encrypted answer has left. The reply is
        // therefore out before any signal that could end the program.
        QSslSocket* s = socket_;
        s->flush();
        while (s->bytesToWrite() > 0 && s->waitForBytesWritten(5000)) {
        }
        // The socket is cut from the session's slots and from its parent, so the session's
        // deletion does not take the socket with it.
        s->disconnect(this);
        s->setParent(nullptr);
        socket_ = nullptr;
        // The socket deletes itself when the peer disconnects, or after Delai_Session_Ms at the
        // latest.
        connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
        QTimer::singleShot(Delai_Session_Ms, s, &QObject::deleteLater);
        s->disconnectFromHost();
        // When the socket is already closed, deletion is scheduled here instead of waiting for the
        // timer.
        if (s->state() == QAbstractSocket::UnconnectedState)
            s->deleteLater();
    }

    void finir() {
        // finir can be reached several times: through an error, a disconnect, the deadline or the
        // deferred call. Only the first call tells the server and schedules deletion.
        if (fini_)
            return;
        fini_ = true;
        serveur_.Fin_Session();
        deleteLater();
    }

    Serveur_Appairage& serveur_;
    QSslSocket* socket_ = nullptr;
    QString adresse_;
    QString nom_;
    QByteArray empreinte_;
    QByteArray alea_poste_;
    QByteArray alea_serveur_;
    bool fini_ = false;
};

Serveur_Appairage::Serveur_Appairage(Creer_Compte creer, QObject* parent)
    : QObject(parent), creer_(std::move(creer)), minuterie_(new QTimer(this)) {
    minuterie_->setSingleShot(true);
    connect(minuterie_, &QTimer::timeout, this, [this] {
        // A till whose proof is on its way is answered; the code is refused to it by time.
        if (session_)
            return;
        Arreter();
        emit Expire();
    });
}

Serveur_Appairage::~Serveur_Appairage() {
    // Closes the listener. Sessions are children of this object and are destroyed with it.
    Arreter();
}

bool Serveur_Appairage::Demarrer(quint16 port, QString* erreur, int validite_s, const QString& adresse) {
    // A restart first drops any previous listener and clears the old code.
    Arreter();
    const auto echec = [erreur](const QString& raison) {
        if (erreur)
            *erreur = raison;
        return false;
    };
    if (!QSslSocket::supportsSsl())
        return echec(
            QStringLiteral("La bibliothèque TLS (OpenSSL) est introuvable : l'appairage est impossible."));
    // Both files must open, and a failure to open either one gives the same message.
    QFile c(Fichier_Certificat_Serveur()), k(Fichier_Cle_Serveur());
    if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly))
        return echec(
            QStringLiteral("Le certificat du serveur est introuvable (%1) : cochez « Partager ce serveur sur "
                           "le réseau local », validez, puis redémarrez Zelvamor sur ce poste avant "
                           "d'appairer un poste.")
                .arg(Dossier_Partage()));
    certificat_ = QSslCertificate(c.readAll(), QSsl::Pem);
    // The key is read as a PEM elliptic-curve key. A key of any other kind loads as null and is
    // reported just below.
    cle_ = QSslKey(k.readAll(), QSsl::Ec, QSsl::Pem);
    if (certificat_.isNull() || cle_.isNull())
        return echec(
            QStringLiteral("Le certificat ou la clé du serveur (%1) est illisible.").arg(Dossier_Partage()));
    ecoute_ = std::make_unique<Ecoute>(*this);
    // An empty address listens on all interfaces; otherwise only the given one is used.
    const QHostAddress ici = adresse.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(adresse);
    if (!ecoute_->listen(ici, port)) {
        const QString raison = ecoute_->errorString();
        ecoute_.reset();
        qWarning("Appairage : écoute impossible sur le port %u : %s", port, qPrintable(raison));
        return echec(QStringLiteral("L'appairage ne peut pas écouter sur le port %1 : un autre programme "
                                    "l'utilise peut-être.")
                         .arg(port));
    }
    // The code and deadline are set only after listening succeeds, so a failed start leaves Code()
    // empty, since Arreter cleared it.
    code_ = Nouveau_Code_Appairage();
    fin_ = QDateTime::currentDateTime().addSecs(validite_s);
    // Example: validite_s = 300 gives a 300000 ms timer and an fin_ five minutes from now.
    minuterie_->start(validite_s * 1000);
    return true;
}

// Can be called repeatedly. With no listener, only the timer and the code are reset, and open
// sessions are left to end by themselves.
void Serveur_Appairage::Arreter() {
    if (ecoute_) {
        ecoute_->close();
        ecoute_.reset();
    }
    minuterie_->stop();
    code_.clear();
}

bool Serveur_Appairage::En_Attente() const {
    // True only while the listener exists and is listening.
    return ecoute_ && ecoute_->isListening();
}

void Serveur_Appairage::Nouvelle_Connexion(qintptr descripteur) {
    // One till at a time: the others are turned away until its proof is in.
    if (session_ || !En_Attente()) {
        // A turned-away connection is still adopted and aborted, so its descriptor gets closed.
        QTcpSocket refus;
        refus.setSocketDescriptor(descripteur);
        refus.abort();
        return;
    }
    // The session parents itself to this server. session_ is cleared by Fin_Session and is never
    // deleted here.
    session_ = new Session(*this, descripteur);
}

void Serveur_Appairage::Fin_Session() {
    // However the session ended, if the code's time has passed in the meantime, the expiry held
    // back by the timer is applied now.
    session_ = nullptr;
    if (En_Attente() && QDateTime::currentDateTime() > fin_) {
        Arreter();
        emit Expire();
    }
}

namespace {
// One line of the server's, within the time left.
QJsonObject lire_ligne(QSslSocket& s, const QElapsedTimer& montre, int delai_ms, bool* ok) {
    // Waits in slices bounded by the time left on montre, so both reads share one deadline.
    while (!s.canReadLine()) {
        const qint64 reste = delai_ms - montre.elapsed();
        // Fails when the time is up, when the pending data already passes Ligne_Max without a
        // newline, or when a wait ends with no data.
        if (reste <= 0 || s.bytesAvailable() > Ligne_Max || !s.waitForReadyRead(int(reste))) {
            *ok = false;
            return {};
        }
    }
    *ok = true;
    // JSON that cannot be parsed gives an empty object, which callers reject because its fields
    // are missing.
    return QJsonDocument::fromJson(s.readLine(Ligne_Max)).object();
}
} // namespace

Issue_Appairage Appairer_Ce_Poste(const QString& adresse, int port, const QString& code,
                                  const QString& nom_poste) {
    Issue_Appairage r;
    // The code is checked locally first, so a typing mistake never reaches the server and never
    // spends the code shown there.
    const QString normalise = Normaliser_Code_Appairage(code);
    if (normalise.isEmpty()) {
        r.message = QStringLiteral("Le code d'appairage a huit caractères, lettres et chiffres (par exemple "
                                   "K7QM-3TXA), tels que le poste serveur les affiche.");
        return r;
    }
    if (!QSslSocket::supportsSsl()) {
        r.message =
            QStringLiteral("La bibliothèque TLS (OpenSSL) est introuvable : l'appairage est impossible.");
        return r;
    }
    // Example: a database port of 3306 means the pairing connects to 3307.
    const int port_appairage = Port_Appairage(port);
    const QString injoignable =
        QStringLiteral("Le poste serveur (%1) n'attend pas d'appairage sur le port %2 : affichez-y un code "
                       "(Paramètres > Serveur, « Appairer un poste… ») et tapez-le ici pendant qu'il est "
                       "affiché. Vérifiez aussi l'adresse, et que son pare-feu laisse passer ce port.")
            .arg(adresse)
            .arg(port_appairage);
    // One clock covers the whole exchange, handshake included, so both reads must finish within
    // Delai_Session_Ms of this start.
    QElapsedTimer montre;
    montre.start();
    QSslSocket s;
    // The certificate is not known yet: it is what the proofs are bound to.
    s.setPeerVerifyMode(QSslSocket::VerifyNone);
    s.connectToHostEncrypted(adresse, quint16(port_appairage));
    if (!s.waitForEncrypted(10000)) {
        qWarning("Appairage : %s", qPrintable(s.errorString()));
        r.message = injoignable;
        return r;
    }
    const QSslCertificate certificat = s.peerCertificate();
    // This is the same SHA-256 fingerprint the server uses in its proofs, so a different
    // certificate on the path makes the two proofs disagree.
    const QByteArray empreinte = certificat.digest(QCryptographicHash::Sha256);
    const QByteArray alea_poste = alea();
    s.write(ligne_json({{QStringLiteral("appairage"), 1},
                        {QStringLiteral("poste"), nom_poste.left(100)},
                        {QStringLiteral("alea"), QString::fromLatin1(alea_poste.toHex())}}));
    s.flush();
    bool ok = false;
    const QJsonObject reponse = lire_ligne(s, montre, Delai_Session_Ms, &ok);
    // A timeout and a malformed answer are both reported as a pairing server that cannot be
    // reached.
    const QByteArray alea_serveur = octets_hexa(reponse, "alea", Taille_Alea);
    if (!ok || alea_serveur.isEmpty()) {
        r.message = injoignable;
        return r;
    }
    const QByteArray cle = cle_de(normalise, alea_poste, alea_serveur);
    s.write(ligne_json(
        {{QStringLiteral("preuve"),
          QString::fromLatin1(preuve(cle, "poste", empreinte, alea_poste, alea_serveur).toHex())}}));
    s.flush();
    const QJsonObject fin = lire_ligne(s, montre, Delai_Session_Ms, &ok);
    if (!ok) {
        r.message = injoignable;
        return r;
    }
    // A refusal is shown as the server worded it, cut to 500 characters.
    if (fin.contains(QLatin1String("refus"))) {
        r.message = fin.value(QLatin1String("refus")).toString().left(500);
        return r;
    }
    // An answer whose proof is missing or wrong is rejected before any of its other fields are
    // taken.
    if (!egales(octets_hexa(fin, "preuve", 32),
                preuve(cle, "serveur", empreinte, alea_poste, alea_serveur))) {
        r.message =
            QStringLiteral("La machine qui a répondu à l'adresse %1 ne connaît pas ce code : ce n'est pas le "
                           "poste serveur. Rien n'a été enregistré ; prévenez le responsable du magasin.")
                .arg(adresse);
        return r;
    }
    r.appairage.serveur = adresse;
    // The stored port is the database port, not the pairing port.
    r.appairage.port = port;
    r.appairage.compte = fin.value(QLatin1String("compte")).toString();
    r.appairage.mot_de_passe = fin.value(QLatin1String("mot_de_passe")).toString();
    // The stored fingerprint is SHA-1 in upper-case hex, unlike the SHA-256 fingerprint used in
    // the proofs.
    r.appairage.empreinte =
        QString::fromLatin1(certificat.digest(QCryptographicHash::Sha1).toHex()).toUpper();
    r.appairage.date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // A proof that checks out but comes without an account still fails, and reussi stays false.
    if (r.appairage.compte.isEmpty() || r.appairage.mot_de_passe.isEmpty()) {
        r.message = QStringLiteral(
            "Le poste serveur n'a pas donné de compte à ce poste : recommencez avec un nouveau "
            "code.");
        return r;
    }
    r.reussi = true;
    return r;
}

bool Enregistrer_Appairage(const Appairage& appairage, QString* erreur) {
    QString raison;
    // The pairing file is written first; the settings and the connection change only if that write
    // succeeds.
    if (!Ecrire_Appairage(appairage, &raison)) {
        if (erreur)
            *erreur = QStringLiteral("L'appairage n'a pas pu être enregistré (%1) : %2")
                          .arg(Dossier_Reglages(), raison);
        return false;
    }
    Ecrire_Adresse_Serveur(appairage.serveur);
    Fichier_Ini(Config::Parametres)
        .ecrire_entier(Config::Section_Parametres, QStringLiteral("Port_ZV"), appairage.port);
    // Points this run's database connection at the paired server with the new account, passing
    // along the session's current base choice.
    Base_Donnees::Choisir(appairage.serveur, appairage.port, Session_Courante().base.choix);
    return true;
}
