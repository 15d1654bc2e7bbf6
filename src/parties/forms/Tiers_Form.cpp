/*
 * A window that lists clients or suppliers. For the current party it shows the credit and payment
 * ledger rows in two tabs, and the party's sales or receptions next to the lines of the current
 * one. All five grids are bound to models of the single list object liste_, so moving to another
 * party refreshes the panels below. The buttons create, edit and delete parties through
 * Ajout_Tiers_Form and record credits and payments through the shared Reglement_Form, each handler
 * running inside Executer_Protege. Saves run in a loop that shows what was typed again after a
 * database error and reuses one Enregistrement_En_Cours for every attempt. Etat_Boutons works out
 * again which buttons apply each time the list's party rows are replaced.
 */
#include "Tiers_Form.h"

#include "Ajout_Tiers_Form.h"
#include "Boutons_Dialogue.h"
#include "Disposition_Grilles.h"
#include "Enregistrement_Unique.h"
#include "Erreur_BDD.h"
#include "Grille.h"
#include "Interlocuteur.h"
#include "Interlocuteur_Fenetres.h"
#include "Liaison_Grille.h"
#include "Onglets_Clavier.h"
#include "Reglement_Form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Numeric columns are right-aligned, in their cells and their titles alike.
Colonne_Grille colonne(const char* champ, const QString& titre, int largeur, bool nombre = false) {
    Colonne_Grille c;
    c.champ = QLatin1String(champ);
    c.titre = titre;
    c.largeur = largeur;
    if (nombre) {
        c.alignement = Qt::AlignRight;
        c.alignement_titre = Qt::AlignRight;
    }
    return c;
}

Grille* grille(QWidget* parent, const QString& nom, const QList<Colonne_Grille>& colonnes,
               Modele_Jeu_Resultats& modele) {
    // Columns are set first, then the grid's name, then its model binding.
    auto* g = new Grille(parent);
    g->Definir_Colonnes(colonnes);
    g->Definir_Nom(nom);
    Lier_Grille(*g, modele);
    return g;
}

// The wrapper has no margins, so the wrapped widget fills it; an object name is set only when one
// is given.
QWidget* enveloppe(QWidget* parent, QWidget* contenu, const QString& nom = {}) {
    auto* w = new QWidget(parent);
    if (!nom.isEmpty())
        w->setObjectName(nom);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(contenu);
    return w;
}
} // namespace

