/*
 * Prints the closing report from the lines built by Lignes_Rapport, along one of two paths. When
 * direct printing is on, it sends ESC/POS bytes laid out in the printer's columns. Otherwise it
 * runs a paint job on a ticket printer or PDF roll. For a page of free length, a first
 * Mise_En_Page without a painter only measures the total height so the page is cut to it, then a
 * second one paints. Both paths walk the same line kinds: titles, dashes, figures and differences,
 * with red lines shown in red or inverted.
 */
#include "Impression_Rapport_Cloture.h"

#include "Flux_EscPos.h"

#include <QPainter>
#include <QPrinter>

namespace {
// Imprimer_Texte_Aligne in a colour of one's choice (it always draws in black), on a
// background of one's choice.
void texte_en_couleur(QPainter& peintre, const QString& texte, const QFont& police, int x, bool a_droite,
                      int y, const QColor& couleur, const QColor& fond = Qt::white) {
    // Measured with the device's own metrics, so widths match the printer's resolution. The
    // background is filled before the text. The text is drawn at y plus ascent, so y is the top of
    // the row.
    peintre.setFont(police);
    const QFontMetrics m(police, peintre.device());
    const int largeur = m.horizontalAdvance(texte);
    if (a_droite)
        x -= largeur;
    peintre.fillRect(QRect(x, y, largeur, m.height()), fond);
    peintre.setPen(couleur);
    peintre.drawText(x, y + m.ascent(), texte);
}

// Without a painter it only measures, so that a PDF page is cut to the report's length.
class Mise_En_Page {
public:
    // u_ is a 44th of the width: the label starts one unit in, values end at 43/44, and the top
    // margin is three units. Example: 440 wide gives u 10, x0 10, x_valeur 430 and a starting y of
    // 30.
    Mise_En_Page(QPaintDevice* appareil, int largeur, int hauteur_page, Travail_Impression* travail)
        : appareil_(appareil), travail_(travail), W_(largeur), hauteur_page_(hauteur_page) {
        u_ = W_ / 44;
        x0_ = u_;
        x_valeur_ = W_ * 43 / 44;
        y_ = 3 * u_;
        const QString courier = Famille_Courier_New();
        const qreal e = Echelle_Rouleau(appareil, largeur);
        corps_ = Police_Impression(courier, 9 * e);
        titre_ = Police_Impression(courier, 10 * e, true);
        tirets_ = Police_Impression(Famille_Tahoma(), 6 * e);
    }
    int Marge() const { return 3 * u_; }
    int Y() const { return y_; }
    void Peindre_Avec(QPainter* p) { peintre_ = p; }
    // A printer without colours shows a difference white on black: red dithered into faint
    // dots there, and its minus sign was lost.
    void Noir_Seul(bool oui) { noir_seul_ = oui; }

    void Dessiner(const std::vector<Ligne_Rapport>& lignes) {
        using G = Ligne_Rapport::Genre;
        for (const Ligne_Rapport& l : lignes) {
            switch (l.genre) {
            case G::Titre:
                rangee(titre_, l.libelle, {}, false);
                break;
            case G::Tirets:
                // A run of 126 dashes, cut to what fits from the left margin to the right edge.
                rangee(tirets_, Debut_Qui_Tient(appareil_, tirets_, QString(126, QLatin1Char('-')), W_ - x0_),
                       {}, false);
                break;
            case G::Chiffre:
            case G::Ecart:
                rangee(l.genre == G::Ecart ? titre_ : corps_, l.libelle, l.valeur, l.en_rouge);
                break;
            }
        }
    }

private:
    void rangee(const QFont& police, const QString& gauche, const QString& droite, bool rouge) {
        const int h = Hauteur_Texte(appareil_, police);
        // Pages break only while painting into a job, when the row would pass the page bottom and
        // the page already holds something (y_ above the margin). A row taller than a page is
        // drawn instead of opening empty pages. Measuring never breaks, so Y() is the full length.
        if (peintre_ && travail_ && y_ + h > hauteur_page_ && y_ > Marge()) {
            travail_->Nouvelle_Page();
            y_ = Marge();
        }
        if (peintre_) {
            // Inverted rows get a black band from the label's start to the value's end, with white
            // text on it.
            const bool inverse = rouge && noir_seul_;
            const QColor couleur = inverse ? QColor(Qt::white) : rouge ? QColor(Qt::red) : QColor(Qt::black);
            const QColor fond = inverse ? QColor(Qt::black) : QColor(Qt::white);
            if (inverse)
                peintre_->fillRect(QRect(x0_, y_, x_valeur_ - x0_, h), fond);
            // A long label gives way to the value, never the reverse.
            const int place =
                x_valeur_ - Largeur_Texte(appareil_, police, droite + QStringLiteral("  ")) - x0_;
            texte_en_couleur(*peintre_, Debut_Qui_Tient(appareil_, police, gauche, place), police, x0_, false,
                             y_, couleur, fond);
            if (!droite.isEmpty())
                texte_en_couleur(*peintre_, droite, police, x_valeur_, true, y_, couleur, fond);
        }
        // Advanced even without a painter, which is what the measuring pass counts.
        y_ += h;
    }

