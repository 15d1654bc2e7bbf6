// The article window and its dialogs as a user goes through them with the keyboard: the
// search field, a scanned code that creates an article or attaches its barcode, a
// modification, a packet, the pickers.
#include "Aide_Gui.h"
#include "Ajout_Article_Form.h"
#include "Ajout_Paquet_Form.h"
#include "Article_Dialog2_Form.h"
#include "Article_Dialog_Form.h"
#include "Article_Form.h"
#include "Cadre_Photo.h"
#include "Catalogue_Test.h"
#include "Champs_Saisie.h"
#include "Champs_Texte.h"
#include "Codes_Internes.h"
#include "Grille.h"
#include "Main_Form.h"
#include "Modules.h"
#include "Mouvements_Article_Form.h"
#include "Nbr_Cod_Bar_Imp_Form.h"
#include "Serveur_Test.h"
#include "Session.h"

#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Lets gtest print a QString in a failed comparison as its quoted text; gtest has no printer of
// its own for QString and would otherwise show the object's raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
// The answers still waiting for their dialog: one left at the end of a test means the
// dialog never came, and must not answer a dialog of the next test.
std::vector<QPointer<QTimer>>& en_attente() {
    // One list for the whole process, kept across tests; TearDown reads and empties it after each
    // test. A QPointer goes null once its timer has been deleted, so entries for timers already
    // gone are skipped there.
    static std::vector<QPointer<QTimer>> v;
    return v;
}

// Calls reponse once the modal dialog shown is a T (a dialog opened from another one waits
// for its own turn).
template <typename T> void Quand(std::function<void(T*)> reponse) {
    // The timer has no parent: it deletes itself once it has answered or given up, and any timer
    // still alive and unserved at TearDown is deleted there.
    auto* attente = new QTimer;
    en_attente().push_back(attente);
    // Polls every 5 ms; with the 4000 tries below that is at least 4000 × 5 ms = 20 s before
    // giving up.
    attente->setInterval(5);
    // The count lives behind a shared pointer because the lambda captures by value and is not
    // mutable, so a plain int copy could not be incremented between calls.
    auto essais = std::make_shared<int>(0);
    QObject::connect(attente, &QTimer::timeout, [attente, reponse, essais] {
        // Only the topmost modal widget is looked at, so a T that lies beneath another modal
        // dialog is matched only once that upper dialog has closed.
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Marks the timer as served. deleteLater may not have run by TearDown, so the QPointer
            // can still be live; this flag is what keeps it from being counted as a dialog that
            // never came.
            attente->setProperty("servi", true);
            // Stopped before reponse runs, because reponse often clicks something that opens a
            // nested modal loop; a running timer would fire inside that loop and call reponse a
            // second time.
            attente->stop();
            // deleteLater rather than delete, since this code runs inside the timer's own timeout
            // signal.
            attente->deleteLater();
            // The offscreen platform activates nothing by itself: the keys go where the focus is.
            QApplication::setActiveWindow(d);
            // Runs inside the dialog's exec(); the caller's blocking call returns only once
            // reponse, or something it triggers, closes the dialog.
            reponse(d);
        } else if (++*essais > 4000) {
            attente->stop();
            attente->deleteLater();
            // A non-fatal failure: the test goes on and reports the missing dialog rather than
            // stopping here.
            ADD_FAILURE() << "la fenêtre attendue n'est pas apparue";
        }
    });
    attente->start();
}

