#pragma once

#include <QCoreApplication>
#include <QPointer>

// The one dialog of its class for the whole run: created at its first use, kept between uses
// (its fields keep what they held), and released when the application ends.
template <typename T> T& Fenetre_Unique() {
    static QPointer<T> fenetre;
    if (!fenetre) {
        fenetre = new T;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete fenetre.data(); });
    }
    return *fenetre;
}
