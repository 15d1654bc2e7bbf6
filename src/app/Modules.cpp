#include "Modules.h"

#include "Administration_Form.h"
#include "Article_Form.h"
#include "Besoin_Form.h"
#include "Changer_Password_Form.h"
#include "Comptoir_Form.h"
#include "Droits_Acces.h"
#include "Fin_De_Journee.h"
#include "Historique_Form.h"
#include "Imprimante_Configuration_Form.h"
#include "Info_Perso_Form.h"
#include "Interlocuteur.h"
#include "Inventaire_Form.h"
#include "Main_Form.h"
#include "Parametrage_Form.h"
#include "Stock_Forms.h"
#include "Tiers_Form.h"
#include "User_Form.h"

#include <QAction>
#include <QPointer>
#include <memory>

namespace {
// Users and shop settings: the users window, the password, the shop's identity, the server.
void Brancher_Reglages(Main_Form& fenetre) {
    // Created at its first use, then only shown, hidden and reloaded.
    auto utilisateurs = std::make_shared<QPointer<User_Form>>();
    fenetre.Brancher_Action(QStringLiteral("Utilisateurs"), [&fenetre, utilisateurs] {
        // Managing users hands rights out: "Administration" as well as the menu's "Paramètres".
        if (!Verifier_Acces(Droit::Administration, true))
            return;
        if (!*utilisateurs)
            *utilisateurs = new User_Form(Interlocuteur_Actif(), &fenetre);
        User_Form* f = *utilisateurs;
        if (f->isVisible() && fenetre.Est_Enfant_Actif(f))
            return;
        f->Ouvrir();
        fenetre.Afficher_Enfant(f);
    });
    fenetre.Brancher_Action(QStringLiteral("Changer mot de passe"), [&fenetre] {
        Changer_Password_Form f(&fenetre);
        f.Preparer();
        f.exec();
    });
    fenetre.Brancher_Action(QStringLiteral("Informations du magasin"), [&fenetre] {
        Info_Perso_Form f(&fenetre);
        f.Preparer();
        f.exec();
        if (f.Enregistre())
            fenetre.Actualiser_Magasin();
    });
    fenetre.Brancher_Action(QStringLiteral("Serveur"), [&fenetre] {
        Parametrage_Form f(&fenetre);
        f.Preparer();
        f.exec();
        if (!f.Valide())
            return;
        Message_Simple(QStringLiteral("Les réglages du serveur sont enregistrés. Le programme va se fermer ; "
                                      "ils serviront au prochain démarrage."));
        // The exit sequence: module windows released, then the local server stopped.
        fenetre.close();
    });
}

// Clients and suppliers: one window each, created at the first opening and kept for the run.
template <typename F> void Brancher_Tiers(Main_Form& fenetre, const QString& libelle) {
    auto fenetre_tiers = std::make_shared<QPointer<F>>();
    auto creer = [&fenetre, fenetre_tiers]() -> F* {
        if (!*fenetre_tiers)
            *fenetre_tiers = new F(&fenetre);
        return fenetre_tiers->data();
    };
    fenetre.Brancher_Module(
        libelle, [fenetre_tiers]() -> QWidget* { return fenetre_tiers->data(); },
        [&fenetre, creer] {
            F* f = creer();
            fenetre.Afficher_Enfant(f);
            f->Ouvrir();
        },
        [fenetre_tiers] {
            if (*fenetre_tiers)
                (*fenetre_tiers)->Liberer();
        });
}
} // namespace

namespace {
// Reports: the history (right D6) and its line-level twin (D17), created once, refreshed at
// each opening with the period and user chosen earlier.
void Brancher_Rapports(Main_Form& fenetre) {
    const std::pair<QString, Fenetre_Historique*> fenetres[] = {
        {QStringLiteral("Historique"), new Historique_Form(&fenetre)},
        {QStringLiteral("Administration"), new Administration_Form(&fenetre)},
    };
    for (const auto& [libelle, f] : fenetres) {
        f->hide();
        fenetre.Brancher_Module(
            libelle, [f] { return f; },
            [&fenetre, f] {
                fenetre.Afficher_Enfant(f);
                f->Ouvrir();
            });
    }
}
} // namespace

namespace {
// A module window created once with the main window, hidden until its button; each opening
// shows it and lets it read again what may have changed since (Ouvrir).
template <typename F> F* Brancher_Fenetre_Module(Main_Form& fenetre, const QString& libelle, F* f) {
    f->hide();
    fenetre.Brancher_Module(
        libelle, [f] { return f; },
        [&fenetre, f] {
            fenetre.Afficher_Enfant(f);
            f->Ouvrir();
        });
    return f;
}

// Stock movements keep their pending documents until exit; the inventory (right D9) and the
// needs list (D8) read the catalogue again at each opening.
void Brancher_Stock(Main_Form& fenetre) {
    const std::pair<QString, Document_Stock_Form*> documents[] = {
        {QStringLiteral("Retour"), new Retour_Form(&fenetre)},
        {QStringLiteral("Rebut / Perte"), new Perte_Form(&fenetre)},
        {QStringLiteral("Arrivage"), new Reception_Form(&fenetre)},
    };
    for (const auto& [libelle, f] : documents) {
        Brancher_Fenetre_Module(fenetre, libelle, f);
        fenetre.Definir_Attente(libelle, [f] { return f->En_Attente(); });
    }
    Brancher_Fenetre_Module(fenetre, QStringLiteral("Inventaire"), new Inventaire_Form(&fenetre));
    Brancher_Fenetre_Module(fenetre, QStringLiteral("Besoins"), new Besoin_Form(&fenetre));
}
} // namespace

void Brancher_Modules(Main_Form& fenetre) {
    // The counter: created once, its period read again at each opening.
    auto* comptoir = new Comptoir_Form(&fenetre);
    comptoir->Definir_Interrupteur_Ticket([&fenetre](bool actif) {
        // Through the switch's own handler, which also saves it.
        if (QAction* a = fenetre.Action_Impression(Interrupteur_Impression::Ticket)) {
            a->setChecked(!actif);
            a->trigger();
        }
    });
    Brancher_Fenetre_Module(fenetre, QStringLiteral("Comptoir"), comptoir);
    fenetre.Definir_Attente(QStringLiteral("Comptoir"), [comptoir] { return comptoir->En_Attente(); });
    Brancher_Fin_De_Journee(fenetre, *comptoir);

    // Catalogue: the article window, created once, read again at each opening.
    Brancher_Fenetre_Module(fenetre, QStringLiteral("Article"), new Article_Form(&fenetre));

    // Printers: which installed printer serves labels, till tickets and A4 documents.
    const std::pair<const char*, Genre_Imprimante> imprimantes[] = {
        {"Code a barre", Genre_Imprimante::Code_Barre},
        {"Tickets", Genre_Imprimante::Ticket},
        {"A4", Genre_Imprimante::A4},
    };
    for (const auto& [libelle, genre] : imprimantes)
        fenetre.Brancher_Action(QLatin1String(libelle),
                                [genre] { Imprimante_Configuration_Form::Instance().Ouvrir(genre); });
    Brancher_Reglages(fenetre);
    Brancher_Tiers<Client_Form>(fenetre, QStringLiteral("Clients"));
    Brancher_Tiers<Fournisseur_Form>(fenetre, QStringLiteral("Fournisseurs"));
    Brancher_Rapports(fenetre);
    Brancher_Stock(fenetre);
}