// Keys typed where the focus is, as a user types them.
void taper(const QString& texte) {
    // Each character is sent as a press and a release to whatever has the focus at that moment, so
    // the window's own focus moves decide where the text lands.
    QTest::keyClicks(QApplication::focusWidget(), texte);
}
// Enter, then what the event loop does before the next key (a number field selects its text
// when it gets the focus).
void entree() {
    // Enter goes to the focused widget, so it is the dialog's own handling of Enter that moves the
    // focus; the tests then check QApplication::focusWidget() to follow that path.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// A character the test library cannot type (it knows ASCII keys only), pressed and released.
void appuyer(QWidget* w, Qt::Key touche, const QString& texte) {
    // The event carries the text, so a line edit inserts "é" as if typed. Both press and release
    // are sent so that handlers on either event see a whole keystroke.
    QKeyEvent appui(QEvent::KeyPress, touche, Qt::NoModifier, texte);
    QApplication::sendEvent(w, &appui);
    QKeyEvent relache(QEvent::KeyRelease, touche, Qt::NoModifier, texte);
    QApplication::sendEvent(w, &relache);
}

// Short form of the catalogue's code for an article id; the expected codes below come from it,
// e.g. code(2) and code(4).
QString code(qint64 id) {
    return Code_Test(id);
}

// Each test gets a fresh test database filled with the catalogue, and an article window that is
// shown, active and opened on it.
class Fenetre_Articles : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears whatever user an earlier test left in the shared session before the ADMIN id is
        // set.
        Session_Courante().utilisateur = {};
        Session_Courante().utilisateur.id =
            base.entier("SELECT User_ID FROM User_Table WHERE UserName='ADMIN'");
        Remplir_Catalogue_Test(base, false);
        // Shown and made active before Ouvrir, because the tests drive the window with keys that
        // go to the focus widget of the active window.
        f.show();
        QApplication::setActiveWindow(&f);
        f.Ouvrir();
    }
    void TearDown() override {
        Session_Courante().utilisateur = {};
        // A timer still alive and not marked served means its dialog never appeared. It is deleted
        // at once, not later, so it cannot answer a dialog of the next test.
        for (QPointer<QTimer>& t : en_attente())
            if (t && !t->property("servi").toBool()) {
                ADD_FAILURE() << "une fenêtre attendue n'est jamais apparue";
                delete t.data();
            }
        en_attente().clear();
    }

    // Rows of the grid's model, that is, what the list shows after the search filter.
    int lignes() const { return f.Article_Grille()->model()->rowCount(); }
    // Keys sent to the search field one by one, with their releases, as a scanner sends them.
    void scanner(const QString& texte) {
        // Typed straight into the search field whatever has the focus; the Return is what makes
        // the window treat the text as a code. If Return opens a modal dialog, this call returns
        // only after that dialog is closed.
        QTest::keyClicks(f.Search_Edit(), texte);
        QTest::keyClick(f.Search_Edit(), Qt::Key_Return);
    }

    Base_Test base{true};
    Article_Form f;
};
} // namespace

TEST_F(Fenetre_Articles, TheSearchFieldTakesTheTopRowAsACodeAndListsPacketsOnceTyped) {
    EXPECT_EQ(lignes(), 2) << "ordinary articles only at first";
    EXPECT_EQ(f.Ligne_Label()->text(), "Article 1 sur 2");
    EXPECT_TRUE(f.Capital_Label()->text().startsWith("Capital=")) << f.Capital_Label()->text().toStdString();
    EXPECT_EQ(f.Onglets()->currentIndex(), 0);
    EXPECT_EQ(f.Detail("Designation")->text(), "EAU MINERALE");

    Champ_Recherche* r = f.Search_Edit();
    // É, & and ( are what a French AZERTY keyboard gives on its digit row without Shift. The field
    // keeps them as typed, and the list stays unfiltered with all three rows.
    appuyer(r, Qt::Key_Eacute, QStringLiteral("é"));
    QTest::keyClicks(r, QStringLiteral("&("));
    EXPECT_EQ(r->text(), QStringLiteral("É&(")) << "kept as typed: only Enter tells a code from a word";
    EXPECT_EQ(lignes(), 3) << "a code on the top row: every article and packet";
    r->clear();
    QTest::keyClicks(r, QStringLiteral("caf"));
    appuyer(r, Qt::Key_Eacute, QStringLiteral("é"));
    // Typed in lower case, shown in upper case: the field upper-cases as it goes.
    EXPECT_EQ(r->text(), QStringLiteral("CAFÉ")) << "a word keeps its accent";
    r->clear();
    QTest::keyClicks(r, QStringLiteral("eau"));
    EXPECT_EQ(r->text(), "EAU");
    EXPECT_EQ(lignes(), 2) << "the article and its packet";
    r->clear();
    QTest::keyClicks(r, QStringLiteral("ifri min"));
    appuyer(r, Qt::Key_Eacute, QStringLiteral("é"));
    QTest::keyClicks(r, QStringLiteral("rale"));
    EXPECT_EQ(r->text(), QStringLiteral("IFRI MINÉRALE"));
    EXPECT_EQ(lignes(), 2) << "the words in any order, typed with an accent the names lack";
    r->clear();
    QTest::keyClicks(r, QStringLiteral("a  b c d"));
    // Worked case: after "A  B C" the space before d is dropped because three words are already
    // there, so d joins the third word as "CD". The double space is kept as typed.
    EXPECT_EQ(r->text(), "A  B CD") << "three words at most, a run of spaces counting as one";

    // A key typed on the list lands in the search field.
    r->clear();
    // Keys typed on the grid itself end up in the search field and filter the list to the one
    // article.
    QTest::keyClicks(f.Article_Grille(), QStringLiteral("lait"));
    EXPECT_EQ(r->text(), "LAIT");
    EXPECT_EQ(lignes(), 1);
    // The quantity is shown with a decimal comma; the stored value is 12.75.
    EXPECT_EQ(f.Detail("Quantite")->text(), "12,75");
    r->clear();
    // A Backspace on an already empty field still refreshes the list, bringing back the packet
    // row: 3 rows.
    QTest::keyClick(r, Qt::Key_Backspace);
    ASSERT_EQ(lignes(), 3);
    EXPECT_EQ(f.Logique().Article().entier("Article_ID"), 2) << "the same article stays current";
    QTest::keyClick(r, Qt::Key_Up);
    // numero() counts rows from 1, while the grid's Ligne_Courante() counts from 0: row numero 1
    // is grid row 0.
    EXPECT_EQ(f.Logique().Article().numero(), 1);
    EXPECT_EQ(f.Article_Grille()->Ligne_Courante(), 0) << "the list follows the keys of the search field";
    EXPECT_EQ(f.Ligne_Label()->text(), "Article 1 sur 3");

    // An arrow on the list is the list's, then the focus goes back where the scanner types.
    f.Article_Grille()->setFocus();
    QTest::keyClick(f.Article_Grille(), Qt::Key_Down);
    // The focus goes back to the search field only after the event loop has run, hence
    // processEvents before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), r);
}

