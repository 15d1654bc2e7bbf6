/*
 * Prints a test page for a printer being set up. With direct printing active, page_escpos builds
 * ESC/POS bytes sized to the roll and sends them straight to the device. Otherwise a
 * Travail_Impression on the named printer, or a PDF, draws a framed page giving the paper,
 * printable width and resolution, shortened when on a roll. An Erreur_Impression from either path
 * is shown as an error and gives an unsuccessful result.
 */
#include "Page_Test.h"

#include "Flux_EscPos.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace {
// The accents and signs of French text, printed so the user can check that the chosen character
// set renders them.
const QString Lettres_Francaises = QStringLiteral("àâäçéèêëîïôöùûüÿ ÀÂÇÉÈÊËÎÏÔÙÛ « » ° €");

QByteArray page_escpos(const Impression_Directe& r, const QString& imprimante) {
    Flux_EscPos f(r.page_code, Colonnes_Rouleau(r.rouleau_mm));
    const int n = f.Colonnes();
    f.Centre(true).Gras(true).Double_Hauteur(true).Ligne(QStringLiteral("PAGE DE TEST"));
    f.Double_Hauteur(false).Gras(false).Centre(false);
    f.Ligne(QStringLiteral("Imprimante: ") + (r.peripherique.isEmpty() ? imprimante : r.peripherique));
    f.Ligne(QStringLiteral("Rouleau de %1 mm: %2 caractères par ligne").arg(r.rouleau_mm).arg(n));
    QString regle;
    // A ruler with one digit per column, repeating 1 to 9 then 0. On a 48-column roll it ends with
    // 8 at column 48, which shows whether a full line fits without wrapping.
    for (int i = 1; i <= n; ++i)
        regle += QChar(QLatin1Char('0' + i % 10));
    f.Ligne(regle);
    f.Ligne(QStringLiteral("Jeu de caractères: ") + r.page_code);
    for (const QString& l : Flux_EscPos::Rangees(Lettres_Francaises, n))
        f.Ligne(l);
    f.Gras(true).Ligne(QStringLiteral("Gras")).Gras(false);
    f.Inverse(true).Ligne(QStringLiteral(" Écart: -150 DA ")).Inverse(false);
    f.Couper();
    return f.Octets();
}

void dessiner(QPainter& p, Travail_Impression& t, const QString& imprimante) {
    const QFont corps = Police_Impression(Famille_Tahoma(), 8);
    const QFont titre = Police_Impression(Famille_Tahoma(), 11, true);
    const QPrinter& d = t.Imprimante();
    const QSizeF papier = d.pageLayout().fullRect(QPageLayout::Millimeter).size();
    const QRectF imprimable = d.pageLayout().paintRect(QPageLayout::Millimeter);
    // The frame just inside the printable area: a line on its very edge may fall outside.
    const int trait = std::max(1, t.Resolution() / 100);
    p.setPen(QPen(Qt::black, trait));
    p.drawRect(QRect(trait, trait, t.Largeur() - 2 * trait - 1, t.Hauteur() - 2 * trait - 1));
    const int x = t.Largeur() / 20;
    int y = t.Largeur() / 20;
    y += Imprimer_Texte_Aligne(p, QStringLiteral("Page de test"), titre, x, QLatin1Char('G'), y);
    for (const QString& l :
         {imprimante, QStringLiteral("Papier: %1 × %2 mm").arg(papier.width(), 0, 'f', 1).arg(papier.height(), 0, 'f', 1),
          QStringLiteral("Largeur imprimable: %1 mm").arg(imprimable.width(), 0, 'f', 1),
          QStringLiteral("Résolution: %1 ppp").arg(t.Resolution()), Lettres_Francaises})
        y += Imprimer_Texte_Aligne(p, Debut_Qui_Tient(&t.Imprimante(), corps, l, t.Largeur() - 2 * x), corps, x,
                                   QLatin1Char('G'), y);
}
} // namespace

Issue_Impression Imprimer_Page_Test(Genre_Imprimante genre, const QString& imprimante,
                                    const std::optional<Impression_Directe>& direct, Interlocuteur& interlocuteur) {
    const QString document = QStringLiteral("Page de test");
    try {
        if (direct && direct->active) {
            Envoyer_Direct(*direct, document, page_escpos(*direct, imprimante), imprimante);
            interlocuteur.information(QStringLiteral("La page de test a été envoyée à l'imprimante."));
            return {true, {}};
        }
        // The paper used if the job becomes a file: the till's roll for tickets, a 50×30 mm label
        // for barcodes, and A4 otherwise.
        const Papier_PDF papier = genre == Genre_Imprimante::Ticket       ? Papier_Rouleau_PDF
                                  : genre == Genre_Imprimante::Code_Barre ? Papier_PDF{QSizeF(50, 30)}
                                                                          : Papier_PDF{QSizeF(210, 297)};
        Travail_Impression travail(imprimante, document, papier);
        // On a roll, a short length of paper is enough.
        travail.Ajuster_Longueur(travail.Largeur() * 3 / 4);
        QPainter& p = travail.Commencer();
        dessiner(p, travail, travail.Nom_Imprimante());
        const QString pdf = travail.Terminer(interlocuteur);
        // An empty path means the page went to a printer. For a PDF, Terminer has already told the
        // user where the file is.
        if (pdf.isEmpty())
            interlocuteur.information(
                QStringLiteral("La page de test a été envoyée à « %1 ».").arg(travail.Nom_Imprimante()));
        return {true, pdf};
    } catch (const Erreur_Impression& e) {
        interlocuteur.erreur(e.texte());
        return {};
    }
}
