#include "Etiquettes_Article.h"

#include "Code_Barre.h"
#include "Formats.h"
#include "Nbr_Cod_Bar_Imp_Form.h"
#include "Session.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {
// Bar width of the symbol, in thousandths of an inch.
constexpr int Largeur_Barre = 11;

QFont police_texte() {
    return Police_Impression(Famille_Tahoma(), 7);
}
QFont police_prix() {
    return Police_Impression(Famille_Tahoma(), 8, true);
}

// Centred on the page; a text wider than the label starts at its left edge.
int centre(QPaintDevice* appareil, const QFont& police, const QString& texte, int W) {
    return std::max(0, (W - Largeur_Texte(appareil, police, texte)) / 2);
}

// Smallest size of the description on one row: still read at arm's length on a 50 mm label.
constexpr qreal Taille_Min_Description = 5;
// Smallest size on two rows: a long description is read close up, but read whole.
constexpr qreal Taille_Min_Deux_Rangees = 4;

// A row drawn centred, narrowed to the width when it is still wider (never cut).
int rangee_centree(QPainter& peintre, const QString& texte, const QFont& police, int W, int place, int y) {
    QPaintDevice* appareil = peintre.device();
    const int largeur = Largeur_Texte(appareil, police, texte);
    if (largeur <= place)
        return Imprimer_Texte_Aligne(peintre, texte, police, centre(appareil, police, texte, W), QLatin1Char('G'), y);
    peintre.save();
    const qreal serre = qreal(place) / largeur;
    peintre.translate((W - place) / 2.0, 0);
    peintre.scale(serre, 1);
    const int h = Imprimer_Texte_Aligne(peintre, texte, police, 0, QLatin1Char('G'), y);
    peintre.restore();
    return h;
}

// The description whole between haut and bas: on one row at 7 points, else in a smaller
// size down to the minimum, else on two rows cut between words (in the largest size that
// holds them), narrowed as a last resort: never a word cut, never its end lost. At 7 points a
// row holds about 37 characters; half the catalogue lost its variant ("... BOUTEILLE 2L") at
// the label's edge, and a long one its contents ("... 100G").
void imprimer_description(QPainter& peintre, const QString& texte, int W, int y_normal, int haut, int bas) {
    QPaintDevice* appareil = peintre.device();
    const int place = W - W / 40;
    QFont police = police_texte();
    for (qreal t = police.pointSizeF(); t >= Taille_Min_Description; t -= 0.5) {
        police.setPointSizeF(t);
        if (Largeur_Texte(appareil, police, texte) <= place) {
            const int y = std::min(y_normal, bas - Hauteur_Texte(appareil, police));
            Imprimer_Texte_Aligne(peintre, texte, police, centre(appareil, police, texte, W),
                                  QLatin1Char('G'), y);
            return;
        }
    }
    // Two rows: the cut between words that leaves the wider row narrowest.
    QStringList rangees;
    int meilleure = -1;
    for (qreal t = police_texte().pointSizeF(); t >= Taille_Min_Deux_Rangees - 0.01; t -= 0.5) {
        police.setPointSizeF(t);
        if (2 * Hauteur_Texte(appareil, police) > bas - haut && t > Taille_Min_Deux_Rangees)
            continue;
        meilleure = -1;
        for (qsizetype i = texte.indexOf(QLatin1Char(' ')); i > 0; i = texte.indexOf(QLatin1Char(' '), i + 1)) {
            const int large = std::max(Largeur_Texte(appareil, police, texte.left(i)),
                                       Largeur_Texte(appareil, police, texte.mid(i + 1)));
            if (meilleure < 0 || large < meilleure) {
                meilleure = large;
                rangees = {texte.left(i), texte.mid(i + 1)};
            }
        }
        if (meilleure >= 0 && meilleure <= place)
            break;
    }
    if (rangees.isEmpty())
        rangees = {texte}; // one word alone: narrowed on its row
    const int h = Hauteur_Texte(appareil, police);
    int y = std::max(haut, std::min(y_normal, bas - int(rangees.size()) * h));
    for (const QString& r : rangees)
        y += rangee_centree(peintre, r, police, W, place, y);
}
} // namespace

