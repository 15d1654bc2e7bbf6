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
# shop's own zone alike.
for zone in UTC Africa/Algiers; do
    echo "=== Fuseau horaire $zone"
    TZ=$zone ctest --output-on-failure -j "$(nproc)"
done