TEST_F(Fenetre_Articles, AnUnknownInternalCodeScannedOpensTheCreationWithoutAssociation) {
    // An id absent from the catalogue, so its code is unknown to the window.
    const QString inconnu = code(77);
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("huile.jpg"));
    // A 320 × 200 image, stored later as exactly 94 × 94: the check below shows the stored size is
    // not kept in proportion.
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor(0xe8, 0xb0, 0x20));
    ASSERT_TRUE(image.save(fichier, "JPEG"));
    bool vu = false;
    // Registered before the scan, because the scan's Return opens the dialog modally and scanner()
    // returns only once it is closed.
    Quand<Ajout_Article_Form>([&](Ajout_Article_Form* d) {
        vu = true;
        // The photo is loaded by calling the dialog directly, with no file chooser involved.
        d->Charger_Photo(fichier);
        EXPECT_EQ(d->Code_Barre_Edit()->text(), inconnu);
        EXPECT_FALSE(d->Bouton_Associer_Article()->isVisible());
        EXPECT_TRUE(d->Quantite_Edit()->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), d->Designation_Edit());
        // Each Enter moves the focus to the next field, in the order of the columns checked below:
        // designation, brand, wording, content, price, quantity, then minimum stock. The last
        // Enter saves and closes the dialog.
        taper(QStringLiteral("huile de table"));
        entree();
        taper(QStringLiteral("elio"));
        entree();
        taper(QStringLiteral("bouteille 1l"));
        entree();
        taper(QStringLiteral("1L"));
        entree();
        taper(QStringLiteral("250"));
        entree();
        taper(QStringLiteral("12"));
        entree();
        EXPECT_EQ(QApplication::focusWidget(), d->Stock_Min_Edit());
        taper(QStringLiteral("3"));
        entree();
    });
    scanner(inconnu);
    ASSERT_TRUE(vu);
    // CONCAT_WS joins the columns with '|'. A NULL column would be left out and shift the values
    // that follow.
    EXPECT_EQ(base.valeur(QStringLiteral(
                              "SELECT CONCAT_WS('|', Designation, Marque, Intitule, Contenance, "
                              "Prix_Vente, Quantite, Stock_Min) FROM Article_Table WHERE Code_Externe='%1'")
                              .arg(inconnu)),
              "HUILE DE TABLE|ELIO|BOUTEILLE 1L|1L|250|12|3");
    EXPECT_EQ(f.Search_Edit()->text(), "");
    EXPECT_EQ(f.Logique().Article().texte("Code_Externe"), inconnu) << "the list is on the new article";
    // The photo is drawn on 94 x 94 and stored as JPEG.
    const QByteArray photo = QByteArray::fromHex(
        base.valeur(
                QStringLiteral("SELECT HEX(Photo) FROM Article_Table WHERE Code_Externe='%1'").arg(inconnu))
            .toLatin1());
    EXPECT_TRUE(photo.startsWith("\xFF\xD8"));
    EXPECT_EQ(QImage::fromData(photo).size(), QSize(94, 94));
    EXPECT_FALSE(f.Photo()->Est_Vide());
    EXPECT_EQ(f.Logique().CodeBar().texte("CodeBar"), inconnu);
}

