#!/bin/bash
# Installs what the tests need, builds, and runs every test. Each test program starts its
# own private database server; nothing else needs to run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/installer_paquets.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
cd build
# Date-times are the shop's wall-clock time: the suite must hold under UTC and under the
# shop's own zone alike. The second pass also runs under the shop's French locale (decimal
# comma, French dates), which every C library the program calls then meets as well: a file
# written with "1,25" in it reads wrong in the office programs.
echo "=== Fuseau horaire UTC, langue de la session"
TZ=UTC ctest --output-on-failure -j "$(nproc)"
echo "=== Fuseau horaire Africa/Algiers, langue fr_FR.UTF-8"
TZ=Africa/Algiers LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 ctest --output-on-failure -j "$(nproc)"
