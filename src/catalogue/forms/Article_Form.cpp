/*
 * Shows the article catalogue: a search bar with action buttons, a read-only detail panel with
 * photo, tabs of barcodes, packets, sales and receptions, the article grid, and a footer with
 * navigation buttons, row text and capital. Five result models are handed to logique_, which owns
 * the result sets; the form listens to their row-change and row-replacement signals and redraws
 * the details and the buttons' enabled state through Afficher_Detail and Rafraichir. Keys typed
 * anywhere in the window are routed through Renvoi_Recherche to Touche_Recherche and
 * Touche_Fenetre, and releasing a key in the search field applies the search again. Button
 * handlers open dialogs, save through Executer_Jusqu_A_Enregistrement or the packet functions,
 * then reload or patch logique_'s lists and refresh the footer.
 */
#include "Article_Form.h"

#include "Aides_Formulaire.h"
#include "Ajout_Article_Form.h"
#include "Ajout_Paquet_Form.h"
#include "Boutons_Dialogue.h"
#include "Cadre_Photo.h"
#include "Champs_Texte.h"
#include "Codes_Internes.h"
#include "Droits_Acces.h"
#include "Enregistrement_Unique.h"
#include "Etiquettes_Article.h"
#include "Grille.h"
#include "Interlocuteur.h"
#include "Interlocuteur_Fenetres.h"
#include "Liaison_Grille.h"
#include "Mise_A_Jour.h"
#include "Modele_Jeu_Resultats.h"
#include "Mouvements_Article_Form.h"
#include "Onglets_Clavier.h"
#include "Renvoi_Recherche.h"
#include "Saisie_Recherche.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Builds a grid column whose title takes the same alignment as its cells; cells are left-aligned
// unless told otherwise.
Colonne_Grille colonne(const char* champ, const QString& titre, int largeur,
                       Qt::Alignment alignement = Qt::AlignLeft) {
    Colonne_Grille c;
    c.champ = QLatin1String(champ);
    c.titre = titre;
    c.largeur = largeur;
    c.alignement = alignement;
    c.alignement_titre = alignement;
    return c;
}

void nommer_grille(Grille* g, const QString& nom) {
    g->Definir_Nom(nom);
}

// Creates a grid, gives it its columns, binds it to the model and names it; the parent given first
// may be replaced, as the tab pages move their grids into themselves.
Grille* grille(QWidget* parent, Modele_Jeu_Resultats* modele, const QList<Colonne_Grille>& colonnes,
               const QString& nom) {
    auto* g = new Grille(parent);
    g->Definir_Colonnes(colonnes);
    Lier_Grille(*g, *modele);
    nommer_grille(g, nom);
    return g;
}

// The main Return key and the keypad Enter both count as Enter.
bool est_entree(int touche) {
    return touche == Qt::Key_Return || touche == Qt::Key_Enter;
}

constexpr Qt::Alignment Droite = Qt::AlignRight;
constexpr Qt::Alignment Centre = Qt::AlignHCenter;
} // namespace

