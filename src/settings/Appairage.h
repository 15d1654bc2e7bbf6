#pragma once

#include "Acces_Serveur.h"
#include "Postes_Appaires.h"

#include <QDateTime>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QTimer>
#include <functional>
#include <memory>

// Pairing a till with the server till, so that it gets an account of its own on the server
// and the fingerprint of the server's certificate, without anybody reading or typing either.
//
// The server till shows a code of eight characters and, while it is shown (a few minutes at
// most), listens on the port that follows its database's. The till connects there over TLS,
// with the certificate the server's database uses, and both prove that they know the code,
// bound to the certificate each of them sees:
//
//   till   -> {"appairage": 1, "poste": its name, "alea": nT}
//   server -> {"alea": nS}
//   till   -> {"preuve": HMAC(K, "poste" | F | nT | nS)}
//   server -> {"preuve": HMAC(K, "serveur" | F | nT | nS), "compte": ..., "mot_de_passe": ...}
//             or {"refus": the reason, in French}
//
// K = PBKDF2-HMAC-SHA256(code, "zelvamor-appairage" | nT | nS, Tours_Derivation), F = SHA-256 of
// the certificate. A machine in the middle shows the till another certificate: the proofs then
// differ, and it cannot forge them without the code; guessing the code from a proof it caught
// costs about 2^40 slow derivations, for a code that lives a few minutes. The first proof, right
// or wrong, spends the code, and a code that is not shown any more opens nothing: a code seen
// once, later on, gives nothing. What the till keeps is written readable by the shop's group
// only (Acces_Serveur.h).

inline constexpr int Duree_Code_Secondes = 300;
inline constexpr int Tours_Derivation = 200000;
// The pairing listens on the port after the database's (3307 beside 3306).
inline int Port_Appairage(int port_base) {
    return port_base + 1;
}

// A new code, "ABCD-EFGH": eight characters among 31 that no keyboard or eye confuses (no I,
// L, O, 0 or 1).
QString Nouveau_Code_Appairage();
// The code as typed (any case, spaces and dashes anywhere) in its eight characters, or an
// empty text when it cannot be one.
QString Normaliser_Code_Appairage(const QString& saisi);

// The server till's side. It answers one till: the first proof, right or wrong, spends the code
// and the listening stops; so does the end of the code's time.
class Serveur_Appairage : public QObject {
    Q_OBJECT
public:
    // Makes the new till's account (its name and address as the server sees it); raises
    // Erreur_BDD on failure.
    using Creer_Compte = std::function<Compte_Poste(const QString& nom, const QString& adresse)>;

    explicit Serveur_Appairage(Creer_Compte creer, QObject* parent = nullptr);
    ~Serveur_Appairage() override;

    // Reads the server's certificate and key (those of its database), draws a new code and
    // listens on port (all addresses unless told) for validite_s seconds. False with the
    // reason in French.
    bool Demarrer(quint16 port, QString* erreur, int validite_s = Duree_Code_Secondes,
                  const QString& adresse = {});
    void Arreter();
    bool En_Attente() const;
    QString Code() const { return code_; }
    QDateTime Fin() const { return fin_; }

signals:
    void Poste_Appaire(const QString& nom, const QString& adresse);
    // The code is spent without a till paired: a wrong proof, or the account could not be made.
    void Code_Perdu(const QString& raison);
    void Expire();

private:
    class Session;
    class Ecoute;
    void Nouvelle_Connexion(qintptr descripteur);
    void Fin_Session();

    Creer_Compte creer_;
    std::unique_ptr<Ecoute> ecoute_;
    QSslCertificate certificat_;
    QSslKey cle_;
    QString code_;
    QDateTime fin_;
    Session* session_ = nullptr;
    QTimer* minuterie_;
};

// The till's side: connects to the server till at adresse (its database port given; the pairing
// uses the next one), proves the code and checks the server's proof. Blocking, a few seconds at
// most. Nothing is written here.
struct Issue_Appairage {
    bool reussi = false;
    QString message; // why not, in French
    Appairage appairage;
};
Issue_Appairage Appairer_Ce_Poste(const QString& adresse, int port, const QString& code,
                                  const QString& nom_poste);

// Keeps what pairing gave (Appairage.ini), points the settings at that server (Server_Adress_ZV,
// Port_ZV) and this run's connections at it with the new account. False with the reason.
bool Enregistrer_Appairage(const Appairage& appairage, QString* erreur);
