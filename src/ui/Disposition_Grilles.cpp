/*
 * Reads and writes the layout of a grid's columns and the width of a panel, each in an ini file
 * named after the grid or the panel, inside a section of the same name. Columns are kept per
 * position under numbered keys (FieldName0, Alignment0, and the width under the bare number).
 * Loading reorders Grille::Colonnes to match the saved field names, lays each non-empty saved
 * setting over it, and hands the list back through Appliquer_Colonnes. A grid or panel without a
 * name is neither loaded nor saved.
 */
#include "Disposition_Grilles.h"

#include "Fichier_Ini.h"
#include "Grille.h"

#include <QSplitter>
#include <QWidget>

namespace {
QString fichier(const QString& nom) {
    return nom + QStringLiteral(".ini");
}

// The case-insensitive search starts at depuis, so columns already put in place before it are
// never taken again.
int chercher(const QList<Colonne_Grille>& colonnes, const QString& champ, int depuis) {
    for (int j = depuis; j < colonnes.size(); ++j)
        if (colonnes[j].champ.compare(champ, Qt::CaseInsensitive) == 0)
            return j;
    return -1;
}
} // namespace

void Charger_Colonnes_Grille(Grille& grille) {
    const QString nom = grille.Nom();
    if (nom.isEmpty())
        return;
    const Fichier_Ini ini(fichier(nom));
    QList<Colonne_Grille> colonnes = grille.Colonnes();
    for (int i = 0; i < colonnes.size(); ++i) {
        const QString n = QString::number(i);
        const QString champ = ini.lire_texte(nom, QStringLiteral("FieldName") + n);
        if (!champ.isEmpty()) {
            // Field names are kept per position: the column that showed this field moves here.
            const int j = chercher(colonnes, champ, i);
            if (j > i)
                colonnes.move(j, i);
            else if (j < 0)
                colonnes[i].champ = champ;
        }
        Colonne_Grille& c = colonnes[i];
        if (const QString t = ini.lire_texte(nom, QStringLiteral("FontStyle") + n); !t.isEmpty())
            c.style = Style_Depuis_Texte(t);
        if (const QString t = ini.lire_texte(nom, QStringLiteral("TitleName") + n); !t.isEmpty())
            c.titre = t;
        if (const QString t = ini.lire_texte(nom, QStringLiteral("TitleFontStyle") + n); !t.isEmpty())
            c.style_titre = Style_Depuis_Texte(t);
        if (const QString t = ini.lire_texte(nom, QStringLiteral("TitleAlignment") + n); !t.isEmpty())
            c.alignement_titre = Alignement_Depuis_Lettre(t);
        if (const QString t = ini.lire_texte(nom, QStringLiteral("Alignment") + n); !t.isEmpty())
            c.alignement = Alignement_Depuis_Lettre(t);
        // A width never saved on this workstation is the window's own: 100 pixels for every
        // column would cut names and amounts until the user resized each one.
        const int largeur = ini.lire_entier(nom, n, c.largeur);
        // A width of zero or less in the file also keeps the built-in one.
        c.largeur = largeur > 0 ? largeur : c.largeur;
    }
    grille.Appliquer_Colonnes(colonnes);
}

bool Disposition_Enregistree(const Grille& grille) {
    const QString nom = grille.Nom();
    // A layout counts as saved once the first column's field name has been written.
    return !nom.isEmpty() &&
           !Fichier_Ini(fichier(nom)).lire_texte(nom, QStringLiteral("FieldName0")).isEmpty();
}

void Enregistrer_Colonnes_Grille(const Grille& grille) {
    const QString nom = grille.Nom();
    if (nom.isEmpty())
        return;
    Fichier_Ini ini(fichier(nom));
    const Fichier_Ini::Lot lot(ini);
    const QList<Colonne_Grille> colonnes = grille.Colonnes();
    for (int i = 0; i < colonnes.size(); ++i) {
        const QString n = QString::number(i);
        const Colonne_Grille& c = colonnes[i];
        ini.ecrire_texte(nom, QStringLiteral("FieldName") + n, c.champ);
        ini.ecrire_texte(nom, QStringLiteral("FontStyle") + n, Texte_Depuis_Style(c.style));
        ini.ecrire_texte(nom, QStringLiteral("TitleName") + n, c.titre);
        ini.ecrire_texte(nom, QStringLiteral("TitleFontStyle") + n, Texte_Depuis_Style(c.style_titre));
        ini.ecrire_texte(nom, QStringLiteral("TitleAlignment") + n,
                         Lettre_Depuis_Alignement(c.alignement_titre));
        ini.ecrire_texte(nom, QStringLiteral("Alignment") + n, Lettre_Depuis_Alignement(c.alignement));
        // The width goes under the bare position number, where Charger_Colonnes_Grille reads it.
        ini.ecrire_entier(nom, n, c.largeur);
    }
}

int Charger_Largeur_Panneau(QWidget& panneau, int largeur_defaut) {
    const QString nom = panneau.objectName();
    int largeur = largeur_defaut;
    if (!nom.isEmpty()) {
        largeur = Fichier_Ini(fichier(nom)).lire_entier(nom, QStringLiteral("Width"), largeur_defaut);
        // A saved width of zero or less falls back to the default.
        if (largeur <= 0)
            largeur = largeur_defaut;
    }
    if (auto* separateur = qobject_cast<QSplitter*>(panneau.parentWidget())) {
        const int indice = separateur->indexOf(&panneau);
        QList<int> tailles = separateur->sizes();
        int total = 0;
        for (int t : tailles)
            total += t;
        // Sizes not laid out yet add up to zero; the splitter's width, or else twice the panel's
        // width, then stands for the total.
        if (total <= 0)
            total = separateur->width() > 0 ? separateur->width() : 2 * largeur;
        const int autres = int(tailles.size()) - 1;
        for (int k = 0; k < tailles.size(); ++k) {
            separateur->setStretchFactor(k, k == indice ? 0 : 1);
            // The panel gets stretch 0 and its width; the others get stretch 1 and share the rest.
            // A total of 1000, a width of 250 and two other panes give 375 each, and every pane
            // keeps at least one pixel.
            tailles[k] = k == indice ? largeur : qMax(1, (total - largeur) / qMax(1, autres));
        }
        separateur->setSizes(tailles);
    } else {
        // Outside a splitter, only the width changes.
        panneau.resize(largeur, panneau.height());
    }
    return largeur;
}

void Enregistrer_Largeur_Panneau(const QWidget& panneau) {
    const QString nom = panneau.objectName();
    if (nom.isEmpty())
        return;
    // Saves the width the panel has now, under the same key that Charger_Largeur_Panneau reads.
    Fichier_Ini(fichier(nom)).ecrire_entier(nom, QStringLiteral("Width"), panneau.width());
}
