/*
 * Stores a result set's rows column by column and converts them between the column types and Qt's
 * QVariant, string, date and time types. A Donnees holds shared pointers to its columns. Each
 * column has a NULL flag per row, a typed store for its values, and for text a second
 * Textes_Colonne of upper-case, accent-free search forms. Writers go through modifiable, which
 * copies a shared column, and the stores then copy a shared block before writing to it, so copies
 * share whatever they have not changed. A load fills columns through colonne_a_remplir and the
 * static appenders and ends with remplissage_fini; edits go through the definir family.
 */
#include "Donnees.h"

#include <algorithm>
#include <cstring>

// Decomposes to form D, which splits an accented letter into its base letter and combining marks,
// then drops the non-spacing marks: "é" becomes "e" plus U+0301, and only the "e" is kept.
QString Sans_Accents(const QString& texte) {
    const QString n = texte.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(n.size());
    for (const QChar c : n)
        if (c.category() != QChar::Mark_NonSpacing)
            r += c;
    return r;
}

namespace {
// The server's DATETIME carries no zone: it is the shop's wall-clock time. It is kept as that
// reading taken as UTC, and handed out as the same reading in local time, so that it equals
// the local date-time the program builds for it, whatever the machine's zone.
QDateTime heure_murale(qint64 ms) {
    // Example: a reading of 14:30 is stored as 14:30 UTC, and this returns 14:30 in the machine's
    // own zone, whatever that zone's offset.
    const QDateTime lue = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    return QDateTime(lue.date(), lue.time(), Qt::LocalTime);
}

// These are the types whose values live in a column's entiers store; Reel, Texte and Binaire each
// have a store of their own.
bool stocke_entier(Type_Champ t) {
    return t == Type_Champ::Entier || t == Type_Champ::Date || t == Type_Champ::Date_Heure ||
           t == Type_Champ::Heure;
}

// Copies the UTF-16 units exactly as they are, with no conversion or check.
void ajouter_caracteres(std::vector<char16_t>& v, QStringView t) {
    const char16_t* p = t.utf16();
    v.insert(v.end(), p, p + t.size());
}

// The search form of a whole string, through Qt's case mapping and decomposition: slow,
// but right for every script.
QString forme_recherche_complete(QStringView texte) {
    return Sans_Accents(texte.toString().toUpper());
}

// The search forms of the Latin characters (accented letters, ligatures, ß), each worked
// out once from forme_recherche_complete: a French text then folds one character at a
// time, without the string copies, upper-casing and decomposition of the whole text. The
// form is made character by character (upper case, decomposed, marks dropped), so the
// forms of a text's characters put end to end are the form of the text.
class Table_Recherche {
public:
    // Characters at or above this value are never in the table, so they always take the slow path;
    // surrogate units fall above it.
    static constexpr char16_t Limite = 0x250;

    // Each character is folded alone by the same function the slow path uses, so both paths agree.
    // A form longer than a slot's three units marks the character Hors_Table. A form may also be
    // empty, and then the character adds nothing.
    Table_Recherche() {
        for (char16_t c = 0; c < Limite; ++c) {
            const QString f = forme_recherche_complete(QStringView(&c, 1));
            if (f.size() > qsizetype(formes_[c].size())) {
                tailles_[c] = Hors_Table;
                continue;
            }
            tailles_[c] = quint8(f.size());
            for (qsizetype i = 0; i < f.size(); ++i)
                formes_[c][size_t(i)] = f[i].unicode();
        }
    }

