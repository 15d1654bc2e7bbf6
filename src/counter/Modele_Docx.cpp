/*
 * Fills a Word template: the archive is read into memory, its word/document.xml is split into
 * tokens, and Remplisseur writes those tokens back while inserting each bookmark's texts right
 * after its bookmarkEnd. A table row holding a list bookmark is written once per list item, and a
 * row holding a bookmark marked sans_rangee is dropped. The rewritten part replaces the old one in
 * the in-memory archive, whose bytes are then written to the output through QSaveFile. Every
 * failure, from zip, XML or file, is raised as Erreur_Modele.
 */
#include "Modele_Docx.h"

#include "Fichiers_Temp.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <memory>
#include <zip.h>

namespace {
// Path of the main part inside the archive; Remplir_Modele_Docx raises when the template has no
// entry of that name.
const QString Partie_Principale = QStringLiteral("word/document.xml");

// One token of the document, kept so that a table row can be written several times. Names
// are kept qualified and namespaces undone: the document is written back with the very
// prefixes it declared, which markup-compatibility attributes (mc:Ignorable) refer to.
struct Lexeme_Xml {
    QXmlStreamReader::TokenType type = QXmlStreamReader::NoToken;
    QString nom;
    QXmlStreamAttributes attributs;
    QString texte; // characters, comment, or processing-instruction data
    // Makes a Characters token be written back as a CDATA section, as it was read.
    bool cdata = false;
};

// The declaration's version and standalone flag are kept so that ecrire can write the same XML
// declaration. When declaration is false, none is written.
struct Document_Lu {
    std::vector<Lexeme_Xml> lexemes;
    QString version;
    bool standalone = false;
    bool declaration = false;
};

// Returns the tokens in document order. The StartDocument token is not stored, only its
// declaration data, and anything the switch does not list is dropped.
Document_Lu lire(const QByteArray& xml) {
    Document_Lu d;
    QXmlStreamReader r(xml);
    r.setNamespaceProcessing(false);
    while (!r.atEnd()) {
        const auto type = r.readNext();
        Lexeme_Xml j;
        j.type = type;
        switch (type) {
        case QXmlStreamReader::StartDocument:
            // The version is empty only when the part has no XML declaration.
            d.declaration = !r.documentVersion().isEmpty();
            d.version = r.documentVersion().toString();
            d.standalone = r.isStandaloneDocument();
            continue;
        case QXmlStreamReader::StartElement:
            j.nom = r.qualifiedName().toString();
            j.attributs = r.attributes();
            // Each namespace declaration the reader reports on an element is appended as an xmlns
            // or xmlns:prefix attribute, so the writer emits it again on that same element.
            for (const QXmlStreamNamespaceDeclaration& n : r.namespaceDeclarations()) {
                const QString prefixe = n.prefix().toString();
                j.attributs.append(prefixe.isEmpty() ? QStringLiteral("xmlns")
                                                     : QStringLiteral("xmlns:") + prefixe,
                                   n.namespaceUri().toString());
            }
            break;
        case QXmlStreamReader::EndElement:
            j.nom = r.qualifiedName().toString();
            break;
        case QXmlStreamReader::Characters:
            j.texte = r.text().toString();
            j.cdata = r.isCDATA();
            break;
        case QXmlStreamReader::Comment:
            j.texte = r.text().toString();
            break;
        case QXmlStreamReader::ProcessingInstruction:
            j.nom = r.processingInstructionTarget().toString();
            j.texte = r.processingInstructionData().toString();
            break;
        case QXmlStreamReader::EntityReference:
            j.nom = r.name().toString();
            break;
        default:
            continue; // end of document, DTD (none in a .docx)
        }
        d.lexemes.push_back(std::move(j));
    }
    // A parse error ends the loop through atEnd, and here it is raised with the reader's line
    // number and message.
    if (r.hasError())
        throw Erreur_Modele(QStringLiteral("Le modèle n'est pas un document valide (ligne %1 : %2).")
                                .arg(r.lineNumber())
                                .arg(r.errorString()));
    return d;
}

// Only characters XML 1.0 can carry.
QString caracteres_admis(const QString& texte) {
    QString r;
    r.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const char16_t u = texte.at(i).unicode();
        if (QChar::isHighSurrogate(u)) {
            // A valid pair is copied as both units, and i skips past the low one.
            if (i + 1 < texte.size() && QChar::isLowSurrogate(texte.at(i + 1).unicode())) {
                r += texte.at(i);
                r += texte.at(++i);
            }
            continue;
        }
        if (QChar::isLowSurrogate(u) || u == 0xFFFE || u == 0xFFFF)
            continue;
        // Control characters below 0x20 are dropped, except tab, line feed and carriage return.
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        r += texte.at(i);
    }
    return r;
}