TEST_F(Fenetre_Articles, AnUnknownBarcodeCanBeAttachedToAnExistingArticle) {
    const qint64 avant = base.entier("SELECT COUNT(*) FROM Article_Table");
    // Answered with a scanned code that is on no article (61300000), which is why the associate
    // button shows.
    Quand<Ajout_Article_Form>([](Ajout_Article_Form* d) {
        EXPECT_TRUE(d->Bouton_Associer_Article()->isVisible());
        EXPECT_TRUE(d->Bouton_Associer_Article()->isEnabled());
        // Registered inside the first answer, just before the click that opens the picker; this
        // timer polls while the picker's exec() runs above the article dialog.
        Quand<Article_Dialog2_Form>([](Article_Dialog2_Form* p) {
            EXPECT_EQ(QApplication::focusWidget(), p->Search_Edit());
            taper(QStringLiteral("lait"));
            EXPECT_EQ(p->Liste().Article().nb_lignes(), 1);
            entree();
        });
        d->Bouton_Associer_Article()->click();
        // The offscreen platform does not reactivate the dialog once the picker closes, so it is
        // made active again before its focus is checked.
        QApplication::setActiveWindow(d);
        EXPECT_TRUE(d->Associe());
        EXPECT_EQ(d->Designation_Edit()->currentText(), "LAIT ENTIER");
        EXPECT_EQ(d->Quantite_Edit()->value(), 12);
        EXPECT_FALSE(d->Designation_Edit()->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), d->Code_Barre_Edit());
        entree(); // "Désignation" is locked: Enter on the barcode validates
    });
    scanner(QStringLiteral("61300000"));
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Article_Table"), avant) << "no article created";
    // Article 2 now holds its old barcode and the new one, in insertion order (BC_ID).
    EXPECT_EQ(
        base.valeur("SELECT GROUP_CONCAT(CodeBar ORDER BY BC_ID) FROM Article_BC_Table WHERE Article_ID=2"),
        "6139876543210,61300000");
    EXPECT_EQ(f.Logique().Article().entier("Article_ID"), 2);
    EXPECT_EQ(f.CodeBar_Grille()->model()->rowCount(), 2);
    // The picker is a single instance reused on every call, so text left in its search field would
    // show again the next time it opens.
    EXPECT_EQ(Article_Dialog2_Form::Instance().Search_Edit()->text(), "")
        << "closing empties the search field";
}

