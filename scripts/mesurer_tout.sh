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
debut=$(date +%s)
# Each benchmark's table ends with the load average at its start and end; the machine's is
# printed around each one too, so that a figure taken on a busy machine shows it.
charge() { echo "    charge moyenne (1, 5, 15 min) : $(cut -d' ' -f1-3 /proc/loadavg)" | tee -a "$dossier/resume.txt"; }
for b in bench_jeu_resultats bench_catalogue bench_inventaire bench_comptoir bench_historique bench_fin_de_journee bench_demarrage bench_postes; do
    echo "=== $b" | tee -a "$dossier/resume.txt"
    charge
    "build/bench/$b" > "$dossier/$b.txt" 2>&1
    sed -n '/^Résumé\|^Fin de journée\|^Démarrage et login/,$p' "$dossier/$b.txt" | tee -a "$dossier/resume.txt"
done
for b in bench_jeu_resultats bench_catalogue; do
    echo "=== $b, 300 000 articles" | tee -a "$dossier/resume.txt"
    charge
    ZV_BENCH_ARTICLES=300000 "build/bench/$b" > "$dossier/${b}_300000.txt" 2>&1
    sed -n '/^Résumé/,$p' "$dossier/${b}_300000.txt" | tee -a "$dossier/resume.txt"
done
charge
echo "Durée totale : $(( ($(date +%s) - debut) / 60 )) min $(( ($(date +%s) - debut) % 60 )) s" | tee -a "$dossier/resume.txt"
echo "Tout est dans $dossier"