bool est(const Lexeme_Xml& j, QXmlStreamReader::TokenType type, const char* nom) {
    return j.type == type && j.nom == QLatin1String(nom);
}

// Elements that hold paragraphs (a text landing there needs a paragraph of its own), and
// elements that hold neither paragraphs nor runs (a text cannot land there).
bool contient_paragraphes(const QString& nom) {
    static const QSet<QString> noms{
        QStringLiteral("w:body"),    QStringLiteral("w:tc"),      QStringLiteral("w:txbxContent"),
        QStringLiteral("w:hdr"),     QStringLiteral("w:ftr"),     QStringLiteral("w:footnote"),
        QStringLiteral("w:endnote"), QStringLiteral("w:comment"), QStringLiteral("w:docPartBody"),
    };
    return noms.contains(nom);
}
bool sans_texte(const QString& nom) {
    static const QSet<QString> noms{QStringLiteral("w:tbl"), QStringLiteral("w:tr"),
                                    QStringLiteral("w:document"), QStringLiteral("w:sdt")};
    return noms.contains(nom);
}

// Writes the filled document into the byte array given at construction. pile_ holds the names of
// the open elements, written or not, and fin_signet_ holds the w:id of the bookmarkEnd being
// written. rpr_paragraphe_ holds the run properties of the current paragraph's mark. d_ is a
// reference, so the Document_Lu must outlive the filler.
class Remplisseur {
public:
    Remplisseur(const Document_Lu& document, const std::vector<Signet_Docx>& signets, QByteArray& sortie)
        : d_(document), w_(&sortie) {
        // When signets repeats a name, only its first entry is used.
        QHash<QString, const Signet_Docx*> par_nom;
        for (const Signet_Docx& s : signets)
            if (!par_nom.contains(s.nom))
                par_nom.insert(s.nom, &s);
        // Only the first bookmark of a name is filled, as a word processor finds one by name.
        QSet<QString> vus;
        for (const Lexeme_Xml& j : d_.lexemes) {
            if (!est(j, QXmlStreamReader::StartElement, "w:bookmarkStart"))
                continue;
            const QString nom = j.attributs.value(QStringLiteral("w:name")).toString();
            if (vus.contains(nom))
                continue;
            vus.insert(nom);
            // Mapped by w:id because a bookmarkEnd carries only the id. A bookmark with no signet
            // stays as it is, and a signet whose name no bookmark bears is ignored.
            if (const Signet_Docx* s = par_nom.value(nom))
                par_id_.insert(j.attributs.value(QStringLiteral("w:id")).toString(), s);
        }
    }

    void ecrire() {
        // No indentation is added: whitespace tokens between elements were kept, so the output
        // keeps the document's own layout.
        w_.setAutoFormatting(false);
        if (d_.declaration) {
            if (d_.standalone)
                w_.writeStartDocument(d_.version, true);
            else
                w_.writeStartDocument(d_.version);
        }
        emettre(0, d_.lexemes.size(), -1);
        w_.writeEndDocument();
    }

private:
    // Index of the token that ends the element started at debut.
    size_t fin_element(size_t debut) const {
        // Counts depth from debut, which must be a StartElement. An unbalanced list raises.
        int profondeur = 0;
        for (size_t i = debut; i < d_.lexemes.size(); ++i) {
            if (d_.lexemes[i].type == QXmlStreamReader::StartElement)
                ++profondeur;
            else if (d_.lexemes[i].type == QXmlStreamReader::EndElement && --profondeur == 0)
                return i;
        }
        throw Erreur_Modele(QStringLiteral("Le modèle n'est pas un document valide."));
    }