Tiers_Form::Tiers_Form(Genre_Tiers genre, QWidget* parent) : QWidget(parent), liste_(genre) {
    const bool client = genre == Genre_Tiers::Client;
    const QString prefixe = client ? QStringLiteral("Client") : QStringLiteral("Fournisseur");
    setObjectName(prefixe + QStringLiteral("_Form"));
    setWindowTitle(client ? QStringLiteral("Clients") : QStringLiteral("Fournisseurs"));

    // One card dialog, owned by this window, serves both Nouveau and Modifier.
    fiche_ = new Ajout_Tiers_Form(genre, this);

    // Each button's letter underlined, its key pressing it at once (below); the list's own keys
    // in the tooltip.
    auto bouton = [this](const QString& texte, const char* touche, const QString& bulle) {
        auto* b = new QPushButton(texte, this);
        // The button's text makes its object name, accent included: "Bouton_Crédit".
        b->setObjectName(QStringLiteral("Bouton_") + texte);
        b->setAutoDefault(false);
        Montrer_Touche(b, QKeySequence(QString::fromLatin1(touche)));
        b->setToolTip(bulle);
        return b;
    };
    // The tooltips name keys that eventFilter below handles in the search field and the party
    // grid.
    nouveau_ = bouton(QStringLiteral("Nouveau"), "Alt+N", QStringLiteral("Inser ou Alt+N"));
    modifier_ = bouton(QStringLiteral("Modifier"), "Alt+M", QStringLiteral("Entrée dans la liste ou Alt+M"));
    supprimer_ = bouton(QStringLiteral("Supprimer"), "Alt+S", QStringLiteral("Suppr dans la liste ou Alt+S"));
    credit_ = bouton(QStringLiteral("Crédit"), "Alt+C", QStringLiteral("Alt+C"));
    versement_ = bouton(QStringLiteral("Versement"), "Alt+V", QStringLiteral("Alt+V"));

    recherche_ = new QLineEdit(this);
    recherche_->setObjectName(QStringLiteral("Recherche_Edit"));
    recherche_->setPlaceholderText(client ? QStringLiteral("Nom du client (Ctrl+F)")
                                          : QStringLiteral("Nom du fournisseur (Ctrl+F)"));
    // The clear button empties the field, which emits textChanged and so runs an empty search.
    recherche_->setClearButtonEnabled(true);
    recherche_->setMinimumWidth(180);
    auto* libelle_recherche = new QLabel(QStringLiteral("Rechercher"), this);
    libelle_recherche->setBuddy(recherche_);
    compte_ = new QLabel(this);
    compte_->setObjectName(QStringLiteral("Compte_Label"));

    auto* barre = new QHBoxLayout;
    barre->setSpacing(6);
    barre->addWidget(nouveau_);
    barre->addWidget(modifier_);
    barre->addWidget(supprimer_);
    barre->addSpacing(18);
    barre->addWidget(credit_);
    barre->addWidget(versement_);
    barre->addStretch();
    barre->addWidget(libelle_recherche);
    barre->addWidget(recherche_);

    // The parties.
    grille_tiers_ = grille(
        this, prefixe + QStringLiteral("_DBGrid"),
        {colonne("Nom", QStringLiteral("Nom"), 200), colonne("Adresse", QStringLiteral("Adresse"), 180),
         colonne("Ville", QStringLiteral("Ville"), 105), colonne("Wilaya", QStringLiteral("Wilaya"), 105),
         colonne("Telephone", QStringLiteral("Téléphone"), 110), colonne("Fax", QStringLiteral("Fax"), 100),
         colonne("EMail", QStringLiteral("EMail"), 165),
         colonne("Credit", QStringLiteral("Crédit"), 130, true)},
        liste_.Modele_Tiers());
    // Clicking a title sorts through Titre_Clique; the indicator is set from the index the list
    // ends up on.
    QHeaderView* titres = grille_tiers_->horizontalHeader();
    titres->setSectionsClickable(true);
    titres->setSortIndicatorShown(true);
    connect(titres, &QHeaderView::sectionClicked, this, &Tiers_Form::Titre_Clique);

    // Its ledger rows, in two tabs.
    const QList<Colonne_Grille> mouvements{colonne("Operation_Date", QStringLiteral("Date"), 95),
                                           colonne("Montant", QStringLiteral("Montant"), 140, true)};
    onglets_ = new QTabWidget(this);
    onglets_->setObjectName(prefixe + QStringLiteral("_PageControl"));
    grille_credits_ =
        grille(onglets_, prefixe + QStringLiteral("Credit_DBGrid"), mouvements, liste_.Modele_Credits());
    grille_versements_ = grille(onglets_, prefixe + QStringLiteral("Versement_DBGrid"), mouvements,
                                liste_.Modele_Versements());
    // Each ledger grid is wrapped before it becomes a tab page; the page is what setCurrentWidget
    // selects later.
    onglet_credits_ = enveloppe(onglets_, grille_credits_);
    onglet_versements_ = enveloppe(onglets_, grille_versements_);
    onglets_->addTab(onglet_credits_, QStringLiteral("Crédits"));
    onglets_->addTab(onglet_versements_, QStringLiteral("Versements"));
    Onglets_Au_Clavier(onglets_, this);

    // Its purchases or deliveries, and the lines of the current one.
    const QString nom_documents =
        client ? QStringLiteral("ClientAchats") : QStringLiteral("FournisseurArrivage");
    // A client's sales show total and amount received; a supplier's receptions show a single
    // total.
    grille_documents_ = client ? grille(this, QStringLiteral("ClientAchats_DBGrid"),
                                        {colonne("Operation_Date", QStringLiteral("Date"), 82),
                                         colonne("Montant_Total", QStringLiteral("Montant total"), 95, true),
                                         colonne("Montant_Recu", QStringLiteral("Montant reçu"), 95, true)},
                                        liste_.Modele_Documents())
                               : grille(this, QStringLiteral("FournisseurArrivage_DBGrid"),
                                        {colonne("Operation_Date", QStringLiteral("Date"), 95),
                                         colonne("Total", QStringLiteral("Total"), 140, true)},
                                        liste_.Modele_Documents());
    // The lines grid shows the unit price for a client and the purchase price for a supplier.
    grille_lignes_ = grille(this, nom_documents + QStringLiteral("Article_DBGrid"),
                            {colonne("Quantite", QStringLiteral("Qté"), 45, true),
                             colonne("Article", QStringLiteral("Article"), 148),
                             client ? colonne("PU", QStringLiteral("PU"), 85, true)
                                    : colonne("Prix_Achat", QStringLiteral("Prix d'achat"), 85, true),
                             colonne("Montant", QStringLiteral("Montant"), 95, true)},
                            liste_.Modele_Lignes());

    // Narrow panels: the titles of their amounts get the room of the padding.
    for (Grille* g : {grille_documents_, grille_lignes_})
        g->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { padding: 4px 3px; }"));

    // The lines keep their width (they need it); the sales or receptions take the rest.
    auto* separateur_documents = new QSplitter(Qt::Horizontal, this);
    // Neither side of a splitter can be dragged down to zero width.
    separateur_documents->setChildrenCollapsible(false);
    separateur_documents->setHandleWidth(4);
    // The lines grid goes into a named panel, whose width is loaded and saved below.
    panneau_documents_ =
        enveloppe(separateur_documents, grille_lignes_, nom_documents + QStringLiteral("_Container"));
    separateur_documents->addWidget(grille_documents_);
    separateur_documents->addWidget(panneau_documents_);

    auto* documents = new QWidget(this);
    auto* titre_documents =
        new QLabel(client ? QStringLiteral("Achats") : QStringLiteral("Arrivages"), documents);
    titre_documents->setObjectName(QStringLiteral("Titre_Documents"));
    QFont gras = titre_documents->font();
    gras.setBold(true);
    titre_documents->setFont(gras);
    auto* ld = new QVBoxLayout(documents);
    ld->setContentsMargins(0, 4, 0, 0);
    ld->setSpacing(4);
    ld->addWidget(titre_documents);
    ld->addWidget(separateur_documents, 1);

    auto* separateur_onglets = new QSplitter(Qt::Horizontal, this);
    separateur_onglets->setChildrenCollapsible(false);
    separateur_onglets->setHandleWidth(4);
    separateur_onglets->addWidget(onglets_);
    separateur_onglets->addWidget(documents);

    // Parties on top, ledger and documents below, in a vertical splitter.
    auto* corps = new QSplitter(Qt::Vertical, this);
    corps->setChildrenCollapsible(false);
    corps->addWidget(grille_tiers_);
    corps->addWidget(separateur_onglets);
    // Extra height is shared 3 to 2: 100 spare pixels give 60 to the parties and 40 to the panels
    // below.
    corps->setStretchFactor(0, 3);
    corps->setStretchFactor(1, 2);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 6, 4, 4);
    v->setSpacing(8);
    v->addLayout(barre);
    v->addWidget(corps, 1);
    v->addWidget(compte_);

    // Saved widths are loaded, with 500 and 375 as the fallback values the calls pass, and saved
    // again after each drag of the matching splitter.
    Charger_Largeur_Panneau(*onglets_, 500);
    Charger_Largeur_Panneau(*panneau_documents_, 375);
    connect(separateur_onglets, &QSplitter::splitterMoved, this,
            [this] { Enregistrer_Largeur_Panneau(*onglets_); });
    connect(separateur_documents, &QSplitter::splitterMoved, this,
            [this] { Enregistrer_Largeur_Panneau(*panneau_documents_); });

    // Tab goes from the search field to the party grid, then to the tabs.
    setTabOrder(recherche_, grille_tiers_);
    setTabOrder(grille_tiers_, onglets_);

    // The list is given a way to empty the search field.
    liste_.Definir_Vider_Recherche([this] { recherche_->clear(); });
    connect(recherche_, &QLineEdit::textEdited, this, [this](const QString& texte) {
        // Names are searched without regard to case; the field shows what is typed in lower case.
        const QString minuscules = texte.toLower();
        // Example: "BEN" typed becomes "ben", with the cursor left where it was rather than sent
        // to the end by setText.
        if (minuscules != texte) {
            const int position = recherche_->cursorPosition();
            recherche_->setText(minuscules);
            recherche_->setCursorPosition(position);
        }
    });
    // textChanged fires after the lower-case rewrite too, so each search runs once on the final
    // text; a database error is handled by Executer_Protege.
    connect(recherche_, &QLineEdit::textChanged, this,
            [this](const QString& texte) { Executer_Protege([&] { liste_.Rechercher(texte); }); });
    // Both filters go to the single eventFilter below, which tells the two objects apart.
    recherche_->installEventFilter(this);
    grille_tiers_->installEventFilter(this);

    // Whenever the party rows are replaced (load, search, sort, save), the buttons and the count
    // are updated.
    connect(&liste_.Tiers(), &Jeu_Resultats::lignes_remplacees, this, &Tiers_Form::Etat_Boutons);
    connect(nouveau_, &QPushButton::clicked, this, [this] { Executer_Protege([this] { Nouveau_Click(); }); });
    connect(modifier_, &QPushButton::clicked, this,
            [this] { Executer_Protege([this] { Modifier_Click(); }); });
    connect(supprimer_, &QPushButton::clicked, this,
            [this] { Executer_Protege([this] { Supprimer_Click(); }); });
    connect(credit_, &QPushButton::clicked, this, [this] { Executer_Protege([this] { Credit_Click(); }); });
    connect(versement_, &QPushButton::clicked, this,
            [this] { Executer_Protege([this] { Versement_Click(); }); });
    const std::pair<const char*, QPushButton*> raccourcis[] = {{"Alt+N", nouveau_},
                                                               {"Alt+M", modifier_},
                                                               {"Alt+S", supprimer_},
                                                               {"Alt+C", credit_},
                                                               {"Alt+V", versement_}};
    // The shortcuts work only while the focus is inside this window; a key whose button is
    // disabled does nothing.
    for (const auto& [touche, b] : raccourcis) {
        auto* s = new QShortcut(QKeySequence(QLatin1String(touche)), this, nullptr, nullptr,
                                Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, b, [b] {
            if (b->isEnabled())
                b->click();
        });
    }
    // The platform's Find key (Ctrl+F here, as the placeholder says) moves to the search field
    // with its text selected.
    auto* vers_recherche =
        new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(vers_recherche, &QShortcut::activated, this, [this] {
        recherche_->setFocus();
        recherche_->selectAll();
    });

    Etat_Boutons();
}

