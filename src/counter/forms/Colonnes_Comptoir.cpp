#include "Colonnes_Comptoir.h"

#include "Delegue_Designation.h"
#include "Disposition_Grilles.h"
#include "Grille.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <map>

namespace {
// Each column's widest content, in the cells' font, as the formats write it.
struct Gabarit {
    const char16_t* champ;
    const char* plus_large;                  // nullptr: the column takes the rest
    const char* plus_large_etroit = nullptr; // what it keeps on a narrow screen, when it may shorten
};

constexpr Gabarit Gabarits_Lignes[] = {
    {u"Qte_Restante", "99 999"}, {u"Photo", nullptr},    {u"Quantite", "99 999"},
    {u"Designation", nullptr},   {u"PU", "99 999,0 DA"}, {u"Montant", "9 999 999,0 DA"},
};
constexpr Gabarit Gabarits_Ventes[] = {
    {u"Vente_ID", "N° 99 999"},
    {u"Client", nullptr},
    // The sales of a cash period are mostly the day's: on a narrow screen their time alone
    // is shown (Heure_Vente), the whole date-time being the cell's tooltip.
    {u"DateHeure", "00/00/0000 00:00:00", "00:00:00"},
    {u"Montant_Total", "99 999 999,00"},
};

constexpr int Largeur_Photo = 46;
constexpr int Marge_Cellule = 14;
// What the style keeps on either side of a cell's text, grid line included (the columns get
// more).
constexpr int Marge_Texte = 7;

int largeur_titre(const Grille& g, const Colonne_Grille& c) {
    QFont f = g.horizontalHeader()->font();
    Appliquer_Style(f, c.style_titre);
    const QFontMetrics m(f);
    int large = m.horizontalAdvance(c.titre);
    if (c.alignement_titre.toInt() & Qt::TextWordWrap) {
        large = 0;
        for (const QString& mot : c.titre.split(QLatin1Char(' ')))
            large = std::max(large, m.horizontalAdvance(mot));
    }
    // The header's own padding and its sort arrow's room.
    return large + 20;
}

template <size_t N>
int largeur_fixe(const Grille& g, const QFont& police, const Colonne_Grille& c, const Gabarit (&gabarits)[N],
                 bool& reste, bool etroit) {
    reste = false;
    for (const Gabarit& m : gabarits) {
        if (c.champ.compare(QString::fromUtf16(m.champ), Qt::CaseInsensitive) != 0)
            continue;
        if (c.champ.compare(QLatin1String("Photo"), Qt::CaseInsensitive) == 0)
            return std::max(Largeur_Photo, largeur_titre(g, c));
        if (!m.plus_large) {
            reste = true;
            return largeur_titre(g, c);
        }
        QFont f = police;
        Appliquer_Style(f, c.style);
        const char* gabarit = etroit && m.plus_large_etroit ? m.plus_large_etroit : m.plus_large;
        return std::max(QFontMetrics(f).horizontalAdvance(QString::fromUtf8(gabarit)) + Marge_Cellule,
                        largeur_titre(g, c));
    }
    return c.largeur;
}

template <size_t N>
QList<Colonne_Grille> colonnes_ajustees(const Grille& g, const QFont& police, const Gabarit (&gabarits)[N],
                                        int place, int* pour_le_reste = nullptr,
                                        const QStringList& caches = {}, bool etroit = false) {
    QList<Colonne_Grille> colonnes = g.Colonnes();
    int prise = 0;
    int indice_reste = -1;
    for (int i = 0; i < colonnes.size(); ++i) {
        bool reste = false;
        colonnes[i].largeur = largeur_fixe(g, police, colonnes[i], gabarits, reste, etroit);
        if (reste && indice_reste < 0)
            indice_reste = i;
        else if (!caches.contains(colonnes[i].champ, Qt::CaseInsensitive))
            prise += colonnes[i].largeur;
    }
    if (pour_le_reste)
        *pour_le_reste = place - prise;
    if (indice_reste >= 0)
        colonnes[indice_reste].largeur = std::max(colonnes[indice_reste].largeur, place - prise);
    return colonnes;
}

int place_de(const Grille& g) {
    // The vertical scroll bar is counted as always there: the columns then do not jump when
    // the tenth line makes it appear.
    return g.width() - 2 * g.frameWidth() - g.verticalScrollBar()->sizeHint().width() - 1;
}

// A sale's date and time, or its time alone when the cell is too narrow for both.
class Heure_Vente : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const qsizetype espace = option->text.lastIndexOf(QLatin1Char(' '));
        if (espace > 0 && option->rect.width() > 0 &&
            option->fontMetrics.horizontalAdvance(option->text) + Marge_Texte > option->rect.width())
            option->text = option->text.mid(espace + 1);
    }

public:
    bool helpEvent(QHelpEvent* evenement, QAbstractItemView* vue, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (evenement->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(evenement, vue, option, index);
        QToolTip::showText(evenement->globalPos(), index.data(Qt::DisplayRole).toString(), vue);
        return true;
    }
};