    // Rows the row of [debut, fin] gives: the longest list whose bookmark it holds, or 0
    // when it holds none.
    int lignes_de_la_rangee(size_t debut, size_t fin, bool& a_liste, bool& retiree) const {
        int n = 0;
        a_liste = false;
        retiree = false;
        // For example, a row holding list bookmarks of 3 and 5 texts gives 5. Any sans_rangee
        // bookmark in the row sets retiree, even when lists are present.
        for (size_t i = debut; i <= fin; ++i) {
            const Lexeme_Xml& j = d_.lexemes[i];
            if (!est(j, QXmlStreamReader::StartElement, "w:bookmarkStart"))
                continue;
            const Signet_Docx* s = par_id_.value(j.attributs.value(QStringLiteral("w:id")).toString());
            if (s && s->sans_rangee)
                retiree = true;
            if (s && s->liste) {
                a_liste = true;
                n = std::max(n, int(s->textes.size()));
            }
        }
        return n;
    }

    // copie: -1 outside a repeated row; else which copy of the row is being written.
    void emettre(size_t debut, size_t fin, int copie) {
        for (size_t i = debut; i < fin; ++i) {
            const Lexeme_Xml& j = d_.lexemes[i];
            // Only rows met outside a repeated row are examined, so a row nested in a copied row
            // is copied as it is and not expanded again.
            if (copie < 0 && est(j, QXmlStreamReader::StartElement, "w:tr")) {
                const size_t f = fin_element(i);
                bool a_liste = false, retiree = false;
                const int n = lignes_de_la_rangee(i, f, a_liste, retiree);
                if (retiree) {
                    // Jumps to the row's end token; the loop's ++i then resumes after the row, so
                    // nothing of the row is written.
                    i = f;
                    continue;
                }
                if (a_liste) {
                    // A list with no texts still writes the row once, as copy 0, with no text
                    // inserted.
                    for (int c = 0; c < std::max(n, 1); ++c)
                        emettre(i, f + 1, c);
                    i = f;
                    continue;
                }
            }
            // A bookmark exists once: later copies of a row go without theirs (but still
            // receive their texts where it stood).
            const bool signet =
                j.nom == QLatin1String("w:bookmarkStart") || j.nom == QLatin1String("w:bookmarkEnd");
            ecrire_lexeme(j, copie, !(copie > 0 && signet));
        }
    }

    void ecrire_lexeme(const Lexeme_Xml& j, int copie, bool ecrire) {
        if (!ecrire) {
            // Bookmark tokens of a later copy are not written but still tracked, so the copy's
            // item is inserted where the bookmarkEnd stood.
            if (j.type == QXmlStreamReader::StartElement && j.nom == QLatin1String("w:bookmarkEnd"))
                fin_signet_ = j.attributs.value(QStringLiteral("w:id")).toString();
            else if (j.type == QXmlStreamReader::EndElement && j.nom == QLatin1String("w:bookmarkEnd"))
                fin_du_signet(copie);
            return;
        }
        switch (j.type) {
        case QXmlStreamReader::StartElement: {
            // Reset at each paragraph, so an inserted run never takes a previous paragraph's mark
            // formatting.
            if (j.nom == QLatin1String("w:p"))
                rpr_paragraphe_.clear();
            // pile_ has not received this element yet, so its back is the parent. Capture starts
            // at a w:rPr directly inside w:p/w:pPr, and capture_ then counts depth, recording
            // every token up to the matching end.
            if (j.nom == QLatin1String("w:rPr") && pile_.size() >= 2 &&
                pile_.back() == QLatin1String("w:pPr") && pile_[pile_.size() - 2] == QLatin1String("w:p"))
                capture_ = 1;
            else if (capture_ > 0)
                ++capture_;
            if (capture_ > 0)
                rpr_paragraphe_.push_back(j);
            pile_.push_back(j.nom);
            w_.writeStartElement(j.nom);
            for (const QXmlStreamAttribute& a : j.attributs) {
                // Paragraph ids must stay unique in a document: copies drop theirs.
                if (copie > 0 && a.qualifiedName().startsWith(QLatin1String("w14:")) &&
                    (a.qualifiedName().endsWith(QLatin1String("paraId")) ||
                     a.qualifiedName().endsWith(QLatin1String("textId"))))
                    continue;
                w_.writeAttribute(a.qualifiedName().toString(), a.value().toString());
            }
            // The text is not inserted here: it goes after the matching EndElement, once the
            // bookmarkEnd is closed, so the run follows the bookmark inside the same parent.
            if (j.nom == QLatin1String("w:bookmarkEnd"))
                fin_signet_ = j.attributs.value(QStringLiteral("w:id")).toString();
            break;
        }
        case QXmlStreamReader::EndElement:
            if (capture_ > 0) {
                rpr_paragraphe_.push_back(j);
                --capture_;
            }
            w_.writeEndElement();
            // Popped before fin_du_signet, so pile_.back() is the element that contains the
            // bookmarkEnd, which inserer relies on.
            pile_.pop_back();
            if (j.nom == QLatin1String("w:bookmarkEnd"))
                fin_du_signet(copie);
            break;
        case QXmlStreamReader::Characters:
            if (capture_ > 0)
                rpr_paragraphe_.push_back(j);
            if (j.cdata)
                w_.writeCDATA(j.texte);
            else
                w_.writeCharacters(j.texte);
            break;
        case QXmlStreamReader::Comment:
            w_.writeComment(j.texte);
            break;
        case QXmlStreamReader::ProcessingInstruction:
            w_.writeProcessingInstruction(j.nom, j.texte);
            break;
        case QXmlStreamReader::EntityReference:
            w_.writeEntityReference(j.nom);
            break;
        default:
            break;
        }
    }

