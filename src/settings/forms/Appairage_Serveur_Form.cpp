/*
 * Runs the server side of pairing: it holds a Serveur_Appairage whose callback creates a till's
 * account through a maintenance connection on the database port, and it shows the code that server
 * draws, this machine's addresses, a countdown and a status line. Nouveau_Code starts listening on
 * Port_Appairage(port) and a one-second timer drives Afficher_Temps while the server waits. The
 * server's three signals (till paired, code lost, code expired) all end in Dire, which refreshes
 * the countdown and colours the status green or red. appaires_ counts the pairings made while the
 * dialog exists.
 */
#include "Appairage_Serveur_Form.h"

#include "Appairage.h"
#include "Habillage_Dialogue.h"
#include "Interlocuteur.h"

#include <QHostAddress>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The addresses the other tills may type: this machine's own on the shop's networks.
QString adresses_de_ce_poste() {
    // Only non-loopback IPv4 addresses are listed: the other till's field accepts only IPv4, and a
    // loopback address typed there would name that till itself.
    QStringList r;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            r << a.toString();
    return r.isEmpty() ? QStringLiteral("(aucune adresse réseau : ce poste n'est relié à aucun réseau)")
                       : r.join(QStringLiteral(" ou "));
}
} // namespace

Appairage_Serveur_Form::Appairage_Serveur_Form(int port, QWidget* parent)
    : QDialog(parent), port_(port), serveur_(new Serveur_Appairage(
                                        [port](const QString& nom, const QString& adresse) {
                                            Connexion c;
                                            c.definir_parametres(Parametres_Entretien(port));
                                            return Creer_Compte_Poste(c, nom, adresse);
                                        },
                                        this)) {
    setObjectName(QStringLiteral("Appairage_Serveur_Form"));
    setWindowTitle(QStringLiteral("Appairage"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumWidth(460);

    auto* consigne =
        new QLabel(QStringLiteral("Sur le nouveau poste, cliquez « Appairer ce poste… » (dans la "
                                  "fenêtre de connexion, ou Paramètres > Serveur) puis tapez :"),
                   this);
    consigne->setWordWrap(true);
    adresses_ = new QLabel(this);
    adresses_->setObjectName(QStringLiteral("Adresses_Label"));
    adresses_->setWordWrap(true);
    // Selectable so the user can copy the addresses; the code label below is made selectable the
    // same way.
    adresses_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    code_ = new QLabel(this);
    code_->setObjectName(QStringLiteral("Code_Label"));
    code_->setAlignment(Qt::AlignCenter);
    code_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    code_->setStyleSheet(
        QStringLiteral("font-size: 28pt; font-weight: bold; letter-spacing: 4px; color: #1c2a3a; "
                       "background: #eef3fa; border: 1px solid #c9d6e8; padding: 10px;"));
    temps_ = new QLabel(this);
    temps_->setObjectName(QStringLiteral("Temps_Label"));
    temps_->setAlignment(Qt::AlignCenter);
    temps_->setStyleSheet(QStringLiteral("color: #5b6776;"));
    etat_ = new QLabel(this);
    etat_->setObjectName(QStringLiteral("Etat_Label"));
    etat_->setWordWrap(true);

    auto* contenu = new QVBoxLayout;
    contenu->setSpacing(10);
    contenu->addWidget(consigne);
    contenu->addWidget(adresses_);
    contenu->addWidget(code_);
    contenu->addWidget(temps_);
    contenu->addWidget(etat_);
    contenu->addStretch();
    const Boutons_Dialogue boutons = Disposer_Dialogue(*this, QStringLiteral("Appairer un poste"), contenu,
                                                       QStringLiteral("Nouveau code"));
    nouveau_ = boutons.valider;
    nouveau_->setObjectName(QStringLiteral("Nouveau_Code_Button"));
    // The cancel button keeps its reject connection from Disposer_Dialogue; only its caption
    // changes.
    boutons.annuler->setText(QStringLiteral("Fermer"));
    connect(nouveau_, &QPushButton::clicked, this, [this] { Nouveau_Code(); });

    horloge_ = new QTimer(this);
    // One tick per second matches the seconds shown in the countdown.
    horloge_->setInterval(1000);
    connect(horloge_, &QTimer::timeout, this, [this] { Afficher_Temps(); });
    connect(serveur_, &Serveur_Appairage::Poste_Appaire, this,
            [this](const QString& nom, const QString& adresse) {
                // Counted before the message, so Appaires() already includes this till when the
                // status appears.
                ++appaires_;
                Dire(QStringLiteral(
                         "Le poste « %1 » (%2) est appairé : il peut se connecter. Pour un autre poste, "
                         "cliquez « Nouveau code ».")
                         .arg(nom, adresse),
                     false);
            });
    connect(serveur_, &Serveur_Appairage::Code_Perdu, this, [this](const QString& raison) {
        // The server's reason comes first, followed by how to start again, in red.
        Dire(raison + QStringLiteral(" Cliquez « Nouveau code » pour recommencer."), true);
    });
    connect(serveur_, &Serveur_Appairage::Expire, this, [this] {
        Dire(QStringLiteral("Le code a expiré sans qu'un poste l'utilise. Cliquez « Nouveau code » pour "
                            "recommencer."),
             true);
    });
}

Appairage_Serveur_Form::~Appairage_Serveur_Form() = default;

bool Appairage_Serveur_Form::Nouveau_Code() {
    // The addresses are read again for each new code, so a network change since the last code is
    // shown; they are escaped because the label renders the bold tags as rich text.
    adresses_->setText(
        QStringLiteral("Poste serveur : <b>%1</b>").arg(adresses_de_ce_poste().toHtmlEscaped()));
    QString erreur;
    // On failure the error shows in red, a dash replaces any old code and the countdown is
    // cleared, so nothing stale looks usable.
    if (!serveur_->Demarrer(quint16(Port_Appairage(port_)), &erreur)) {
        Dire(erreur, true);
        code_->setText(QStringLiteral("—"));
        temps_->clear();
        return false;
    }
    code_->setText(serveur_->Code());
    etat_->clear();
    // Afficher_Temps is called at once so the countdown appears without waiting for the first
    // tick.
    horloge_->start();
    Afficher_Temps();
    return true;
}

void Appairage_Serveur_Form::Afficher_Temps() {
    // Once the server stops waiting (a till paired, the code lost or expired), the timer stops and
    // a dash replaces the code, so a spent code never stays on screen.
    if (!serveur_->En_Attente()) {
        horloge_->stop();
        temps_->clear();
        code_->setText(QStringLiteral("—"));
        return;
    }
    // Clamped at zero in case the end time has already passed. For example, 125 seconds left gives
    // "2 min 05 s", the seconds padded to two digits with '0'.
    const qint64 reste = qMax<qint64>(0, QDateTime::currentDateTime().secsTo(serveur_->Fin()));
    temps_->setText(QStringLiteral("Valable encore %1 min %2 s, pour un seul poste.")
                        .arg(reste / 60)
                        .arg(reste % 60, 2, 10, QLatin1Char('0')));
}

void Appairage_Serveur_Form::Dire(const QString& texte, bool alerte) {
    // Called first so that, when a signal ends the wait, the code and countdown are cleared at the
    // same moment the message appears.
    Afficher_Temps();
    etat_->setStyleSheet(alerte ? QStringLiteral("color: #b3261e;") : QStringLiteral("color: #1e7b34;"));
    etat_->setText(texte);
}
