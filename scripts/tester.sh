#!/bin/bash
# Installs what the tests need, builds, and runs every test. Each test program starts its
# own private database server; nothing else needs to run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/installer_paquets.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
cd build
ctest --output-on-failure -j "$(nproc)"