Article_Form::Article_Form(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Article_Form"));
    setWindowTitle(QStringLiteral("Articles"));

    // The five models exist before any grid, so grille() can bind each grid to its model; logique_
    // receives all five in one call.
    modele_articles_ = new Modele_Jeu_Resultats(this);
    modele_paquets_ = new Modele_Jeu_Resultats(this);
    modele_codes_ = new Modele_Jeu_Resultats(this);
    modele_ventes_ = new Modele_Jeu_Resultats(this);
    modele_receptions_ = new Modele_Jeu_Resultats(this);
    logique_.Definir_Sources(
        {modele_articles_, modele_paquets_, modele_codes_, modele_ventes_, modele_receptions_});

    // Trier_Par builds index names from these field names in upper case, so "Prix_Vente" sorts
    // through PRIX_VENTE_ASC or PRIX_VENTE_DESC.
    grille_articles_ =
        grille(this, modele_articles_,
               {colonne("Designation", QStringLiteral("Désignation"), 250),
                colonne("Marque", QStringLiteral("Marque"), 130),
                colonne("intitule", QStringLiteral("Intitulé"), 240),
                colonne("Quantite", QStringLiteral("Quantité"), 90, Droite),
                colonne("Prix_Vente", QStringLiteral("Prix Unitaire"), 105, Droite),
                colonne("Stock_Min", QStringLiteral("Stock min"), 85, Droite),
                colonne("Prix_Achat", QStringLiteral("Prix d'achat"), 105, Droite),
                colonne("Contenance", QStringLiteral("Contenance"), 90),
                colonne("Code_Externe", QStringLiteral("Code a barre"), 130, Centre),
                colonne("Pays_Origine", QStringLiteral("Pays d'origine"), 110),
                colonne("Packet_Quantite_Unitaire", QStringLiteral("Packet Unitaire"), 125, Droite),
                colonne("Prix_Detail", QStringLiteral("Prix Détail"), 90, Droite),
                colonne("Peremption_Date", QStringLiteral("Péremption"), 115)},
               QStringLiteral("Article_DBGrid"));

    auto* haut = new QHBoxLayout;
    haut->setSpacing(10);
    // Half each where the screen is wide; on a small one the details keep their least width
    // and the tabs the rest.
    haut->addWidget(Creer_Detail(), 1);
    haut->addWidget(Creer_Onglets(), 1);

    // Search bar, then details and tabs side by side, then the article grid, which takes all spare
    // height through its stretch of 1, then the footer.
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(10, 8, 10, 6);
    l->setSpacing(8);
    l->addWidget(Creer_Barre_Recherche());
    l->addLayout(haut);
    l->addWidget(grille_articles_, 1);
    l->addWidget(Creer_Pied());

    // A new current article redraws the details and the buttons; a replaced set of articles,
    // packets or barcodes, or a move in the packet or barcode list, only refreshes the footer
    // texts and the buttons.
    Jeu_Resultats& article = logique_.Article();
    connect(&article, &Jeu_Resultats::ligne_courante_changee, this, [this] {
        Afficher_Detail();
        Rafraichir();
    });
    connect(&article, &Jeu_Resultats::lignes_remplacees, this, &Article_Form::Rafraichir);
    for (Jeu_Resultats* j : {&logique_.Paquets(), &logique_.CodeBar()}) {
        connect(j, &Jeu_Resultats::lignes_remplacees, this, &Article_Form::Rafraichir);
        connect(j, &Jeu_Resultats::ligne_courante_changee, this, &Article_Form::Rafraichir);
    }
    // A double-click on any row opens the modification of the current article.
    connect(grille_articles_, &QAbstractItemView::doubleClicked, this,
            [this] { Executer_Protege([this] { Modifier_ButtonClick(); }); });
    // A header click toggles the sort on that column, when the article set has an index for it.
    connect(grille_articles_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &Article_Form::Trier_Par);
    // Sales and receptions are read only when their tab is chosen.
    connect(onglets_, &QTabWidget::currentChanged, this, &Article_Form::Onglet_Change);

    // Every key of the window passes through the search field's rules first.
    auto* renvoi =
        new Renvoi_Recherche(recherche_, [this](QKeyEvent* k) { return Touche_Recherche(k); },
                             {.touches_fenetre = [this](QKeyEvent* k) { return Touche_Fenetre(k); },
                              .focus_au_champ_apres = true,
                              .apres_saisie = [this] { Appliquer_Recherche(); }});
    // Every focusable child built so far is watched, so a key typed in a grid or a button also
    // meets the search field's rules; the detail fields, the photo and the navigation buttons are
    // NoFocus and are left out. Widgets created after this loop are not watched.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus && w != recherche_)
            renvoi->Surveiller_Controle(w);
    // The search field itself goes through eventFilter, which applies the search on key release.
    recherche_->installEventFilter(this);
    // Sets the footer texts and disables the article buttons before any list is opened.
    Rafraichir();
}

QWidget* Article_Form::Creer_Barre_Recherche() {
    auto* barre = new QWidget(this);
    recherche_ = new Champ_Recherche(barre);
    recherche_->setObjectName(QStringLiteral("Search_Edit"));
    // Three words at most, the same limit as the article picker.
    recherche_->Definir_Mots_Max(3);
    recherche_->setPlaceholderText(QStringLiteral("Rechercher : mots de la désignation, de la marque ou de "
                                                  "l'intitulé, ou scanner un code à barres"));
    recherche_->setMinimumWidth(180);

    auto* l = new QHBoxLayout(barre);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(recherche_, 1);
    // boutons_ is passed along so each button can be found later under the first string of its
    // entry, as Rafraichir and Touche_Fenetre do; the "&" marks its Alt letter.
    Ajouter_Boutons_Action(
        l, barre,
        {
            {"Ajouter", QStringLiteral("&Ajouter"), QStringLiteral("Nouvel article (Alt+A)"),
             [this] { Ajouter_ButtonClick(); }},
            {"Modifier", QStringLiteral("&Modifier"),
             QStringLiteral("Modifier l'article (Alt+M, double-clic)"), [this] { Modifier_ButtonClick(); }},
            {"Supprimer", QStringLiteral("&Supprimer"), QStringLiteral("Supprimer l'article (Alt+S)"),
             [this] { Supprimer_ButtonClick(); }},
            {"Code Barre", QStringLiteral("&Code Barre"), QStringLiteral("Imprimer des étiquettes (Alt+C)"),
             [this] { Imprimer_CodBar_ButtonClick(); }},
            {"Mouvements", QStringLiteral("Mouvements (F6)"),
             QStringLiteral(
                 "Comment le stock de l'article en est arrivé là : chaque vente, retour, arrivage, "
                 "perte, inventaire et changement à la main (F6)"),
             [this] { Mouvements_ButtonClick(); }},
        },
        boutons_);
    return barre;
}

