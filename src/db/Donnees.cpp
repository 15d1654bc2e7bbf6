#include "Donnees.h"

namespace {
// The server's DATETIME carries no zone: it is the shop's wall-clock time. It is kept as that
// reading taken as UTC, and handed out as the same reading in local time, so that it equals
// the local date-time the program builds for it, whatever the machine's zone.
QDateTime heure_murale(qint64 ms) {
    const QDateTime lue = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    return QDateTime(lue.date(), lue.time(), Qt::LocalTime);
}

bool stocke_entier(Type_Champ t) {
    return t == Type_Champ::Entier || t == Type_Champ::Date || t == Type_Champ::Date_Heure ||
           t == Type_Champ::Heure;
}
} // namespace

Donnees::Donnees(std::vector<Champ> champs) {
    colonnes_.reserve(champs.size());
    for (auto& ch : champs) {
        Colonne col;
        col.champ = std::move(ch);
        colonnes_.push_back(std::move(col));
    }
    majuscules_.resize(colonnes_.size());
    continus_.resize(colonnes_.size());
}

int Donnees::indice_champ(QStringView nom) const {
    for (size_t i = 0; i < colonnes_.size(); ++i)
        if (colonnes_[i].champ.nom.compare(nom, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant Donnees::valeur(int ligne, int c) const {
    const Colonne& col = colonnes_[size_t(c)];
    if (col.nuls[size_t(ligne)])
        return QVariant();
    switch (col.champ.type) {
    case Type_Champ::Entier:
        return QVariant(col.entiers[size_t(ligne)]);
    case Type_Champ::Reel:
        return QVariant(col.reels[size_t(ligne)]);
    case Type_Champ::Texte:
        return QVariant(col.textes[size_t(ligne)]);
    case Type_Champ::Date:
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
    const Colonne& col = colonnes_[size_t(c)];
    if (col.nuls[size_t(ligne)])
        return 0;
    switch (col.champ.type) {
    case Type_Champ::Entier:
        return col.entiers[size_t(ligne)];
    case Type_Champ::Reel:
        return qRound64(col.reels[size_t(ligne)]);
    case Type_Champ::Texte:
        return col.textes[size_t(ligne)].trimmed().toLongLong();
    default:
        return valeur(ligne, c).toLongLong();
    }
}

double Donnees::reel(int ligne, int c) const {
    const Colonne& col = colonnes_[size_t(c)];
    if (col.nuls[size_t(ligne)])
        return 0.0;
    switch (col.champ.type) {
    case Type_Champ::Reel:
        return col.reels[size_t(ligne)];
    case Type_Champ::Entier:
        return double(col.entiers[size_t(ligne)]);
    case Type_Champ::Texte:
        return col.textes[size_t(ligne)].trimmed().toDouble();
    default:
        return valeur(ligne, c).toDouble();
    }
}

QString Donnees::texte(int ligne, int c) const {
    const Colonne& col = colonnes_[size_t(c)];
    if (col.nuls[size_t(ligne)])
        return QString();
    switch (col.champ.type) {
    case Type_Champ::Texte:
        return col.textes[size_t(ligne)];
    case Type_Champ::Entier:
        return QString::number(col.entiers[size_t(ligne)]);
    case Type_Champ::Reel:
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
    const Colonne& col = colonnes_[size_t(c)];
    if (col.nuls[size_t(ligne)])
        return QDate();
    if (col.champ.type == Type_Champ::Date)
        return QDate::fromJulianDay(col.entiers[size_t(ligne)]);
    if (col.champ.type == Type_Champ::Date_Heure)
        return date_heure(ligne, c).date();
    return valeur(ligne, c).toDate();
}

QDateTime Donnees::date_heure(int ligne, int c) const {
    const Colonne& col = colonnes_[size_t(c)];
    if (col.nuls[size_t(ligne)])
        return QDateTime();
    if (col.champ.type == Type_Champ::Date_Heure)
        return heure_murale(col.entiers[size_t(ligne)]);
    if (col.champ.type == Type_Champ::Date)
        return QDateTime(date(ligne, c), QTime(0, 0), Qt::LocalTime);
    return valeur(ligne, c).toDateTime();
}

QByteArray Donnees::binaire(int ligne, int c) const {
    const Colonne& col = colonnes_[size_t(c)];
    if (col.nuls[size_t(ligne)])
        return QByteArray();
    if (col.champ.type == Type_Champ::Binaire)
        return col.binaires[size_t(ligne)];
    return texte(ligne, c).toUtf8();
}

void Donnees::reserver(int n) {
    for (auto& col : colonnes_) {
        col.nuls.reserve(size_t(n));
        switch (col.champ.type) {
        case Type_Champ::Reel:
            col.reels.reserve(size_t(n));
            break;
        case Type_Champ::Texte:
            col.textes.reserve(size_t(n));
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
    for (auto& col : colonnes_) {
        col.nuls.push_back(1);
        switch (col.champ.type) {
        case Type_Champ::Reel:
            col.reels.push_back(0.0);
            break;
        case Type_Champ::Texte:
            col.textes.emplace_back();
            break;
        case Type_Champ::Binaire:
            col.binaires.emplace_back();
            break;
        default:
            col.entiers.push_back(0);
        }
    }
    majuscules_.assign(colonnes_.size(), nullptr);
    continus_.assign(colonnes_.size(), {});
    return nb_lignes_++;
}

void Donnees::definir_nul(int ligne, int c) {
    Colonne& col = colonnes_[size_t(c)];
    col.nuls[size_t(ligne)] = 1;
    if (col.champ.type == Type_Champ::Texte)
        col.textes[size_t(ligne)].clear();
    else if (col.champ.type == Type_Champ::Binaire)
        col.binaires[size_t(ligne)].clear();
    majuscules_[size_t(c)].reset();
    continus_[size_t(c)] = {};
}

void Donnees::definir_entier(int ligne, int c, qint64 v) {
    Colonne& col = colonnes_[size_t(c)];
    if (col.champ.type == Type_Champ::Reel)
        col.reels[size_t(ligne)] = double(v);
    else if (stocke_entier(col.champ.type))
        col.entiers[size_t(ligne)] = v;
    else
        return definir(ligne, c, QVariant(v));
    col.nuls[size_t(ligne)] = 0;
}

void Donnees::definir_reel(int ligne, int c, double v) {
    Colonne& col = colonnes_[size_t(c)];
    if (col.champ.type == Type_Champ::Reel)
        col.reels[size_t(ligne)] = v;
    else if (col.champ.type == Type_Champ::Entier)
        col.entiers[size_t(ligne)] = qRound64(v);
    else
        return definir(ligne, c, QVariant(v));
    col.nuls[size_t(ligne)] = 0;
}

void Donnees::definir_texte(int ligne, int c, QString v) {
    Colonne& col = colonnes_[size_t(c)];
    if (col.champ.type != Type_Champ::Texte)
        return definir(ligne, c, QVariant(v));
    col.textes[size_t(ligne)] = std::move(v);
    col.nuls[size_t(ligne)] = 0;
    majuscules_[size_t(c)].reset();
    continus_[size_t(c)] = {};
}

void Donnees::definir_binaire(int ligne, int c, QByteArray v) {
    Colonne& col = colonnes_[size_t(c)];
    if (col.champ.type != Type_Champ::Binaire)
        return definir(ligne, c, QVariant(v));
    col.binaires[size_t(ligne)] = std::move(v);
    col.nuls[size_t(ligne)] = 0;
}

void Donnees::definir(int ligne, int c, const QVariant& v) {
    Colonne& col = colonnes_[size_t(c)];
    if (!v.isValid() || v.isNull())
        return definir_nul(ligne, c);
    const size_t l = size_t(ligne);
    switch (col.champ.type) {
    case Type_Champ::Entier:
        col.entiers[l] = v.toLongLong();
        break;
    case Type_Champ::Reel:
        col.reels[l] = v.toDouble();
        break;
    case Type_Champ::Texte:
        col.textes[l] = v.toString();
        majuscules_[size_t(c)].reset();
        continus_[size_t(c)] = {};
        break;
    case Type_Champ::Date: {
        const QDate d = v.toDate();
        if (!d.isValid())
            return definir_nul(ligne, c);
        col.entiers[l] = d.toJulianDay();
        break;
    }
    case Type_Champ::Date_Heure: {
        QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return definir_nul(ligne, c);
        // Its reading, in whatever zone it was given.
        col.entiers[l] = QDateTime(dt.date(), dt.time(), Qt::UTC).toMSecsSinceEpoch();
        break;
    }
    case Type_Champ::Heure: {
        const QTime t = v.toTime();
        if (!t.isValid())
            return definir_nul(ligne, c);
        col.entiers[l] = t.msecsSinceStartOfDay();
        break;
    }
    case Type_Champ::Binaire:
        col.binaires[l] = v.toByteArray();
        break;
    }
    col.nuls[l] = 0;
}

void Donnees::supprimer_ligne(int ligne) {
    const auto i = size_t(ligne);
    for (auto& col : colonnes_) {
        col.nuls.erase(col.nuls.begin() + long(i));
        switch (col.champ.type) {
        case Type_Champ::Reel:
            col.reels.erase(col.reels.begin() + long(i));
            break;
        case Type_Champ::Texte:
            col.textes.erase(col.textes.begin() + long(i));
            break;
        case Type_Champ::Binaire:
            col.binaires.erase(col.binaires.begin() + long(i));
            break;
        default:
            col.entiers.erase(col.entiers.begin() + long(i));
        }
    }
    majuscules_.assign(colonnes_.size(), nullptr);
    continus_.assign(colonnes_.size(), {});
    --nb_lignes_;
}

int Donnees::ajouter_champ(const Champ& champ) {
    Colonne col;
    col.champ = champ;
    const auto n = size_t(nb_lignes_);
    col.nuls.assign(n, 1);
    switch (champ.type) {
    case Type_Champ::Reel:
        col.reels.assign(n, 0.0);
        break;
    case Type_Champ::Texte:
        col.textes.assign(n, QString());
        break;
    case Type_Champ::Binaire:
        col.binaires.assign(n, QByteArray());
        break;
    default:
        col.entiers.assign(n, 0);
    }
    colonnes_.push_back(std::move(col));
    majuscules_.push_back(nullptr);
    continus_.emplace_back();
    return int(colonnes_.size()) - 1;
}

Donnees Donnees::extraire_lignes(const std::vector<int>& lignes) const {
    Donnees r;
    r.colonnes_.reserve(colonnes_.size());
    for (const Colonne& col : colonnes_) {
        Colonne c;
        c.champ = col.champ;
        c.nuls.reserve(lignes.size());
        for (const int l : lignes)
            c.nuls.push_back(col.nuls[size_t(l)]);
        const auto copier = [&lignes](const auto& source, auto& cible) {
            cible.reserve(lignes.size());
            for (const int l : lignes)
                cible.push_back(source[size_t(l)]);
        };
        switch (col.champ.type) {
        case Type_Champ::Reel:
            copier(col.reels, c.reels);
            break;
        case Type_Champ::Texte:
            copier(col.textes, c.textes);
            break;
        case Type_Champ::Binaire:
            copier(col.binaires, c.binaires);
            break;
        default:
            copier(col.entiers, c.entiers);
        }
        r.colonnes_.push_back(std::move(c));
    }
    r.nb_lignes_ = int(lignes.size());
    r.majuscules_.resize(colonnes_.size());
    r.continus_.resize(colonnes_.size());
    return r;
}

const std::vector<QString>& Donnees::textes_majuscules(int c) const {
    auto& cache = majuscules_[size_t(c)];
    if (!cache) {
        auto v = std::make_shared<std::vector<QString>>();
        const Colonne& col = colonnes_[size_t(c)];
        v->reserve(size_t(nb_lignes_));
        for (int l = 0; l < nb_lignes_; ++l)
            v->push_back(col.champ.type == Type_Champ::Texte ? col.textes[size_t(l)].toUpper()
                                                             : texte(l, c).toUpper());
        cache = std::move(v);
    }
    return *cache;
}

const Donnees::Texte_Continu& Donnees::texte_continu(int c, bool majuscules) const {
    auto& cache = continus_[size_t(c)][majuscules ? 1 : 0];
    if (!cache) {
        auto t = std::make_shared<Texte_Continu>();
        const Colonne& col = colonnes_[size_t(c)];
        const bool texte_stocke = col.champ.type == Type_Champ::Texte;
        qsizetype total = 0;
        if (texte_stocke)
            for (const QString& s : col.textes)
                total += s.size();
        t->caracteres.reserve(size_t(total));
        t->debuts.reserve(size_t(nb_lignes_) + 1);
        QString autre;
        for (int l = 0; l < nb_lignes_; ++l) {
            t->debuts.push_back(qsizetype(t->caracteres.size()));
            if (col.nuls[size_t(l)])
                continue;
            if (!texte_stocke)
                autre = texte(l, c);
            const QString& s = texte_stocke ? col.textes[size_t(l)] : autre;
            const char16_t* p = reinterpret_cast<const char16_t*>(s.constData());
            const size_t debut = t->caracteres.size();
            t->caracteres.insert(t->caracteres.end(), p, p + s.size());
            if (!majuscules)
                continue;
            bool ascii = true;
            for (size_t i = debut; i < t->caracteres.size(); ++i) {
                char16_t& ch = t->caracteres[i];
                if (ch >= 0x80)
                    ascii = false;
                else if (ch >= u'a' && ch <= u'z')
                    ch = char16_t(ch - 32);
            }
            if (!ascii) {
                // Beyond ASCII, upper case may change the length ("ß" gives "SS").
                t->caracteres.resize(debut);
                const QString m = s.toUpper();
                const char16_t* q = reinterpret_cast<const char16_t*>(m.constData());
                t->caracteres.insert(t->caracteres.end(), q, q + m.size());
            }
        }
        t->debuts.push_back(qsizetype(t->caracteres.size()));
        cache = std::move(t);
    }
    return *cache;
}
