#pragma once

// Reading back an .xlsx the program wrote: the cells of its first sheet (inline strings,
// shared strings and numbers told apart), the number format and boldness of each cell's
// style, the frozen panes and the sheet's name. Header only.

#include "Modele_Docx.h" // Lire_Partie_Docx reads any part of a zip

#include <QMap>
#include <QString>
#include <QXmlStreamReader>
#include <vector>

struct Cellule_Lue {
    QString texte;       // a string's text, or a number's text as written
    bool nombre = false; // written as a number (<v> without a string type)
    int style = 0;
    double valeur() const { return texte.toDouble(); }
};

struct Classeur_Lu {
    std::vector<std::vector<Cellule_Lue>> lignes; // by row, the cells in column order (gaps as empty cells)
    QString feuille;
    bool volet_fige_sur_titres = false; // first row frozen
    std::vector<bool> styles_gras;      // per cell style (cellXfs), whether its font is bold
    std::vector<QString> styles_format; // per cell style, its number format code
    bool paysage = false;
    // Page setup: the paper's code (9: A4), fitted to one page wide (fitToPage with
    // fitToWidth 1 and fitToHeight 0), the print titles' rows ("$1:$1"), the autofilter's range.
    int papier = 0;
    bool ajuste_largeur = false;
    QString titres_imprimes;
    QString filtre;
    // The title row above the column titles (frozen with them), kept apart from lignes.
    QString titre;
    QString entete, pied; // the printed pages' header and footer
    std::vector<double> marges; // pageMargins: left, right, top, bottom
    // Every number of the sheet (cells, margins, widths) in the C notation a spreadsheet
    // reads: "1,25" would be read as 1.
    bool nombres_lisibles = true;

    explicit Classeur_Lu(const QString& fichier) {
        std::vector<QString> partages;
        try {
            QXmlStreamReader s(Lire_Partie_Docx(fichier, QStringLiteral("xl/sharedStrings.xml")));
            while (!s.atEnd())
                if (s.readNext() == QXmlStreamReader::StartElement && s.name() == QLatin1String("t"))
                    partages.push_back(s.readElementText());
        } catch (const Erreur_Modele&) {
            // no shared strings: every text is inline
        }
        lire_styles(Lire_Partie_Docx(fichier, QStringLiteral("xl/styles.xml")));
        QXmlStreamReader w(Lire_Partie_Docx(fichier, QStringLiteral("xl/workbook.xml")));
        while (!w.atEnd())
            if (w.readNext() == QXmlStreamReader::StartElement) {
                if (w.name() == QLatin1String("sheet") && feuille.isEmpty())
                    feuille = w.attributes().value(QStringLiteral("name")).toString();
                else if (w.name() == QLatin1String("definedName") &&
                         w.attributes().value(QStringLiteral("name")) == QLatin1String("_xlnm.Print_Titles"))
                    titres_imprimes = w.readElementText().section(QLatin1Char('!'), 1);
            }
        bool ajuste = false;

        QXmlStreamReader r(Lire_Partie_Docx(fichier, QStringLiteral("xl/worksheets/sheet1.xml")));
        Cellule_Lue c;
        QString type;
        int colonne = 0;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                const auto n = r.name();
                if (n == QLatin1String("row"))
                    lignes.emplace_back();
                else if (n == QLatin1String("c")) {
                    c = Cellule_Lue();
                    type = r.attributes().value(QStringLiteral("t")).toString();
                    c.style = r.attributes().value(QStringLiteral("s")).toInt();
                    colonne = numero_colonne(r.attributes().value(QStringLiteral("r")).toString());
                } else if (n == QLatin1String("v")) {
                    const QString v = r.readElementText();
                    if (type == QLatin1String("s"))
                        c.texte = partages.at(size_t(v.toInt()));
                    else {
                        c.texte = v;
                        c.nombre = type.isEmpty() || type == QLatin1String("n");
                        if (c.nombre)
                            lisible(v);
                    }
                } else if (n == QLatin1String("t"))
                    c.texte += r.readElementText();
                else if (n == QLatin1String("pane")) {
                    fige = r.attributes().value(QStringLiteral("state")) == QLatin1String("frozen");
                    lignes_figees = r.attributes().value(QStringLiteral("ySplit")).toInt();
                } else if (n == QLatin1String("pageMargins")) {
                    for (const char* cote : {"left", "right", "top", "bottom"})
                        marges.push_back(lisible(r.attributes().value(QLatin1String(cote)).toString()));
                    for (const char* autre : {"header", "footer"})
                        lisible(r.attributes().value(QLatin1String(autre)).toString());
                } else if (n == QLatin1String("col")) {
                    lisible(r.attributes().value(QStringLiteral("width")).toString());
                } else if (n == QLatin1String("oddHeader"))
                    entete = r.readElementText();
                else if (n == QLatin1String("oddFooter"))
                    pied = r.readElementText();
                else if (n == QLatin1String("pageSetup")) {
                    paysage =
                        r.attributes().value(QStringLiteral("orientation")) == QLatin1String("landscape");
                    papier = r.attributes().value(QStringLiteral("paperSize")).toInt();
                    // fitToWidth defaults to 1 when absent.
                    const auto largeur = r.attributes().value(QStringLiteral("fitToWidth"));
                    ajuste_largeur =
                        ajuste && (largeur.isEmpty() || largeur == QLatin1String("1")) &&
                        r.attributes().value(QStringLiteral("fitToHeight")) == QLatin1String("0");
                } else if (n == QLatin1String("pageSetUpPr"))
                    ajuste = r.attributes().value(QStringLiteral("fitToPage")) == QLatin1String("1");
                else if (n == QLatin1String("autoFilter"))
                    filtre = r.attributes().value(QStringLiteral("ref")).toString();
            } else if (r.isEndElement() && r.name() == QLatin1String("c")) {
                auto& ligne = lignes.back();
                if (int(ligne.size()) < colonne)
                    ligne.resize(size_t(colonne));
                ligne.push_back(c);
            }
        }
        // Two frozen rows: the title row, then the column titles.
        if (fige && lignes_figees == 2 && !lignes.empty()) {
            titre = cellule(0, 0).texte;
            lignes.erase(lignes.begin());
        }
        volet_fige_sur_titres = fige && lignes_figees == (titre.isEmpty() ? 1 : 2);
    }

    const Cellule_Lue& cellule(size_t ligne, size_t colonne) const {
        static const Cellule_Lue vide;
        if (ligne >= lignes.size() || colonne >= lignes[ligne].size())
            return vide;
        return lignes[ligne][colonne];
    }
    bool gras(const Cellule_Lue& c) const {
        return size_t(c.style) < styles_gras.size() && styles_gras[size_t(c.style)];
    }
    QString format(const Cellule_Lue& c) const {
        return size_t(c.style) < styles_format.size() ? styles_format[size_t(c.style)] : QString();
    }

