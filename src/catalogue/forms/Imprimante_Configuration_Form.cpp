/*
 * A single shared dialog that sets the default printer for one kind of printing: tickets, A4 or
 * barcode labels. Ouvrir calls Preparer, which fills the list with the installed printers plus the
 * PDF printer, selects the saved one and loads the direct ESC/POS settings. Those settings are
 * shown only for tickets. Valider saves the chosen name, and in ticket mode also the direct
 * settings from the form. Page_Test prints with what is currently displayed, without saving
 * anything. Instance creates the dialog on first use and deletes it when the application quits.
 */
#include "Imprimante_Configuration_Form.h"

#include "Boutons_Dialogue.h"
#include "Flux_EscPos.h"
#include "Impression.h"
#include "Interlocuteur.h"
#include "Page_Test.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

Imprimante_Configuration_Form::Imprimante_Configuration_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Imprimante_Configuration_Form"));
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(560, 380);

    explication_ = new QLabel(this);
    explication_->setObjectName(QStringLiteral("Explication_Label"));
    // The explanation texts carry their own line breaks, so wrapping stays off.
    explication_->setWordWrap(false);
    liste_ = new QListWidget(this);
    liste_->setObjectName(QStringLiteral("Imprimantes_List"));
    liste_->setSelectionMode(QAbstractItemView::SingleSelection);
    liste_->setAlternatingRowColors(true);

    // The explanation names this button.
    const Boutons_Dialogue boutons = Creer_Boutons_Dialogue(this, QStringLiteral("Définir par défaut"));
    valider_ = boutons.valider;
    annuler_ = boutons.annuler;
    valider_->setObjectName(QStringLiteral("Valider_Button"));
    page_test_ = new QPushButton(QStringLiteral("Page de &test"), this);
    page_test_->setObjectName(QStringLiteral("Page_Test_Button"));
    // The test button is placed before the two dialog buttons. Without auto-default, focusing it
    // would not move Enter away from the default button.
    page_test_->setAutoDefault(false);
    boutons.rangee->insertWidget(0, page_test_);

    direct_ = new QGroupBox(QStringLiteral("Imprimante de tickets thermique"), this);
    direct_actif_ = new QCheckBox(QStringLiteral("Impression &directe (ESC/POS), sans pilote"), direct_);
    peripherique_ = new QLineEdit(direct_);
    peripherique_->setPlaceholderText(QStringLiteral("vide : la file choisie ci-dessus, sans pilote"));
    peripherique_->setToolTip(QStringLiteral("Le fichier de l'imprimante, par exemple /dev/usb/lp0"));
    rouleau_ = new QComboBox(direct_);
    // The item data (80 or 58) is what Preparer matches against the saved roll width and what
    // Direct_Affiche reads back.
    rouleau_->addItem(QStringLiteral("80 mm"), 80);
    rouleau_->addItem(QStringLiteral("58 mm"), 58);
    page_code_ = new QComboBox(direct_);
    for (const Page_Code_EscPos& p : Pages_Code_EscPos())
        page_code_->addItem(QString::fromUtf8(p.libelle), QLatin1String(p.nom));
    tiroir_ = new QCheckBox(QStringLiteral("Ouvrir le tiroir-caisse à chaque paiement en espèces"), direct_);
    auto* grille = new QFormLayout(direct_);
    grille->addRow(direct_actif_);
    grille->addRow(QStringLiteral("Périphérique :"), peripherique_);
    grille->addRow(QStringLiteral("Largeur du rouleau :"), rouleau_);
    grille->addRow(QStringLiteral("Jeu de caractères :"), page_code_);
    grille->addRow(tiroir_);
    // The device, roll, character-set and drawer fields are usable only while direct printing is
    // checked. The direct call below sets their initial state before any toggle happens.
    const auto suivre = [this] {
        for (QWidget* w : {static_cast<QWidget*>(peripherique_), static_cast<QWidget*>(rouleau_),
                           static_cast<QWidget*>(page_code_), static_cast<QWidget*>(tiroir_)})
            w->setEnabled(direct_actif_->isChecked());
    };
    connect(direct_actif_, &QCheckBox::toggled, this, suivre);
    suivre();

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(16, 14, 16, 12);
    l->setSpacing(10);
    l->addWidget(explication_);
    l->addWidget(liste_, 1);
    l->addWidget(direct_);
    l->addLayout(boutons.rangee);
    connect(page_test_, &QPushButton::clicked, this, &Imprimante_Configuration_Form::Page_Test);

    connect(valider_, &QPushButton::clicked, this, &Imprimante_Configuration_Form::Valider);
    connect(liste_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* imprimante) {
        liste_->setCurrentItem(imprimante);
        Valider();
    });
    connect(annuler_, &QPushButton::clicked, this, &QDialog::reject);
    // The list gives the keyboard a row without selecting it (the first one, when it gets the
    // focus with nothing configured): Enter on it means that row. The list leaves Enter to the
    // default button afterwards, which then finds it selected.
    connect(liste_, &QListWidget::itemActivated, this,
            [](QListWidgetItem* imprimante) { imprimante->setSelected(true); });
}

Imprimante_Configuration_Form& Imprimante_Configuration_Form::Instance() {
    // The QPointer turns null if the dialog is deleted, and the next call then creates a new one.
    static QPointer<Imprimante_Configuration_Form> f;
    if (!f) {
        f = new Imprimante_Configuration_Form;
        // The dialog has no parent, so it is deleted explicitly when the application is about to
        // quit.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete f.data(); });
    }
    return *f;
}

