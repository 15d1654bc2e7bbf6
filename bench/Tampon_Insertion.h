#pragma once

#include "Literaux.h"
#include "Sql.h"

#include <QString>
#include <QStringList>

// Rows gathered into multi-row INSERT statements, sent every `limite` rows: the generators
// fill a shop's tables in minutes rather than hours.
struct Tampon_Insertion {
    Tampon_Insertion(QString entete_, int limite_) : entete(std::move(entete_)), limite(limite_) {}

    QString entete; // "INSERT INTO T (a, b) VALUES "
    int limite;
    QStringList lignes;

    void ajouter(QString ligne) {
        lignes << std::move(ligne);
        if (lignes.size() >= limite)
            vider();
    }
    void vider() {
        if (lignes.isEmpty())
            return;
        Executer_SQL(entete + lignes.join(QLatin1Char(',')));
        lignes.clear();
    }
};

// A text as a quoted SQL literal.
inline QString Litteral_Texte(const QString& t) {
    return QLatin1Char('\'') + Echapper_Quotes(t) + QLatin1Char('\'');
}
