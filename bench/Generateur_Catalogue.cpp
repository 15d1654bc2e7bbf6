/*
 * Fills the article table with a generated catalogue and then the barcode table, from a generator
 * seeded by p.graine, so one seed gives the same rows. Articles take explicit ids 1 to
 * nb_articles. Each one is either an ordinary article with a drawn designation, brand and content,
 * or, once an ordinary article exists, a packet that copies one of them and adds a unit count.
 * Rows are appended to a Tampon_Insertion and flushed after the loop. Barcodes are then drawn
 * until the wanted number of distinct codes is reached and attached to random article ids, which
 * index the articles vector built in the first loop.
 */
#include "Generateur_Catalogue.h"

#include "Codes_Internes.h"
#include "Literaux.h"
#include "Sql.h"
#include "Tampon_Insertion.h"

#include <QByteArray>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace {
const char* const Produits[] = {
    "EAU MINERALE",      "EAU GAZEUSE",       "JUS D'ORANGE",
    "JUS DE POMME",      "NECTAR ABRICOT",    "LAIT DEMI ECREME",
    "LAIT ENTIER",       "LAIT EN POUDRE",    "YAOURT NATURE",
    "YAOURT AUX FRUITS", "FROMAGE FONDU",     "BEURRE DOUX",
    "CREME FRAICHE",     "BISCUIT CHOCOLAT",  "BISCUIT FOURRE",
    "GAUFRETTE VANILLE", "CAFE MOULU",        "CAFE EN GRAINS",
    "THE VERT",          "THE NOIR",          "HUILE DE TOURNESOL",
    "HUILE D'OLIVE",     "SUCRE EN MORCEAUX", "SUCRE CRISTAL",
    "FARINE DE BLE",     "SEMOULE FINE",      "SEMOULE MOYENNE",
    "COUSCOUS",          "PATES SPAGHETTI",   "PATES COQUILLETTES",
    "RIZ LONG",          "LENTILLES",         "POIS CHICHES",
    "HARICOTS BLANCS",   "TOMATE CONCENTREE", "SARDINES A L'HUILE",
    "THON AU NATUREL",   "MAYONNAISE",        "MOUTARDE",
    "VINAIGRE DE VIN",   "SEL FIN",           "POIVRE NOIR",
    "CONFITURE FRAISE",  "CONFITURE ABRICOT", "MIEL",
    "CHOCOLAT NOIR",     "CHOCOLAT AU LAIT",  "PATE A TARTINER",
    "CEREALES",          "LESSIVE LIQUIDE",   "LESSIVE EN POUDRE",
    "LIQUIDE VAISSELLE", "EAU DE JAVEL",      "SAVON DE MARSEILLE",
    "GEL DOUCHE",        "SHAMPOOING DOUX",   "DENTIFRICE MENTHE",
    "PAPIER TOILETTE",   "ESSUIE TOUT",       "COUCHES BEBE",
    "LINGETTES",         "DESODORISANT",      "BOISSON GAZEUSE",
    "LIMONADE",          "SIROP DE MENTHE",
};
// Three of the fifteen entries are empty, so one draw in five adds no qualifier to the
// designation.
const char* const Qualites[] = {"",         "",           "",       "BIO",       "LEGER",
                                "FAMILIAL", "PREMIUM",    "EXTRA",  "CLASSIQUE", "ECO",
                                "ORIGINAL", "SANS SUCRE", "NATURE", "INTENSE",   "DOUX"};
const char* const Marques[] = {"IFRI",      "CEVITAL",     "DANONE", "SOUMMAM", "RAMI",     "HAMOUD",
                               "CANDIA",    "ELIO",        "BIMO",   "LU",      "NESTLE",   "SAIDA",
                               "GUEDILA",   "TCHIN TCHIN", "AMOR",   "BENAMOR", "LA BELLE", "SIM",
                               "MAMA",      "PRESIDENT",   "HENKEL", "OMO",     "ISIS",     "AIGLE",
                               "TROPICO",   "FRUITAL",     "NGAOUS", "TOUDJA",  "COJEK",    "LALLA KHEDIDJA",
                               "MANSOURAH", "YOUKOUS",     "SAFIA",  "JUTOP",   "VITAJUS"};
const char* const Conditionnements[] = {"BOUTEILLE", "PACK",    "BOITE", "SACHET", "POT",  "FLACON",
                                        "BRIQUE",    "CANETTE", "BIDON", "PAQUET", "TUBE", "BOCAL"};
const char* const Contenances[] = {"25CL", "33CL", "50CL", "1L",   "1.5L", "2L",  "5L",  "100G",  "125G",
                                   "200G", "250G", "400G", "500G", "1KG",  "2KG", "5KG", "750ML", "500ML"};
