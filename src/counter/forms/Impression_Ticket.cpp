#include "Impression_Ticket.h"

#include "Flux_EscPos.h"
#include "Formats.h"

#include <QPainter>
#include <QPrinter>

namespace {
struct Polices {
    QFont corps;
    QFont magasin;
    QFont totaux;
    QFont tirets;
    QFont fin;
};

Polices polices_ticket(qreal echelle) {
    const QString courier = Famille_Courier_New();
    return {Police_Impression(courier, 9 * echelle), Police_Impression(courier, 14 * echelle, true, true),
            Police_Impression(courier, 14 * echelle), Police_Impression(Famille_Tahoma(), 6 * echelle),
            Police_Impression(courier, 8 * echelle)};
}

// Lays the ticket out row by row; without a painter it only measures, so that a PDF page
// can be cut to the ticket's length.
class Ticket {
public:
    Ticket(QPaintDevice* appareil, int largeur, int hauteur_page, Travail_Impression* travail)
        : appareil_(appareil), travail_(travail), W_(largeur), hauteur_page_(hauteur_page) {
        u_ = W_ / 44;
        x0_ = u_;
        x_designation_ = W_ * 6 / 44;
        x_pu_ = W_ * 33 / 44;
        x_montant_ = W_ * 43 / 44;
        y_ = 3 * u_;
    }

    int Marge() const { return 3 * u_; }
    int Y() const { return y_; }

    void Dessiner(const Vente_Imprimable& v) {
        const QDateTime quand = v.Date_Heure_Impression();
        rangee_ajustee(p_.magasin, QStringLiteral("Magasin: ") + v.magasin.raison_sociale,
                       p_.corps.pointSizeF());
        rangee_ajustee(p_.corps,
                       QStringLiteral("Date et heure: ") + quand.date().toString(Format_Date) + QStringLiteral(" à ") +
                           quand.time().toString(Format_Heure),
                       p_.corps.pointSizeF());
        rangee_ajustee(p_.corps, QStringLiteral("Ticket N°: ") + v.code_vente, p_.corps.pointSizeF());
        rangee_ajustee(p_.corps, QStringLiteral("Client: ") + v.client);
        rangee_ajustee(p_.corps, QStringLiteral("Caissier: ") + v.caissier);
        tirets();

        rangee(p_.corps, {{QStringLiteral("Qté"), x0_, 'G'},
                          {QStringLiteral("Désignation"), x_designation_, 'G'},
                          {QStringLiteral("PU"), x_pu_, 'D'},
                          {QStringLiteral("Montant"), x_montant_, 'D'}});
        tirets();

        for (const Ligne_Imprimable& l : v.lignes) {
            const QString pu = QStringLiteral("  ") + Formater_Montant_Ticket(2, false, l.pu);
            // The name beside the price as far as it fits, then its rest and the wording
            // on rows of their own, cut between words: "BOISSON GAZEUSE CO" told nothing
            // of which drink nor of its size.
            const int place = x_pu_ - Largeur_Texte(appareil_, p_.corps, pu) - x_designation_;
            const int place_pleine = W_ - x0_ - x_designation_;
            const QStringList nom = decouper(p_.corps, l.designation, place, place_pleine);
            rangee(p_.corps, {{Texte_Reel_Simple(l.quantite), x0_, 'G'},
                              {nom.value(0), x_designation_, 'G'},
                              {pu, x_pu_, 'D'},
                              {Formater_Montant_Ticket(2, false, l.montant), x_montant_, 'D'}});
            for (qsizetype i = 1; i < nom.size(); ++i)
                rangee(p_.corps, {{nom[i], x_designation_, 'G'}});
            for (const QString& t : {l.marque, l.intitule})
                if (!t.trimmed().isEmpty()) // an empty brand takes no room: the counter never fills it
                    for (const QString& morceau : decouper(p_.corps, t.trimmed(), place_pleine, place_pleine))
                        rangee(p_.corps, {{morceau, x_designation_, 'G'}});
            tirets();
        }

        const double total = v.Total();
        if (total == 0)
            return;
        rangee(p_.totaux,
               {{QStringLiteral("Total:"), x0_, 'G'},
                {Formater_Montant_Ticket(2, true, total) + QStringLiteral(" DA"), x_montant_, 'D'}});
        rangee(p_.totaux,
               {{QStringLiteral("Versé:"), x0_, 'G'},
                {Formater_Montant_Ticket(0, true, v.montant_recu) + QStringLiteral(" DA"), x_montant_, 'D'}});
        rangee(p_.totaux, {{QStringLiteral("Rendu:"), x0_, 'G'},
                           {Formater_Montant_Ticket(0, true, v.montant_rendu) + QStringLiteral(" DA"),
                            x_montant_, 'D'}});
        tirets();
        rangee(p_.fin, {{QStringLiteral("Pour toute réclamation ou échange ne pas "), x0_, 'G'}});
        rangee(p_.fin, {{QStringLiteral("dépasser les 48H muni du ticket de caisse."), x0_, 'G'}});
        rangee(p_.fin, {{QStringLiteral("Merci pour votre visite."), x0_, 'G'}});
        tirets();
    }