    // Appends the form of the text; false, and nothing appended, when a character is not
    // in the table.
    bool ajouter(std::vector<char16_t>& cible, const char16_t* p, size_t n) const {
        const size_t depart = cible.size();
        for (size_t i = 0; i < n; ++i) {
            const char16_t c = p[i];
            // Undoing the partial append lets the caller start over on the slow path with cible
            // exactly as it was.
            if (c >= Limite || tailles_[c] == Hors_Table) {
                cible.resize(depart);
                return false;
            }
            cible.insert(cible.end(), formes_[c].data(), formes_[c].data() + tailles_[c]);
        }
        return true;
    }

private:
    static constexpr quint8 Hors_Table = 0xff;
    std::array<std::array<char16_t, 3>, Limite> formes_{};
    std::array<quint8, Limite> tailles_{};
};

// Built on first use, then reused by every caller.
const Table_Recherche& table_recherche() {
    static const Table_Recherche t;
    return t;
}

// Appends the search form of a text already appended at [debut, end) of `source`.
void ajouter_recherche(std::vector<char16_t>& cible, const std::vector<char16_t>& source, size_t debut) {
    // source and cible must be distinct vectors: the table path reads source through a raw pointer
    // while cible grows.
    const size_t n = source.size();
    bool ascii = true;
    for (size_t i = debut; i < n; ++i)
        if (source[i] >= 0x80) {
            ascii = false;
            break;
        }
    // Pure ASCII folds by subtracting 32 from each lower-case letter ('a', 0x61, gives 'A', 0x41);
    // every other ASCII unit is already its own search form.
    if (ascii) {
        for (size_t i = debut; i < n; ++i) {
            const char16_t c = source[i];
            cible.push_back(c >= u'a' && c <= u'z' ? char16_t(c - 32) : c);
        }
        return;
    }
    // If any character of the run is outside the table, the whole run goes through Qt's full case
    // mapping and decomposition.
    if (table_recherche().ajouter(cible, source.data() + debut, n - debut))
        return;
    ajouter_caracteres(cible,
                       forme_recherche_complete(QStringView(source.data() + debut, qsizetype(n - debut))));
}

// UTF-8 to UTF-16, appended; false (and nothing appended) on a malformed sequence.
bool decoder_utf8(std::vector<char16_t>& v, const unsigned char* p, qsizetype n) {
    const size_t depart = v.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned c = p[i];
        if (c < 0x80) {
            v.push_back(char16_t(c));
            ++i;
            continue;
        }
        char32_t u;
        int suite;
        // The lead byte gives the number of continuation bytes (one, two or three) and the top
        // bits of the code point. A stray continuation byte or any other lead byte is rejected.
        if ((c & 0xe0) == 0xc0) {
            u = c & 0x1f;
            suite = 1;
        } else if ((c & 0xf0) == 0xe0) {
            u = c & 0x0f;
            suite = 2;
        } else if ((c & 0xf8) == 0xf0) {
            u = c & 0x07;
            suite = 3;
        } else {
            v.resize(depart);
            return false;
        }
        // The last continuation byte, at i + suite, must lie within the n bytes.
        if (i + suite >= n) {
            v.resize(depart);
            return false;
        }
        for (int k = 1; k <= suite; ++k) {
            const unsigned s = p[i + k];
            if ((s & 0xc0) != 0x80) {
                v.resize(depart);
                return false;
            }
            // Example: "é" is C3 A9. u starts at 03, and (03 << 6) | 29 gives E9.
            u = (u << 6) | (s & 0x3f);
        }
        i += suite + 1;
        if ((u >= 0xd800 && u < 0xe000) || u > 0x10ffff) {
            v.resize(depart);
            return false;
        }
        // Above U+FFFF the code point becomes a surrogate pair: U+1F600 minus 0x10000 is F600,
        // which gives D83D (D800 + 3D) and DE00 (DC00 + 200).
        if (u >= 0x10000) {
            u -= 0x10000;
            v.push_back(char16_t(0xd800 + (u >> 10)));
            v.push_back(char16_t(0xdc00 + (u & 0x3ff)));
        } else {
            v.push_back(char16_t(u));
        }
    }
    return true;
}
} // namespace

// Tries the table first. If any character falls outside it, the whole text goes through the slow
// path, so both routes give the same result.
QString Texte_Recherche(QStringView texte) {
    std::vector<char16_t> v;
    v.reserve(size_t(texte.size()));
    if (!table_recherche().ajouter(v, texte.utf16(), size_t(texte.size())))
        return forme_recherche_complete(texte);
    return QString(reinterpret_cast<const QChar*>(v.data()), qsizetype(v.size()));
}

// ---------------------------------------------------------------- texts of a column

Textes_Colonne::Tranche& Textes_Colonne::derniere() {
    // Starts a new block when there is none or the last one is full. A last block still shared
    // with a copy of the column is copied before it is written. Either way the block returned has
    // room for one more row.
    if (tranches_.empty() || tranches_.back()->nb_lignes() == Lignes_Par_Tranche) {
        auto t = std::make_shared<Tranche>();
        // The next rows are much like the last ones: one allocation for the whole block.
        if (!tranches_.empty()) {
            t->caracteres.reserve(tranches_.back()->caracteres.size());
            t->debuts.reserve(Lignes_Par_Tranche + 1);
        }
        tranches_.push_back(std::move(t));
    } else if (tranches_.back().use_count() > 1)
        tranches_.back() = std::make_shared<Tranche>(*tranches_.back());
    return *tranches_.back();
}

