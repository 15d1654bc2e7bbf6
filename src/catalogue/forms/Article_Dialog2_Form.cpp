#include "Article_Dialog2_Form.h"

#include <QApplication>
#include <QPointer>

Article_Dialog2_Form::Article_Dialog2_Form(QWidget* parent)
    : Choix_Article_Form(Liste_Choix_Article::Genre::Association, parent) {
    setObjectName(QStringLiteral("Article_Dialog2_Form"));
    setWindowTitle(QStringLiteral("Associer à un article"));
}

Article_Dialog2_Form& Article_Dialog2_Form::Instance() {
    static QPointer<Article_Dialog2_Form> f;
    if (!f) {
        f = new Article_Dialog2_Form;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete f.data(); });
    }
    return *f;
}

std::optional<Article_Choisi> Choisir_Article_A_Associer() {
    return Article_Dialog2_Form::Instance().Executer(QString());
}
