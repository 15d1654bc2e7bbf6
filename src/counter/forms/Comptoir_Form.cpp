/*
 * Builds the counter's sale window around a Comptoir object that holds the sale logic, and routes
 * the window's buttons, keys and lists to it. Comptoir reaches the user through two adapters made
 * here: one relays messages to the run's current interlocutor, the other opens the payment,
 * client, article, price, opening, closing and printing dialogues. Each button, menu entry and
 * most keys go through Proteger. After the action, Proteger recomputes which controls are shown or
 * enabled (Set_Comptoir_State), then refreshes the header, client, total and lists
 * (Afficher_Donnees_Vente_Comptoir). The Comptoir's Changement signal and a change of the current
 * sale run the same two refreshes. Keys typed in the search field reach Touche_Recherche first,
 * and Ctrl+P and Ctrl+O are caught at window level by Touche_Ticket.
 */
#include "Comptoir_Form.h"

#include "Afficheur_Ajuste.h"
#include "Article_Dialog_Form.h"
#include "Boutons_Dialogue.h"
#include "Champs_Texte.h"
#include "Changer_PU_Form.h"
#include "Choix_Tiers_Form.h"
#include "Colonnes_Comptoir.h"
#include "Delegue_Photo.h"
#include "Dialogues_Exercice.h"
#include "Documents_Vente.h"
#include "Flux_EscPos.h"
#include "Garde_Scan.h"
#include "Grille.h"
#include "Impression_Ticket.h"
#include "Interlocuteur_Fenetres.h"
#include "Liaison_Grille.h"
#include "Modele_Jeu_Resultats.h"
#include "Monnaie_Comptoir_Form.h"
#include "Premier_Plan.h"
#include "Renvoi_Recherche.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

// Messages go to whichever interlocutor is the run's at the time (a test may install one
// after the window was made).
class Comptoir_Form::Relais_Interlocuteur : public Interlocuteur {
public:
    // Every method passes its argument on unchanged and, for questions and quantities, returns the
    // active interlocutor's answer as it is.
    void message(const QString& t) override { Interlocuteur_Actif().message(t); }
    bool question(const QString& t) override { return Interlocuteur_Actif().question(t); }
    bool question_prudente(const QString& t) override { return Interlocuteur_Actif().question_prudente(t); }
    void avis(const QString& t) override { Interlocuteur_Actif().avis(t); }
    bool alerte(const QString& t) override { return Interlocuteur_Actif().alerte(t); }
    void information(const QString& t) override { Interlocuteur_Actif().information(t); }
    void erreur(const QString& t) override { Interlocuteur_Actif().erreur(t); }
    std::optional<double> quantite(double v) override { return Interlocuteur_Actif().quantite(v); }
};

// Gives Comptoir the dialogues it needs without it knowing the forms: payment, client and article
// choice, unit price, period opening and closing, printing and the cash drawer.
class Comptoir_Form::Dialogues : public Dialogues_Comptoir {
public:
    // fenetre_ only serves as parent of the opening and closing forms; the other dialogues are
    // shared instances or free functions.
    explicit Dialogues(QWidget* fenetre) : fenetre_(fenetre) {}
    Reglement_Vente monnaie(const Vente_A_Payer& v) override {
        return Monnaie_Comptoir_Form::Instance().Payer(v);
    }
    std::optional<Choix_Client> choisir_client() override { return Choisir_Client(); }
    // The article search opens on the typed text, without the option to create an article; only
    // the chosen article's id goes back, and nullopt when nothing is chosen.
    std::optional<qint64> choisir_article(const QString& recherche) override {
        Options_Choix_Article o;
        o.recherche = recherche;
        o.ajouter_article = false;
        if (const std::optional<Article_Choisi> a = Choisir_Article(o))
            return a->article_id;
        return std::nullopt;
    }
    // The sale and purchase prices go to Changer_PU_Form as they are; an empty answer means no new
    // price.
    std::optional<double> prix_unitaire(double pv, double pa) override {
        return Changer_PU_Form::Instance().Demander(pv, pa);
    }
    // The opening form lives on the stack with this window as parent; its answer is narrowed to
    // the date-time and the amount.
    std::optional<Ouverture> ouverture() override {
        Ouverture_Form f(fenetre_);
        if (const auto v = f.Demander())
            return Ouverture{v->date_heure, v->montant};
        return std::nullopt;
    }
    std::optional<double> cloture() override {
        Cloture_Form f(fenetre_);
        return f.Demander();
    }
    // Each kind of print goes to its own printing function.
    void imprimer(Impression_Vente quoi, const Vente_Imprimable& vente) override {
        switch (quoi) {
        case Impression_Vente::Ticket:
            Imprimer_Tiket_Vente(vente);
            break;
        case Impression_Vente::Facture:
            Imprimer_Facture(vente);
            break;
        case Impression_Vente::Bon_Livraison:
            Imprimer_Bon_Livraison(vente);
            break;
        }
    }
    void ouvrir_tiroir() override { Ouvrir_Tiroir_Caisse(); }

private:
    QWidget* fenetre_;
};