    void fin_du_signet(int copie) {
        // Only a bookmark whose id maps to a signet gets text. fin_signet_ is cleared in every
        // case, so the next end starts clean.
        if (const Signet_Docx* s = par_id_.value(fin_signet_))
            inserer(*s, copie);
        fin_signet_.clear();
    }

    void inserer(const Signet_Docx& s, int copie) {
        if (!s.liste && copie > 0)
            return; // a single text goes in the first copy of its row only
        QStringList textes;
        // In a repeated row, a list gives copy c its item c: with textes {"a","b"}, copy 1 gets
        // "b" and copy 2 gets nothing. Outside repeated rows, copie is −1 and every text is joined
        // by newlines.
        if (s.liste && copie >= 0) {
            if (copie < s.textes.size())
                textes << s.textes.at(copie);
        } else {
            textes = s.textes;
        }
        QString texte = caracteres_admis(textes.join(QLatin1Char('\n')));
        // Nothing is written for an empty text, or when no element is open.
        if (texte.isEmpty() || pile_.empty())
            return;
        const QString parent = pile_.back();
        if (sans_texte(parent))
            return;
        const bool paragraphe = contient_paragraphes(parent);
        // In a paragraph container such as w:body or w:tc, a new paragraph wraps the run. That
        // paragraph has no mark of its own, so no run properties are copied.
        if (paragraphe)
            w_.writeStartElement(QStringLiteral("w:p"));
        w_.writeStartElement(QStringLiteral("w:r"));
        if (!paragraphe)
            ecrire_rpr();
        // CRLF and lone CR become LF, so "a\r\nb" is two lines separated by one w:br.
        texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        texte.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QStringList lignes = texte.split(QLatin1Char('\n'));
        for (qsizetype l = 0; l < lignes.size(); ++l) {
            if (l > 0)
                w_.writeEmptyElement(QStringLiteral("w:br"));
            // Each tab becomes a w:tab, and empty pieces write no w:t: "a\t\tb" gives t(a), tab,
            // tab, t(b).
            const QStringList morceaux = lignes.at(l).split(QLatin1Char('\t'));
            for (qsizetype m = 0; m < morceaux.size(); ++m) {
                if (m > 0)
                    w_.writeEmptyElement(QStringLiteral("w:tab"));
                if (morceaux.at(m).isEmpty())
                    continue;
                w_.writeStartElement(QStringLiteral("w:t"));
                // Keeps leading and trailing spaces, which would otherwise be dropped when
                // displayed.
                w_.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                w_.writeCharacters(morceaux.at(m));
                w_.writeEndElement();
            }
        }
        w_.writeEndElement();
        if (paragraphe)
            w_.writeEndElement();
    }

