#include "Modules.h"

#include "Main_Form.h"
#include "Tiers_Form.h"

#include <QPointer>
#include <memory>

namespace {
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

void Brancher_Modules(Main_Form& fenetre) {
    Brancher_Tiers<Client_Form>(fenetre, QStringLiteral("Clients"));
    Brancher_Tiers<Fournisseur_Form>(fenetre, QStringLiteral("Fournisseurs"));
}