TEST_F(Fenetre_Articles, ScanningAnArticlesCodeOpensItsModificationWhichLeavesAnUntouchedStockAlone) {
    Quand<Ajout_Article_Form>([](Ajout_Article_Form* d) {
        EXPECT_FALSE(d->Bouton_Associer_Article()->isEnabled());
        // Scanning an article's own code opens the modification form, not the creation form: the
        // associate button is off and the internal code is filled in.
        EXPECT_EQ(d->Code_Interne_Edit()->text(), code(2));
        EXPECT_EQ(d->Quantite_Edit()->value(), 12);
        d->Prix_Vente_Edit()->setFocus();
        // Selecting the whole field first makes the typed price replace the old one instead of
        // being added to it.
        d->Prix_Vente_Edit()->selectAll();
        taper(QStringLiteral("115,5"));
        d->Bouton_Valider()->click();
    });
    scanner(code(2));
    // The spin box shows the quantity as 12, but the stored 12.75 is kept because the user left
    // the field untouched.
    EXPECT_EQ(
        base.valeur("SELECT CONCAT_WS('|', Quantite, Prix_Vente, Code_Article) FROM Article_Table WHERE "
                    "Article_ID=2"),
        QStringLiteral("12.75|115.5|%1").arg(code(2)))
        << "the field shows 12, but the user did not change it";
    EXPECT_EQ(f.Logique().Article().reel("Prix_Vente"), 115.5);
    EXPECT_EQ(f.focusWidget(), f.Search_Edit());

    // A half-typed expiry date is not saved as no date: the dialog says so and stays. Then
    // cancelled: nothing is written.
    Interlocuteur_Script script;
    Quand<Ajout_Article_Form>([](Ajout_Article_Form* d) {
        taper(QStringLiteral("999"));
        d->Peremption_Edit()->setText(QStringLiteral("31/1"));
        d->Bouton_Valider()->click();
        EXPECT_TRUE(d->isVisible());
        // Escape cancels the dialog: neither the "999" typed at opening nor the bad date reaches
        // the database, and the price stays 115.5.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    f.Bouton("Modifier")->click();
    EXPECT_EQ(script.dits, QStringList{QString::fromUtf8("La date de péremption n'est pas valide!")});
    EXPECT_EQ(base.reel("SELECT Prix_Vente FROM Article_Table WHERE Article_ID=2"), 115.5);
}

// The list was read before other tills sold; the dialog shows the stock as it is when it opens,
// the owner types what he counted, and a sale made while the dialog is open stays counted.
TEST_F(Fenetre_Articles, AQuantityTypedIsACountThatKeepsTheSalesOfOtherTills) {
    ASSERT_TRUE(f.Logique().Article().localiser("Article_ID", 1));
    ASSERT_EQ(f.Logique().Article().reel("Quantite"), 120);
    // Worked numbers: the list holds 120; a sale of 10 leaves 110, which the dialog reads; 3 more
    // sold while it is open leave 107 in the table.
    base.executer("UPDATE Article_Table SET Quantite=Quantite-10 WHERE Article_ID=1"); // another till sells
    Quand<Ajout_Article_Form>([this](Ajout_Article_Form* d) {
        EXPECT_EQ(d->Quantite_Edit()->value(), 110) << "read afresh, not the list's 120";
        base.executer("UPDATE Article_Table SET Quantite=Quantite-3 WHERE Article_ID=1"); // and again
        d->Quantite_Edit()->setFocus();
        d->Quantite_Edit()->selectAll();
        taper(QStringLiteral("108"));
        d->Bouton_Valider()->click();
    });
    f.Bouton("Modifier")->click();
    // The count of 108 against the 110 shown is a change of −2, applied to the 107 now stored: 107
    // − 2 = 105.
    EXPECT_EQ(base.reel("SELECT Quantite FROM Article_Table WHERE Article_ID=1"), 105)
        << "counted 108 where 110 were, less the 3 sold meanwhile";
}

// A new article shows in the list, chosen, whatever words the search held; its movements are
// one key away.
TEST_F(Fenetre_Articles, ANewArticleIsShownChosenAndItsMovementsAreOneKeyAway) {
    // "lait" leaves one row, and CAFE MOULU would not match it; the checks below show the filter
    // is dropped so the new article can be shown.
    QTest::keyClicks(f.Search_Edit(), QStringLiteral("lait"));
    ASSERT_EQ(f.Logique().Article().nb_lignes(), 1);
    Quand<Ajout_Article_Form>([](Ajout_Article_Form* d) {
        d->Designation_Edit()->setCurrentText(QStringLiteral("CAFE MOULU"));
        d->Quantite_Edit()->setValue(7);
        d->Bouton_Valider()->click();
    });
    f.Bouton("Ajouter")->click();
    EXPECT_EQ(f.Logique().Article().texte("Designation"), "CAFE MOULU");
    EXPECT_EQ(f.Detail("Designation")->text(), "CAFE MOULU");
    EXPECT_TRUE(f.Search_Edit()->text().isEmpty()) << "the words that hid it are gone";

    bool vu = false;
    Quand<Mouvements_Article_Form>([&](Mouvements_Article_Form* m) {
        vu = true;
        EXPECT_EQ(m->Logique().Titre(), "CAFE MOULU");
        EXPECT_EQ(m->Grille_Mouvements()->model()->rowCount(), 0);
        EXPECT_TRUE(m->Resume()->text().contains(QStringLiteral("Stock actuel : 7")))
            << m->Resume()->text().toStdString();
        m->reject();
    });
    // F6 pressed on the search field opens the movements dialog of the current article. The new
    // article has no movement yet, and its stock of 7 is the quantity it was created with.
    QTest::keyClick(f.Search_Edit(), Qt::Key_F6);
    EXPECT_TRUE(vu);
    EXPECT_TRUE(f.Bouton("Mouvements")->text().contains(QStringLiteral("F6")));
}

TEST_F(Fenetre_Articles, APacketIsAddedFromTheKeyboardWithItsWording) {
    ASSERT_EQ(f.Logique().Article().entier("Article_ID"), 1);
    // Ctrl+2 from the search field switches to the second tab (index 1), the packets of the
    // current article.
    QTest::keyClick(f.Search_Edit(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(f.Onglets()->currentIndex(), 1);
    EXPECT_EQ(f.Paquet_Grille()->model()->rowCount(), 1);
    EXPECT_TRUE(f.Bouton("Modifier_Paquet")->isEnabled());

    Quand<Ajout_Paquet_Form>([](Ajout_Paquet_Form* d) {
        EXPECT_EQ(d->Designation_Edit()->text(), "EAU MINERALE");
        EXPECT_EQ(d->Intitule_Edit()->text(), "EAU 1L");
        EXPECT_EQ(d->Nomenclature_Edit()->currentText(), "FARDEAU");
        EXPECT_EQ(QApplication::focusWidget(), d->Code_Barre_Edit());
        taper(QStringLiteral("6131234567906"));
        entree();
        EXPECT_EQ(QApplication::focusWidget(), d->Nomenclature_Edit());
        d->Nomenclature_Edit()->setCurrentText(QStringLiteral("CARTON"));
        entree();
        taper(QStringLiteral("12"));
        entree();
        taper(QStringLiteral("330"));
        entree();
        EXPECT_EQ(QApplication::focusWidget(), d->Bouton_Valider());
        // The preview is built from the article's wording, the chosen unit name, then "de" and the
        // count: "EAU 1L" + "CARTON" + "de 12".
        EXPECT_EQ(d->Apercu_Intitule()->text(), "EAU 1L CARTON de 12");
        entree();
    });
    // Alt+J from the search field opens the packet dialog answered by the Quand above; it returns
    // only once that dialog has closed.
    QTest::keyClick(f.Search_Edit(), Qt::Key_J, Qt::AltModifier);
    ASSERT_EQ(base.valeur(
                  "SELECT CONCAT_WS('|', Intitule, Packet_Quantite_Unitaire, Prix_Vente, Article_Parent_ID) "
                  "FROM Article_Table WHERE Code_Externe='6131234567906'"),
              "EAU 1L CARTON de 12|12|330|1");
    EXPECT_EQ(f.Paquet_Grille()->model()->rowCount(), 2);

    // A packet never holds packets: its stock is its parent's.
    Interlocuteur_Script script;
    // "fardeau" matches only the packet, which becomes the current row (id 3). No Quand is set up,
    // because the window answers with a message instead of a dialog.
    QTest::keyClicks(f.Search_Edit(), QStringLiteral("fardeau"));
    ASSERT_EQ(f.Logique().Article().entier("Article_ID"), 3);
    QTest::keyClick(f.Search_Edit(), Qt::Key_J, Qt::AltModifier);
    EXPECT_EQ(script.dits, QStringList{"Un paquet ne peut pas contenir d'autres paquets."});
}

namespace {
// An error box as the window system shows it: while it is up, another window is active and
// the picker's button that was pressed has the focus.
class Message_Qui_Prend_Le_Clavier : public Interlocuteur_Script {
public:
    // The window made active while the error is reported, standing in for the message box taking
    // the activation away from the picker.
    QWidget* ailleurs = nullptr;
    void erreur(const QString& t) override {
        Interlocuteur_Script::erreur(t);
        // When the picker is the modal dialog, its OK button takes the focus, as the click that
        // raised the error would leave it.
        if (auto* d = qobject_cast<Choix_Article_Form*>(QApplication::activeModalWidget()))
            d->Bouton_OK()->setFocus();
        QApplication::setActiveWindow(ailleurs);
    }
};
} // namespace

// After "Aucun article n'est sélectionné." the picker takes the keyboard again: a new search
// typed at once is its own, and Enter then chooses.
TEST_F(Fenetre_Articles, ThePickerTakesTheKeyboardBackAfterItsMessage) {
    Message_Qui_Prend_Le_Clavier script;
    script.ailleurs = &f;
    Quand<Article_Dialog_Form>([&script](Article_Dialog_Form* d) {
        // The search "zzzz" matches nothing, so Enter chooses no row and raises the error.
        EXPECT_EQ(d->Liste().Article().nb_lignes(), 0);
        entree();
        EXPECT_EQ(script.erreurs, QStringList{QStringLiteral("Aucun article n'est sélectionné.")});
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), d);
        // If the keys would go elsewhere, the picker is rejected so that Choisir_Article returns
        // instead of waiting forever.
        if (QApplication::focusWidget() != d->Search_Edit()) {
            ADD_FAILURE() << "the picker's search field lost the keyboard";
            d->reject();
            return;
        }
        // Four Backspaces remove the four letters of "zzzz".
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        taper(QStringLiteral("eau"));
        EXPECT_EQ(d->Liste().Article().nb_lignes(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        entree();
    });
    Options_Choix_Article o;
    o.recherche = QStringLiteral("zzzz");
    o.ajouter_article = false;
    // Blocks in the picker's exec() until the answer above closes it; an empty result means
    // nothing was chosen.
    const std::optional<Article_Choisi> a = Choisir_Article(o);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->article_id, 3);
    EXPECT_EQ(f.Search_Edit()->text(), "") << "nothing typed reached the article window";
}

TEST_F(Fenetre_Articles, ThePickersReturnTheChosenArticleOrNothing) {
    Quand<Article_Dialog_Form>([](Article_Dialog_Form* d) {
        EXPECT_EQ(d->Search_Edit()->text(), "EAU");
        // "EAU" shows the article and its packet; one Down moves to the second row, which is the
        // packet.
        EXPECT_EQ(d->Liste().Article().nb_lignes(), 2);
        EXPECT_FALSE(d->Bouton_Ajouter_Article()->isVisible());
        QTest::keyClick(d->Search_Edit(), Qt::Key_Down);
        entree();
    });
    Options_Choix_Article o;
    o.recherche = QStringLiteral("eau");
    o.ajouter_article = false;
    const std::optional<Article_Choisi> a = Choisir_Article(o);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->article_id, 3);
    EXPECT_EQ(a->parent_id, 1);
    EXPECT_EQ(a->unites_par_paquet, 6);
    EXPECT_EQ(a->intitule, "EAU 1L FARDEAU de 6");

    Quand<Article_Dialog_Form>([](Article_Dialog_Form* d) { QTest::keyClick(d, Qt::Key_Escape); });
    // Escape closes the picker with no choice, and its search field is emptied for the next call.
    EXPECT_FALSE(Choisir_Article({QStringLiteral("LAIT"), true, Bouton_Associer::Actif}).has_value());
    EXPECT_EQ(Article_Dialog_Form::Instance().Search_Edit()->text(), "");

    // "Ajouter article": a new article, the quantity read-only, then chosen with OK.
    Quand<Article_Dialog_Form>([](Article_Dialog_Form* d) {
        EXPECT_TRUE(d->Bouton_Ajouter_Article()->isVisible());
        Quand<Ajout_Article_Form>([](Ajout_Article_Form* n) {
            EXPECT_FALSE(n->Quantite_Edit()->isEnabled());
            EXPECT_TRUE(n->Bouton_Associer_Article()->isEnabled());
            EXPECT_EQ(QApplication::focusWidget(), n->Code_Barre_Edit());
            n->Designation_Edit()->setEditText(QStringLiteral("SEMOULE FINE"));
            n->Bouton_Valider()->click();
        });
        d->Bouton_Ajouter_Article()->click();
        EXPECT_EQ(d->Liste().Article().texte("Designation"), "SEMOULE FINE");
        d->Bouton_OK()->click();
    });
    // Called with default options; the check above shows those default options make the "Ajouter
    // article" button visible.
    const std::optional<Article_Choisi> nouveau = Choisir_Article();
    ASSERT_TRUE(nouveau.has_value());
    EXPECT_EQ(nouveau->designation, "SEMOULE FINE");
    EXPECT_EQ(base.entier(QStringLiteral("SELECT COUNT(*) FROM Article_Table WHERE Article_ID=%1")
                              .arg(nouveau->article_id)),
              1);
}

TEST_F(Fenetre_Articles, DeletingTheLastArticleDisablesModifyAndDelete) {
    Interlocuteur_Script script;
    // Yes to both confirmations. Each click deletes the current article, so two clicks remove both
    // ordinary articles.
    script.reponses = {true, true};
    f.Bouton("Supprimer")->click();
    f.Bouton("Supprimer")->click();
    EXPECT_EQ(script.dits.size(), 2);
    EXPECT_EQ(f.Ligne_Label()->text(), "Pas d'article");
    EXPECT_FALSE(f.Bouton("Modifier")->isEnabled());
    EXPECT_FALSE(f.Bouton("Supprimer")->isEnabled());
    EXPECT_EQ(f.Detail("Designation")->text(), "");
    // The deleted rows stay in the table, flagged Supprime=1.
    EXPECT_EQ(base.entier("SELECT COUNT(*) FROM Article_Table WHERE Supprime=1"), 2);
}

TEST_F(Fenetre_Articles, CtrlEnterRenumbersTheArticlesAndTheListsFollow) {
    // Id 10 leaves a gap after the catalogue's ids 1 to 3, so renumbering gives it 4 and its code
    // becomes code(4).
    base.executer(QStringLiteral("INSERT INTO Article_Table (Article_ID, Code_Article, Designation, Marque, "
                                 "Article_Parent_ID, Supprime) VALUES (10, '%1', 'SUCRE', 'SKOR', 0, 0)")
                      .arg(code(10)));
    base.executer("INSERT INTO Article_BC_Table (Article_ID, CodeBar) VALUES (10, '6130000000109')");
    // Read again so the row inserted behind the window's back is in its lists.
    f.Ouvrir();
    ASSERT_TRUE(f.Logique().Article().localiser("Article_ID", 10));
    // Ctrl+Enter on the search field renumbers; the SUCRE barcode is still found under the new id.
    QTest::keyClick(f.Search_Edit(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(
        base.valeur(
            "SELECT CONCAT_WS('|', Article_ID, Code_Article) FROM Article_Table WHERE Designation='SUCRE'"),
        QStringLiteral("4|%1").arg(code(4)));
    // The window holds the new ids: a change made through it reaches the right article.
    EXPECT_FALSE(f.Logique().Article().localiser("Article_ID", 10));
    ASSERT_TRUE(f.Logique().Article().localiser("Article_ID", 4));
    EXPECT_EQ(f.Logique().Article().texte("Code_Article"), code(4));
    EXPECT_EQ(f.Logique().CodeBar().texte("CodeBar"), "6130000000109");
}

TEST_F(Fenetre_Articles, TheMainWindowsArticleButtonOpensTheWindowWithItsListsRead) {
    Main_Form principale;
    Brancher_Modules(principale);
    principale.show();
    principale.Bouton(QStringLiteral("Article"))->click();
    QMdiSubWindow* enfant = principale.Zone()->currentSubWindow();
    ASSERT_TRUE(enfant);
    auto* articles = qobject_cast<Article_Form*>(enfant->widget());
    ASSERT_TRUE(articles);
    EXPECT_EQ(articles->windowTitle(), "Articles");
    EXPECT_EQ(articles->Ligne_Label()->text(), "Article 1 sur 2");
    EXPECT_EQ(articles->focusWidget(), articles->Search_Edit());

    // Opened again after a row was chosen: read again, on the same row number.
    articles->Logique().Article().aller_a(2);
    base.executer("UPDATE Article_Table SET Prix_Vente=35 WHERE Article_ID=1");
    principale.Zone()->closeAllSubWindows();
    principale.Bouton(QStringLiteral("Article"))->click();
    // The same window object comes back on row 2 and shows the price of 35 read afresh.
    EXPECT_EQ(articles->Logique().Article().numero(), 2);
    ASSERT_TRUE(articles->Logique().Article().localiser("Article_ID", 1));
    EXPECT_EQ(articles->Logique().Article().reel("Prix_Vente"), 35);
    principale.hide();
}

TEST_F(Fenetre_Articles, CodeBarreAsksForTheLabelsOfTheCurrentArticle) {
    EXPECT_TRUE(f.Bouton("Code Barre")->isEnabled());
    bool demande = false;
    // Cancelled at once; this test only checks that the dialog is asked for.
    Quand<Nbr_Cod_Bar_Imp_Form>([&](Nbr_Cod_Bar_Imp_Form* d) {
        demande = true;
        d->Bouton_Annuler()->click();
    });
    // A button's key clicks it after a short press animation.
    QTest::keyClick(f.Search_Edit(), Qt::Key_C, Qt::AltModifier);
    // Runs the event loop for up to 5 s so the delayed click can open the dialog and the answer
    // above can set demande.
    EXPECT_TRUE(QTest::qWaitFor([&] { return demande; }, 5000));
}