namespace {
// A sale still open shows its number and client on amber, a validated one on grey.
class Peinture_Ventes : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Only the Vente_ID and Client cells are coloured, and only once the model has a column whose
    // field name is "Verouille"; without one every cell keeps the default style. Columns are found
    // by field name each time a cell is painted, so a saved layout that reorders them still gets
    // the colours right.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QAbstractItemModel* m = index.model();
        int verrou = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal, Role_Nom_Champ).toString() == QLatin1String("Verouille"))
                verrou = c;
        const QString champ = m->headerData(index.column(), Qt::Horizontal, Role_Nom_Champ).toString();
        if (verrou < 0 || (champ != QLatin1String("Vente_ID") && champ != QLatin1String("Client")))
            return;
        // A sale counts as validated only when that row's edit value is exactly 1; any other
        // value, an empty one included, paints it as still open.
        const bool verrouillee = m->index(index.row(), verrou).data(Qt::EditRole).toInt() == 1;
        option->backgroundBrush = verrouillee ? QColor(0xda, 0xda, 0xda) : QColor(0xfb, 0xc8, 0x5f);
    }
};
} // namespace

// comptoir_ is given references to interlocuteur_ and dialogues_, which are made before it in this
// list.
Comptoir_Form::Comptoir_Form(QWidget* parent)
    : QWidget(parent), interlocuteur_(std::make_unique<Relais_Interlocuteur>()),
      dialogues_(std::make_unique<Dialogues>(this)),
      comptoir_(std::make_unique<Comptoir>(*interlocuteur_, *dialogues_)) {
    setObjectName(QStringLiteral("Comptoir_Form"));
    setWindowTitle(QStringLiteral("Vente"));
    resize(1100, 700);

    // grand is 1.5 times the window's point size (9 pt becomes 13.5 pt). The search field, the
    // sale header, the client and Enregistrer share it.
    QFont grand = font();
    grand.setPointSizeF(grand.pointSizeF() * 1.5);

    // Search bar.
    recherche_ = new Champ_Recherche(this);
    recherche_->setObjectName(QStringLiteral("Search_Edit"));
    recherche_->setFont(grand);
    recherche_->setMinimumHeight(36);
    Garde_Scan::Declarer_Champ(recherche_);
    recherche_->setPlaceholderText(
        QStringLiteral("Code à barres, quantité de la ligne (3 ou 0,35) puis Entrée, ou désignation"));
    // Keys typed in the field go first to Touche_Recherche. Touche_Ticket is the window-wide
    // handler, so Ctrl+P and Ctrl+O also work while the field has the focus.
    renvoi_ = new Renvoi_Recherche(
        recherche_, [this](QKeyEvent* k) { return Touche_Recherche(k); },
        {.touches_fenetre = [this](QKeyEvent* k) { return Touche_Ticket(k); }, .espace_au_controle = true});
    auto* haut = new QHBoxLayout;
    haut->addWidget(recherche_, 1);
    // Rechercher passes an empty text to Traitement_Text_Simple, not the field's content.
    haut->addWidget(
        Creer_Bouton(QStringLiteral("Rechercher"), [this] { comptoir_->Traitement_Text_Simple({}); }));

    // Button bar and total.
    auto* barre = new QHBoxLayout;
    barre->addWidget(Creer_Bouton(QStringLiteral("Nouveau"), [this] { comptoir_->Nouveau(); }));
    barre->addWidget(Creer_Bouton(QStringLiteral("Annuler"), [this] { comptoir_->Annuler(); }));
    barre->addWidget(Creer_Bouton(QStringLiteral("Commencer"), [this] { comptoir_->Commencer(); }));
    barre->addWidget(Creer_Bouton(QStringLiteral("Clôturer"), [this] {
        // Closing drops the sales still open: not without a question whose default keeps them.
        if (const QString ventes = En_Attente();
            !ventes.isEmpty() &&
            !Interlocuteur_Actif().question_prudente(
                QStringLiteral("Ces ventes ne sont pas enregistrées et seront perdues : %1.\n"
                               "Clôturer la caisse quand même ?")
                    .arg(ventes)))
            return;
        comptoir_->Cloturer();
    }));
    barre->addWidget(Creer_Bouton(QStringLiteral("Client"), [this] { comptoir_->Choisir_Client(); }));
    barre->addWidget(Creer_Bouton(QStringLiteral("Imprimer"), [this] { Imprimer_ButtonClick(); }));
    barre->addWidget(Creer_Bouton(QStringLiteral("Modifier"), [this] { comptoir_->Modifier(); }));
    barre->addStretch();
    // Shows "0.00" only until the first refresh puts Comptoir's total text in its place.
    total_ = new Afficheur_Ajuste(QStringLiteral("0.00"), this);
    total_->setObjectName(QStringLiteral("Total_Label"));
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont ft = font();
    ft.setPointSizeF(ft.pointSizeF() * 3.2);
    ft.setBold(true);
    total_->setFont(ft);
    // Its text shrinks rather than lose a digit when the bar is narrower than a 12-digit total.
    total_->setMinimumWidth(140);
    total_->setFixedHeight(76);
    total_->setStyleSheet(QStringLiteral("color: #e00000; background: #101010; padding: 0 10px;"));
    da_ = new QLabel(QStringLiteral("DA"), this);
    QFont fda = font();
    fda.setPointSizeF(fda.pointSizeF() * 2);
    fda.setBold(true);
    da_->setFont(fda);
    barre->addWidget(total_);
    barre->addWidget(da_);

    // Sale header and client.
    entete_ = new QLabel(this);
    entete_->setObjectName(QStringLiteral("Entete_Label"));
    client_ = new QLabel(this);
    client_->setObjectName(QStringLiteral("Client_Label"));
    for (QLabel* l : {entete_, client_})
        l->setFont(grand);
    auto* bande = new QHBoxLayout;
    bande->addWidget(entete_);
    bande->addSpacing(40);
    bande->addWidget(client_, 1);

    // Lines.
    modele_lignes_ = new Modele_Jeu_Resultats(&comptoir_->Lignes(), this);
    zone_lignes_ = new QWidget(this);
    grille_lignes_ = new Grille(zone_lignes_);
    // "Intitule" is listed for the layouts saved when it had a column of its own; it is shown
    // under the name, and the columns take their widths from what they show.
    grille_lignes_->Definir_Colonnes({
        Colonne_Champ(QStringLiteral("Qte_Restante"), QStringLiteral("Qte restante"), 72, true),
        Colonne_Champ(QStringLiteral("Photo"), QStringLiteral("Photo"), 45),
        Colonne_Champ(QStringLiteral("Quantite"), QStringLiteral("Qte"), 42, true),
        Colonne_Champ(QStringLiteral("Designation"), QStringLiteral("Désignation"), 195),
        Colonne_Champ(QStringLiteral("PU"), QStringLiteral("Prix Unitaire"), 92, true),
        Colonne_Champ(QStringLiteral("Montant"), QStringLiteral("Montant"), 90, true),
        Colonne_Champ(QStringLiteral("Intitule"), QStringLiteral("Intitulé"), 108),
    });
    grille_lignes_->Definir_Nom(QStringLiteral("Comptoir_Lignes"));
    Lier_Grille(*grille_lignes_, *modele_lignes_);
    // The column is looked up by field name in the model, so the photo delegate follows the Photo
    // field whatever its position.
    const int colonne_photo = modele_lignes_->colonne(u"Photo");
    grille_lignes_->setItemDelegateForColumn(colonne_photo,
                                             new Delegue_Photo(QMargins(2, 2, 2, 2), grille_lignes_));
    grille_lignes_->verticalHeader()->setDefaultSectionSize(44);
    grille_lignes_->verticalHeader()->hide();
    QFont police_lignes = font();
    police_lignes.setPointSizeF(police_lignes.pointSizeF() * 1.25);
    grille_lignes_->setFont(police_lignes);
    // Called after the 1.25 font is set, since the widths are measured in the grid's fonts. The
    // Intitule column's index is passed so that column can be taken out of the list.
    Dimensionner_Lignes_Comptoir(*grille_lignes_, modele_lignes_->colonne(u"Intitule"));
    // With no focus and no editing, the keyboard stays with the search field, and changes go
    // through Comptoir only.
    grille_lignes_->setFocusPolicy(Qt::NoFocus);
    grille_lignes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grille_lignes_->setStyleSheet(
        QStringLiteral("QTableView::item:selected { background: #dadada; color: black; }"));
    // A double-click on a quantity cell calls Modifier_Quantite, on a unit-price cell
    // Modifier_Le_PU_Temporairement; other columns do nothing. The field comes from the header, so
    // a moved column still works.
    connect(grille_lignes_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        const QString champ = i.model()->headerData(i.column(), Qt::Horizontal, Role_Nom_Champ).toString();
        Proteger([&] {
            if (champ == QLatin1String("Quantite"))
                comptoir_->Modifier_Quantite();
            else if (champ == QLatin1String("PU"))
                comptoir_->Modifier_Le_PU_Temporairement();
        });
    });
    auto* supprimer = Creer_Bouton(QStringLiteral("Supprimer"), [this] { comptoir_->Supprimer_Ligne(); });
    // Under the grid rather than beside it: a column for one button took from the lines the
    // width their names need.
    auto* zl = new QVBoxLayout(zone_lignes_);
    zl->setContentsMargins(0, 0, 0, 0);
    zl->addWidget(grille_lignes_, 1);
    auto* rangee_supprimer = new QHBoxLayout;
    rangee_supprimer->addStretch();
    rangee_supprimer->addWidget(supprimer);
    zl->addLayout(rangee_supprimer);

    // Sales of the run.
    modele_ventes_ = new Modele_Jeu_Resultats(&comptoir_->Vente(), this);
    grille_ventes_ = new Grille(this);
    grille_ventes_->Definir_Colonnes({
        Colonne_Champ(QStringLiteral("Vente_ID"), QStringLiteral("N°"), 70),
        Colonne_Champ(QStringLiteral("Client"), QStringLiteral("Client"), 85),
        Colonne_Champ(QStringLiteral("DateHeure"), QStringLiteral("Date"), 130),
        Colonne_Champ(QStringLiteral("Montant_Total"), QStringLiteral("Montant"), 85, true),
    });
    grille_ventes_->Definir_Nom(QStringLiteral("Comptoir_Ventes"));
    Lier_Grille(*grille_ventes_, *modele_ventes_);
    // One delegate for every column; it colours only the number and client cells.
    grille_ventes_->setItemDelegate(new Peinture_Ventes(grille_ventes_));
    grille_ventes_->setFocusPolicy(Qt::NoFocus);
    grille_ventes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grille_ventes_->setStyleSheet(QStringLiteral("QTableView::item:selected { background: #6facff; }"));
    grille_ventes_->verticalHeader()->hide();
    Dimensionner_Ventes_Comptoir(*grille_ventes_);
    // Picking another sale runs both refreshes, because which buttons are enabled depends on
    // whether that sale is validated.
    connect(grille_ventes_, &Grille::Ligne_Courante_Changee, this, [this] {
        Set_Comptoir_State();
        Afficher_Donnees_Vente_Comptoir();
    });

    auto* panneau_droit = new QWidget(this);
    // Wide enough for the sales list's columns, but no more than a third of the screen unless
    // its client, time and amount need it: at 1024 pixels the lines keep room for their names.
    {
        // Without a screen, 1366 pixels is assumed.
        const int ecran = screen() ? screen()->availableGeometry().width() : 1366;
        const int plafond = std::max({300, ecran / 3, Largeur_Ventes_Comptoir(*grille_ventes_, true)});
        // plafond is at least 300, so std::clamp's lower bound never exceeds its upper one.
        // Example: on a 1024-pixel screen, 1024/3 = 341. A list needing 420 whose narrow width is
        // 280 gets 341, and one needing 250 gets 300.
        panneau_droit->setFixedWidth(std::clamp(Largeur_Ventes_Comptoir(*grille_ventes_), 300, plafond));
    }
    auto* droite = new QVBoxLayout(panneau_droit);
    droite->setContentsMargins(0, 0, 0, 0);
    auto* enregistrer = Creer_Bouton(QStringLiteral("Enregistrer"), [this] { Enregistrer_ButtonClick(); });
    enregistrer->setMinimumHeight(48);
    enregistrer->setFont(grand);
    droite->addWidget(enregistrer);
    auto* place_ventes = new QWidget(panneau_droit);
    auto* pv = new QVBoxLayout(place_ventes);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->addWidget(grille_ventes_);
    droite->addWidget(place_ventes, 1);
    auto* navigation = new QHBoxLayout;
    navigation->addWidget(Creer_Bouton(QStringLiteral("Premièr"), [this] { comptoir_->Premier(); }));
    navigation->addWidget(Creer_Bouton(QStringLiteral("Précédent"), [this] { comptoir_->Precedent(); }));
    navigation->addWidget(Creer_Bouton(QStringLiteral("Suivant"), [this] { comptoir_->Suivant(); }));
    navigation->addWidget(Creer_Bouton(QStringLiteral("Dernier"), [this] { comptoir_->Dernier(); }));
    // Narrow buttons on a narrow screen rather than over one another.
    for (int i = 0; i < navigation->count(); ++i)
        if (QWidget* b = navigation->itemAt(i)->widget())
            b->setStyleSheet(
                QStringLiteral("QPushButton { min-width: 0px; padding-left: 4px; padding-right: 4px; }"));
    droite->addLayout(navigation);
    note_ventes_ = new QLabel(panneau_droit);
    note_ventes_->setObjectName(QStringLiteral("Note_Ventes"));
    note_ventes_->setAlignment(Qt::AlignRight);
    note_ventes_->setWordWrap(true);
    note_ventes_->setStyleSheet(QStringLiteral("color: #6b7785; font-size: 8.5pt;"));
    droite->addWidget(note_ventes_);

    // The lines come and go; the place they take stays, so that the sales list keeps its own.
    auto* place_lignes = new QWidget(this);
    auto* pl = new QVBoxLayout(place_lignes);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(zone_lignes_);
    auto* centre = new QHBoxLayout;
    centre->addWidget(place_lignes, 1);
    centre->addWidget(panneau_droit);

    auto* v = new QVBoxLayout(this);
    v->addLayout(haut);
    v->addLayout(barre);
    v->addLayout(bande);
    v->addLayout(centre, 1);

    menu_imprimer_ = new QMenu(this);
    menu_imprimer_->setObjectName(QStringLiteral("Menu_Imprimer"));
    const std::pair<const char*, Impression_Vente> entrees[] = {
        {"Imprimer Tickets", Impression_Vente::Ticket},
        {"Imprimer Facture", Impression_Vente::Facture},
        {"Imprimer Bon de livraison", Impression_Vente::Bon_Livraison},
    };
    // Each action keeps its own kind, copied into q, and runs through Proteger like the buttons.
    for (const auto& [libelle, quoi] : entrees) {
        QAction* a = menu_imprimer_->addAction(QLatin1String(libelle));
        connect(a, &QAction::triggered, this,
                [this, q = quoi] { Proteger([&] { comptoir_->Imprimer(q); }); });
    }

    // Changement covers changes that no button here started, with the same refreshes in the same
    // order.
    connect(comptoir_.get(), &Comptoir::Changement, this, [this] {
        Set_Comptoir_State();
        Afficher_Donnees_Vente_Comptoir();
    });

    // Keys typed on any other control go to the search field.
    renvoi_->Surveiller(this);

    // Every button has its key, its letter underlined; the search field keeps its own (arrows,
    // F2, Esc, Enter, Ctrl+Suppr). A hidden or disabled button's key does nothing.
    const std::pair<const char*, const char*> touches[] = {
        {"Rechercher", "Alt+R"},  {"Nouveau", "Alt+N"},   {"Annuler", "Alt+A"},  {"Commencer", "Alt+O"},
        {"Clôturer", "Alt+L"},    {"Client", "Alt+C"},    {"Imprimer", "Alt+I"}, {"Modifier", "Alt+M"},
        {"Enregistrer", "Alt+E"}, {"Supprimer", "Alt+S"},
    };
    // A label here must match the one given to Creer_Bouton exactly, accents included; otherwise
    // boutons_ yields no button for it.
    for (const auto& [libelle, touche] : touches)
        Donner_Touche(boutons_.value(QString::fromUtf8(libelle)), QKeySequence(QString::fromLatin1(touche)));
    // The sales' arrows have no letter and no room for their keys: a note under them says them.
    const std::pair<const char*, const char*> fleches[] = {
        {"Premièr", "Alt+Home"}, {"Précédent", "Alt+Left"}, {"Suivant", "Alt+Right"}, {"Dernier", "Alt+End"}};
    QStringList noms_touches;
    // These buttons get their shortcut directly. Their tooltip joins the label and the key's shown
    // name, e.g. "Suivant (name of Alt+Right)".
    for (const auto& [libelle, touche] : fleches) {
        QPushButton* b = boutons_.value(QString::fromUtf8(libelle));
        const QKeySequence sequence{QString::fromLatin1(touche)};
        b->setShortcut(sequence);
        noms_touches << Nom_Touche(sequence);
        b->setToolTip(QStringLiteral("%1 (%2)").arg(b->text(), noms_touches.last()));
    }
    // The four key names, joined by " · ", become the note under the arrows.
    note_ventes_->setText(noms_touches.join(QStringLiteral(" · ")));

    // The first display reflects whatever the newly made Comptoir reports, until Ouvrir loads the
    // period.
    Set_Comptoir_State();
    Afficher_Donnees_Vente_Comptoir();
}

