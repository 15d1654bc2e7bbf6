#include "Export_Tableur.h"

#include "Fichier_Ini.h"
#include "Fichiers_Temp.h"
#include "Grille.h"
#include "Impression.h"
#include "Interlocuteur.h"
#include "Jeu_Resultats.h"
#include "Modele_Jeu_Resultats.h"
#include "Session.h"
#include "Sql.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <map>
#include <memory>
#include <vector>
#include <xlsxwriter.h>

namespace {
// The rows a sheet can hold, the title row and the column titles included.
constexpr int Lignes_Max_Feuille = 1048576;
// The longest text a cell can hold.
constexpr int Texte_Max_Cellule = 32767;

QString natif(const QString& chemin) {
    return QDir::toNativeSeparators(chemin);
}

// A sheet name may not hold []:*?/\ nor exceed 31 characters.
QString nom_feuille(const QString& nom) {
    QString r;
    for (const QChar c : nom)
        r += QStringLiteral("[]:*?/\\").contains(c) ? QChar(QLatin1Char('-')) : c;
    r = r.simplified().left(31).trimmed();
    return r.isEmpty() ? QStringLiteral("Export") : r;
}

// The program's number pattern ("# ### ##0.00 DA") in the spreadsheet's own notation
// ("#,##0.00\" DA\""), so that a cell shows what the grid shows while holding the number.
QByteArray format_nombre(const QString& motif, Type_Champ type) {
    if (motif.isEmpty())
        return type == Type_Champ::Entier ? QByteArrayLiteral("0") : QByteArrayLiteral("General");
    auto est_chiffre = [](QChar c) { return c == QLatin1Char('#') || c == QLatin1Char('0'); };
    qsizetype premier = -1, dernier = -1;
    for (qsizetype i = 0; i < motif.size(); ++i)
        if (est_chiffre(motif[i])) {
            if (premier < 0)
                premier = i;
            dernier = i;
        }
    if (premier < 0)
        return QByteArrayLiteral("General");
    const QString corps = motif.mid(premier, dernier - premier + 1);
    const qsizetype point = corps.indexOf(QLatin1Char('.'));
    const QString entiere = point < 0 ? corps : corps.left(point);
    const int decimales = point < 0 ? 0 : int(corps.mid(point + 1).count(QLatin1Char('0')));
    const qsizetype zeros = std::max<qsizetype>(1, entiere.count(QLatin1Char('0')));
    QString f = entiere.contains(QLatin1Char(' ')) ? QStringLiteral("#,##") : QString();
    f += QString(zeros, QLatin1Char('0'));
    if (decimales > 0)
        f += QLatin1Char('.') + QString(decimales, QLatin1Char('0'));
    auto litteral = [](QString t) {
        t.remove(QLatin1Char('"'));
        return t.isEmpty() ? t : QLatin1Char('"') + t + QLatin1Char('"');
    };
    return (litteral(motif.left(premier)) + f + litteral(motif.mid(dernier + 1))).toUtf8();
}

lxw_datetime date_tableur(const QDate& d, const QTime& t = QTime(0, 0)) {
    lxw_datetime r{};
    r.year = d.year();
    r.month = d.month();
    r.day = d.day();
    r.hour = t.hour();
    r.min = t.minute();
    r.sec = t.second() + t.msec() / 1000.0;
    return r;
}

// libxlsxwriter's paper code of A4.
constexpr uint8_t Papier_A4 = 9;
// Sum of column widths (in digits) that an A4 portrait page prints at a readable size.
constexpr double Largeur_Portrait_A4 = 95;

// A workbook given up before it is closed is freed without writing anything.
struct Liberer_Classeur {
    void operator()(lxw_workbook* w) const { lxw_workbook_free(w); }
};

struct Colonne_Ecrite {
    int champ = -1;
    Type_Champ type = Type_Champ::Texte;
    lxw_format* format = nullptr;
};

// Width in the spreadsheet's unit (about one digit) from the grid's pixels, or from the
// longest of the title and the first rows' texts.
double largeur_colonne(const Jeu_Resultats& jeu, const Colonne_Export& c, int champ) {
    if (c.largeur > 0)
        return std::clamp(c.largeur / 7.0, 4.0, 80.0);
    qsizetype n = c.titre.size();
    for (int i = 0; i < std::min(jeu.nb_lignes(), 200); ++i)
        n = std::max(n, jeu.texte_affiche(i, champ).size());
    return std::clamp(double(n) + 2, 6.0, 60.0);
}

std::function<bool(const QString&)>& ouverture() {
    static std::function<bool(const QString&)> f;
    return f;
}

// libxlsxwriter prints its numbers (cells, margins, widths) with the C library's formatting,
// which follows the process's locale: under French the file held "1,25", which office
// programs read as 1. The C convention is set for this thread while the workbook is written.
class Locale_C {
public:
    Locale_C() : c_(newlocale(LC_ALL_MASK, "C", locale_t(nullptr))) {
        if (c_)
            avant_ = uselocale(c_);
    }
    ~Locale_C() {
        if (c_) {
            uselocale(avant_);
            freelocale(c_);
        }
    }
    Locale_C(const Locale_C&) = delete;
    Locale_C& operator=(const Locale_C&) = delete;

private:
    locale_t c_;
    locale_t avant_ = LC_GLOBAL_LOCALE;
};

// A header or footer takes "&" as its command sign.
QByteArray texte_entete(const QString& t) {
    return QString(t).replace(QLatin1Char('&'), QStringLiteral("&&")).toUtf8();
}

// Margins of the printed pages, in inches: room for the header and the page numbers.
constexpr double Marge_Cote = 0.5, Marge_Haut = 0.75, Marge_Bas = 0.75;
} // namespace