template <size_t N> class Ajusteur : public QObject {
public:
    // reste_min: the width the name column needs; below it, on a narrow screen, the grid's
    // font gets smaller, down to the program's own size (the grid's is larger, to be read
    // from a step back), then the columns that may shorten do, then the columns of
    // retirables are hidden, in their order, before the names are squeezed.
    Ajusteur(Grille& grille, const Gabarit (&gabarits)[N], int reste_min, QStringList retirables = {})
        : QObject(&grille), grille_(grille), gabarits_(gabarits), police_(grille.font()),
          reste_min_(reste_min), retirables_(std::move(retirables)) {
        grille.installEventFilter(this);
        // After the grid's own handlers, which show every column again.
        connect(grille.model(), &QAbstractItemModel::modelReset, this, [this] { Cacher(); });
        connect(grille.model(), &QAbstractItemModel::layoutChanged, this, [this] { Cacher(); });
        connect(grille.model(), &QAbstractItemModel::columnsInserted, this, [this] { Cacher(); });
        Ajuster();
    }

    void Ajuster() {
        if (en_cours_ || Disposition_Enregistree(grille_)) {
            caches_.clear();
            return;
        }
        en_cours_ = true;
        const int place = place_de(grille_);
        const qreal plus_petite = QApplication::font().pointSizeF();
        QFont f = police_;
        int reste = 0;
        caches_.clear();
        QList<Colonne_Grille> c = colonnes_ajustees(grille_, f, gabarits_, place, &reste);
        while (reste < reste_min_ && f.pointSizeF() - 0.5 >= plus_petite) {
            f.setPointSizeF(f.pointSizeF() - 0.5);
            c = colonnes_ajustees(grille_, f, gabarits_, place, &reste);
        }
        bool etroit = false;
        if (reste < reste_min_) {
            etroit = true;
            c = colonnes_ajustees(grille_, f, gabarits_, place, &reste, caches_, etroit);
        }
        for (const QString& champ : retirables_) {
            if (reste >= reste_min_)
                break;
            caches_ << champ;
            c = colonnes_ajustees(grille_, f, gabarits_, place, &reste, caches_, etroit);
        }
        if (f != grille_.font())
            grille_.setFont(f);
        if (c != grille_.Colonnes())
            grille_.Appliquer_Colonnes(c);
        Cacher();
        en_cours_ = false;
    }

    void Cacher() {
        const QAbstractItemModel* m = grille_.Modele_Source();
        if (!m)
            return;
        for (int s = 0; s < m->columnCount(); ++s) {
            const QString champ = m->headerData(s, Qt::Horizontal, Role_Nom_Champ).toString();
            if (retirables_.contains(champ, Qt::CaseInsensitive))
                grille_.horizontalHeader()->setSectionHidden(s, caches_.contains(champ, Qt::CaseInsensitive));
        }
    }

    bool eventFilter(QObject* objet, QEvent* evenement) override {
        if (objet == &grille_ && (evenement->type() == QEvent::Resize || evenement->type() == QEvent::Show))
            Ajuster();
        return false;
    }

private:
    Grille& grille_;
    const Gabarit (&gabarits_)[N];
    const QFont police_;
    const int reste_min_;
    const QStringList retirables_;
    QStringList caches_;
    bool en_cours_ = false;
};
} // namespace

void Dimensionner_Lignes_Comptoir(Grille& grille, int colonne_intitule) {
    // Layouts saved when "Intitule" had a column of its own still name it: it goes, and so
    // does any field a stale position of such a file repeated.
    QList<Colonne_Grille> colonnes = grille.Colonnes();
    QSet<QString> vus;
    colonnes.removeIf([&](const Colonne_Grille& c) {
        const QString champ = c.champ.toLower();
        if (champ == QLatin1String("intitule") || vus.contains(champ))
            return true;
        vus.insert(champ);
        return false;
    });
    // "Qte restante" on two rows in the header: its column needs no more than its numbers.
    for (Colonne_Grille& c : colonnes)
        if (c.champ.compare(QLatin1String("Qte_Restante"), Qt::CaseInsensitive) == 0)
            c.alignement_titre = Qt::Alignment::fromInt(c.alignement_titre.toInt() | Qt::TextWordWrap);
    const QFontMetrics titres(grille.horizontalHeader()->font());
    grille.horizontalHeader()->setMinimumHeight(2 * titres.lineSpacing() + 12);
    if (colonnes != grille.Colonnes())
        grille.Appliquer_Colonnes(colonnes);
    for (int s = 0; s < grille.model()->columnCount(); ++s)
        if (grille.Modele_Source() &&
            grille.Modele_Source()->headerData(s, Qt::Horizontal, Role_Nom_Champ).toString() ==
                QLatin1String("Designation"))
            grille.setItemDelegateForColumn(s, new Delegue_Designation(colonne_intitule, &grille));
    // On a narrow screen the photo, then the stock left, make room for the name.
    new Ajusteur(grille, Gabarits_Lignes,
                 QFontMetrics(grille.font()).horizontalAdvance(QLatin1Char('M')) * 12,
                 {QStringLiteral("Photo"), QStringLiteral("Qte_Restante")});
}

int largeur_client(const Grille& grille) {
    return QFontMetrics(grille.font()).horizontalAdvance(QStringLiteral("PASSAGER")) + Marge_Cellule;
}

void Dimensionner_Ventes_Comptoir(Grille& grille) {
    for (int s = 0; s < grille.model()->columnCount(); ++s)
        if (grille.Modele_Source() &&
            grille.Modele_Source()->headerData(s, Qt::Horizontal, Role_Nom_Champ).toString() ==
                QLatin1String("DateHeure"))
            grille.setItemDelegateForColumn(s, new Heure_Vente(&grille));
    // The client's name is what tells two sales apart: the number goes before it is squeezed.
    new Ajusteur(grille, Gabarits_Ventes, largeur_client(grille), {QStringLiteral("Vente_ID")});
}

int Largeur_Ventes_Comptoir(const Grille& grille, bool etroite) {
    int reste = 0;
    colonnes_ajustees(grille, grille.font(), Gabarits_Ventes, 0, &reste,
                      etroite ? QStringList{QStringLiteral("Vente_ID")} : QStringList{}, etroite);
    // -reste: the fixed columns; the client's column gets room for "PASSAGER".
    return 2 * grille.frameWidth() + grille.verticalScrollBar()->sizeHint().width() + 2 - reste +
           largeur_client(grille);
}
