/*
 * Turns the server's etat_copie procedure into a copy level and the text a till shows.
 * Lire_Etat_Copie calls the procedure and hands its first row to Etat_Copie_Selon, and a database
 * failure becomes no answer rather than an exception.
 */
#include "Etat_Copie.h"

#include "Erreur_BDD.h"

QString Etat_Copie::texte() const {
    switch (niveau) {
    case Niveau::A_Jour:
        return QStringLiteral("Copie à jour");
    case Niveau::En_Retard:
        return QStringLiteral("Copie en retard (%1)").arg(adresse);
    case Niveau::Injoignable:
        return QStringLiteral("Copie injoignable (%1)").arg(adresse);
    case Niveau::Aucune:
        break;
    }
    return {};
}

Etat_Copie Etat_Copie_Selon(const QString& adresse, const QString& synchrone, int reliees) {
    Etat_Copie e;
    e.adresse = adresse;
    // An empty address means no copy is set up, so the level stays Aucune and texte() gives an
    // empty string.
    if (adresse.isEmpty())
        return e;
    // The status stays "ON" from the start until a first commit has waited in vain: with no
    // copy connected it says nothing.
    if (reliees <= 0)
        e.niveau = Etat_Copie::Niveau::Injoignable;
    else if (synchrone.compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0)
        e.niveau = Etat_Copie::Niveau::A_Jour;
    else
        e.niveau = Etat_Copie::Niveau::En_Retard;
    return e;
}

std::optional<Etat_Copie> Lire_Etat_Copie(Connexion& connexion) {
    try {
        const Donnees_Ptr d = connexion.interroger(QStringLiteral("CALL zelvamor_serveur.etat_copie()"));
        // A call that returns no row reads as no copy (Aucune) rather than as no answer.
        if (!d || d->nb_lignes() == 0)
            return Etat_Copie{};
        return Etat_Copie_Selon(d->texte(0, 0), d->texte(0, 1), d->valeur(0, 2).toInt());
    } catch (const Erreur_BDD&) {
        return std::nullopt;
    }
}