QWidget* Article_Form::Creer_Detail() {
    auto* cadre = new QWidget(this);
    cadre->setObjectName(QStringLiteral("Detail_Article"));
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(6);
    // Each detail is a read-only, unfocusable line edit with its label in the grid column to its
    // left, kept in details_ under the field name Afficher_Detail reads from the article row; its
    // object name is that name with "_Detail" added.
    auto champ = [&](const char* nom, const QString& libelle, int ligne, int colonne, int etendue = 1,
                     Qt::Alignment alignement = Qt::AlignLeft) {
        auto* e = new QLineEdit(cadre);
        e->setObjectName(QLatin1String(nom) + QStringLiteral("_Detail"));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(alignement | Qt::AlignVCenter);
        auto* l = new QLabel(libelle, cadre);
        g->addWidget(l, ligne, colonne);
        g->addWidget(e, ligne, colonne + 1, 1, etendue);
        details_.insert(QLatin1String(nom), e);
        return e;
    };
    // Labels sit in grid columns 0 and 2 and fields in 1 and 3; the designation starts at column 1
    // and spans three columns, up to column 3.
    champ("Designation", QStringLiteral("Désignation"), 0, 0, 3);
    champ("Marque", QStringLiteral("Marque"), 1, 0);
    champ("Intitule", QStringLiteral("Intitulé"), 1, 2);
    champ("Contenance", QStringLiteral("Contenance"), 2, 0);
    champ("Peremption_Date", QStringLiteral("Péremption"), 2, 2);
    champ("Quantite", QStringLiteral("Quantité"), 3, 0, 1, Qt::AlignRight);
    champ("Stock_Min", QStringLiteral("Stock Min"), 3, 2, 1, Qt::AlignRight);
    champ("Prix_Achat", QStringLiteral("Prix d'Achat"), 4, 0, 1, Qt::AlignRight);
    champ("Prix_Vente", QStringLiteral("Prix Unitaire"), 4, 2, 1, Qt::AlignRight);
    champ("Code_Article", QStringLiteral("Code interne"), 5, 0);
    champ("Fournisseur", QStringLiteral("Fournisseur"), 5, 2);
    // Of the spare width, the right field column takes 3 parts and the left one 2.
    g->setColumnStretch(1, 2);
    g->setColumnStretch(3, 3);
    // Narrow on a small screen, where the list below shows the same values in full; the
    // internal code, which it does not show, whole, and a price, a date or a stock too.
    const QFontMetrics mesure(font());
    // Code_Article keeps the width of thirteen digits plus 16 pixels; every other field keeps the
    // width of a sample amount plus 12.
    for (auto it = details_.cbegin(); it != details_.cend(); ++it)
        it.value()->setMinimumWidth(it.key() == QLatin1String("Code_Article")
                                        ? mesure.horizontalAdvance(QStringLiteral("0000000000000")) + 16
                                        : mesure.horizontalAdvance(QStringLiteral("99 999,0 DA")) + 12);

    // A fixed 100 by 100 frame, read-only and never focused, like the detail fields.
    photo_ = new Cadre_Photo(cadre);
    photo_->setObjectName(QStringLiteral("Photo_Article"));
    photo_->Definir_Lecture_Seule(true);
    photo_->setFocusPolicy(Qt::NoFocus);
    photo_->setFixedSize(100, 100);

    auto* l = new QHBoxLayout(cadre);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    l->addLayout(g, 1);
    // Top-aligned, the photo stays level with the first rows of details, however tall the grid
    // grows.
    l->addWidget(photo_, 0, Qt::AlignTop);
    return cadre;
}

