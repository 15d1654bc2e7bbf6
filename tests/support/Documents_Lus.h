#pragma once

// Reading back what the program printed or wrote: text of a PDF (pdftotext), its page count
// (pdfinfo), a page as a picture (pdftoppm) decoded by zbarimg, and the text of a .docx's
// main part by table row or after a bookmark. Header only, for unit and window tests alike.

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <vector>

// Runs a tool and returns its standard output; a tool that fails fails the test.
inline QString Sortie_Outil(const QString& programme, const QStringList& arguments) {
    QProcess p;
    p.start(programme, arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << programme.toStdString() << " n'a pas pu s'exécuter";
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString Texte_PDF(const QString& pdf) {
    return Sortie_Outil(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

inline int Pages_PDF(const QString& pdf) {
    for (const QString& l : Sortie_Outil(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("Pages:")))
            return l.mid(6).trimmed().toInt();
    return -1;
}

// Renders a page at 300 dpi into dossier; returns the picture's path.
inline QString Image_Page(const QString& pdf, int page, const QString& dossier) {
    const QString image = dossier + QStringLiteral("/page%1").arg(page);
    const QString n = QString::number(page);
    Sortie_Outil(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"),
                                              QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                              QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf, image});
    return image + QStringLiteral(".png");
}

// What zbarimg decodes from the first page.
inline QString Code_Barre_Decode(const QString& pdf, const QString& dossier) {
    QProcess z;
    z.start(QStringLiteral("zbarimg"),
            {QStringLiteral("--raw"), QStringLiteral("-q"), Image_Page(pdf, 1, dossier)});
    z.waitForFinished(60000);
    return QString::fromUtf8(z.readAllStandardOutput()).trimmed();
}

// A WordprocessingML main part, as rows of cell texts and as the text that follows each
// bookmark up to the end of its paragraph (a line break read as "\n").
struct Docx_Lu {
    std::vector<QStringList> rangees;
    QMap<QString, QString> apres_signet;
    bool bien_forme = false;
    QString erreur;

    explicit Docx_Lu(const QByteArray& xml) {
        QXmlStreamReader r(xml);
        QMap<QString, QString> noms; // bookmark id -> name
        QStringList ouverts;         // names of the bookmarks whose end was met in this paragraph
        QStringList rangee;
        QString cellule;
        int profondeur_tc = 0;
        while (!r.atEnd()) {
            r.readNext();
            const QString nom = r.qualifiedName().toString();
            if (r.isStartElement()) {
                if (nom == QLatin1String("w:tr"))
                    rangee.clear();
                else if (nom == QLatin1String("w:tc") && ++profondeur_tc == 1)
                    cellule.clear();
                else if (nom == QLatin1String("w:p"))
                    ouverts.clear();
                else if (nom == QLatin1String("w:bookmarkStart"))
                    noms.insert(r.attributes().value(QStringLiteral("w:id")).toString(),
                                r.attributes().value(QStringLiteral("w:name")).toString());
                else if (nom == QLatin1String("w:bookmarkEnd")) {
                    const QString n = noms.value(r.attributes().value(QStringLiteral("w:id")).toString());
                    ouverts << n;
                    apres_signet.insert(n, QString());
                } else if (nom == QLatin1String("w:br") || nom == QLatin1String("w:t")) {
                    const QString t =
                        nom == QLatin1String("w:br") ? QStringLiteral("\n") : r.readElementText();
                    for (const QString& o : ouverts)
                        apres_signet[o] += t;
                    if (profondeur_tc > 0)
                        cellule += t;
                }
            } else if (r.isEndElement()) {
                if (nom == QLatin1String("w:tc") && --profondeur_tc == 0)
                    rangee << cellule;
                else if (nom == QLatin1String("w:tr"))
                    rangees.push_back(rangee);
                else if (nom == QLatin1String("w:p") && profondeur_tc > 0 && !cellule.isEmpty())
                    cellule += QLatin1Char('|'); // paragraphs of a cell
            }
        }
        bien_forme = !r.hasError();
        erreur = r.errorString();
        for (QStringList& rg : rangees)
            for (QString& c : rg)
                while (c.endsWith(QLatin1Char('|')))
                    c.chop(1);
    }

    // The rows that follow the row whose first cell is titre.
    std::vector<QStringList> rangees_apres(const QString& titre) const {
        for (size_t i = 0; i < rangees.size(); ++i)
            if (!rangees[i].isEmpty() && rangees[i].first() == titre)
                return {rangees.begin() + qsizetype(i) + 1, rangees.end()};
        return {};
    }
};