QString Nom_Fichier_Export(const QString& quoi, const QDate& jour) {
    QString nom;
    for (const QChar c : quoi.simplified())
        nom += c.isSpace()                                 ? QChar(QLatin1Char('_'))
               : QStringLiteral("<>:\"/\\|?*").contains(c) ? QChar(QLatin1Char('-'))
                                                           : c;
    if (nom.isEmpty())
        nom = QStringLiteral("Export");
    return nom + QLatin1Char('_') + jour.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".xlsx");
}

bool Ouvrir_Export(const QString& chemin) {
    if (ouverture())
        return ouverture()(chemin);
    // The desktop is asked which application takes the file before it is handed over.
    return Ouvrir_Document(chemin);
}

void Definir_Ouverture_Export(std::function<bool(const QString&)> ouvrir) {
    ouverture() = std::move(ouvrir);
}

QString Chemin_Export(const Options_Export& options) {
    const QString dossier = options.dossier.isEmpty() ? Dossier_Documents() : options.dossier;
    return QDir(dossier).filePath(options.nom_fichier.isEmpty()
                                      ? Nom_Fichier_Export(options.quoi, QDate::currentDate())
                                      : options.nom_fichier);
}

std::optional<QString> Verifier_Fichier_Export(const QString& chemin) {
    const QFileInfo info(chemin);
    const QString nom = info.fileName();
    // LibreOffice and Excel leave these lock files beside a document they have open; writing
    // over it would leave the user with two versions and lose whichever is saved last.
    for (const QString& verrou :
         {QStringLiteral(".~lock.") + nom + QLatin1Char('#'), QStringLiteral("~$") + nom})
        if (QFileInfo::exists(info.dir().filePath(verrou)))
            return QStringLiteral("Le fichier « %1 » est ouvert dans une autre application.\n"
                                  "Fermez-le, puis exportez à nouveau.")
                .arg(natif(chemin));
    // The owner's write bit, not access(): a file the user made read-only stays protected
    // even for an account that could write it anyway.
    if (info.exists() && !(QFile::permissions(chemin) & QFileDevice::WriteOwner))
        return QStringLiteral("Le fichier « %1 » est en lecture seule : il n'a pas été remplacé.\n"
                              "Retirez-lui la lecture seule, ou déplacez-le, puis exportez à nouveau.")
            .arg(natif(chemin));
    if (info.isDir())
        return QStringLiteral("« %1 » est un dossier : l'export ne peut pas y être écrit.")
            .arg(natif(chemin));
    return std::nullopt;
}