QWidget* Article_Form::Creer_Onglets() {
    onglets_ = new QTabWidget(this);
    onglets_->setObjectName(QStringLiteral("Article_PageControl"));

    // Wraps a grid in a tab page, with a row of action buttons above it only when some are given;
    // the grid, created as a child of onglets_, is moved into the page. Tabs are added in call
    // order, so codes are index 0, packets 1, sales 2 and receptions 3, the indices Onglet_Change
    // relies on.
    auto page = [this](const QString& titre, Grille* g, const std::vector<Bouton_Action>& bs) {
        auto* p = new QWidget(onglets_);
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(6, 6, 6, 6);
        l->setSpacing(6);
        if (!bs.empty()) {
            auto* ligne = new QHBoxLayout;
            ligne->setSpacing(6);
            Ajouter_Boutons_Action(ligne, p, bs, boutons_);
            ligne->addStretch();
            l->addLayout(ligne);
        }
        g->setParent(p);
        l->addWidget(g, 1);
        onglets_->addTab(p, titre);
    };

    // The barcode tab's fields are "CodeBar" and "Intitule", read from their own model.
    grille_codes_ = grille(onglets_, modele_codes_,
                           {colonne("CodeBar", QStringLiteral("Code a Barre"), 145, Centre),
                            colonne("Intitule", QStringLiteral("Intitule"), 220)},
                           QStringLiteral("CodeBar_DBGrid"));
    grille_paquets_ = grille(onglets_, modele_paquets_,
                             {colonne("Nomenclature", QStringLiteral("Nomenclature"), 105),
                              colonne("Packet_Quantite_Unitaire", QStringLiteral("Nombre"), 72, Droite),
                              colonne("Code_Article", QStringLiteral("Code Interne"), 124, Centre),
                              colonne("Code_Externe", QStringLiteral("Code a Barre"), 124, Centre),
                              colonne("Prix_Achat", QStringLiteral("Prix d'achat"), 100, Droite),
                              colonne("Prix_Vente", QStringLiteral("Prix de vente"), 105, Droite)},
                             QStringLiteral("Packet_DBGrid"));
    grille_ventes_ = grille(onglets_, modele_ventes_,
                            {colonne("Quantite", QStringLiteral("Quantite"), 80, Droite),
                             colonne("PU", QStringLiteral("PU"), 105, Droite),
                             colonne("Prix_Achat", QStringLiteral("Prix achat"), 105, Droite),
                             colonne("Montant_Vente", QStringLiteral("Montant vente"), 120, Droite),
                             colonne("Montant_Achat", QStringLiteral("Montant achat"), 120, Droite),
                             colonne("Montant_Benefice", QStringLiteral("Montant bénéfice"), 130, Droite)},
                            QStringLiteral("VenteArticle_DBGrid"));
    grille_receptions_ = grille(onglets_, modele_receptions_,
                                {colonne("Quantite", QStringLiteral("Quantité"), 90, Droite),
                                 colonne("Prix_Achat", QStringLiteral("Prix achat"), 115, Droite),
                                 colonne("Montant_Achat", QStringLiteral("Montant achat"), 130, Droite)},
                                QStringLiteral("ReceptionArticle_DBGrid"));

    // Both tabs with buttons use Alt+J and Alt+P in their captions; the shortcuts are removed
    // below, and Touche_Fenetre resolves these keys itself.
    page(QStringLiteral("Codes a barres"), grille_codes_,
         {{"Ajouter_Code", QStringLiteral("A&jouter"), QStringLiteral("Ajouter un code à barres (Alt+J)"),
           [this] { Ajouter_CodeBar_ButtonClick(); }},
          {"Supprimer_Code", QStringLiteral("Su&pprimer"),
           QStringLiteral("Supprimer ce code à barres (Alt+P)"),
           [this] { Supprimer_CodeBar_ButtonClick(); }}});
    page(QStringLiteral("Paquets"), grille_paquets_,
         {{"Ajouter_Paquet", QStringLiteral("A&jouter"),
           QStringLiteral("Nouveau paquet de cet article (Alt+J)"), [this] { Ajouter_Paquet_ButtonClick(); }},
          {"Modifier_Paquet", QStringLiteral("M&odifier"), QStringLiteral("Modifier ce paquet (Alt+O)"),
           [this] { Modifier_Paquet_ButtonClick(); }},
          {"Supprimer_Paquet", QStringLiteral("Su&pprimer"), QStringLiteral("Supprimer ce paquet (Alt+P)"),
           [this] { Supprimer_Paquet_ButtonClick(); }}});
    page(QStringLiteral("Ventes"), grille_ventes_, {});
    page(QStringLiteral("Arrivages"), grille_receptions_, {});
    // The tabs' buttons show their letter, but their keys are the window's (Touche_Fenetre): two
    // tabs share captions, and the keys act on the tab shown, at once.
    for (const char* nom :
         {"Ajouter_Code", "Supprimer_Code", "Ajouter_Paquet", "Modifier_Paquet", "Supprimer_Paquet"})
        boutons_.value(QLatin1String(nom))->setShortcut(QKeySequence());
    // Ctrl and the digits are read by the window's own keys, through the search field. On a
    // small screen the four captions shorten rather than hide a tab behind arrows.
    note_onglets_ = Onglets_Au_Clavier(onglets_, this, false, false);
    onglets_->tabBar()->setUsesScrollButtons(false);
    onglets_->tabBar()->setElideMode(Qt::ElideRight);
    QFont police = onglets_->tabBar()->font();
    // The tab captions are half a point smaller than the bar's default font.
    police.setPointSizeF(police.pointSizeF() - 0.5);
    onglets_->tabBar()->setFont(police);
    // As high as the details beside it: the rest of the height goes to the article list.
    onglets_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    return onglets_;
}

