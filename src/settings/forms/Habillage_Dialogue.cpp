#include "Habillage_Dialogue.h"

#include "Adresse_Serveur.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <QWidget>

QWidget* Creer_Entete_Dialogue(const QString& titre, QWidget* parent) {
    auto* bandeau = new QWidget(parent);
    bandeau->setObjectName(QStringLiteral("Entete_Dialogue"));
    bandeau->setAttribute(Qt::WA_StyledBackground, true);
    bandeau->setStyleSheet(QStringLiteral("#Entete_Dialogue { background: #1c2a3a; border-bottom: 3px solid "
                                          "#1d64d8; } #Entete_Dialogue QLabel { color: white; font-size: "
                                          "12pt; font-weight: bold; }"));
    auto* texte = new QLabel(titre, bandeau);
    texte->setObjectName(QStringLiteral("Entete_Titre"));
    auto* l = new QHBoxLayout(bandeau);
    l->setContentsMargins(18, 9, 18, 9);
    l->addWidget(texte);
    l->addStretch();
    return bandeau;
}

QFormLayout* Creer_Formulaire() {
    auto* f = new QFormLayout;
    f->setHorizontalSpacing(14);
    f->setVerticalSpacing(8);
    f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return f;
}

QLineEdit* Creer_Champ_IPv4(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("Adresse_Edit"));
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(Motif_IPv4()), e));
    e->setPlaceholderText(QStringLiteral("192.168.1.10"));
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255")) + 24);
    return e;
}

namespace {
// The default button is drawn in bold, wider than the size its plain caption asks for: it
// gets the room of its bold caption, so that a long one ("Enregistrer") is not cut.
void Elargir_Bouton_Defaut(QPushButton* bouton) {
    QFont gras = bouton->font();
    gras.setBold(true);
    // Through the style sheet: polishing sets a button's minimum width from its "min-width"
    // (the room of its caption, padding aside) and would undo a plain setMinimumWidth.
    bouton->setStyleSheet(
        QStringLiteral("min-width: %1px;").arg(QFontMetrics(gras).horizontalAdvance(bouton->text()) + 8));
}
} // namespace

Boutons_Dialogue Disposer_Dialogue(QDialog& dialogue, const QString& entete, QLayout* contenu,
                                   const QString& libelle_valider) {
    Boutons_Dialogue b{new QPushButton(libelle_valider, &dialogue),
                       new QPushButton(QStringLiteral("Annuler"), &dialogue)};
    b.valider->setDefault(true);
    Elargir_Bouton_Defaut(b.valider);
    b.annuler->setAutoDefault(false);
    QObject::connect(b.annuler, &QPushButton::clicked, &dialogue, &QDialog::reject);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(b.valider);
    boutons->addWidget(b.annuler);

    auto* corps = new QVBoxLayout;
    corps->setContentsMargins(18, 14, 18, 14);
    corps->setSpacing(14);
    corps->addLayout(contenu, 1);
    corps->addLayout(boutons);
    auto* l = new QVBoxLayout(&dialogue);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(Creer_Entete_Dialogue(entete, &dialogue));
    l->addLayout(corps, 1);
    return b;
}
