/*
 * Builds a yes/no dialog with a warning icon, the wrapped question and Oui/Non buttons, shared
 * through Instance(). Demander sets the text, resizes the dialog, runs it modally and returns
 * resultat_. showEvent resets resultat_ to false each time, so closing with Escape or the title
 * bar answers no.
 */
#include "Message_Alerte_Form.h"

#include "Apparence.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

Message_Alerte_Form::Message_Alerte_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Message_Alerte_Form"));
    setWindowTitle(QString());
    // Closing this window, even when it is the last one visible, does not end the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumWidth(420);

    auto* icone = new QLabel(this);
    icone->setPixmap(Icone_Alerte(36));
    icone->setAlignment(Qt::AlignTop);
    texte_ = new QLabel(this);
    texte_->setObjectName(QStringLiteral("Alerte_Texte"));
    texte_->setWordWrap(true);
    texte_->setMinimumHeight(40);

    oui_ = new QPushButton(QStringLiteral("Oui"), this);
    non_ = new QPushButton(QStringLiteral("Non"), this);
    oui_->setDefault(true);
    oui_->setMinimumWidth(90);
    non_->setMinimumWidth(90);

    auto* haut = new QHBoxLayout;
    haut->setSpacing(14);
    haut->addWidget(icone);
    haut->addWidget(texte_, 1);
    auto* bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(oui_);
    bas->addWidget(non_);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(18, 18, 18, 14);
    l->setSpacing(16);
    l->addLayout(haut);
    l->addLayout(bas);

    connect(oui_, &QPushButton::clicked, this, [this] {
        resultat_ = true;
        accept();
    });
    connect(non_, &QPushButton::clicked, this, [this] {
        resultat_ = false;
        reject();
    });
}

Message_Alerte_Form& Message_Alerte_Form::Instance() {
    static QPointer<Message_Alerte_Form> f;
    if (!f) {
        f = new Message_Alerte_Form;
        // The shared dialog has no parent, so it is deleted by hand when the application quits.
        // The QPointer then reads null, and a later call would build a new dialog.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete f.data(); });
    }
    return *f;
}

void Message_Alerte_Form::Definir_Texte(const QString& texte) {
    texte_->setText(texte);
}

bool Message_Alerte_Form::Demander(const QString& texte) {
    Definir_Texte(texte);
    adjustSize();
    exec();
    return resultat_;
}

void Message_Alerte_Form::showEvent(QShowEvent* evenement) {
    resultat_ = false;
    QDialog::showEvent(evenement);
    oui_->setFocus();
}