// The members, comptoir_ among them, are destroyed after this body but before QWidget deletes its
// children. Deleting the models here keeps them from outliving the Lignes and Vente sets they
// point into.
Comptoir_Form::~Comptoir_Form() {
    // The models outlive nothing they show: the logic goes first only after them.
    delete modele_lignes_;
    delete modele_ventes_;
}

// Registers the button in boutons_ under its label, which is how Set_Comptoir_State and the key
// tables find it. Its object name is "Bouton_" plus the label, e.g. "Bouton_Nouveau".
QPushButton* Comptoir_Form::Creer_Bouton(const QString& libelle, std::function<void()> action) {
    auto* b = new QPushButton(libelle, this);
    b->setObjectName(QStringLiteral("Bouton_") + libelle);
    // Reached with Tab and pressed with Enter or Space; a click leaves the focus where it was.
    b->setAutoDefault(true);
    b->setFocusPolicy(Qt::TabFocus);
    // The action is moved into the slot, and each click runs it through Proteger.
    connect(b, &QPushButton::clicked, this, [this, action = std::move(action)] { Proteger(action); });
    boutons_.insert(libelle, b);
    return b;
}

// Returns null for a label no button was created with.
QPushButton* Comptoir_Form::Bouton(const QString& libelle) const {
    return boutons_.value(libelle);
}