// The caller appends the row's characters at the end of this store and must call fin_ligne before
// the next debut_ligne. Until then, the open row is the characters past the last recorded offset.
std::vector<char16_t>& Textes_Colonne::debut_ligne() {
    return derniere().caracteres;
}

void Textes_Colonne::fin_ligne() {
    Tranche& t = *tranches_.back();
    t.debuts.push_back(quint32(t.caracteres.size()));
    ++nb_lignes_;
    // A whole block keeps no spare room: one that outgrew the size reserved for it has twice
    // what it holds, and a catalogue's hundreds of blocks would carry that for their life.
    if (t.nb_lignes() == Lignes_Par_Tranche &&
        t.caracteres.capacity() > t.caracteres.size() + t.caracteres.size() / 16)
        t.caracteres.shrink_to_fit();
}

void Textes_Colonne::partager_egales(Textes_Colonne& copie, const Textes_Colonne& modele,
                                     bool derniere_seule) {
    // Only blocks that both columns have are compared. A pair already sharing one pointer is
    // skipped without comparing its contents.
    const size_t n = std::min(copie.tranches_.size(), modele.tranches_.size());
    for (size_t k = derniere_seule && n > 0 ? n - 1 : 0; k < n; ++k) {
        std::shared_ptr<Tranche>& c = copie.tranches_[k];
        const std::shared_ptr<Tranche>& m = modele.tranches_[k];
        if (c != m && c->debuts == m->debuts && c->caracteres == m->caracteres)
            c = m; // both copy it before any write, as any shared block
    }
}

void Textes_Colonne::ajouter(QStringView texte) {
    ajouter_caracteres(debut_ligne(), texte);
    fin_ligne();
}

void Textes_Colonne::ajouter_lignes(const Textes_Colonne& source, int premiere, int nombre) {
    while (nombre > 0) {
        const Tranche& s = source.tranche(premiere >> Bits_Tranche);
        const int i = premiere & (Lignes_Par_Tranche - 1);
        Tranche& t = derniere();
        // Each pass copies the longest run that stays in one source block and fits in the target's
        // last block. Example: premiere 4090, nombre 20, empty target: the first pass takes 6 rows
        // (4096 minus 4090) from block 0, and the second takes the 14 left from block 1.
        const int n = std::min({nombre, s.nb_lignes() - i, Lignes_Par_Tranche - t.nb_lignes()});
        Q_ASSERT(n > 0); // rows beyond the source's end
        if (n <= 0)
            return;
        const quint32 debut = s.debuts[size_t(i)], fin = s.debuts[size_t(i + n)];
        const quint32 ici = quint32(t.caracteres.size());
        t.caracteres.insert(t.caracteres.end(), s.caracteres.begin() + debut, s.caracteres.begin() + fin);
        for (int k = 1; k <= n; ++k)
            t.debuts.push_back(ici + (s.debuts[size_t(i + k)] - debut));
        nb_lignes_ += n;
        if (t.nb_lignes() == Lignes_Par_Tranche &&
            t.caracteres.capacity() > t.caracteres.size() + t.caracteres.size() / 16)
            t.caracteres.shrink_to_fit();
        premiere += n;
        nombre -= n;
    }
}

void Textes_Colonne::ajouter_tranche(Tranche tranche) {
    // Every block already present must be full, so the new block starts on a block boundary and
    // the shift-and-mask indexing of ligne stays right.
    Q_ASSERT(nb_lignes_ % Lignes_Par_Tranche == 0 && tranche.nb_lignes() <= Lignes_Par_Tranche);
    nb_lignes_ += tranche.nb_lignes();
    tranches_.push_back(std::make_shared<Tranche>(std::move(tranche)));
}

