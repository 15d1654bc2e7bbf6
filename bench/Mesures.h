#pragma once

// What every benchmark measures with: a median of repeated runs, one timed run, and the bare
// fetch that the result sets are compared against.

#include "Connexion.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <functional>
#include <mysql.h>
#include <stdexcept>
#include <vector>

inline double mediane(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds that f takes.
inline double mesurer(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// The least a client does with the same rows: the program's connection settings, every row
// fetched and every value's length read, nothing converted.
class Connexion_Brute {
public:
    Connexion_Brute(const QString& base, int port) {
        m_ = mysql_init(nullptr);
        const unsigned protocole = MYSQL_PROTOCOL_TCP;
        mysql_options(m_, MYSQL_OPT_PROTOCOL, &protocole);
        mysql_options(m_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        const Connexion::Parametres p;
        if (!mysql_real_connect(m_, "127.0.0.1", p.utilisateur.toUtf8().constData(),
                                p.mot_de_passe.toUtf8().constData(), base.toUtf8().constData(),
                                unsigned(port), nullptr, 0))
            throw std::runtime_error(mysql_error(m_));
    }
    ~Connexion_Brute() { mysql_close(m_); }
    int lire(const QByteArray& sql, bool tamponner) {
        if (mysql_real_query(m_, sql.constData(), (unsigned long)sql.size()) != 0)
            throw std::runtime_error(mysql_error(m_));
        MYSQL_RES* r = tamponner ? mysql_store_result(m_) : mysql_use_result(m_);
        const unsigned nb = mysql_num_fields(r);
        quint64 octets = 0;
        int lignes = 0;
        while (mysql_fetch_row(r)) {
            const unsigned long* tailles = mysql_fetch_lengths(r);
            for (unsigned c = 0; c < nb; ++c)
                octets += tailles[c];
            ++lignes;
        }
        mysql_free_result(r);
        volatile quint64 garde = octets;
        (void)garde;
        return lignes;
    }

private:
    MYSQL* m_ = nullptr;
};
