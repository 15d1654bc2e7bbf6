/*
 * Derives a sale's printed figures from its lines and payment: the total, the amount due in whole
 * dinars, the rounding between them, and what was paid. These figures feed the till ticket's
 * totals and the bookmarks of the invoice and delivery-note templates. Produire_Document_Vente
 * checks that the template exists, reserves a file in Temp, then has Modele_Docx fill it. On any
 * failure it removes the reservation and reports a French message. The shop's identity is read
 * from the database separately, through Lire_Magasin_Imprimable.
 */
#include "Vente_Imprimable.h"

#include "Fichier_Ini.h"
#include "Fichiers_Temp.h"
#include "Formats.h"
#include "Montants.h"
#include "Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

double Vente_Imprimable::Total() const {
    double t = 0;
    for (const Ligne_Imprimable& l : lignes)
        t += l.montant;
    return t;
}

double Vente_Imprimable::Montant_Du() const {
    return Montant_A_Regler(Total());
}

double Vente_Imprimable::Arrondi() const {
    // Example: lines adding up to 999.75 are due as 1000, so the rounding is 0.25.
    return Au_Centime(Montant_Du() - Au_Centime(Total()));
}

double Vente_Imprimable::Remise_Totale() const {
    double t = 0;
    for (const Ligne_Imprimable& l : lignes)
        t += l.remise;
    return t;
}

double Vente_Imprimable::Versement() const {
    // A negative change is not subtracted. Received 600 with change −400 counts as 600 paid, not
    // 1000.
    return montant_recu - std::max(montant_rendu, 0.0);
}

QDateTime Vente_Imprimable::Date_Heure_Impression() const {
    return date_heure.isValid() ? date_heure : QDateTime::currentDateTime();
}

std::vector<Ligne_Total_Ticket> Totaux_Ticket(const Vente_Imprimable& v) {
    const double total = v.Total();
    // An exact 0, which includes a sale without lines.
    if (total == 0)
        return {};
    const auto da = [](int decimales, double montant) {
        return Formater_Montant_Ticket(decimales, true, montant) + QStringLiteral(" DA");
    };
    std::vector<Ligne_Total_Ticket> t{{QStringLiteral("Total:"), da(2, total)}};
    if (v.Arrondi() != 0)
        t.push_back({QStringLiteral("Arrondi:"), da(2, v.Arrondi())});
    t.push_back({QStringLiteral("Versé:"), da(0, v.montant_recu)});
    // A credit sale hands nothing back: the rest is on the client's account.
    t.push_back({QStringLiteral("Rendu:"), da(0, std::max(v.montant_rendu, 0.0))});
    // Due 1000, received 600, change 0: 400 is printed as "Crédit:". Due 1000, received 1500,
    // change 200: 1300 paid, so −300 is printed as "Versé sur crédit: 300".
    if (const double compte = v.Montant_Du() - v.Versement(); compte != 0)
        t.push_back({compte > 0 ? QStringLiteral("Crédit:") : QStringLiteral("Versé sur crédit:"),
                     da(0, std::abs(compte))});
    return t;
}

QString Formater_Montant_Ticket(int decimales, bool groupes, double valeur) {
    return Formater_Montant_Ticket(decimales, groupes, valeur, Separateur_Decimal());
}

QString Formater_Montant_Ticket(int decimales, bool groupes, double valeur, QChar separateur_decimal) {
    // With two decimals and grouping the pattern is "# ##0.00". Its "." only marks the decimal
    // place; the mark actually printed is separateur_decimal.
    QString motif = groupes ? QStringLiteral("# ##0") : QStringLiteral("0");
    if (decimales > 0)
        motif += QLatin1Char('.') + QString(decimales, QLatin1Char('0'));
    QString t = Formater_Nombre(valeur, motif, separateur_decimal);
    // A ticket printer's font may lack the system's group separator: anything that is not
    // part of the number prints as a plain blank.
    for (qsizetype i = 0; i + 1 < t.size(); ++i) {
        const QChar c = t.at(i);
        if (!c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char('.') && c != QLatin1Char('-'))
            t[i] = QLatin1Char(' ');
    }
    return t;
}

Magasin_Imprimable Lire_Magasin_Imprimable() {
    const Donnees_Ptr d = Interroger_SQL(QStringLiteral(
        "SELECT i.Raison_Sociale, i.Adresse, i.Postal_Code, i.Ville, w.Wilaya_Nom, i.Tel, i.Fax, i.Email, "
        "i.RC, i.IDentFisc, i.ART FROM informations_personnelles_table i "
        "LEFT JOIN wilaya_table w ON w.Wilaya_ID = i.Wilaya_ID LIMIT 1"));
    Magasin_Imprimable m;
    // An empty table leaves every field empty rather than failing.
    if (d->nb_lignes() == 0)
        return m;
    // The pointers follow the SELECT's column order. Reordering the query must reorder this array
    // too. The loop stops at whichever of the two counts is smaller, and NULL columns become empty
    // strings.
    QString* champs[] = {
        &m.raison_sociale, &m.adresse, &m.code_postal,        &m.ville, &m.wilaya, &m.tel, &m.fax,
        &m.email,          &m.rc,      &m.identifiant_fiscal, &m.art};
    for (int c = 0; c < d->nb_champs() && c < int(std::size(champs)); ++c)
        *champs[c] = d->est_nul(0, c) ? QString() : d->texte(0, c);
    return m;
}

QString Nom_Modele(Document_Vente document) {
    return document == Document_Vente::Facture ? QStringLiteral("Facture.docx")
                                               : QStringLiteral("Bon de livraison.docx");
}

QString Nom_Document(Document_Vente document) {
    return document == Document_Vente::Facture ? QStringLiteral("Facture")
                                               : QStringLiteral("Bon de livraison");
}