void Textes_Colonne::definir(int l, QStringView texte) {
    // Only the row's own block is copied and changed; offsets are per block, so no other block
    // moves.
    auto& p = tranches_[size_t(l) >> Bits_Tranche];
    if (p.use_count() > 1)
        p = std::make_shared<Tranche>(*p);
    Tranche& t = *p;
    const size_t i = size_t(l & (Lignes_Par_Tranche - 1));
    const quint32 debut = t.debuts[i], fin = t.debuts[i + 1];
    // ecart is the change in length. The row's room grows or shrinks at its end, the new
    // characters are copied from debut, and the later rows' offsets in this block move by ecart.
    // Example: "abc" at [10, 13) set to "abcde" inserts two units at 13, copies five at 10 and
    // adds 2 to each later offset.
    const qint64 ecart = qint64(texte.size()) - qint64(fin - debut);
    if (ecart > 0)
        t.caracteres.insert(t.caracteres.begin() + fin, size_t(ecart), u'\0');
    else if (ecart < 0)
        t.caracteres.erase(t.caracteres.begin() + qint64(fin) + ecart, t.caracteres.begin() + fin);
    if (!texte.isEmpty())
        std::memcpy(t.caracteres.data() + debut, texte.utf16(), size_t(texte.size()) * sizeof(char16_t));
    if (ecart != 0)
        for (size_t k = i + 1; k < t.debuts.size(); ++k)
            t.debuts[k] = quint32(qint64(t.debuts[k]) + ecart);
}

void Textes_Colonne::supprimer(int l) {
    // The rows after it move back by one: the blocks from its own are rebuilt.
    const size_t premiere = size_t(l) >> Bits_Tranche;
    // Blocks before the row's block stay as they are, still shared. Every row from that block to
    // the end except l is appended again. The old blocks are held in anciennes while their texts
    // are read back.
    std::vector<std::shared_ptr<Tranche>> anciennes(tranches_.begin() + qint64(premiere), tranches_.end());
    tranches_.resize(premiere);
    const int debut = int(premiere) << Bits_Tranche;
    const int fin = nb_lignes_;
    nb_lignes_ = debut;
    for (int k = debut; k < fin; ++k) {
        if (k == l)
            continue;
        const int r = k - debut;
        ajouter(anciennes[size_t(r) >> Bits_Tranche]->ligne(r & (Lignes_Par_Tranche - 1)));
    }
}

// ---------------------------------------------------------------- rows

Donnees::Donnees(std::vector<Champ> champs) {
    colonnes_.reserve(champs.size());
    for (auto& ch : champs) {
        auto col = std::make_shared<Colonne>();
        col->champ = std::move(ch);
        colonnes_.push_back(std::move(col));
    }
}

