#include "Administration.h"

#include "Formats.h"
#include "Interlocuteur.h"
#include "Journal_Actions.h"
#include "Modeles_Historique.h"
#include "Sql.h"
#include "Transaction.h"

#include <algorithm>
#include <array>

namespace {
struct Suppression {
    const char16_t* question;
    const char16_t* table;
    const char16_t* cle;      // the document's key in the line table
    const char16_t* document; // how the owner calls it
};

const std::array<Suppression, 4> Suppressions{{
    {u"Vous êtes sûr de vouloir supprimer cette vente?", u"VenteArticle_table", u"Vente_ID", u"Vente"},
    {u"Vous êtes sûr de vouloir supprimer ce retour?", u"RetourArticle_Table", u"Retour_ID", u"Retour"},
    {u"Vous êtes sûr de vouloir supprimer cet arrivage?", u"ReceptionArticle_Table", u"Reception_ID",
     u"Arrivage"},
    {u"Vous êtes sûr de vouloir supprimer cette perte?", u"PerteArticle_Table", u"Perte_ID", u"Perte"},
}};

std::vector<Vue_Historique::Definition_Liste> listes() {
    namespace A = Modeles_Administration;
    namespace H = Modeles_Historique;
    return {
        {QStringLiteral("Vente"), A::Vente_Memo},
        {QStringLiteral("Retour"), A::Retour_Memo},
        {QStringLiteral("Reception"), A::Reception_Memo},
        {QStringLiteral("Rebus"), A::Rebus_Memo},
        {QStringLiteral("M_Client"), H::M_ClientMemo},
        {QStringLiteral("M_Fournisseur"), H::M_FournisseurMemo},
        {QStringLiteral("Caisse"), H::Caisse_Memo},
    };
}
} // namespace

Administration::Administration() : Vue_Historique(listes()) {}

bool Administration::Supprimable(int onglet) {
    return onglet >= 0 && onglet < int(Suppressions.size());
}

QString Administration::Question_Suppression(int onglet) {
    return Supprimable(onglet) ? QString::fromUtf16(Suppressions[size_t(onglet)].question) : QString();
}

QString Administration::Instruction_Suppression(int onglet, qint64 document_id, qint64 article_id) {
    if (!Supprimable(onglet))
        return {};
    const Suppression& s = Suppressions[size_t(onglet)];
    return QStringLiteral("DELETE FROM ") + QString::fromUtf16(s.table) + QStringLiteral(" WHERE(") +
           QString::fromUtf16(s.cle) + QLatin1Char('=') + QString::number(document_id) + QLatin1Char(')') +
           QStringLiteral("AND") + QStringLiteral("(Article_ID=") + QString::number(article_id) +
           QLatin1Char(')');
}

bool Administration::Supprimer_Ligne(int onglet, Interlocuteur& interlocuteur) {
    if (!Supprimable(onglet))
        return false;
    Jeu_Resultats& jeu = Liste(onglet);
    const QString cle = QString::fromUtf16(Suppressions[size_t(onglet)].cle);
    // An empty list (or a line without keys) has nothing to delete: no question, no statement.
    if (!jeu.est_ouvert() || jeu.est_vide() || jeu.est_nul(cle) || jeu.est_nul(QStringLiteral("Article_ID")))
        return false;
    if (!interlocuteur.alerte(Question_Suppression(onglet)))
        return false;
    const qint64 document_id = jeu.entier(cle);
    const qint64 article_id = jeu.entier(QStringLiteral("Article_ID"));
    {
        // The deletion and its record together: neither without the other. The entry names the
        // document by its number and the article by its title, as the owner knows them.
        QStringList avant;
        for (const auto& [champ, libelle] : {std::pair{u"Quantite", u"quantité"}, std::pair{u"PU", u"PU"},
                                             std::pair{u"Prix_Achat", u"prix d'achat"}}) {
            const QString c = QString::fromUtf16(champ);
            if (jeu.indice_champ(c) >= 0 && !jeu.est_nul(c))
                avant << QString::fromUtf16(libelle) + QLatin1Char(' ') + Texte_Reel_Simple(jeu.reel(c));
        }
        const QString article = jeu.indice_champ(u"Article") >= 0 && !jeu.est_nul(QStringLiteral("Article"))
                                    ? jeu.texte(QStringLiteral("Article")).simplified()
                                    : QStringLiteral("article N° %1").arg(article_id);
        Transaction t;
        Executer_SQL(Instruction_Suppression(onglet, document_id, article_id));
        Journaliser_Action(Actions_Sensibles::Ligne_Supprimee,
                           QStringLiteral("%1 N° %2, %3")
                               .arg(QString::fromUtf16(Suppressions[size_t(onglet)].document),
                                    QString::number(document_id), article),
                           avant.join(QStringLiteral(", ")), QStringLiteral("supprimée"));
        t.valider();
    }

    // Every line the statement removed leaves the screen, not only the one the user chose,
    // so that the list never shows a line the database no longer holds.
    const int numero = jeu.numero();
    int avant = 0; // lines removed above the chosen one
    for (int i = jeu.nb_lignes() - 1; i >= 0; --i) {
        const QVariant doc = jeu.valeur(i, cle);
        if (!doc.isNull() && doc.toLongLong() == document_id &&
            jeu.valeur(i, QStringLiteral("Article_ID")).toLongLong() == article_id) {
            if (i < numero - 1)
                ++avant;
            jeu.aller_a(i + 1);
            jeu.supprimer_ligne();
        }
    }
    // The line that followed the chosen one becomes current, as after removing one line.
    if (!jeu.est_vide())
        jeu.aller_a(std::min(numero - avant, jeu.nb_lignes()));
    return true;
}
