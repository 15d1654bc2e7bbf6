#pragma once

// What every benchmark measures with: a median of repeated runs, one timed run with its
// client CPU, steps run in turn within each repetition, the summary table with its targets,
// and the bare fetch that the result sets are compared against.
//
// On a shared machine a figure says as much about the neighbours as about the code: a ratio
// is only worth something between runs made within the same seconds (hence the steps run in
// turn), the client's CPU beside the wall time tells a slow program from a busy machine, and
// the load average printed with the table says how busy it was.

#include "Connexion.h"
#include "Serveur_Test.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <mysql.h>
#include <optional>
#include <stdexcept>
#include <string>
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

// A keystroke's target: a shop's catalogue, up to 100 000 articles, answers in 5 ms; a
// wholesaler's, larger, in 8 ms.
inline double Cible_Frappe_Ms(int nb_articles) {
    return nb_articles > 100000 ? 8.0 : 5.0;
}

// CPU time of this whole process so far (every thread), in ms.
inline double cpu_processus_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One run: its wall time and the client's CPU time, in ms.
struct Temps {
    double mur = 0, cpu = 0;
};

inline Temps chronometrer(const std::function<void()>& f) {
    const double cpu = cpu_processus_ms();
    QElapsedTimer t;
    t.start();
    f();
    const double mur = double(t.nsecsElapsed()) / 1e6;
    return {mur, cpu_processus_ms() - cpu};
}

// The runs of one measure.
struct Serie {
    std::vector<double> mur, cpu;
    void ajouter(Temps t) {
        mur.push_back(t.mur);
        cpu.push_back(t.cpu);
    }
    Temps chronometrer(const std::function<void()>& f) {
        const Temps t = ::chronometrer(f);
        ajouter(t);
        return t;
    }
    Temps mediane() const { return {::mediane(mur), ::mediane(cpu)}; }
    double max_mur() const { return mur.empty() ? 0 : *std::max_element(mur.begin(), mur.end()); }
    size_t taille() const { return mur.size(); }
};

// The private server every benchmark measures on (the server's default durability): its
// port, or 0 with the reason on stderr when it does not start.
inline int demarrer_serveur_banc() {
    Serveur_Test::instance().demarrer(true);
    if (!Serveur_Test::instance().en_marche()) {
        std::fprintf(stderr, "Le serveur de test ne démarre pas.\n");
        return 0;
    }
    return Serveur_Test::instance().port();
}

// The median, over the repetitions, of a[i] / b[i]: each ratio compares two runs made one
// right after the other.
inline double rapport_median(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> r;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (b[i] > 0)
            r.push_back(a[i] / b[i]);
    return mediane(r);
}

// The smaller of two series, repetition by repetition (the better of two ways of doing the
// same thing, each measured in the same repetition).
inline Serie minimum(const Serie& a, const Serie& b) {
    Serie m;
    for (size_t i = 0; i < a.taille() && i < b.taille(); ++i)
        m.ajouter(a.mur[i] <= b.mur[i] ? Temps{a.mur[i], a.cpu[i]} : Temps{b.mur[i], b.cpu[i]});
    return m;
}

// Steps run one after the other in each repetition, the first step moving on by one at each
// repetition, so that no step always runs on the caches (or the quiet moment) another left.
// A step may measure only part of what it does: it returns the time to keep.
class Alternance {
public:
    using Etape = std::function<Temps()>;
    // A step timed whole.
    void ajouter(const std::string& nom, std::function<void()> f) {
        ajouter_etape(nom, [f = std::move(f)] { return ::chronometrer(f); });
    }
    void ajouter_etape(const std::string& nom, Etape etape) {
        etapes_.emplace_back(nom, std::move(etape));
        series_[nom];
    }
    // Runs every step once untimed first (caches, buffers), then `repetitions` times.
    void executer(int repetitions, bool chauffer = true) {
        if (chauffer)
            for (auto& [nom, etape] : etapes_)
                etape();
        for (int r = 0; r < repetitions; ++r)
            for (size_t k = 0; k < etapes_.size(); ++k) {
                auto& [nom, etape] = etapes_[(k + size_t(r)) % etapes_.size()];
                series_[nom].ajouter(etape());
            }
    }
    const Serie& serie(const std::string& nom) const { return series_.at(nom); }

private:
    std::vector<std::pair<std::string, Etape>> etapes_;
    std::map<std::string, Serie> series_;
};

