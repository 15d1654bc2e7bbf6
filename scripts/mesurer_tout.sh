#!/bin/bash
# Runs every benchmark once, one after the other (the shop's catalogue, then a wholesaler's),
# and keeps each one's output in a folder named after the moment: the summary tables at the
# end of each file are the figures to quote, with their load averages.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target bench
dossier=${1:-mesures/$(date +%Y-%m-%d_%H-%M-%S)}
mkdir -p "$dossier"
export QT_QPA_PLATFORM=offscreen
for b in bench_jeu_resultats bench_catalogue bench_inventaire bench_comptoir bench_historique bench_fin_de_journee; do
    echo "=== $b" | tee -a "$dossier/resume.txt"
    "build/bench/$b" > "$dossier/$b.txt" 2>&1
    sed -n '/^Résumé\|^Fin de journée/,$p' "$dossier/$b.txt" | tee -a "$dossier/resume.txt"
done
for b in bench_jeu_resultats bench_catalogue; do
    echo "=== $b, 300 000 articles" | tee -a "$dossier/resume.txt"
    ZV_BENCH_ARTICLES=300000 "build/bench/$b" > "$dossier/${b}_300000.txt" 2>&1
    sed -n '/^Résumé/,$p' "$dossier/${b}_300000.txt" | tee -a "$dossier/resume.txt"
done
echo "Tout est dans $dossier"