    QPaintDevice* appareil_;
    Travail_Impression* travail_;
    QPainter* peintre_ = nullptr;
    bool noir_seul_ = false;
    int W_, hauteur_page_;
    int u_, x0_, x_valeur_, y_;
    QFont corps_, titre_, tirets_;
};

// The report in the receipt printer's own font: labels on the left, values at the right end,
// a difference bold and white on black.
QByteArray rapport_escpos(const std::vector<Ligne_Rapport>& lignes, const Impression_Directe& reglage) {
    // The number of columns comes from the roll's width in millimetres.
    Flux_EscPos f(reglage.page_code, Colonnes_Rouleau(reglage.rouleau_mm));
    const int n = f.Colonnes();
    using G = Ligne_Rapport::Genre;
    for (const Ligne_Rapport& l : lignes) {
        switch (l.genre) {
        case G::Titre:
            f.Gras(true);
            for (const QString& r : Flux_EscPos::Rangees(l.libelle, n))
                f.Ligne(r);
            f.Gras(false);
            break;
        case G::Tirets:
            f.Ligne(QString(n, QLatin1Char('-')));
            break;
        case G::Chiffre:
        case G::Ecart:
            // A difference is bold; red lines print inverted, and both are reset after each line
            // so the next line prints plain.
            f.Gras(l.genre == G::Ecart).Inverse(l.en_rouge);
            f.Ligne(Flux_EscPos::Deux_Cotes(l.libelle, l.valeur, n));
            f.Inverse(false).Gras(false);
            break;
        }
    }
    // The paper is cut after the last line.
    f.Couper();
    return f.Octets();
}
} // namespace

Issue_Impression Imprimer_Rapport_Cloture(const Rapport_Cloture& rapport, const QString& magasin,
                                          Interlocuteur& interlocuteur) {
    const std::vector<Ligne_Rapport> lignes = Lignes_Rapport(rapport, magasin);
    const QString document = QStringLiteral("Cloture %1").arg(rapport.exercice_id);
    try {
        // Direct printing takes precedence and ends with success, with no further result.
        if (const Impression_Directe direct = Lire_Impression_Directe(); direct.active) {
            Envoyer_Direct(direct, document, rapport_escpos(lignes, direct));
            return {true, {}};
        }
        Travail_Impression travail(Genre_Imprimante::Ticket, document, Papier_Rouleau_PDF);
        // Free-length paper is measured first: its length is the last row's bottom plus a bottom
        // margin equal to the top one.
        if (travail.Longueur_Libre()) {
            Mise_En_Page mesure(&travail.Imprimante(), travail.Largeur(), travail.Hauteur(), nullptr);
            mesure.Dessiner(lignes);
            travail.Ajuster_Longueur(mesure.Y() + mesure.Marge());
        }
        QPainter& peintre = travail.Commencer();
        Mise_En_Page page(peintre.device(), travail.Largeur(), travail.Hauteur(), &travail);
        page.Peindre_Avec(&peintre);
        // Only a printer without colour gets the inverted differences.
        page.Noir_Seul(!travail.Couleur());
        page.Dessiner(lignes);
        return {true, travail.Terminer(interlocuteur)};
    } catch (const Erreur_Impression& e) {
        interlocuteur.erreur(e.texte());
        return {};
    }
}