std::optional<QString> Ecrire_Classeur(const QString& chemin, const Jeu_Resultats& jeu,
                                       const QList<Colonne_Export>& colonnes, const Options_Export& options,
                                       const std::function<bool(int)>& progression) {
    if (!jeu.est_ouvert())
        return QStringLiteral("La liste n'est pas chargée : il n'y a rien à exporter.");
    if (jeu.nb_lignes() >= Lignes_Max_Feuille - 1)
        return QStringLiteral("La liste compte %1 lignes ; une feuille de tableur n'en contient que %2.")
            .arg(jeu.nb_lignes())
            .arg(Lignes_Max_Feuille - 2);
    std::vector<Colonne_Ecrite> ecrites;
    for (const Colonne_Export& c : colonnes) {
        Colonne_Ecrite e;
        e.champ = jeu.indice_champ(c.champ);
        if (e.champ < 0)
            return QStringLiteral("La colonne « %1 » n'existe pas dans la liste.").arg(c.champ);
        e.type = jeu.type_champ(e.champ);
        ecrites.push_back(e);
    }

    const Locale_C locale_c;
    // Written beside the target under another name, then put in its place in one step: the
    // previous file stays whole until the new one is complete.
    const QFileInfo cible(chemin);
    QTemporaryFile temporaire(cible.dir().filePath(QStringLiteral(".export-XXXXXX.xlsx")));
    temporaire.setAutoRemove(true);
    if (!temporaire.open())
        return QStringLiteral("Le dossier « %1 » n'accepte pas de nouveau fichier : %2")
            .arg(natif(cible.absolutePath()), temporaire.errorString());
    const QByteArray chemin_temporaire = QFile::encodeName(temporaire.fileName());
    temporaire.close();

    lxw_workbook_options o{};
    o.constant_memory = LXW_TRUE; // rows go to disk as they are written: a long list costs no memory
    std::unique_ptr<lxw_workbook, Liberer_Classeur> classeur(
        workbook_new_opt(chemin_temporaire.constData(), &o));
    if (!classeur)
        return QStringLiteral("Le classeur ne peut pas être créé.");
    lxw_worksheet* feuille =
        workbook_add_worksheet(classeur.get(), nom_feuille(options.feuille).toUtf8().constData());
    if (!feuille)
        return QStringLiteral("La feuille du classeur ne peut pas être créée.");
    lxw_format* gras = workbook_add_format(classeur.get());
    format_set_bold(gras);
    // One format per pattern: the library looks a format equal to an earlier one up again at
    // every cell it is written with (a hash of the whole format), where it keeps the index of
    // the first.
    std::map<QByteArray, lxw_format*> formats;
    auto format_texte = [&](const QByteArray& motif) {
        lxw_format*& f = formats[motif];
        if (!f) {
            f = workbook_add_format(classeur.get());
            format_set_num_format(f, motif.constData());
        }
        return f;
    };
    for (Colonne_Ecrite& e : ecrites) {
        switch (e.type) {
        case Type_Champ::Entier:
        case Type_Champ::Reel:
            e.format = format_texte(format_nombre(jeu.format(e.champ), e.type));
            break;
        case Type_Champ::Date:
            e.format = format_texte("dd/mm/yyyy");
            break;
        case Type_Champ::Date_Heure:
            e.format = format_texte("dd/mm/yyyy hh:mm:ss");
            break;
        case Type_Champ::Heure:
            e.format = format_texte("hh:mm:ss");
            break;
        default:
            break;
        }
    }
    // Printed as a shop prints a list: A4, the columns fitted to the page's width (as many
    // pages down as it takes), the titles again on top of every page. A list wider than a
    // portrait page turns to landscape rather than shrink to unreadable.
    double largeur_totale = 0;
    for (int c = 0; c < int(colonnes.size()); ++c) {
        const double l = largeur_colonne(jeu, colonnes[c], ecrites[size_t(c)].champ);
        largeur_totale += l;
        worksheet_set_column(feuille, lxw_col_t(c), lxw_col_t(c), l, nullptr);
    }
    worksheet_set_paper(feuille, Papier_A4);
    if (options.paysage || largeur_totale > Largeur_Portrait_A4)
        worksheet_set_landscape(feuille);
    else
        worksheet_set_portrait(feuille);
    worksheet_fit_to_pages(feuille, 1, 0);
    worksheet_set_margins(feuille, Marge_Cote, Marge_Cote, Marge_Haut, Marge_Bas);
    // The title row and the column titles on top of every page; the page's number and the day
    // it was printed at its foot.
    worksheet_repeat_rows(feuille, 0, 1);
    worksheet_freeze_panes(feuille, 2, 0);
    QStringList titre{options.magasin, options.quoi, options.periode};
    titre.removeAll(QString());
    worksheet_set_header(feuille, "&C" + texte_entete(titre.join(QStringLiteral(" — "))));
    worksheet_set_footer(feuille, "&L" + texte_entete(options.quoi) + "&CPage &P / &N&RImprimé le &D à &T");
    if (!colonnes.isEmpty())
        worksheet_autofilter(feuille, 1, 0, lxw_row_t(jeu.nb_lignes() + 1), lxw_col_t(colonnes.size() - 1));
    lxw_format* format_horodatage = format_texte("dd/mm/yyyy hh:mm:ss");
    lxw_format* format_titre = workbook_add_format(classeur.get());
    format_set_bold(format_titre);
    format_set_font_size(format_titre, 13);
    const QByteArray texte_titre = titre.join(QStringLiteral(" — ")).toUtf8();
    if (colonnes.size() > 1)
        worksheet_merge_range(feuille, 0, 0, 0, lxw_col_t(colonnes.size() - 1), texte_titre.constData(),
                              format_titre);
    else
        worksheet_write_string(feuille, 0, 0, texte_titre.constData(), format_titre);
    for (int c = 0; c < int(colonnes.size()); ++c)
        worksheet_write_string(feuille, 1, lxw_col_t(c), colonnes[c].titre.toUtf8().constData(), gras);

    const Donnees_Ptr donnees = jeu.donnees();
    const Donnees& d = *donnees;
    for (int i = 0; i < jeu.nb_lignes(); ++i) {
        const int ligne = jeu.ligne_donnees(i);
        const lxw_row_t r = lxw_row_t(i + 2);
        for (size_t c = 0; c < ecrites.size(); ++c) {
            const Colonne_Ecrite& e = ecrites[c];
            if (d.est_nul(ligne, e.champ))
                continue;
            lxw_error erreur = LXW_NO_ERROR;
            switch (e.type) {
            case Type_Champ::Entier:
            case Type_Champ::Reel:
                erreur = worksheet_write_number(feuille, r, lxw_col_t(c), d.reel(ligne, e.champ), e.format);
                break;
            case Type_Champ::Date: {
                lxw_datetime t = date_tableur(d.date(ligne, e.champ));
                erreur = worksheet_write_datetime(feuille, r, lxw_col_t(c), &t, e.format);
                break;
            }
            case Type_Champ::Date_Heure: {
                // Stored as the shop's wall-clock time: its fields are the time to show.
                const QDateTime dt = d.date_heure(ligne, e.champ);
                lxw_datetime t = date_tableur(dt.date(), dt.time());
                erreur = worksheet_write_datetime(feuille, r, lxw_col_t(c), &t, e.format);
                break;
            }
            case Type_Champ::Heure: {
                // A time alone is a fraction of a day.
                const double jour = d.valeur(ligne, e.champ).toTime().msecsSinceStartOfDay() / 86400000.0;
                erreur = worksheet_write_number(feuille, r, lxw_col_t(c), jour, e.format);
                break;
            }
            case Type_Champ::Texte: {
                const QString t = d.texte(ligne, e.champ);
                // A "DateHeure" stamp kept as text is a moment: a date cell sorts and filters.
                if (const std::optional<Horodatage> moment = Decomposer_Horodatage(t)) {
                    lxw_datetime dt = date_tableur(moment->jour, moment->heure);
                    erreur = worksheet_write_datetime(feuille, r, lxw_col_t(c), &dt, format_horodatage);
                } else if (!t.isEmpty())
                    erreur = worksheet_write_string(feuille, r, lxw_col_t(c),
                                                    t.left(Texte_Max_Cellule).toUtf8().constData(), nullptr);
                break;
            }
            case Type_Champ::Binaire:
                break; // a picture has no cell value
            }
            if (erreur != LXW_NO_ERROR)
                return QStringLiteral("La ligne %1 ne peut pas être écrite : %2")
                    .arg(i + 1)
                    .arg(QString::fromUtf8(lxw_strerror(erreur)));
        }
        if (progression && (i + 1) % 500 == 0 && !progression(i + 1))
            return QStringLiteral("L'export a été interrompu.");
    }
    if (progression && !progression(jeu.nb_lignes()))
        return QStringLiteral("L'export a été interrompu.");

    const lxw_error fin = workbook_close(classeur.release());
    if (fin != LXW_NO_ERROR)
        return QStringLiteral("Le fichier « %1 » n'a pas pu être écrit : %2")
            .arg(natif(chemin), QString::fromUtf8(lxw_strerror(fin)));
    // Made from a temporary file, it would keep that file's 0600.
    Donner_Permissions_Ordinaires(QFile::decodeName(chemin_temporaire));
    if (std::rename(chemin_temporaire.constData(), QFile::encodeName(chemin).constData()) != 0)
        return QStringLiteral("Le fichier « %1 » n'a pas pu être remplacé : %2")
            .arg(natif(chemin), QString::fromLocal8Bit(std::strerror(errno)));
    return std::nullopt;
}