    // The inserted run takes the formatting of its paragraph's mark, as text typed into
    // that paragraph would; revision marks of the mark stay with it.
    void ecrire_rpr() {
        // ignorer counts depth inside a revision element, so its whole subtree, including nested
        // elements and text, is left out.
        int ignorer = 0;
        for (const Lexeme_Xml& j : rpr_paragraphe_) {
            const bool revision = j.nom == QLatin1String("w:ins") || j.nom == QLatin1String("w:del") ||
                                  j.nom == QLatin1String("w:moveFrom") ||
                                  j.nom == QLatin1String("w:moveTo") || j.nom == QLatin1String("w:rPrChange");
            if (j.type == QXmlStreamReader::StartElement) {
                if (ignorer > 0 || revision) {
                    ++ignorer;
                    continue;
                }
                w_.writeStartElement(j.nom);
                for (const QXmlStreamAttribute& a : j.attributs)
                    w_.writeAttribute(a.qualifiedName().toString(), a.value().toString());
            } else if (j.type == QXmlStreamReader::EndElement) {
                if (ignorer > 0) {
                    --ignorer;
                    continue;
                }
                w_.writeEndElement();
            } else if (j.type == QXmlStreamReader::Characters && ignorer == 0) {
                w_.writeCharacters(j.texte);
            }
        }
    }

    const Document_Lu& d_;
    QXmlStreamWriter w_;
    QHash<QString, const Signet_Docx*> par_id_;
    std::vector<QString> pile_;
    std::vector<Lexeme_Xml> rpr_paragraphe_;
    int capture_ = 0;
    QString fin_signet_;
};

// --- Zip archives, in memory

struct Fermer_Zip {
    // zip_discard drops the archive without writing, so an archive still open when an error is
    // raised leaves nothing behind.
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip_Ptr = std::unique_ptr<zip_t, Fermer_Zip>;

QString texte_erreur(zip_error_t* e) {
    return QString::fromUtf8(zip_error_strerror(e));
}

QByteArray lire_entree(zip_t* z, zip_int64_t index) {
    // The entry's size comes from its stat, and the whole entry is read at once. An unknown size
    // or a short read raises.
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw Erreur_Modele(
            QStringLiteral("Le modèle est endommagé : %1").arg(QString::fromUtf8(zip_strerror(z))));
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(index), 0);
    if (!f)
        throw Erreur_Modele(
            QStringLiteral("Le modèle est endommagé : %1").arg(QString::fromUtf8(zip_strerror(z))));
    QByteArray octets(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t lus = zip_fread(f, octets.data(), st.size);
    zip_fclose(f);
    if (lus < 0 || zip_uint64_t(lus) != st.size)
        throw Erreur_Modele(
            QStringLiteral("Le modèle est endommagé : %1").arg(QString::fromUtf8(zip_strerror(z))));
    return octets;
}

// Reads the whole file. Failing to open raises with the file's error text.
QByteArray lire_fichier(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        throw Erreur_Modele(
            QStringLiteral("Le fichier « %1 » ne peut pas être lu : %2").arg(chemin, f.errorString()));
    return f.readAll();
}
} // namespace

// Fills XML already extracted, without any archive; the template's part can be read first with
// Lire_Partie_Docx.
QByteArray Remplir_Document_Xml(const QByteArray& xml, const std::vector<Signet_Docx>& signets) {
    const Document_Lu d = lire(xml);
    QByteArray sortie;
    Remplisseur(d, signets, sortie).ecrire();
    return sortie;
}

QByteArray Lire_Partie_Docx(const QString& fichier, const QString& partie) {
    int code = 0;
    // Opened read-only from the path. On failure, libzip's error code is turned into its message
    // for the raised error.
    Zip_Ptr z(zip_open(QFile::encodeName(fichier).constData(), ZIP_RDONLY, &code));
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        const QString raison = texte_erreur(&e);
        zip_error_fini(&e);
        throw Erreur_Modele(
            QStringLiteral("Le fichier « %1 » n'est pas un document lisible : %2").arg(fichier, raison));
    }
    // The part's name must match the entry's name exactly, e.g. "word/document.xml".
    const zip_int64_t index = zip_name_locate(z.get(), partie.toUtf8().constData(), 0);
    if (index < 0)
        throw Erreur_Modele(
            QStringLiteral("Le fichier « %1 » n'a pas de partie « %2 ».").arg(fichier, partie));
    return lire_entree(z.get(), index);
}