// State comes before display, because the display chooses the focus by whether the search field
// was just enabled or Commencer made visible.
void Comptoir_Form::Proteger(const std::function<void()>& action) {
    Executer_Protege(action);
    // A failed operation may have left the sale as it was: show it as it is.
    Set_Comptoir_State();
    Afficher_Donnees_Vente_Comptoir();
}

// The period's state is loaded before Activation, both in one Proteger, so a single refresh
// follows.
void Comptoir_Form::Ouvrir() {
    Proteger([this] {
        comptoir_->Charger_Etat_Exercice();
        comptoir_->Activation();
    });
}

// Returns the unsaved sales as text for the closing question, or an empty string when the counter
// is closed or holds no sale. Example: sale 3 open with lines, 4 validated, 5 reopened and emptied
// gives "Vente N° 3, Vente N° 5 (rouverte)".
QString Comptoir_Form::En_Attente() {
    Documents_En_Attente& ventes = comptoir_->Ventes();
    if (comptoir_->Etat_Comptoir() == Comptoir::Etat::Cloture || ventes.est_vide())
        return {};
    const qint64 courante = ventes.cle_courante();
    QList<qint64> cles = ventes.documents_avec_lignes();
    // A reopened sale emptied of its lines still has its money in the drawer.
    for (const qint64 cle : comptoir_->Rouvertes())
        if (!cles.contains(cle))
            cles << cle;
    // Sorted so that the sales are named in number order, whatever order the two sources gave.
    std::sort(cles.begin(), cles.end());
    QStringList noms;
    for (const qint64 cle : std::as_const(cles)) {
        // Visiting a sale makes it the current one, which is why the sale current at the start is
        // restored at the end. A key that cannot be reached is skipped.
        if (!ventes.aller_au_document(cle))
            continue;
        // A validated sale is stored already.
        if (!comptoir_->Verrouillee())
            noms << QStringLiteral("Vente N° ") + QString::number(cle) +
                        (comptoir_->Rouvertes().contains(cle) ? QStringLiteral(" (rouverte)") : QString());
    }
    ventes.aller_au_document(courante);
    return noms.join(QStringLiteral(", "));
}

