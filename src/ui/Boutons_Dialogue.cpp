/*
 * Builds dialog button rows and shows keyboard keys on buttons. Creer_Boutons_Dialogue gives a
 * confirm and cancel pair. Ajouter_Boutons_Action appends named action buttons and records them in
 * a map. Montrer_Touche writes a key into a caption and tooltip, Donner_Touche does the same and
 * also binds the key, and Nom_Touche renders a key sequence in French.
 */
#include "Boutons_Dialogue.h"

#include "Interlocuteur_Fenetres.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>

Boutons_Dialogue Creer_Boutons_Dialogue(QWidget* parent, const QString& valider, const QString& annuler) {
    Boutons_Dialogue b{new QPushButton(valider, parent), new QPushButton(annuler, parent), new QHBoxLayout};
    b.valider->setDefault(true);
    // Default without autoDefault means Enter presses valider, and no button takes over that role
    // when it gets the focus.
    b.valider->setAutoDefault(false);
    b.annuler->setAutoDefault(false);
    b.rangee->addStretch();
    b.rangee->addWidget(b.valider);
    b.rangee->addWidget(b.annuler);
    return b;
}

void Ajouter_Boutons_Action(QBoxLayout* rangee, QWidget* parent, const std::vector<Bouton_Action>& actions,
                            QMap<QString, QPushButton*>& boutons) {
    for (const Bouton_Action& a : actions) {
        auto* b = new QPushButton(a.libelle, parent);
        b->setObjectName(QLatin1String(a.nom) + QStringLiteral("_Button"));
        b->setToolTip(a.bulle);
        b->setAutoDefault(false);
        // The action is copied into the lambda. Using parent as the context ends the connection
        // when the parent is destroyed.
        QObject::connect(b, &QPushButton::clicked, parent, [action = a.action] { Executer_Protege(action); });
        // A later action with the same name replaces the map entry, while both buttons stay in the
        // row.
        boutons.insert(QLatin1String(a.nom), b);
        rangee->addWidget(b);
    }
}

void Montrer_Touche(QPushButton* b, const QKeySequence& touche) {
    // Removing any existing '&' lets an old mnemonic be replaced rather than doubled.
    const QString texte = b->text().remove(QLatin1Char('&'));
    // Only the first combination of the sequence is examined. For Alt+E on "Éditer", 'É'
    // decomposes to 'E', so the caption becomes "&Éditer". For Alt+X on "Client", no letter
    // matches, so the caption becomes "Client (Alt+X)".
    const QKeyCombination k = touche[0];
    int lettre = -1;
    if (touche.count() == 1 && k.keyboardModifiers() == Qt::AltModifier && k.key() >= Qt::Key_A &&
        k.key() <= Qt::Key_Z) {
        const QChar cherchee(u'A' + (k.key() - Qt::Key_A));
        for (int i = 0; i < texte.size() && lettre < 0; ++i)
            if (texte.at(i).decompositionTag() == QChar::NoDecomposition
                    ? texte.at(i).toUpper() == cherchee
                    : texte.at(i).decomposition().at(0).toUpper() == cherchee)
                lettre = i;
    }
    const QString nom_touche = Nom_Touche(touche);
    if (lettre >= 0)
        b->setText(QString(texte).insert(lettre, QLatin1Char('&')));
    else
        b->setText(QStringLiteral("%1 (%2)").arg(texte, nom_touche));
    // Montrer_Touche always clears the shortcut; Donner_Touche sets it again just after.
    b->setShortcut(QKeySequence());
    b->setToolTip(QStringLiteral("%1 (%2)").arg(texte, nom_touche));
}

void Donner_Touche(QPushButton* b, const QKeySequence& touche) {
    Montrer_Touche(b, touche);
    b->setShortcut(touche);
}

QString Nom_Touche(const QKeySequence& touche) {
    static const std::pair<const char*, const char*> Noms[] = {
        {"Left", "←"},          {"Right", "→"},           {"Up", "↑"},
        {"Down", "↓"},          {"Home", "Début"},        {"End", "Fin"},
        {"PgUp", "Page préc."}, {"PgDown", "Page suiv."}, {"Del", "Suppr"},
        {"Ins", "Inser"},       {"Return", "Entrée"},     {"Enter", "Entrée"},
        {"Esc", "Échap"},       {"Shift", "Maj"},         {"Backspace", "Retour arrière"}};
    // PortableText gives English key names whatever translation is loaded. Each part between '+'
    // signs is then swapped, so Ctrl+Shift+Tab becomes Ctrl+Maj+Tab.
    QStringList parties = touche.toString(QKeySequence::PortableText).split(QLatin1Char('+'));
    for (QString& p : parties)
        for (const auto& [anglais, francais] : Noms)
            if (p == QLatin1String(anglais))
                p = QString::fromUtf8(francais);
    return parties.join(QLatin1Char('+'));
}
