#pragma once

// What the benchmarks written with Google Benchmark share: the same settings for every
// measure, and a reporter that keeps each measure's medians for the summary table.

#include "Mesures.h"

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

constexpr int Repetitions_Benchmark = 5;

// Medians of Repetitions_Benchmark repetitions, in ms, with the CPU of the whole process (not
// only the benchmark's thread); the number of iterations chosen on the wall time, as the
// server's share of the work never shows in the client's CPU.
inline void Reglages(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->Repetitions(Repetitions_Benchmark)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
}

// Keeps each benchmark's medians ("Nom" or "Nom/arguments").
class Rapport_Medianes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                const std::string nom = r.run_name.function_name +
                                        (r.run_name.args.empty() ? std::string() : "/" + r.run_name.args);
                temps_[nom] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
                ordre_.push_back({nom, r.report_label});
            }
    }
    // Every benchmark that ran, in order: its name and its label.
    const std::vector<std::pair<std::string, std::string>>& ordre() const { return ordre_; }
    // Zero when the benchmark did not run (filtered out).
    Temps temps(const std::string& nom) const {
        const auto it = temps_.find(nom);
        return it == temps_.end() ? Temps{} : it->second;
    }
    bool a_tourne(const std::string& nom) const { return temps_.count(nom) != 0; }

private:
    std::map<std::string, Temps> temps_;
    std::vector<std::pair<std::string, std::string>> ordre_;
};
