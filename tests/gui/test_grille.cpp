// Grid layouts kept per workstation in "<name>.ini", and panel widths.
#include "Apparence.h"
#include "Barre_Defilement.h"
#include "Delegue_Cellules.h"
#include "Delegue_Photo.h"
#include "Disposition_Grilles.h"
#include "Fichier_Ini.h"
#include "Grille.h"
#include "Jeu_Resultats.h"
#include "Liaison_Grille.h"
#include "Modele_Jeu_Resultats.h"

#include <QBuffer>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

namespace {
// A result set as the grids see it: fields named by the header role; a reload swaps its rows wholesale.
class Modele_Test : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    // A model reset with unchanged rows stands in for reloading a result set; the grid must keep
    // its layout across it.
    void recharger() {
        beginResetModel();
        endResetModel();
    }
};

// Each column carries its field name both as its display title and under Role_Nom_Champ, which the
// grid matches columns against. Cells read "Field-row". Quantite has no built-in column, so it
// stays hidden unless a layout file names it.
std::unique_ptr<Modele_Test> modele(int lignes = 3) {
    const QStringList champs{QStringLiteral("Code"), QStringLiteral("Designation"),
                             QStringLiteral("Prix_Vente"), QStringLiteral("Quantite")};
    auto m = std::make_unique<Modele_Test>(lignes, int(champs.size()));
    for (int c = 0; c < champs.size(); ++c) {
        m->setHeaderData(c, Qt::Horizontal, champs[c], Qt::DisplayRole);
        m->setHeaderData(c, Qt::Horizontal, champs[c], Role_Nom_Champ);
        for (int l = 0; l < lignes; ++l)
            m->setItem(l, c, new QStandardItem(QStringLiteral("%1-%2").arg(champs[c]).arg(l)));
    }
    return m;
}

// The three built-in columns have widths 90, 250 and 110. Prix_Vente's cell alignment is right,
// which the first test reads back through TextAlignmentRole.
QList<Colonne_Grille> colonnes_d_origine() {
    return {Colonne_Grille{
                QStringLiteral("Code"), QStringLiteral("Code"), {}, {}, Qt::AlignLeft, Qt::AlignLeft, 90},
            Colonne_Grille{QStringLiteral("Designation"),
                           QStringLiteral("Désignation"),
                           {},
                           {},
                           Qt::AlignLeft,
                           Qt::AlignLeft,
                           250},
            Colonne_Grille{QStringLiteral("Prix_Vente"),
                           QStringLiteral("Prix"),
                           {},
                           {},
                           Qt::AlignLeft,
                           Qt::AlignRight,
                           110}};
}

// The fields in the order the user sees them.
QStringList ordre_visible(const Grille& g) {
    // Goes through visual positions and maps each to its logical section, skipping hidden ones, so
    // the list shows columns as the user has moved them.
    QStringList r;
    const QHeaderView* h = g.horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int s = h->logicalIndex(v);
        if (!h->isSectionHidden(s))
            r << g.model()->headerData(s, Qt::Horizontal, Role_Nom_Champ).toString();
    }
    return r;
}

// The program folder is a fresh temporary folder, so each test starts without a saved layout.
// Article_DBGrid.ini is written and read there.
class Grilles : public ::testing::Test {
protected:
    void SetUp() override { Definir_Dossier_Programme(dossier.path()); }
    void TearDown() override { Definir_Dossier_Programme(QString()); }

    // Every grid here gets the same name, so a second grid built in a test reads the layout file
    // the first one wrote.
    std::unique_ptr<Grille> grille(QAbstractItemModel* m) {
        auto g = std::make_unique<Grille>();
        g->Definir_Colonnes(colonnes_d_origine());
        g->Definir_Nom(QStringLiteral("Article_DBGrid"));
        g->Definir_Modele(m);
        return g;
    }

    QTemporaryDir dossier;
};
} // namespace