QWidget* Tiers_Form::Panneau_Onglets() const {
    return onglets_;
}

void Tiers_Form::Ouvrir() {
    // After opening, the sort indicator is put on the Nom column, when the model has one (colonne
    // returns a negative index otherwise).
    liste_.Ouvrir();
    const int nom = liste_.Modele_Tiers().colonne(u"Nom");
    if (nom >= 0)
        grille_tiers_->horizontalHeader()->setSortIndicator(nom, Qt::AscendingOrder);
    // Each opening starts on the credits tab, with the focus in the search field.
    onglets_->setCurrentWidget(onglet_credits_);
    Etat_Boutons();
    recherche_->setFocus();
}

void Tiers_Form::Liberer() {
    // Each grid saves its own layout.
    for (const Grille* g :
         {grille_tiers_, grille_credits_, grille_versements_, grille_documents_, grille_lignes_})
        g->Enregistrer_Disposition();
}

void Tiers_Form::Etat_Boutons() {
    modifier_->setEnabled(liste_.Peut_Modifier());
    supprimer_->setEnabled(liste_.Peut_Modifier());
    credit_->setEnabled(liste_.Peut_Saisir_Mouvement());
    versement_->setEnabled(liste_.Peut_Saisir_Mouvement());
    const int n = liste_.Tiers().nb_lignes();
    const bool client = liste_.Genre() == Genre_Tiers::Client;
    // Example: 0 gives "Aucun client", 1 gives "1 client", 5 gives "5 clients".
    compte_->setText(n == 0 ? (client ? QStringLiteral("Aucun client") : QStringLiteral("Aucun fournisseur"))
                     : n == 1 ? (client ? QStringLiteral("1 client") : QStringLiteral("1 fournisseur"))
                              : QStringLiteral("%1 %2").arg(n).arg(client ? QStringLiteral("clients")
                                                                          : QStringLiteral("fournisseurs")));
}

