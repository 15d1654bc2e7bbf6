/*
 * Maps a 13-character barcode to a country name through a table of inclusive prefix ranges, which
 * is expanded once into a 1000-entry array indexed by the code's first three digits.
 * Determiner_Pays_Origine does the lookup for one code. Remplir_Pays_Origine fills a whole result
 * column: only the first row of each prefix goes through Donnees::ajouter_valeur, and every later
 * row with the same prefix gets a copy of what that row stored. Ajouter_Champ_Pays_Origine
 * registers both as the per-row and per-column ways of computing the field Pays_Origine from
 * Code_Externe.
 */
#include "Pays_Origine.h"

#include <array>
#include <vector>

namespace {
// One run of prefixes, debut and fin both included, and the name all of them get; {300, 379}
// covers 80 prefixes.
struct Plage {
    int debut, fin;
    const char16_t* pays;
};

// Inclusive ranges of prefixes; every number in none of them is unknown.
constexpr Plage Plages[] = {
    {0, 0, u"Etats-Unis"},
    {60, 60, u"Etats-Unis"},
    {300, 379, u"France"},
    {380, 380, u"Bulgarie"},
    {383, 383, u"Slovénie"},
    {385, 385, u"Croatie"},
    {387, 387, u"Bosnie-Herzégovine"},
    {400, 440, u"Allemagne"},
    {450, 459, u"Japon"},
    {490, 490, u"Japon"},
    {460, 469, u"Russie"},
    {471, 471, u"Taiwan"},
    {474, 474, u"Estonie"},
    {475, 475, u"Lettonie"},
    {476, 476, u"Azerbaïdjan"},
    {477, 477, u"Lituanie"},
    {478, 478, u"Ouzbékistan"},
    {479, 479, u"Sri Lanka"},
    {480, 480, u"Philippines"},
    {481, 481, u"Biélorussie"},
    {482, 482, u"Ukraine"},
    {484, 484, u"Moldavie"},
    {485, 485, u"Arménie"},
    {486, 486, u"Georgie"},
    {487, 487, u"Kazakhstan"},
    {489, 489, u"Hong Kong"},
    {500, 509, u"Royaume-Uni"},
    {520, 520, u"Grèce"},
    {528, 528, u"Liban"},
    {529, 529, u"Chypre"},
    {531, 531, u"Macédonie"},
    {535, 535, u"Malte"},
    {539, 539, u"Irlande"},
    {540, 549, u"Belgique. Luxembourg"},
    {560, 560, u"Portugal"},
    {569, 569, u"Islande"},
    {570, 579, u"Danemark"},
    {590, 590, u"Pologne"},
    {594, 594, u"Roumanie"},
    {599, 599, u"Hongrie"},
    {600, 601, u"Afrique du Sud"},
    {609, 609, u"Ile Maurice"},
    {611, 611, u"Maroc"},
    {613, 613, u"Algérie"},
    {619, 619, u"Tunisie"},
    {621, 621, u"Syrie"},
    {622, 622, u"Egypte"},
    {625, 625, u"Jordanie"},
    {626, 626, u"Iran"},
    {628, 628, u"Arabie Saoudite"},
    {640, 649, u"Finlande"},
    {690, 693, u"Chine"},
    {700, 709, u"Norvège"},
    {729, 729, u"Israël"},
    {730, 739, u"Suède"},
    {740, 740, u"Guatemala"},
    {741, 741, u"El Salvador"},
    {742, 742, u"Honduras"},
    {743, 743, u"Nicaragua"},
    {744, 744, u"Costa Rica Panama"},
    {746, 746, u"République Dominicaine"},
    {750, 750, u"Mexique"},
    {754, 755, u"Canada"},
    {759, 759, u"Venezuela"},
    {760, 769, u"Suisse"},
    {770, 770, u"Colombie"},
    {773, 773, u"Uruguay"},
    {775, 775, u"Pérou"},
    {777, 777, u"Bolivie"},
    {779, 779, u"Argentine"},
    {780, 780, u"Chili"},
    {784, 784, u"Paraguay"},
    {786, 786, u"Equateur"},
    {789, 789, u"Brésil"},
    {800, 839, u"Italie"},
    {840, 849, u"Espagne"},
    {850, 850, u"Cuba"},
    {858, 858, u"Slovaquie"},
    {859, 859, u"République Tchèque"},
    {860, 860, u"Yougoslavie"},
    {867, 867, u"Corée du Nord"},
    {869, 869, u"Turquie"},
    {870, 879, u"Hollande"},
    {880, 880, u"Corée du Sud"},
    {885, 885, u"Thaï lande"},
    {888, 888, u"Singapour"},
    {890, 890, u"Inde"},
    {893, 893, u"Vietnam"},
    {899, 899, u"Indonésie"},
    {900, 919, u"Autriche"},
    {930, 939, u"Australie"},
    {940, 949, u"Nouvelle Zélande"},
    {955, 955, u"Malaisie"},
    {958, 958, u"Macao"},
};

// Built once, on the first call, and handed out by reference both to fill the table and to answer
// codes of the wrong length.
const QString& inconnu() {
    static const QString t = QStringLiteral("Pays inconnu!");
    return t;
}

// Every prefix's name, built once: the article list computes the country of each of its
// rows at every load.
const std::array<QString, 1000>& noms_par_prefixe() {
    // Initialised once, on first use: every slot starts as the unknown text, then each range
    // overwrites its own slots, and a later range wins where two overlap. 450–459 and 490, for
    // instance, both end as Japon.
    static const std::array<QString, 1000> noms = [] {
        std::array<QString, 1000> n;
        n.fill(inconnu());
        for (const Plage& p : Plages) {
            // Converted once per range rather than once per prefix.
            const QString nom = QString::fromUtf16(p.pays);
            for (int i = p.debut; i <= p.fin; ++i)
                n[size_t(i)] = nom;
        }
        return n;
    }();
    return noms;
}

// Only the ASCII digits 0 to 9 count; QChar::isDigit would also accept the digits of other
// scripts.
bool chiffre(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

QString Determiner_Pays_Origine(QStringView code) {
    // The length is checked first, so a 12-character code gets the unknown text even when it
    // starts with digits.
    if (code.size() != 13)
        return inconnu();
    // A code of the right length with a non-digit among its first three characters gets empty
    // text, not the unknown text.
    if (!chiffre(code[0]) || !chiffre(code[1]) || !chiffre(code[2]))
        return QString();
    // Example: "3123456789012" gives 3*100 + 1*10 + 2 = 312, which lies in 300–379, France. The
    // result is always 0 to 999, so it indexes the array directly.
    const int prefixe =
        (code[0].unicode() - '0') * 100 + (code[1].unicode() - '0') * 10 + (code[2].unicode() - '0');
    return noms_par_prefixe()[size_t(prefixe)];
}

void Remplir_Pays_Origine(const Donnees& d, int code, Donnees::Colonne& pays) {
    // One entry per prefix, then "not 13 characters" and "not three digits".
    constexpr int Hors_Longueur = 1000, Hors_Chiffres = 1001;
    // What the first row of one key left in the column (its null flag, display text and search
    // text), reused for every later row of that key.
    struct Forme {
        bool faite = false;
        quint8 nul = 0;
        QString texte, recherche;
    };
    // Indexes 0 to 999 are prefixes and 1000 and 1001 are the two failure keys, so rows that fail
    // in the same way share one computed entry.
    std::vector<Forme> formes(1002);
    const Textes_Colonne& codes = d.textes(code, false);
    for (int l = 0; l < d.nb_lignes(); ++l) {
        const QStringView c = codes.ligne(l);
        // The same tests in the same order as Determiner_Pays_Origine, so two rows with one key
        // always get the same country.
        const int cle =
            c.size() != 13 ? Hors_Longueur
            : !chiffre(c[0]) || !chiffre(c[1]) || !chiffre(c[2])
                ? Hors_Chiffres
                : (c[0].unicode() - '0') * 100 + (c[1].unicode() - '0') * 10 + (c[2].unicode() - '0');
        Forme& f = formes[size_t(cle)];
        // The first row of a key goes through ajouter_valeur, which decides its text, search and
        // null forms; what that call just appended at the end of each column is kept for the next
        // rows.
        if (!f.faite) {
            Donnees::ajouter_valeur(pays, QVariant(Determiner_Pays_Origine(c)));
            f.faite = true;
            f.nul = pays.nuls.back();
            f.texte = pays.textes.ligne(pays.textes.nb_lignes() - 1).toString();
            f.recherche = pays.recherche.ligne(pays.recherche.nb_lignes() - 1).toString();
            continue;
        }
        // Later rows append the kept copies directly, so textes, recherche and nuls grow in step,
        // as they would with one ajouter_valeur per row.
        pays.textes.ajouter(f.texte);
        pays.recherche.ajouter(f.recherche);
        pays.nuls.push_back(f.nul);
    }
}

void Ajouter_Champ_Pays_Origine(Jeu_Resultats& liste) {
    // The first lambda computes one row; the second fills a whole column through
    // Remplir_Pays_Origine. Both look up Code_Externe by name at each call.
    liste.ajouter_champ_calcule(
        {QStringLiteral("Pays_Origine"), Type_Champ::Texte},
        [](const Donnees& d, int l) {
            return QVariant(
                Determiner_Pays_Origine(d.textes(d.indice_champ(u"Code_Externe"), false).ligne(l)));
        },
        [](const Donnees& d, Donnees::Colonne& pays) {
            Remplir_Pays_Origine(d, d.indice_champ(u"Code_Externe"), pays);
        });
}