std::optional<QString> Exporter_Tableur(const Jeu_Resultats& jeu, const QList<Colonne_Export>& colonnes,
                                        Interlocuteur& interlocuteur, const Options_Export& options,
                                        QWidget* parent) {
    Options_Export o = options;
    if (o.magasin.isEmpty())
        o.magasin = Session_Courante().utilisateur.raison_sociale;
    const QString chemin = Chemin_Export(o);
    // An installed program's documents folder is made at its first use (should that fail, the
    // write below says so); a folder the caller named is never made up.
    if (options.dossier.isEmpty())
        QDir().mkpath(QFileInfo(chemin).absolutePath());
    if (const std::optional<QString> refus = Verifier_Fichier_Export(chemin)) {
        interlocuteur.message(*refus);
        return std::nullopt;
    }

    std::unique_ptr<QProgressDialog> progres;
    bool arrete = false;
    std::function<bool(int)> progression;
    if (jeu.nb_lignes() >= options.seuil_progression) {
        progres = std::make_unique<QProgressDialog>(QStringLiteral("Export vers le tableur en cours…"),
                                                    QStringLiteral("Annuler"), 0, jeu.nb_lignes(), parent);
        progres->setWindowTitle(QStringLiteral("Export"));
        progres->setWindowModality(Qt::WindowModal);
        progres->setMinimumDuration(0);
        progres->setValue(0);
        progression = [&](int faites) {
            progres->setValue(faites);
            arrete = progres->wasCanceled();
            return !arrete;
        };
    }
    const std::optional<QString> erreur = Ecrire_Classeur(chemin, jeu, colonnes, o, progression);
    progres.reset();
    if (arrete)
        return std::nullopt; // stopped by the user: the previous file is untouched, nothing to say
    if (erreur) {
        interlocuteur.erreur(*erreur);
        return std::nullopt;
    }

    if (!Ouvrir_Export(chemin))
        interlocuteur.message(QStringLiteral("La liste a été exportée dans le fichier :\n%1\n"
                                             "Aucune application de tableur n'est installée pour l'ouvrir.")
                                  .arg(natif(chemin)));
    return chemin;
}

QList<Colonne_Export> Colonnes_Export(const Grille& grille) {
    QList<Colonne_Export> r;
    const QAbstractItemModel* source = grille.Modele_Source();
    if (!source)
        return r;
    const QHeaderView* h = grille.horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int s = h->logicalIndex(v);
        if (h->isSectionHidden(s))
            continue;
        Colonne_Export c;
        c.champ = source->headerData(s, Qt::Horizontal, Role_Nom_Champ).toString();
        c.titre = grille.model()->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
        c.largeur = h->sectionSize(s);
        r.append(c);
    }
    return r;
}

std::optional<QString> Exporter_Grille(const Grille& grille, Interlocuteur& interlocuteur,
                                       const Options_Export& options, QWidget* parent) {
    const auto* modele = qobject_cast<const Modele_Jeu_Resultats*>(grille.Modele_Source());
    const Jeu_Resultats* jeu = modele ? modele->jeu() : nullptr;
    if (!jeu || !jeu->est_ouvert()) {
        interlocuteur.message(QStringLiteral("La liste n'est pas chargée : il n'y a rien à exporter."));
        return std::nullopt;
    }
    return Exporter_Tableur(*jeu, Colonnes_Export(grille), interlocuteur, options, parent);
}