const char* const Nomenclatures[] = {"FARDEAU", "PAQUET", "CARTON", "PACK"};
// Matched by index with Nomenclatures: the same k picks both the packet's name and its unit count.
const int Unites[] = {4, 6, 12, 24};

// The words of the designations that French writes with accents.
const char* const Accentues[][2] = {
    {"CREME", "CRÈME"},       {"FRAICHE", "FRAÎCHE"}, {"CAFE", "CAFÉ"},
    {"MINERALE", "MINÉRALE"}, {"ECREME", "ÉCRÉMÉ"},   {"THE", "THÉ"},
    {"BLE", "BLÉ"},           {"PATES", "PÂTES"},     {"PATE", "PÂTE"},
    {"CEREALES", "CÉRÉALES"}, {"BEBE", "BÉBÉ"},       {"DESODORISANT", "DÉSODORISANT"},
    {"ECO", "ÉCO"},           {"LEGER", "LÉGER"},     {"CONCENTREE", "CONCENTRÉE"},
    {"FOURRE", "FOURRÉ"},
};

// Every other designation with its accents, one in three of those in lower case with a
// capital first letter.
QString accentuer(const QString& designation, int id) {
    // Odd ids keep the plain capitals. For even ids, those that are also multiples of 3 get lower
    // case: id 6 turns "CAFE MOULU" into "Café moulu", id 4 into "CAFÉ MOULU", and id 3 is left
    // alone.
    if (id % 2)
        return designation;
    QStringList mots = designation.split(QLatin1Char(' '));
    for (QString& m : mots)
        for (const auto& a : Accentues)
            if (m == QLatin1String(a[0]))
                m = QString::fromUtf8(a[1]);
    QString r = mots.join(QLatin1Char(' '));
    if (id % 3 == 0)
        r = r.left(1) + r.mid(1).toLower();
    return r;
}

// A uniformly drawn entry of the array.
template <typename T, size_t N> const char* tirer(const T (&t)[N], std::mt19937& g) {
    return t[std::uniform_int_distribution<size_t>(0, N - 1)(g)];
}

QString litteral(const QString& t) {
    return Litteral_Texte(t);
}

// A JPEG-looking block: the header a reader checks first, then noise (noise does not
// compress, as a real photo barely does).
QByteArray photo(std::mt19937& g, int taille) {
    // The size is drawn between half and one and a half times taille.
    const int n = std::uniform_int_distribution<int>(taille / 2, taille * 3 / 2)(g);
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char(g() & 0xff);
    // The first two bytes are set after the noise, so they overwrite it.
    b[0] = char(0xff);
    b[1] = char(0xd8);
    return b;
}

} // namespace