// /proc/loadavg: the load averages over 1, 5 and 15 minutes.
inline std::string charge_moyenne() {
    double a = 0, b = 0, c = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &a, &b, &c) != 3)
            a = b = c = 0;
        std::fclose(f);
    }
    char t[64];
    std::snprintf(t, sizeof t, "%.2f %.2f %.2f", a, b, c);
    return t;
}

// The table printed at the end of every benchmark: each figure with its target and whether it
// is met, and the load average when the benchmark started and when it ended. Create it first
// thing in main(): it reads the starting load then.
class Resume {
public:
    Resume() : charge_debut_(charge_moyenne()) {}

    // A time: wall and CPU medians; the target, when there is one, is on the wall time.
    void temps(const std::string& quoi, Temps t, std::optional<double> cible_ms = {}) {
        Ligne l{quoi, t, {}, {}, {}, {}};
        if (cible_ms) {
            l.cible = "<= " + nombre(*cible_ms) + " ms";
            l.atteinte = t.mur <= *cible_ms;
        }
        lignes_.push_back(l);
    }
    // A time beside its baseline: the ratio (a median of the repetitions' ratios), with a target
    // on the ratio or, when the ratio is only shown, on the wall time.
    void rapport(const std::string& quoi, Temps t, double rapport, std::optional<double> cible = {},
                 std::optional<double> cible_ms = {}) {
        Ligne l{quoi, t, rapport, {}, {}, {}};
        if (cible) {
            l.cible = "<= " + nombre(*cible) + " x";
            l.atteinte = rapport <= *cible;
        } else if (cible_ms) {
            l.cible = "<= " + nombre(*cible_ms) + " ms";
            l.atteinte = t.mur <= *cible_ms;
        }
        lignes_.push_back(l);
    }
    // Any other figure (a memory, a count), already written with its unit.
    void valeur(const std::string& quoi, const std::string& texte, const std::string& cible = {},
                std::optional<bool> atteinte = {}) {
        Ligne l{quoi, {}, {}, cible, atteinte, texte};
        lignes_.push_back(l);
    }

    // Whether every target of the table is met.
    bool tout_atteint() const {
        return std::all_of(lignes_.begin(), lignes_.end(),
                           [](const Ligne& l) { return l.atteinte.value_or(true); });
    }

    void imprimer(const char* titre) const {
        std::printf("\n%s\n", titre);
        const auto ligne = [](const std::string& quoi, const std::string& mur, const std::string& cpu,
                              const std::string& r, const std::string& cible, const std::string& bilan) {
            std::printf("  %s %s %s %s %s  %s\n", colonne(quoi, -66).c_str(), colonne(mur, 14).c_str(),
                        colonne(cpu, 12).c_str(), colonne(r, 8).c_str(), colonne(cible, 13).c_str(),
                        bilan.c_str());
        };
        ligne("mesure", "médiane mur", "médiane CPU", "rapport", "cible", "");
        for (const Ligne& l : lignes_) {
            const bool temps = l.texte.empty();
            ligne(l.quoi, temps ? nombre(l.t.mur) + " ms" : l.texte, temps ? nombre(l.t.cpu) + " ms" : "",
                  l.rapport ? nombre(*l.rapport) + " x" : "", l.cible.empty() ? "-" : l.cible,
                  !l.atteinte ? "" : (*l.atteinte ? "atteinte" : "NON ATTEINTE"));
        }
        std::printf("  charge moyenne (1, 5, 15 min) : au début %s, à la fin %s\n", charge_debut_.c_str(),
                    charge_moyenne().c_str());
        std::fflush(stdout);
    }

private:
    struct Ligne {
        std::string quoi;
        Temps t;
        std::optional<double> rapport;
        std::string cible;
        std::optional<bool> atteinte;
        std::string texte;
    };
    // A text padded to `largeur` characters (not bytes: the labels are French), on the left
    // when the width is negative.
    static std::string colonne(const std::string& t, int largeur) {
        int n = 0;
        for (const char c : t)
            n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        const std::string blancs(size_t(std::max(0, std::abs(largeur) - n)), ' ');
        return largeur < 0 ? t + blancs : blancs + t;
    }
    // Three significant digits at least.
    static std::string nombre(double v) {
        char t[32];
        const double a = std::fabs(v);
        std::snprintf(t, sizeof t, a < 1 ? "%.3f" : a < 10 ? "%.2f" : a < 100 ? "%.1f" : "%.0f", v);
        return t;
    }
    std::string charge_debut_;
    std::vector<Ligne> lignes_;
};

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