TEST_F(Grilles, WithoutAFileTheBuiltInWidthsStandAndOnlyDescribedFieldsShow) {
    auto m = modele();
    auto g = grille(m.get());
    // Quantite has no described column, so only three fields show, in the built-in order.
    EXPECT_EQ(ordre_visible(*g), (QStringList{"Code", "Designation", "Prix_Vente"}));
    const int largeurs[] = {90, 250, 110};
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(g->columnWidth(s), largeurs[s]) << s;
    EXPECT_TRUE(g->isColumnHidden(3));
    EXPECT_EQ(g->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Désignation"));
    EXPECT_EQ(g->model()->data(g->model()->index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
}

// The first grid lives in an inner block and is destroyed before the second is built, so the
// second can only get its layout from the file.
TEST_F(Grilles, AMovedColumnAndItsStylesComeBackAfterRecreation) {
    auto m = modele();
    {
        auto g = grille(m.get());
        // The user drags the third column to the first place: saved at once.
        g->horizontalHeader()->moveSection(2, 0);
        EXPECT_EQ(ordre_visible(*g), (QStringList{"Prix_Vente", "Code", "Designation"}));
        QList<Colonne_Grille> c = g->Colonnes();
        c[0].style_titre = Style_Police{true, true, false, false};
        c[0].alignement = Qt::AlignHCenter;
        c[0].largeur = 140;
        g->Appliquer_Colonnes(c);
        g->Enregistrer_Disposition();
    }
    // The key's index is the visual position, 0 being the moved Prix_Vente. The value has one
    // digit per Style_Police flag, so bold and italic give "1100".
    EXPECT_EQ(Fichier_Ini(QStringLiteral("Article_DBGrid.ini"))
                  .lire_texte(QStringLiteral("Article_DBGrid"), QStringLiteral("TitleFontStyle0")),
              QStringLiteral("1100"));

    auto g = grille(m.get());
    EXPECT_EQ(ordre_visible(*g), (QStringList{"Prix_Vente", "Code", "Designation"}));
    const Colonne_Grille c = g->Colonnes()[0];
    EXPECT_EQ(c.champ, QStringLiteral("Prix_Vente"));
    EXPECT_EQ(c.style_titre, (Style_Police{true, true, false, false}));
    EXPECT_EQ(c.alignement, Qt::AlignHCenter);
    // Logical section 2 is still Prix_Vente, now shown first, with the width of 140 given to it.
    EXPECT_EQ(g->columnWidth(2), 140);
    const QFont titre = g->model()->headerData(2, Qt::Horizontal, Qt::FontRole).value<QFont>();
    EXPECT_TRUE(titre.bold());
    EXPECT_TRUE(titre.italic());
    EXPECT_FALSE(titre.underline());
    EXPECT_EQ(g->model()->data(g->model()->index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);

    // A reload of the result set (a model reset) keeps the layout.
    m->recharger();
    EXPECT_EQ(ordre_visible(*g), (QStringList{"Prix_Vente", "Code", "Designation"}));
    EXPECT_EQ(g->columnWidth(2), 140);
}

// A hand-written file is read leniently. A short style string like "01" gets its missing flags as
// false, leaving italic only. An unknown alignment letter falls back to left. The bare key "1" is
// read as the second column's width. FieldName2 replaces the third column's field, so Quantite
// shows and Prix_Vente no longer does.
TEST_F(Grilles, HandWrittenFilesAreReadLeniently) {
    Fichier_Ini ini(QStringLiteral("Article_DBGrid.ini"));
    const QString s = QStringLiteral("Article_DBGrid");
    ini.ecrire_texte(s, QStringLiteral("FontStyle0"), QStringLiteral("01"));     // short: italic only
    ini.ecrire_texte(s, QStringLiteral("TitleAlignment0"), QStringLiteral("X")); // unknown letter: left
    ini.ecrire_texte(s, QStringLiteral("Alignment1"), QStringLiteral("D"));
    ini.ecrire_texte(s, QStringLiteral("FieldName2"), QStringLiteral("Quantite")); // a field not shown before
    ini.ecrire_entier(s, QStringLiteral("1"), 333);
    auto m = modele();
    auto g = grille(m.get());
    const QList<Colonne_Grille> c = g->Colonnes();
    EXPECT_EQ(c[0].style, (Style_Police{false, true, false, false}));
    EXPECT_EQ(c[0].alignement_titre, Qt::AlignLeft);
    EXPECT_EQ(c[1].alignement, Qt::AlignRight);
    EXPECT_EQ(c[1].largeur, 333);
    EXPECT_EQ(c[0].largeur, 90) << "no saved width: the built-in one";
    EXPECT_EQ(ordre_visible(*g), (QStringList{"Code", "Designation", "Quantite"}));
    EXPECT_EQ(Style_Depuis_Texte(QStringLiteral("1")), (Style_Police{true, false, false, false}));
    EXPECT_EQ(Texte_Depuis_Style(Style_Police{false, false, true, true}), QStringLiteral("0011"));
}

// The signal carries the new row. Selecting past the last of the four rows is ignored, so the
// current row stays at 2.
TEST_F(Grilles, CurrentRowIsEmittedAndCanBeSelected) {
    auto m = modele(4);
    auto g = grille(m.get());
    QSignalSpy lignes(g.get(), &Grille::Ligne_Courante_Changee);
    g->Selectionner_Ligne(2);
    EXPECT_EQ(g->Ligne_Courante(), 2);
    ASSERT_FALSE(lignes.isEmpty());
    EXPECT_EQ(lignes.last().at(0).toInt(), 2);
    g->Selectionner_Ligne(9); // beyond the rows: nothing changes
    EXPECT_EQ(g->Ligne_Courante(), 2);
}

// With no saved file, Charger_Largeur_Panneau returns the default of 500 and gives it to the
// splitter's first pane. After 320 is saved, the same call returns 320 and applies it.
TEST_F(Grilles, PanelWidthsComeBackFromTheirFile) {
    QSplitter separateur;
    separateur.resize(1000, 400);
    auto* panneau = new QWidget;
    panneau->setObjectName(QStringLiteral("Client_PageControl"));
    separateur.addWidget(panneau);
    separateur.addWidget(new QWidget);
    separateur.show();
    EXPECT_EQ(Charger_Largeur_Panneau(*panneau, 500), 500);
    EXPECT_EQ(separateur.sizes().at(0), 500);

    separateur.setSizes({320, 680});
    Enregistrer_Largeur_Panneau(*panneau);
    EXPECT_EQ(Charger_Largeur_Panneau(*panneau, 500), 320);
    EXPECT_EQ(separateur.sizes().at(0), 320);
}

// A 44x44 cell with 2-pixel margins leaves 40x40. The 40x20 picture fits without scaling and is
// centred in height, so rows 12 to 31 are red. Hence y=8 is white, y=13 is red, x=2 is red and x=1
// is white. Bytes that aren't a picture leave the whole cell white.
TEST(Delegue_Photo, APhotoIsScaledIntoTheCellCentredAndOtherBytesLeaveItBlank) {
    // A wide red picture in a square cell: it fills the width within the margins, centred in height.
    QImage rouge(40, 20, QImage::Format_RGB32);
    rouge.fill(Qt::red);
    QByteArray png;
    QBuffer tampon(&png);
    tampon.open(QIODevice::WriteOnly);
    ASSERT_TRUE(rouge.save(&tampon, "PNG"));

    QStandardItemModel modele(2, 1);
    modele.setData(modele.index(0, 0), png, Qt::EditRole);
    modele.setData(modele.index(1, 0), QByteArray("pas une image"), Qt::EditRole);
    Delegue_Photo delegue(QMargins(2, 2, 2, 2));
    auto peindre = [&](int ligne) {
        QImage cellule(44, 44, QImage::Format_RGB32);
        cellule.fill(Qt::white);
        QPainter p(&cellule);
        QStyleOptionViewItem o;
        o.rect = QRect(0, 0, 44, 44);
        o.palette.setColor(QPalette::Base, Qt::white);
        delegue.paint(&p, o, modele.index(ligne, 0));
        return cellule;
    };

    const QImage photo = peindre(0);
    EXPECT_EQ(photo.pixelColor(22, 22), QColor(Qt::red));
    EXPECT_EQ(photo.pixelColor(2, 22), QColor(Qt::red)) << "the margin is kept, no more";
    EXPECT_EQ(photo.pixelColor(1, 22), QColor(Qt::white));
    EXPECT_EQ(photo.pixelColor(22, 8), QColor(Qt::white)) << "proportions kept: 40x20 becomes 40x20";
    EXPECT_EQ(photo.pixelColor(22, 13), QColor(Qt::red));

    const QImage vide = peindre(1);
    for (const QPoint pt : {QPoint(22, 22), QPoint(5, 5), QPoint(40, 40)})
        EXPECT_EQ(vide.pixelColor(pt), QColor(Qt::white)) << "no picture, no text drawn";
}

// The cells a grid draws with its shaped-text cache look like the style's own: the text at the
// same place (alignment, margins, vertical centring), cut with the same ellipsis, in the same
// colour on a selected row, and a changed value is drawn anew rather than from the cache.
TEST(Delegue_Cellules, CellsLookAsTheStyleDrawsThemAndFollowTheirValues) {
    struct Cas {
        const char* nom;
        QString texte;
        Qt::Alignment alignement;
        bool selection;
        bool alterne = false;
    };
    const std::vector<Cas> cas{
        {"short text, left", QStringLiteral("EAU MINERALE"), Qt::AlignLeft, false},
        {"number, right", QStringLiteral("1 250.00 DA"), Qt::AlignRight, false},
        {"centred code", QStringLiteral("6131234567890"), Qt::AlignHCenter, false},
        {"elided at its end", QStringLiteral("CRÈME BRÛLÉE À LA VANILLE DE MADAGASCAR EN POT DE 150 G"),
         Qt::AlignLeft, false},
        {"selected row", QStringLiteral("Café moulu"), Qt::AlignLeft, true},
        {"alternate row", QStringLiteral("Café moulu"), Qt::AlignLeft, false, true},
    };
    // The view only lends its style, palette and widget to the option, so both delegates draw as
    // inside a table view.
    QTableView vue;
    QStandardItemModel modele(1, 1);
    vue.setModel(&modele);
    Delegue_Cellules rapide;
    QStyledItemDelegate style;
    const QRect cellule(0, 0, 160, 26);
    // Paints one cell on white with the given delegate. Selection and the alternate-row flag go
    // into the option the way a table view sets them.
    auto peindre = [&](QStyledItemDelegate& d, bool selection, bool alterne = false) {
        QImage image(cellule.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        QStyleOptionViewItem o;
        o.initFrom(&vue);
        o.rect = cellule;
        o.widget = &vue;
        o.textElideMode = Qt::ElideRight;
        o.showDecorationSelected = true; // as a table view draws its cells
        o.palette.setColor(QPalette::Text, Qt::black);
        o.palette.setColor(QPalette::HighlightedText, Qt::white);
        o.palette.setColor(QPalette::Highlight, QColor(0x1d, 0x64, 0xd8));
        o.palette.setColor(QPalette::AlternateBase, QColor(0xf5, 0xf8, 0xfc));
        if (alterne)
            o.features |= QStyleOptionViewItem::Alternate;
        o.state |= QStyle::State_Enabled | QStyle::State_Active;
        if (selection)
            o.state |= QStyle::State_Selected;
        d.paint(&p, o, modele.index(0, 0));
        return image;
    };
    // The box of the pixels that are neither the cell's background nor close to it.
    auto encre = [](const QImage& image) {
        // The background is the top-right pixel. Pixels whose lightness differs from it by more
        // than 60 count as ink, and the box is their union.
        const QColor fond = image.pixelColor(image.width() - 1, 0);
        QRect boite;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.lightness() - fond.lightness()) > 60)
                    boite |= QRect(x, y, 1, 1);
            }
        return boite;
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        modele.setData(modele.index(0, 0), k.texte, Qt::DisplayRole);
        modele.setData(modele.index(0, 0), QVariant::fromValue(k.alignement | Qt::AlignVCenter),
                       Qt::TextAlignmentRole);
        // The reference is drawn by QStyledItemDelegate. Delegue_Cellules must match its
        // background in the bottom-right corner and its ink box to within 2 pixels on each side.
        const QImage modele_style = peindre(style, k.selection, k.alterne);
        const QRect attendu = encre(modele_style);
        const QImage image = peindre(rapide, k.selection, k.alterne);
        EXPECT_EQ(image.pixelColor(cellule.right(), cellule.bottom()),
                  modele_style.pixelColor(cellule.right(), cellule.bottom()))
            << "the same background";
        const QRect obtenu = encre(image);
        ASSERT_FALSE(attendu.isEmpty());
        for (const auto& [a, b] : {std::pair{attendu.left(), obtenu.left()},
                                   {attendu.right(), obtenu.right()},
                                   {attendu.top(), obtenu.top()},
                                   {attendu.bottom(), obtenu.bottom()}})
            EXPECT_NEAR(a, b, 2) << "ink " << obtenu.x() << "," << obtenu.y() << " " << obtenu.width() << "x"
                                 << obtenu.height() << " instead of " << attendu.x() << "," << attendu.y()
                                 << " " << attendu.width() << "x" << attendu.height();
        EXPECT_LE(obtenu.right(), cellule.right()) << "never beyond its cell";
    }

    // The same cell, its value edited: the new text, not the one shaped before.
    modele.setData(modele.index(0, 0), QStringLiteral("I"), Qt::DisplayRole);
    modele.setData(modele.index(0, 0), QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter),
                   Qt::TextAlignmentRole);
    // A lone "I" gives a narrow box. Six W's must be over three times wider, which fails if the
    // text shaped for "I" were drawn again from the cache.
    const int etroit = encre(peindre(rapide, false)).width();
    modele.setData(modele.index(0, 0), QStringLiteral("WWWWWW"), Qt::DisplayRole);
    EXPECT_GT(encre(peindre(rapide, false)).width(), etroit * 3);
}

// A search narrows and widens the rows under a grid many times a minute: the columns stay as
// the user left them (order, widths, hidden fields), and the grid shows the set's current row
// selected, never a row of the list it showed before.
TEST(Grille, ASearchChangesTheRowsButNeitherTheColumnsNorTheCurrentRow) {
    // Fifty rows with codes 0 to 49. Code has no described column and stays hidden as section 0.
    // Lier_Grille ties the grid's current row to the set's current row.
    auto d = std::make_shared<Donnees>(std::vector<Champ>{{QStringLiteral("Code"), Type_Champ::Entier},
                                                          {QStringLiteral("Designation"), Type_Champ::Texte},
                                                          {QStringLiteral("Prix"), Type_Champ::Reel}});
    for (int i = 0; i < 50; ++i) {
        const int r = d->ajouter_ligne();
        d->definir(r, 0, i);
        d->definir(r, 1, QStringLiteral("ARTICLE %1").arg(i));
        d->definir(r, 2, i * 1.5);
    }
    Jeu_Resultats jeu(QStringLiteral("Liste"));
    jeu.charger_donnees(d);
    Modele_Jeu_Resultats modele(&jeu);
    Grille g;
    g.Definir_Colonnes({Colonne_Champ(QStringLiteral("Designation"), QStringLiteral("Désignation"), 200),
                        Colonne_Champ(QStringLiteral("Prix"), QStringLiteral("Prix"), 90, true)});
    g.Definir_Modele(&modele);
    Lier_Grille(g, modele);
    g.resize(400, 300);
    g.show();
    QHeaderView* h = g.horizontalHeader();
    // The price's visual position is looked up first because moveSection takes a visual index. Its
    // width is then set on its logical section.
    h->moveSection(h->visualIndex(2), 0); // the user puts the price first and widens it
    h->resizeSection(2, 130);
    const QStringList ordre{QStringLiteral("Prix"), QStringLiteral("Designation")};
    ASSERT_EQ(ordre_visible(g), ordre);

    // The header, which a search leaves as it is, is not drawn again at every key.
    struct Compteur : QObject {
        int peintures = 0;
        // Counts paint events on the header's viewport and lets every event through. It is
        // installed only after the first processEvents, so earlier paints aren't counted.
        bool eventFilter(QObject*, QEvent* e) override {
            peintures += e->type() == QEvent::Paint;
            return false;
        }
    } entete;
    // The set's current row becomes 45; numero is one more than the grid's row index, as the
    // checks below show.
    jeu.aller_a(45);
    QCoreApplication::processEvents();
    h->viewport()->installEventFilter(&entete);

    struct Etape {
        const char* nom;
        QString filtre;
        int lignes;
        bool courante_gardee = true; // else the header marks its current column anew
    };
    // More rows than the grid shows, at every step: a scroll bar that comes or goes resizes
    // the header, which is then drawn again rightly.
    for (const Etape& e : {Etape{"narrowed", QStringLiteral("Code > 20"), 29},
                           Etape{"narrowed again", QStringLiteral("Code > 30"), 19},
                           Etape{"the current row filtered out", QStringLiteral("Code < 30"), 30, false},
                           Etape{"every row again", QString(), 50}}) {
        SCOPED_TRACE(e.nom);
        jeu.definir_filtre(e.filtre);
        jeu.activer_filtre(!e.filtre.isEmpty());
        QCoreApplication::processEvents();
        EXPECT_EQ(g.model()->rowCount(), e.lignes);
        EXPECT_EQ(ordre_visible(g), ordre);
        EXPECT_EQ(h->sectionSize(2), 130);
        EXPECT_EQ(h->sectionSize(1), 200);
        EXPECT_TRUE(h->isSectionHidden(0));
        ASSERT_GE(jeu.numero(), 1);
        // The grid's current row, its one selected row and the designation shown in that row must
        // all match the set's current row after each step.
        EXPECT_EQ(g.Ligne_Courante(), jeu.numero() - 1);
        const QModelIndexList choisies = g.selectionModel()->selectedRows();
        ASSERT_EQ(choisies.size(), 1);
        EXPECT_EQ(choisies.front().row(), jeu.numero() - 1);
        EXPECT_EQ(g.model()->index(g.Ligne_Courante(), 1).data().toString(), jeu.texte(QStringLiteral("Designation")));
        if (e.courante_gardee) {
            EXPECT_EQ(entete.peintures, 0);
        }
        EXPECT_FALSE(g.grab().isNull());
        // Reset after each step so each check counts only that step's paints.
        entete.peintures = 0;
    }
    QList<Colonne_Grille> titres = g.Colonnes();
    titres[0].titre = QStringLiteral("PU");
    // Changing only a title must redraw the header, unlike the searches above.
    g.Appliquer_Colonnes(titres);
    QCoreApplication::processEvents();
    EXPECT_GT(entete.peintures, 0) << "a title changed: the header is drawn again";
}

// A grid drawing its cells itself looks exactly as the table view draws them: the same pixels
// for plain, elided, aligned, bold, coloured, disabled and selected cells, alternate rows and
// grid lines, scrolled or not, with columns moved and hidden; cells it leaves to their delegate
// (a picture, a check box, two lines, a background of their own, the focused cell, a column's
// own delegate) are drawn as the view draws them too. Both in Qt's plain style and in the
// program's own style sheet and colours.
TEST(Grille, DrawsItsCellsExactlyAsTheTableViewDoes) {
    // The reference is a Grille that paints through QTableView's own paintEvent, so both images
    // share the columns, model and settings and differ only in who draws the cells.
    struct Vue_Table : Grille {
        using Grille::Grille;
        void paintEvent(QPaintEvent* e) override { QTableView::paintEvent(e); }
    };
    // Sixty rows of five fields. Interne has no column and stays hidden. The columns below put
    // Designation first, so sections are moved. The decoration, check box, two-line text and own
    // background make the grid hand those cells to the style. Colour, disabled state and font are
    // cells it draws itself.
    auto remplir = [](QStandardItemModel& m) {
        const QStringList champs{QStringLiteral("Code"), QStringLiteral("Designation"), QStringLiteral("Marque"),
                                 QStringLiteral("Prix"), QStringLiteral("Interne")};
        m.setRowCount(60);
        m.setColumnCount(int(champs.size()));
        for (int c = 0; c < champs.size(); ++c) {
            m.setHeaderData(c, Qt::Horizontal, champs[c], Qt::DisplayRole);
            m.setHeaderData(c, Qt::Horizontal, champs[c], Role_Nom_Champ);
        }
        for (int l = 0; l < m.rowCount(); ++l) {
            m.setItem(l, 0, new QStandardItem(QString::number(6130000000000LL + l * 7919)));
            m.setItem(l, 1, new QStandardItem(l % 3 ? QStringLiteral("EAU MINERALE IFRI %1L").arg(l)
                                                    : QStringLiteral("CRÈME BRÛLÉE À LA VANILLE DE "
                                                                     "MADAGASCAR EN POT DE %1 G")
                                                          .arg(l * 10)));
            m.setItem(l, 2, new QStandardItem(l % 2 ? QStringLiteral("IFRI") : QString()));
            auto* prix = new QStandardItem;
            prix->setData(l * 12.5, Qt::DisplayRole); // a number: the delegate's locale writes it
            m.setItem(l, 3, prix);
            m.setItem(l, 4, new QStandardItem(QStringLiteral("cachée")));
        }
        // Cells the grid leaves to the style.
        m.item(1, 1)->setData(QColor(Qt::red), Qt::DecorationRole);
        m.item(2, 1)->setCheckState(Qt::Checked);
        m.item(3, 1)->setText(QStringLiteral("deux\nlignes"));
        m.item(4, 1)->setBackground(QColor(0xff, 0xf0, 0xc0));
        // Cells it draws itself with their own look.
        m.item(5, 1)->setForeground(QColor(0xb0, 0, 0));
        m.item(6, 1)->setEnabled(false);
        m.item(7, 2)->setFont(QFont(QStringLiteral("DejaVu Serif"), 13));
    };
    const QList<Colonne_Grille> colonnes{
        Colonne_Champ(QStringLiteral("Designation"), QStringLiteral("Désignation"), 210),
        Colonne_Champ(QStringLiteral("Code"), QStringLiteral("Code"), 120),
        Colonne_Champ(QStringLiteral("Prix"), QStringLiteral("Prix"), 80, true),
        Colonne_Champ(QStringLiteral("Marque"), QStringLiteral("Marque"), 90)};
    QList<Colonne_Grille> gras = colonnes;
    // Index 1 is the Code column, whose cells become bold.
    gras[1].style.gras = true;

    struct Cas {
        const char* nom;
        std::function<void(Grille&)> regler;
    };
    const std::vector<Cas> cas{
        {"top of the list, the first row current and selected", [](Grille& g) { g.Selectionner_Ligne(0); }},
        {"a row with pictures, check boxes and coloured cells selected", [](Grille& g) { g.Selectionner_Ligne(4); }},
        {"scrolled down and right, cut rows and columns",
         [](Grille& g) {
             g.Selectionner_Ligne(40);
             g.horizontalScrollBar()->setValue(37);
         }},
        {"a bold column and a moved one", [&](Grille& g) { g.Appliquer_Colonnes(gras); }},
        {"one cell selected in the row, not the whole row",
         [](Grille& g) {
             g.clearSelection();
             g.selectionModel()->select(g.model()->index(9, 1), QItemSelectionModel::Select);
         }},
        {"without grid lines nor alternate rows",
         [](Grille& g) {
             g.setShowGrid(false);
             g.setAlternatingRowColors(false);
         }},
        {"fewer rows than the grid shows", [](Grille& g) { g.model()->removeRows(0, 56); }},
        {"a column with its own delegate", [](Grille& g) { g.setItemDelegateForColumn(3, new QStyledItemDelegate(&g)); }},
        {"the grid has the focus: its current cell is framed",
         [](Grille& g) {
             g.Selectionner_Ligne(2);
             g.setFocus();
         }},
    };
    // Each case is drawn twice: first in Qt's plain style, then after the program's look has been
    // applied, which stays for the whole second pass.
    for (const bool apparence : {false, true}) {
        if (apparence)
            Appliquer_Apparence(*qApp);
        for (const Cas& k : cas) {
            SCOPED_TRACE(std::string(k.nom) + (apparence ? ", the program's look" : ", Qt's look"));
            // Each drawn while it is the active window, as the focus case needs.
            auto dessin = [&](Grille& g) {
                QStandardItemModel m;
                remplir(m);
                g.Definir_Colonnes(colonnes);
                g.Definir_Modele(&m);
                g.resize(430, 330);
                g.show();
                g.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&g));
                g.clearFocus();
                k.regler(g);
                QCoreApplication::processEvents();
                return g.grab().toImage();
            };
            Grille propre;
            Vue_Table vue;
            const QImage obtenu = dessin(propre);
            const QImage attendu = dessin(vue);
            ASSERT_EQ(obtenu.size(), attendu.size());
            // Counts the differing pixels; the post-increment records only the first difference's
            // place for the failure message.
            int differents = 0;
            QPoint premier;
            for (int y = 0; y < attendu.height(); ++y)
                for (int x = 0; x < attendu.width(); ++x)
                    if (obtenu.pixel(x, y) != attendu.pixel(x, y) && differents++ == 0)
                        premier = QPoint(x, y);
            EXPECT_EQ(differents, 0) << "first at " << premier.x() << "," << premier.y() << " " << std::hex << obtenu.pixel(premier) << " instead of " << attendu.pixel(premier);
        }
    }
    qApp->setStyleSheet(QString());
}