QString Description_Etiquette(const Article_Etiquette& a) {
    const QString contenance =
        a.contenance == QLatin1String("0") ? QString() : QLatin1Char(' ') + a.contenance;
    return a.designation + QLatin1Char(' ') + a.marque + QLatin1Char(' ') + a.intitule + contenance;
}

QString Ligne_Code_Etiquette(const Article_Etiquette& a, bool prix_achat) {
    return a.code_article + QLatin1Char(' ') + (prix_achat ? Texte_Reel_Simple(a.prix_achat) : QString());
}

void imprimer_code(QPainter& peintre, int W, int H, const Article_Etiquette& article, bool prix_achat,
                   const QString& magasin) {
    QPaintDevice* appareil = peintre.device();
    const QFont texte = police_texte();
    const QFont prix = police_prix();
    const qint64 h = H;

    // The layout unit is the width of an "A" in the price font, on every label alike.
    const qint64 u = Largeur_Texte(appareil, prix, QStringLiteral("A"));
    const qint64 k = 72 * u / 5;

    const QString ligne_magasin = QStringLiteral("MAGASIN: ") + magasin;
    const int y_magasin = int(h * 5 / 300);
    const int bas_magasin = y_magasin + Imprimer_Texte_Aligne(peintre, ligne_magasin, texte,
                                                              centre(appareil, texte, ligne_magasin, W),
                                                              QLatin1Char('G'), y_magasin);
    imprimer_description(peintre, Description_Etiquette(article).trimmed(), W, int(h * 62 / 300), bas_magasin,
                         int(h * 103 / 300));

    const qint64 a = k * 142 / 300;
    const qint64 b = k * 10 / 288;
    const qint64 c = article.code_article.size();
    const int gauche = int((W - ((c - 1) * b + a)) * 105 / 300);
    Dessiner_EAN13(peintre, article.code_article, gauche, int(h * 103 / 300), int(h * 183 / 300),
                   Largeur_Module(Largeur_Barre, appareil->logicalDpiX()));

    const QString code = Ligne_Code_Etiquette(article, prix_achat);
    Imprimer_Texte_Aligne(peintre, code, texte, centre(appareil, texte, code, W), QLatin1Char('G'),
                          int(h * 186 / 300));
    Imprimer_Texte_Aligne(peintre, Formater_Nombre(article.prix_vente, QStringLiteral("# ### ##0.0 DA")),
                          prix, gauche, QLatin1Char('G'), int(h * 228 / 300));
}

Issue_Impression Imrimer_Ticket(const Article_Etiquette& article, int nombre, bool prix_achat,
                                const QString& magasin, Interlocuteur& interlocuteur) {
    try {
        Travail_Impression travail(Genre_Imprimante::Code_Barre, QStringLiteral("Etiquettes ") + article.code_article,
                                   {Format_Etiquette_Mm});
        QPainter& peintre = travail.Commencer();
        for (int i = 0; i < std::max(nombre, 1); ++i) {
            if (i > 0)
                travail.Nouvelle_Page();
            imprimer_code(peintre, travail.Largeur(), travail.Hauteur(), article, prix_achat, magasin);
        }
        return {true, travail.Terminer(interlocuteur)};
    } catch (const Erreur_Impression& e) {
        interlocuteur.erreur(e.texte());
        return {};
    }
}

Issue_Impression Imprimer_CodBar(const Article_Etiquette& article, Interlocuteur& interlocuteur) {
    if (article.code_article.isEmpty()) {
        interlocuteur.message(QStringLiteral("Le code article est vide!"));
        return {};
    }
    Nbr_Cod_Bar_Imp_Form& dialogue = Nbr_Cod_Bar_Imp_Form::Instance();
    if (!dialogue.Demander())
        return {};
    return Imrimer_Ticket(article, dialogue.Nombre(), dialogue.Imprimer_Prix_Achat(),
                          Session_Courante().utilisateur.raison_sociale, interlocuteur);
}