int Donnees::indice_champ(QStringView nom) const {
    // Calculated fields look their fields up on every row: the length rejects most names
    // before the comparison that ignores case.
    for (size_t i = 0; i < colonnes_.size(); ++i) {
        const QString& n = colonnes_[i]->champ.nom;
        if (n.size() == nom.size() && n.compare(nom, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

Donnees::Colonne& Donnees::modifiable(int c) {
    // A column that another Donnees also holds is copied first. The copy still shares its stores'
    // blocks, and those blocks are copied one at a time, when written.
    auto& p = colonnes_[size_t(c)];
    if (p.use_count() > 1)
        p = std::make_shared<Colonne>(*p);
    return *p;
}

Donnees::Colonne& Donnees::colonne_a_remplir(int c) {
    // Hands out the column unshared, so the static appenders can write to it without reaching any
    // copy.
    return modifiable(c);
}

void Donnees::ajouter_texte_utf8(Colonne& col, const char* utf8, qsizetype n) {
    // The characters go straight into the open block. When decoder_utf8 rejects the bytes, it
    // leaves v as it was, and Qt's own decoder appends the whole value instead.
    std::vector<char16_t>& v = col.textes.debut_ligne();
    const size_t debut = v.size();
    if (!decoder_utf8(v, reinterpret_cast<const unsigned char*>(utf8), n))
        ajouter_caracteres(v, QString::fromUtf8(utf8, n));
    ajouter_recherche(col.recherche.debut_ligne(), v, debut);
    col.textes.fin_ligne();
    col.recherche.fin_ligne();
    // The Donnees row count is left alone here; ligne_remplie advances it once every column has
    // its value.
    col.nuls.push_back(0);
    // When this row fills a block (every 4096 rows), the full search block is compared with its
    // text block and shared when equal. Appends never write to a full block again.
    if ((col.textes.nb_lignes() & (Textes_Colonne::Lignes_Par_Tranche - 1)) == 0)
        Textes_Colonne::partager_egales(col.recherche, col.textes, true);
}

void Donnees::remplissage_fini() {
    // Rows streamed from the server come without their number: the columns grew by doubling,
    // and would keep up to twice the room they need (a few tens of MB on a large catalogue).
    const auto ajuster = [](auto& v) {
        // Example: 100000 values in room for 131072 exceed 106250, so the room is given back.
        if (v.capacity() > v.size() + v.size() / 16)
            v.shrink_to_fit();
    };
    for (auto& p : colonnes_) {
        // A column that another Donnees also holds is skipped, since trimming it would change a
        // column that copy reads.
        if (p.use_count() > 1)
            continue;
        Colonne& col = *p;
        ajuster(col.nuls);
        ajuster(col.entiers);
        ajuster(col.reels);
        ajuster(col.binaires);
        // Text blocks were trimmed as each one filled. What is left is the last, possibly partial,
        // search block to share.
        if (col.champ.type == Type_Champ::Texte)
            Textes_Colonne::partager_egales(col.recherche, col.textes, true);
    }
}

void Donnees::ajouter_nul(Colonne& col) {
    // Each store keeps one entry per row, even for NULL, so row indices line up. Readers test nuls
    // before they look at the value.
    col.nuls.push_back(1);
    switch (col.champ.type) {
    case Type_Champ::Reel:
        col.reels.push_back(0.0);
        break;
    case Type_Champ::Texte:
        col.textes.ajouter({});
        col.recherche.ajouter({});
        if ((col.textes.nb_lignes() & (Textes_Colonne::Lignes_Par_Tranche - 1)) == 0)
            Textes_Colonne::partager_egales(col.recherche, col.textes, true);
        break;
    case Type_Champ::Binaire:
        col.binaires.emplace_back();
        break;
    default:
        col.entiers.push_back(0);
    }
}

QVariant Donnees::valeur(int ligne, int c) const {
    const Colonne& col = *colonnes_[size_t(c)];
    // Like every reader below, this tests the NULL flag first, so the placeholder stored for a
    // NULL is never returned.
    if (col.nuls[size_t(ligne)])
        return QVariant();
    switch (col.champ.type) {
    case Type_Champ::Entier:
        return QVariant(col.entiers[size_t(ligne)]);
    case Type_Champ::Reel:
        return QVariant(col.reels[size_t(ligne)]);
    case Type_Champ::Texte:
        return QVariant(col.textes.ligne(ligne).toString());
    case Type_Champ::Date:
        // Dates are Julian day numbers and times are milliseconds since midnight.
        return QVariant(QDate::fromJulianDay(col.entiers[size_t(ligne)]));
    case Type_Champ::Date_Heure:
        return QVariant(heure_murale(col.entiers[size_t(ligne)]));
    case Type_Champ::Heure:
        return QVariant(QTime::fromMSecsSinceStartOfDay(int(col.entiers[size_t(ligne)])));
    case Type_Champ::Binaire:
        return QVariant(col.binaires[size_t(ligne)]);
    }
    return QVariant();
}

qint64 Donnees::entier(int ligne, int c) const {
    const Colonne& col = *colonnes_[size_t(c)];
    if (col.nuls[size_t(ligne)])
        return 0;
    switch (col.champ.type) {
    case Type_Champ::Entier:
        return col.entiers[size_t(ligne)];
    case Type_Champ::Reel:
        // Reals round to the nearest integer (2.5 gives 3). Texts are trimmed and parsed, giving 0
        // when they don't parse. The other types go through valeur.
        return qRound64(col.reels[size_t(ligne)]);
    case Type_Champ::Texte:
        return col.textes.ligne(ligne).trimmed().toLongLong();
    default:
        return valeur(ligne, c).toLongLong();
    }
}

double Donnees::reel(int ligne, int c) const {
    const Colonne& col = *colonnes_[size_t(c)];
    if (col.nuls[size_t(ligne)])
        return 0.0;
    switch (col.champ.type) {
    case Type_Champ::Reel:
        return col.reels[size_t(ligne)];
    case Type_Champ::Entier:
        return double(col.entiers[size_t(ligne)]);
    case Type_Champ::Texte:
        return col.textes.ligne(ligne).trimmed().toDouble();
    default:
        return valeur(ligne, c).toDouble();
    }
}

QString Donnees::texte(int ligne, int c) const {
    const Colonne& col = *colonnes_[size_t(c)];
    if (col.nuls[size_t(ligne)])
        return QString();
    switch (col.champ.type) {
    case Type_Champ::Texte:
        return col.textes.ligne(ligne).toString();
    case Type_Champ::Entier:
        return QString::number(col.entiers[size_t(ligne)]);
    case Type_Champ::Reel:
        // Up to 15 significant digits: 0.1 gives "0.1" and 1e20 gives "1e+20".
        return QString::number(col.reels[size_t(ligne)], 'g', 15);
    case Type_Champ::Date:
        return date(ligne, c).toString(QStringLiteral("dd/MM/yyyy"));
    case Type_Champ::Date_Heure:
        return date_heure(ligne, c).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case Type_Champ::Heure:
        return QTime::fromMSecsSinceStartOfDay(int(col.entiers[size_t(ligne)]))
            .toString(QStringLiteral("hh:mm:ss"));
    case Type_Champ::Binaire:
        return QString::fromUtf8(col.binaires[size_t(ligne)]);
    }
    return QString();
}

QDate Donnees::date(int ligne, int c) const {
    const Colonne& col = *colonnes_[size_t(c)];
    if (col.nuls[size_t(ligne)])
        return QDate();
    if (col.champ.type == Type_Champ::Date)
        return QDate::fromJulianDay(col.entiers[size_t(ligne)]);
    if (col.champ.type == Type_Champ::Date_Heure)
        return date_heure(ligne, c).date();
    return valeur(ligne, c).toDate();
}

QDateTime Donnees::date_heure(int ligne, int c) const {
    const Colonne& col = *colonnes_[size_t(c)];
    if (col.nuls[size_t(ligne)])
        return QDateTime();
    if (col.champ.type == Type_Champ::Date_Heure)
        return heure_murale(col.entiers[size_t(ligne)]);
    if (col.champ.type == Type_Champ::Date)
        return QDateTime(date(ligne, c), QTime(0, 0), Qt::LocalTime);
    return valeur(ligne, c).toDateTime();
}

QByteArray Donnees::binaire(int ligne, int c) const {
    const Colonne& col = *colonnes_[size_t(c)];
    if (col.nuls[size_t(ligne)])
        return QByteArray();
    if (col.champ.type == Type_Champ::Binaire)
        return col.binaires[size_t(ligne)];
    return texte(ligne, c).toUtf8();
}

void Donnees::ajouter_valeur(Colonne& col, const QVariant& v) {
    // ajouter_nul pushes its own flag, so returning early keeps nuls at one entry per row.
    if (!v.isValid() || v.isNull())
        return ajouter_nul(col);
    switch (col.champ.type) {
    case Type_Champ::Entier:
        col.entiers.push_back(v.toLongLong());
        break;
    case Type_Champ::Reel:
        col.reels.push_back(v.toDouble());
        break;
    case Type_Champ::Texte: {
        const QString t = v.toString();
        std::vector<char16_t>& caracteres = col.textes.debut_ligne();
        const size_t debut = caracteres.size();
        ajouter_caracteres(caracteres, t);
        ajouter_recherche(col.recherche.debut_ligne(), caracteres, debut);
        col.textes.fin_ligne();
        col.recherche.fin_ligne();
        break;
    }
    case Type_Champ::Binaire:
        col.binaires.push_back(v.toByteArray());
        break;
    case Type_Champ::Date:
    case Type_Champ::Date_Heure:
    case Type_Champ::Heure: {
        // Through a one-row block, so that dates read exactly as definir reads them.
        Donnees une({col.champ});
        une.ajouter_ligne();
        une.definir(0, 0, v);
        // definir stores NULL when the value gives no valid date, date-time or time, and that NULL
        // is passed on here.
        if (une.est_nul(0, 0))
            return ajouter_nul(col);
        col.entiers.push_back(une.colonne(0).entiers[0]);
        break;
    }
    }
    col.nuls.push_back(0);
}

void Donnees::remplacer_colonne(int c, Colonne colonne) {
    // The column takes field c's name and type, whatever its own champ held.
    colonne.champ = champ(c);
    colonnes_[size_t(c)] = std::make_shared<Colonne>(std::move(colonne));
}

void Donnees::reserver(int n) {
    for (size_t c = 0; c < colonnes_.size(); ++c) {
        // Texte columns reserve nothing here, because each new text block reserves what the block
        // before it held.
        Colonne& col = modifiable(int(c));
        col.nuls.reserve(size_t(n));
        switch (col.champ.type) {
        case Type_Champ::Reel:
            col.reels.reserve(size_t(n));
            break;
        case Type_Champ::Texte:
            break;
        case Type_Champ::Binaire:
            col.binaires.reserve(size_t(n));
            break;
        default:
            col.entiers.reserve(size_t(n));
        }
    }
}

int Donnees::ajouter_ligne() {
    for (size_t c = 0; c < colonnes_.size(); ++c)
        ajouter_nul(modifiable(int(c)));
    // Returns the new row's index, which is the count before it: with 3 rows, it returns 3 and the
    // count becomes 4.
    return nb_lignes_++;
}

void Donnees::definir_nul(int ligne, int c) {
    Colonne& col = modifiable(c);
    // Number and date stores keep their old value under the flag. Texts are emptied in both their
    // stored and search forms, and binaries are emptied too.
    col.nuls.ecrire(size_t(ligne), 1);
    if (col.champ.type == Type_Champ::Texte) {
        col.textes.definir(ligne, {});
        col.recherche.definir(ligne, {});
    } else if (col.champ.type == Type_Champ::Binaire) {
        col.binaires.ecrire(size_t(ligne), QByteArray());
    }
}

void Donnees::definir_entier(int ligne, int c, qint64 v) {
    // Reel takes v as a double. The types kept in entiers take v unchanged: a Julian day for Date,
    // milliseconds for Date_Heure, milliseconds of the day for Heure. Texte and Binaire go through
    // definir.
    const Type_Champ t = champ(c).type;
    if (t == Type_Champ::Reel)
        modifiable(c).reels.ecrire(size_t(ligne), double(v));
    else if (stocke_entier(t))
        modifiable(c).entiers.ecrire(size_t(ligne), v);
    else
        return definir(ligne, c, QVariant(v));
    // After the first modifiable call the column is unshared, so this call copies nothing.
    modifiable(c).nuls.ecrire(size_t(ligne), 0);
}

void Donnees::definir_reel(int ligne, int c, double v) {
    const Type_Champ t = champ(c).type;
    if (t == Type_Champ::Reel)
        modifiable(c).reels.ecrire(size_t(ligne), v);
    else if (t == Type_Champ::Entier)
        modifiable(c).entiers.ecrire(size_t(ligne), qRound64(v));
    else
        return definir(ligne, c, QVariant(v));
    modifiable(c).nuls.ecrire(size_t(ligne), 0);
}

void Donnees::definir_texte(int ligne, int c, QString v) {
    if (champ(c).type != Type_Champ::Texte)
        return definir(ligne, c, QVariant(v));
    Colonne& col = modifiable(c);
    col.textes.definir(ligne, v);
    // The search form is rebuilt from the new text so that comparisons see the edit.
    col.recherche.definir(ligne, Texte_Recherche(v));
    col.nuls.ecrire(size_t(ligne), 0);
}

void Donnees::definir_binaire(int ligne, int c, QByteArray v) {
    if (champ(c).type != Type_Champ::Binaire)
        return definir(ligne, c, QVariant(v));
    Colonne& col = modifiable(c);
    col.binaires.ecrire(size_t(ligne), std::move(v));
    col.nuls.ecrire(size_t(ligne), 0);
}

void Donnees::definir(int ligne, int c, const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return definir_nul(ligne, c);
    const size_t l = size_t(ligne);
    switch (champ(c).type) {
    case Type_Champ::Entier:
        modifiable(c).entiers.ecrire(l, v.toLongLong());
        break;
    case Type_Champ::Reel:
        modifiable(c).reels.ecrire(l, v.toDouble());
        break;
    case Type_Champ::Texte:
        return definir_texte(ligne, c, v.toString());
    case Type_Champ::Date: {
        const QDate d = v.toDate();
        // A value that gives no valid date is stored as NULL.
        if (!d.isValid())
            return definir_nul(ligne, c);
        modifiable(c).entiers.ecrire(l, d.toJulianDay());
        break;
    }
    case Type_Champ::Date_Heure: {
        // Example: 14:30 given in any zone is stored as 14:30 UTC in milliseconds, and
        // heure_murale gives it back as 14:30 local.
        QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return definir_nul(ligne, c);
        // Its reading, in whatever zone it was given.
        modifiable(c).entiers.ecrire(l, QDateTime(dt.date(), dt.time(), Qt::UTC).toMSecsSinceEpoch());
        break;
    }
    case Type_Champ::Heure: {
        const QTime t = v.toTime();
        if (!t.isValid())
            return definir_nul(ligne, c);
        modifiable(c).entiers.ecrire(l, t.msecsSinceStartOfDay());
        break;
    }
    case Type_Champ::Binaire:
        modifiable(c).binaires.ecrire(l, v.toByteArray());
        break;
    }
    modifiable(c).nuls.ecrire(l, 0);
}

void Donnees::supprimer_ligne(int ligne) {
    const auto i = long(ligne);
    for (size_t c = 0; c < colonnes_.size(); ++c) {
        Colonne& col = modifiable(int(c));
        // Every column loses the row, so rows stay aligned across columns; a shared column is
        // copied first.
        col.nuls.erase(size_t(i));
        switch (col.champ.type) {
        case Type_Champ::Reel:
            col.reels.erase(size_t(i));
            break;
        case Type_Champ::Texte:
            col.textes.supprimer(ligne);
            col.recherche.supprimer(ligne);
            break;
        case Type_Champ::Binaire:
            col.binaires.erase(size_t(i));
            break;
        default:
            col.entiers.erase(size_t(i));
        }
    }
    --nb_lignes_;
}

int Donnees::ajouter_champ(const Champ& champ) {
    auto col = std::make_shared<Colonne>();
    col->champ = champ;
    const auto n = size_t(nb_lignes_);
    // The new column is unshared and holds nb_lignes_ NULL rows, with one placeholder per row in
    // its type's store.
    col->nuls.assign(n, 1);
    switch (champ.type) {
    case Type_Champ::Reel:
        col->reels.assign(n, 0.0);
        break;
    case Type_Champ::Texte:
        for (size_t l = 0; l < n; ++l) {
            col->textes.ajouter({});
            col->recherche.ajouter({});
        }
        break;
    case Type_Champ::Binaire:
        col->binaires.assign(n, QByteArray());
        break;
    default:
        col->entiers.assign(n, 0);
    }
    colonnes_.push_back(std::move(col));
    return int(colonnes_.size()) - 1;
}

Donnees Donnees::extraire_lignes(const std::vector<int>& lignes) const {
    Donnees r;
    r.colonnes_.reserve(colonnes_.size());
    for (const auto& p : colonnes_) {
        const Colonne& col = *p;
        auto c = std::make_shared<Colonne>();
        c->champ = col.champ;
        c->nuls.reserve(lignes.size());
        // Each index must be an existing row. A row may appear more than once or out of order.
        for (const int l : lignes)
            c->nuls.push_back(col.nuls[size_t(l)]);
        const auto copier = [&lignes](const auto& source, auto& cible) {
            cible.reserve(lignes.size());
            for (const int l : lignes)
                cible.push_back(source[size_t(l)]);
        };
        switch (col.champ.type) {
        case Type_Champ::Reel:
            copier(col.reels, c->reels);
            break;
        case Type_Champ::Texte:
            // Rows that follow each other (most of a list's visible rows) are copied together.
            for (size_t k = 0; k < lignes.size();) {
                // Example: lignes {5, 6, 7, 20} gives a run of 3 rows from row 5, then one row
                // from row 20. The characters are copied into new blocks.
                size_t fin = k + 1;
                while (fin < lignes.size() && lignes[fin] == lignes[fin - 1] + 1)
                    ++fin;
                c->textes.ajouter_lignes(col.textes, lignes[k], int(fin - k));
                c->recherche.ajouter_lignes(col.recherche, lignes[k], int(fin - k));
                k = fin;
            }
            break;
        case Type_Champ::Binaire:
            copier(col.binaires, c->binaires);
            break;
        default:
            copier(col.entiers, c->entiers);
        }
        r.colonnes_.push_back(std::move(c));
    }
    // Numbers and binaries were copied value by value, one per index, so the count is the number
    // of indices given.
    r.nb_lignes_ = int(lignes.size());
    return r;
}