    void Peindre_Avec(QPainter* peintre) { peintre_ = peintre; }

private:
    struct Texte {
        QString texte;
        int x;
        char alignement;
    };

    void rangee(const QFont& police, std::initializer_list<Texte> textes) {
        const int h = Hauteur_Texte(appareil_, police);
        // A printer whose page ends before the ticket does goes on to the next one.
        if (peintre_ && travail_ && y_ + h > hauteur_page_ && y_ > Marge()) {
            travail_->Nouvelle_Page();
            y_ = Marge();
        }
        if (peintre_)
            for (const Texte& t : textes)
                Imprimer_Texte_Aligne(*peintre_, t.texte, police, t.x, QLatin1Char(t.alignement), y_);
        y_ += h;
    }

    // A header text wider than the paper: its font shrinks down to minimum points, then it
    // goes on over as many rows as it needs, cut between words.
    void rangee_ajustee(QFont police, const QString& texte, qreal minimum = 0) {
        const int place = W_ - x0_;
        while (police.pointSizeF() - 0.5 >= minimum && Largeur_Texte(appareil_, police, texte) > place)
            police.setPointSizeF(police.pointSizeF() - 0.5);
        QString reste = texte;
        do {
            QString morceau = Debut_Qui_Tient(appareil_, police, reste, place);
            if (morceau.size() < reste.size()) {
                const qsizetype blanc = morceau.lastIndexOf(QLatin1Char(' '));
                if (blanc > 0)
                    morceau.truncate(blanc);
            }
            if (morceau.isEmpty())
                morceau = reste.left(1);
            rangee(police, {{morceau, x0_, 'G'}});
            reste = reste.mid(morceau.size()).trimmed();
        } while (!reste.isEmpty());
    }

    // The text in rows, the first at most premiere wide, the others suite: cut between
    // words, inside a word only when the word alone is wider than its row.
    QStringList decouper(const QFont& police, const QString& texte, int premiere, int suite) const {
        QStringList r;
        QString reste = texte.trimmed();
        while (!reste.isEmpty()) {
            const int place = r.isEmpty() ? premiere : suite;
            QString morceau = Debut_Qui_Tient(appareil_, police, reste, place);
            if (morceau.size() < reste.size() && reste.at(morceau.size()) != QLatin1Char(' ')) {
                const qsizetype blanc = morceau.lastIndexOf(QLatin1Char(' '));
                if (blanc > 0)
                    morceau.truncate(blanc);
                else if (r.isEmpty() && premiere < suite) {
                    // A first word wider than the room beside the price starts on its own row.
                    r << QString();
                    continue;
                }
            }
            if (morceau.isEmpty())
                morceau = reste.left(1);
            r << morceau;
            reste = reste.mid(morceau.size()).trimmed();
        }
        return r;
    }

    // The dash line: 126 dashes, or as many as the paper holds.
    void tirets() {
        const QString tirets =
            Debut_Qui_Tient(appareil_, p_.tirets, QString(126, QLatin1Char('-')), W_ - x0_);
        rangee(p_.tirets, {{tirets, x0_, 'G'}});
    }

