/*
 * Turns thousandths of an inch into a whole number of device pixels per module, and draws an
 * EAN-13 symbol from the bar layout that zint computes. The code and its check digit are verified
 * first, so the common refusals carry a French message. Every bar zint returns is snapped to whole
 * modules and then multiplied by the pixel module, so all bar widths on paper are exact multiples
 * of one pixel width.
 */
#include "Code_Barre.h"

#include "Codes_Internes.h"
#include "Impression.h"

#include <QDebug>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <zint.h>

int Largeur_Module(int milliemes_pouce, int resolution) {
    // At 13 thousandths and 203 dots per inch: 13 * 203 / 1000 = 2.64, rounded to 3 pixels.
    return std::max(1, int(std::lround(milliemes_pouce * resolution / 1000.0)));
}

int Dessiner_EAN13(QPainter& peintre, const QString& code, int x, int haut, int bas, int module) {
    const auto refus = [&](const QString& raison) {
        return Erreur_Impression(
            QStringLiteral("Le code « %1 » ne peut pas être imprimé en code à barres EAN-13 : %2")
                .arg(code, raison));
    };
    if (!Est_Code_13_Chiffres(code))
        throw refus(QStringLiteral("il faut 13 chiffres."));
    if (const QString cle = Calculer_Cle_EAN13(code.left(12)); cle != code.right(1))
        throw refus(QStringLiteral("son dernier chiffre, la clé de contrôle, devrait être %1.").arg(cle));
    // zint's own words are English: they go to the log, the cashier gets French.
    const auto refus_zint = [&](const zint_symbol* s) {
        qWarning().noquote() << "zint :" << code << QString::fromLatin1(s->errtxt);
        return refus(QStringLiteral("le symbole n'a pas pu être dessiné."));
    };

    // The deleter frees the symbol on every throw below as well as on return.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbole(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbole)
        throw refus(QStringLiteral("mémoire insuffisante."));
    symbole->symbology = BARCODE_EANX;
    symbole->show_hrt = 0;
    // No text under the bars and no longer guard bars give every bar the same height, from haut to
    // bas.
    symbole->guard_descent = 0;
    const QByteArray chiffres = code.toLatin1();
    if (ZBarcode_Encode(symbole.get(), reinterpret_cast<const unsigned char*>(chiffres.constData()),
                        int(chiffres.size())) >= ZINT_ERROR)
        throw refus_zint(symbole.get());
    if (ZBarcode_Buffer_Vector(symbole.get(), 0) >= ZINT_ERROR || !symbole->vector)
        throw refus_zint(symbole.get());

    // The vector's bars are in its own units; the symbol is width modules wide.
    float gauche = 0, droite = 0;
    bool premier = true;
    for (const zint_vector_rect* r = symbole->vector->rectangles; r; r = r->next) {
        if (premier || r->x < gauche)
            gauche = r->x;
        if (premier || r->x + r->width > droite)
            droite = r->x + r->width;
        premier = false;
    }
    if (premier || symbole->width <= 0 || droite <= gauche)
        throw refus(QStringLiteral("symbole vide."));
    // Vector units per module: for a 95-module EAN-13 spanning 190 units, unite is 2.
    const double unite = (droite - gauche) / symbole->width;

    peintre.save();
    peintre.setPen(Qt::NoPen);
    for (const zint_vector_rect* r = symbole->vector->rectangles; r; r = r->next) {
        // A bar 6 units from the left edge and 2 units wide then starts at module 3 and is 1
        // module wide, so it is drawn at x + 3 * module.
        const int debut = int(std::lround((r->x - gauche) / unite));
        const int largeur = int(std::lround(r->width / unite));
        peintre.fillRect(QRect(x + debut * module, haut, largeur * module, bas - haut), Qt::black);
    }
    peintre.restore();
    // The width in pixels, for example 95 * 3 = 285 with a 3-pixel module.
    return symbole->width * module;
}