// Closed: only Commencer, the lines area and the disabled search field and Rechercher stay. Open
// but validated: Modifier and Imprimer are enabled, editing is not. Modifiable: the reverse.
void Comptoir_Form::Set_Comptoir_State() {
    const Comptoir::Etat etat = comptoir_->Etat_Comptoir();
    const bool ouvert = etat != Comptoir::Etat::Cloture;
    const bool modifiable = etat == Comptoir::Etat::Modifiable;
    const bool ventes = !comptoir_->Ventes().est_vide();
    total_->setVisible(ouvert);
    da_->setVisible(ouvert);
    recherche_->setEnabled(ouvert);
    boutons_.value(QStringLiteral("Rechercher"))->setEnabled(ouvert);
    for (const char* b : {"Nouveau", "Annuler", "Client", "Imprimer", "Modifier", "Clôturer"})
        boutons_.value(QString::fromUtf8(b))->setVisible(ouvert);
    note_ventes_->setVisible(ouvert);
    for (const char* b : {"Premièr", "Précédent", "Suivant", "Dernier"})
        boutons_.value(QString::fromUtf8(b))->setVisible(ouvert);
    note_ventes_->setVisible(ouvert);
    boutons_.value(QStringLiteral("Commencer"))->setVisible(!ouvert);
    boutons_.value(QStringLiteral("Enregistrer"))->setEnabled(modifiable);
    grille_ventes_->setVisible(ouvert && ventes);
    zone_lignes_->setEnabled(modifiable);
    // Client and Annuler are visible whenever the counter is open but enabled only while the sale
    // can be edited.
    for (const char* b : {"Client", "Annuler", "Supprimer"})
        boutons_.value(QLatin1String(b))->setEnabled(modifiable);
    for (const char* b : {"Modifier", "Imprimer"})
        boutons_.value(QLatin1String(b))->setEnabled(etat == Comptoir::Etat::Verrouillee);
}