void Tiers_Form::Titre_Clique(int section) {
    const QString champ = liste_.Modele_Tiers().nom_champ(section);
    // A section with no field behind it does not sort.
    if (champ.isEmpty())
        return;
    Executer_Protege([&] { liste_.Trier_Par(champ); });
    // The direction is read back from the index the list now uses, so "Nom_DESC" shows a
    // descending arrow whatever the header assumed.
    const bool descendant =
        liste_.Tiers().index_courant().endsWith(QStringLiteral("_DESC"), Qt::CaseInsensitive);
    grille_tiers_->horizontalHeader()->setSortIndicator(section, descendant ? Qt::DescendingOrder
                                                                            : Qt::AscendingOrder);
}

void Tiers_Form::Saisir_Fiche(const Fiche_Tiers& depart,
                              const std::function<void(const Fiche_Tiers&)>& enregistrer) {
    // The card is filled once, before the loop: after an error the dialog shows again with what
    // the user typed.
    fiche_->Definir_Fiche(depart);
    for (;;) {
        const std::optional<Fiche_Tiers> f = fiche_->Demander();
        // A cancel returns without moving the focus; only a save moves it to the party grid.
        if (!f)
            return;
        try {
            enregistrer(*f);
            break;
        } catch (const Erreur_BDD& e) {
            // What was typed comes back, to be saved again.
            Afficher_Erreur(e.message());
        }
    }
    grille_tiers_->setFocus();
}