QWidget* Article_Form::Creer_Pied() {
    auto* pied = new QWidget(this);
    auto* l = new QHBoxLayout(pied);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    // Each navigation button moves the article set through a member pointer to one of its methods;
    // the bool the move returns is not used.
    const std::tuple<const char*, const char*, QString, bool (Jeu_Resultats::*)()> nav[] = {
        {"Premier", "|◀", QStringLiteral("Premier article"), &Jeu_Resultats::premier},
        {"Precedent", "◀", QStringLiteral("Article précédent (Haut)"), &Jeu_Resultats::precedent},
        {"Suivant", "▶", QStringLiteral("Article suivant (Bas)"), &Jeu_Resultats::suivant},
        {"Dernier", "▶|", QStringLiteral("Dernier article"), &Jeu_Resultats::dernier},
    };
    for (const auto& [nom, texte, bulle, aller] : nav) {
        auto* b = new QPushButton(QString::fromUtf8(texte), pied);
        b->setObjectName(QLatin1String(nom) + QStringLiteral("_Button"));
        b->setToolTip(bulle);
        b->setAutoDefault(false);
        // NoFocus: a click does not take the keyboard focus from where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QStringLiteral("min-width: 34px; padding: 3px 6px;"));
        // The structured binding is copied into the capture by name, since C++17 does not allow
        // capturing it directly.
        connect(b, &QPushButton::clicked, this, [this, aller = aller] { (logique_.Article().*aller)(); });
        // Stored as Premier, Precedent, Suivant and Dernier, next to the action buttons.
        boutons_.insert(QLatin1String(nom), b);
        l->addWidget(b);
    }
    // Both labels show "----" until Rafraichir writes logique_'s texts into them.
    ligne_ = new QLabel(QStringLiteral("----"), pied);
    ligne_->setObjectName(QStringLiteral("Ligne_Label"));
    capital_ = new QLabel(QStringLiteral("----"), pied);
    capital_->setObjectName(QStringLiteral("Capital_Label"));
    QFont gras = capital_->font();
    gras.setBold(true);
    capital_->setFont(gras);
    l->addSpacing(12);
    l->addWidget(ligne_);
    l->addStretch();
    l->addWidget(note_onglets_);
    l->addSpacing(12);
    l->addWidget(capital_);
    return pied;
}

// A null pointer when no button has that name.
QPushButton* Article_Form::Bouton(const QString& nom) const {
    return boutons_.value(nom);
}

// A null pointer when no detail field has that name.
QLineEdit* Article_Form::Detail(const QString& champ) const {
    return details_.value(champ);
}

// Goes back to the codes tab, opens the lists through logique_, then draws the details and buttons
// from them and gives the search field the focus.
void Article_Form::Ouvrir() {
    onglets_->setCurrentIndex(0);
    logique_.Ouvrir();
    Afficher_Detail();
    Rafraichir();
    recherche_->setFocus();
}

// Each time the window is shown, the focus returns to the search field.
void Article_Form::showEvent(QShowEvent* evenement) {
    QWidget::showEvent(evenement);
    recherche_->setFocus();
}

// Enables the buttons from the lists' state: the article actions need a current article, barcode
// deletion a barcode row, and packet modification and deletion a packet row. "Ajouter_Paquet"
// follows only the article, so a packet's own Ajouter is enabled and refused in its handler.
void Article_Form::Rafraichir() {
    ligne_->setText(logique_.Texte_Ligne());
    capital_->setText(logique_.Texte_Capital());
    const bool article = logique_.A_Un_Article();
    for (const char* nom : {"Modifier", "Supprimer", "Ajouter_Code", "Ajouter_Paquet", "Mouvements"})
        boutons_.value(QLatin1String(nom))->setEnabled(article);
    boutons_.value(QStringLiteral("Code Barre"))->setEnabled(article);
    boutons_.value(QStringLiteral("Supprimer_Code"))->setEnabled(logique_.A_Des_Codes_Barres());
    for (const char* nom : {"Modifier_Paquet", "Supprimer_Paquet"})
        boutons_.value(QLatin1String(nom))->setEnabled(logique_.A_Des_Paquets());
}

void Article_Form::Afficher_Detail() {
    const Jeu_Resultats& a = logique_.Article();
    // A closed or empty article set blanks every field and the photo.
    const bool vide = !a.est_ouvert() || a.est_vide();
    // A search's keystroke shows the current row again, most often the same one: a field is
    // drawn again only when its text changed.
    for (auto it = details_.cbegin(); it != details_.cend(); ++it) {
        // A field the article row lacks, where indice_champ is negative, is shown empty too; the
        // cursor goes back to the start so the beginning of a long text shows.
        const QString t = vide || a.indice_champ(it.key()) < 0 ? QString() : a.texte_affiche(it.key());
        if (it.value()->text() != t) {
            it.value()->setText(t);
            it.value()->setCursorPosition(0);
        }
    }
    photo_->Definir_Photo(vide ? QByteArray() : a.binaire(QStringLiteral("Photo")));
}

