/*
 * Produces a sale document and then tries to open it; the two wrappers only choose its kind. When
 * production fails, the text filled in by Produire_Document_Vente is shown and nothing is
 * returned. When the document is saved but cannot be opened, its path is still returned, after the
 * user is told where it is.
 */
#include "Documents_Vente.h"

#include "Impression.h"

#include <QDir>

std::optional<QString> Imprimer_Document_Vente(Document_Vente document, const Vente_Imprimable& vente,
                                               Interlocuteur& interlocuteur) {
    QString erreur;
    const std::optional<QString> chemin = Produire_Document_Vente(document, vente, &erreur);
    if (!chemin) {
        interlocuteur.erreur(erreur);
        return std::nullopt;
    }
    if (!Ouvrir_Document(*chemin))
        interlocuteur.message(QStringLiteral("Le document a été enregistré dans le fichier :\n%1\n"
                                             "mais aucune application ne peut l'ouvrir.")
                                  .arg(QDir::toNativeSeparators(*chemin)));
    return chemin;
}

std::optional<QString> Imprimer_Facture(const Vente_Imprimable& vente, Interlocuteur& interlocuteur) {
    return Imprimer_Document_Vente(Document_Vente::Facture, vente, interlocuteur);
}

std::optional<QString> Imprimer_Bon_Livraison(const Vente_Imprimable& vente, Interlocuteur& interlocuteur) {
    return Imprimer_Document_Vente(Document_Vente::Bon_Livraison, vente, interlocuteur);
}