void Comptoir_Form::Afficher_Donnees_Vente_Comptoir() {
    const bool ouvert = comptoir_->Etat_Comptoir() != Comptoir::Etat::Cloture;
    entete_->setText(ouvert ? comptoir_->Texte_Entete() : QString());
    client_->setText(ouvert ? comptoir_->Texte_Client() : QString());
    // The total's text is set even when closed, where total_ is hidden.
    total_->setText(comptoir_->Texte_Total());
    // Hiding the lines area leaves place_lignes holding its space, so the sales panel keeps its
    // place.
    zone_lignes_->setVisible(ouvert && comptoir_->Ventes().a_des_lignes());
    grille_ventes_->setVisible(ouvert && !comptoir_->Ventes().est_vide());
    // The focus where the next key is meant: the search field, or "Commencer" in a closed
    // period, whose Enter or Space then opens one.
    if (!Au_Premier_Plan(this))
        return;
    // In a closed period, Enter or Space on Commencer then opens one.
    if (recherche_->isEnabled())
        recherche_->setFocus();
    else if (QPushButton* commencer = boutons_.value(QStringLiteral("Commencer")); commencer->isVisible())
        commencer->setFocus();
}

// The text is read, then the field is cleared before processing, so the next scan starts on an
// empty field whatever Traiter_Saisie does. The focus goes back to the field after any dialog it
// opened.
void Comptoir_Form::Verifier_Search_Edit_ET_Lancer_Traitement() {
    const QString texte = recherche_->text();
    recherche_->clear();
    Proteger([&] { comptoir_->Traiter_Saisie(texte); });
    if (recherche_->isEnabled())
        recherche_->setFocus();
}

