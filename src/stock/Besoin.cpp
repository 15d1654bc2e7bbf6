#include "Besoin.h"

#include "Modele_Jeu_Resultats.h"
#include "Operations_Jeu_Resultats.h"

Besoin::Besoin(QObject* parent) : QObject(parent), liste_(QStringLiteral("Besoin"), &requetes_) {
    // Each article with the supplier of its last reception (of it or of one of its packets), to
    // know whom to order from: the supplier's name as it is now, or as the reception wrote it
    // for a walk-in supplier or one deleted since.
    requetes_.definir_sql(
        Requete_Liste(),
        QStringLiteral(
            "select *, (SELECT IFNULL(f.Nom, r.Fournisseur) FROM ReceptionArticle_Table ra JOIN "
            "Reception_Table r ON r.Reception_ID=ra.Reception_ID LEFT JOIN Fournisseur_Table f ON "
            "r.Fournisseur_ID<>0 AND f.Fournisseur_ID=r.Fournisseur_ID WHERE "
            "ra.Article_ID=Article_Table.Article_ID OR ra.Article_Parent_ID=Article_Table.Article_ID "
            "ORDER BY r.Reception_ID DESC LIMIT 1) AS Dernier_Fournisseur from Article_Table WHERE "
            "Stock_Min>=Quantite and Stock_Min<>0"));
    liste_.definir_filtre(QStringLiteral("Article_Parent_ID=0"));
    liste_.activer_filtre(true);
}

void Besoin::Ouvrir() {
    const int numero = liste_.est_ouvert() && liste_.numero() > 0 ? liste_.numero() : 1;
    if (source_)
        source_->delier();
    Reinitialiser_Jeu_Resultats(liste_, Requete_Liste());
    Ouvrir_Jeu_Resultats(liste_, nullptr);
    if (source_)
        source_->lier(&liste_);
    Ajouter_Index_Tri(liste_);
    liste_.aller_a(numero);
}

QString Besoin::Texte_Ligne() const {
    const int total = liste_.est_ouvert() ? liste_.nb_lignes() : 0;
    const int numero = liste_.est_ouvert() ? liste_.numero() : 0;
    return QStringLiteral("Ligne %1 sur %2 enregistrements").arg(numero).arg(total);
}

void Besoin::Trier_Par(const QString& champ) {
    const QString base = champ.toUpper();
    const QString nom =
        liste_.index_courant().compare(base + QStringLiteral("_ASC"), Qt::CaseInsensitive) == 0
            ? base + QStringLiteral("_DESC")
            : base + QStringLiteral("_ASC");
    if (liste_.contient_index(nom))
        liste_.selectionner_index(nom);
}