// Index 2 reads the current article's sales and index 3 its receptions; the codes and packets tabs
// read nothing here. A failure goes through Executer_Protege.
void Article_Form::Onglet_Change(int index) {
    Executer_Protege([this, index] {
        if (index == 2)
            logique_.Charger_Ventes();
        else if (index == 3)
            logique_.Charger_Arrivages();
    });
}

// Index names are the upper-case field name plus _ASC or _DESC. Clicking Prix_Vente selects
// PRIX_VENTE_ASC; clicking it again while that index is current selects PRIX_VENTE_DESC. A column
// with no such index keeps the current order.
void Article_Form::Trier_Par(int colonne) {
    const QString champ = modele_articles_->nom_champ(colonne).toUpper();
    Jeu_Resultats& a = logique_.Article();
    QString index = champ + QStringLiteral("_ASC");
    if (a.index_courant().compare(index, Qt::CaseInsensitive) == 0)
        index = champ + QStringLiteral("_DESC");
    if (a.contient_index(index))
        a.selectionner_index(index);
}

// Focus goes to the grid first and then back, so the search field gets a fresh focus-in even when
// it already had the focus.
void Article_Form::Remettre_Focus() {
    grille_articles_->setFocus();
    recherche_->setFocus();
}

void Article_Form::Montrer_Article(qint64 article_id) {
    Jeu_Resultats& a = logique_.Article();
    // When localiser finds the id among the rows read, the search text is left as it was.
    if (a.localiser(QStringLiteral("Article_ID"), article_id))
        return;
    // The words still in the search field may hide it: they go, and it is shown.
    recherche_->clear();
    Appliquer_Recherche();
    a.localiser(QStringLiteral("Article_ID"), article_id);
}

void Article_Form::Mouvements_ButtonClick() {
    // Remettre_Focus runs even when there is no article.
    if (logique_.A_Un_Article())
        Mouvements_Article_Form::Afficher(logique_.Article_Courant_ID(), this);
    Remettre_Focus();
}

void Article_Form::Ajouter_ButtonClick() {
    Options_Nouvel_Article o;
    // The association button is disabled here, and the creation works on this window's own list,
    // query and model.
    o.associer = Bouton_Associer::Inactif;
    o.liste = {&logique_.Article(), Liste_Articles::Requete_Article(), modele_articles_};
    // The new article is made current, clearing the search if its words hide it; the capital and
    // buttons are recomputed whether or not one was created.
    if (const std::optional<Article_Cree> cree = Nouvel_Article(o))
        Montrer_Article(cree->article_id);
    recherche_->setFocus();
    logique_.Calculer_Capital();
    Rafraichir();
}

void Article_Form::Modifier_ButtonClick() {
    if (!logique_.A_Un_Article())
        return;
    if (Verifier_Acces(Droit::Modifier_Articles, true)) {
        const qint64 id = logique_.Article_Courant_ID();
        Ajout_Article_Form& f = Ajout_Article_Form::Instance();
        // The article as it is now: the list may have been read hours ago, and a quantity typed
        // is the owner's count against what the dialog shows.
        const std::optional<Saisie_Article> lue = Lire_Saisie_Article(id);
        if (!lue) {
            Remettre_Focus();
            return;
        }
        // The dialog is filled from the freshly read values, with the internal code taken from the
        // list row.
        f.Preparer_Modification(*lue, logique_.Article().texte(QStringLiteral("Code_Article")));
        // What the dialog shows, as it reads its own fields back, with the quantity read.
        Saisie_Article montree = f.Saisie();
        montree.quantite = lue->quantite;
        // One Enregistrement_En_Cours lasts across every attempt the dialog makes;
        // Modifier_Article gets both the values shown, with the quantity read, and the values now
        // typed.
        Enregistrement_En_Cours enregistrement;
        const auto enregistrer = [&] { Modifier_Article(id, montree, f.Saisie(), enregistrement); };
        if (Executer_Jusqu_A_Enregistrement(
                f, [&f] { return f.Valide(); }, enregistrer, &enregistrement,
                QStringLiteral("Cette modification avait déjà été enregistrée"))) {
            // Only after a successful save: the list is read again with the id given, and the
            // capital and buttons are recomputed.
            logique_.Recharger_Articles(id);
            logique_.Calculer_Capital();
            Rafraichir();
        }
    }
    Remettre_Focus();
}

void Article_Form::Supprimer_ButtonClick() {
    // logique_ deletes the current article, given the active Interlocuteur; the buttons then
    // follow whatever row is current.
    logique_.Supprimer_Article(Interlocuteur_Actif());
    Rafraichir();
    recherche_->setFocus();
}