std::vector<Signet_Docx> Signets_Document_Vente(const Vente_Imprimable& v) {
    const QDateTime quand = v.Date_Heure_Impression();
    const QString date = quand.date().toString(Format_Date);
    const QString heure = quand.time().toString(Format_Heure);
    const QString format_ligne = QStringLiteral("# ### ##0.0 DA");
    const QString format_total = QStringLiteral("# ### ### ##0.00");
    const QString format_solde = QStringLiteral("# ### ### ##0.00 DA");
    auto solde = [&](const std::optional<double>& s) {
        return s ? Formater_Nombre(*s, format_solde) : QString();
    };

    QStringList sequence, designation, quantite, pu, montant;
    int n = 0;
    for (const Ligne_Imprimable& l : v.lignes) {
        sequence << QString::number(++n);
        // The wording tells the variants of one article apart: a line of its own under the name.
        designation << (l.intitule.trimmed().isEmpty() ? l.designation
                                                       : l.designation + QLatin1Char('\n') + l.intitule);
        quantite << Texte_Reel_Simple(l.quantite);
        pu << Formater_Nombre(l.pu, format_ligne);
        montant << Formater_Nombre(l.montant, format_ligne);
    }
    const Magasin_Imprimable& m = v.magasin;
    auto un = [](const QString& nom, const QString& texte) { return Signet_Docx{nom, {texte}, false}; };
    auto liste = [](const QString& nom, const QStringList& textes) { return Signet_Docx{nom, textes, true}; };
    // DATE1 and HEURE1 repeat DATE and HEURE because only the first bookmark of a name is filled;
    // a template that shows the date twice needs both names. An empty balance sets sans_rangee, so
    // its table row disappears instead of printing blank.
    return {
        un(QStringLiteral("RAISON_SOCIALE"), m.raison_sociale),
        un(QStringLiteral("ADRESSE"), m.adresse),
        un(QStringLiteral("CODE_POSTAL"), m.code_postal),
        un(QStringLiteral("VILLE"), m.ville),
        un(QStringLiteral("WILAYA"), m.wilaya),
        un(QStringLiteral("TEL"), m.tel),
        un(QStringLiteral("FAX"), m.fax),
        un(QStringLiteral("EMAIL"), m.email),
        un(QStringLiteral("RC"), m.rc),
        un(QStringLiteral("NIF"), m.identifiant_fiscal),
        un(QStringLiteral("ART"), m.art),
        un(QStringLiteral("NUMERO_BON"), QString::number(v.vente_id)),
        un(QStringLiteral("CODE_VENTE"), v.code_vente),
        un(QStringLiteral("CLIENT"), v.client),
        un(QStringLiteral("DATE"), date),
        un(QStringLiteral("DATE1"), date),
        un(QStringLiteral("HEURE"), heure),
        un(QStringLiteral("HEURE1"), heure),
        un(QStringLiteral("NOMBRE_PRODUITS"), QString::number(v.lignes.size())),
        liste(QStringLiteral("SEQUENCE"), sequence),
        liste(QStringLiteral("DESIGNATION"), designation),
        liste(QStringLiteral("QUANTITE"), quantite),
        liste(QStringLiteral("PU"), pu),
        liste(QStringLiteral("MONTANT"), montant),
        un(QStringLiteral("TOTAL"), Formater_Nombre(v.Total(), format_total) + QStringLiteral(" DA")),
        un(QStringLiteral("REMISE"),
           Formater_Nombre(v.Remise_Totale(), format_total) + QStringLiteral(" DA")),
        un(QStringLiteral("CAISSIER"), v.caissier),
        Signet_Docx{QStringLiteral("ANCIEN_SOLDE"), {solde(v.ancien_solde)}, false, !v.ancien_solde},
        Signet_Docx{QStringLiteral("NOUVEAU_SOLDE"), {solde(v.nouveau_solde)}, false, !v.nouveau_solde},
        un(QStringLiteral("VERSEMENT"), Formater_Nombre(v.Versement(), format_solde)),
    };
}

std::optional<QString> Produire_Document_Vente(Document_Vente document, const Vente_Imprimable& vente,
                                               QString* erreur) {
    // The template is looked for only beside the program, under the name Nom_Modele gives.
    const QString modele = QDir(Dossier_Programme()).filePath(Nom_Modele(document));
    if (!QFileInfo(modele).isFile()) {
        if (erreur)
            *erreur = QStringLiteral("Le modèle « %1 » est introuvable dans le dossier du programme :\n%2\n"
                                     "La vente est enregistrée ; le document n'a pas été créé.")
                          .arg(Nom_Modele(document), QDir::toNativeSeparators(Dossier_Programme()));
        return std::nullopt;
    }
    QString raison;
    // The reservation creates the file first, because Remplir_Modele_Docx writes into an existing
    // file. It also picks a free name, so earlier copies are kept.
    const std::optional<QString> chemin =
        Reserver_Fichier_Temp(Nom_Document(document) + QLatin1Char(' ') + QString::number(vente.vente_id),
                              QStringLiteral("docx"), &raison);
    if (!chemin) {
        if (erreur)
            *erreur = raison + QStringLiteral("\nLa vente est enregistrée ; le document n'a pas été créé.");
        return std::nullopt;
    }
    try {
        Remplir_Modele_Docx(modele, *chemin, Signets_Document_Vente(vente));
    } catch (const Erreur_Modele& e) {
        QFile::remove(*chemin); // the empty reservation
        if (erreur)
            *erreur =
                e.texte() + QStringLiteral("\nLa vente est enregistrée ; le document n'a pas été créé.");
        return std::nullopt;
    }
    return chemin;
}