// A bar shown again from its last picture looks as the style draws a plain bar, and is drawn
// again whenever its range, position or size changes, back and forth.
TEST(Barre_Defilement, LooksAsAPlainBarAndFollowsItsRangeAndPosition) {
    // Barre_Defilement and a plain QScrollBar get the same size, range, page step and value at
    // each state, and the plain one's image is the reference.
    Barre_Defilement barre(Qt::Vertical);
    QScrollBar modele(Qt::Vertical);
    struct Etat {
        int minimum, maximum, valeur, page;
        QSize taille;
    };
    // The value changes, then the range, then the state goes back to the first, so a redraw can't
    // be skipped because the picture looks familiar. Then the size shrinks, and finally the range
    // becomes empty.
    const std::vector<Etat> etats{{0, 100, 0, 10, {14, 300}},   {0, 100, 50, 10, {14, 300}},
                                  {0, 5000, 50, 10, {14, 300}}, {0, 100, 0, 10, {14, 300}},
                                  {0, 100, 0, 10, {14, 200}},   {0, 0, 0, 10, {14, 200}}};
    for (size_t i = 0; i < etats.size(); ++i) {
        SCOPED_TRACE(i);
        for (QScrollBar* b : {static_cast<QScrollBar*>(&barre), &modele}) {
            b->resize(etats[i].taille);
            b->setRange(etats[i].minimum, etats[i].maximum);
            b->setPageStep(etats[i].page);
            b->setValue(etats[i].valeur);
        }
        const QImage attendu = modele.grab().toImage();
        // Twice: drawn, then shown again from its picture.
        EXPECT_EQ(barre.grab().toImage(), attendu);
        EXPECT_EQ(barre.grab().toImage(), attendu);
    }
}