void Article_Form::Imprimer_CodBar_ButtonClick() {
    if (!logique_.A_Un_Article())
        return;
    // The current row is read into an Article_Choisi, and seven of its fields go to the label
    // printing.
    const Article_Choisi a = Lire_Article_Choisi(logique_.Article());
    Imprimer_CodBar(
        {a.code_article, a.designation, a.marque, a.intitule, a.contenance, a.prix_achat, a.prix_vente});
}

void Article_Form::Ajouter_CodeBar_ButtonClick() {
    if (!logique_.A_Un_Article())
        return;
    const qint64 id = logique_.Article_Courant_ID();
    Ajout_Article_Form& f = Ajout_Article_Form::Instance();
    // The article dialog in barcode mode; only the barcode typed is saved, against the id read
    // before the dialog opened.
    f.Preparer_Ajout_Code_Barre(logique_.Saisie_Article_Courant(),
                                logique_.Article().texte(QStringLiteral("Code_Article")), id);
    Enregistrement_En_Cours enregistrement;
    // On cancel nothing is refreshed and the focus is left where the dialog put it.
    if (!Executer_Jusqu_A_Enregistrement(
            f, [&f] { return f.Valide(); },
            [&] { Ajouter_Code_Barre(id, f.Saisie().code_barre, &enregistrement); }, &enregistrement,
            QStringLiteral("Ce code à barres avait déjà été enregistré")))
        return;
    recherche_->setFocus();
    logique_.Calculer_Capital();
    Rafraichir();
}

void Article_Form::Supprimer_CodeBar_ButtonClick() {
    logique_.Supprimer_Code_Barre(Interlocuteur_Actif());
    Rafraichir();
}

void Article_Form::Ajouter_Paquet_ButtonClick() {
    if (!logique_.A_Un_Article())
        return;
    if (logique_.Article_Est_Paquet()) {
        // Its stock is its parent's: units of it would move a stock nobody counts.
        Afficher_Message(QStringLiteral("Un paquet ne peut pas contenir d'autres paquets."));
        return;
    }
    // Nouveau_Paquet saves the packet; its row is then added to logique_'s packet list in memory,
    // with an internal code generated from the new id, instead of reading the list again.
    const std::optional<Paquet_Cree> p =
        Nouveau_Paquet(logique_.Saisie_Paquet_Nouveau(), logique_.Article_Courant_ID(), QString());
    if (p)
        logique_.Ajouter_Paquet_En_Memoire(p->paquet_id, Generer_Code_Article(QString::number(p->paquet_id)),
                                           p->saisie);
    Rafraichir();
}

void Article_Form::Modifier_Paquet_ButtonClick() {
    if (!logique_.A_Des_Paquets())
        return;
    const std::optional<Saisie_Paquet> s =
        Modifier_Paquet_Dialogue(logique_.Paquet_Courant_ID(), logique_.Saisie_Paquet_Courant(),
                                 logique_.Paquets().texte(QStringLiteral("Code_Article")));
    // Only after a save is the packet row in memory replaced by the values saved; the buttons are
    // refreshed either way.
    if (s)
        logique_.Modifier_Paquet_En_Memoire(*s);
    Rafraichir();
}

void Article_Form::Supprimer_Paquet_ButtonClick() {
    logique_.Supprimer_Paquet(Interlocuteur_Actif());
    Rafraichir();
    // After a deletion the focus stays in the packets grid.
    grille_paquets_->setFocus();
}

void Article_Form::Search_EditEntree() {
    // A scanner on another layout types the AZERTY top row: a text made only of it is a code.
    const QString texte = Convertir_Clavier_AZERTY(recherche_->text());
    // Enter on ordinary words does nothing more, as the search was already applied while typing;
    // only a text classed as a barcode goes on.
    if (texte.isEmpty() || Classer_Saisie(texte) != Saisie_Code_Barre)
        return;
    // Traiter_Scan chooses: Modifier opens the modification of the current article, Creer opens a
    // new article carrying the code, and any other answer only clears the field.
    const Liste_Articles::Action_Scan action = logique_.Traiter_Scan(texte);
    // Cleared before any dialog opens, so the code does not remain as search words.
    recherche_->clear();
    if (action.genre == Liste_Articles::Action_Scan::Modifier) {
        Modifier_ButtonClick();
    } else if (action.genre == Liste_Articles::Action_Scan::Creer) {
        Options_Nouvel_Article o;
        o.code_barre = action.code;
        // cacher_associer hides the association button; otherwise it is enabled.
        o.associer = action.cacher_associer ? Bouton_Associer::Cache : Bouton_Associer::Actif;
        o.liste = {&logique_.Article(), Liste_Articles::Requete_Article(), modele_articles_};
        if (const std::optional<Article_Cree> cree = Nouvel_Article(o))
            Montrer_Article(cree->article_id);
        logique_.Calculer_Capital();
        Rafraichir();
    }
    recherche_->setFocus();
}