void Tiers_Form::Nouveau_Click() {
    // One save for every attempt: a save whose answer was lost is not stored twice.
    Enregistrement_En_Cours enregistrement;
    // The issue stays Applique if nothing is saved; Avertir_Enregistrement then asks Avis_Abandon
    // whether an earlier attempt needs mentioning.
    Issue_Enregistrement issue = Issue_Enregistrement::Applique;
    Saisir_Fiche({}, [&](const Fiche_Tiers& f) { issue = liste_.Creer(f, enregistrement); });
    const QString deja = liste_.Genre() == Genre_Tiers::Client
                             ? QStringLiteral("Ce client avait déjà été enregistré")
                             : QStringLiteral("Ce fournisseur avait déjà été enregistré");
    Avertir_Enregistrement(issue, enregistrement, deja);
}

void Tiers_Form::Avertir_Enregistrement(Issue_Enregistrement issue, Enregistrement_En_Cours& enregistrement,
                                        const QString& deja) {
    // An issue other than Applique means the party or movement had already been saved, and the
    // matching message is shown.
    const QString avis = issue != Issue_Enregistrement::Applique ? Message_Deja_Enregistre(issue, deja)
                                                                 : Avis_Abandon(enregistrement, deja);
    if (avis.isEmpty())
        return;
    // Before any message, the list is refreshed so a row written by an earlier attempt appears.
    Executer_Protege([&] { liste_.Actualiser(); });
    Afficher_Message(avis);
}

