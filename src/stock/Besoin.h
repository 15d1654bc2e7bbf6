#pragma once

#include "Jeu_Resultats.h"

#include <QObject>
#include <QString>

class Modele_Jeu_Resultats;

// The needs list: the articles whose stock has fallen to their own minimum or below it, to
// order from the suppliers. A minimum of 0 means none; packets are left out (their stock is
// their parent's). Read again only when the window is opened from the main window.
class Besoin : public QObject {
    Q_OBJECT
public:
    explicit Besoin(QObject* parent = nullptr);

    void Definir_Source(Modele_Jeu_Resultats* source) { source_ = source; }

    Jeu_Resultats& Liste() { return liste_; }
    const Jeu_Resultats& Liste() const { return liste_; }
    static QString Requete_Liste() { return QStringLiteral("BesoinProvider"); }

    // Opening from the main window: read again, with its sort orders, on the same row number.
    void Ouvrir();
    // "Ligne 3 sur 25 enregistrements".
    QString Texte_Ligne() const;
    // A click on a column title: that field ascending, or descending when it already was.
    void Trier_Par(const QString& champ);

private:
    Modele_Jeu_Resultats* source_ = nullptr;
    Registre_Requetes requetes_;
    Jeu_Resultats liste_;
};