void Remplir_Modele_Docx(const QString& modele, const QString& sortie,
                         const std::vector<Signet_Docx>& signets) {
    const QByteArray archive = lire_fichier(modele);

    // The archive is rewritten in memory, then saved whole: a failure leaves sortie untouched.
    zip_error_t e;
    zip_error_init(&e);
    // The buffer source reads the template's bytes without taking them over (last flag 0), so
    // archive must live until the source is done.
    zip_source_t* source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &e);
    if (!source) {
        const QString raison = texte_erreur(&e);
        zip_error_fini(&e);
        throw Erreur_Modele(
            QStringLiteral("Le modèle « %1 » ne peut pas être ouvert : %2").arg(modele, raison));
    }
    // The extra reference keeps the source alive after zip_close, which would otherwise free it;
    // garde_source drops that reference when the function leaves.
    zip_source_keep(source);
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> garde_source(source, &zip_source_free);
    Zip_Ptr z(zip_open_from_source(source, 0, &e));
    if (!z) {
        const QString raison = texte_erreur(&e);
        zip_error_fini(&e);
        throw Erreur_Modele(
            QStringLiteral("Le modèle « %1 » n'est pas un document lisible : %2").arg(modele, raison));
    }
    zip_error_fini(&e);

    const zip_int64_t index = zip_name_locate(z.get(), Partie_Principale.toUtf8().constData(), 0);
    if (index < 0)
        throw Erreur_Modele(
            QStringLiteral("Le modèle « %1 » n'est pas un document Word (.docx).").arg(modele));
    // The filled bytes are given to zip_source_buffer without a copy, so rempli must live until
    // zip_close, which it does as a local of this function.
    const QByteArray rempli = Remplir_Document_Xml(lire_entree(z.get(), index), signets);

    zip_source_t* partie = zip_source_buffer(z.get(), rempli.constData(), zip_uint64_t(rempli.size()), 0);
    if (!partie || zip_file_replace(z.get(), zip_uint64_t(index), partie, ZIP_FL_ENC_UTF_8) != 0) {
        // On failure, libzip did not take the part source, so it is freed here.
        if (partie)
            zip_source_free(partie);
        throw Erreur_Modele(QStringLiteral("Le document ne peut pas être composé : %1")
                                .arg(QString::fromUtf8(zip_strerror(z.get()))));
    }
    // zip_close writes the whole new archive into the buffer source. On failure z still owns the
    // handle, so the handle is discarded.
    if (zip_close(z.get()) != 0)
        throw Erreur_Modele(QStringLiteral("Le document ne peut pas être composé : %1")
                                .arg(QString::fromUtf8(zip_strerror(z.get()))));
    // After a successful zip_close the handle is gone, and release keeps Fermer_Zip from
    // discarding it again.
    z.release(); // closed

    // The new archive is now the buffer source's content.
    zip_stat_t st;
    zip_stat_init(&st);
    // The stat gives the new archive's size, and open positions the source for reading from its
    // start.
    if (zip_source_stat(source, &st) != 0 || zip_source_open(source) != 0)
        throw Erreur_Modele(QStringLiteral("Le document ne peut pas être composé."));
    QByteArray octets(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t lus = zip_source_read(source, octets.data(), st.size);
    zip_source_close(source);
    if (lus < 0 || zip_uint64_t(lus) != st.size)
        throw Erreur_Modele(QStringLiteral("Le document ne peut pas être composé."));

    QSaveFile f(sortie);
    if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size() || !f.commit())
        throw Erreur_Modele(QStringLiteral("Le document « %1 » ne peut pas être enregistré : %2")
                                .arg(sortie, f.errorString()));
    // QSaveFile writes through a temporary file of mode 0600.
    Donner_Permissions_Ordinaires(sortie);
}