    QPaintDevice* appareil_;
    Travail_Impression* travail_;
    QPainter* peintre_ = nullptr;
    int W_, hauteur_page_;
    const Polices p_ = polices_ticket(Echelle_Rouleau(appareil_, W_)); // after W_
    int u_, x0_, x_designation_, x_pu_, x_montant_;
    int y_;
};

// The same ticket in the receipt printer's own font: as many characters a row as the roll
// holds, the name cut between words, the totals twice as high and bold.
QByteArray ticket_escpos(const Vente_Imprimable& v, const Impression_Directe& reglage) {
    Flux_EscPos f(reglage.page_code, Colonnes_Rouleau(reglage.rouleau_mm));
    const int n = f.Colonnes();
    const QString tirets(n, QLatin1Char('-'));
    const auto rangees = [&](const QString& texte, int retrait = 0) {
        for (const QString& r : Flux_EscPos::Rangees(texte, n - retrait))
            f.Ligne(QString(retrait, QLatin1Char(' ')) + r);
    };
    const QDateTime quand = v.Date_Heure_Impression();
    f.Gras(true).Double_Hauteur(true);
    rangees(QStringLiteral("Magasin: ") + v.magasin.raison_sociale);
    f.Double_Hauteur(false).Gras(false);
    rangees(QStringLiteral("Date et heure: ") + quand.date().toString(Format_Date) + QStringLiteral(" à ") +
            quand.time().toString(Format_Heure));
    rangees(QStringLiteral("Ticket N°: ") + v.code_vente);
    rangees(QStringLiteral("Client: ") + v.client);
    rangees(QStringLiteral("Caissier: ") + v.caissier);
    f.Ligne(tirets);

    // Quantity, name, price and amount side by side when the roll is wide enough for a
    // readable name; else the price and amount go on the row under the name.
    constexpr int Qte = 5, Pu = 10, Montant = 11;
    const int nom = n - Qte - Pu - Montant;
    const bool cote_a_cote = nom >= 14;
    if (cote_a_cote)
        f.Ligne(QStringLiteral("Qté").leftJustified(Qte) + QStringLiteral("Désignation").leftJustified(nom) +
                QStringLiteral("PU").rightJustified(Pu) + QStringLiteral("Montant").rightJustified(Montant));
    else
        f.Ligne(Flux_EscPos::Deux_Cotes(QStringLiteral("Qté Désignation"), QStringLiteral("PU    Montant"), n));
    f.Ligne(tirets);
    for (const Ligne_Imprimable& l : v.lignes) {
        const QString qte = Texte_Reel_Simple(l.quantite);
        const QString pu = Formater_Montant_Ticket(2, false, l.pu);
        const QString montant = Formater_Montant_Ticket(2, false, l.montant);
        const QStringList noms = Flux_EscPos::Rangees(l.designation, cote_a_cote ? nom - 1 : n - Qte);
        const QString prix = pu.rightJustified(Pu) + montant.rightJustified(Montant);
        if (cote_a_cote && qte.size() < Qte && prix.size() == Pu + Montant) {
            f.Ligne(qte.leftJustified(Qte) + noms.value(0).leftJustified(nom) + prix);
            for (qsizetype i = 1; i < noms.size(); ++i)
                f.Ligne(QString(Qte, QLatin1Char(' ')) + noms[i]);
        } else {
            for (qsizetype i = 0; i < noms.size(); ++i)
                f.Ligne((i == 0 ? qte + QLatin1Char(' ') : QString(Qte, QLatin1Char(' '))) + noms[i]);
            f.Ligne(Flux_EscPos::Deux_Cotes(QString(Qte, QLatin1Char(' ')) + pu, montant, n));
        }
        for (const QString& t : {l.marque, l.intitule})
            if (!t.trimmed().isEmpty())
                rangees(t.trimmed(), Qte);
        f.Ligne(tirets);
    }

    const double total = v.Total();
    if (total != 0) {
        f.Gras(true).Double_Hauteur(true);
        f.Ligne(Flux_EscPos::Deux_Cotes(QStringLiteral("Total:"),
                                        Formater_Montant_Ticket(2, true, total) + QStringLiteral(" DA"), n));
        f.Ligne(Flux_EscPos::Deux_Cotes(QStringLiteral("Versé:"),
                                        Formater_Montant_Ticket(0, true, v.montant_recu) + QStringLiteral(" DA"), n));
        f.Ligne(Flux_EscPos::Deux_Cotes(QStringLiteral("Rendu:"),
                                        Formater_Montant_Ticket(0, true, v.montant_rendu) + QStringLiteral(" DA"), n));
        f.Double_Hauteur(false).Gras(false);
        f.Ligne(tirets);
        rangees(QStringLiteral("Pour toute réclamation ou échange ne pas dépasser les 48H muni du ticket de "
                               "caisse."));
        rangees(QStringLiteral("Merci pour votre visite."));
        f.Ligne(tirets);
    }
    f.Couper();
    return f.Octets();
}
} // namespace

Issue_Impression Imprimer_Tiket_Vente(const Vente_Imprimable& vente, Interlocuteur& interlocuteur) {
    if (vente.lignes.empty())
        return {};
    const QString document = QStringLiteral("Ticket ") + vente.code_vente;
    try {
        if (const Impression_Directe direct = Lire_Impression_Directe(); direct.active) {
            Envoyer_Direct(direct, document, ticket_escpos(vente, direct));
            return {true, {}};
        }
        Travail_Impression travail(Genre_Imprimante::Ticket, QStringLiteral("Ticket ") + vente.code_vente,
                                   Papier_Rouleau_PDF);
        if (travail.Longueur_Libre()) {
            // Measured on the roll's width first; then the paper is cut to the ticket.
            Ticket mesure(&travail.Imprimante(), travail.Largeur(), travail.Hauteur(), nullptr);
            mesure.Dessiner(vente);
            travail.Ajuster_Longueur(mesure.Y() + mesure.Marge());
        }
        QPainter& peintre = travail.Commencer();
        Ticket ticket(peintre.device(), travail.Largeur(), travail.Hauteur(), &travail);
        ticket.Peindre_Avec(&peintre);
        ticket.Dessiner(vente);
        return {true, travail.Terminer(interlocuteur)};
    } catch (const Erreur_Impression& e) {
        // The sale is saved whatever the paper: it stays on the counter to be printed again.
        interlocuteur.erreur(e.texte() + QStringLiteral("\nLa vente est enregistrée : son ticket peut être imprimé à "
                                                        "nouveau avec Imprimer, Imprimer Tickets."));
        return {};
    }
}