void Tiers_Form::Modifier_Click() {
    if (!liste_.Peut_Modifier())
        return;
    const Fiche_Tiers avant = liste_.Fiche_Courante();
    // The card as it was before editing is passed along with the new one.
    Saisir_Fiche(avant, [&](const Fiche_Tiers& f) { liste_.Modifier(avant, f); });
}

void Tiers_Form::Supprimer_Click() {
    if (!liste_.Peut_Modifier())
        return;
    // The active Interlocuteur is passed on to the list's deletion.
    liste_.Supprimer(Interlocuteur_Actif());
    grille_tiers_->setFocus();
}

void Tiers_Form::Credit_Click() {
    // type_id 1 records a credit and -1 a payment; the same value picks the caption and the tab
    // shown afterwards.
    Saisir_Mouvement(1);
}

void Tiers_Form::Versement_Click() {
    Saisir_Mouvement(-1);
}

void Tiers_Form::Saisir_Mouvement(int type_id) {
    if (!liste_.Peut_Saisir_Mouvement())
        return;
    const bool client = liste_.Genre() == Genre_Tiers::Client;
    const QString titre =
        type_id == 1
            ? (client ? QStringLiteral("Crédit client") : QStringLiteral("Crédit dû à un fournisseur"))
            : (client ? QStringLiteral("Règlement client") : QStringLiteral("Règlement fournisseur"));
    Reglement_Form& r = Reglement_Form::Instance();
    // The name of the current party fills the read-only person field, and no reason is asked.
    r.Preparer(titre, client ? QStringLiteral("Client") : QStringLiteral("Fournisseur"), liste_.Nom_Courant(),
               false);
    Enregistrement_En_Cours enregistrement;
    Issue_Enregistrement issue = Issue_Enregistrement::Applique;
    // A cancel at the first showing goes straight to Avertir_Enregistrement with an untouched
    // issue and returns.
    r.exec();
    for (;;) {
        if (!r.Valide()) {
            Avertir_Enregistrement(issue, enregistrement,
                                   QStringLiteral("Ce mouvement avait déjà été enregistré"));
            return;
        }
        try {
            issue = liste_.Enregistrer_Mouvement(type_id, r.Montant(), r.Date(), enregistrement);
            break;
        } catch (const Erreur_BDD& e) {
            Afficher_Erreur(e.message());
            // Reprendre shows the amount and date typed again; the loop then either saves them or
            // stops on a cancel.
            r.Reprendre();
        }
    }
    Avertir_Enregistrement(issue, enregistrement, QStringLiteral("Ce mouvement avait déjà été enregistré"));
    // The tab holding the new row is brought forward.
    onglets_->setCurrentWidget(type_id == 1 ? onglet_credits_ : onglet_versements_);
    grille_tiers_->setFocus();
}

bool Tiers_Form::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() != QEvent::KeyPress)
        return QWidget::eventFilter(objet, evenement);
    const auto* touche = static_cast<QKeyEvent*>(evenement);
    // The keypad flag is ignored, so keypad Enter counts like Return; with any other modifier the
    // key goes on to normal handling.
    const bool sans_modificateur = (touche->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (objet == recherche_ && sans_modificateur) {
        switch (touche->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter in the search field goes to the list's next match instead of leaving the
            // field.
            Executer_Protege([this] { liste_.Aller_Au_Suivant(Interlocuteur_Actif()); });
            return true;
        case Qt::Key_Down:
            grille_tiers_->setFocus();
            return true;
        default:
            break;
        }
    } else if (objet == grille_tiers_ && sans_modificateur) {
        switch (touche->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The keys go through click(), which does nothing on a disabled button, so they follow
            // Etat_Boutons just like the mouse.
            modifier_->click();
            return true;
        case Qt::Key_Insert:
            nouveau_->click();
            return true;
        case Qt::Key_Delete:
            supprimer_->click();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(objet, evenement);
}