void Article_Form::Renumeroter() {
    Renumeroter_Articles();
    // The lists hold the old ids: a change made through them would reach another article.
    logique_.Tout_Relire();
    Afficher_Detail();
    Rafraichir();
}

// The search is applied when the key is released, once the field holds its character.
bool Article_Form::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == recherche_ && evenement->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(evenement);
        const int touche = k->key();
        // Enter, the arrows and auto-repeated keys are skipped: Enter and the arrows are handled
        // in Touche_Recherche, and a key held down searches once, on its final release, which is
        // not auto-repeated.
        if (!est_entree(touche) && touche != Qt::Key_Up && touche != Qt::Key_Down && !k->isAutoRepeat())
            Appliquer_Recherche();
    }
    // The event is never consumed here; the field still gets the key.
    return QWidget::eventFilter(objet, evenement);
}

void Article_Form::Appliquer_Recherche() {
    // The text goes through the same AZERTY conversion as a scanned code before the search is
    // applied.
    Executer_Protege([this] { logique_.Appliquer_Recherche(Convertir_Clavier_AZERTY(recherche_->text())); });
}

bool Article_Form::Touche_Fenetre(QKeyEvent* k) {
    // The keypad flag is dropped, so keypad Enter and digits compare like those of the main
    // keyboard.
    const Qt::KeyboardModifiers modificateurs = k->modifiers() & ~Qt::KeypadModifier;
    const int touche = k->key();
    // Ctrl+Enter renumbers the articles and reads every list again.
    if (est_entree(touche) && modificateurs == Qt::ControlModifier) {
        Executer_Protege([this] { Renumeroter(); });
        recherche_->setFocus();
        return true;
    }
    if (modificateurs == Qt::ControlModifier) {
        // Ctrl and the top row's first keys show the tabs, digits or their AZERTY characters.
        if (const int i = Numero_Onglet(touche); i >= 0 && i < onglets_->count()) {
            onglets_->setCurrentIndex(i);
            recherche_->setFocus();
            return true;
        }
    }
    if (touche == Qt::Key_F6 && modificateurs == Qt::NoModifier) {
        // Clicking the button, not calling its handler, means F6 does nothing while the button is
        // disabled.
        boutons_.value(QStringLiteral("Mouvements"))->click();
        return true;
    }
    // The buttons' keys, here too where a platform gives no mnemonics; the tabs' buttons share
    // their captions from one tab to the other, so their keys act on the tab shown.
    if (modificateurs == Qt::AltModifier) {
        // J and P each appear twice; only the button on the tab shown is visible, so the first
        // visible match wins. Alt+J on the Paquets tab skips the hidden Ajouter_Code and clicks
        // Ajouter_Paquet.
        static const std::pair<int, const char*> Touches[] = {
            {Qt::Key_A, "Ajouter"},        {Qt::Key_M, "Modifier"},        {Qt::Key_S, "Supprimer"},
            {Qt::Key_C, "Code Barre"},     {Qt::Key_J, "Ajouter_Code"},    {Qt::Key_P, "Supprimer_Code"},
            {Qt::Key_J, "Ajouter_Paquet"}, {Qt::Key_O, "Modifier_Paquet"}, {Qt::Key_P, "Supprimer_Paquet"}};
        for (const auto& [t, nom] : Touches) {
            QPushButton* b = boutons_.value(QLatin1String(nom));
            if (t == touche && b->isVisible()) {
                b->click();
                return true;
            }
        }
    }
    // A key not matched here is left unhandled.
    return false;
}

bool Article_Form::Touche_Recherche(QKeyEvent* k) {
    const Qt::KeyboardModifiers modificateurs = k->modifiers() & ~Qt::KeypadModifier;
    const int touche = k->key();
    // Alt with a letter is a button's key, never a character of the search.
    if (modificateurs & Qt::AltModifier)
        return true;
    // Ctrl+Shift+Enter fills the BC table through logique_, then the buttons are refreshed.
    if (est_entree(touche) && modificateurs == (Qt::ControlModifier | Qt::ShiftModifier)) {
        Executer_Protege([this] { logique_.Remplir_Article_BC_Table(Interlocuteur_Actif()); });
        Rafraichir();
        return true;
    }
    // Up and Down move the current article from the search field and never move the text cursor.
    if (touche == Qt::Key_Up || touche == Qt::Key_Down) {
        if (touche == Qt::Key_Up)
            logique_.Article().precedent();
        else
            logique_.Article().suivant();
        return true;
    }
    // Only Enter with no modifier treats the field as a scan; with another modifier it is left
    // unhandled here.
    if (est_entree(touche) && modificateurs == Qt::NoModifier) {
        Executer_Protege([this] { Search_EditEntree(); });
        return true;
    }
    return false;
}