private:
    bool fige = false;
    int lignes_figees = 0;

    double lisible(const QString& nombre) {
        bool ok = false;
        const double v = nombre.toDouble(&ok); // QString reads the C notation only
        if (!ok)
            nombres_lisibles = false;
        return v;
    }

    // "C12" -> 2
    static int numero_colonne(const QString& reference) {
        int n = 0;
        for (const QChar ch : reference) {
            if (!ch.isLetter())
                break;
            n = n * 26 + (ch.toUpper().unicode() - 'A' + 1);
        }
        return n - 1;
    }

    void lire_styles(const QByteArray& xml) {
        QMap<int, QString> formats{{0, QStringLiteral("General")}, {14, QStringLiteral("m/d/yyyy")}};
        std::vector<bool> polices_grasses;
        QXmlStreamReader r(xml);
        QString section;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                const auto n = r.name();
                if (n == QLatin1String("numFmt"))
                    formats.insert(r.attributes().value(QStringLiteral("numFmtId")).toInt(),
                                   r.attributes().value(QStringLiteral("formatCode")).toString());
                else if (n == QLatin1String("fonts") || n == QLatin1String("cellXfs") ||
                         n == QLatin1String("cellStyleXfs"))
                    section = n.toString();
                else if (n == QLatin1String("font") && section == QLatin1String("fonts"))
                    polices_grasses.push_back(false);
                else if (n == QLatin1String("b") && section == QLatin1String("fonts"))
                    polices_grasses.back() = true;
                else if (n == QLatin1String("xf") && section == QLatin1String("cellXfs")) {
                    const int police = r.attributes().value(QStringLiteral("fontId")).toInt();
                    styles_gras.push_back(size_t(police) < polices_grasses.size() &&
                                          polices_grasses[size_t(police)]);
                    styles_format.push_back(
                        formats.value(r.attributes().value(QStringLiteral("numFmtId")).toInt()));
                }
            } else if (r.isEndElement() &&
                       (r.name() == QLatin1String("fonts") || r.name() == QLatin1String("cellXfs") ||
                        r.name() == QLatin1String("cellStyleXfs")))
                section.clear();
        }
    }
};