Catalogue_Genere Generer_Catalogue(const Parametres_Catalogue& p) {
    std::mt19937 g(p.graine);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Catalogue_Genere r;

    struct Article {
        QString designation, marque, contenance;
    };
    std::vector<Article> articles;
    articles.reserve(size_t(p.nb_articles));
    std::vector<int> parents; // ids of ordinary articles

    Tampon_Insertion insertion{
        QStringLiteral(
            "INSERT INTO Article_Table (Article_ID, Code_Article, Code_Externe, Designation, Marque, "
            "Intitule, Contenance, Nomenclature, Photo, Quantite, Stock_Min, Prix_Achat, Prix_Vente, "
            "Prix_Detail, Packet_Quantite_Unitaire, Article_Parent_ID, Peremption_Date, Supprime, "
            "DateHeure) VALUES "),
        p.lignes_par_insertion};
    for (int id = 1; id <= p.nb_articles; ++id) {
        // While parents is empty no packet can be made, so article 1 is always ordinary; packets
        // are never pushed onto parents, so a packet never has packets of its own.
        const bool paquet = !parents.empty() && u(g) < p.part_paquets;
        Article a;
        QString intitule, nomenclature = QStringLiteral("NULL");
        int parent = 0, unites = 0;
        if (paquet) {
            parent = parents[std::uniform_int_distribution<size_t>(0, parents.size() - 1)(g)];
            // parent − 1 indexes articles because ids start at 1 and exactly one entry is pushed
            // per id, packets included.
            const Article& pa = articles[size_t(parent - 1)];
            // The packet keeps its parent's designation, brand and content.
            a = pa;
            const size_t k = std::uniform_int_distribution<size_t>(0, 3)(g);
            unites = Unites[k];
            nomenclature = litteral(QLatin1String(Nomenclatures[k]));
            // With k = 1 and a parent whose content is 1L this gives "PAQUET 6X1L".
            intitule = QStringLiteral("%1 %2X%3")
                           .arg(QLatin1String(Nomenclatures[k]))
                           .arg(unites)
                           .arg(pa.contenance);
            ++r.paquets;
        } else {
            a.designation = QLatin1String(tirer(Produits, g));
            const QString qualite = QLatin1String(tirer(Qualites, g));
            if (!qualite.isEmpty())
                a.designation += QLatin1Char(' ') + qualite;
            if (p.accents)
                a.designation = accentuer(a.designation, id);
            a.marque = QLatin1String(tirer(Marques, g));
            a.contenance = QLatin1String(tirer(Contenances, g));
            intitule = QLatin1String(tirer(Conditionnements, g)) + QLatin1Char(' ') + a.contenance;
            parents.push_back(id);
        }
        articles.push_back(a);

        // Drawn for packets as well as ordinary articles.
        const bool supprime = u(g) < p.part_supprimes;
        r.supprimes += supprime;
        QString image = QStringLiteral("NULL");
        // When part_photos is 0 no number is drawn here, so the draws that follow take a different
        // sequence than with a positive share.
        if (p.part_photos > 0 && u(g) < p.part_photos) {
            image = Image_Vers_SQL(photo(g, p.taille_photo));
            ++r.photos;
        }
        // The purchase price is a whole number from 20 to 2000, and the sale price is 1.1 to 1.4
        // times it, rounded: 500 × 1.25 gives 625.
        const double achat = std::round(std::uniform_real_distribution<double>(20, 2000)(g));
        const double vente = std::round(achat * std::uniform_real_distribution<double>(1.1, 1.4)(g));
        // A fixed prefix followed by nine zero-padded digits: a draw of 42 ends in "000000042".
        const QString externe = QStringLiteral("613%1").arg(g() % 1000000000u, 9, 10, QLatin1Char('0'));
        const QString peremption =
            u(g) < 0.5 ? QStringLiteral("NULL")
                       : Date_Valeur_Vers_SQL(
                             QDate(2025, 1, 1).addDays(std::uniform_int_distribution<int>(0, 900)(g)));
        // Each arg call fills the lowest placeholders still in the string, so the chain must
        // follow the numbering; %2, %3 and %19 are quoted in the pattern itself. The stamp's
        // millisecond part is id modulo 1000. Prix_Vente and Prix_Detail get the same value.
        insertion.ajouter(
            QStringLiteral("(%1,'%2','%3',%4,%5,%6,%7,%8,%9,%10,%11,%12,%13,%14,%15,%16,%17,%18,'%19')")
                .arg(id)
                .arg(Generer_Code_Article(QString::number(id)), externe, litteral(a.designation),
                     litteral(a.marque), litteral(intitule), litteral(a.contenance), nomenclature, image)
                .arg(std::uniform_int_distribution<int>(0, 500)(g))
                .arg(std::uniform_int_distribution<int>(0, 20)(g))
                .arg(Reel_Vers_SQL(achat), Reel_Vers_SQL(vente), Reel_Vers_SQL(vente))
                .arg(unites)
                .arg(parent)
                .arg(peremption)
                .arg(supprime ? 1 : 0)
                .arg(QStringLiteral("01/01/2024 08:00:00:%1").arg(id % 1000)));
        ++r.articles;
    }
    insertion.vider();

    // Barcode rows are short, so their batch limit is doubled.
    Tampon_Insertion codes{
        QStringLiteral("INSERT INTO Article_BC_Table (Article_ID, CodeBar, Intitule) VALUES "),
        p.lignes_par_insertion * 2};
    std::set<QString> deja;
    while (r.codes_barres < p.nb_codes_barres) {
        // Six, then a number padded to twelve digits, cut to 13 characters: draws of 123 and 45
        // give 123045, so "6000000123045".
        QString code =
            QStringLiteral("6%1").arg(quint64(g()) * 1000 + g() % 1000, 12, 10, QLatin1Char('0')).left(13);
        // A code already drawn is skipped without counting, so the loop runs until nb_codes_barres
        // distinct codes exist.
        if (!deja.insert(code).second)
            continue;
        // Any id may be chosen, deleted articles and packets included, and one article can get
        // several codes.
        const int article = std::uniform_int_distribution<int>(1, p.nb_articles)(g);
        codes.ajouter(QStringLiteral("(%1,'%2',%3)")
                          .arg(article)
                          .arg(code, litteral(articles[size_t(article - 1)].designation)));
        // Keeps the first code and every 997th after it as examples.
        if (r.codes_barres % 997 == 0)
            r.exemples_codes_barres << code;
        ++r.codes_barres;
    }
    codes.vider();
    return r;
}