QString Imprimante_Configuration_Form::Titre(Genre_Imprimante mode) {
    switch (mode) {
    case Genre_Imprimante::Ticket:
        return QStringLiteral("Configuration imprimante de tickets de caisse");
    case Genre_Imprimante::A4:
        return QStringLiteral("Configuration imprimante A4");
    // Code_Barre falls through to the return after the switch, which gives the barcode title.
    case Genre_Imprimante::Code_Barre:
        break;
    }
    return QStringLiteral("Configuration imprimante code à barre");
}

QString Imprimante_Configuration_Form::Explication(Genre_Imprimante mode) {
    switch (mode) {
    case Genre_Imprimante::Ticket:
        return QStringLiteral(
            "Vous pouvez définir une imprimante de tickets de caisse dans la liste suivante en \n"
            "cliquant sur le bouton \"Définir par défaut\" ou en double cliquant sur l'imprimante \n"
            "dans la liste!");
    case Genre_Imprimante::A4:
        return QStringLiteral(
            "Vous pouvez définir une imprimante A4 dans la liste suivante en cliquant sur \n"
            "le bouton \"Définir par défaut\" ou en double cliquant sur l'imprimante dans la "
            "liste!\nl'imprimante que vous allez sélectionner vous servira pour imprimer des "
            "factures \nou des bons de livraison");
    case Genre_Imprimante::Code_Barre:
        break;
    }
    return QStringLiteral(
        "Vous pouvez définir une imprimante code à barre dans la liste suivante en cliquant sur \n"
        "le bouton \"Définir par défaut\" ou en double cliquant sur l'imprimante dans la liste!");
}

void Imprimante_Configuration_Form::Preparer(Genre_Imprimante mode, const QStringList& imprimantes) {
    mode_ = mode;
    setWindowTitle(Titre(mode));
    explication_->setText(Explication(mode));
    liste_->clear();
    liste_->addItems(imprimantes);
    // A negative index means the saved name is not in the list. The current row is then cleared,
    // so no row from an earlier mode stays current.
    const int choisie = Index_Imprimante(imprimantes, Lire_Nom_Imprimante(mode));
    if (choisie >= 0)
        liste_->setCurrentRow(choisie);
    else
        liste_->setCurrentRow(-1);
    direct_->setVisible(mode == Genre_Imprimante::Ticket);
    const Impression_Directe d = Lire_Impression_Directe();
    direct_actif_->setChecked(d.active);
    peripherique_->setText(d.peripherique);
    // findData returns -1 for a saved value that is not offered, and max(0, ...) then falls back
    // to the first item. A saved 76 mm, for example, shows as 80 mm.
    rouleau_->setCurrentIndex(std::max(0, rouleau_->findData(d.rouleau_mm)));
    page_code_->setCurrentIndex(std::max(0, page_code_->findData(d.page_code)));
    tiroir_->setChecked(d.tiroir);
    // Showing or hiding the ticket group changes the size the dialog needs.
    adjustSize();
    // The keyboard starts on the list (the dialog is shared, and would otherwise give the
    // focus back to whatever had it last, its button say): Up/Down then Enter choose.
    liste_->setFocus();
}

void Imprimante_Configuration_Form::Ouvrir(Genre_Imprimante mode) {
    Preparer(mode, Imprimantes_Installees() << Imprimante_PDF);
    exec();
}

void Imprimante_Configuration_Form::Valider() {
    const QListWidgetItem* choisie = liste_->currentItem();
    // A current row that is not selected is refused. The message is shown and the dialog closes
    // without saving.
    if (!choisie || !choisie->isSelected()) {
        Afficher_Erreur(QStringLiteral("Aucune imprimante n'est sélectionnée."));
        reject();
        return;
    }
    Ecrire_Nom_Imprimante(mode_, choisie->text());
    // The direct settings are saved only in ticket mode, where their group is visible.
    if (mode_ == Genre_Imprimante::Ticket)
        Ecrire_Impression_Directe(Direct_Affiche());
    accept();
}

Impression_Directe Imprimante_Configuration_Form::Direct_Affiche() const {
    Impression_Directe d;
    d.active = direct_actif_->isChecked();
    // Trimming makes a device field of blanks count as empty.
    d.peripherique = peripherique_->text().trimmed();
    d.rouleau_mm = rouleau_->currentData().toInt();
    d.page_code = page_code_->currentData().toString();
    d.tiroir = tiroir_->isChecked();
    return d;
}

void Imprimante_Configuration_Form::Page_Test() {
    const QListWidgetItem* choisie = liste_->currentItem();
    const bool direct = mode_ == Genre_Imprimante::Ticket && direct_actif_->isChecked();
    // A test page needs either a selected row or, in ticket mode with direct printing, a device
    // path. For example, no row selected with "/dev/usb/lp0" entered still prints.
    if ((!choisie || !choisie->isSelected()) && !(direct && !peripherique_->text().trimmed().isEmpty())) {
        Afficher_Erreur(QStringLiteral("Aucune imprimante n'est sélectionnée."));
        return;
    }
    // The unsaved, displayed settings are passed, so a test can be run before validating.
    Imprimer_Page_Test(mode_, choisie ? choisie->text() : QString(),
                       direct ? std::optional<Impression_Directe>(Direct_Affiche()) : std::nullopt);
}
