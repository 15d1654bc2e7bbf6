/*
 * Declares the dialog-backed implementation of Demandes_Stock. It overrides all eight questions of
 * the stock windows: choosing or creating an article, reception and return prices, supplier,
 * client, reception payment and return refund.
 */
#pragma once

#include "Demandes_Stock.h"

// The stock windows' questions answered by the real dialogs.
class Demandes_Stock_Fenetres : public Demandes_Stock {
public:
    std::optional<Article_Choisi> choisir_article(const QString& recherche, bool creation) override;
    std::optional<qint64> creer_article(const QString& code_barre) override;
    std::optional<Prix_Reception> prix_reception(const Prix_Reception& depart) override;
    std::optional<double> prix_retour(double prix) override;
    std::optional<Choix_Fournisseur> choisir_fournisseur() override;
    std::optional<Choix_Client> choisir_client() override;
    Reglement_Reception payer_reception(const Reception_A_Payer& reception) override;
    Reglement_Retour rembourser_retour(const Retour_A_Rembourser& retour) override;
};