void Comptoir_Form::Enregistrer_ButtonClick() {
    Proteger([this] { comptoir_->Enregistrer(); });
}

void Comptoir_Form::Imprimer_ButtonClick() {
    QPushButton* b = boutons_.value(QStringLiteral("Imprimer"));
    QPoint position = QCursor::pos();
    if (!b->rect().contains(b->mapFromGlobal(position)))
        position = b->mapToGlobal(QPoint(0, b->height()));
    menu_imprimer_->popup(position);
}

// Returns true when the key is used up here, false to leave it to the search field.
bool Comptoir_Form::Touche_Recherche(QKeyEvent* k) {
    const bool ctrl_seul = k->modifiers() == Qt::ControlModifier;
    Comptoir& c = *comptoir_;
    switch (k->key()) {
    case Qt::Key_F2:
        Proteger([&] {
            // F2 reopens a validated sale for changes; on an open one it changes the current
            // line's unit price.
            if (c.Verrouillee())
                c.Modifier();
            else
                c.Modifier_Le_PU_Temporairement();
        });
        return true;
    case Qt::Key_Escape:
        Proteger([&] { c.Annuler(); });
        return true;
    case Qt::Key_Up:
        c.Ligne_Precedente();
        return true;
    case Qt::Key_Down:
        c.Ligne_Suivante();
        return true;
    case Qt::Key_Left:
        c.Precedent();
        return true;
    case Qt::Key_Right:
        c.Suivant();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Verifier_Search_Edit_ET_Lancer_Traitement();
        return true;
    // A plain Delete stays with the field to erase a character; only Ctrl alone deletes the
    // current line.
    case Qt::Key_Delete:
        if (!ctrl_seul)
            return false;
        Proteger([&] { c.Supprimer_Ligne(); });
        return true;
    default:
        break;
    }
    // Whatever modifier the layout needs for the character: the keypad reports its own, an
    // AZERTY keyboard types "/" with Shift. Only Ctrl, Alt and Meta make another key of it.
    if (recherche_->text().isEmpty() &&
        !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // Only on an empty field: once something is typed, * and / are part of the text.
        if (k->text() == QLatin1String("*")) {
            Proteger([&] { c.Modifier_Quantite(); });
            return true;
        }
        if (k->text() == QLatin1String("/")) {
            Proteger([&] { c.Modifier_Le_PU_Temporairement(); });
            return true;
        }
    }
    return false;
}

// Checked before QWidget dispatches the key, so the ticket keys work whichever child would have
// received it.
bool Comptoir_Form::event(QEvent* evenement) {
    if (evenement->type() == QEvent::KeyPress && Touche_Ticket(static_cast<QKeyEvent*>(evenement)))
        return true;
    return QWidget::event(evenement);
}

// Requires exactly Ctrl, so Ctrl+Shift+P returns false. P passes true, O false, and the key is
// used up even with no interrupteur_ticket_ set.
bool Comptoir_Form::Touche_Ticket(QKeyEvent* k) {
    if (k->modifiers() != Qt::ControlModifier || (k->key() != Qt::Key_P && k->key() != Qt::Key_O))
        return false;
    if (interrupteur_ticket_)
        interrupteur_ticket_(k->key() == Qt::Key_P);
    return true;
}
